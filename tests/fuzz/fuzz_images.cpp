// libFuzzer target for the hand-written image decoders (DDS, TGA, BMP): no
// input may crash them, and what they return must be consistent.
#include "platform/image/decode.h"

#include <cstdlib>

namespace {

void check(plat::Result r, const plat::DecodedImage& img) {
    if (r == plat::Result::Ok) {
        if (img.width <= 0 || img.height <= 0 || img.width > plat::kMaxImageSide || img.height > plat::kMaxImageSide)
            std::abort();
        if (img.argb.size() != size_t(img.width) * size_t(img.height)) std::abort();
    } else if (img.width != 0 || img.height != 0 || !img.argb.empty()) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::DecodedImage img;
    check(plat::decodeDds(data, size, img), img);
    check(plat::decodeTga(data, size, img), img);
    check(plat::decodeBmp(data, size, img), img);
    return 0;
}
