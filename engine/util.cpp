/*
 * Converts names between blanks and underscores, formats money, draws random values from
 * std::rand, and runs test computations that print to the game's console. The text functions
 * return zero-filled values by copy, so a result is terminated and nobody has to free it. Printing
 * does nothing while there is no game, and the tick count is 0 without a clock. The two
 * trial-division tests share one prime table and its count; each run restarts the count and
 * overwrites the table from the front.
 */
#include "engine/util.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/game.h"
#include "platform/backend.h"
#include "platform/clock/clock.h"

namespace {

int primeTable[kPrimeTableSize];
int primeCount = 0;

tarnconsole* console()
{
    tarngame* game = getGame();
    return game ? &game->getConsole() : nullptr;
}

void print(const char* text)
{
    if (tarnconsole* c = console())
        c->print(text);
}

void printInt(int value)
{
    if (tarnconsole* c = console())
        c->printInt(value);
}

void printFloat(float value)
{
    if (tarnconsole* c = console())
        c->printFloat(value);
}

uint32_t tickCount()
{
    plat::Clock* clock = plat::backend().clock;
    return clock ? clock->tickCount() : 0;
}

void printElapsed(uint32_t start)
{
    print("Execution Time:");
    // The unsigned difference stays right when the tick count wraps once: from 0xFFFFFFF0 to 0x10
    // is 32 ticks.
    printFloat(static_cast<float>(tickCount() - start));
}

tarntextvalue replaced(const tarntextvalue& text, char from, char to)
{
    tarntextvalue out{};
    // Stopping at kSize - 1 leaves the last byte at the zero it was initialised with, which ends
    // the text.
    for (int i = 0; i < tarntextvalue::kSize - 1 && text.text[i] != '\0'; ++i)
        out.text[i] = text.text[i] == from ? to : text.text[i];
    return out;
}

} // namespace

tarntextvalue tarntextvalue::from(const char* s)
{
    tarntextvalue out{};
    if (s) {
        for (int i = 0; i < kSize - 1 && s[i] != '\0'; ++i)
            out.text[i] = s[i];
    }
    return out;
}

tarntextvalue toUnderscores(const tarntextvalue& text)
{
    return replaced(text, ' ', '_');
}

tarntextvalue fromUnderscores(const tarntextvalue& text)
{
    return replaced(text, '_', ' ');
}

tarntextvalue toUnderscores(const char* text)
{
    return toUnderscores(tarntextvalue::from(text));
}

tarntextvalue fromUnderscores(const char* text)
{
    return fromUnderscores(tarntextvalue::from(text));
}

tarntextvalue formatMoney(int amount)
{
    tarntextvalue out{};
    int pos = 0;
    // 64 bits, so that the magnitude of the lowest int fits.
    int64_t value = amount;
    if (value < 0) {
        out.text[pos++] = '-';
        value = -value;
    }
    char digits[24];
    int n = 0;
    // The digits come out lowest first, and the body runs at least once so that 0 gives "$0".
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    out.text[pos++] = '$';
    // p counts the digits still to write, this one included, so a comma follows when p is 4, 7 or
    // 10. For 1234567 that is after the 1 (p = 7) and after the 4 (p = 4); p > 2 keeps one from
    // following the last digit.
    for (int p = n; p >= 1; --p) {
        out.text[pos++] = digits[p - 1];
        if (p % 3 == 1 && p > 2)
            out.text[pos++] = ',';
    }
    return out;
}

float randomScaled(float x)
{
    return static_cast<float>(std::rand() % 60000) / 60000.0f * x;
}

float randomCentered(float x)
{
    // A remainder of 0 gives x, 30000 gives 0 and 59999 gives just above -x.
    return x - static_cast<float>(std::rand() % 60000) / 30000.0f * x;
}

float randomAngle()
{
    return static_cast<float>(std::rand() % 1000) / 1000.0f * 6.283185f - 3.141592f;
}

void plotEffect(float x, float y)
{
    if (tarngame* game = getGame())
        game->addParticle(7, x, y, 0.0f, 0.0f, 0.0f, 0.0f, false);
}

bool isPrime(int n)
{
    // benchPrimes() passes struck entries as 0 and relies on this answer to skip them.
    if (n == 0)
        return false;
    for (int i = 2; i < n; ++i) {
        if (n % i == 0)
            return false;
    }
    return true;
}

const int* getPrimeTable()
{
    return primeTable;
}

int getPrimeCount()
{
    return primeCount;
}

void benchPlot()
{
    for (int i = 0; i < 50; ++i) {
        const float a = randomAngle();
        plotEffect(static_cast<float>(std::cos(a)) * 25.0f, static_cast<float>(std::sin(a)) * 25.0f);
    }
}

void benchPrimesuck()
{
    const uint32_t start = tickCount();
    primeCount = 0;
    for (int i = 2; i < 100000; ++i) {
        int j = 2;
        // j stops at the first divisor, so reaching i itself means there was none: 15 stops at 3,
        // 7 runs to 7.
        while (j < i && i % j != 0)
            ++j;
        if (j == i) {
            primeTable[primeCount++] = i;
            printInt(i);
        }
    }
    printElapsed(start);
}

void benchPrimesuck2()
{
    // 2 is entered by hand because the loop below tries only odd numbers with odd divisors.
    primeCount = 1;
    primeTable[0] = 2;
    for (int i = 3; i < 100000; i += 2) {
        int j = 3;
        while (j < i && i % j != 0)
            j += 2;
        if (j == i) {
            primeTable[primeCount++] = i;
            printInt(i);
        }
    }
}

void benchPrimes()
{
    const uint32_t start = tickCount();
    // Entry s holds the odd number 2s + 3.
    std::vector<int> odd;
    odd.reserve(49999);
    for (int v = 3; v < 100000; v += 2)
        odd.push_back(v);
    std::vector<int> primes;
    primes.push_back(2);
    // A composite below 100000 has a prime factor of at most 316, so sieving may stop there: the
    // limit comes to 157, whose entry is 317.
    const int limit = static_cast<int>((std::sqrt(100000.0) - 1.0) / 2.0);
    for (int s = 0; s <= limit; ++s) {
        const int p = odd[s];
        if (isPrime(p)) {
            primes.push_back(p);
            for (int j = 2; j < 100000 / p + 1; ++j) {
                const int m = p * j;
                // Only odd multiples are in the list; an even m would land on m - 1.
                if (m % 2 == 0)
                    continue;
                // This inverts the 2s + 3 layout: m = 15 gives entry 6, and 2 * 6 + 3 is 15.
                odd[(m - 1) / 2 - 1] = 0;
            }
        }
        // p is already in the result, so its entry is cleared to keep the sweep below from adding
        // it twice.
        odd[s] = 0;
    }
    for (int v : odd) {
        if (v != 0)
            primes.push_back(v);
    }
    for (int p : primes)
        printInt(p);
    printElapsed(start);
}

void benchPrimes2()
{
    // Entry i holds 2i + 1, negative while undecided, 0 when struck.
    constexpr int kSize = 50000;
    std::vector<int> list(kSize);
    list[0] = 2;
    for (int i = 1; i < kSize; ++i)
        list[i] = -(2 * i + 1);
    const float highest = static_cast<float>(std::sqrt(100000.0));
    int length = kSize;
    bool finished = false;
    bool pastHighest = false;
    while (!finished && !pastHighest) {
        int k = -1;
        for (int i = 0; i < kSize; ++i) {
            if (list[i] < 0) {
                k = i;
                break;
            }
        }
        if (k < 0)
            break;
        const int c = -list[k];
        // The root is about 316.2. The first candidate above it is still handled in this pass, and
        // then the loop ends.
        if (static_cast<float>(c) > highest) {
            pastHighest = true;
            print("pastHighest");
        }
        bool prime = c != 0;
        // Decided primes stand before the undecided entries, so this divides by them until the
        // first negative one; 7 is tried against 2, 3 and 5.
        for (int i = 0; prime && i < kSize && list[i] > 0; ++i) {
            if (c % list[i] == 0)
                prime = false;
        }
        if (!prime) {
            list[k] = 0;
            continue;
        }
        list[k] = c;
        for (int i = k + 1; i < kSize; ++i) {
            if (list[i] < 0 && -list[i] % c == 0)
                list[i] = 0;
        }
        // Close the gaps; entries past the length are all 0 already.
        const int end = length;
        for (int i = 1; i <= end - 2; ++i) {
            if (list[i] == 0) {
                // end stays fixed during the pass, so each move takes the tail up to end - 1 one
                // place forward and the freed last place becomes 0.
                std::memmove(&list[i], &list[i + 1], sizeof(int) * static_cast<size_t>(end - 1 - i));
                list[end - 1] = 0;
            }
        }
        int last = end - 1;
        while (last >= 0 && list[last] == 0)
            --last;
        length = last + 1;
        if (last >= 0 && list[last] > 0)
            finished = true;
    }
    for (int i = 0; i < length; ++i)
        printInt(std::abs(list[i]));
}

float benchPi(int count)
{
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(std::rand() % 10000) / 9999.0f * 2.0f - 1.0f;
        const float y = static_cast<float>(std::rand() % 10000) / 9999.0f * 2.0f - 1.0f;
        // The unit circle covers pi / 4 of the square, so each hit adds 4: 785 hits in 1000 give
        // 3.14. count must be above 0, as it is the divisor.
        if (std::sqrt(static_cast<double>(x * x + y * y)) <= 1.0)
            sum += 4.0f;
    }
    return sum / static_cast<float>(count);
}

float benchSpeed(float position, float target, float speed, float maxSpeed, float acceleration,
                 float deceleration)
{
    const float distance = target - position;
    float result = static_cast<float>(std::sqrt(2.0 * deceleration * distance)) - deceleration / 2.0f;
    // With a positive deceleration this also covers a target already passed, where the square root
    // above is not a number.
    if (distance < deceleration)
        result = distance;
    // The change per step is limited first and the range last, so 0 and maxSpeed have the final
    // word. With speed 5 and both rates 2, a distance of 100 asks for 19 and gets 7, while a
    // distance of 1 asks for 1 and gets 3.
    if (speed + acceleration < result)
        result = speed + acceleration;
    if (speed - deceleration > result)
        result = speed - deceleration;
    if (result > maxSpeed)
        result = maxSpeed;
    if (result < 0.0f)
        result = 0.0f;
    char line[tarnconsole::kWidth];
    std::snprintf(line, sizeof(line), "Speed:%f   Position:%f    ", static_cast<double>(result),
                  static_cast<double>(position));
    print(line);
    return result;
}
