#pragma once
// BMP and TGA files, decoded with stb_image. Both formats carry their pixels uncompressed (or, in
// TGA, run-length encoded) after a header that says how many there are, so a file is accepted
// only when it holds every pixel its header announces: the decoder would otherwise make up the
// missing ones.
//
// Alpha: a BMP has it when its header gives an alpha mask (32-bit files without one leave the
// fourth byte undefined); a TGA when its descriptor counts alpha bits. Such files report
// D3DFMT_A8R8G8B8, all others D3DFMT_X8R8G8B8 and decode opaque.

#include <cstddef>
#include <cstdint>

#include "Platform/D3DX9/ImageDecoder.h"

namespace d3dx9_image {

bool IsBmp(const std::uint8_t* data, std::size_t size);
// TGA has no signature: a header whose fields are those of a TGA the decoder reads.
bool IsTga(const std::uint8_t* data, std::size_t size);

// D3DXERR_INVALIDDATA for a broken header, an image larger than kMaxPixels, or missing pixels.
HRESULT ReadBmpTgaInfo(const std::uint8_t* data, std::size_t size, D3DXIMAGE_INFO& info);
HRESULT DecodeBmpTga(const std::uint8_t* data, std::size_t size, SImage& image);

}  // namespace d3dx9_image
