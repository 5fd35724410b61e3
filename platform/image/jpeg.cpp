// JPEG through libjpeg-turbo, decoded to BGRA bytes (little-endian ARGB words).
#include "platform/image/decode.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace plat {
namespace {

// base must stay the first member: libjpeg only knows a pointer to it, and onError casts that
// pointer back to the whole struct.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg requires error_exit not to return, so this jumps back to the setjmp in decodeJpeg.
[[noreturn]] void onError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Drops warnings and trace messages; decoding carries on after a warning.
void onMessage(j_common_ptr, int) {}

} // namespace

Result decodeJpeg(const uint8_t* data, size_t size, DecodedImage& out) {
    out = DecodedImage{};
    if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8) return Result::InvalidData;
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "BGRA bytes are read as ARGB words");

    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;
    // Everything that must survive the jump lives outside this frame's locals
    // that change after setjmp.
    std::vector<uint32_t>* pixels = new std::vector<uint32_t>();
    // Reached with a nonzero value after any libjpeg error. info was zeroed, so destroying it is
    // valid even if creation itself failed.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        delete pixels;
        return Result::InvalidData;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > unsigned(kMaxImageSide) ||
        info.image_height > unsigned(kMaxImageSide)) {
        jpeg_destroy_decompress(&info);
        delete pixels;
        return Result::InvalidData;
    }
    // Must come after jpeg_read_header, which sets the default output format, and before
    // jpeg_start_decompress, which fixes it.
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    const unsigned width = info.output_width, height = info.output_height;
    pixels->assign(size_t(width) * height, 0);
    while (info.output_scanline < height) {
        // Each scanline is written directly into its final row; output_scanline advances as lines
        // are read and ends the loop.
        JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels->data() + size_t(info.output_scanline) * width);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    out.width = int(width);
    out.height = int(height);
    out.argb = std::move(*pixels);
    delete pixels;
    return Result::Ok;
}

} // namespace plat
