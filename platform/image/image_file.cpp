/*
 * Reads a regular file whole into memory, within a size limit, and passes the bytes to a decoder
 * chosen by their leading signature. Bytes that match no signature go to the TGA decoder, whose
 * own header checks then decide.
 */
#include "platform/image/decode.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace plat {
namespace {

// Larger than any texture the game could use (8192 x 8192 x 4 plus headers).
constexpr long long kMaxFileBytes = 300ll * 1024 * 1024;

} // namespace

Result decodeImage(const uint8_t* data, size_t size, DecodedImage& out) {
    out = DecodedImage{};
    // Empty input counts as bad data even with a null pointer; null with a nonzero size is a
    // caller error.
    if (!data || size == 0) return size == 0 ? Result::InvalidData : Result::InvalidCall;
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0) return decodeDds(data, size, out);
    if (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0) return decodePng(data, size, out);
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return decodeJpeg(data, size, out);
    if (size >= 2 && std::memcmp(data, "BM", 2) == 0) return decodeBmp(data, size, out);
    return decodeTga(data, size, out);
}

Result decodeImageFile(const char* path, DecodedImage& out) {
    out = DecodedImage{};
    if (!path) return Result::InvalidCall;
    struct stat st {};
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return Result::NotFound;
    if (st.st_size > kMaxFileBytes) return Result::InvalidData;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return Result::NotFound;
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    const size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    // A file that shrank after stat gives a short read and fails here, so a zero-filled tail is
    // not decoded.
    if (got != bytes.size()) return Result::Failed;
    if (bytes.empty()) return Result::InvalidData;
    return decodeImage(bytes.data(), bytes.size(), out);
}

} // namespace plat
