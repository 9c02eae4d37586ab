#pragma once
// The API-independent half of the render device: the profile set, the system profile file, the
// start/reset/stop protocol and the managers. The API device derives from it, builds the profile
// in its constructor (ProfileSystem) and implements the API slots.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <set>
#include <string>

#include "Vekt-Render/CResourceManager.h"
#include "Vekt-Render/Interface/IBufferManager.h"
#include "Vekt-Render/Interface/IMeshManager.h"
#include "Vekt-Render/Interface/IRenderDevice.h"
#include "Vekt-Render/Interface/IRenderManager.h"
#include "Vekt-Render/Interface/ITextureManager.h"

namespace vekt {

class CRenderDevice : public IRenderDevice {
public:
    // An empty `profilePath` leaves the system profile file unused.
    explicit CRenderDevice(const std::string& profilePath);
    ~CRenderDevice() override;
    CRenderDevice(const CRenderDevice&) = delete;
    CRenderDevice& operator=(const CRenderDevice&) = delete;

    std::uint32_t GetNumDisplayModes() const override;
    EResult GetDisplayModeProfile(std::uint32_t index, SDisplayModeProfile* profile) const override;
    EResult InvalidateDisplayMode(std::uint32_t index) override;
    EResult InvalidateDisplayModeCaps(std::uint32_t index, std::uint32_t caps) override;

    EResult Start(IOSWindow* window, std::int32_t modeIndex, EDeviceType deviceType, std::uint32_t flags,
                  std::uint32_t backBufferCount) override;
    EResult Reset(std::int32_t modeIndex, std::uint32_t flags, std::uint32_t backBufferCount) override;
    void Stop() override;

    IBufferManager* GetBufferManager() override { return bufferManager_.get(); }
    ITextureManager* GetTextureManager() override { return textureManager_.get(); }
    IRenderManager* GetRenderManager() override { return renderManager_.get(); }
    IMeshManager* GetMeshManager() override { return meshManager_.get(); }
    // The resource manager of the last Start; it outlives Stop until the next Start.
    CResourceManager* GetResourceManager() const { return resourceManager_.get(); }

    void AddResourceFolder(const std::string& folder) override;
    bool RemoveResourceFolder(const std::string& folder) override;
    void RemoveAllResourceFolders() override;

    bool IsStarted() const { return started_; }

    // Name of the system profile file inside the profile folder.
    static const char* const kProfileFileName;

protected:
    // The API slots.
    virtual EResult StartDevice(IOSWindow* window, std::int32_t modeIndex, EDeviceType deviceType,
                                std::uint32_t flags, std::uint32_t backBufferCount) = 0;
    virtual EResult ResetDevice(std::int32_t modeIndex, std::uint32_t flags, std::uint32_t backBufferCount) = 0;
    virtual void StopDevice() = 0;
    virtual void BuildSystemProfile() = 0;
    virtual IBufferManager* CreateBufferManager() = 0;
    virtual ITextureManager* CreateTextureManager() = 0;
    virtual IRenderManager* CreateRenderManager() = 0;
    virtual IMeshManager* CreateMeshManager() = 0;

    // Reads the stored profile when the hardware is unchanged, otherwise builds and stores a new one.
    void ProfileSystem();
    bool ReadSystemProfile();
    bool WriteSystemProfile();

    // Profile building for the API device.
    const SDisplayModeProfile* FindDisplayModeProfile(const SDisplayModeProfile& key) const;
    bool AddDisplayModeProfile(const SDisplayModeProfile& profile);
    // Appends a rate to the profile with that key: false when there is none, the rate is listed
    // already, or the profile holds kMaxRefreshRates rates.
    bool AddRefreshRate(const SDisplayModeProfile& key, std::uint32_t refreshRate);

    const SHardwareID& HardwareID() const { return hardwareID_; }
    std::string ProfileFilePath() const;

private:
    using ProfileSet = std::set<SDisplayModeProfile, SDisplayModeProfileLess>;

    ProfileSet::const_iterator ProfileAt(std::uint32_t index) const;
    void SetWholeViewport();
    void DestroyManagers();
    CResourceManager* CreateResourceManager();
    bool ReadProfiles(std::istream& in);

    SHardwareID hardwareID_;
    ProfileSet profiles_;
    bool profileFileEnabled_;
    std::string profilePath_;
    bool started_ = false;
    // Destroyed in reverse order: mesh, render, texture, buffer, then resource manager.
    std::unique_ptr<CResourceManager> resourceManager_;
    std::unique_ptr<IBufferManager> bufferManager_;
    std::unique_ptr<ITextureManager> textureManager_;
    std::unique_ptr<IRenderManager> renderManager_;
    std::unique_ptr<IMeshManager> meshManager_;
};

}  // namespace vekt
