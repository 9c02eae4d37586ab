#pragma once
// Fonts of the D3DX 9 subset: ID3DXFont draws text on a device with antialiased glyphs kept in a
// texture atlas. Faces come from the system's fonts through fontconfig: "Arial" is Liberation
// Sans, "Comic Sans" is Comic Neue, and a face that is not installed falls back to a sans face.
//
// Text is a string of bytes in the Windows-1252 code page: '\n' breaks a line, a byte the face has
// no glyph for (and every other control byte) is skipped. Drawing reads the string up to Count
// bytes or its terminating zero, whichever comes first.
//
// DrawTextA sets the render, sampler and pipeline states it needs and puts every one of them back
// before it returns: text is alpha-blended over what is there, ignores the depth buffer and
// writes nothing to it.

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3DX9/D3DX9Types.h"

struct ID3DXSprite;

// DrawTextA formats. Horizontal: DT_LEFT, DT_CENTER or DT_RIGHT within the rectangle's left and
// right; vertical: DT_TOP, DT_VCENTER or DT_BOTTOM within its top and bottom (the whole block of
// lines is placed). DT_NOCLIP draws outside the rectangle too; without it pixels outside are cut.
// DT_CALCRECT draws nothing and sets the rectangle to the one the text would cover. DT_SINGLELINE
// draws '\n' as nothing and keeps one line.
constexpr DWORD DT_TOP = 0x00000000;
constexpr DWORD DT_LEFT = 0x00000000;
constexpr DWORD DT_CENTER = 0x00000001;
constexpr DWORD DT_RIGHT = 0x00000002;
constexpr DWORD DT_VCENTER = 0x00000004;
constexpr DWORD DT_BOTTOM = 0x00000008;
constexpr DWORD DT_SINGLELINE = 0x00000020;
constexpr DWORD DT_NOCLIP = 0x00000100;
constexpr DWORD DT_CALCRECT = 0x00000400;

// Font weights. FW_SEMIBOLD and heavier choose the family's bold face where it has one.
constexpr UINT FW_DONTCARE = 0;
constexpr UINT FW_THIN = 100;
constexpr UINT FW_EXTRALIGHT = 200;
constexpr UINT FW_LIGHT = 300;
constexpr UINT FW_NORMAL = 400;
constexpr UINT FW_MEDIUM = 500;
constexpr UINT FW_SEMIBOLD = 600;
constexpr UINT FW_BOLD = 700;
constexpr UINT FW_EXTRABOLD = 800;
constexpr UINT FW_HEAVY = 900;

// Character sets, output precisions, qualities, pitches and families. Accepted and kept in the
// description; glyphs are always antialiased.
constexpr DWORD ANSI_CHARSET = 0;
constexpr DWORD DEFAULT_CHARSET = 1;
constexpr DWORD OUT_DEFAULT_PRECIS = 0;
constexpr DWORD OUT_TT_PRECIS = 4;
constexpr DWORD DEFAULT_QUALITY = 0;
constexpr DWORD ANTIALIASED_QUALITY = 4;
constexpr DWORD DEFAULT_PITCH = 0;
constexpr DWORD FIXED_PITCH = 1;
constexpr DWORD VARIABLE_PITCH = 2;
constexpr DWORD FF_DONTCARE = 0x00;
constexpr DWORD FF_ROMAN = 0x10;
constexpr DWORD FF_SWISS = 0x20;
constexpr DWORD FF_MODERN = 0x30;

// Longest face name, terminating zero included.
constexpr UINT LF_FACESIZE = 32;

struct D3DXFONT_DESCA {
    INT Height;
    UINT Width;
    UINT Weight;
    UINT MipLevels;
    BOOL Italic;
    BYTE CharSet;
    BYTE OutputPrecision;
    BYTE Quality;
    BYTE PitchAndFamily;
    char FaceName[LF_FACESIZE];
};

struct ID3DXFont : IUnknown {
    // The device the font draws on, with a reference added for the caller.
    virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
    // What the font was created with (the face name as asked).
    virtual HRESULT GetDescA(D3DXFONT_DESCA* pDesc) = 0;
    // Renders the glyphs of a text into the atlas ahead of drawing (Count −1: up to the zero).
    virtual HRESULT PreloadTextA(LPCSTR pString, INT Count) = 0;
    // Draws Count bytes of a string (−1: up to its zero) in the colour 0xAARRGGBB, placed in pRect
    // by Format: at once, in one draw call, or, given a sprite inside its Begin and End, as sprites
    // of that batch. Returns the height of the text in pixels (lines × line height); with
    // DT_VCENTER or DT_BOTTOM the distance from the rectangle's top to the bottom of the text; 0 on
    // failure or for no text.
    virtual INT DrawTextA(ID3DXSprite* pSprite, LPCSTR pString, INT Count, RECT* pRect, DWORD Format,
                          D3DCOLOR Color) = 0;

protected:
    ~ID3DXFont() = default;
};

using LPD3DXFONT = ID3DXFont*;

// A font of Height pixels (positive: the cell, ascent plus descent; negative: the em size) and the
// given weight, in the installed face closest to pFaceName. Width, MipLevels, CharSet,
// OutputPrecision, Quality and PitchAndFamily are kept in the description; italic asks for the
// family's italic face. D3D_OK; D3DERR_INVALIDCALL for a null device, face name or out pointer, or
// a height of 0; D3DERR_NOTAVAILABLE when no face at all can be loaded; E_OUTOFMEMORY.
HRESULT D3DXCreateFontA(IDirect3DDevice9* pDevice, INT Height, UINT Width, UINT Weight, UINT MipLevels, BOOL Italic,
                        DWORD CharSet, DWORD OutputPrecision, DWORD Quality, DWORD PitchAndFamily, LPCSTR pFaceName,
                        LPD3DXFONT* ppFont);
