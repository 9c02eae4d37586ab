#pragma once
// The render device: the one object through which the engine talks to the graphics hardware.
//
// A device is made by vekt::CreateRenderDevice (Vekt-Render/Vekt-Render.h). At construction it
// builds the system profile: the adapter's identity and a sorted set of display-mode profiles,
// one per (device type, width, height, pixel format). It is then started on an operating-system
// window, either windowed (mode index kWindowedMode, back buffers the size of the client area)
// or fullscreen in one of the profiled modes. A started device owns the managers through which
// everything else draws (buffers, textures, render buckets, meshes) and the resource manager.
//
// A frame is ClearBackBuffer, StartRender, drawing, FinishRender, FlipBackBuffer. A device that
// reports kDeviceLost is reset by the next ClearBackBuffer or StartRender. While a start or reset
// is in progress, re-entrant calls (from window messages) answer kDeviceBusy.

#include <cstdint>
#include <string>

#include "Vekt-Common/Interface/Result.h"

namespace vekt {

class IOSWindow;
class IBufferManager;
class ITextureManager;
class IRenderManager;
class IMeshManager;

enum EDeviceType : std::int32_t {
    kHardware = 0,
    kSoftware = 1,  // declared, not implemented
    kReference = 2,
};

// Single bits, so that a set of formats fits in one word.
enum EPixelFormat : std::int32_t {
    kNoPixelFormat = 0,
    kR5G6B5 = 1,
    kX1R5G5B5 = 2,
    kA1R5G5B5 = 4,
    kR8G8B8 = 8,
    kX8R8G8B8 = 16,
    kA8R8G8B8 = 32,
};

// Bits per pixel of an engine format; -1 for any other value.
int PixelFormatBits(EPixelFormat format);

// Mode capabilities and start flags (a bit set): what a mode supports, and what a caller asks for.
constexpr std::uint32_t kModeVSync = 1;      // presentation waits for the vertical retrace
constexpr std::uint32_t kModeDithering = 2;  // dithering can be enabled

// Mode index of a windowed device.
constexpr std::int32_t kWindowedMode = -1;
// Reset argument that keeps the current mode index, flags or back-buffer count.
constexpr std::int32_t kKeepCurrent = 0x7FFFFFFD;

constexpr int kMaxHardwareIDBytes = 256;
constexpr int kMaxRefreshRates = 100;

// Identity of the graphics adapter. Two identities are the same hardware when their first
// numBytes bytes agree; the strings take no part.
struct SHardwareID {
    std::int32_t numBytes = 0;  // 0: no identity known
    std::uint8_t bytes[kMaxHardwareIDBytes] = {};
    std::string description;
    std::string driver;
};

bool IsSameHardware(const SHardwareID& a, const SHardwareID& b);

// One usable display mode. Profiles are keyed and ordered by (deviceType, width, height, format);
// profiles with equal keys are the same mode whatever their other fields.
struct SDisplayModeProfile {
    EDeviceType deviceType = kHardware;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    EPixelFormat format = kNoPixelFormat;
    std::int32_t numRefreshRates = 0;
    std::uint32_t refreshRates[kMaxRefreshRates] = {};  // hertz, in the order they were found
    std::uint32_t modeCaps = 0;                         // kModeVSync, kModeDithering
    std::uint32_t textureFormats = 0;                   // EPixelFormat bits usable as textures
};

struct SDisplayModeProfileLess {
    bool operator()(const SDisplayModeProfile& a, const SDisplayModeProfile& b) const;
};

class IRenderDevice {
public:
    // Stops the device (destroying its managers) and releases the API.
    virtual ~IRenderDevice() = default;

    // Whether the API device exists (between a successful start and stop).
    virtual bool IsDeviceCreated() const = 0;
    // Whether a device start or reset is in progress, on this or any other device.
    virtual bool IsBusy() const = 0;
    // Whether the device was lost; the next StartRender resets it.
    virtual bool IsDeviceLost() const = 0;
    virtual bool IsWindowed() const = 0;
    // The adapter's identity. A null record is fatal ("No hardware ID structure provided").
    virtual EResult GetHardwareID(SHardwareID* id) = 0;

    // The profiles, in key order: all hardware modes before all reference modes, then by width,
    // height and format. Indices shift when InvalidateDisplayMode removes a mode.
    virtual std::uint32_t GetNumDisplayModes() const = 0;
    // kInvalidModeIndex for an index not below the count (the record is left untouched); a null
    // record is fatal ("No profile structure provided").
    virtual EResult GetDisplayModeProfile(std::uint32_t index, SDisplayModeProfile* profile) const = 0;
    // The desktop's current mode as a windowed profile of that device type: kOK,
    // kUnsupportedFormat, kModeNotSupported or kDeviceFailure.
    virtual EResult GetDesktopProfile(EDeviceType type, SDisplayModeProfile* profile) = 0;
    // Removes a mode that cannot be used; kInvalidModeIndex when there is none at that index.
    virtual EResult InvalidateDisplayMode(std::uint32_t index) = 0;
    // Removes capabilities from a mode; kUnsupportedCaps when it has none of them.
    virtual EResult InvalidateDisplayModeCaps(std::uint32_t index, std::uint32_t caps) = 0;

    // Starts the device on `window` in mode `modeIndex` (kWindowedMode: windowed, with
    // `deviceType`; otherwise the profile's type applies), with the kModeVSync/kModeDithering
    // `flags` and 1 to 3 back buffers, and creates the managers. Starting a started device is
    // fatal ("Device already started"). Results: kOK, kInvalidWindow, kInvalidDeviceType,
    // kInvalidModeIndex, kInvalidBackBufferCount, kUnsupportedCaps, kUnsupportedFormat,
    // kModeNotSupported (a fullscreen mode that fails is removed from the profile),
    // kBackBufferCountReduced (the lowered count is kept; try again), kOutOfVideoMemory,
    // kDitheringFailure, kDeviceFailure, kDeviceBusy. On failure nothing is started.
    virtual EResult Start(IOSWindow* window, std::int32_t modeIndex, EDeviceType deviceType, std::uint32_t flags,
                          std::uint32_t backBufferCount) = 0;
    // Sets the device up again (after a resize of the window or a loss); each argument may be
    // kKeepCurrent. The managers and their resources stay. Fatal before Start ("Device has not
    // been started"). Results as for Start, and kDeviceLost while the device cannot be reset yet.
    virtual EResult Reset(std::int32_t modeIndex, std::uint32_t flags, std::uint32_t backBufferCount) = 0;
    // Destroys the managers (not the resource manager) and the API device. Safe when not started.
    virtual void Stop() = 0;

    virtual std::uint32_t GetBackBufferWidth() const = 0;
    virtual std::uint32_t GetBackBufferHeight() const = 0;
    // Width / height of the back buffer.
    virtual float GetAspectRatio() const = 0;
    virtual EResult SetViewport(std::uint32_t left, std::uint32_t top, std::uint32_t width, std::uint32_t height,
                                float minZ, float maxZ) = 0;

    // Begins a frame, resetting a lost device first: kOK, kDeviceBusy, or a Reset result.
    virtual EResult StartRender() = 0;
    virtual EResult FinishRender() = 0;
    // Presents the back buffer: kOK, kDeviceBusy, kDeviceLost (reset by the next StartRender) or
    // kDeviceFailure.
    virtual EResult FlipBackBuffer() = 0;
    // Clears the colour buffer to the 0xAARRGGBB `colour` and/or the depth buffer (with its
    // stencil) to z in [0, 1]. A lost device is reset first; the Reset result when that fails.
    virtual EResult ClearBackBuffer(bool clearColour, std::uint32_t colour, bool clearDepth, float z) = 0;

    // The managers of the started device; null before Start and after Stop.
    virtual IBufferManager* GetBufferManager() = 0;
    virtual ITextureManager* GetTextureManager() = 0;
    virtual IRenderManager* GetRenderManager() = 0;
    virtual IMeshManager* GetMeshManager() = 0;

    // Folders searched for resource files, kept by the resource manager of the last Start
    // (fatal before the first Start).
    virtual void AddResourceFolder(const std::string& folder) = 0;
    virtual bool RemoveResourceFolder(const std::string& folder) = 0;
    virtual void RemoveAllResourceFolders() = 0;
};

}  // namespace vekt
