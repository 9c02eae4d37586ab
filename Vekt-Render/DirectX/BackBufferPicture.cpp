#include "Vekt-Render/DirectX/BackBufferPicture.h"

#include <cstring>
#include <memory>

#include "Platform/D3DX9/D3DX9Image.h"

namespace vekt {

namespace {

struct SReleaser {
    void operator()(IUnknown* object) const { object->Release(); }
};
using SurfacePtr = std::unique_ptr<IDirect3DSurface9, SReleaser>;

// A system-memory copy of the back buffer, or null.
SurfacePtr CopyBackBuffer(IDirect3DDevice9* device) {
    IDirect3DSurface9* backBuffer = nullptr;
    if (device == nullptr || FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) return nullptr;
    const SurfacePtr source(backBuffer);
    D3DSURFACE_DESC desc{};
    IDirect3DSurface9* copy = nullptr;
    if (FAILED(source->GetDesc(&desc)) ||
        FAILED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                   nullptr))) {
        return nullptr;
    }
    SurfacePtr target(copy);
    if (FAILED(device->GetRenderTargetData(source.get(), target.get()))) return nullptr;
    return target;
}

}  // namespace

bool ReadBackBuffer(IDirect3DDevice9* device, SPicture* picture) {
    const SurfacePtr copy = CopyBackBuffer(device);
    D3DSURFACE_DESC desc{};
    if (copy == nullptr || FAILED(copy->GetDesc(&desc)) || (desc.Format != D3DFMT_X8R8G8B8 && desc.Format != D3DFMT_A8R8G8B8)) {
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
    return copy != nullptr && SUCCEEDED(D3DXSaveSurfaceToFileA(pngFile.c_str(), D3DXIFF_PNG, copy.get(), nullptr, nullptr));
}

}  // namespace vekt
