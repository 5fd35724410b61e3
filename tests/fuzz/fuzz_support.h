#pragma once
// What the fuzz targets share: a broken property ends the run the way a crash
// does (libFuzzer keeps the input), and a scratch folder for the files that
// the readers under test open by name.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Prints "broken: " and the message, then aborts.
[[noreturn]] void fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A folder of this process under $TARN_FUZZ_SCRATCH (else /dev/shm, else
// /tmp), made on first use and removed at exit.
const std::string& scratchFolder();
// Writes bytes to a file below the scratch folder (folders on the way made)
// and returns its full path.
std::string writeScratch(const std::string& rel, const uint8_t* data, size_t size);
std::string writeScratch(const std::string& rel, const std::string& text);
std::string readScratch(const std::string& rel);

// Whether a fixed text field holds its terminator.
template <size_t N>
bool terminated(const char (&field)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (field[i] == '\0') return true;
    return false;
}

} // namespace fuzz

#define FUZZ_CHECK(cond, ...)              \
    do {                                   \
        if (!(cond)) ::fuzz::fail(__VA_ARGS__); \
    } while (0)
