#pragma once
// What the image tests share: describing BGRA pixels (0xAARRGGBB values) for libpng's writer.

#include <png.h>

#include <cstring>

inline png_image BgraPngImage(unsigned width, unsigned height) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_BGRA;
    return image;
}
