#pragma once
// Image files written by the tests themselves (and the image fuzzer's seed writer): pixels as
// 0xAARRGGBB, rows top to bottom, encoded as JPEG, PNG, BMP or TGA bytes.

#include <cstdint>
#include <vector>

#include <png.h>

namespace image_test {

using Bytes = std::vector<std::uint8_t>;
using Pixels = std::vector<std::uint32_t>;

// A colour ramp; translucent ones fade alpha from 0 at the left to 255 at the right.
Pixels Gradient(unsigned width, unsigned height, bool translucent);

// format: PNG_FORMAT_BGRA, PNG_FORMAT_BGR or PNG_FORMAT_GA (grey from green).
Bytes EncodePng(const Pixels& pixels, unsigned width, unsigned height, png_uint_32 format);
Bytes EncodeJpeg(const Pixels& pixels, unsigned width, unsigned height);

enum class EBmp {
    kRgb24,           // 24 bits, rows bottom-up
    kRgb24TopDown,    // 24 bits, a negative height: rows top-down
    kRgb32,           // 32 bits without masks: the fourth byte is not alpha
    kAlphaMask32,     // 32 bits, a V5 header with bit fields and an alpha mask
    kPalette8,        // 8-bit indices into a palette of the first 256 distinct colours
};
Bytes EncodeBmp(const Pixels& pixels, unsigned width, unsigned height, EBmp kind);

enum class ETga {
    kRgb24,           // uncompressed, rows bottom-up
    kRgba32,          // uncompressed, 8 alpha bits, rows top-down
    kRgbx32,          // 32 bits with no alpha bits in the descriptor
    kRgba32Rle,       // run-length encoded, 8 alpha bits
};
Bytes EncodeTga(const Pixels& pixels, unsigned width, unsigned height, ETga kind);

}  // namespace image_test
