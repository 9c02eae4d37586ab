#pragma once
// Image files of the D3DX 9 subset: JPEG, PNG, BMP and TGA, described with
// D3DXGetImageInfoFromFileA and loaded into a surface with D3DXLoadSurfaceFromFileA. A JPEG
// reports D3DFMT_X8R8G8B8; a PNG D3DFMT_A8R8G8B8 when it carries alpha (an alpha channel or a
// transparency chunk); a BMP when its header gives an alpha mask; a TGA when its descriptor counts
// alpha bits; every other file D3DFMT_X8R8G8B8. Only regular files are read. Paths may use either
// separator.

#include "Platform/D3D9/D3D9.h"

// A palette entry; palettes are not used by the formats read here.
struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};
#include "Platform/D3DX9/D3DX9Types.h"  // D3DXERR_INVALIDDATA, D3DX_DEFAULT

enum D3DXIMAGE_FILEFORMAT : DWORD {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
    D3DXIFF_PPM = 5,
    D3DXIFF_DIB = 6,
    D3DXIFF_HDR = 7,
    D3DXIFF_PFM = 8,
};

struct D3DXIMAGE_INFO {
    UINT Width;
    UINT Height;
    UINT Depth;       // 1 for the 2D images read here
    UINT MipLevels;   // 1
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;  // D3DRTYPE_TEXTURE
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

// Filters for scaling an image into a rectangle of another size.
constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;

// Describes an image file. D3DERR_INVALIDCALL for a null argument or a file that cannot be read
// (missing, a directory), D3DXERR_INVALIDDATA for anything but a well-formed JPEG, PNG, BMP or TGA
// that holds its whole image intact: a file cut short or with damaged image data is refused here,
// as it would be when loaded, so that a texture is refused before anything is built on it. The
// reason for a failure is kept in d3dx9_image::LastFailure (ImageFailure.h).
HRESULT D3DXGetImageInfoFromFileA(LPCSTR file, D3DXIMAGE_INFO* info);

// Loads the source rectangle of an image file (null: the whole image) into the destination
// rectangle of a surface (null: the whole surface), resampled with filter when the sizes differ
// (D3DX_DEFAULT: box when shrinking, bilinear when enlarging). Pixels equal to colorKey (0xAARRGGBB;
// 0 for none) become transparent black. The palette is ignored. Surfaces of D3DFMT_A8R8G8B8,
// X8R8G8B8, R5G6B5, X1R5G5B5, A1R5G5B5 and A4R4G4B4 are written. sourceInfo, when given, receives
// the file's description. D3DERR_INVALIDCALL for null arguments, a file that cannot be read,
// rectangles outside image or surface, or another surface format; D3DXERR_INVALIDDATA for a file
// that is no well-formed JPEG, PNG, BMP or TGA, or whose pixels are truncated or corrupt. A
// failure writes nothing into the surface, and leaves its reason in d3dx9_image::LastFailure.
HRESULT D3DXLoadSurfaceFromFileA(IDirect3DSurface9* destSurface, const PALETTEENTRY* destPalette, const RECT* destRect,
                                 LPCSTR sourceFile, const RECT* sourceRect, DWORD filter, D3DCOLOR colorKey,
                                 D3DXIMAGE_INFO* sourceInfo);

// Saves the source rectangle of a surface (null: the whole surface) to an image file. Only PNG is
// written, from D3DFMT_X8R8G8B8 (RGB) and D3DFMT_A8R8G8B8 (with alpha) surfaces; the palette is
// ignored. D3DERR_INVALIDCALL for null arguments, another format, a rectangle outside the surface
// or a file that cannot be written.
HRESULT D3DXSaveSurfaceToFileA(LPCSTR destFile, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* sourceSurface,
                               const PALETTEENTRY* sourcePalette, const RECT* sourceRect);
