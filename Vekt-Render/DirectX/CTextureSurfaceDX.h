#pragma once
// A texture surface on Direct3D 9: one IDirect3DTexture9, in the managed pool with an
// automatically generated mip-map chain unless the usage flags ask for a dynamic texture, a
// render target or a single level. Also the size and format rules every surface is checked by.

#include <cstdint>
#include <string>

#include "Platform/D3D9/CComRef.h"
#include "Platform/D3D9/D3D9.h"
#include "Vekt-Render/CTextureSurface.h"

namespace vekt {

// How the device texture of a surface with these usage flags is created.
struct STextureCreation {
    DWORD usage;
    D3DPOOL pool;
    UINT levels;  // 0: a full chain
};
STextureCreation TextureCreationFromUsage(TextureUsage usage);

// Rounds a surface's width and height by `method` to what a device with `caps` accepts: non-zero,
// at most 2048, multiples of 16 (unless single level), powers of two and square where the caps
// ask for it, within the caps' maxima. kOK, or kUnsupportedFormat when no accepted size can be
// found that way (any change at all with kRoundExact; a dimension that rounds down to nothing).
EResult CheckTextureDimensions(const D3DCAPS9& caps, TextureUsage usage, std::uint32_t* width,
                               std::uint32_t* height, ERoundingMethod method);

class CTextureSurfaceDX : public CTextureSurface {
public:
    // The device and caps are not owned.
    CTextureSurfaceDX(IDirect3DDevice9* device, const D3DCAPS9* caps, TextureUsage usage, const STextureInfo& info);

    // Adjusts `info` to a surface the device accepts, rounding its dimensions by `method`: kOK,
    // kAdjusted or kUnsupportedFormat.
    static EResult CheckFormat(IDirect3DDevice9* device, const D3DCAPS9& caps, TextureUsage usage, STextureInfo* info,
                               ERoundingMethod method);

    EResult LoadFileSource(const std::string& file, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                           std::uint32_t height) override;
    void UseAsTextureSource(std::uint32_t stage) override;

    // The device texture; null while not allocated.
    IDirect3DTexture9* GetD3DTexture() const { return texture_.Get(); }
    D3DPOOL GetPool() const { return pool_; }

protected:
    EResult AllocateDeviceResources() override;
    EResult ReleaseDeviceResources() override;
    EResult CheckDimensions(TextureUsage usage, std::uint32_t* width, std::uint32_t* height,
                            ERoundingMethod method) const override;

private:
    IDirect3DDevice9* device_;
    const D3DCAPS9* caps_;
    D3DPOOL pool_ = D3DPOOL_MANAGED;
    d3d9::CComRef<IDirect3DTexture9> texture_;
};

}  // namespace vekt
