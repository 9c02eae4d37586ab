#include "Vekt-Render/CRenderDevice.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <new>

#include "Vekt-Common/Interface/Exceptions.h"
#include "Vekt-Common/Interface/Log.h"
#include "Vekt-Render/FileSystemPath.h"
#include "Vekt-Render/SystemProfileRecords.h"

namespace vekt {

const char* const CRenderDevice::kProfileFileName = "System Profile.qzr";

namespace {

void WriteFileHeader(std::ostream& out) {
    out << "QZ-File" << '\n';
    out << "Application: " << "DO3zAviv" << " Version " << 0 << "." << 0 << " Build " << 0 << "." << 0 << '\n';
    out << "FileType: " << "SystemProfile" << "\n\n";
}

// Reads "major.minor"; the numbers themselves are not compared.
void ReadVersionNumbers(std::istream& in) {
    long long major = 0;
    long long minor = 0;
    char dot = 0;
    if (in >> major >> dot && dot != '.') in.setstate(std::ios::failbit);
    in >> minor;
}

void ReadFileHeader(std::istream& in) {
    ExpectWord(in, "QZ-File");
    ExpectWord(in, "Application:");
    ExpectWord(in, "DO3zAviv");
    ExpectWord(in, "Version");
    ReadVersionNumbers(in);
    ExpectWord(in, "Build");
    ReadVersionNumbers(in);
    ExpectWord(in, "FileType:");
    ExpectWord(in, "SystemProfile");
}

}  // namespace

CRenderDevice::CRenderDevice(const std::string& profilePath)
    : profileFileEnabled_(!profilePath.empty()), profilePath_(profilePath) {}

CRenderDevice::~CRenderDevice() = default;

std::string CRenderDevice::ProfileFilePath() const {
    return profilePath_ + "\\" + kProfileFileName;
}

std::uint32_t CRenderDevice::GetNumDisplayModes() const {
    return static_cast<std::uint32_t>(profiles_.size());
}

CRenderDevice::ProfileSet::const_iterator CRenderDevice::ProfileAt(std::uint32_t index) const {
    return std::next(profiles_.begin(), static_cast<std::ptrdiff_t>(index));
}

EResult CRenderDevice::GetDisplayModeProfile(std::uint32_t index, SDisplayModeProfile* profile) const {
    return VEKT_GUARD("vekt::CRenderDevice::GetDisplayModeProfile", [&] {
        if (profile == nullptr) VEKT_FATAL("No profile structure provided");
        if (index >= GetNumDisplayModes()) return kInvalidModeIndex;
        *profile = *ProfileAt(index);
        return kOK;
    });
}

const SDisplayModeProfile* CRenderDevice::FindDisplayModeProfile(const SDisplayModeProfile& key) const {
    const auto found = profiles_.find(key);
    return found != profiles_.end() ? &*found : nullptr;
}

bool CRenderDevice::AddDisplayModeProfile(const SDisplayModeProfile& profile) {
    return profiles_.insert(profile).second;
}

bool CRenderDevice::AddRefreshRate(const SDisplayModeProfile& key, std::uint32_t refreshRate) {
    return VEKT_GUARD("vekt::CRenderDevice::AddRefreshRate", [&] {
        const auto found = profiles_.find(key);
        if (found == profiles_.end()) return false;
        SDisplayModeProfile changed = *found;
        const int count = std::clamp(changed.numRefreshRates, 0, kMaxRefreshRates);
        const std::uint32_t* rates = changed.refreshRates;
        if (std::find(rates, rates + count, refreshRate) != rates + count) return false;
        if (count == kMaxRefreshRates) return false;  // the record holds no more
        changed.refreshRates[count] = refreshRate;
        changed.numRefreshRates = count + 1;
        profiles_.erase(found);
        profiles_.insert(changed);
        return true;
    });
}

EResult CRenderDevice::InvalidateDisplayMode(std::uint32_t index) {
    return VEKT_GUARD("vekt::CRenderDevice::InvalidateDisplayMode", [&] {
        if (index >= GetNumDisplayModes()) return kInvalidModeIndex;
        gLog << "Removing invalid mode: " << index << '\n';
        profiles_.erase(ProfileAt(index));
        WriteSystemProfile();
        return kOK;
    });
}

EResult CRenderDevice::InvalidateDisplayModeCaps(std::uint32_t index, std::uint32_t caps) {
    return VEKT_GUARD("vekt::CRenderDevice::InvalidateDisplayModeCaps", [&] {
        if (index >= GetNumDisplayModes()) return kInvalidModeIndex;
        const auto found = ProfileAt(index);
        if ((found->modeCaps & caps) == 0) return kUnsupportedCaps;
        gLog << "Removing invalid caps " << caps << " on mode: " << index << '\n';
        SDisplayModeProfile changed = *found;
        changed.modeCaps &= ~caps;
        profiles_.erase(found);
        profiles_.insert(changed);
        WriteSystemProfile();
        return kOK;
    });
}

void CRenderDevice::ProfileSystem() {
    VEKT_GUARD("vekt::CRenderDevice::ProfileSystem", [&] {
        gLog << "Building System Profile...\n\n";
        if (profileFileEnabled_) gLog << "Using system profile path:\n  " << profilePath_ << "\n\n";
        gLog << "Querying hardware ID...\n";
        hardwareID_.numBytes = 0;
        if (GetHardwareID(&hardwareID_) != kOK) {
            gLog.Warn(2, "Error getting hardware ID from system\n\n");
        } else {
            gLog << "  Hardware: " << hardwareID_.description << "\n  Driver: " << hardwareID_.driver << "\n\n";
        }
        if (ReadSystemProfile()) return;
        gLog << "Creating new system profile...\n";
        profiles_.clear();
        BuildSystemProfile();
        gLog << "Success\n\n";
        WriteSystemProfile();
    });
}

bool CRenderDevice::WriteSystemProfile() {
    return VEKT_GUARD("vekt::CRenderDevice::WriteSystemProfile", [&] {
        if (!profileFileEnabled_ || hardwareID_.numBytes == 0) return false;
        gLog << "Writing system profile file...\n";
        std::ofstream out(FileSystemPath(ProfileFilePath()), std::ios::out | std::ios::trunc);
        if (!out.is_open()) {
            gLog.Warn(2, "Error creating system profile file\n");
            return false;
        }
        WriteFileHeader(out);
        if (!out) {
            gLog.Warn(2, "Error versioning system profile file\n");
            return false;
        }
        WriteHardwareID(out, hardwareID_);
        if (!out) {
            gLog.Warn(2, "Error writing hardware ID\n");
            return false;
        }
        out << "NumProfiles: " << profiles_.size() << "\n\n";
        for (const SDisplayModeProfile& profile : profiles_) WriteDisplayModeProfile(out, profile);
        out.flush();
        if (!out) {
            gLog.Warn(2, "Error writing display mode profiles\n");
            return false;
        }
        gLog << "Success\n\n";
        return true;
    });
}

bool CRenderDevice::ReadSystemProfile() {
    return VEKT_GUARD("vekt::CRenderDevice::ReadSystemProfile", [&] {
        if (!profileFileEnabled_) return false;
        std::ifstream in(FileSystemPath(ProfileFilePath()));
        if (!in.is_open()) {
            gLog << "No stored system profile\n\n";
            return false;
        }
        ReadFileHeader(in);
        if (!in) {
            gLog << "Incorrect system profile version\n\n";
            return false;
        }
        gLog << "Reading stored hardware ID...\n";
        SHardwareID stored;
        ReadHardwareID(in, stored);
        if (!in) {
            gLog.Warn(2, "Error reading stored hardware ID\n");
            return false;
        }
        if (!IsSameHardware(stored, hardwareID_)) {
            gLog << "System hardware has changed\n\n";
            return false;
        }
        gLog << "System hardware unchanged\n\nReading system profile...\n";
        if (!ReadProfiles(in)) {
            gLog.Warn(2, "Error reading system profile\n");
            return false;
        }
        gLog << "Success\n\n";
        return true;
    });
}

// Reads the profile count and records into the set; a failed read leaves the set as it was.
bool CRenderDevice::ReadProfiles(std::istream& in) {
    ExpectWord(in, "NumProfiles:");
    long long count = 0;
    in >> count;
    if (count < 0) in.setstate(std::ios::failbit);
    ProfileSet read;
    for (; in && count != 0; --count) {
        SDisplayModeProfile profile;
        if (ReadDisplayModeProfile(in, profile)) read.insert(profile);
    }
    if (!in) return false;
    profiles_ = std::move(read);
    return true;
}

CResourceManager* CRenderDevice::CreateResourceManager() {
    return new (std::nothrow) CResourceManager(this);
}

void CRenderDevice::SetWholeViewport() {
    SetViewport(0, 0, GetBackBufferWidth(), GetBackBufferHeight(), 0.0f, 1.0f);
}

EResult CRenderDevice::Start(IOSWindow* window, std::int32_t modeIndex, EDeviceType deviceType, std::uint32_t flags,
                             std::uint32_t backBufferCount) {
    return VEKT_GUARD("vekt::CRenderDevice::Start", [&] {
        if (started_) VEKT_FATAL("Device already started");
        const EResult result = StartDevice(window, modeIndex, deviceType, flags, backBufferCount);
        if (result != kOK) return result;
        // A device whose managers cannot all be made is not left running half started.
        try {
            SetWholeViewport();
            resourceManager_.reset(CreateResourceManager());
            bufferManager_.reset(CreateBufferManager());
            textureManager_.reset(CreateTextureManager());
            renderManager_.reset(CreateRenderManager());
            meshManager_.reset(CreateMeshManager());
        } catch (...) {
            DestroyManagers();
            StopDevice();
            throw;
        }
        started_ = true;
        return kOK;
    });
}

void CRenderDevice::DestroyManagers() {
    meshManager_.reset();
    renderManager_.reset();
    textureManager_.reset();
    bufferManager_.reset();
}

EResult CRenderDevice::Reset(std::int32_t modeIndex, std::uint32_t flags, std::uint32_t backBufferCount) {
    return VEKT_GUARD("vekt::CRenderDevice::Reset", [&] {
        if (!started_) VEKT_FATAL("Device has not been started");
        const EResult result = ResetDevice(modeIndex, flags, backBufferCount);
        if (result != kOK) return result;
        SetWholeViewport();
        return kOK;
    });
}

void CRenderDevice::Stop() {
    VEKT_GUARD("vekt::CRenderDevice::Stop", [&] {
        if (!started_) return;
        DestroyManagers();
        StopDevice();
        started_ = false;
    });
}

void CRenderDevice::AddResourceFolder(const std::string& folder) {
    VEKT_GUARD("vekt::CRenderDevice::AddResourceFolder", [&] {
        if (resourceManager_ == nullptr) VEKT_FATAL("Device has not been started");
        resourceManager_->AddFolder(folder, std::string());
    });
}

bool CRenderDevice::RemoveResourceFolder(const std::string& folder) {
    return VEKT_GUARD("vekt::CRenderDevice::RemoveResourceFolder", [&] {
        if (resourceManager_ == nullptr) VEKT_FATAL("Device has not been started");
        return resourceManager_->RemoveFolder(folder, std::string());
    });
}

void CRenderDevice::RemoveAllResourceFolders() {
    VEKT_GUARD("vekt::CRenderDevice::RemoveAllResourceFolders", [&] {
        if (resourceManager_ == nullptr) VEKT_FATAL("Device has not been started");
        resourceManager_->RemoveAllFolders(std::string());
    });
}

}  // namespace vekt
