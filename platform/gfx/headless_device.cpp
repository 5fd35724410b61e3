/*
 * Stands in for a drawing device by appending an entry to a log for each call that changes state,
 * draws or creates something, without rendering. Setters also keep the latest world matrix,
 * material and texture, and a draw copies these into its own entry, so a test can read one draw
 * without replaying the log. Calls are logged before any failure is decided, so refused attempts
 * show up too. The graphics object owns the devices it creates and hands out plain pointers to
 * them.
 */
#include "platform/gfx/headless_device.h"
#include "platform/files/files.h"
#include "platform/gfx/image.h"
#include <algorithm>

namespace plat {

HeadlessDevice::~HeadlessDevice() = default;

Result HeadlessDevice::testCooperativeLevel() { return cooperative; }

Result HeadlessDevice::reset(const PresentParams& p) {
    DeviceCall c{DeviceCall::Reset};
    c.a = static_cast<uint32_t>(p.width);
    c.b = static_cast<uint32_t>(p.height);
    log.push_back(c);
    // A refused reset leaves the parameters and the loss flags as they were, so the device stays
    // lost and the caller can try again.
    if (failReset) return Result::DeviceLost;
    params = p;
    lost = false;
    cooperative = Result::Ok;
    return Result::Ok;
}

void HeadlessDevice::clear(uint32_t argb, float, uint32_t stencil) {
    DeviceCall c{DeviceCall::Clear};
    c.a = argb;
    c.b = stencil;
    log.push_back(c);
}

void HeadlessDevice::beginScene() { log.push_back(DeviceCall{DeviceCall::BeginScene}); }
void HeadlessDevice::endScene() { log.push_back(DeviceCall{DeviceCall::EndScene}); }

Result HeadlessDevice::present() {
    log.push_back(DeviceCall{DeviceCall::Present});
    // Presenting reports a loss but does not end it; only a successful reset clears the flag.
    return lost ? Result::DeviceLost : Result::Ok;
}

void HeadlessDevice::setRenderState(RenderState s, uint32_t v) {
    DeviceCall c{DeviceCall::RenderState};
    c.a = static_cast<uint32_t>(s);
    c.b = v;
    log.push_back(c);
    renderStates[static_cast<int>(s)] = v;
}

void HeadlessDevice::setSamplerState(int, SamplerState s, uint32_t v) {
    DeviceCall c{DeviceCall::SamplerState};
    c.a = static_cast<uint32_t>(s);
    c.b = v;
    log.push_back(c);
}

void HeadlessDevice::setTextureStageState(int, StageState s, uint32_t v) {
    DeviceCall c{DeviceCall::StageState};
    c.a = static_cast<uint32_t>(s);
    c.b = v;
    log.push_back(c);
}

VertexBuffer* HeadlessDevice::createVertexBuffer(uint32_t bytes) {
    DeviceCall c{DeviceCall::CreateVertexBuffer};
    c.a = bytes;
    log.push_back(c);
    if (failVertexBuffers || lost) return nullptr;
    return new HeadlessVertexBuffer(bytes);
}

void HeadlessDevice::setStreamSource(int, VertexBuffer* buffer, uint32_t stride) {
    DeviceCall c{DeviceCall::StreamSource};
    // The entry holds just the stride; the buffer itself is kept in the stream field, where the
    // latest one replaces the one before.
    c.b = stride;
    log.push_back(c);
    stream = buffer;
}

void HeadlessDevice::setVertexFormat(uint32_t fvf) {
    DeviceCall c{DeviceCall::VertexFormat};
    c.a = fvf;
    log.push_back(c);
}

void HeadlessDevice::setTransform(TransformKind kind, const Matrix& m) {
    DeviceCall c{DeviceCall::Transform};
    c.a = static_cast<uint32_t>(kind);
    c.matrix = m;
    log.push_back(c);
    transforms[static_cast<int>(kind)] = m;
}

void HeadlessDevice::setMaterial(const Material& m) {
    DeviceCall c{DeviceCall::SetMaterial};
    c.material = m;
    log.push_back(c);
    material = m;
}

void HeadlessDevice::setTexture(int, Texture* t) {
    DeviceCall c{DeviceCall::SetTexture};
    c.texture = t;
    log.push_back(c);
    texture = t;
}

void HeadlessDevice::drawTriangleStrip(uint32_t startVertex, uint32_t primitiveCount) {
    DeviceCall c{DeviceCall::Draw};
    c.a = startVertex;
    c.b = primitiveCount;
    // Copies the state in force now, so later setter calls leave this entry unchanged. The texture
    // is kept as a bare pointer, which the log does not own.
    c.matrix = transforms[static_cast<int>(TransformKind::World)];
    c.material = material;
    c.texture = texture;
    log.push_back(c);
}

Result HeadlessDevice::createTextureFromFile(const char* path, Texture** out) {
    DeviceCall c{DeviceCall::TextureFromFile};
    c.text = path ? path : "";
    log.push_back(c);
    *out = nullptr;
    if (!path) return Result::InvalidCall;
    if (useDecoder) {
        DecodedImage img;
        Result r = decodeImageFile(mapPath(path).c_str(), img);
        if (r != Result::Ok) return r;
        // Locking a texture exposes width times height pixels, so the decoded array must match
        // exactly: a 4x2 image needs 8. Widening to size_t first keeps the product from
        // overflowing int.
        if (img.width <= 0 || img.height <= 0 || img.argb.size() != size_t(img.width) * size_t(img.height))
            return Result::InvalidData;
        auto* t = new HeadlessTexture(img.width, img.height, path);
        // Replaces the zero-filled pixels the constructor made.
        t->pixels = std::move(img.argb);
        *out = t;
        return Result::Ok;
    }
    // Without the decoder the file is never opened: the preset result decides, and Ok gives a 1x1
    // texture that remembers the path.
    if (fileResult != Result::Ok) return fileResult;
    *out = new HeadlessTexture(1, 1, path);
    return Result::Ok;
}

Texture* HeadlessDevice::createTexture(int width, int height) {
    DeviceCall c{DeviceCall::CreateTexture};
    c.a = static_cast<uint32_t>(width);
    c.b = static_cast<uint32_t>(height);
    log.push_back(c);
    if (width <= 0 || height <= 0) return nullptr;
    return new HeadlessTexture(width, height);
}

int HeadlessDevice::count(DeviceCall::Kind k) const {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [k](const DeviceCall& c) { return c.kind == k; }));
}

std::vector<DeviceCall> HeadlessDevice::draws() const {
    std::vector<DeviceCall> out;
    for (const auto& c : log)
        if (c.kind == DeviceCall::Draw) out.push_back(c);
    return out;
}

Device* HeadlessGraphics::createDevice(Window*, const PresentParams& params) {
    attempts.push_back(params);
    // Counts down one per attempt: with 2, the first two calls return null and the third succeeds,
    // leaving three entries in attempts.
    if (failCreates > 0) {
        --failCreates;
        return nullptr;
    }
    devices_.push_back(std::make_unique<HeadlessDevice>(params));
    last = devices_.back().get();
    return last;
}

void HeadlessGraphics::destroyDevice(Device* device) {
    auto it = std::find_if(devices_.begin(), devices_.end(), [device](const auto& d) { return d.get() == device; });
    if (it != devices_.end()) {
        // Must come before the erase, which frees the device and would leave this pointer
        // dangling. A device not in the list is ignored.
        if (last == it->get()) last = nullptr;
        devices_.erase(it);
    }
}

} // namespace plat
