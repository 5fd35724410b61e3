#pragma once
#include "platform/gfx/types.h"
#include <cstdint>

namespace plat {

class Window;

class Texture {
public:
    virtual ~Texture() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Writable 32-bit ARGB pixels; pitch in pixels. Changes show after unlock.
    virtual bool lock(uint32_t** pixels, int* pitch) = 0;
    virtual void unlock() = 0;
};

class VertexBuffer {
public:
    virtual ~VertexBuffer() = default;
    virtual uint32_t size() const = 0;
    virtual void* lock() = 0;
    virtual void unlock() = 0;
};

// The drawing device the engine talks to.
class Device {
public:
    virtual ~Device() = default;
    virtual Result testCooperativeLevel() = 0;
    virtual Result reset(const PresentParams& params) = 0;
    virtual void clear(uint32_t argb, float z, uint32_t stencil) = 0;
    virtual void beginScene() = 0;
    virtual void endScene() = 0;
    virtual Result present() = 0;
    virtual void setRenderState(RenderState state, uint32_t value) = 0;
    virtual void setSamplerState(int sampler, SamplerState state, uint32_t value) = 0;
    virtual void setTextureStageState(int stage, StageState state, uint32_t value) = 0;
    // A write-only buffer; null on failure.
    virtual VertexBuffer* createVertexBuffer(uint32_t bytes) = 0;
    virtual void setStreamSource(int stream, VertexBuffer* buffer, uint32_t stride) = 0;
    virtual void setVertexFormat(uint32_t fvf) = 0;
    virtual void setTransform(TransformKind kind, const Matrix& m) = 0;
    virtual void setMaterial(const Material& material) = 0;
    virtual void setTexture(int stage, Texture* texture) = 0;
    virtual void drawTriangleStrip(uint32_t startVertex, uint32_t primitiveCount) = 0;
    // Texture from an image file; Result::InvalidCall, InvalidData or another failure.
    virtual Result createTextureFromFile(const char* path, Texture** out) = 0;
    // An empty 32-bit ARGB texture; null on failure.
    virtual Texture* createTexture(int width, int height) = 0;
    virtual int backBufferWidth() const = 0;
    virtual int backBufferHeight() const = 0;
};

// Creates devices for windows of the same backend.
class Graphics {
public:
    virtual ~Graphics() = default;
    // False when the graphics library cannot be loaded.
    virtual bool available() = 0;
    virtual Device* createDevice(Window* window, const PresentParams& params) = 0;
    virtual void destroyDevice(Device* device) = 0;
};

} // namespace plat
