#include "Vekt-Render/DirectX/FormatD3D.h"

namespace vekt {

namespace {

struct SFormatEntry {
    EPixelFormat format;
    D3DFORMAT d3d;
};

constexpr SFormatEntry kFormats[] = {
    {kR5G6B5, D3DFMT_R5G6B5},     {kX1R5G5B5, D3DFMT_X1R5G5B5}, {kA1R5G5B5, D3DFMT_A1R5G5B5},
    {kR8G8B8, D3DFMT_R8G8B8},     {kX8R8G8B8, D3DFMT_X8R8G8B8}, {kA8R8G8B8, D3DFMT_A8R8G8B8},
};

}  // namespace

D3DFORMAT FormatToD3D(EPixelFormat format) {
    for (const SFormatEntry& entry : kFormats) {
        if (entry.format == format) return entry.d3d;
    }
    return D3DFMT_UNKNOWN;
}

EPixelFormat FormatFromD3D(D3DFORMAT format) {
    if (format == D3DFMT_A8P8 || format == D3DFMT_P8) return kA8R8G8B8;
    for (const SFormatEntry& entry : kFormats) {
        if (entry.d3d == format) return entry.format;
    }
    return kNoPixelFormat;
}

}  // namespace vekt
