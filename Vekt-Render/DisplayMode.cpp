// Pixel-format sizes, hardware identities and the order of display-mode profiles.

#include <algorithm>
#include <tuple>

#include "Vekt-Render/Interface/IRenderDevice.h"

namespace vekt {

int PixelFormatBits(EPixelFormat format) {
    switch (format) {
        case kR5G6B5:
        case kX1R5G5B5:
        case kA1R5G5B5: return 16;
        case kR8G8B8: return 24;
        case kX8R8G8B8:
        case kA8R8G8B8: return 32;
        default: return -1;
    }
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
