#include "Vekt-Render/DirectX/BackBufferPicture.h"

#include <cstring>

#include "Platform/D3D9/CComRef.h"
#include "Platform/D3DX9/D3DX9Image.h"

namespace vekt {

namespace {

using SurfacePtr = d3d9::CComRef<IDirect3DSurface9>;

// A system-memory copy of the back buffer, or null.
SurfacePtr CopyBackBuffer(IDirect3DDevice9* device) {
    SurfacePtr source;
    if (device == nullptr || FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, source.Out()))) return {};
    D3DSURFACE_DESC desc{};
    SurfacePtr target;
    if (FAILED(source->GetDesc(&desc)) ||
        FAILED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM,
                                                   target.Out(), nullptr))) {
        return {};
    }
    if (FAILED(device->GetRenderTargetData(source.Get(), target.Get()))) return {};
    return target;
}

}  // namespace

bool ReadBackBuffer(IDirect3DDevice9* device, SPicture* picture) {
    const SurfacePtr copy = CopyBackBuffer(device);
    D3DSURFACE_DESC desc{};
    if (!copy || FAILED(copy->GetDesc(&desc)) || (desc.Format != D3DFMT_X8R8G8B8 && desc.Format != D3DFMT_A8R8G8B8)) {
        return false;
    }
    D3DLOCKED_RECT locked{};
    if (FAILED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) return false;
    picture->width = desc.Width;
    picture->height = desc.Height;
    picture->pixels.resize(std::size_t(desc.Width) * desc.Height);
    for (UINT row = 0; row < desc.Height; ++row) {
        std::memcpy(picture->pixels.data() + std::size_t(row) * desc.Width,
                    static_cast<const BYTE*>(locked.pBits) + std::size_t(row) * locked.Pitch, desc.Width * 4);
    }
    copy->UnlockRect();
    return true;
}

bool SaveBackBuffer(IDirect3DDevice9* device, const std::string& pngFile) {
    const SurfacePtr copy = CopyBackBuffer(device);
    return copy && SUCCEEDED(D3DXSaveSurfaceToFileA(pngFile.c_str(), D3DXIFF_PNG, copy.Get(), nullptr, nullptr));
}

}  // namespace vekt
