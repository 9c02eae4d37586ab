#include "Vekt-Render/DirectX/CRenderDeviceDX.h"

#include <cmath>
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

bool IsWindowedIndex(std::int32_t modeIndex) { return modeIndex == kWindowedMode; }

bool HasForeignParent(HWND window) {
    const HWND parent = GetParent(window);
    return parent != nullptr && parent != GetDesktopWindow();
}

int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

}  // namespace

CRenderDeviceDX::CRenderDeviceDX(const std::string& profilePath) : CRenderDevice(profilePath) {
    VEKT_GUARD("vekt::CRenderDeviceDX::CRenderDeviceDX", [&] {
        d3d_.Adopt(Direct3DCreate9(D3D_SDK_VERSION));
        if (!d3d_) VEKT_FATAL("Direct3D initialisation failure - DirectX 9.0c or higher must be installed");
        ProfileSystem();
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
    if (d3d_.Reset() != 0) gLog.Warn(2, "Direct3D object has reference upon destruction");
}

bool CRenderDeviceDX::IsBusy() const {
    return gDeviceBusy;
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
        d3d_->CreateDevice(D3DADAPTER_DEFAULT, deviceType_, window_, vertexProcessing_, parameters, device_.Out());
    if (SUCCEEDED(result) && device_) return kOK;
    device_.Reset();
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
        if (!device_) VEKT_FATAL("No render device created");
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
    if (device_.Reset() != 0) VEKT_FATAL("Direct3D device has reference upon destruction");
}

void CRenderDeviceDX::StopDevice() {
    VEKT_GUARD("vekt::CRenderDeviceDX::StopDevice", [&] { ReleaseApiDevice(); });
}

IBufferManager* CRenderDeviceDX::CreateBufferManager() {
    return VEKT_GUARD("vekt::CRenderDeviceDX::CreateBufferManager",
                      [&]() -> IBufferManager* { return new (std::nothrow) CBufferManagerDX(device_.Get()); });
}

ITextureManager* CRenderDeviceDX::CreateTextureManager() {
    return VEKT_GUARD("vekt::CRenderDeviceDX::CreateTextureManager", [&]() -> ITextureManager* {
        // Without a resource manager (memory ran out making it) there is nothing to keep textures in.
        if (GetResourceManager() == nullptr) return nullptr;
        return new (std::nothrow) CTextureManagerDX(GetResourceManager(), device_.Get(), &caps_);
    });
}

IRenderManager* CRenderDeviceDX::CreateRenderManager() {
    return VEKT_GUARD("vekt::CRenderDeviceDX::CreateRenderManager",
                      [&]() -> IRenderManager* { return new (std::nothrow) CRenderManagerDX(device_.Get()); });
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
        if (!device_ || FAILED(device_->SetViewport(&viewport_))) VEKT_FATAL("Invalid call to SetViewport");
        return kOK;
    });
}

EResult CRenderDeviceDX::StartRender() {
    return VEKT_GUARD("vekt::CRenderDeviceDX::StartRender", [&] {
        if (gDeviceBusy) return kDeviceBusy;
        if (!device_) VEKT_FATAL("No render device created");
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
        if (!device_ || FAILED(device_->EndScene())) VEKT_FATAL("FinishRender called before StartRender");
        return kOK;
    });
}

EResult CRenderDeviceDX::FlipBackBuffer() {
    return VEKT_GUARD("vekt::CRenderDeviceDX::FlipBackBuffer", [&] {
        if (gDeviceBusy) return kDeviceBusy;
        if (!device_) VEKT_FATAL("No render device created");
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
        if (lost_ && device_) {
            const EResult reset = Reset(kKeepCurrent, kKeepCurrent, kKeepCurrent);
            if (reset != kOK) return reset;
        }
        if (!device_ || FAILED(device_->Clear(0, nullptr, targets, colour, z, 0)))
            VEKT_FATAL("Failure clearing back buffer");
        return kOK;
    });
}

}  // namespace vekt
