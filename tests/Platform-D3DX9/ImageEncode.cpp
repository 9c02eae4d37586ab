#include "ImageEncode.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstring>

#include "ImageTestSupport.h"

namespace image_test {
namespace {

void Put16(Bytes& bytes, std::uint32_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(Bytes& bytes, std::uint32_t value) {
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

void PutPixel(Bytes& bytes, std::uint32_t pixel, unsigned bytesPerPixel) {
    bytes.push_back(static_cast<std::uint8_t>(pixel));        // blue
    bytes.push_back(static_cast<std::uint8_t>(pixel >> 8));   // green
    bytes.push_back(static_cast<std::uint8_t>(pixel >> 16));  // red
    if (bytesPerPixel == 4) bytes.push_back(static_cast<std::uint8_t>(pixel >> 24));
}

// Run-length packets of one row-major stream of pixels: runs of equal pixels and raw stretches.
void PutTgaRuns(Bytes& bytes, const Pixels& pixels) {
    std::size_t i = 0;
    while (i < pixels.size()) {
        std::size_t run = 1;
        while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i]) ++run;
        if (run > 1) {
            bytes.push_back(static_cast<std::uint8_t>(0x80 | (run - 1)));
            PutPixel(bytes, pixels[i], 4);
            i += run;
            continue;
        }
        std::size_t raw = 1;
        while (i + raw < pixels.size() && raw < 128 &&
               (i + raw + 1 >= pixels.size() || pixels[i + raw] != pixels[i + raw + 1])) {
            ++raw;
        }
        bytes.push_back(static_cast<std::uint8_t>(raw - 1));
        for (std::size_t k = 0; k < raw; ++k) PutPixel(bytes, pixels[i + k], 4);
        i += raw;
    }
}

}  // namespace

Pixels Gradient(unsigned width, unsigned height, bool translucent) {
    Pixels pixels(static_cast<std::size_t>(width) * height);
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            const std::uint32_t alpha = translucent ? (x * 255 / std::max(1u, width - 1)) : 0xFF;
            pixels[y * width + x] = alpha << 24 | (x * 40 % 256) << 16 | (y * 30 % 256) << 8 | 0x80;
        }
    }
    return pixels;
}

Bytes EncodePng(const Pixels& pixels, unsigned width, unsigned height, png_uint_32 format) {
    png_image image = BgraPngImage(width, height);
    std::vector<std::uint8_t> source(reinterpret_cast<const std::uint8_t*>(pixels.data()),
                                     reinterpret_cast<const std::uint8_t*>(pixels.data()) + pixels.size() * 4);
    if (format != PNG_FORMAT_BGRA) {
        // Drop alpha (BGR) or keep grey plus alpha.
        std::vector<std::uint8_t> converted;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const std::uint8_t* p = source.data() + i * 4;
            if (format == PNG_FORMAT_BGR) {
                converted.insert(converted.end(), {p[0], p[1], p[2]});
            } else {
                converted.insert(converted.end(), {p[1], p[3]});  // grey from green, alpha
            }
        }
        source = converted;
        image.format = format;
    }
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, source.data(), 0, nullptr) == 0) return {};
    Bytes bytes(size);
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, source.data(), 0, nullptr) == 0) return {};
    bytes.resize(size);
    return bytes;
}

Bytes EncodeJpeg(const Pixels& pixels, unsigned width, unsigned height) {
    tjhandle handle = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    Bytes bytes;
    if (tjCompress2(handle, reinterpret_cast<const unsigned char*>(pixels.data()), static_cast<int>(width), 0,
                    static_cast<int>(height), TJPF_BGRA, &out, &size, TJSAMP_444, 95, 0) == 0) {
        bytes.assign(out, out + size);
    }
    tjFree(out);
    tjDestroy(handle);
    return bytes;
}

Bytes EncodeBmp(const Pixels& pixels, unsigned width, unsigned height, EBmp kind) {
    const bool v5 = kind == EBmp::kAlphaMask32;
    const unsigned bits = kind == EBmp::kPalette8 ? 8 : (kind == EBmp::kRgb32 || v5 ? 32 : 24);
    Pixels palette;
    if (kind == EBmp::kPalette8) {
        for (std::uint32_t pixel : pixels) {
            if (palette.size() < 256 && std::find(palette.begin(), palette.end(), pixel) == palette.end()) {
                palette.push_back(pixel);
            }
        }
    }
    const std::uint32_t headerSize = v5 ? 124 : 40;
    const std::uint32_t stride = (width * bits + 31) / 32 * 4;
    const std::uint32_t offset = 14 + headerSize + static_cast<std::uint32_t>(palette.size()) * 4;
    Bytes bytes = {'B', 'M'};
    Put32(bytes, offset + stride * height);
    Put32(bytes, 0);
    Put32(bytes, offset);
    Put32(bytes, headerSize);
    Put32(bytes, width);
    Put32(bytes, kind == EBmp::kRgb24TopDown ? static_cast<std::uint32_t>(-static_cast<std::int32_t>(height)) : height);
    Put16(bytes, 1);
    Put16(bytes, bits);
    Put32(bytes, v5 ? 3 : 0);  // bit fields, or plain pixels
    Put32(bytes, stride * height);
    Put32(bytes, 2835);
    Put32(bytes, 2835);
    Put32(bytes, static_cast<std::uint32_t>(palette.size()));
    Put32(bytes, 0);
    if (v5) {
        for (std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) Put32(bytes, mask);
        Put32(bytes, 0x73524742);  // sRGB
        bytes.resize(14 + headerSize, 0);
    }
    for (std::uint32_t colour : palette) Put32(bytes, colour & 0x00FFFFFFu);
    for (unsigned row = 0; row < height; ++row) {
        const unsigned y = kind == EBmp::kRgb24TopDown ? row : height - 1 - row;
        const std::size_t start = bytes.size();
        for (unsigned x = 0; x < width; ++x) {
            const std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * width + x];
            if (kind == EBmp::kPalette8) {
                bytes.push_back(static_cast<std::uint8_t>(std::find(palette.begin(), palette.end(), pixel) - palette.begin()));
            } else {
                PutPixel(bytes, pixel, bits / 8);
            }
        }
        bytes.resize(start + stride, 0);
    }
    return bytes;
}

Bytes EncodeTga(const Pixels& pixels, unsigned width, unsigned height, ETga kind) {
    const bool rle = kind == ETga::kRgba32Rle;
    const unsigned bits = kind == ETga::kRgb24 ? 24 : 32;
    const bool topDown = kind != ETga::kRgb24;
    const std::uint8_t alphaBits = kind == ETga::kRgba32 || rle ? 8 : 0;
    Bytes bytes = {0, 0, static_cast<std::uint8_t>(rle ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(bytes, width);
    Put16(bytes, height);
    bytes.push_back(static_cast<std::uint8_t>(bits));
    bytes.push_back(static_cast<std::uint8_t>(alphaBits | (topDown ? 0x20 : 0)));
    Pixels ordered;
    for (unsigned row = 0; row < height; ++row) {
        const unsigned y = topDown ? row : height - 1 - row;
        ordered.insert(ordered.end(), pixels.begin() + static_cast<std::ptrdiff_t>(y * width),
                       pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * width));
    }
    if (rle) {
        PutTgaRuns(bytes, ordered);
    } else {
        for (std::uint32_t pixel : ordered) PutPixel(bytes, pixel, bits / 8);
    }
    return bytes;
}

}  // namespace image_test
