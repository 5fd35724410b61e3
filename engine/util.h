#pragma once

// Shared small helpers (name conversion for files, money text, random values)
// and the console test commands.

// A text of at most 254 characters and its terminator, passed by value; the
// same size as the names in save files.
struct tarntextvalue {
    static constexpr int kSize = 255;
    char text[kSize];

    const char* c_str() const { return text; }
    // Copies at most 254 characters of s (null gives the empty text).
    static tarntextvalue from(const char* s);
};
static_assert(sizeof(tarntextvalue) == 255, "the text value is 255 bytes");

// Every blank becomes '_' (toUnderscores) or every '_' a blank (fromUnderscores).
tarntextvalue toUnderscores(const tarntextvalue& text);
tarntextvalue fromUnderscores(const tarntextvalue& text);
tarntextvalue toUnderscores(const char* text);
tarntextvalue fromUnderscores(const char* text);

// "$" and the digits with "," before every group of three ("$1,234,567");
// a negative amount is "-" and the text of its magnitude ("-$1,000").
tarntextvalue formatMoney(int amount);

// From the C library's generator: [0, x) and (-x, x] in 60000 steps, and an
// angle in [-3.141592, 3.141592) in 1000 steps.
float randomScaled(float x);
float randomCentered(float x);
float randomAngle();

// A particle of visual element 7 at rest at (x, y).
void plotEffect(float x, float y);

// Trial division; 0 is not prime, 1 and 2 are.
bool isPrime(int n);

// Test commands; they print to the console.
constexpr int kPrimeTableSize = 100000;
// The primes found by the last trial-division run (benchPrimesuck, benchPrimesuck2).
const int* getPrimeTable();
int getPrimeCount();

void benchPrimes();
void benchPrimes2();
void benchPrimesuck();
void benchPrimesuck2();
void benchPlot();
float benchPi(int count);
float benchSpeed(float position, float target, float speed, float maxSpeed, float acceleration,
                 float deceleration);
