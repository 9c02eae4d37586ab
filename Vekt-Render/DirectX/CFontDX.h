#pragma once
// A font on Direct3D 9: one ID3DXFont of a face at a pixel height, drawing at once with no sprite
// batch of its own.

#include <string>

#include "Platform/D3D9/CComRef.h"
#include "Platform/D3D9/D3D9.h"
#include "Platform/D3DX9/D3DX9Font.h"
#include "Vekt-Render/CFont.h"

namespace vekt {

// The 0xAARRGGBB colour of red, green, blue and alpha in 0..1: 255 from 1 up, 0 from 0 down.
D3DCOLOR ColourFromFloats(const float colour[4]);

class CFontDX : public CFont {
public:
    // A semi-bold face of `height` pixels. A CErrorException carrying kResourceNotFound when the
    // device font cannot be made. The device is not owned.
    CFontDX(IDirect3DDevice9* device, const std::string& faceName, int height);
    CFontDX(const CFontDX&) = delete;
    CFontDX& operator=(const CFontDX&) = delete;

    int Draw(const std::string& text, int x, int y, const float colour[4], int horizontalAlign,
             int verticalAlign) override;
    void MeasureText(const std::string& text, int* width, int* height) override;

private:
    IDirect3DDevice9* device_;
    d3d9::CComRef<ID3DXFont> font_;
};

}  // namespace vekt
