#include "Platform/D3D9/GL/CGLTexture.h"

#include <algorithm>
#include <new>

#include "Platform/D3D9/GL/CDevice.h"
#include "Platform/D3D9/GL/CSurface.h"
#include "Platform/D3D9/GL/TestSeams.h"

namespace d3d9 {
namespace {

UINT FullChainLength(UINT width, UINT height) {
    UINT levels = 1;
    for (UINT size = std::max(width, height); size > 1; size /= 2) ++levels;
    return levels;
}

bool IsPowerOfTwo(UINT value) { return value != 0 && (value & (value - 1)) == 0; }

bool SizeAllowed(UINT width, UINT height, D3DPOOL pool, const STextureRules& rules) {
    if (pool == D3DPOOL_SCRATCH) return true;
    if (width > rules.maxWidth || height > rules.maxHeight) return false;
    if (rules.powerOfTwo && (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))) return false;
    return !rules.squareOnly || width == height;
}

bool InsideLevel(const RECT& rect, UINT width, UINT height) {
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           static_cast<UINT>(rect.right) <= width && static_cast<UINT>(rect.bottom) <= height;
}

}  // namespace

HRESULT CGLTexture::Validate(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                           const STextureRules& rules) {
    const SFormatInfo* info = FindFormat(format);
    if (width == 0 || height == 0 || !SizeAllowed(width, height, pool, rules)) return D3DERR_INVALIDCALL;
    if (info == nullptr || !info->texture) return D3DERR_INVALIDCALL;
    if (levels > FullChainLength(width, height)) return D3DERR_INVALIDCALL;
    if (pool > D3DPOOL_SCRATCH) return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DEPTHSTENCIL) != 0) return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_RENDERTARGET) != 0 && (pool != D3DPOOL_DEFAULT || !info->renderTarget)) {
        return D3DERR_INVALIDCALL;
    }
    if ((usage & D3DUSAGE_DYNAMIC) != 0 && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_AUTOGENMIPMAP) != 0 && (levels > 1 || pool == D3DPOOL_SYSTEMMEM || pool == D3DPOOL_SCRATCH)) {
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

CGLTexture::CGLTexture(CDevice* device, UINT width, UINT height, UINT levels, DWORD usage, const SFormatInfo& format,
                   D3DPOOL pool)
    : CDeviceChild(device), width_(width), height_(height), levelsRequested_(levels), usage_(usage), format_(format),
      pool_(pool) {}

CGLTexture::~CGLTexture() {
    if (texture_ != 0) {
        Device()->MakeCurrent();
        Device()->GL().ForgetTexture(texture_);
        glDeleteTextures(1, &texture_);
    }
}

bool CGLTexture::Lockable() const {
    if ((usage_ & D3DUSAGE_RENDERTARGET) != 0) return false;
    return pool_ != D3DPOOL_DEFAULT || (usage_ & D3DUSAGE_DYNAMIC) != 0;
}

HRESULT CGLTexture::Create() {
    const bool autoGen = (usage_ & D3DUSAGE_AUTOGENMIPMAP) != 0;
    const UINT count = autoGen || levelsRequested_ == 0 ? FullChainLength(width_, height_) : levelsRequested_;
    try {
        levels_.resize(count);
        for (UINT i = 0; i < count; ++i) {
            SLevel& level = levels_[i];
            level.width = std::max(1u, width_ >> i);
            level.height = std::max(1u, height_ >> i);
            level.pitch = RowPitch(format_, level.width);
            if (Lockable()) level.bits.assign(static_cast<std::size_t>(level.pitch) * level.height, 0);
            level.surface = std::make_unique<CSurface>(Device(), this, i);
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (pool_ == D3DPOOL_SYSTEMMEM || pool_ == D3DPOOL_SCRATCH) return D3D_OK;

    Device()->MakeCurrent();
    CGLState& gl = Device()->GL();
    while (glGetError() != GL_NO_ERROR) {}
    glGenTextures(1, &texture_);
    gl.BindTexture(CGLState::kUploadUnit, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    for (UINT i = 0; i < count; ++i) {
        const SLevel& level = levels_[i];
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), static_cast<GLint>(format_.internalFormat),
                     static_cast<GLsizei>(level.width), static_cast<GLsizei>(level.height), 0, format_.pixelFormat,
                     format_.pixelType, level.bits.empty() ? nullptr : level.bits.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(count - 1));
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, format_.swizzle);
    if (glGetError() == GL_OUT_OF_MEMORY) return D3DERR_OUTOFVIDEOMEMORY;
    return D3D_OK;
}

DWORD CGLTexture::GetLevelCount() {
    return (usage_ & D3DUSAGE_AUTOGENMIPMAP) != 0 ? 1 : static_cast<DWORD>(levels_.size());
}

HRESULT CGLTexture::SetAutoGenFilterType(D3DTEXTUREFILTERTYPE FilterType) {
    if (FilterType != D3DTEXF_POINT && FilterType != D3DTEXF_LINEAR) return D3DERR_INVALIDCALL;
    autoGenFilter_ = FilterType;
    return D3D_OK;
}

void CGLTexture::GenerateMipSubLevels() {
    if ((usage_ & D3DUSAGE_AUTOGENMIPMAP) == 0 || texture_ == 0) return;
    Device()->MakeCurrent();
    Device()->GL().BindTexture(CGLState::kUploadUnit, texture_);
    glGenerateMipmap(GL_TEXTURE_2D);
}

HRESULT CGLTexture::GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) {
    if (pDesc == nullptr || Level >= GetLevelCount()) return D3DERR_INVALIDCALL;
    *pDesc = {format_.format, D3DRTYPE_SURFACE, usage_, pool_, D3DMULTISAMPLE_NONE, 0,
              levels_[Level].width, levels_[Level].height};
    return D3D_OK;
}

HRESULT CGLTexture::GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) {
    if (ppSurfaceLevel == nullptr || Level >= GetLevelCount()) return D3DERR_INVALIDCALL;
    AddRef();
    *ppSurfaceLevel = levels_[Level].surface.get();
    return D3D_OK;
}

HRESULT CGLTexture::LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) {
    if (const HRESULT injected = InjectedFailure("IDirect3DTexture9::LockRect")) return injected;
    if (pLockedRect == nullptr || Level >= GetLevelCount() || !Lockable()) return D3DERR_INVALIDCALL;
    SLevel& level = levels_[Level];
    const RECT whole{0, 0, static_cast<LONG>(level.width), static_cast<LONG>(level.height)};
    const RECT rect = pRect != nullptr ? *pRect : whole;
    if (level.locked || !InsideLevel(rect, level.width, level.height)) return D3DERR_INVALIDCALL;
    level.locked = true;
    level.lockedRect = rect;
    level.lockFlags = Flags;
    pLockedRect->Pitch = static_cast<INT>(level.pitch);
    pLockedRect->pBits = level.bits.data() + static_cast<std::size_t>(rect.top) * level.pitch +
                         static_cast<std::size_t>(rect.left) * format_.bytesPerPixel;
    return D3D_OK;
}

HRESULT CGLTexture::UnlockRect(UINT Level) {
    if (Level >= levels_.size() || !levels_[Level].locked) return D3DERR_INVALIDCALL;
    SLevel& level = levels_[Level];
    level.locked = false;
    if ((level.lockFlags & D3DLOCK_READONLY) != 0 || texture_ == 0) return D3D_OK;
    Upload(Level, level.lockedRect);
    if (Level == 0) GenerateMipSubLevels();
    return D3D_OK;
}

void CGLTexture::Upload(UINT index, const RECT& rect) {
    const SLevel& level = levels_[index];
    Device()->MakeCurrent();
    Device()->GL().BindTexture(CGLState::kUploadUnit, texture_);
    // Rows of the CPU copy are whole DWORDs long; GL's row length counts pixels of the level.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(level.width));
    const BYTE* first = level.bits.data() + static_cast<std::size_t>(rect.top) * level.pitch +
                        static_cast<std::size_t>(rect.left) * format_.bytesPerPixel;
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(index), rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, format_.pixelFormat, format_.pixelType, first);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

}  // namespace d3d9
