// Cost of the math helpers the collision pass calls per contact, and of the
// trial division behind the prime test commands.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/mathutil.h"
#include "engine/util.h"

namespace {

// The values climb from -17 in steps of 0.37 and start over after 97 of them, so both signs occur:
// i = 0 gives -17, i = 50 gives 1.5 and i = 96 gives 18.52. Nothing is random, so each run times
// the same inputs.
std::vector<float> inputs(int count)
{
    std::vector<float> v;
    v.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        v.push_back(static_cast<float>(i % 97) * 0.37f - 17.0f);
    return v;
}

void BM_getAngleTo(benchmark::State& state)
{
    // The count has to stay a power of two, since & 1023 wraps the index: at i = 1022, i + 3 =
    // 1025 becomes 1.
    const std::vector<float> v = inputs(1024);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(getAngleTo(v[i], v[(i + 1) & 1023], v[(i + 2) & 1023], v[(i + 3) & 1023]));
        i = (i + 1) & 1023;
    }
}
BENCHMARK(BM_getAngleTo);

void BM_rotatePoint(benchmark::State& state)
{
    const std::vector<float> v = inputs(1024);
    size_t i = 0;
    float x = 0, y = 0;
    for (auto _ : state) {
        rotatePoint(v[i], v[(i + 1) & 1023], v[(i + 2) & 1023], v[(i + 3) & 1023], v[(i + 4) & 1023], x, y);
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
        i = (i + 1) & 1023;
    }
}
BENCHMARK(BM_rotatePoint);

void BM_wrapAngle(benchmark::State& state)
{
    const std::vector<float> v = inputs(1024);
    size_t i = 0;
    for (auto _ : state) {
        // Tripled, the inputs run from -51 to about 55.6, several full turns either way.
        benchmark::DoNotOptimize(wrapAngle(v[i] * 3.0f));
        i = (i + 1) & 1023;
    }
}
BENCHMARK(BM_wrapAngle);

void BM_getOutsideEdge(benchmark::State& state)
{
    const tarnedge box[4] = {{0, 1, 0}, {1, 0, 4.712388f}, {0, -1, 3.141592f}, {-1, 0, 1.570796f}};
    const std::vector<float> v = inputs(1024);
    size_t i = 0;
    for (auto _ : state) {
        // A tenth of the inputs spans -1.7 to about 1.85, so coordinates fall on both sides of 1.
        benchmark::DoNotOptimize(getOutsideEdge(box, v[i] * 0.1f, v[(i + 7) & 1023] * 0.1f));
        i = (i + 1) & 1023;
    }
}
BENCHMARK(BM_getOutsideEdge);

// Trial division up to n, as the prime commands run it.
void BM_isPrime(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(isPrime(n));
}
// All three are primes, so trial division meets no divisor that could end it early.
BENCHMARK(BM_isPrime)->Arg(317)->Arg(9973)->Arg(99991);

} // namespace
