// The texture table: 256 slots that only fill, and the built-in textures.
#include <cstring>
#include <string>

#include "engine/game.h"
#include "platform/files/files.h"
#include "platform/gfx/device.h"

namespace {

const char kTextureFolder[] = "textures\\";
// The game path "textures\" + name must fit 79 characters (names of up to 70).
constexpr size_t kMaxPathChars = 79;

enum : int { kTableFull = -1, kInvalidCall = -2, kInvalidData = -3, kOtherFailure = -10 };

int resultCode(plat::Result r) {
    switch (r) {
    case plat::Result::InvalidCall: return kInvalidCall;
    case plat::Result::InvalidData: return kInvalidData;
    default: return kOtherFailure;
    }
}

// Loads "textures\" + name; a name too long for the path fails like a missing file.
plat::Result loadFromTextures(plat::Device* device, const char* name, plat::Texture** out) {
    *out = nullptr;
    if (!device || !name) return plat::Result::InvalidCall;
    if (std::strlen(name) > kMaxPathChars - (sizeof(kTextureFolder) - 1)) return plat::Result::NotFound;
    const std::string path = plat::mapPath(std::string(kTextureFolder) + name);
    plat::Texture* texture = nullptr;
    plat::Result r = device->createTextureFromFile(path.c_str(), &texture);
    if (r != plat::Result::Ok || !texture) {
        delete texture;
        return r == plat::Result::Ok ? plat::Result::Failed : r;
    }
    *out = texture;
    return plat::Result::Ok;
}

// A built-in texture from its file, or an empty 1 x 1 one (transparent black)
// when the file does not load. The old one, if any, is released first.
void loadBuiltin(plat::Device* device, const char* name, plat::Texture*& slot) {
    delete slot;
    slot = nullptr;
    if (loadFromTextures(device, name, &slot) == plat::Result::Ok) return;
    if (!device) return;
    slot = device->createTexture(1, 1);
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (slot && slot->lock(&pixels, &pitch)) {
        if (pixels) pixels[0] = 0;
        slot->unlock();
    }
}

} // namespace

int tarngame::addTexture(const char* file) {
    int slot = -1;
    for (int i = 0; i < kTextures; ++i) {
        if (!textureUsed_[i]) {
            slot = i;
            break;
        }
    }
    if (slot < 0) return kTableFull;
    // Taken whatever the load gives: a failed slot stays taken and empty.
    textureUsed_[slot] = true;
    delete textures_[slot];  // left over from before the flags were last cleared
    textures_[slot] = nullptr;
    plat::Texture* texture = nullptr;
    const plat::Result r = loadFromTextures(device_, file, &texture);
    if (r != plat::Result::Ok) return resultCode(r);
    textures_[slot] = texture;
    return slot;
}

plat::Texture* tarngame::getTexture(int slot) const {
    if (slot < 0 || slot >= kTextures || !textureUsed_[slot]) return defaultTexture_;
    return textures_[slot];
}

plat::Texture* tarngame::getAimTexture(int state) const {
    if (state < 0 || state > 3) state = 0;
    return aimTextures_[state];
}

void tarngame::loadBuiltinTextures() {
    loadBuiltin(device_, "default.dds", defaultTexture_);
    loadBuiltin(device_, "cursor.dds", cursorTexture_);
    loadBuiltin(device_, "white.dds", whiteTexture_);
}

void tarngame::loadAimTextures() {
    static const char* const kAimFiles[4] = {"aim_state00.dds", "aim_state01.dds", "aim_state10.dds",
                                             "aim_state11.dds"};
    for (int i = 0; i < 4; ++i) loadBuiltin(device_, kAimFiles[i], aimTextures_[i]);
    loadBuiltin(device_, "aim_shadow.dds", aimShadowTexture_);
}

void tarngame::releaseTextures() {
    for (int i = 0; i < kTextures; ++i) {
        delete textures_[i];
        textures_[i] = nullptr;
    }
    plat::Texture** builtins[] = {&defaultTexture_, &cursorTexture_, &whiteTexture_, &aimTextures_[0],
                                  &aimTextures_[1], &aimTextures_[2], &aimTextures_[3], &aimShadowTexture_};
    for (plat::Texture** t : builtins) {
        delete *t;
        *t = nullptr;
    }
}
