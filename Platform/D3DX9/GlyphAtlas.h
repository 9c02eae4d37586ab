#pragma once
// A texture that holds the glyphs of one font, packed in shelves. The coverage of every texel is
// kept in memory too, so new glyphs reach the texture as one changed rectangle and the texture can
// grow (a new, taller one with everything copied) without rasterising anything again.

#include <cstdint>
#include <vector>

#include "Platform/D3D9/CComRef.h"
#include "Platform/D3D9/D3D9.h"

namespace d3dx9 {

class CGlyphAtlas {
public:
    CGlyphAtlas() = default;
    CGlyphAtlas(const CGlyphAtlas&) = delete;
    CGlyphAtlas& operator=(const CGlyphAtlas&) = delete;

    // Makes the first texture for glyphs of about this line height, in a format with alpha that
    // the device accepts, within its size rules. Failures of the device come back.
    HRESULT Create(IDirect3DDevice9* device, INT lineHeight);

    // Finds room for a width × height image and copies its coverage there (rows of pitch bytes);
    // false when even the largest texture the device allows has no room left.
    bool Add(UINT width, UINT height, const std::uint8_t* coverage, INT pitch, UINT* x, UINT* y);

    // Sends what Add wrote since the last call to the texture.
    HRESULT Upload();

    IDirect3DTexture9* Texture() const { return texture_.Get(); }
    UINT Width() const { return width_; }
    UINT Height() const { return height_; }

private:
    bool FindRoom(UINT width, UINT height, UINT* x, UINT* y);
    bool Grow();
    HRESULT MakeTexture(UINT width, UINT height);
    void MarkChanged(UINT x, UINT y, UINT width, UINT height);

    IDirect3DDevice9* device_ = nullptr;
    d3d9::CComRef<IDirect3DTexture9> texture_;
    D3DFORMAT format_ = D3DFMT_UNKNOWN;
    UINT width_ = 0;
    UINT height_ = 0;
    std::vector<std::uint8_t> coverage_;  // width_ × height_, rows top to bottom
    // The shelf being filled.
    UINT shelfX_ = 0;
    UINT shelfY_ = 0;
    UINT shelfHeight_ = 0;
    // Changed rectangle not yet uploaded (empty when left >= right).
    RECT changed_{0, 0, 0, 0};
};

}  // namespace d3dx9
