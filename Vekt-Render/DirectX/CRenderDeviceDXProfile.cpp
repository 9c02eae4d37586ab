// The system profile of the Direct3D device: the adapter's identity, and for each display mode
// of the default adapter what the device types can do with it.

#include <cstring>

#include "Vekt-Common/Interface/Exceptions.h"
#include "Vekt-Common/Interface/Log.h"
#include "Vekt-Render/DirectX/CRenderDeviceDX.h"
#include "Vekt-Render/DirectX/FormatD3D.h"

namespace vekt {

namespace {

// Depth candidates for 16-bit display formats, tried in order: 16-bit depth first, then 32-bit.
// The first one the device accepts is used, so the order is the preference.
constexpr D3DFORMAT kDepthFormats16[] = {D3DFMT_D16, D3DFMT_D15S1, D3DFMT_D32, D3DFMT_D24S8, D3DFMT_D24X4S4,
                                         D3DFMT_D24X8};
// Depth candidates for 32-bit display formats, with 32-bit depth tried before 16-bit.
constexpr D3DFORMAT kDepthFormats32[] = {D3DFMT_D32, D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D24X8, D3DFMT_D16,
                                         D3DFMT_D15S1};
// The display formats whose adapter modes BuildSystemProfile enumerates, in this order.
constexpr D3DFORMAT kProfiledFormats[] = {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_X8R8G8B8,
                                          D3DFMT_A8R8G8B8};
// Each new mode profile tests these; every supported one is ORed into textureFormats as a bit
// flag.
constexpr EPixelFormat kTextureFormats[] = {kR5G6B5, kX1R5G5B5, kA1R5G5B5, kR8G8B8, kX8R8G8B8};

}  // namespace

// Total bits per depth-stencil texel, counting stencil and unused bits, so D24X4S4 gives 32; -1
// for any other format.
int DepthFormatBits(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_D16_LOCKABLE:
        case D3DFMT_D15S1:
        case D3DFMT_D16: return 16;
        case D3DFMT_D32:
        case D3DFMT_D24S8:
        case D3DFMT_D24X8:
        case D3DFMT_D24X4S4:
        case D3DFMT_D32F_LOCKABLE:
        case D3DFMT_D24FS8: return 32;
        default: return -1;
    }
}

// Stencil bits alone: 0 for depth-only formats, and -1 for formats not listed.
int StencilFormatBits(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_D16_LOCKABLE:
        case D3DFMT_D32:
        case D3DFMT_D24X8:
        case D3DFMT_D16:
        case D3DFMT_D32F_LOCKABLE: return 0;
        case D3DFMT_D15S1: return 1;
        case D3DFMT_D24X4S4: return 4;
        case D3DFMT_D24S8:
        case D3DFMT_D24FS8: return 8;
        default: return -1;
    }
}

// kSoftware and any unlisted value end in VEKT_FATAL instead of giving a Direct3D type.
D3DDEVTYPE DeviceTypeToD3D(EDeviceType type) {
    return VEKT_GUARD("vekt::DeviceTypeToD3D", [&] {
        switch (type) {
            case kHardware: return D3DDEVTYPE_HAL;
            case kReference: return D3DDEVTYPE_REF;
            case kSoftware: VEKT_FATAL("Software device type unimplemented");
        }
        VEKT_FATAL("Invalid device type");
    });
}

// Only HAL and REF map to engine types; every other value is fatal.
EDeviceType DeviceTypeFromD3D(D3DDEVTYPE type) {
    return VEKT_GUARD("vekt::DeviceTypeFromD3D", [&] {
        switch (type) {
            case D3DDEVTYPE_HAL: return kHardware;
            case D3DDEVTYPE_REF: return kReference;
            case D3DDEVTYPE_SW: VEKT_FATAL("Software device type unimplemented");
            default: VEKT_FATAL("Invalid device type");
        }
    });
}

// Copies the default adapter's 16-byte device identifier as raw bytes. Description and Driver are
// fixed-size char arrays, so strnlen stops at the array end even when no terminator is present.
EResult CRenderDeviceDX::GetHardwareID(SHardwareID* id) {
    return VEKT_GUARD("vekt::CRenderDeviceDX::GetHardwareID", [&] {
        if (id == nullptr) VEKT_FATAL("No hardware ID structure provided");
        D3DADAPTER_IDENTIFIER9 identifier = {};
        if (FAILED(d3d_->GetAdapterIdentifier(D3DADAPTER_DEFAULT, 0, &identifier)))
            VEKT_FATAL("Error getting adapter identifier");
        // Guards the fixed 16-byte copy below against a different layout.
        static_assert(sizeof(identifier.DeviceIdentifier) == 16);
        std::memcpy(id->bytes, &identifier.DeviceIdentifier, 16);
        id->numBytes = 16;
        id->description.assign(identifier.Description, strnlen(identifier.Description, sizeof identifier.Description));
        id->driver.assign(identifier.Driver, strnlen(identifier.Driver, sizeof identifier.Driver));
        return kOK;
    });
}

// Each mode of each profiled format is profiled for both the hardware and the reference device
// type.
void CRenderDeviceDX::BuildSystemProfile() {
    VEKT_GUARD("vekt::CRenderDeviceDX::BuildSystemProfile", [&] {
        for (D3DFORMAT format : kProfiledFormats) ProfileFormat(format);
    });
}

void CRenderDeviceDX::ProfileFormat(D3DFORMAT format) {
    VEKT_GUARD("vekt::CRenderDeviceDX::ProfileFormat", [&] {
        // A format with no modes gives a count of 0, and nothing is profiled for it.
        const UINT count = d3d_->GetAdapterModeCount(D3DADAPTER_DEFAULT, format);
        for (UINT i = 0; i < count; ++i) {
            D3DDISPLAYMODE mode = {};
            const HRESULT result = d3d_->EnumAdapterModes(D3DADAPTER_DEFAULT, format, i, &mode);
            // A mode that is not available is skipped, and any other failure is fatal.
            if (result == D3DERR_NOTAVAILABLE) continue;
            if (FAILED(result)) VEKT_FATAL("Error enumerating adapter mode");
            // Results are ignored, so a mode one device type cannot use just gets no profile for
            // that type.
            CreateModeProfile(D3DDEVTYPE_HAL, mode);
            CreateModeProfile(D3DDEVTYPE_REF, mode);
        }
    });
}

EResult CRenderDeviceDX::CreateModeProfile(D3DDEVTYPE type, const D3DDISPLAYMODE& mode) {
    return VEKT_GUARD("vekt::CRenderDeviceDX::CreateModeProfile", [&] {
        SDisplayModeProfile profile;
        profile.deviceType = DeviceTypeFromD3D(type);
        profile.width = mode.Width;
        profile.height = mode.Height;
        profile.format = FormatFromD3D(mode.Format);
        if (profile.format == kNoPixelFormat) return kUnsupportedFormat;
        // If FindDisplayModeProfile finds a match for the partly filled profile, only this mode's
        // refresh rate is added to it.
        if (FindDisplayModeProfile(profile) != nullptr) {
            AddRefreshRate(profile, mode.RefreshRate);
            return kOK;
        }
        // Tested for fullscreen use. Any failure result is returned, and no profile is added.
        const EResult result = MakeModeProfile(type, mode, false, &profile);
        if (result != kOK) return result;
        AddDisplayModeProfile(profile);
        // For example "Added hardware mode: 1024x768x32". A format of neither 16 nor 32 bits
        // leaves the line without depth or newline.
        gLog << "Added " << (profile.deviceType == kHardware ? "hardware " : "reference ") << "mode: " << profile.width
             << "x" << profile.height << "x";
        const int bits = PixelFormatBits(profile.format);
        if (bits == 16) gLog << "16\n";
        if (bits == 32) gLog << "32\n";
        return kOK;
    });
}

// A profile of `mode` for that device type, tested for windowed or fullscreen use.
EResult CRenderDeviceDX::MakeModeProfile(D3DDEVTYPE type, const D3DDISPLAYMODE& mode, bool windowed,
                                         SDisplayModeProfile* profile) {
    // Built in a local and copied out only on success, so on failure *profile is left untouched.
    SDisplayModeProfile made;
    made.deviceType = DeviceTypeFromD3D(type);
    made.width = mode.Width;
    made.height = mode.Height;
    made.format = FormatFromD3D(mode.Format);
    if (made.format == kNoPixelFormat) return kUnsupportedFormat;
    // The device type must accept the format as both display and back buffer, and a depth buffer
    // must be found for it.
    if (!CheckModeSupport(type, mode.Format, windowed)) return kModeNotSupported;
    // A negative value means GetDeviceCaps failed.
    const std::int64_t caps = GetModeCaps(type, mode.Format);
    if (caps < 0) return kDeviceFailure;
    made.modeCaps = static_cast<std::uint32_t>(caps);
    // Starts with this mode's one refresh rate; CreateModeProfile adds further ones.
    made.numRefreshRates = 1;
    made.refreshRates[0] = mode.RefreshRate;
    for (EPixelFormat format : kTextureFormats) {
        if (CheckTextureSupport(format, type, mode.Format)) made.textureFormats |= format;
    }
    *profile = made;
    return kOK;
}

// Profiles the adapter's current desktop mode for windowed use.
EResult CRenderDeviceDX::GetDesktopProfile(EDeviceType type, SDisplayModeProfile* profile) {
    return VEKT_GUARD("vekt::CRenderDeviceDX::GetDesktopProfile", [&] {
        if (profile == nullptr) VEKT_FATAL("No profile structure provided");
        D3DDISPLAYMODE mode = {};
        if (FAILED(d3d_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode))) VEKT_FATAL("Error querying display mode");
        return MakeModeProfile(DeviceTypeToD3D(type), mode, true, profile);
    });
}

bool CRenderDeviceDX::CheckModeSupport(D3DDEVTYPE type, D3DFORMAT format, bool windowed) {
    return VEKT_GUARD("vekt::CRenderDeviceDX::CheckModeSupport", [&] {
        return SUCCEEDED(d3d_->CheckDeviceType(D3DADAPTER_DEFAULT, type, format, format, windowed ? TRUE : FALSE)) &&
               GetMatchingDepthBuffer(type, format) != D3DFMT_UNKNOWN;
    });
}

// With no candidates given, the list follows the display format's bit depth: X8R8G8B8 tries D32
// first, and R5G6B5 tries D16 first. A depth format is returned only when the device can make it
// as a depth-stencil surface for this display format and it matches that format as render target;
// D3DFMT_UNKNOWN when none does.
D3DFORMAT CRenderDeviceDX::GetMatchingDepthBuffer(D3DDEVTYPE type, D3DFORMAT format, const D3DFORMAT* candidates,
                                                  std::size_t numCandidates) {
    return VEKT_GUARD("vekt::CRenderDeviceDX::GetMatchingDepthBuffer", [&] {
        if (candidates == nullptr) {
            const bool shallow = PixelFormatBits(FormatFromD3D(format)) == 16;
            candidates = shallow ? kDepthFormats16 : kDepthFormats32;
            numCandidates = shallow ? std::size(kDepthFormats16) : std::size(kDepthFormats32);
        }
        for (std::size_t i = 0; i < numCandidates; ++i) {
            const D3DFORMAT depth = candidates[i];
            if (SUCCEEDED(d3d_->CheckDeviceFormat(D3DADAPTER_DEFAULT, type, format, D3DUSAGE_DEPTHSTENCIL,
                                                  D3DRTYPE_SURFACE, depth)) &&
                SUCCEEDED(d3d_->CheckDepthStencilMatch(D3DADAPTER_DEFAULT, type, format, format, depth)))
                return depth;
        }
        return D3DFMT_UNKNOWN;
    });
}

// The display format is not used, because the caps depend only on the device type.
std::int64_t CRenderDeviceDX::GetModeCaps(D3DDEVTYPE type, D3DFORMAT) {
    return VEKT_GUARD("vekt::CRenderDeviceDX::GetModeCaps", [&]() -> std::int64_t {
        D3DCAPS9 caps = {};
        if (FAILED(d3d_->GetDeviceCaps(D3DADAPTER_DEFAULT, type, &caps))) return -1;
        std::uint32_t modeCaps = 0;
        // V-sync is offered when one-interval presentation is supported, and dithering when the
        // rasterizer can dither.
        if ((caps.PresentationIntervals & D3DPRESENT_INTERVAL_ONE) != 0) modeCaps |= kModeVSync;
        if ((caps.RasterCaps & D3DPRASTERCAPS_DITHER) != 0) modeCaps |= kModeDithering;
        return modeCaps;
    });
}

bool CRenderDeviceDX::CheckTextureSupport(EPixelFormat format, D3DDEVTYPE type, D3DFORMAT displayFormat) {
    return VEKT_GUARD("vekt::CRenderDeviceDX::CheckTextureSupport", [&] {
        // The texture format is tested against the display format with no usage flags.
        return SUCCEEDED(d3d_->CheckDeviceFormat(D3DADAPTER_DEFAULT, type, displayFormat, 0, D3DRTYPE_TEXTURE,
                                                 FormatToD3D(format)));
    });
}

}  // namespace vekt
