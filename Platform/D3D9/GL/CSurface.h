#pragma once
// A surface: a level of a texture (counted with its texture), the device's back buffer (owned by
// the device), or an offscreen plain surface in system memory (a resource of its own).

#include <vector>

#include "Platform/D3D9/GL/CDeviceChild.h"
#include "Platform/D3D9/GL/FormatTable.h"

namespace d3d9 {

class CGLTexture;

class CSurface final : public CDeviceChild<IDirect3DSurface9> {
public:
    // A level of a texture.
    CSurface(CDevice* device, CGLTexture* container, UINT level);
    // The back buffer of the device.
    explicit CSurface(CDevice* device);
    // An offscreen plain surface; Allocate gives it memory.
    CSurface(CDevice* device, UINT width, UINT height, const SFormatInfo& format, D3DPOOL pool);
    HRESULT Allocate();

    ULONG AddRef() override;
    ULONG Release() override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* pDesc) override;
    HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
    HRESULT UnlockRect() override;

    bool IsBackBuffer() const { return kind_ == EKind::kBackBuffer; }
    bool IsOffscreenPlain() const { return kind_ == EKind::kOffscreenPlain; }
    // Offscreen plain surfaces: their memory, top row first.
    BYTE* Bits() { return bits_.data(); }
    UINT Pitch() const { return pitch_; }

protected:
    void DestroySelf() override;

private:
    enum class EKind { kTextureLevel, kBackBuffer, kOffscreenPlain };

    EKind kind_;
    CGLTexture* container_ = nullptr;
    UINT level_ = 0;
    UINT width_ = 0;
    UINT height_ = 0;
    const SFormatInfo* format_ = nullptr;
    D3DPOOL pool_ = D3DPOOL_SYSTEMMEM;
    std::vector<BYTE> bits_;
    UINT pitch_ = 0;
    bool locked_ = false;
    DWORD lockFlags_ = 0;
};

}  // namespace d3d9
