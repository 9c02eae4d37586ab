#pragma once
// ID3DXFont: one face at one size, its glyphs rasterised once each into the font's atlas on first
// use, and text drawn as one batch of quads per call.

#include <memory>

#include "Platform/D3DX9/D3DX9Font.h"
#include "Platform/D3DX9/FontFace.h"
#include "Platform/D3DX9/GlyphAtlas.h"
#include "Platform/D3DX9/QuadPipeline.h"
#include "Platform/D3DX9/SavedDeviceState.h"
#include "Platform/D3DX9/TextLayout.h"

namespace d3dx9 {

class CD3DXFont final : public ID3DXFont {
public:
    // D3DERR_NOTAVAILABLE when no face can be loaded; device failures come back.
    static HRESULT Create(IDirect3DDevice9* device, const D3DXFONT_DESCA& desc, CD3DXFont** font);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override;
    HRESULT GetDescA(D3DXFONT_DESCA* pDesc) override;
    HRESULT PreloadTextA(LPCSTR pString, INT Count) override;
    INT DrawTextA(ID3DXSprite* pSprite, LPCSTR pString, INT Count, RECT* pRect, DWORD Format, D3DCOLOR Color) override;

private:
    CD3DXFont(IDirect3DDevice9* device, const D3DXFONT_DESCA& desc, std::unique_ptr<CFontFace> face);
    ~CD3DXFont();

    // Looks every byte of the text up, rasterising the glyphs not seen before into the atlas.
    void LoadGlyphs(const char* text, std::size_t length);
    void LoadGlyph(std::uint8_t character);
    HRESULT DrawDirect(const CTextLayout& layout, const RECT* clip, D3DCOLOR colour);
    HRESULT DrawWithSprite(ID3DXSprite* sprite, const CTextLayout& layout, const RECT* clip, D3DCOLOR colour);
    void SetDrawStates();

    ULONG refs_ = 1;
    IDirect3DDevice9* device_;
    D3DXFONT_DESCA desc_;
    std::unique_ptr<CFontFace> face_;
    CGlyphAtlas atlas_;
    CQuadPipeline pipeline_;
    CSavedDeviceState saved_;
    SGlyphTable glyphs_{};
};

}  // namespace d3dx9
