// PNG through libpng's simplified reader, straight into 32-bit ARGB words.
#include "platform/image/decode.h"

#include <png.h>

namespace plat {

Result decodePng(const uint8_t* data, size_t size, DecodedImage& out) {
    out = DecodedImage{};
    if (!data || size == 0) return Result::InvalidData;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        png_image_free(&image);
        return Result::InvalidData;
    }
    if (image.width == 0 || image.height == 0 || image.width > uint32_t(kMaxImageSide) ||
        image.height > uint32_t(kMaxImageSide)) {
        png_image_free(&image);
        return Result::InvalidData;
    }
    // B, G, R, A bytes in memory are one little-endian ARGB word.
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "BGRA bytes are read as ARGB words");
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint32_t> pixels(size_t(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return Result::InvalidData;
    }
    out.width = int(image.width);
    out.height = int(image.height);
    out.argb = std::move(pixels);
    return Result::Ok;
}

} // namespace plat
