#include <cstdint>
#include <vector>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3DX9/D3DX9Image.h"
#include "Platform/D3DX9/ImageDecoder.h"
#include "Platform/D3DX9/ImageFailure.h"
#include "Platform/D3DX9/ImageScaler.h"

namespace {

bool InsideOf(const RECT& rect, UINT width, UINT height) {
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           static_cast<UINT>(rect.right) <= width && static_cast<UINT>(rect.bottom) <= height;
}

RECT Whole(UINT width, UINT height) { return RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)}; }

}  // namespace

HRESULT D3DXLoadSurfaceFromFileA(IDirect3DSurface9* destSurface, const PALETTEENTRY*, const RECT* destRect, LPCSTR sourceFile,
                                 const RECT* sourceRect, DWORD filter, D3DCOLOR colorKey, D3DXIMAGE_INFO* sourceInfo) {
    d3dx9_image::ClearLastFailure();
    if (destSurface == nullptr || sourceFile == nullptr) {
        return d3dx9_image::Refuse(D3DERR_INVALIDCALL, "no surface or no file");
    }

    std::vector<std::uint8_t> bytes;
    if (const HRESULT result = d3dx9_image::ReadFileBytes(sourceFile, bytes); FAILED(result)) return result;
    D3DXIMAGE_INFO info{};
    d3dx9_image::SImage image;
    if (const HRESULT result = d3dx9_image::ReadImageInfo(bytes.data(), bytes.size(), info); FAILED(result)) return result;
    if (const HRESULT result = d3dx9_image::DecodeImage(bytes.data(), bytes.size(), image); FAILED(result)) return result;
    bytes = {};

    D3DSURFACE_DESC desc{};
    if (const HRESULT result = destSurface->GetDesc(&desc); FAILED(result)) return result;
    const RECT source = sourceRect != nullptr ? *sourceRect : Whole(image.width, image.height);
    const RECT dest = destRect != nullptr ? *destRect : Whole(desc.Width, desc.Height);
    if (!InsideOf(source, image.width, image.height) || !InsideOf(dest, desc.Width, desc.Height) ||
        !d3dx9_image::CanStore(desc.Format)) {
        return d3dx9_image::Refuse(D3DERR_INVALIDCALL,
                                   "a rectangle outside the image or the surface, or a surface format not written");
    }

    const auto width = static_cast<UINT>(dest.right - dest.left);
    const auto height = static_cast<UINT>(dest.bottom - dest.top);
    std::vector<std::uint32_t> pixels;
    d3dx9_image::ResampleImage(image, source, width, height, filter, pixels);
    if (colorKey != 0) {
        // The colour key turns matching pixels transparent black.
        for (std::uint32_t& pixel : pixels) {
            if (pixel == colorKey) pixel = 0;
        }
    }

    D3DLOCKED_RECT locked{};
    if (const HRESULT result = destSurface->LockRect(&locked, &dest, 0); FAILED(result)) return result;
    d3dx9_image::StorePixels(pixels.data(), width, height, desc.Format, static_cast<std::uint8_t*>(locked.pBits), locked.Pitch);
    destSurface->UnlockRect();
    if (sourceInfo != nullptr) *sourceInfo = info;
    return S_OK;
}
