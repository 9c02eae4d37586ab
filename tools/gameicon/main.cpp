// gameicon SIZE PNG: the game's icon, the player's sphere, as a SIZE × SIZE PNG file with a
// transparent background. The build writes one per size of the icon theme.

#include <png.h>

#include <charconv>
#include <iostream>
#include <string>

#include "tools/gameicon/SphereIcon.h"

namespace {

constexpr int kLargestSize = 1024;
constexpr const char* kUsage = "usage: gameicon SIZE PNG   (SIZE from 1 to 1024)\n";

bool ParseSize(const std::string& text, int& size) {
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, size);
    return failure == std::errc() && stop == end && size >= 1 && size <= kLargestSize;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    int size = 0;
    if (argc != 3 || !ParseSize(argv[1], size) || std::string(argv[2]).empty()) {
        std::cerr << kUsage;
        return 2;
    }
    const auto rgba = gameicon::SphereIcon(size);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&image, argv[2], 0, rgba.data(), 0, nullptr) == 0) {
        std::cerr << "gameicon: cannot write " << argv[2] << ": " << image.message << "\n";
        return 1;
    }
    return 0;
}
