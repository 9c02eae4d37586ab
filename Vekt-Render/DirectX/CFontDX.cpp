#include "Vekt-Render/DirectX/CFontDX.h"

#include "Vekt-Common/Interface/Exceptions.h"

namespace vekt {

namespace {

constexpr INT kSemiBold = 600;

BYTE ChannelByte(float channel) {
    if (channel >= 1.0f) return 255;
    if (!(channel > 0.0f)) return 0;  // not a number counts as nothing
    return static_cast<BYTE>(channel * 255.0f + 0.5f);
}

// The rectangle and format flags that anchor text at (x, y): left, centre or right of x; top,
// middle or bottom at y. Other alignments count as left and top. The unused edges stay 0.
void Anchor(int x, int y, int horizontalAlign, int verticalAlign, RECT* rect, DWORD* format) {
    *rect = {x, y, 0, 0};
    *format = DT_NOCLIP;
    if (horizontalAlign == 1) {
        *format |= DT_CENTER;
        rect->right = x;
    } else if (horizontalAlign == 2) {
        *format |= DT_RIGHT;
        rect->left = 0;
        rect->right = x;
    }
    if (verticalAlign == 1) {
        *format |= DT_VCENTER;
        rect->bottom = y;
    } else if (verticalAlign == 2) {
        *format |= DT_BOTTOM;
        rect->top = 0;
        rect->bottom = y;
    }
}

}  // namespace

D3DCOLOR ColourFromFloats(const float colour[4]) {
    return D3DCOLOR(ChannelByte(colour[3])) << 24 | D3DCOLOR(ChannelByte(colour[0])) << 16 |
           D3DCOLOR(ChannelByte(colour[1])) << 8 | D3DCOLOR(ChannelByte(colour[2]));
}

CFontDX::CFontDX(IDirect3DDevice9* device, const std::string& faceName, int height) : device_(device) {
    if (FAILED(D3DXCreateFontA(device_, height, 0, kSemiBold, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, faceName.c_str(), font_.Out()))) {
        throw CErrorException(kResourceNotFound);
    }
}

int CFontDX::Draw(const std::string& text, int x, int y, const float colour[4], int horizontalAlign,
                  int verticalAlign) {
    return VEKT_GUARD("vekt::CFontDX::Draw", [&] {
        RECT rect;
        DWORD format;
        Anchor(x, y, horizontalAlign, verticalAlign, &rect, &format);
        return font_->DrawTextA(nullptr, text.c_str(), -1, &rect, format, ColourFromFloats(colour));
    });
}

void CFontDX::MeasureText(const std::string& text, int* width, int* height) {
    VEKT_GUARD("vekt::CFontDX::MeasureText", [&] {
        RECT rect{0, 0, 0, 0};
        font_->DrawTextA(nullptr, text.c_str(), -1, &rect, DT_CALCRECT, 0);
        if (width != nullptr) *width = rect.right - rect.left;
        if (height != nullptr) *height = rect.bottom - rect.top;
    });
}

}  // namespace vekt
