#pragma once
// Writes test images as PNG files.

#include <png.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace test_images {

// Colour of the texel at (x, y) as 0xAARRGGBB.
using FTexel = std::function<std::uint32_t(unsigned x, unsigned y)>;

// A PNG at `path`: with an alpha channel when any texel is not opaque (read as kA8R8G8B8), else
// without (read as kX8R8G8B8). False when it cannot be written.
inline bool WritePngFile(const std::string& path, unsigned width, unsigned height, const FTexel& texel) {
    std::vector<std::uint32_t> pixels(std::size_t(width) * height);
    bool opaque = true;
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            const std::uint32_t colour = texel(x, y);
            pixels[std::size_t(y) * width + x] = colour;
            opaque = opaque && (colour >> 24) == 0xFF;
        }
    }
    std::vector<std::uint8_t> bytes;
    for (const std::uint32_t colour : pixels) {
        // Blue, green, red and, with alpha, alpha: 0xAARRGGBB in little-endian order.
        for (int shift = 0; shift < (opaque ? 24 : 32); shift += 8) bytes.push_back(std::uint8_t(colour >> shift));
    }
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = opaque ? PNG_FORMAT_BGR : PNG_FORMAT_BGRA;
    return png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
}

}  // namespace test_images
