#pragma once
#include "platform/gfx/device.h"
#include <memory>
#include <vector>

namespace plat {

class SdlWindow;
struct GlShared;

// The drawing device over an OpenGL 3.3 core context of an SDL window. It keeps
// the fixed-function semantics the engine expects (row-vector transforms, a
// [0, 1] clip depth, material tint with lighting on, per-stage colour and alpha
// operations) in one small shader.
//
// Draws are batched: each draw's vertices are transformed on the CPU and its
// tint written into them, and consecutive draws that share texture, stage
// operations and render and sampler states go to the GPU as one draw call, in
// their order. Whatever changes one of those, or reads the pixels, sends the
// batch first.
//
// A frame is drawn straight into the window when its drawable has the back
// buffer's size; otherwise into a frame buffer object of the back-buffer size
// that present() scales onto the window. Destroy the device before its window;
// textures and buffers may outlive it (they become inert).
class GlDevice final : public Device {
public:
    ~GlDevice() override;
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    Result testCooperativeLevel() override { return Result::Ok; }
    Result reset(const PresentParams& params) override;
    void clear(uint32_t argb, float z, uint32_t stencil) override;
    void beginScene() override {}
    void endScene() override {}
    Result present() override;
    void setRenderState(RenderState state, uint32_t value) override;
    void setSamplerState(int sampler, SamplerState state, uint32_t value) override;
    void setTextureStageState(int stage, StageState state, uint32_t value) override;
    VertexBuffer* createVertexBuffer(uint32_t bytes) override;
    void setStreamSource(int stream, VertexBuffer* buffer, uint32_t stride) override;
    void setVertexFormat(uint32_t fvf) override;
    void setTransform(TransformKind kind, const Matrix& m) override;
    void setMaterial(const Material& material) override;
    void setTexture(int stage, Texture* texture) override;
    void drawTriangleStrip(uint32_t startVertex, uint32_t primitiveCount) override;
    Result createTextureFromFile(const char* path, Texture** out) override;
    Texture* createTexture(int width, int height) override;
    int backBufferWidth() const override { return params_.width; }
    int backBufferHeight() const override { return params_.height; }

    // The back buffer as ARGB pixels, row 0 at the top; read before present().
    bool readPixels(int x, int y, int w, int h, std::vector<uint32_t>& argb);
    // Whether the frame being drawn goes through the frame buffer object.
    bool drawsOffscreen() const { return offscreen_; }
    // Sends the queued draws to the GPU (every reader of pixels does it first).
    void flush();

private:
    friend class GlGraphics;
    GlDevice(SdlWindow* window, void* context, const PresentParams& params);
    bool init();
    bool makeTarget();
    void resetStates();
    Texture* makeTexture(int width, int height, std::vector<uint32_t> pixels);
    void applyBlend();
    void applyCull();
    void applySampler();
    // Picks the target of a new frame: the window or the frame buffer object.
    void beginFrame();
    void bindTarget();

    // The key of a batch: what the draws of one draw call share besides the
    // GL state that the setters change.
    struct BatchKey {
        unsigned texture = 0;
        bool hasTexture = false;
        uint32_t stages[6] = {};
        bool operator==(const BatchKey& o) const;
    };
    // A program with a key's operations as constants (0: it failed to build).
    struct Variant {
        BatchKey key;
        unsigned program = 0;
    };
    unsigned programFor(const BatchKey& key);

    SdlWindow* window_;
    void* context_;
    PresentParams params_;
    std::shared_ptr<GlShared> shared_;
    unsigned vertexShader_ = 0, currentProgram_ = 0;
    std::vector<Variant> variants_;
    unsigned program_ = 0, vao_ = 0, sampler_ = 0, fbo_ = 0, colour_ = 0, stream_ = 0, indexStream_ = 0;
    int maxTexture_ = 0;
    int uHasTex_ = -1, uColorOp_ = -1, uAlphaOp_ = -1;
    bool offscreen_ = true;    // this frame goes into the frame buffer object
    bool frameOpen_ = false;   // the target of this frame has been chosen
    // Vertices waiting to be drawn (clip position, texture coordinates, tint)
    // and their triangles, as indices from the batch's first vertex.
    std::vector<float> pending_;
    std::vector<uint32_t> pendingIndices_;
    BatchKey pendingKey_;
    BatchKey appliedKey_;      // what the uniforms and the texture unit hold
    bool keyApplied_ = false;
    size_t streamOffset_ = 0;  // bytes of the stream buffer used since it was renewed
    size_t indexOffset_ = 0;   // the same of the index stream
    uint32_t states_[7];
    uint32_t samplerStates_[5];
    uint32_t stageStates_[6];
    Matrix transforms_[3];
    Material material_{};
    uint32_t stride_ = 20;
    uint32_t fvf_ = FvfXyz | FvfTex1;
};

class GlGraphics final : public Graphics {
public:
    bool available() override;
    // Makes a 3.3 core context for the window (an SdlWindow); null on failure.
    Device* createDevice(Window* window, const PresentParams& params) override;
    void destroyDevice(Device* device) override;
};

} // namespace plat
