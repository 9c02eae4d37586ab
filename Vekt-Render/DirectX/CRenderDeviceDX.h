#pragma once
// The render device on Direct3D 9 (adapter 0): builds the system profile from the adapter's
// modes, creates and resets the device on a window, windowed or fullscreen, frames each picture
// and handles device loss. The reference device type is offered where the platform has it.

#include <cstdint>
#include <string>

#include "Platform/D3D9/CComRef.h"
#include "Platform/D3D9/D3D9.h"
#include "Platform/Win32/Win32Types.h"
#include "Vekt-Render/CRenderDevice.h"

namespace vekt {

// Bits of depth and of stencil of a depth-stencil format; -1 for any other format.
int DepthFormatBits(D3DFORMAT format);
int StencilFormatBits(D3DFORMAT format);
// kHardware is HAL, kReference is REF; the software type is not implemented (fatal).
D3DDEVTYPE DeviceTypeToD3D(EDeviceType type);
EDeviceType DeviceTypeFromD3D(D3DDEVTYPE type);

class CRenderDeviceDX : public CRenderDevice {
public:
    // Creates the Direct3D object and builds the system profile (read from and stored in
    // `profilePath` when it is not empty).
    explicit CRenderDeviceDX(const std::string& profilePath);
    // Stops the device and releases the Direct3D object. References still held on either are
    // reported as warnings in the engine log, since nothing may be thrown from here.
    ~CRenderDeviceDX() override;

    bool IsDeviceCreated() const override { return static_cast<bool>(device_); }
    bool IsBusy() const override;
    bool IsDeviceLost() const override { return lost_; }
    bool IsWindowed() const override { return windowed_; }
    EResult GetHardwareID(SHardwareID* id) override;
    EResult GetDesktopProfile(EDeviceType type, SDisplayModeProfile* profile) override;

    std::uint32_t GetBackBufferWidth() const override { return backBufferWidth_; }
    std::uint32_t GetBackBufferHeight() const override { return backBufferHeight_; }
    float GetAspectRatio() const override;
    EResult SetViewport(std::uint32_t left, std::uint32_t top, std::uint32_t width, std::uint32_t height, float minZ,
                        float maxZ) override;

    EResult StartRender() override;
    EResult FinishRender() override;
    EResult FlipBackBuffer() override;
    EResult ClearBackBuffer(bool clearColour, std::uint32_t colour, bool clearDepth, float z) override;

    // The API device while started (null otherwise), for the Direct3D managers and tools.
    IDirect3DDevice9* GetD3DDevice() const { return device_.Get(); }
    const D3DCAPS9& GetCaps() const { return caps_; }
    EPixelFormat GetBackBufferFormat() const { return backBufferFormat_; }
    std::uint32_t GetBackBufferCount() const { return backBufferCount_; }
    int GetDepthBits() const { return depthBits_; }
    int GetStencilBits() const { return stencilBits_; }

protected:
    EResult StartDevice(IOSWindow* window, std::int32_t modeIndex, EDeviceType deviceType, std::uint32_t flags,
                        std::uint32_t backBufferCount) override;
    EResult ResetDevice(std::int32_t modeIndex, std::uint32_t flags, std::uint32_t backBufferCount) override;
    void StopDevice() override;
    void BuildSystemProfile() override;
    IBufferManager* CreateBufferManager() override;
    // The texture and mesh managers: none without a resource manager, or when memory runs out.
    ITextureManager* CreateTextureManager() override;
    IRenderManager* CreateRenderManager() override;
    // The mesh manager on Direct3D is made here once it exists; until then a started device has none.
    IMeshManager* CreateMeshManager() override;

    void ProfileFormat(D3DFORMAT format);
    EResult CreateModeProfile(D3DDEVTYPE type, const D3DDISPLAYMODE& mode);
    bool CheckModeSupport(D3DDEVTYPE type, D3DFORMAT format, bool windowed);
    D3DFORMAT GetMatchingDepthBuffer(D3DDEVTYPE type, D3DFORMAT format, const D3DFORMAT* candidates = nullptr,
                                     std::size_t numCandidates = 0);
    std::int64_t GetModeCaps(D3DDEVTYPE type, D3DFORMAT format);
    bool CheckTextureSupport(EPixelFormat format, D3DDEVTYPE type, D3DFORMAT displayFormat);

private:
    // What a start or reset asks for. A reset stores it only once the device has taken it.
    struct SSettings {
        std::int32_t modeIndex;
        std::uint32_t flags;
        std::uint32_t backBufferCount;
        bool Windowed() const { return modeIndex == kWindowedMode; }
    };
    // The presentation parameters for a profile, with what the device records of them.
    struct SPresentation {
        D3DPRESENT_PARAMETERS parameters;
        EPixelFormat format;
        int depthBits;
        int stencilBits;
    };

    EResult MakeModeProfile(D3DDEVTYPE type, const D3DDISPLAYMODE& mode, bool windowed, SDisplayModeProfile* profile);
    EResult CheckSettings(std::int32_t modeIndex, std::uint32_t backBufferCount) const;
    void SaveWindowRects();
    EResult BuildPresentation(const SDisplayModeProfile& profile, const SSettings& settings,
                              SPresentation* presentation);
    void KeepPresentation(const SPresentation& presentation);
    EResult CreateApiDevice(D3DPRESENT_PARAMETERS* parameters);
    EResult FinishSetup(bool releaseOnDitheringFailure);
    SSettings RequestedSettings(std::int32_t modeIndex, std::uint32_t backBufferCount) const;
    EResult ResetApiDevice(D3DPRESENT_PARAMETERS* parameters, const SSettings& settings);
    EResult ResetProfile(const SSettings& settings, SDisplayModeProfile* profile, bool* restorePosition);
    void ReadDeviceCaps();
    void ReleaseApiDevice();

    bool lost_ = false;
    HWND window_ = nullptr;
    bool windowed_ = true;
    std::int32_t modeIndex_ = kWindowedMode;
    std::uint32_t flags_ = 0;
    std::uint32_t backBufferCount_ = 1;
    RECT windowRect_ = {};
    RECT clientRect_ = {};
    bool wasWindowed_ = true;
    d3d9::CComRef<IDirect3D9> d3d_;
    d3d9::CComRef<IDirect3DDevice9> device_;
    D3DDEVTYPE deviceType_ = D3DDEVTYPE_HAL;
    D3DCAPS9 caps_ = {};
    DWORD vertexProcessing_ = D3DCREATE_HARDWARE_VERTEXPROCESSING;
    D3DVIEWPORT9 viewport_ = {};
    std::uint32_t backBufferWidth_ = 0;
    std::uint32_t backBufferHeight_ = 0;
    EPixelFormat backBufferFormat_ = kNoPixelFormat;
    int depthBits_ = 0;
    int stencilBits_ = 0;
};

}  // namespace vekt
