/*
 * Gives the fuzz targets a way to end a run on a broken property and a private folder for files
 * that readers open by name. Both writing and reading go through scratchFolder(), which makes the
 * folder on its first call. A folder that cannot be made or a stream that reports an error ends in
 * fail(), so callers have no error code to check.
 */
#include "fuzz/fuzz_support.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fuzz {

void fail(const char* format, ...) {
    std::fputs("broken: ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::abort();
}

namespace {
struct Scratch {
    std::string path;
    Scratch() {
        // Memory, where there is a tmpfs: rewriting a file in place on a disk
        // file system waits for the disk, and the readers' files are rewritten
        // for every input.
        const char* base = std::getenv("TARN_FUZZ_SCRATCH");
        if (!base || !*base) base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string tmpl = std::string(base) + "/tarnfuzzXXXXXX";
        // mkdtemp replaces the X's in this very string, so tmpl must be writable and holds the
        // real name afterwards.
        if (!mkdtemp(&tmpl[0])) fail("no scratch folder under %s", tmpl.c_str());
        path = tmpl;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};
} // namespace

const std::string& scratchFolder() {
    // Made on the first call and destroyed at normal exit. abort() runs no static destructors, so
    // a run ended by fail() leaves its folder behind.
    static Scratch s;
    return s.path;
}

std::string writeScratch(const std::string& rel, const uint8_t* data, size_t size) {
    const std::string path = scratchFolder() + "/" + rel;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) fail("cannot write %s", path.c_str());
    return path;
}

std::string writeScratch(const std::string& rel, const std::string& text) {
    return writeScratch(rel, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string readScratch(const std::string& rel) {
    std::ifstream in(scratchFolder() + "/" + rel, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace fuzz
