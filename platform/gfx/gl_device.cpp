#define GL_GLEXT_PROTOTYPES 1
#include "platform/gfx/gl_device.h"
#include "platform/files/files.h"
#include "platform/gfx/image.h"
#include "platform/window/sdl_window.h"
#include <SDL.h>
#include <GL/glcorearb.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace plat {

class GlTexture;
class GlVertexBuffer;

// What a device's resources need to know about it: whether its context still
// exists, and which of them are bound (so a deleted resource is never drawn).
struct GlShared {
    bool alive = true;
    GlDevice* device = nullptr;   // to send queued draws before a texture changes
    GlTexture* texture = nullptr;
    GlVertexBuffer* stream = nullptr;
};

namespace {

// Positions arrive in clip space (the CPU applied world x view x projection),
// or already divided by w when all corners of a strip share it, with each
// draw's tint.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec4 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aTint;
out vec2 vUv;
flat out vec4 vTint;
void main() {
    vec4 p = aPos;
    p.z = 2.0 * p.z - p.w;  // clip depth [0, w] onto [-w, w]
    gl_Position = p;
    vUv = aUv;
    vTint = aTint;
}
)";

// Stage 0 of the fixed-function pipeline: each of colour and alpha is an
// operation (1 disable, 2 first argument, 3 second argument, otherwise modulate)
// on arguments that are the texture (2) or the diffuse colour (anything else;
// "current" is the diffuse colour at stage 0). A missing texture samples white.
// The operations come as uniforms in the general program and as constants in
// the programs made for the combinations in use, where the compiler drops
// every branch not taken (llvmpipe pays for them per pixel otherwise).
const char* const kFragmentHead = R"(#version 330 core
in vec2 vUv;
flat in vec4 vTint;
out vec4 oColor;
uniform sampler2D uTex;
)";
const char* const kFragmentUniforms = R"(uniform bool uHasTex;
uniform ivec3 uColorOp;
uniform ivec3 uAlphaOp;
#define HAS_TEX uHasTex
#define COLOR_OP uColorOp
#define ALPHA_OP uAlphaOp
)";
const char* const kFragmentBody = R"(vec4 arg(int a, vec4 tex) { return (a & 15) == 2 ? tex : vTint; }
vec4 combine(ivec3 op, vec4 tex) {
    if (op.x == 2) return arg(op.y, tex);
    if (op.x == 3) return arg(op.z, tex);
    return arg(op.y, tex) * arg(op.z, tex);
}
void main() {
    vec4 tex = HAS_TEX ? texture(uTex, vUv) : vec4(1.0);
    if (COLOR_OP.x == 1) { oColor = vTint; return; }
    vec4 a = ALPHA_OP.x == 1 ? vTint : combine(ALPHA_OP, tex);
    oColor = vec4(combine(COLOR_OP, tex).rgb, a.a);
}
)";
// At most this many programs of constant operations; other combinations use
// the general program.
constexpr size_t kMaxVariants = 32;

const uint32_t kDefaultStates[7] = {FillSolid, 0, 1, BlendOne, BlendZero, 0, CullCCW};
const uint32_t kDefaultSamplerStates[5] = {FilterPoint, FilterPoint, FilterNone, AddressWrap, AddressWrap};
const uint32_t kDefaultStageStates[6] = {TopModulate, TaTexture, 1, TopSelectArg1, TaTexture, 1};
const int kMaxDimension = 16384;
// One batched vertex: clip position (4), texture coordinates (2), tint (4).
constexpr int kVertexFloats = 10;
constexpr GLsizei kVertexBytes = kVertexFloats * sizeof(float);
// The streaming buffers the batches are written into; renewed when full.
constexpr size_t kStreamBytes = size_t(4) << 20;
constexpr size_t kStreamFloats = kStreamBytes / sizeof(float);
constexpr size_t kIndexBytes = size_t(1) << 20;
constexpr size_t kIndexCount = kIndexBytes / sizeof(uint32_t);
// The longest piece of a strip one batch takes: its vertices and its
// triangles' indices both fit their streams.
constexpr uint32_t kMaxPieceTriangles = uint32_t(std::min(kStreamFloats / kVertexFloats - 2, kIndexCount / 3));
// Corners whose w differ by at most this fraction of w are divided on the CPU:
// the texture coordinates then interpolate linearly on the screen, off from
// perspective by at most this fraction of the texture.
constexpr float kSharedW = 1e-5f;

Matrix identity() {
    Matrix m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

GLenum blendFactor(uint32_t v, GLenum fallback) {
    switch (v) {
    case 1: return GL_ZERO;
    case 2: return GL_ONE;
    case 3: return GL_SRC_COLOR;
    case 4: return GL_ONE_MINUS_SRC_COLOR;
    case 5: return GL_SRC_ALPHA;
    case 6: return GL_ONE_MINUS_SRC_ALPHA;
    case 7: return GL_DST_ALPHA;
    case 8: return GL_ONE_MINUS_DST_ALPHA;
    case 9: return GL_DST_COLOR;
    case 10: return GL_ONE_MINUS_DST_COLOR;
    case 11: return GL_SRC_ALPHA_SATURATE;
    default: return fallback;
    }
}

GLint addressMode(uint32_t v) {
    switch (v) {
    case 1: return GL_REPEAT;
    case 2: return GL_MIRRORED_REPEAT;
    case 4: return GL_CLAMP_TO_BORDER;
    default: return GL_CLAMP_TO_EDGE;
    }
}

GLuint compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "shader: %s\n", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// A program of the shared vertex shader and a fragment shader; 0 on failure.
GLuint link(GLuint vertexShader, const std::string& fragmentSource) {
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource.c_str());
    if (!fs) return 0;
    GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDetachShader(program, vertexShader);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(program);
        return 0;
    }
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "uTex"), 0);
    return program;
}

void drainErrors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

} // namespace

// An RGBA8 texture with a CPU copy of its ARGB pixels for lock().
class GlTexture final : public Texture {
public:
    GlTexture(std::shared_ptr<GlShared> shared, int w, int h, std::vector<uint32_t> pixels)
        : shared_(std::move(shared)), w_(w), h_(h), pixels_(std::move(pixels)) {
        pixels_.resize(size_t(w) * size_t(h), 0);
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels_.data());
    }
    ~GlTexture() override {
        if (shared_->texture == this) shared_->texture = nullptr;
        if (!shared_->alive) return;
        if (shared_->device) shared_->device->flush();  // queued draws may still sample it
        glDeleteTextures(1, &name);
    }
    int width() const override { return w_; }
    int height() const override { return h_; }
    bool lock(uint32_t** pixels, int* pitch) override {
        *pixels = pixels_.data();
        *pitch = w_;
        return true;
    }
    void unlock() override {
        if (!shared_->alive) return;
        if (shared_->device) shared_->device->flush();  // draws queued before see the old pixels
        glBindTexture(GL_TEXTURE_2D, name);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w_, h_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels_.data());
    }
    GLuint name = 0;

private:
    std::shared_ptr<GlShared> shared_;
    int w_, h_;
    std::vector<uint32_t> pixels_;
};

// A vertex buffer object filled from a CPU copy on unlock().
class GlVertexBuffer final : public VertexBuffer {
public:
    GlVertexBuffer(std::shared_ptr<GlShared> shared, uint32_t bytes) : shared_(std::move(shared)), data_(bytes, 0) {
        glGenBuffers(1, &name);
        glBindBuffer(GL_ARRAY_BUFFER, name);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), data_.data(), GL_DYNAMIC_DRAW);
    }
    ~GlVertexBuffer() override {
        if (shared_->stream == this) shared_->stream = nullptr;
        if (shared_->alive) glDeleteBuffers(1, &name);
    }
    uint32_t size() const override { return static_cast<uint32_t>(data_.size()); }
    void* lock() override { return data_.data(); }
    const unsigned char* bytes() const { return data_.data(); }
    void unlock() override {
        if (!shared_->alive) return;
        glBindBuffer(GL_ARRAY_BUFFER, name);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(data_.size()), data_.data());
    }
    GLuint name = 0;

private:
    std::shared_ptr<GlShared> shared_;
    std::vector<unsigned char> data_;
};

GlDevice::GlDevice(SdlWindow* window, void* context, const PresentParams& params)
    : window_(window), context_(context), params_(params), shared_(std::make_shared<GlShared>()) {
    shared_->device = this;
}

bool GlDevice::BatchKey::operator==(const BatchKey& o) const {
    return texture == o.texture && hasTexture == o.hasTexture && std::memcmp(stages, o.stages, sizeof stages) == 0;
}

GlDevice::~GlDevice() {
    SDL_GL_MakeCurrent(window_->sdlWindow(), context_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    if (stream_) glDeleteBuffers(1, &stream_);
    if (indexStream_) glDeleteBuffers(1, &indexStream_);
    if (sampler_) glDeleteSamplers(1, &sampler_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    for (const Variant& v : variants_)
        if (v.program) glDeleteProgram(v.program);
    if (program_) glDeleteProgram(program_);
    if (vertexShader_) glDeleteShader(vertexShader_);
    shared_->alive = false;
    shared_->device = nullptr;
    shared_->texture = nullptr;
    shared_->stream = nullptr;
    SDL_GL_MakeCurrent(window_->sdlWindow(), nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
}

bool GlDevice::init() {
    drainErrors();
    vertexShader_ = compile(GL_VERTEX_SHADER, kVertexShader);
    if (!vertexShader_) return false;
    program_ = link(vertexShader_, std::string(kFragmentHead) + kFragmentUniforms + kFragmentBody);
    if (!program_) return false;
    currentProgram_ = program_;
    variants_.reserve(kMaxVariants);
    uHasTex_ = glGetUniformLocation(program_, "uHasTex");
    uColorOp_ = glGetUniformLocation(program_, "uColorOp");
    uAlphaOp_ = glGetUniformLocation(program_, "uAlphaOp");

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &stream_);
    glBindBuffer(GL_ARRAY_BUFFER, stream_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kStreamBytes), nullptr, GL_STREAM_DRAW);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, kVertexBytes, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kVertexBytes, reinterpret_cast<const void*>(4 * sizeof(float)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, kVertexBytes, reinterpret_cast<const void*>(6 * sizeof(float)));
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    glGenBuffers(1, &indexStream_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexStream_);  // held by the vertex array
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(kIndexBytes), nullptr, GL_STREAM_DRAW);
    pending_.reserve(kStreamFloats);
    pendingIndices_.reserve(kIndexCount);
    glActiveTexture(GL_TEXTURE0);
    glGenSamplers(1, &sampler_);
    glBindSampler(0, sampler_);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    maxTexture_ = std::min(int(maxSize), kMaxDimension);
    if (!makeTarget()) return false;
    resetStates();
    SDL_GL_SetSwapInterval(params_.vsync ? 1 : 0);
    return glGetError() == GL_NO_ERROR;
}

// The back buffer: a frame buffer object of the configured size and format.
bool GlDevice::makeTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    GLenum format = params_.format == BackBufferFormat::R5G6B5     ? GL_RGB565
                    : params_.format == BackBufferFormat::X8R8G8B8 ? GL_RGB8
                                                                   : GL_RGBA8;
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &colour_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    for (GLenum f : {format, GLenum(GL_RGBA8)}) {
        drainErrors();
        glRenderbufferStorage(GL_RENDERBUFFER, f, params_.width, params_.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        if (glGetError() == GL_NO_ERROR && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            glViewport(0, 0, params_.width, params_.height);
            return true;
        }
    }
    return false;
}

// The states a new or reset device starts with.
void GlDevice::resetStates() {
    std::memcpy(states_, kDefaultStates, sizeof states_);
    std::memcpy(samplerStates_, kDefaultSamplerStates, sizeof samplerStates_);
    std::memcpy(stageStates_, kDefaultStageStates, sizeof stageStates_);
    for (Matrix& m : transforms_) m = identity();
    material_ = Material{};
    material_.diffuse = Color4{1.0f, 1.0f, 1.0f, 1.0f};
    shared_->texture = nullptr;
    shared_->stream = nullptr;
    stride_ = 20;
    fvf_ = FvfXyz | FvfTex1;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    applyBlend();
    applyCull();
    applySampler();
}

Result GlDevice::reset(const PresentParams& params) {
    if (params.width <= 0 || params.height <= 0 || params.width > kMaxDimension || params.height > kMaxDimension)
        return Result::InvalidCall;
    flush();
    frameOpen_ = false;
    if (window_->fullscreen() == params.windowed || window_->clientWidth() != params.width ||
        window_->clientHeight() != params.height)
        window_->setMode(params.width, params.height, !params.windowed);
    params_ = params;
    if (!makeTarget()) return Result::Failed;
    resetStates();
    SDL_GL_SetSwapInterval(params_.vsync ? 1 : 0);
    return Result::Ok;
}

// The frame goes straight into the window when its drawable has the back
// buffer's size; a 16-bit back buffer keeps its frame buffer object so that
// its colours stay those of 16 bits.
void GlDevice::beginFrame() {
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window_->sdlWindow(), &dw, &dh);
    offscreen_ = dw != params_.width || dh != params_.height || params_.format == BackBufferFormat::R5G6B5;
    bindTarget();
    frameOpen_ = true;
}

void GlDevice::bindTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen_ ? fbo_ : 0);
    glViewport(0, 0, params_.width, params_.height);
}

namespace {

// Appends bytes to a streaming buffer at offset, giving it a fresh store when
// they don't fit (the draws still reading the old one keep it); returns where
// they went.
size_t streamWrite(GLenum target, size_t capacity, size_t& offset, const void* data, size_t bytes) {
    if (offset + bytes > capacity) {
        glBufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
        offset = 0;
    }
    // Only the unused part is written, so nothing in flight has to be waited for.
    void* dst = glMapBufferRange(target, GLintptr(offset), GLsizeiptr(bytes),
                                 GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (dst) {
        std::memcpy(dst, data, bytes);
        glUnmapBuffer(target);
    } else {
        glBufferSubData(target, GLintptr(offset), GLsizeiptr(bytes), data);
    }
    const size_t at = offset;
    offset += bytes;
    return at;
}

// Corners that share w (a flat sprite under the camera) are divided here, so
// the rasteriser interpolates them without perspective at no cost to the look;
// others stay in clip space for the GPU to clip and divide.
void divideSharedW(float* vertices, size_t count) {
    const float w0 = vertices[3];
    if (!(w0 > 0.0f)) return;
    for (size_t n = 1; n < count; ++n)
        if (!(std::fabs(vertices[n * kVertexFloats + 3] - w0) <= kSharedW * w0)) return;
    for (size_t n = 0; n < count; ++n) {
        float* v = vertices + n * kVertexFloats;
        const float w = v[3];
        v[0] /= w;
        v[1] /= w;
        v[2] /= w;
        v[3] = 1.0f;
    }
}

} // namespace

void GlDevice::flush() {
    if (pendingIndices_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, stream_);
    const size_t vertexAt =
        streamWrite(GL_ARRAY_BUFFER, kStreamBytes, streamOffset_, pending_.data(), pending_.size() * sizeof(float));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexStream_);
    const size_t indexAt = streamWrite(GL_ELEMENT_ARRAY_BUFFER, kIndexBytes, indexOffset_, pendingIndices_.data(),
                                       pendingIndices_.size() * sizeof(uint32_t));
    const BatchKey& k = pendingKey_;
    glBindTexture(GL_TEXTURE_2D, k.texture);
    const GLuint program = programFor(k);
    if (program != currentProgram_) {
        glUseProgram(program);
        currentProgram_ = program;
    }
    if (program == program_) {
        // The general program takes the operations as uniforms, which it keeps.
        if (!keyApplied_ || appliedKey_.hasTexture != k.hasTexture) glUniform1i(uHasTex_, k.hasTexture ? 1 : 0);
        if (!keyApplied_ || std::memcmp(appliedKey_.stages, k.stages, 3 * sizeof(uint32_t)) != 0)
            glUniform3i(uColorOp_, GLint(k.stages[0]), GLint(k.stages[1]), GLint(k.stages[2]));
        if (!keyApplied_ || std::memcmp(appliedKey_.stages + 3, k.stages + 3, 3 * sizeof(uint32_t)) != 0)
            glUniform3i(uAlphaOp_, GLint(k.stages[3]), GLint(k.stages[4]), GLint(k.stages[5]));
        appliedKey_ = k;
        keyApplied_ = true;
    }
    glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(pendingIndices_.size()), GL_UNSIGNED_INT,
                             reinterpret_cast<const void*>(indexAt), GLint(vertexAt / kVertexBytes));
    pending_.clear();
    pendingIndices_.clear();
}

// The program with this key's operations as constants, made on first use.
unsigned GlDevice::programFor(const BatchKey& key) {
    for (const Variant& v : variants_)
        if (v.key.hasTexture == key.hasTexture && std::memcmp(v.key.stages, key.stages, sizeof key.stages) == 0)
            return v.program ? v.program : program_;
    if (variants_.size() >= kMaxVariants) return program_;
    char constants[256];
    const uint32_t* s = key.stages;
    std::snprintf(constants, sizeof constants,
                  "const bool kHasTex = %s;\nconst ivec3 kColorOp = ivec3(%d, %d, %d);\n"
                  "const ivec3 kAlphaOp = ivec3(%d, %d, %d);\n#define HAS_TEX kHasTex\n#define COLOR_OP kColorOp\n"
                  "#define ALPHA_OP kAlphaOp\n",
                  key.hasTexture ? "true" : "false", int(s[0]), int(s[1]), int(s[2]), int(s[3]), int(s[4]), int(s[5]));
    Variant v;
    v.key = key;
    v.program = link(vertexShader_, std::string(kFragmentHead) + constants + kFragmentBody);
    variants_.push_back(v);
    // link() leaves its program in use.
    currentProgram_ = v.program;
    if (!v.program) {
        glUseProgram(program_);
        currentProgram_ = program_;
    }
    return v.program ? v.program : program_;
}

void GlDevice::clear(uint32_t argb, float, uint32_t) {
    if (!frameOpen_) beginFrame();
    flush();
    glClearColor(float((argb >> 16) & 255) / 255.0f, float((argb >> 8) & 255) / 255.0f, float(argb & 255) / 255.0f,
                 float(argb >> 24) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

Result GlDevice::present() {
    if (!frameOpen_) beginFrame();
    flush();
    if (offscreen_) {
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(window_->sdlWindow(), &dw, &dh);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        bool same = dw == params_.width && dh == params_.height;
        glBlitFramebuffer(0, 0, params_.width, params_.height, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT,
                          same ? GL_NEAREST : GL_LINEAR);
    }
    SDL_GL_SwapWindow(window_->sdlWindow());
    frameOpen_ = false;
    return Result::Ok;
}

void GlDevice::applyBlend() {
    glBlendFunc(blendFactor(states_[int(RenderState::SrcBlend)], GL_ONE),
                blendFactor(states_[int(RenderState::DestBlend)], GL_ZERO));
}

// The picture keeps its orientation from the frame buffer to the screen, so a
// winding seen clockwise on screen is GL_CW here too.
void GlDevice::applyCull() {
    uint32_t mode = states_[int(RenderState::CullMode)];
    if (mode != CullCW && mode != CullCCW) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(mode == CullCCW ? GL_CW : GL_CCW);
}

void GlDevice::applySampler() {
    auto filter = [](uint32_t v) { return GLint(v >= FilterLinear ? GL_LINEAR : GL_NEAREST); };
    // Textures have one level only, so the mip filter never applies.
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, filter(samplerStates_[int(SamplerState::MagFilter)]));
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, filter(samplerStates_[int(SamplerState::MinFilter)]));
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, addressMode(samplerStates_[int(SamplerState::AddressU)]));
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, addressMode(samplerStates_[int(SamplerState::AddressV)]));
}

void GlDevice::setRenderState(RenderState state, uint32_t value) {
    int i = int(state);
    if (i < 0 || i >= 7 || states_[i] == value) return;
    // Lighting only changes the tint written into the vertices.
    if (state != RenderState::Lighting) flush();
    states_[i] = value;
    switch (state) {
    case RenderState::FillMode:
        glPolygonMode(GL_FRONT_AND_BACK, value == 1 ? GL_POINT : value == 2 ? GL_LINE : GL_FILL);
        break;
    case RenderState::ZEnable: value ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST); break;
    case RenderState::AlphaBlendEnable: value ? glEnable(GL_BLEND) : glDisable(GL_BLEND); break;
    case RenderState::SrcBlend:
    case RenderState::DestBlend: applyBlend(); break;
    case RenderState::CullMode: applyCull(); break;
    case RenderState::Lighting: break;
    }
}

void GlDevice::setSamplerState(int sampler, SamplerState state, uint32_t value) {
    int i = int(state);
    if (sampler != 0 || i < 0 || i >= 5 || samplerStates_[i] == value) return;
    flush();
    samplerStates_[i] = value;
    applySampler();
}

void GlDevice::setTextureStageState(int stage, StageState state, uint32_t value) {
    int i = int(state);
    if (stage != 0 || i < 0 || i >= 6) return;
    stageStates_[i] = value;
}

VertexBuffer* GlDevice::createVertexBuffer(uint32_t bytes) {
    if (bytes == 0 || bytes > (64u << 20)) return nullptr;
    drainErrors();
    auto* vb = new GlVertexBuffer(shared_, bytes);
    if (glGetError() != GL_NO_ERROR) {
        delete vb;
        return nullptr;
    }
    return vb;
}

void GlDevice::setStreamSource(int stream, VertexBuffer* buffer, uint32_t stride) {
    if (stream != 0) return;
    shared_->stream = dynamic_cast<GlVertexBuffer*>(buffer);
    stride_ = stride;
}

void GlDevice::setVertexFormat(uint32_t fvf) { fvf_ = fvf; }

void GlDevice::setTransform(TransformKind kind, const Matrix& m) {
    int i = int(kind);
    if (i >= 0 && i < 3) transforms_[i] = m;
}

void GlDevice::setMaterial(const Material& material) { material_ = material; }

void GlDevice::setTexture(int stage, Texture* texture) {
    if (stage == 0) shared_->texture = dynamic_cast<GlTexture*>(texture);
}

void GlDevice::drawTriangleStrip(uint32_t startVertex, uint32_t primitiveCount) {
    GlVertexBuffer* vb = shared_->stream;
    if (!vb || primitiveCount == 0 || stride_ < 12) return;
    uint64_t end = (uint64_t(startVertex) + primitiveCount + 2) * stride_;
    if (end > vb->size()) return;  // would read past the buffer
    if (!frameOpen_) beginFrame();

    GlTexture* tex = shared_->texture;
    BatchKey key;
    key.texture = tex ? tex->name : 0;
    key.hasTexture = tex != nullptr;
    std::memcpy(key.stages, stageStates_, sizeof key.stages);
    if (!pending_.empty() && !(key == pendingKey_)) flush();
    pendingKey_ = key;

    const Matrix wvp = multiply(multiply(transforms_[0], transforms_[1]), transforms_[2]);
    // Lighting without lights: the colour is the emissive one, the alpha the diffuse one.
    float tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (states_[int(RenderState::Lighting)]) {
        tint[0] = clamp01(material_.emissive.r);
        tint[1] = clamp01(material_.emissive.g);
        tint[2] = clamp01(material_.emissive.b);
        tint[3] = clamp01(material_.diffuse.a);
    }
    const bool uv = (fvf_ & FvfTex1) && stride_ >= 20;
    const unsigned char* base = vb->bytes() + size_t(startVertex) * stride_;
    auto vertex = [&](uint32_t n, float* out) {
        float p[3], t[2] = {0.0f, 0.0f};
        std::memcpy(p, base + size_t(n) * stride_, sizeof p);
        if (uv) std::memcpy(t, base + size_t(n) * stride_ + 12, sizeof t);
        const float (*m)[4] = wvp.m;
        for (int j = 0; j < 4; ++j) out[j] = p[0] * m[0][j] + p[1] * m[1][j] + p[2] * m[2][j] + m[3][j];
        out[4] = t[0];
        out[5] = t[1];
        std::memcpy(out + 6, tint, sizeof tint);
    };
    // Each vertex goes once into the batch and each triangle as three indices,
    // each odd one turned back so that every triangle keeps the strip's
    // winding. A strip longer than a batch holds goes in pieces.
    for (uint32_t first = 0; first < primitiveCount;) {
        const uint32_t count = std::min(primitiveCount - first, kMaxPieceTriangles);
        const size_t vertices = size_t(count) + 2;
        if (pending_.size() + vertices * kVertexFloats > kStreamFloats ||
            pendingIndices_.size() + size_t(count) * 3 > kIndexCount) {
            flush();
            pendingKey_ = key;
        }
        const uint32_t at = uint32_t(pending_.size() / kVertexFloats);
        pending_.resize(pending_.size() + vertices * kVertexFloats);
        float* out = pending_.data() + size_t(at) * kVertexFloats;
        for (size_t n = 0; n < vertices; ++n) vertex(uint32_t(first + n), out + n * kVertexFloats);
        divideSharedW(out, vertices);
        for (uint32_t k = first; k < first + count; ++k) {
            const uint32_t a = at + (k - first);
            const bool odd = (k & 1) != 0;
            pendingIndices_.push_back(odd ? a + 1 : a);
            pendingIndices_.push_back(odd ? a : a + 1);
            pendingIndices_.push_back(a + 2);
        }
        first += count;
    }
}

Texture* GlDevice::makeTexture(int width, int height, std::vector<uint32_t> pixels) {
    if (width <= 0 || height <= 0 || width > maxTexture_ || height > maxTexture_) return nullptr;
    drainErrors();
    auto* t = new GlTexture(shared_, width, height, std::move(pixels));
    if (glGetError() != GL_NO_ERROR) {
        delete t;
        return nullptr;
    }
    return t;
}

Texture* GlDevice::createTexture(int width, int height) { return makeTexture(width, height, {}); }

Result GlDevice::createTextureFromFile(const char* path, Texture** out) {
    *out = nullptr;
    if (!path) return Result::InvalidCall;
    DecodedImage img;
    Result r = decodeImageFile(mapPath(path).c_str(), img);
    if (r != Result::Ok) return r;
    if (img.width <= 0 || img.height <= 0 || img.argb.size() != size_t(img.width) * size_t(img.height))
        return Result::InvalidData;
    Texture* t = makeTexture(img.width, img.height, std::move(img.argb));
    if (!t) return Result::OutOfMemory;
    *out = t;
    return Result::Ok;
}

bool GlDevice::readPixels(int x, int y, int w, int h, std::vector<uint32_t>& argb) {
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > params_.width || y + h > params_.height) return false;
    flush();
    std::vector<uint32_t> rows(size_t(w) * size_t(h));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, offscreen_ ? fbo_ : 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, params_.height - y - h, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
    argb.resize(rows.size());
    for (int r = 0; r < h; ++r)  // GL's row 0 is the bottom one
        std::copy_n(rows.begin() + size_t(h - 1 - r) * w, w, argb.begin() + size_t(r) * w);
    const bool ok = glGetError() == GL_NO_ERROR;
    if (frameOpen_) bindTarget();
    return ok;
}

bool GlGraphics::available() {
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GL_LoadLibrary(nullptr) != 0) return false;
    SDL_GL_UnloadLibrary();
    return true;
}

Device* GlGraphics::createDevice(Window* window, const PresentParams& params) {
    auto* win = dynamic_cast<SdlWindow*>(window);
    if (!win || params.width <= 0 || params.height <= 0 || params.width > kMaxDimension ||
        params.height > kMaxDimension)
        return nullptr;
    bool r565 = params.format == BackBufferFormat::R5G6B5;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, r565 ? 5 : 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, r565 ? 6 : 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, r565 ? 5 : 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GLContext ctx = SDL_GL_CreateContext(win->sdlWindow());
    if (!ctx) return nullptr;
    keepLibrariesLoaded();
    if (win->fullscreen() == params.windowed) win->setMode(params.width, params.height, !params.windowed);
    auto* device = new GlDevice(win, ctx, params);
    if (!device->init()) {
        delete device;
        return nullptr;
    }
    return device;
}

void GlGraphics::destroyDevice(Device* device) { delete dynamic_cast<GlDevice*>(device); }

} // namespace plat
