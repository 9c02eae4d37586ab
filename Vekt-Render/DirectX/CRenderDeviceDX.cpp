#include "Vekt-Render/DirectX/CRenderDeviceDX.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Platform/Win32/Win32Window.h"
#include "Vekt-Common/Interface/Exceptions.h"
#include "Vekt-Common/Interface/IOSWindow.h"
#include "Vekt-Common/Interface/Log.h"
#include "Vekt-Render/DirectX/CBufferManagerDX.h"
#include "Vekt-Render/DirectX/CMeshManagerDX.h"
#include "Vekt-Render/DirectX/CRenderManagerDX.h"
#include "Vekt-Render/DirectX/CTextureManagerDX.h"
#include "Vekt-Render/DirectX/FormatD3D.h"

namespace vekt {

namespace {

// Marks a device start or reset in progress, for every device: window messages that arrive
// meanwhile must not re-enter a device.
bool gDeviceBusy = false;

class CBusyScope {
public:
    CBusyScope() { gDeviceBusy = true; }
    ~CBusyScope() { gDeviceBusy = false; }
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;
};

constexpr D3DFORMAT kDepthFormats16[] = {D3DFMT_D16, D3DFMT_D15S1, D3DFMT_D32, D3DFMT_D24S8, D3DFMT_D24X4S4,
                                         D3DFMT_D24X8};
constexpr D3DFORMAT kDepthFormats32[] = {D3DFMT_D32, D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D24X8, D3DFMT_D16,
                                         D3DFMT_D15S1};
constexpr D3DFORMAT kProfiledFormats[] = {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_X8R8G8B8,
                                          D3DFMT_A8R8G8B8};
constexpr EPixelFormat kTextureFormats[] = {kR5G6B5, kX1R5G5B5, kA1R5G5B5, kR8G8B8, kX8R8G8B8};

bool IsWindowedIndex(std::int32_t modeIndex) { return modeIndex == kWindowedMode; }

bool HasForeignParent(HWND window) {
    const HWND parent = GetParent(window);
    return parent != nullptr && parent != GetDesktopWindow();
}

int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

}  // namespace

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

CRenderDeviceDX::CRenderDeviceDX(const std::string& profilePath) : CRenderDevice(profilePath) {
    VEKT_GUARD("vekt::CRenderDeviceDX::CRenderDeviceDX", [&] {
        d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
        if (d3d_ == nullptr) VEKT_FATAL("Direct3D initialisation failure - DirectX 9.0c or higher must be installed");
        try {
            ProfileSystem();
        } catch (...) {
            d3d_->Release();
            throw;
        }
    });
}

CRenderDeviceDX::~CRenderDeviceDX() {
    try {
        Stop();
    } catch (const CFatalException& fatal) {
        gLog.Warn(2, fatal.Message().c_str());
    } catch (...) {
        gLog.Warn(2, "Unknown Exception");
    }
    if (d3d_->Release() != 0) gLog.Warn(2, "Direct3D object has reference upon destruction");
}

bool CRenderDeviceDX::IsBusy() const {
    return gDeviceBusy;
}

EResult CRenderDeviceDX::GetHardwareID(SHardwareID* id) {
    return VEKT_GUARD("vekt::CRenderDeviceDX::GetHardwareID", [&] {
        if (id == nullptr) VEKT_FATAL("No hardware ID structure provided");
        D3DADAPTER_IDENTIFIER9 identifier = {};
        if (FAILED(d3d_->GetAdapterIdentifier(D3DADAPTER_DEFAULT, 0, &identifier)))
            VEKT_FATAL("Error getting adapter identifier");
        static_assert(sizeof(identifier.DeviceIdentifier) == 16);
        std::memcpy(id->bytes, &identifier.DeviceIdentifier, 16);
        id->numBytes = 16;
        id->description.assign(identifier.Description, strnlen(identifier.Description, sizeof identifier.Description));
        id->driver.assign(identifier.Driver, strnlen(identifier.Driver, sizeof identifier.Driver));
        return kOK;
    });
}

// --- The system profile ---

void CRenderDeviceDX::BuildSystemProfile() {
    VEKT_GUARD("vekt::CRenderDeviceDX::BuildSystemProfile", [&] {
        for (D3DFORMAT format : kProfiledFormats) ProfileFormat(format);
    });
}

void CRenderDeviceDX::ProfileFormat(D3DFORMAT format) {
    VEKT_GUARD("vekt::CRenderDeviceDX::ProfileFormat", [&] {
        const UINT count = d3d_->GetAdapterModeCount(D3DADAPTER_DEFAULT, format);
        for (UINT i = 0; i < count; ++i) {
            D3DDISPLAYMODE mode = {};
            const HRESULT result = d3d_->EnumAdapterModes(D3DADAPTER_DEFAULT, format, i, &mode);
            if (result == D3DERR_NOTAVAILABLE) continue;
            if (FAILED(result)) VEKT_FATAL("Error enumerating adapter mode");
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
        if (FindDisplayModeProfile(profile) != nullptr) {
            AddRefreshRate(profile, mode.RefreshRate);
            return kOK;
        }
        const EResult result = MakeModeProfile(type, mode, false, &profile);
        if (result != kOK) return result;
        AddDisplayModeProfile(profile);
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
    SDisplayModeProfile made;
    made.deviceType = DeviceTypeFromD3D(type);
    made.width = mode.Width;
    made.height = mode.Height;
    made.format = FormatFromD3D(mode.Format);
    if (made.format == kNoPixelFormat) return kUnsupportedFormat;
    if (!CheckModeSupport(type, mode.Format, windowed)) return kModeNotSupported;
    const std::int64_t caps = GetModeCaps(type, mode.Format);
    if (caps < 0) return kDeviceFailure;
    made.modeCaps = static_cast<std::uint32_t>(caps);
    made.numRefreshRates = 1;
    made.refreshRates[0] = mode.RefreshRate;
    for (EPixelFormat format : kTextureFormats) {
        if (CheckTextureSupport(format, type, mode.Format)) made.textureFormats |= format;
    }
    *profile = made;
    return kOK;
}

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

std::int64_t CRenderDeviceDX::GetModeCaps(D3DDEVTYPE type, D3DFORMAT) {
    return VEKT_GUARD("vekt::CRenderDeviceDX::GetModeCaps", [&]() -> std::int64_t {
        D3DCAPS9 caps = {};
        if (FAILED(d3d_->GetDeviceCaps(D3DADAPTER_DEFAULT, type, &caps))) return -1;
        std::uint32_t modeCaps = 0;
        if ((caps.PresentationIntervals & D3DPRESENT_INTERVAL_ONE) != 0) modeCaps |= kModeVSync;
        if ((caps.RasterCaps & D3DPRASTERCAPS_DITHER) != 0) modeCaps |= kModeDithering;
        return modeCaps;
    });
}

bool CRenderDeviceDX::CheckTextureSupport(EPixelFormat format, D3DDEVTYPE type, D3DFORMAT displayFormat) {
    return VEKT_GUARD("vekt::CRenderDeviceDX::CheckTextureSupport", [&] {
        return SUCCEEDED(d3d_->CheckDeviceFormat(D3DADAPTER_DEFAULT, type, displayFormat, 0, D3DRTYPE_TEXTURE,
                                                 FormatToD3D(format)));
    });
}

// --- Start, reset, stop ---

// The checks of a mode index and back-buffer count that need no device.
EResult CRenderDeviceDX::CheckSettings(std::int32_t modeIndex, std::uint32_t backBufferCount) const {
    if (!IsWindowedIndex(modeIndex)) {
        if (HasForeignParent(window_)) return kInvalidWindow;
        if (modeIndex < 0 || static_cast<std::uint32_t>(modeIndex) >= GetNumDisplayModes()) return kInvalidModeIndex;
    }
    if (backBufferCount == 0 || backBufferCount > D3DPRESENT_BACK_BUFFERS_MAX) return kInvalidBackBufferCount;
    return kOK;
}

// Saves the client and outer rectangles; an empty client area is grown by one pixel, so that
// the device gets a back buffer.
void CRenderDeviceDX::SaveWindowRects() {
    GetClientRect(window_, &clientRect_);
    GetWindowRect(window_, &windowRect_);
    if (Width(clientRect_) > 0 && Height(clientRect_) > 0) return;
    if (Width(clientRect_) <= 0) {
        ++clientRect_.right;
        ++windowRect_.right;
    }
    if (Height(clientRect_) <= 0) {
        ++clientRect_.bottom;
        ++windowRect_.bottom;
    }
    MoveWindow(window_, windowRect_.left, windowRect_.top, Width(windowRect_), Height(windowRect_), TRUE);
}

// Computes without storing anything, so that a refused reset leaves the device as it was.
EResult CRenderDeviceDX::BuildPresentation(const SDisplayModeProfile& profile, const SSettings& settings,
                                           SPresentation* presentation) {
    const bool windowed = settings.Windowed();
    D3DPRESENT_PARAMETERS made = {};
    made.BackBufferWidth = windowed ? static_cast<UINT>(Width(clientRect_)) : profile.width;
    made.BackBufferHeight = windowed ? static_cast<UINT>(Height(clientRect_)) : profile.height;
    made.BackBufferFormat = FormatToD3D(profile.format);
    if (made.BackBufferFormat == D3DFMT_UNKNOWN) VEKT_FATAL("Unsupported format in profile");
    made.BackBufferCount = settings.backBufferCount;
    made.MultiSampleType = D3DMULTISAMPLE_NONE;
    made.SwapEffect = D3DSWAPEFFECT_DISCARD;
    made.hDeviceWindow = window_;
    made.Windowed = windowed ? TRUE : FALSE;
    made.EnableAutoDepthStencil = TRUE;
    made.AutoDepthStencilFormat = GetMatchingDepthBuffer(deviceType_, made.BackBufferFormat);
    made.Flags = D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL;
    made.FullScreen_RefreshRateInHz = D3DPRESENT_RATE_DEFAULT;
    made.PresentationInterval =
        (settings.flags & kModeVSync) != 0 ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
    if (made.AutoDepthStencilFormat == D3DFMT_UNKNOWN) {
        if (!windowed) VEKT_FATAL("Cannot find usable depth buffer for profiled fullscreen mode");
        return kModeNotSupported;
    }
    if ((settings.flags & ~profile.modeCaps) != 0) return kUnsupportedCaps;
    *presentation = SPresentation{made, profile.format, DepthFormatBits(made.AutoDepthStencilFormat),
                                  StencilFormatBits(made.AutoDepthStencilFormat)};
    return kOK;
}

void CRenderDeviceDX::KeepPresentation(const SPresentation& presentation) {
    backBufferWidth_ = presentation.parameters.BackBufferWidth;
    backBufferHeight_ = presentation.parameters.BackBufferHeight;
    backBufferFormat_ = presentation.format;
    depthBits_ = presentation.depthBits;
    stencilBits_ = presentation.stencilBits;
}

EResult CRenderDeviceDX::StartDevice(IOSWindow* window, std::int32_t modeIndex, EDeviceType deviceType,
                                     std::uint32_t flags, std::uint32_t backBufferCount) {
    return VEKT_GUARD("vekt::CRenderDeviceDX::StartDevice", [&] {
        if (gDeviceBusy) return kDeviceBusy;
        const CBusyScope busy;
        void* handle = window != nullptr ? window->GetHandle() : nullptr;
        window_ = handle != nullptr ? *static_cast<HWND*>(handle) : nullptr;
        modeIndex_ = modeIndex;
        flags_ = flags;
        backBufferCount_ = backBufferCount;
        windowed_ = IsWindowedIndex(modeIndex);
        if (!IsWindow(window_)) return kInvalidWindow;
        if (windowed_ && deviceType != kHardware && deviceType != kReference) return kInvalidDeviceType;
        const EResult settings = CheckSettings(modeIndex, backBufferCount);
        if (settings != kOK) return settings;

        if (IsIconic(window_)) ShowWindow(window_, SW_RESTORE);
        SaveWindowRects();
        wasWindowed_ = windowed_;
        SDisplayModeProfile profile;
        const EResult found = windowed_ ? GetDesktopProfile(deviceType, &profile)
                                        : GetDisplayModeProfile(static_cast<std::uint32_t>(modeIndex), &profile);
        if (found != kOK) return found;
        deviceType_ = DeviceTypeToD3D(profile.deviceType);
        SPresentation presentation;
        const EResult prepared = BuildPresentation(profile, {modeIndex_, flags_, backBufferCount_}, &presentation);
        if (prepared != kOK) return prepared;
        KeepPresentation(presentation);

        D3DCAPS9 caps = {};
        if (FAILED(d3d_->GetDeviceCaps(D3DADAPTER_DEFAULT, deviceType_, &caps)))
            VEKT_FATAL("Cannot get caps from supported device");
        vertexProcessing_ = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0 ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                                                                 : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
        const EResult created = CreateApiDevice(&presentation.parameters);
        if (created != kOK) return created;
        // A device that cannot be set up is not left behind.
        try {
            const EResult setUp = FinishSetup(true);
            if (setUp == kOK) lost_ = false;
            return setUp;
        } catch (...) {
            ReleaseApiDevice();
            throw;
        }
    });
}

EResult CRenderDeviceDX::CreateApiDevice(D3DPRESENT_PARAMETERS* parameters) {
    const HRESULT result =
        d3d_->CreateDevice(D3DADAPTER_DEFAULT, deviceType_, window_, vertexProcessing_, parameters, &device_);
    if (SUCCEEDED(result) && device_ != nullptr) return kOK;
    device_ = nullptr;
    if (parameters->BackBufferCount < backBufferCount_) {
        backBufferCount_ = parameters->BackBufferCount;
        return kBackBufferCountReduced;
    }
    if (result == D3DERR_OUTOFVIDEOMEMORY) return kOutOfVideoMemory;
    if (!windowed_) InvalidateDisplayMode(static_cast<std::uint32_t>(modeIndex_));
    return kModeNotSupported;
}

void CRenderDeviceDX::ReadDeviceCaps() {
    if (FAILED(device_->GetDeviceCaps(&caps_))) VEKT_FATAL("Cannot get caps from supported device");
}

// Caps, dithering, cursor and filters of a new or reset device.
EResult CRenderDeviceDX::FinishSetup(bool releaseOnDitheringFailure) {
    ReadDeviceCaps();
    if ((flags_ & kModeDithering) != 0) {
        if (FAILED(device_->SetRenderState(D3DRS_DITHERENABLE, TRUE))) {
            if (!windowed_) InvalidateDisplayModeCaps(static_cast<std::uint32_t>(modeIndex_), kModeDithering);
            if (releaseOnDitheringFailure) ReleaseApiDevice();
            return kDitheringFailure;
        }
    } else if (FAILED(device_->SetRenderState(D3DRS_DITHERENABLE, FALSE))) {
        VEKT_FATAL("Unexpected failure setting dithering mode");
    }
    device_->ShowCursor(FALSE);
    device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device_->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    return kOK;
}

EResult CRenderDeviceDX::ResetDevice(std::int32_t modeIndex, std::uint32_t flags, std::uint32_t backBufferCount) {
    return VEKT_GUARD("vekt::CRenderDeviceDX::ResetDevice", [&] {
        if (device_ == nullptr) VEKT_FATAL("No render device created");
        if (gDeviceBusy) return kDeviceBusy;
        const CBusyScope busy;
        lost_ = true;
        if (device_->TestCooperativeLevel() == D3DERR_DEVICELOST) return kDeviceLost;

        // Nothing asked for is stored before the device has taken it: a refused reset leaves the
        // device as it was, and the next reset still has settings it can use.
        SSettings settings = RequestedSettings(modeIndex, backBufferCount);
        const EResult checked = CheckSettings(settings.modeIndex, settings.backBufferCount);
        if (checked != kOK) return checked;

        if (wasWindowed_ && !IsIconic(window_)) SaveWindowRects();
        SDisplayModeProfile profile;
        bool restorePosition = false;
        const EResult found = ResetProfile(settings, &profile, &restorePosition);
        if (found != kOK) return found;
        // Flags asked for must be among the mode's capabilities. Flags kept from before give way
        // to what the mode can still do, so that a mode that lost a capability (dithering that
        // failed, say) does not lock its device out of every later reset.
        settings.flags = flags == static_cast<std::uint32_t>(kKeepCurrent) ? flags_ & profile.modeCaps : flags;
        SPresentation presentation;
        const EResult prepared = BuildPresentation(profile, settings, &presentation);
        if (prepared != kOK) return prepared;
        const EResult reset = ResetApiDevice(&presentation.parameters, settings);
        if (reset != kOK) return reset;

        modeIndex_ = settings.modeIndex;
        flags_ = settings.flags;
        backBufferCount_ = settings.backBufferCount;
        windowed_ = settings.Windowed();
        KeepPresentation(presentation);
        if (restorePosition && !IsIconic(window_)) {
            SetWindowPos(window_, HWND_NOTOPMOST, windowRect_.left, windowRect_.top, Width(windowRect_),
                         Height(windowRect_), 0);
        }
        wasWindowed_ = windowed_;
        const EResult setUp = FinishSetup(false);
        if (setUp == kOK) lost_ = false;
        return setUp;
    });
}

// Each argument that is not kKeepCurrent replaces the stored value; flags are settled against
// the mode's capabilities once its profile is known.
CRenderDeviceDX::SSettings CRenderDeviceDX::RequestedSettings(std::int32_t modeIndex,
                                                              std::uint32_t backBufferCount) const {
    return {modeIndex == kKeepCurrent ? modeIndex_ : modeIndex, flags_,
            backBufferCount == static_cast<std::uint32_t>(kKeepCurrent) ? backBufferCount_ : backBufferCount};
}

// The profile a reset sets up: the chosen mode, or the desktop's for a windowed device. A device
// that returns from fullscreen to a window gets its window position back afterwards.
EResult CRenderDeviceDX::ResetProfile(const SSettings& settings, SDisplayModeProfile* profile,
                                      bool* restorePosition) {
    if (!settings.Windowed()) return GetDisplayModeProfile(static_cast<std::uint32_t>(settings.modeIndex), profile);
    const EDeviceType type = DeviceTypeFromD3D(deviceType_);
    if (wasWindowed_) return GetDesktopProfile(type, profile);
    ShowWindow(window_, SW_HIDE);
    const EResult found = GetDesktopProfile(type, profile);
    ShowWindow(window_, SW_SHOW);
    *restorePosition = true;
    return found;
}

EResult CRenderDeviceDX::ResetApiDevice(D3DPRESENT_PARAMETERS* parameters, const SSettings& settings) {
    const HRESULT result = device_->Reset(parameters);
    if (SUCCEEDED(result)) return kOK;
    if (parameters->BackBufferCount < settings.backBufferCount) {
        // Kept for the next try, which would be refused again with the count asked for.
        backBufferCount_ = parameters->BackBufferCount;
        return kBackBufferCountReduced;
    }
    if (result == D3DERR_OUTOFVIDEOMEMORY) return kOutOfVideoMemory;
    if (result == D3DERR_DRIVERINTERNALERROR) VEKT_FATAL("Internal driver error");
    if (result == D3DERR_DEVICELOST) return kDeviceLost;
    if (!settings.Windowed()) {
        InvalidateDisplayMode(static_cast<std::uint32_t>(settings.modeIndex));
        // The modes after the removed one move down a place; the device keeps naming its own.
        if (!windowed_ && modeIndex_ > settings.modeIndex) --modeIndex_;
    }
    return kModeNotSupported;
}

void CRenderDeviceDX::ReleaseApiDevice() {
    IDirect3DDevice9* device = device_;
    device_ = nullptr;
    if (device != nullptr && device->Release() != 0) VEKT_FATAL("Direct3D device has reference upon destruction");
}

void CRenderDeviceDX::StopDevice() {
    VEKT_GUARD("vekt::CRenderDeviceDX::StopDevice", [&] { ReleaseApiDevice(); });
}

IBufferManager* CRenderDeviceDX::CreateBufferManager() {
    return VEKT_GUARD("vekt::CRenderDeviceDX::CreateBufferManager",
                      [&]() -> IBufferManager* { return new (std::nothrow) CBufferManagerDX(device_); });
}

ITextureManager* CRenderDeviceDX::CreateTextureManager() {
    return VEKT_GUARD("vekt::CRenderDeviceDX::CreateTextureManager", [&]() -> ITextureManager* {
        // Without a resource manager (memory ran out making it) there is nothing to keep textures in.
        if (GetResourceManager() == nullptr) return nullptr;
        return new (std::nothrow) CTextureManagerDX(GetResourceManager(), device_, &caps_);
    });
}

IRenderManager* CRenderDeviceDX::CreateRenderManager() {
    return VEKT_GUARD("vekt::CRenderDeviceDX::CreateRenderManager",
                      [&]() -> IRenderManager* { return new (std::nothrow) CRenderManagerDX(device_); });
}

IMeshManager* CRenderDeviceDX::CreateMeshManager() {
    return VEKT_GUARD("vekt::CRenderDeviceDX::CreateMeshManager", [&]() -> IMeshManager* {
        if (GetResourceManager() == nullptr) return nullptr;
        return new (std::nothrow) CMeshManagerDX(GetResourceManager());
    });
}

// --- Frames ---

float CRenderDeviceDX::GetAspectRatio() const {
    return static_cast<float>(backBufferWidth_) / static_cast<float>(backBufferHeight_);
}

EResult CRenderDeviceDX::SetViewport(std::uint32_t left, std::uint32_t top, std::uint32_t width,
                                     std::uint32_t height, float minZ, float maxZ) {
    return VEKT_GUARD("vekt::CRenderDeviceDX::SetViewport", [&] {
        viewport_ = D3DVIEWPORT9{left, top, width, height, minZ, maxZ};
        if (device_ == nullptr || FAILED(device_->SetViewport(&viewport_))) VEKT_FATAL("Invalid call to SetViewport");
        return kOK;
    });
}

EResult CRenderDeviceDX::StartRender() {
    return VEKT_GUARD("vekt::CRenderDeviceDX::StartRender", [&] {
        if (gDeviceBusy) return kDeviceBusy;
        if (device_ == nullptr) VEKT_FATAL("No render device created");
        if (lost_) {
            const EResult reset = Reset(kKeepCurrent, kKeepCurrent, kKeepCurrent);
            if (reset != kOK) return reset;
        }
        if (FAILED(device_->BeginScene())) VEKT_FATAL("StartRender called twice");
        return kOK;
    });
}

EResult CRenderDeviceDX::FinishRender() {
    return VEKT_GUARD("vekt::CRenderDeviceDX::FinishRender", [&] {
        if (device_ == nullptr || FAILED(device_->EndScene())) VEKT_FATAL("FinishRender called before StartRender");
        return kOK;
    });
}

EResult CRenderDeviceDX::FlipBackBuffer() {
    return VEKT_GUARD("vekt::CRenderDeviceDX::FlipBackBuffer", [&] {
        if (gDeviceBusy) return kDeviceBusy;
        if (device_ == nullptr) VEKT_FATAL("No render device created");
        const HRESULT result = device_->Present(nullptr, nullptr, nullptr, nullptr);
        if (SUCCEEDED(result)) return kOK;
        if (result == D3DERR_DRIVERINTERNALERROR) VEKT_FATAL("Internal driver error");
        if (result == D3DERR_DEVICELOST || result == D3DERR_INVALIDCALL) {
            lost_ = true;
            return kDeviceLost;
        }
        return kDeviceFailure;
    });
}

EResult CRenderDeviceDX::ClearBackBuffer(bool clearColour, std::uint32_t colour, bool clearDepth, float z) {
    return VEKT_GUARD("vekt::CRenderDeviceDX::ClearBackBuffer", [&] {
        if (!(z >= 0.0f && z <= 1.0f)) VEKT_FATAL("Invalid Z value");
        DWORD targets = 0;
        if (clearColour) targets |= D3DCLEAR_TARGET;
        if (clearDepth) targets |= D3DCLEAR_ZBUFFER | (stencilBits_ != 0 ? D3DCLEAR_STENCIL : 0);
        if (targets == 0) return kOK;
        // A reset gives the device new buffers, so a lost device is reset before it is cleared:
        // clearing the old ones would leave the new depth buffer uncleared for the frame that
        // follows, and nothing would pass its depth test.
        if (lost_ && device_ != nullptr) {
            const EResult reset = Reset(kKeepCurrent, kKeepCurrent, kKeepCurrent);
            if (reset != kOK) return reset;
        }
        if (device_ == nullptr || FAILED(device_->Clear(0, nullptr, targets, colour, z, 0)))
            VEKT_FATAL("Failure clearing back buffer");
        return kOK;
    });
}

}  // namespace vekt
