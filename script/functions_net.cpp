// Script functions of the multiplayer session and the console's test commands.
#include "engine/game.h"
#include "engine/util.h"
#include "script/binding.h"

using namespace tarnbind;

namespace {
constexpr int kSpeedSteps = 99;

void speedTest(tarngame&, float position, float target, float speed, float maxSpeed, float acceleration,
               float deceleration) {
    for (int i = 0; i < kSpeedSteps && position + 0.0001f < target; ++i) {
        position += speed;
        speed = benchSpeed(position, target, speed, maxSpeed, acceleration, deceleration);
    }
}
} // namespace

const std::vector<tarnscriptrow>& netScriptRows() {
    static const std::vector<tarnscriptrow> rows = {
        {"netGetStartMode", bind([](tarngame& g) { return g.netGetStartMode(); })},

        // Test commands.
        {"primes", bind([](tarngame&) { benchPrimes(); })},
        {"primes2", bind([](tarngame&) { benchPrimes2(); })},
        {"primesuck", bind([](tarngame&) { benchPrimesuck(); })},
        {"primesuck2", bind([](tarngame&) { benchPrimesuck2(); })},
        {"pi", bind([](tarngame&, int32_t count) { return benchPi(count); }, I(0))},
        {"plot", bind([](tarngame&) { benchPlot(); })},
        {"speed", bind(speedTest, F(0.0f), F(5.0f), F(0.0f), F(5.0f), F(0.1f), F(0.1f))},
    };
    return rows;
}
