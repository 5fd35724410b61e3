#pragma once
#include "platform/gfx/device.h"
#include <memory>
#include <string>
#include <vector>

namespace plat {

class HeadlessTexture final : public Texture {
public:
    HeadlessTexture(int w, int h, std::string source = "") : w_(w), h_(h), pixels(size_t(w) * size_t(h), 0), source(std::move(source)) {}
    int width() const override { return w_; }
    int height() const override { return h_; }
    bool lock(uint32_t** p, int* pitch) override { *p = pixels.data(); *pitch = w_; return true; }
    void unlock() override {}
private:
    int w_, h_;
public:
    std::vector<uint32_t> pixels;
    std::string source;  // file the texture was made from, "" for empty textures
};

class HeadlessVertexBuffer final : public VertexBuffer {
public:
    explicit HeadlessVertexBuffer(uint32_t bytes) : data(bytes, 0) {}
    uint32_t size() const override { return static_cast<uint32_t>(data.size()); }
    void* lock() override { return data.data(); }
    void unlock() override {}
    std::vector<unsigned char> data;
};

// One recorded device call.
struct DeviceCall {
    enum Kind {
        Clear, BeginScene, EndScene, Present, RenderState, SamplerState, StageState,
        StreamSource, VertexFormat, Transform, SetMaterial, SetTexture, Draw, Reset,
        CreateVertexBuffer, CreateTexture, TextureFromFile,
    };
    DeviceCall(Kind k = Clear) : kind(k) {}
    Kind kind;
    uint32_t a = 0, b = 0;      // state and value, colour, counts
    Matrix matrix{};            // Transform: the matrix; Draw: the world matrix in force
    Material material{};        // SetMaterial; Draw: the material in force
    const Texture* texture = nullptr;  // SetTexture; Draw: the texture in force
    std::string text;           // TextureFromFile: the path
};

// Records every call so tests can check what a frame drew and in which order.
// Loss can be injected: present() then reports DeviceLost and testCooperativeLevel()
// answers with `cooperative` until a reset succeeds.
class HeadlessDevice final : public Device {
public:
    explicit HeadlessDevice(const PresentParams& p) : params(p) {}
    ~HeadlessDevice() override;

    Result testCooperativeLevel() override;
    Result reset(const PresentParams& p) override;
    void clear(uint32_t argb, float z, uint32_t stencil) override;
    void beginScene() override;
    void endScene() override;
    Result present() override;
    void setRenderState(RenderState s, uint32_t v) override;
    void setSamplerState(int sampler, SamplerState s, uint32_t v) override;
    void setTextureStageState(int stage, StageState s, uint32_t v) override;
    VertexBuffer* createVertexBuffer(uint32_t bytes) override;
    void setStreamSource(int stream, VertexBuffer* buffer, uint32_t stride) override;
    void setVertexFormat(uint32_t fvf) override;
    void setTransform(TransformKind kind, const Matrix& m) override;
    void setMaterial(const Material& m) override;
    void setTexture(int stage, Texture* t) override;
    void drawTriangleStrip(uint32_t startVertex, uint32_t primitiveCount) override;
    Result createTextureFromFile(const char* path, Texture** out) override;
    Texture* createTexture(int width, int height) override;
    int backBufferWidth() const override { return params.width; }
    int backBufferHeight() const override { return params.height; }

    // Makes the device lost from the next present() on.
    void loseDevice() { lost = true; cooperative = Result::DeviceLost; }
    int count(DeviceCall::Kind k) const;
    std::vector<DeviceCall> draws() const;
    void clearLog() { log.clear(); }

    PresentParams params;
    std::vector<DeviceCall> log;
    bool lost = false;
    Result cooperative = Result::Ok;
    bool failReset = false;
    bool failVertexBuffers = false;
    // createTextureFromFile answers this for every file (Ok makes a 1x1 texture).
    Result fileResult = Result::Ok;
    // When set, createTextureFromFile decodes the file instead (decodeImageFile).
    bool useDecoder = false;
    uint32_t renderStates[8] = {};
    Matrix transforms[3]{};
    Material material{};
    Texture* texture = nullptr;
    VertexBuffer* stream = nullptr;
};

class HeadlessGraphics final : public Graphics {
public:
    bool available() override { return !unavailable; }
    Device* createDevice(Window* window, const PresentParams& params) override;
    void destroyDevice(Device* device) override;

    bool unavailable = false;
    int failCreates = 0;                  // the next N creations fail
    std::vector<PresentParams> attempts;  // every creation attempt
    HeadlessDevice* last = nullptr;
private:
    std::vector<std::unique_ptr<HeadlessDevice>> devices_;
};

} // namespace plat
