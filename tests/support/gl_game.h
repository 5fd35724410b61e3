#pragma once
// A game on the real OpenGL device through SDL's offscreen driver, for the
// tests that read drawn pixels back. Clock, input, sound and fonts stay
// headless.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/game.h"
#include "platform/gfx/gl_device.h"
#include "platform/headless/headless_backend.h"
#include "platform/window/sdl_window.h"

// A 2 x 2 A8R8G8B8 DDS file, top row first.
inline std::vector<uint8_t> ddsFile2x2(const std::vector<uint32_t>& argb) {
    std::vector<uint8_t> b = {'D', 'D', 'S', ' '};
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    for (uint32_t v : {124u, 0x100Fu, 2u, 2u, 8u}) put32(v);
    for (int i = 0; i < 13; ++i) put32(0);
    for (uint32_t v : {32u, 0x41u, 0u, 32u, 0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u, 0x1000u}) put32(v);
    for (int i = 0; i < 4; ++i) put32(0);
    for (uint32_t p : argb) put32(p);
    return b;
}

class GlGameTest : public ::testing::Test {
protected:
    // A square window and its device; skips the test on a machine without
    // them, so the caller checks IsSkipped() afterwards.
    void openDevice(const char* title, int size) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (!windows.registerClass("Tarnwicket")) GTEST_SKIP() << "no SDL video driver";
        window = windows.createWindow(title, 0, 0, size, size, false);
        if (!window) GTEST_SKIP() << "no window";
        plat::PresentParams p;
        p.width = p.height = size;
        p.vsync = false;
        device = static_cast<plat::GlDevice*>(graphics.createDevice(window, p));
        if (!device) GTEST_SKIP() << "no OpenGL 3.3 core context";
    }
    // The game on that device, its files found from the current folder;
    // script texts run nothing.
    void startGame(int size) {
        game = std::make_unique<tarngame>();
        game->getLua().setRunner([](const char*, std::string*) { return false; });
        game->setup(device, window, size, size, true, false, true, "GAME_KVO_ENGLISH", 0, " ", "Player", "Machine",
                    "shop", 0);
    }
    void closeDevice() {
        if (game) game->releaseDeviceResources();
        game.reset();
        if (device) graphics.destroyDevice(device);
        windows.shutdown();
    }
    // One pixel of the back buffer, RGB.
    uint32_t at(int x, int y) {
        std::vector<uint32_t> px;
        EXPECT_TRUE(device->readPixels(x, y, 1, 1, px));
        return px.empty() ? 0 : px[0] & 0xFFFFFF;
    }

    plat::SdlWindowSystem windows;
    plat::GlGraphics graphics;
    plat::HeadlessBackend backend;
    plat::Window* window = nullptr;
    plat::GlDevice* device = nullptr;
    std::unique_ptr<tarngame> game;
};
