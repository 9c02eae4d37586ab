#include "Platform/D3DX9/ImageCheck.h"

#include <png.h>
#include <turbojpeg.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Platform/D3DX9/BmpTgaDecoder.h"
#include "Platform/D3DX9/ImageDecoder.h"

namespace d3dx9_image {

namespace {

bool StartsWith(const std::vector<std::uint8_t>& bytes, const std::uint8_t* signature, std::size_t size) {
    return bytes.size() >= size && std::memcmp(bytes.data(), signature, size) == 0;
}

// What libjpeg-turbo reports when the file is decoded as the texture loader decodes it (warnings
// such as a truncated scan count as failures).
std::string JpegReason(const std::vector<std::uint8_t>& bytes) {
    const std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitDecompress(), &tjDestroy);
    if (handle == nullptr) return "the JPEG reader cannot be started";
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    const auto size = static_cast<unsigned long>(bytes.size());
    if (tjDecompressHeader3(handle.get(), bytes.data(), size, &width, &height, &subsampling, &colorspace) != 0) {
        return tjGetErrorStr2(handle.get());
    }
    if (width <= 0 || height <= 0 || static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxPixels) {
        return "the image is larger than a texture may be";
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    if (tjDecompress2(handle.get(), bytes.data(), size, pixels.data(), width, width * 4, height, TJPF_BGRA,
                      TJFLAG_STOPONWARNING) != 0) {
        return tjGetErrorStr2(handle.get());
    }
    return "";
}

std::string PngReason(const std::vector<std::uint8_t>& bytes) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) != 0) {
        if (std::uint64_t{image.width} * image.height > kMaxPixels) {
            png_image_free(&image);
            return "the image is larger than a texture may be";
        }
        image.format = PNG_FORMAT_BGRA;
        std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
        if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0) return "";
    }
    const std::string reason = image.message;
    png_image_free(&image);
    return reason;
}

}  // namespace

std::string ExplainImageFailure(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (FAILED(ReadFileBytes(path.c_str(), bytes))) return "the file cannot be read";
    if (bytes.empty()) return "the file is empty";
    SImage image;
    const HRESULT decoded = DecodeImage(bytes.data(), bytes.size(), image);
    if (SUCCEEDED(decoded)) return "";
    if (decoded == E_OUTOFMEMORY) return "not enough memory to decode it";

    static constexpr std::uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF};
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::string reason;
    if (StartsWith(bytes, kJpeg, sizeof(kJpeg))) {
        reason = JpegReason(bytes);
    } else if (StartsWith(bytes, kPng, sizeof(kPng))) {
        reason = PngReason(bytes);
    } else if (IsBmp(bytes.data(), bytes.size())) {
        return "a BMP image with a damaged header or pixels missing";
    } else if (IsTga(bytes.data(), bytes.size())) {
        return "a TGA image with a damaged header or pixels missing";
    } else {
        return "not a JPEG, PNG, BMP or TGA image";
    }
    return reason.empty() ? "the image cannot be decoded" : reason;
}

}  // namespace d3dx9_image
