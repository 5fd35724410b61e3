/*
 * Sets the level's background: notes the picture's name, gives the terrain its size, then loads
 * the texture and hands it to the background sprite, deleting the texture it replaces.
 */
#include <cstdio>

#include "engine/game.h"
#include "platform/files/files.h"

void tarngame::setBackGround(const char* file, float width, float height, float x, float y) {
    char path[300];
    std::snprintf(path, sizeof(path), "textures\\%s", file ? file : "");
    std::snprintf(backgroundName_, sizeof(backgroundName_), "%s", file ? file : "");
    // The world's size is the background's, with or without a picture to show.
    terrainInfo_.setWorldSize(width, height);
    if (!device_) return;
    plat::Texture* texture = nullptr;
    bool loaded = device_->createTextureFromFile(plat::mapPath(path).c_str(), &texture) == plat::Result::Ok && texture;
    if (backgroundLoaded_) {
        // Keep the old picture when the new one can't be read.
        if (loaded) {
            background_.release();
            delete backgroundTexture_;
            backgroundTexture_ = texture;
            background_.init(-1, -1, width, height, false, false, 1.0f);
            background_.setTextureHandle(texture);
            background_.setPosition(x, y);
        }
    } else {
        // Until a picture has loaded, a 1 by 1 texture is used in its place. backgroundLoaded_
        // then stays false, so the next call comes through this branch again and may put a real
        // picture in.
        if (!loaded) texture = device_->createTexture(1, 1);
        delete backgroundTexture_;
        backgroundTexture_ = texture;
        background_.init(-1, -1, width, height, false, false, 1.0f);
        background_.setTextureHandle(texture);
        background_.setPosition(x, y);
        backgroundLoaded_ = loaded;
    }
}
