// image-fuzz-seeds FOLDER: writes a seed corpus for the image decoder fuzzer into FOLDER: small
// pictures with and without alpha in every kind of JPEG, PNG, BMP and TGA the decoders read.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ImageEncode.h"

namespace fs = std::filesystem;
using namespace image_test;

namespace {

void Save(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: image-fuzz-seeds FOLDER\n");
        return 2;
    }
    const fs::path folder = argv[1];
    fs::create_directories(folder);
    for (const auto& [width, height] : {std::pair{8u, 8u}, std::pair{13u, 7u}, std::pair{1u, 3u}}) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        const Pixels opaque = Gradient(width, height, false);
        const Pixels translucent = Gradient(width, height, true);
        Save(folder / (size + ".jpg"), EncodeJpeg(opaque, width, height));
        Save(folder / (size + "-alpha.png"), EncodePng(translucent, width, height, PNG_FORMAT_BGRA));
        Save(folder / (size + "-rgb.png"), EncodePng(opaque, width, height, PNG_FORMAT_BGR));
        Save(folder / (size + "-grey.png"), EncodePng(translucent, width, height, PNG_FORMAT_GA));
        Save(folder / (size + "-24.bmp"), EncodeBmp(opaque, width, height, EBmp::kRgb24));
        Save(folder / (size + "-topdown.bmp"), EncodeBmp(opaque, width, height, EBmp::kRgb24TopDown));
        Save(folder / (size + "-32.bmp"), EncodeBmp(translucent, width, height, EBmp::kRgb32));
        Save(folder / (size + "-alpha.bmp"), EncodeBmp(translucent, width, height, EBmp::kAlphaMask32));
        Save(folder / (size + "-palette.bmp"), EncodeBmp(opaque, width, height, EBmp::kPalette8));
        Save(folder / (size + "-24.tga"), EncodeTga(opaque, width, height, ETga::kRgb24));
        Save(folder / (size + "-alpha.tga"), EncodeTga(translucent, width, height, ETga::kRgba32));
        Save(folder / (size + "-x.tga"), EncodeTga(translucent, width, height, ETga::kRgbx32));
        Save(folder / (size + "-rle.tga"), EncodeTga(translucent, width, height, ETga::kRgba32Rle));
    }
    return 0;
}
