// The world on the fixed scene (bench_scene.h), headless and without drawing:
// the collision pass alone, and the whole frame step (update, collisions, hit
// events, removal, AI). Each reports the median of its single runs and, for
// the frame step, the heap allocations per step that spawning doesn't explain.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <new>
#include <vector>

#include "bench_scene.h"

namespace {

// Every operator new of the program is counted, so a benchmark can tell the
// allocations made inside its timed code.
unsigned long long gAllocations = 0;

} // namespace

// GCC takes the malloc in operator new and the free in operator delete for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// A headless game without a device (the render is skipped) and without sound,
// holding the fixed scene.
struct World {
    plat::HeadlessBackend backend;
    plat::SilentAudio silence;
    std::unique_ptr<tarngame> game;
    benchscene::Counts counts;

    World() {
        plat::backend().audio = &silence;
        game = std::make_unique<tarngame>();
        game->getLua().setRunner([](const char*, std::string*) { return false; });
        game->setup(nullptr, nullptr, 768, 1024, true, false, true, "GAME_KVO_ENGLISH", 0, " ", "Player", "Machine",
                    "shop", 0);
        counts = benchscene::build(*game, benchscene::Art{});
        // Let the fight start: bullets in flight, cars on the move.
        for (int i = 0; i < 240; ++i) game->frameStep(1.0 / 60.0);
    }
    ~World() {
        game->releaseDeviceResources();
        game.reset();
    }
};

double median(std::vector<double>& v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

using Clock = std::chrono::steady_clock;

// The thread's own processor time: on a loaded machine the wall clock also
// counts the time other programs had the core.
double cpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

template <class Pass>
void timedPass(benchmark::State& state, World& w, Pass pass) {
    std::vector<double> times, cpu;
    times.reserve(1 << 20);
    cpu.reserve(1 << 20);
    long contacts = 0;
    for (auto _ : state) {
        const double c0 = cpuMicros();
        const auto t0 = Clock::now();
        pass(*w.game);
        const auto t1 = Clock::now();
        const double c1 = cpuMicros();
        contacts += w.game->getHitEventCount();
        w.game->clearHitEvents();
        if (times.size() < times.capacity()) {
            times.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            cpu.push_back(c1 - c0);
        }
    }
    state.counters["median_us"] = median(times);
    state.counters["median_cpu_us"] = median(cpu);
    state.counters["mobs"] = w.game->getMobCount();
    state.counters["events"] = double(contacts) / double(state.iterations());
}

// The pass on a frozen moment of the fight: the same scene on every run.
void BM_CollisionPass(benchmark::State& state) {
    World w;
    timedPass(state, w, [](tarngame& g) { g.collideMobs(); });
}
BENCHMARK(BM_CollisionPass)->Unit(benchmark::kMicrosecond);

// One step of 1/60 s without vsync and without drawing, the fight going on.
void BM_FrameStep(benchmark::State& state) {
    World w;
    tarngame& g = *w.game;
    // Mobs that appear in a step (bullets) are the spawns; each costs the
    // allocations one spawn makes, measured once here.
    unsigned long long before = gAllocations;
    const int probe = g.addBullet(0, 0, 0, 0, 0, -1, -1, 1.0f);
    const unsigned long long perSpawn = probe >= 0 ? gAllocations - before : 0;
    if (probe >= 0) g.removeMob(probe);

    std::vector<double> times, cpu;
    times.reserve(1 << 20);
    cpu.reserve(1 << 20);
    unsigned long long unexplained = 0, spawns = 0, steps = 0;
    long mobs = 0;
    int ids[tarngame::kMobs];
    for (auto _ : state) {
        for (int i = 0; i < tarngame::kMobs; ++i) ids[i] = g.isMobInUse(i) ? g.getMob(i)->getUniqueId() : 0;
        before = gAllocations;
        const double c0 = cpuMicros();
        const auto t0 = Clock::now();
        g.frameStep(1.0 / 60.0);
        const auto t1 = Clock::now();
        const double c1 = cpuMicros();
        const unsigned long long made = gAllocations - before;
        int spawned = 0;
        for (int i = 0; i < tarngame::kMobs; ++i)
            if (g.isMobInUse(i) && g.getMob(i)->getUniqueId() != ids[i]) ++spawned;
        const unsigned long long explained = perSpawn * unsigned(spawned);
        unexplained += made > explained ? made - explained : 0;
        spawns += unsigned(spawned);
        ++steps;
        mobs += g.getMobCount();
        if (times.size() < times.capacity()) {
            times.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            cpu.push_back(c1 - c0);
        }
    }
    state.counters["median_us"] = median(times);
    state.counters["median_cpu_us"] = median(cpu);
    state.counters["mobs"] = double(mobs) / double(steps);
    state.counters["spawns/step"] = double(spawns) / double(steps);
    state.counters["allocs/spawn"] = double(perSpawn);
    state.counters["other_allocs/step"] = double(unexplained) / double(steps);
}
BENCHMARK(BM_FrameStep)->Unit(benchmark::kMicrosecond);

} // namespace
