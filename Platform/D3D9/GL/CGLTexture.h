#pragma once
// A 2D texture: a GL texture with its mip chain, and for lockable pools a CPU copy of each level
// that UnlockRect sends to GL. Levels are surfaces that share the texture's reference count.

#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "Platform/D3D9/GL/CDeviceChild.h"
#include "Platform/D3D9/GL/FormatTable.h"
#include "Platform/D3D9/GL/TestSeams.h"

namespace d3d9 {

class CSurface;

class CGLTexture final : public CDeviceChild<IDirect3DTexture9> {
public:
    // D3DERR_INVALIDCALL for sizes, levels, usages, pools or formats Direct3D refuses, sizes the
    // adapter's rules forbid among them (scratch textures answer to no device and skip those).
    static HRESULT Validate(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            const STextureRules& rules);

    CGLTexture(CDevice* device, UINT width, UINT height, UINT levels, DWORD usage, const SFormatInfo& format,
             D3DPOOL pool);
    ~CGLTexture() override;
    // E_OUTOFMEMORY or D3DERR_OUTOFVIDEOMEMORY when storage cannot be had.
    HRESULT Create();

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override;
    HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE FilterType) override;
    D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return autoGenFilter_; }
    void GenerateMipSubLevels() override;
    HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override;
    HRESULT GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) override;
    HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
    HRESULT UnlockRect(UINT Level) override;

    // 0 for textures that live only in system memory (those cannot be drawn from).
    GLuint Texture() const { return texture_; }

private:
    struct SLevel {
        UINT width;
        UINT height;
        UINT pitch;
        std::vector<BYTE> bits;
        bool locked = false;
        RECT lockedRect{};
        DWORD lockFlags = 0;
        std::unique_ptr<CSurface> surface;
    };

    bool Lockable() const;
    void Upload(UINT level, const RECT& rect);

    UINT width_;
    UINT height_;
    UINT levelsRequested_;
    DWORD usage_;
    const SFormatInfo& format_;
    D3DPOOL pool_;
    std::vector<SLevel> levels_;
    GLuint texture_ = 0;
    D3DTEXTUREFILTERTYPE autoGenFilter_ = D3DTEXF_LINEAR;
};

}  // namespace d3d9
