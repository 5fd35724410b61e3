// Cost of the bundled game's scenes, headless: building the career map (its
// 2048 x 1536 picture, terrain, towns, lots and ghosts) and a frame on it, and
// a frame of a fight with its enemies out. Runs from the assembled game folder
// (TARN_GAME_DIR, default the build's).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/game.h"
#include "platform/headless/headless_backend.h"
#include "platform/window/window.h"

namespace {

// A headless game set up on the bundled data, at the title.
struct BundledGame {
    BundledGame() {
        const char* dir = std::getenv("TARN_GAME_DIR");
        std::filesystem::current_path(dir ? dir : TARN_BENCH_GAME_DIR);
        game = std::make_unique<tarngame>();
        window = backend.windows.createWindow("Tarnwicket", 0, 0, 1024, 768, false);
        plat::PresentParams p;
        p.width = 1024;
        p.height = 768;
        p.windowed = true;
        device = backend.graphics.createDevice(window, p);
        game->setup(device, window, 768, 1024, true, false, true, "GAME_KVO_ENGLISH", 0, " ", "Bench", "Bench",
                    "shop", 0);
        // Space skips the intro comic.
        backend.input.setKey(57, true);
        game->frameStep(0.02);
        backend.input.setKey(57, false);
        game->frameStep(0.02);
    }
    ~BundledGame() {
        game->releaseDeviceResources();
        game.reset();
        backend.windows.destroyWindow(window);
    }
    void run(const char* text) { game->getLua().doString(text); }

    plat::HeadlessBackend backend;
    std::unique_ptr<tarngame> game;
    plat::Window* window = nullptr;
    plat::Device* device = nullptr;
};

void BM_BuildCareerMap(benchmark::State& state) {
    BundledGame b;
    b.run("nextScene = 'newcareer'; setSlot(4); newGame('Bench')");
    for (auto _ : state) b.run("buildScene('career')");
    state.counters["mobs"] = b.game->getMobCount();
}
BENCHMARK(BM_BuildCareerMap)->Unit(benchmark::kMillisecond);

void BM_CareerMapFrame(benchmark::State& state) {
    BundledGame b;
    b.run("nextScene = 'newcareer'; setSlot(4); newGame('Bench')");
    for (auto _ : state) b.game->frameStep(1.0 / 60);
}
BENCHMARK(BM_CareerMapFrame)->Unit(benchmark::kMicrosecond);

void BM_QuickBattleFrame(benchmark::State& state) {
    BundledGame b;
    // The player's car frozen, so that the fight goes on for every iteration.
    b.run("deactivateMenu(); buildScene('battle'); freeze(playerMob, true)");
    for (int i = 0; i < 120; ++i) b.game->frameStep(1.0 / 60);
    for (auto _ : state) b.game->frameStep(1.0 / 60);
    state.counters["mobs"] = b.game->getMobCount();
}
BENCHMARK(BM_QuickBattleFrame)->Unit(benchmark::kMicrosecond);

} // namespace
