#pragma once
// Decoding of JPEG, PNG, BMP and TGA files into 32-bit 0xAARRGGBB pixels, behind the D3DX image
// functions.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/D3DX9/D3DX9Image.h"

namespace d3dx9_image {

struct SImage {
    UINT width = 0;
    UINT height = 0;
    std::vector<std::uint32_t> pixels;  // rows top to bottom, 0xAARRGGBB (opaque images: alpha 0xFF)
};

// Largest image accepted, in pixels, so that a hostile header cannot demand unbounded memory.
constexpr std::uint64_t kMaxPixels = 1ull << 26;

// Reads a whole file (either separator). D3DERR_INVALIDCALL when it cannot be read.
HRESULT ReadFileBytes(const char* path, std::vector<std::uint8_t>& bytes);

// Describes encoded image bytes from their header. D3DXERR_INVALIDDATA when they are no JPEG, PNG,
// BMP or TGA, the header is broken, or the file is plainly cut short (a BMP or TGA shorter than
// its header says, a PNG that ends before its last chunk).
HRESULT ReadImageInfo(const std::uint8_t* data, std::size_t size, D3DXIMAGE_INFO& info);

// Whether the bytes hold a whole, intact image: D3DXERR_INVALIDDATA for anything DecodeImage
// refuses, found at a fraction of its cost for a JPEG (its scans are decoded at an eighth of the
// size). A damaged image found only when a surface is loaded would leave a model without its
// texture; found when it is described, it is refused like a missing file.
HRESULT CheckImageData(const std::uint8_t* data, std::size_t size);

// Decodes encoded image bytes completely. D3DXERR_INVALIDDATA for corrupt or truncated data; the
// decoders' warnings about data that ends early or is damaged count as failures.
// Every failure here leaves its reason in LastFailure (ImageFailure.h).
HRESULT DecodeImage(const std::uint8_t* data, std::size_t size, SImage& image);

}  // namespace d3dx9_image
