// The render of a full scene through the real OpenGL device on SDL's
// offscreen video driver: every one of the 448 visual slots in use (256 top
// visuals, 64 base visuals, 128 mobs), 128 oil slicks, 32 obstacles with their
// sprites, the background and the HUD with its text. One iteration is one
// render and present, waited for until the pixels are drawn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "bench_scene.h"
#include "platform/font/freetype_font.h"
#include "platform/gfx/gl_device.h"
#include "platform/window/sdl_window.h"
#include "tools/ddsfile.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;

// A w x h picture: a soft disc or a framed square in one colour.
std::vector<uint32_t> picture(int w, int h, uint32_t rgb, bool disc) {
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Pixel centres mapped to -1..1 on both axes: at w = 64, x = 0 gives -0.984 and x = 63
            // gives 0.984, so the shape is symmetric at any size.
            const float u = (x + 0.5f) / float(w) * 2 - 1, v = (y + 0.5f) / float(h) * 2 - 1;
            uint32_t a = 255;
            if (disc) {
                // d is 1 in the centre and 0 on the rim. Doubling it keeps the disc opaque until u
                // * u + v * v reaches 0.5, then fades it out: at 0.75, d is 0.25 and alpha 127.
                // The corners have d below 0 and become fully transparent.
                const float d = 1.0f - (u * u + v * v);
                a = d <= 0 ? 0 : uint32_t(std::min(1.0f, d * 2) * 255);
            }
            // The frame covers the outer 15% of a square. The XOR flips one bit per channel, which
            // moves each by 32 up or down, so it shows on light and dark colours alike: 0x9A7040
            // becomes 0xBA5060.
            const uint32_t c = !disc && std::max(std::abs(u), std::abs(v)) > 0.85f ? rgb ^ 0x202020u : rgb;
            px[size_t(y) * w + x] = (a << 24) | (c & 0xFFFFFFu);
        }
    return px;
}

// Owns the services, the scratch folder and the game. A constructor that fails leaves its reason
// in error and game null, so callers must check error before they touch game.
struct Render {
    plat::HeadlessBackend backend;
    plat::SilentAudio silence;
    plat::SdlWindowSystem windows;
    plat::GlGraphics graphics;
    plat::FreeTypeFontSystem fonts;
    plat::Window* window = nullptr;
    plat::GlDevice* device = nullptr;
    std::unique_ptr<tarngame> game;
    std::string folder, error;

    Render() {
        // SDL reads this variable when its video starts, so it has to be set before the window
        // system is used.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // mkdtemp writes the chosen name over the X's, hence a writable array and not a string
        // literal.
        char tmpl[] = "/tmp/tarn_bench_render_XXXXXX";
        if (!mkdtemp(tmpl)) {
            error = "no scratch folder";
            return;
        }
        folder = tmpl;
        const std::string textures = folder + "/textures";
        // The built-in art (cursor, HUD meters) comes from the bundled data.
        const std::string copy = "cp -r '" TARN_SOURCE_DIR "/data/textures' '" + folder + "'";
        // A successful copy creates the textures folder itself. If it fails, the folder is made
        // here so that the generated pictures still have a place to go.
        if (std::system(copy.c_str()) != 0) mkdir(textures.c_str(), 0755);
        struct File { const char* name; int w, h; uint32_t rgb; bool disc; } files[] = {
            {"car.dds", 64, 128, 0xC03020, false}, {"crate.dds", 64, 64, 0x9A7040, false},
            {"barrel.dds", 64, 64, 0x3070C0, true}, {"bullet.dds", 16, 16, 0xFFFF80, true},
            {"rock.dds", 128, 128, 0x707070, false}, {"spark.dds", 32, 32, 0xFFA040, true},
            {"smoke.dds", 64, 64, 0x606060, true}, {"oil.dds", 128, 128, 0x101018, true},
            {"ground.dds", 512, 512, 0x4A6A30, false},
        };
        // Written after the copy, so a generated picture replaces a bundled one of the same name.
        for (const File& f : files)
            ddsfile::writeFile(textures + "/" + f.name, ddsfile::encode(f.w, f.h, picture(f.w, f.h, f.rgb, f.disc)));
        if (chdir(folder.c_str()) != 0) {
            error = "cannot enter the scratch folder";
            return;
        }
        // The backend keeps pointers to this object's members. They are put in place before the
        // window, the device and the game are created, so that all three use them.
        plat::backend().audio = &silence;
        plat::backend().fonts = &fonts;
        plat::backend().windows = &windows;
        plat::backend().graphics = &graphics;
        if (!windows.registerClass("Tarnwicket")) {
            error = "no SDL video driver";
            return;
        }
        window = windows.createWindow("bench", 0, 0, kWidth, kHeight, false);
        plat::PresentParams p;
        p.width = kWidth;
        p.height = kHeight;
        // With vsync on, a present could wait for the display and the times would show its refresh
        // rate.
        p.vsync = false;
        device = window ? static_cast<plat::GlDevice*>(graphics.createDevice(window, p)) : nullptr;
        if (!device) {
            error = "no OpenGL 3.3 core context";
            return;
        }
        game = std::make_unique<tarngame>();
        // Set before setup, so scripts that go through the runner do nothing and the scene comes
        // from fill() alone.
        game->getLua().setRunner([](const char*, std::string*) { return false; });
        // setup takes the height before the width, the reverse of createWindow.
        game->setup(device, window, kHeight, kWidth, true, false, true, "GAME_KVO_ENGLISH", 0, " ", "Player",
                    "Machine", "shop", 0);
        fill();
    }

    // The order matters: textures come first because the templates refer to their slots, and the
    // shared scene is built before bullets take the mob slots that are left.
    void fill() {
        tarngame& g = *game;
        benchscene::Art art;
        art.car = g.addTexture("car.dds");
        art.crate = g.addTexture("crate.dds");
        art.barrel = g.addTexture("barrel.dds");
        art.bullet = g.addTexture("bullet.dds");
        art.rock = g.addTexture("rock.dds");
        art.spark = g.addTexture("spark.dds");
        art.oil = g.addTexture("oil.dds");
        const int smoke = g.addTexture("smoke.dds");
        g.setBackGround("ground.dds", benchscene::kWorldW, benchscene::kWorldH, 0, 0);
        g.setSunDist(1.0f, -1.0f);
        benchscene::build(g, art);
        // A generator separate from the one inside build(), so drawing more numbers here doesn't
        // shift the shared scene.
        benchscene::Lcg rng(7);
        // Half the full arena, 160 by 120. build() keeps its mobs and obstacles within 120 by 80,
        // so these additions spread wider.
        const float hw = benchscene::kWorldW / 2, hh = benchscene::kWorldH / 2;
        // Bullets in flight fill the rest of the mob table.
        while (g.getFreeMobSlot() >= 0)
            if (g.addBullet(0, rng.range(-hw, hw), rng.range(-hh, hh), rng.range(0, 6.28f), 0, -1, -1, -200) < 0) break;
        // Shadows on the even slots only, so the frame holds mobs with and without one.
        for (int i = 0; i < tarngame::kMobs; ++i)
            if (g.isMobInUse(i)) g.getMob(i)->setShadow(i % 2 == 0);

        tarnvisualelement spark = visualElementDefaults();
        spark.texture = art.spark;
        spark.additive = 1;
        spark.life = 10000;
        // Copied after the spark's life is set, so the puff keeps the same long life and differs
        // in texture, blending and size.
        tarnvisualelement puff = spark;
        puff.texture = smoke;
        puff.additive = 0;
        puff.width = puff.height = 5;
        const int sparkElement = g.addVisualElement(spark), smokeElement = g.addVisualElement(puff);
        // Top slot 0 is a particle's; addTopSprite fills 255 down to 1. Runs of
        // eight alternate between smoke and additive sparks.
        g.addParticle(sparkElement, 0, 0, 0, 0, 0, 0, false);
        for (int i = 0; i < tarngame::kTopVisuals - 1; ++i) {
            // Slots i = 0 to 7 are sparks, 8 to 15 smoke, and so on. Texture and blending stay the
            // same within a run and change together at its end.
            const bool sparkRun = (i / 8) % 2 == 0;
            const int slot = g.addTopSprite(sparkRun ? art.spark : smoke, sparkRun ? 3.0f : 6.0f, sparkRun ? 3.0f : 6.0f,
                                            rng.range(-hw, hw), rng.range(-hh, hh));
            if (slot < 0) break;
            tarnsprite* s = g.getVisual(slot);
            s->setAngle(rng.range(0, 6.28f));
            s->setAlpha(rng.range(0.3f, 1.0f));
            s->setAdditive(sparkRun);
        }
        for (int i = 0; i < tarngame::kBaseVisuals; ++i)
            g.addBaseSprite(smokeElement, rng.range(-hw, hw), rng.range(-hh, hh), 0, 0, 0, 0, false);

        tarnoiltype oil = oilTypeDefaults();
        // Long enough that no slick expires during the benchmark.
        oil.lifetime = 1e9f;
        oil.size = 12;
        oil.texture = art.oil;
        const int oilType = g.addOilType(oil);
        for (int i = 0; i < tarngame::kOilSlicks; ++i) g.addOil(oilType, rng.range(-hw, hw), rng.range(-hh, hh), -1);
        // An update of no time brings the slicks to full alpha and moves nothing.
        g.update(0.0);

        g.setGameMode(2);
        g.setPlayerBeing(0);
        g.setCameraPos(0, 0);
        // Derived from the arena's height, about 289.9 for 240, so the view follows a change of
        // kWorldH.
        g.setCameraHeight(benchscene::kWorldH / 0.828f);
    }

    // Slots of each kind in use, to show that the scene is full.
    int visualsInUse() const {
        // The in-use flags add up as 0 or 1. A total below 448 means that one of the filling loops
        // ran short.
        int n = 0;
        for (int i = 0; i < tarngame::kTopVisuals; ++i) n += game->isVisualInUse(i);
        for (int i = 0; i < tarngame::kBaseVisuals; ++i) n += game->isBaseVisualInUse(i);
        return n + game->getMobCount();
    }

    // Also runs after a constructor that returned early, hence the checks. The game gives up its
    // device resources while the device still exists, then the device goes, and the window system
    // last.
    ~Render() {
        if (game) game->releaseDeviceResources();
        game.reset();
        if (device) graphics.destroyDevice(device);
        windows.shutdown();
        // The name is empty when no scratch folder was made, and then there is nothing to remove.
        if (!folder.empty()) {
            std::string cmd = "rm -rf '" + folder + "'";
            if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", folder.c_str());
        }
    }
};

void BM_RenderFullScene(benchmark::State& state) {
    Render r;
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    std::vector<uint32_t> px;
    std::vector<double> times;
    // Room for 65536 samples up front, so storing one never reallocates during the run.
    times.reserve(1 << 16);
    // Frames drawn before the timing starts, so work done only on first use stays out of the
    // samples.
    for (int i = 0; i < 10; ++i) r.game->render();
    // TARN_BENCH_SHOT=file.ppm keeps a picture of the frame, to compare looks
    // between builds (the offscreen surface keeps its pixels after the present).
    if (const char* shot = std::getenv("TARN_BENCH_SHOT")) {
        if (r.device->readPixels(0, 0, kWidth, kHeight, px)) {
            if (std::FILE* f = std::fopen(shot, "wb")) {
                // Binary PPM: a text header with size and maximum value, then three bytes per
                // pixel. Alpha is dropped, so 0xFFC03020 is written as C0 30 20.
                std::fprintf(f, "P6\n%d %d\n255\n", kWidth, kHeight);
                for (uint32_t p : px) {
                    const unsigned char rgb[3] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
                    std::fwrite(rgb, 1, 3, f);
                }
                std::fclose(f);
            }
        }
    }
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        r.game->render();
        // One pixel is enough, as the read can't finish before the drawing ahead of it. Its own
        // cost is part of the sample.
        r.device->readPixels(0, 0, 1, 1, px);  // waits for the drawing to finish
        const auto t1 = std::chrono::steady_clock::now();
        // Samples beyond the reserved room are dropped, so the median of a very long run covers
        // its first part.
        if (times.size() < times.capacity())
            times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    // Only the middle element needs its sorted place. An even count gives the upper of the two
    // middle values: 1, 2, 3, 4 yields 3. The median is reported because a few stalled frames
    // hardly move it.
    std::nth_element(times.begin(), times.begin() + long(times.size() / 2), times.end());
    state.counters["median_ms"] = times.empty() ? 0 : times[times.size() / 2];
    state.counters["visual_slots"] = r.visualsInUse();
    int oil = 0;
    for (int i = 0; i < tarngame::kOilSlicks; ++i) oil += r.game->isOilInUse(i);
    state.counters["oil"] = oil;
    state.counters["obstacles"] = r.game->getObstacleCount();
}
BENCHMARK(BM_RenderFullScene)->Unit(benchmark::kMillisecond);

} // namespace
