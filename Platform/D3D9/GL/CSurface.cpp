#include "Platform/D3D9/GL/CSurface.h"

#include <new>

#include "Platform/D3D9/GL/CDevice.h"
#include "Platform/D3D9/GL/CGLTexture.h"

namespace d3d9 {

CSurface::CSurface(CDevice* device, CGLTexture* container, UINT level)
    : CDeviceChild(device, false), kind_(EKind::kTextureLevel), container_(container), level_(level) {}

CSurface::CSurface(CDevice* device) : CDeviceChild(device, false), kind_(EKind::kBackBuffer) {}

CSurface::CSurface(CDevice* device, UINT width, UINT height, const SFormatInfo& format, D3DPOOL pool)
    : CDeviceChild(device), kind_(EKind::kOffscreenPlain), width_(width), height_(height), format_(&format),
      pool_(pool) {}

HRESULT CSurface::Allocate() {
    pitch_ = RowPitch(*format_, width_);
    try {
        bits_.assign(static_cast<std::size_t>(pitch_) * height_, 0);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

ULONG CSurface::AddRef() {
    return kind_ == EKind::kTextureLevel ? container_->AddRef() : CDeviceChild::AddRef();
}

ULONG CSurface::Release() {
    return kind_ == EKind::kTextureLevel ? container_->Release() : CDeviceChild::Release();
}

void CSurface::DestroySelf() {
    // The device owns its back buffer.
    if (kind_ != EKind::kBackBuffer) delete this;
}

HRESULT CSurface::GetDesc(D3DSURFACE_DESC* pDesc) {
    if (pDesc == nullptr) return D3DERR_INVALIDCALL;
    switch (kind_) {
        case EKind::kTextureLevel: return container_->GetLevelDesc(level_, pDesc);
        case EKind::kBackBuffer: {
            const CRenderTarget& target = Device()->BackBufferTarget();
            *pDesc = {target.Colour().format, D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                      D3DMULTISAMPLE_NONE, 0, target.Width(), target.Height()};
            return D3D_OK;
        }
        case EKind::kOffscreenPlain:
            *pDesc = {format_->format, D3DRTYPE_SURFACE, 0, pool_, D3DMULTISAMPLE_NONE, 0, width_, height_};
            return D3D_OK;
    }
    return D3DERR_INVALIDCALL;
}

HRESULT CSurface::LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) {
    if (kind_ == EKind::kTextureLevel) return container_->LockRect(level_, pLockedRect, pRect, Flags);
    if (pLockedRect == nullptr || locked_) return D3DERR_INVALIDCALL;
    if (kind_ == EKind::kBackBuffer) {
        if (!Device()->BackBufferLockable()) return D3DERR_INVALIDCALL;
        CRenderTarget& target = Device()->BackBufferTarget();
        width_ = target.Width();
        height_ = target.Height();
        format_ = &target.Colour();
        if (Allocate() != D3D_OK) return E_OUTOFMEMORY;
        Device()->MakeCurrent();
        target.Read(Device()->GL(), bits_.data(), pitch_);
    }
    const RECT whole{0, 0, static_cast<LONG>(width_), static_cast<LONG>(height_)};
    const RECT rect = pRect != nullptr ? *pRect : whole;
    if (rect.left < 0 || rect.top < 0 || rect.left >= rect.right || rect.top >= rect.bottom ||
        rect.right > whole.right || rect.bottom > whole.bottom) {
        return D3DERR_INVALIDCALL;
    }
    locked_ = true;
    lockFlags_ = Flags;
    pLockedRect->Pitch = static_cast<INT>(pitch_);
    pLockedRect->pBits = bits_.data() + static_cast<std::size_t>(rect.top) * pitch_ +
                         static_cast<std::size_t>(rect.left) * format_->bytesPerPixel;
    return D3D_OK;
}

HRESULT CSurface::UnlockRect() {
    if (kind_ == EKind::kTextureLevel) return container_->UnlockRect(level_);
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    if (kind_ == EKind::kBackBuffer) {
        if ((lockFlags_ & D3DLOCK_READONLY) == 0) {
            Device()->MakeCurrent();
            Device()->BackBufferTarget().Write(Device()->GL(), bits_.data(), pitch_);
        }
        bits_.clear();
        bits_.shrink_to_fit();
    }
    return D3D_OK;
}

}  // namespace d3d9
