#include "Platform/D3DX9/D3DX9Image.h"

#include <cstdint>
#include <vector>

#include "Platform/D3DX9/ImageDecoder.h"

HRESULT D3DXGetImageInfoFromFileA(LPCSTR file, D3DXIMAGE_INFO* info) {
    if (file == nullptr || info == nullptr) return D3DERR_INVALIDCALL;
    std::vector<std::uint8_t> bytes;
    if (const HRESULT result = d3dx9_image::ReadFileBytes(file, bytes); FAILED(result)) return result;
    return d3dx9_image::ReadImageInfo(bytes.data(), bytes.size(), *info);
}
