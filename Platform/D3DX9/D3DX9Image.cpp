#include "Platform/D3DX9/D3DX9Image.h"

#include <cstdint>
#include <vector>

#include "Platform/D3DX9/ImageDecoder.h"
#include "Platform/D3DX9/ImageFailure.h"

HRESULT D3DXGetImageInfoFromFileA(LPCSTR file, D3DXIMAGE_INFO* info) {
    d3dx9_image::ClearLastFailure();
    if (file == nullptr || info == nullptr) {
        return d3dx9_image::Refuse(D3DERR_INVALIDCALL, "no file or no description to fill");
    }
    std::vector<std::uint8_t> bytes;
    if (const HRESULT result = d3dx9_image::ReadFileBytes(file, bytes); FAILED(result)) return result;
    D3DXIMAGE_INFO described{};
    if (const HRESULT result = d3dx9_image::ReadImageInfo(bytes.data(), bytes.size(), described); FAILED(result)) {
        return result;
    }
    if (const HRESULT result = d3dx9_image::CheckImageData(bytes.data(), bytes.size()); FAILED(result)) return result;
    *info = described;
    return S_OK;
}
