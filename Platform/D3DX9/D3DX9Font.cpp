#include "Platform/D3DX9/D3DX9Font.h"

#include <cstring>

#include "Platform/D3DX9/CD3DXFont.h"

HRESULT D3DXCreateFontA(IDirect3DDevice9* pDevice, INT Height, UINT Width, UINT Weight, UINT MipLevels, BOOL Italic,
                        DWORD CharSet, DWORD OutputPrecision, DWORD Quality, DWORD PitchAndFamily, LPCSTR pFaceName,
                        LPD3DXFONT* ppFont) {
    if (ppFont == nullptr) return D3DERR_INVALIDCALL;
    *ppFont = nullptr;
    if (pDevice == nullptr || pFaceName == nullptr || Height == 0) return D3DERR_INVALIDCALL;
    D3DXFONT_DESCA desc{Height,
                        Width,
                        Weight,
                        MipLevels,
                        Italic,
                        static_cast<BYTE>(CharSet),
                        static_cast<BYTE>(OutputPrecision),
                        static_cast<BYTE>(Quality),
                        static_cast<BYTE>(PitchAndFamily),
                        {}};
    // Longer names are cut, as the description's field is.
    std::strncpy(desc.FaceName, pFaceName, LF_FACESIZE - 1);
    d3dx9::CD3DXFont* font = nullptr;
    if (const HRESULT result = d3dx9::CD3DXFont::Create(pDevice, desc, &font); FAILED(result)) return result;
    *ppFont = font;
    return D3D_OK;
}
