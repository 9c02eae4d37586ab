// The image decoders (JPEG, PNG, BMP, TGA) on bytes from memory: describe, decode, then scale and
// store what was decoded. Any result is fine; a crash, a sanitizer finding, or a description and a
// decoding that disagree is not.

#include <cstdint>
#include <vector>

#include "Platform/D3DX9/ImageDecoder.h"
#include "Platform/D3DX9/ImageScaler.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Scales the decoded picture into a small odd-sized target and stores it in a 16-bit format, so
// that the scaler and the format writers see every size the decoders produce.
void ScaleAndStore(const d3dx9_image::SImage& image, std::uint8_t seed) {
    const UINT width = 1 + seed % 7, height = 1 + (seed >> 3) % 5;
    const RECT whole{0, 0, static_cast<LONG>(image.width), static_cast<LONG>(image.height)};
    const DWORD filters[] = {D3DX_DEFAULT, D3DX_FILTER_POINT, D3DX_FILTER_NONE, D3DX_FILTER_LINEAR};
    std::vector<std::uint32_t> scaled;
    d3dx9_image::ResampleImage(image, whole, width, height, filters[seed % 4], scaled);
    FUZZ_CHECK(scaled.size() == static_cast<std::size_t>(width) * height);
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * 2 * height);
    d3dx9_image::StorePixels(scaled.data(), width, height, D3DFMT_A4R4G4B4, rows.data(), static_cast<INT>(width * 2));
    fuzz::Touch(rows.data(), rows.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    D3DXIMAGE_INFO info{};
    const HRESULT described = d3dx9_image::ReadImageInfo(data, size, info);
    d3dx9_image::SImage image;
    const HRESULT decoded = d3dx9_image::DecodeImage(data, size, image);
    if (FAILED(decoded)) return 0;
    // Whatever decodes was described first, with the size it decodes to.
    FUZZ_CHECK(SUCCEEDED(described));
    FUZZ_CHECK(info.Width == image.width && info.Height == image.height);
    FUZZ_CHECK(info.Format == D3DFMT_A8R8G8B8 || info.Format == D3DFMT_X8R8G8B8);
    FUZZ_CHECK(image.pixels.size() == static_cast<std::size_t>(image.width) * image.height);
    if (info.Format == D3DFMT_X8R8G8B8) {
        for (std::uint32_t pixel : image.pixels) FUZZ_CHECK((pixel >> 24) == 0xFF);
    }
    fuzz::Touch(image.pixels.data(), image.pixels.size() * 4);
    ScaleAndStore(image, size != 0 ? data[size - 1] : 0);
    return 0;
}
