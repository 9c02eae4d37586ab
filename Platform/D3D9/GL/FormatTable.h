#pragma once
// Every pixel format the layer knows, with its GL storage and what it may be used for. The one
// place where Direct3D formats meet GL formats.

#include <epoxy/gl.h>

#include "Platform/D3D9/D3D9Types.h"

namespace d3d9 {

struct SFormatInfo {
    D3DFORMAT format;
    UINT bytesPerPixel;
    GLenum internalFormat;
    GLenum pixelFormat;  // layout of the bytes in memory, as Direct3D lays them out
    GLenum pixelType;
    GLint swizzle[4];    // what the shader reads for r, g, b, a
    bool texture;        // usable as a texture and offscreen plain surface
    bool renderTarget;   // usable as a back buffer
    UINT depthBits;      // depth-stencil formats only
    UINT stencilBits;
};

// The entry for a format, or null when the layer does not support it.
const SFormatInfo* FindFormat(D3DFORMAT format);

bool IsDepthFormat(D3DFORMAT format);

// Display-mode formats: what a screen mode reports.
bool IsDisplayFormat(D3DFORMAT format);

// Whether a back buffer of backBuffer format can be shown on a display of display format.
bool IsBackBufferFormatFor(D3DFORMAT display, D3DFORMAT backBuffer);

// The display format of an SDL pixel format (SDL_PIXELFORMAT_*), D3DFMT_UNKNOWN for none.
D3DFORMAT DisplayFormatFromSdl(unsigned sdlFormat);

// Bytes of one row of a surface of this format and width.
UINT RowPitch(const SFormatInfo& info, UINT width);

}  // namespace d3d9
