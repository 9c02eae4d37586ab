#pragma once
// A render device whose API half is scripted by the test: its hardware identity, the modes its
// profile build finds, the results of starting and resetting, and a record of what the generic
// half asked of it.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MemoryBuffer.h"
#include "Vekt-Render/CRenderDevice.h"
#include "Vekt-Render/CMeshManager.h"
#include "Vekt-Render/CRenderManager.h"

namespace test_device {

using namespace vekt;

// Managers that note their destruction, so that the order can be checked.
template <class Manager>
class CNotingManager : public Manager {
public:
    template <class... Args>
    CNotingManager(std::vector<std::string>* events, std::string name, Args&&... args)
        : Manager(std::forward<Args>(args)...), events_(events), name_(std::move(name)) {}
    ~CNotingManager() override { events_->push_back("destroy " + name_); }

private:
    std::vector<std::string>* events_;
    std::string name_;
};

// A render manager without an API: it makes no process and draws nothing.
class CBareRenderManager : public CRenderManager {
public:
    void DrawPrimitive(const SRenderRecord&) override {}
    void DrawIndexedPrimitive(const SRenderRecord&) override {}

protected:
    CRenderProcess* MakeCRenderProcess(const SRenderProcessSpec&, const SRenderBucketDesc&) override { return nullptr; }
};

// A texture manager that holds nothing and makes nothing.
class CBareTextureManager : public ITextureManager {
public:
    EResult CheckTextureSurfaceFormat(TextureUsage, STextureInfo*, ERoundingMethod) override { return kUnsupportedFormat; }
    EResult CheckTextureFormat(TextureUsage, STextureInfo*, STextureInfo*) override { return kUnsupportedFormat; }
    EResult CreateTextureSurface(TextureUsage, const STextureInfo&, std::uint32_t, ITextureSurface**) override {
        return kUnsupportedFormat;
    }
    EResult DeleteTextureSurface(ITextureSurface*) override { return kNotFound; }
    EResult CreateTexture(TextureUsage, const std::string&, std::uint32_t, CTexture**) override { return kFileError; }
    EResult CreateTexture(TextureUsage, const STextureInfo&, std::uint32_t, CTexture**) override { return kFileError; }
    EResult DeleteTexture(CTexture*) override { return kNotFound; }
    void ReleaseTexture(CTexture*) override {}
    EResult AllocateGroupResources(std::uint32_t) override { return kOK; }
    void ReleaseGroupResources(std::uint32_t) override {}
    void DeleteGroupTextureSurfaces(std::uint32_t) override {}
    IFont* CreateFont(const std::string&, int) override { return nullptr; }
    bool RemoveFont(IFont*) override { return false; }
    ISprite* CreateSprite(const std::string&, const CVector3&) override { return nullptr; }
    bool RemoveSprite(ISprite*) override { return false; }
    void RenderSprites() override {}
};

class CNotingBufferManager : public test_buffers::CMemoryBufferManager {
public:
    explicit CNotingBufferManager(std::vector<std::string>* events) : CMemoryBufferManager(1 << 20), events_(events) {}
    ~CNotingBufferManager() override { events_->push_back("destroy buffer"); }

private:
    std::vector<std::string>* events_;
};

struct SScript {
    SHardwareID hardwareID;
    std::vector<SDisplayModeProfile> modes;  // what BuildSystemProfile finds
    EResult startResult = kOK;
    EResult resetResult = kOK;
    std::uint32_t width = 640;
    std::uint32_t height = 480;
};

inline SDisplayModeProfile Mode(EDeviceType type, std::uint32_t width, std::uint32_t height, EPixelFormat format,
                                std::uint32_t rate = 60, std::uint32_t caps = kModeVSync | kModeDithering) {
    SDisplayModeProfile mode;
    mode.deviceType = type;
    mode.width = width;
    mode.height = height;
    mode.format = format;
    mode.numRefreshRates = 1;
    mode.refreshRates[0] = rate;
    mode.modeCaps = caps;
    mode.textureFormats = kR5G6B5 | kX8R8G8B8;
    return mode;
}

inline SHardwareID Hardware(std::uint8_t firstByte) {
    SHardwareID id;
    id.numBytes = 16;
    for (int i = 0; i < 16; ++i) id.bytes[i] = static_cast<std::uint8_t>(firstByte + i);
    id.description = "Test adapter with spaces";
    id.driver = "test driver 1.0";
    return id;
}

class CTestRenderDevice : public CRenderDevice {
public:
    CTestRenderDevice(const std::string& profilePath, SScript script)
        : CRenderDevice(profilePath), script(std::move(script)) {
        ProfileSystem();
    }
    ~CTestRenderDevice() override { Stop(); }

    using CRenderDevice::AddDisplayModeProfile;
    using CRenderDevice::AddRefreshRate;
    using CRenderDevice::FindDisplayModeProfile;
    using CRenderDevice::ReadSystemProfile;
    using CRenderDevice::WriteSystemProfile;

    bool IsDeviceCreated() const override { return created; }
    bool IsBusy() const override { return false; }
    bool IsDeviceLost() const override { return false; }
    bool IsWindowed() const override { return true; }
    EResult GetHardwareID(SHardwareID* id) override {
        *id = script.hardwareID;
        return id->numBytes != 0 ? kOK : kDeviceFailure;
    }
    EResult GetDesktopProfile(EDeviceType, SDisplayModeProfile*) override { return kModeNotSupported; }
    std::uint32_t GetBackBufferWidth() const override { return script.width; }
    std::uint32_t GetBackBufferHeight() const override { return script.height; }
    float GetAspectRatio() const override { return float(script.width) / float(script.height); }
    EResult SetViewport(std::uint32_t left, std::uint32_t top, std::uint32_t width, std::uint32_t height, float,
                        float) override {
        events.push_back("viewport " + std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(width) +
                         " " + std::to_string(height));
        return kOK;
    }
    EResult StartRender() override { return kOK; }
    EResult FinishRender() override { return kOK; }
    EResult FlipBackBuffer() override { return kOK; }
    EResult ClearBackBuffer(bool, std::uint32_t, bool, float) override { return kOK; }

    SScript script;
    std::vector<std::string> events;
    int profileBuilds = 0;
    bool created = false;

protected:
    EResult StartDevice(IOSWindow*, std::int32_t, EDeviceType, std::uint32_t, std::uint32_t) override {
        events.push_back("start device");
        created = script.startResult == kOK;
        return script.startResult;
    }
    EResult ResetDevice(std::int32_t modeIndex, std::uint32_t flags, std::uint32_t backBufferCount) override {
        events.push_back("reset device " + std::to_string(modeIndex) + " " + std::to_string(flags) + " " +
                         std::to_string(backBufferCount));
        return script.resetResult;
    }
    void StopDevice() override {
        events.push_back("stop device");
        created = false;
    }
    void BuildSystemProfile() override {
        ++profileBuilds;
        for (const SDisplayModeProfile& mode : script.modes) {
            if (!AddDisplayModeProfile(mode)) AddRefreshRate(mode, mode.refreshRates[0]);
        }
    }
    IBufferManager* CreateBufferManager() override { return new CNotingBufferManager(&events); }
    ITextureManager* CreateTextureManager() override {
        return new CNotingManager<CBareTextureManager>(&events, "texture");
    }
    IRenderManager* CreateRenderManager() override { return new CNotingManager<CBareRenderManager>(&events, "render"); }
    IMeshManager* CreateMeshManager() override {
        return new CNotingManager<CMeshManager>(&events, "mesh", GetResourceManager());
    }
};

}  // namespace test_device
