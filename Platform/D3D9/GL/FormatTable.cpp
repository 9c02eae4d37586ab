#include "Platform/D3D9/GL/FormatTable.h"

#include <SDL.h>

#include <array>

namespace d3d9 {
namespace {

constexpr GLint kRgba[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
constexpr GLint kRgbOne[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ONE};

constexpr SFormatInfo Colour(D3DFORMAT format, UINT bytes, GLenum internal, GLenum layout, GLenum type,
                             const GLint (&swizzle)[4], bool renderTarget) {
    return {format, bytes, internal, layout, type, {swizzle[0], swizzle[1], swizzle[2], swizzle[3]},
            true, renderTarget, 0, 0};
}

constexpr SFormatInfo Depth(D3DFORMAT format, GLenum internal, UINT depthBits, UINT stencilBits) {
    return {format, 0, internal, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, false, depthBits, stencilBits};
}

// X formats are stored without alpha, so blending and sampling read alpha as 1 as Direct3D does.
const std::array kFormats = {
    Colour(D3DFMT_A8R8G8B8, 4, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, kRgba, true),
    Colour(D3DFMT_X8R8G8B8, 4, GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE, kRgbOne, true),
    Colour(D3DFMT_R5G6B5, 2, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, kRgbOne, true),
    Colour(D3DFMT_X1R5G5B5, 2, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, kRgbOne, true),
    Colour(D3DFMT_A1R5G5B5, 2, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, kRgba, true),
    Colour(D3DFMT_A4R4G4B4, 2, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, kRgba, false),
    Colour(D3DFMT_X4R4G4B4, 2, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, kRgbOne, false),
    Colour(D3DFMT_R8G8B8, 3, GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, kRgbOne, false),
    Colour(D3DFMT_A8B8G8R8, 4, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, kRgba, false),
    Colour(D3DFMT_X8B8G8R8, 4, GL_RGB8, GL_RGBA, GL_UNSIGNED_BYTE, kRgbOne, false),
    Colour(D3DFMT_A8, 1, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}, false),
    Colour(D3DFMT_L8, 1, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_ONE}, false),
    Colour(D3DFMT_A8L8, 2, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_GREEN}, false),
    Depth(D3DFMT_D16, GL_DEPTH_COMPONENT16, 16, 0),
    Depth(D3DFMT_D24X8, GL_DEPTH_COMPONENT24, 24, 0),
    Depth(D3DFMT_D24S8, GL_DEPTH24_STENCIL8, 24, 8),
};

}  // namespace

const SFormatInfo* FindFormat(D3DFORMAT format) {
    for (const SFormatInfo& info : kFormats) {
        if (info.format == format) return &info;
    }
    return nullptr;
}

bool IsDepthFormat(D3DFORMAT format) {
    const SFormatInfo* info = FindFormat(format);
    return info != nullptr && info->depthBits != 0;
}

bool IsDisplayFormat(D3DFORMAT format) {
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5;
}

bool IsBackBufferFormatFor(D3DFORMAT display, D3DFORMAT backBuffer) {
    switch (display) {
        case D3DFMT_X8R8G8B8: return backBuffer == D3DFMT_X8R8G8B8 || backBuffer == D3DFMT_A8R8G8B8;
        case D3DFMT_R5G6B5: return backBuffer == D3DFMT_R5G6B5;
        case D3DFMT_X1R5G5B5: return backBuffer == D3DFMT_X1R5G5B5 || backBuffer == D3DFMT_A1R5G5B5;
        default: return false;
    }
}

D3DFORMAT DisplayFormatFromSdl(unsigned sdlFormat) {
    switch (sdlFormat) {
        case SDL_PIXELFORMAT_RGB565:
        case SDL_PIXELFORMAT_BGR565: return D3DFMT_R5G6B5;
        case SDL_PIXELFORMAT_RGB555:
        case SDL_PIXELFORMAT_BGR555:
        case SDL_PIXELFORMAT_ARGB1555: return D3DFMT_X1R5G5B5;
        case SDL_PIXELFORMAT_RGB888:
        case SDL_PIXELFORMAT_BGR888:
        case SDL_PIXELFORMAT_RGBX8888:
        case SDL_PIXELFORMAT_BGRX8888:
        case SDL_PIXELFORMAT_ARGB8888:
        case SDL_PIXELFORMAT_ABGR8888:
        case SDL_PIXELFORMAT_RGBA8888:
        case SDL_PIXELFORMAT_BGRA8888:
        case SDL_PIXELFORMAT_RGB24:
        case SDL_PIXELFORMAT_BGR24: return D3DFMT_X8R8G8B8;
        default: return D3DFMT_UNKNOWN;
    }
}

UINT RowPitch(const SFormatInfo& info, UINT width) {
    // Rows of whole DWORDs, as Direct3D pitches are.
    return (width * info.bytesPerPixel + 3u) & ~3u;
}

}  // namespace d3d9
