/*
 * Checks text conversion, money formatting, random ranges and the benchmark commands against fixed
 * tables, known limits and a separate prime sieve. The plain helpers are called directly and need
 * no game. The benchmarks print to the game's console, which is a ring of lines, so those tests
 * note the head position, run the command, and then read the newest lines back. As the ring keeps
 * only the last lines, long outputs are checked by their line count modulo the ring size and by
 * their tail. The prime table and its count are filled by a command and have to be read after it
 * has run.
 */
#include "engine/util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/game.h"
#include "platform/headless/headless_backend.h"

namespace {

// A plain sieve that serves as the yardstick for the benchmark versions. n must not be negative,
// since it sets the size of the table.
std::vector<int> referencePrimesBelow(int n)
{
    std::vector<bool> composite(static_cast<size_t>(n), false);
    std::vector<int> primes;
    for (int i = 2; i < n; ++i) {
        if (composite[static_cast<size_t>(i)])
            continue;
        primes.push_back(i);
        // Starts at the square, because smaller multiples have a smaller prime factor and are
        // already marked. The wide type is needed: for i = 50000 the square is 2,500,000,000,
        // which doesn't fit in an int.
        for (long long m = static_cast<long long>(i) * i; m < n; m += i)
            composite[static_cast<size_t>(m)] = true;
    }
    return primes;
}

const std::vector<int>& primesBelow100000()
{
    // Worked out on first use and then shared by the tests that compare against it.
    static const std::vector<int> primes = referencePrimesBelow(100000);
    return primes;
}

// A game object of its own with headless services, and its console.
class BenchCommands : public ::testing::Test {
protected:
    // Declared before the game so that it is destroyed after it, as members are destroyed in
    // reverse order.
    plat::HeadlessBackend backend;
    std::unique_ptr<tarngame> game = std::make_unique<tarngame>();

    tarnconsole& console() { return game->getConsole(); }
    std::string line(int back) { return console().recentLine(back); }
    // Lines printed since `head` was read, modulo the ring's size.
    int printedSince(int head) const
    {
        // The difference is negative once the head has wrapped round, and % keeps that sign, so
        // the ring size is added before the second %. A full turn counts as 0, which is why the
        // tests reduce their expected counts too.
        return ((game->getConsole().head() - head) % tarnconsole::kLines + tarnconsole::kLines) %
               tarnconsole::kLines;
    }
    // The last `count` lines, oldest first.
    std::vector<int> lastInts(int count, int skipNewest)
    {
        // skipNewest leaves out lines printed after the numbers, such as the two timing lines.
        std::vector<int> out;
        for (int back = skipNewest + count - 1; back >= skipNewest; --back)
            out.push_back(std::atoi(console().recentLine(back)));
        return out;
    }
    static std::vector<int> tail(const std::vector<int>& v, size_t count)
    {
        // count must not be larger than the size of v.
        return std::vector<int>(v.end() - static_cast<long>(count), v.end());
    }
};

} // namespace

TEST(Util, UnderscoreConversion)
{
    struct Case { const char* plain; const char* underscored; };
    const Case cases[] = {
        {"Rusty", "Rusty"},
        {"Big Red", "Big_Red"},
        {" two  blanks ", "_two__blanks_"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(toUnderscores(c.plain).c_str(), c.underscored);
        EXPECT_STREQ(fromUnderscores(c.underscored).c_str(), c.plain);
        // The way back is exact only because none of the plain texts contains an underscore of its
        // own; that would come back as a blank.
        EXPECT_STREQ(fromUnderscores(toUnderscores(tarntextvalue::from(c.plain))).c_str(), c.plain);
    }
}

TEST(Util, TextValueKeepsAtMost254Characters)
{
    const std::string longText(300, 'a');
    const tarntextvalue v = tarntextvalue::from(longText.c_str());
    EXPECT_EQ(std::strlen(v.c_str()), 254u);
    EXPECT_STREQ(tarntextvalue::from(nullptr).c_str(), "");

    // A value filled to the last byte without a terminator still converts safely.
    tarntextvalue full;
    // Fills the terminator's place as well, so the conversion has to stop at the end of the array
    // by itself.
    std::memset(full.text, ' ', sizeof(full.text));
    const tarntextvalue converted = toUnderscores(full);
    EXPECT_EQ(std::strlen(converted.c_str()), 254u);
    EXPECT_EQ(std::string(converted.c_str()), std::string(254, '_'));
}

TEST(Util, FormatMoney)
{
    struct Case { int amount; const char* text; };
    const Case cases[] = {
        {0, "$0"},
        {7, "$7"},
        {100, "$100"},
        {999, "$999"},
        {1000, "$1,000"},
        {50000, "$50,000"},
        {100000, "$100,000"},
        {1234567, "$1,234,567"},
        {INT_MAX, "$2,147,483,647"},
        {-5, "-$5"},
        {-1000, "-$1,000"},
        {INT_MIN, "-$2,147,483,648"},
    };
    // INT_MIN has no positive counterpart in an int, so its digits can't be had by simply negating
    // it. The negative cases put the minus sign before the dollar sign.
    for (const Case& c : cases)
        EXPECT_STREQ(formatMoney(c.amount).c_str(), c.text) << c.amount;
}

TEST(Util, RandomValuesStayInTheirRanges)
{
    // A fixed seed makes the draws repeatable on a given C library.
    std::srand(1234);
    // The starting values lie outside the ranges, so the first draw replaces them all.
    float lowScaled = 1e9f, highScaled = -1e9f, lowCentered = 1e9f, highCentered = -1e9f;
    float lowAngle = 1e9f, highAngle = -1e9f;
    for (int i = 0; i < 20000; ++i) {
        const float s = randomScaled(6.0f);
        const float c = randomCentered(5.0f);
        const float a = randomAngle();
        EXPECT_GE(s, 0.0f);
        EXPECT_LT(s, 6.0f);
        // The open end differs: the centred value can reach 5 but not -5, while the scaled value
        // and the angle can reach their lower ends but not their upper ones.
        EXPECT_GT(c, -5.0f);
        EXPECT_LE(c, 5.0f);
        EXPECT_GE(a, -3.141592f);
        EXPECT_LT(a, 3.141592f);
        lowScaled = std::min(lowScaled, s);
        highScaled = std::max(highScaled, s);
        lowCentered = std::min(lowCentered, c);
        highCentered = std::max(highCentered, c);
        lowAngle = std::min(lowAngle, a);
        highAngle = std::max(highAngle, a);
    }
    // The draws spread over the whole range.
    EXPECT_LT(lowScaled, 0.1f);
    EXPECT_GT(highScaled, 5.9f);
    EXPECT_LT(lowCentered, -4.9f);
    EXPECT_GT(highCentered, 4.9f);
    EXPECT_LT(lowAngle, -3.0f);
    EXPECT_GT(highAngle, 3.0f);
}

TEST(Util, IsPrime)
{
    struct Case { int n; bool prime; };
    // isPrime counts 1 as prime, unlike the sieve above, which starts at 2.
    const Case cases[] = {{0, false}, {1, true}, {2, true}, {3, true}, {4, false},
                          {9, false}, {97, true}, {100, false}, {7919, true}, {7917, false}};
    for (const Case& c : cases)
        EXPECT_EQ(isPrime(c.n), c.prime) << c.n;
}

TEST(Util, BenchPiEstimatesPiAndZeroCountIsNotANumber)
{
    // A count of zero leaves nothing to average and gives NaN, so a caller has to test the result
    // with isnan.
    EXPECT_TRUE(std::isnan(benchPi(0)));
    std::srand(99);
    EXPECT_NEAR(benchPi(200000), 3.14159f, 0.03f);
}

TEST_F(BenchCommands, PrimesuckFindsThePrimesBelow100000)
{
    const int head = console().head();
    benchPrimesuck();
    const std::vector<int>& ref = primesBelow100000();
    // Stops here on a wrong count, because the next line uses it as the length of the table.
    ASSERT_EQ(getPrimeCount(), 9592);
    EXPECT_EQ(std::vector<int>(getPrimeTable(), getPrimeTable() + getPrimeCount()), ref);
    // Every prime, then the timing (the manual clock stands still).
    EXPECT_EQ(printedSince(head), (9592 + 2) % tarnconsole::kLines);
    EXPECT_EQ(line(0), "0.000000");
    EXPECT_EQ(line(1), "Execution Time:");
    EXPECT_EQ(line(2), "99991");
    // Skips the two timing lines and compares the 198 primes before them.
    EXPECT_EQ(lastInts(198, 2), tail(ref, 198));
}

TEST_F(BenchCommands, Primesuck2FindsTheSamePrimesWithoutTiming)
{
    const int head = console().head();
    benchPrimesuck2();
    const std::vector<int>& ref = primesBelow100000();
    ASSERT_EQ(getPrimeCount(), 9592);
    EXPECT_EQ(std::vector<int>(getPrimeTable(), getPrimeTable() + getPrimeCount()), ref);
    EXPECT_EQ(printedSince(head), 9591 % tarnconsole::kLines);   // 2 is not printed
    // No timing lines follow the list here, so nothing is skipped.
    EXPECT_EQ(lastInts(200, 0), tail(ref, 200));
}

TEST_F(BenchCommands, PrimesSieveKeepsEveryPrime)
{
    const int head = console().head();
    benchPrimes();
    const std::vector<int>& ref = primesBelow100000();
    EXPECT_EQ(printedSince(head), (9592 + 2) % tarnconsole::kLines);
    EXPECT_EQ(line(1), "Execution Time:");
    EXPECT_EQ(lastInts(198, 2), tail(ref, 198));
}

TEST_F(BenchCommands, Primes2ListsThePrimes)
{
    const int head = console().head();
    benchPrimes2();
    const std::vector<int>& ref = primesBelow100000();
    // "pastHighest" once, then the list.
    EXPECT_EQ(printedSince(head), (9592 + 1) % tarnconsole::kLines);
    // The extra line comes before the list, so the newest 200 lines are all primes.
    EXPECT_EQ(lastInts(200, 0), tail(ref, 200));
}

TEST_F(BenchCommands, SpeedProfileStep)
{
    struct Case { float position, target, speed, maxSpeed, acceleration, deceleration, expected; };
    const Case cases[] = {
        {50, 50, 0, 10, 1, 2, 0},        // at the target
        {0, 100, 0, 10, 1, 2, 1},        // accelerating by at most the acceleration
        {0, 100, 50, 10, 5, 2, 10},      // slowed by the deceleration, then capped at the top speed
        {95, 100, 8, 10, 1, 2, 6},       // braking by at most the deceleration
        {99, 100, 0.5f, 10, 1, 2, 1},    // closer than the deceleration: the distance
        {101, 100, 0, 10, 1, 2, 0},      // past the target: never negative
        {0, 100, 3, 10, 5, 2, 8},        // speed + acceleration
    };
    // In the third case 50 - 2 = 48 is then capped at 10. In the fourth the distance is 5, less
    // than the speed of 8, so it brakes to 8 - 2 = 6.
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(benchSpeed(c.position, c.target, c.speed, c.maxSpeed, c.acceleration, c.deceleration),
                        c.expected)
            << c.position << " -> " << c.target;
    }
    benchSpeed(0, 100, 0, 10, 1, 2);
    // The line shows the new speed, 0 + 1, beside the position as it was passed in; the step
    // itself does not move it.
    EXPECT_EQ(line(0), "Speed:1.000000   Position:0.000000    ");
}
