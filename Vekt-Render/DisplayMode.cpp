// Pixel formats, hardware identities and the order of display-mode profiles.

#include <algorithm>
#include <tuple>

#include "Vekt-Render/Interface/IRenderDevice.h"

namespace vekt {

namespace {

struct SFormatEntry {
    EPixelFormat format;
    D3DFORMAT d3d;
    int bits;
};

constexpr SFormatEntry kFormats[] = {
    {kR5G6B5, D3DFMT_R5G6B5, 16},     {kX1R5G5B5, D3DFMT_X1R5G5B5, 16}, {kA1R5G5B5, D3DFMT_A1R5G5B5, 16},
    {kR8G8B8, D3DFMT_R8G8B8, 24},     {kX8R8G8B8, D3DFMT_X8R8G8B8, 32}, {kA8R8G8B8, D3DFMT_A8R8G8B8, 32},
};

const SFormatEntry* FindFormat(EPixelFormat format) {
    for (const SFormatEntry& entry : kFormats) {
        if (entry.format == format) return &entry;
    }
    return nullptr;
}

}  // namespace

D3DFORMAT FormatToD3D(EPixelFormat format) {
    const SFormatEntry* entry = FindFormat(format);
    return entry != nullptr ? entry->d3d : D3DFMT_UNKNOWN;
}

EPixelFormat FormatFromD3D(D3DFORMAT format) {
    if (format == D3DFMT_A8P8 || format == D3DFMT_P8) return kA8R8G8B8;
    for (const SFormatEntry& entry : kFormats) {
        if (entry.d3d == format) return entry.format;
    }
    return kNoPixelFormat;
}

int PixelFormatBits(EPixelFormat format) {
    const SFormatEntry* entry = FindFormat(format);
    return entry != nullptr ? entry->bits : -1;
}

bool IsSameHardware(const SHardwareID& a, const SHardwareID& b) {
    if (a.numBytes != b.numBytes) return false;
    const int count = std::clamp(a.numBytes, 0, kMaxHardwareIDBytes);
    return std::equal(a.bytes, a.bytes + count, b.bytes);
}

bool SDisplayModeProfileLess::operator()(const SDisplayModeProfile& a, const SDisplayModeProfile& b) const {
    return std::tie(a.deviceType, a.width, a.height, a.format) < std::tie(b.deviceType, b.width, b.height, b.format);
}

}  // namespace vekt
