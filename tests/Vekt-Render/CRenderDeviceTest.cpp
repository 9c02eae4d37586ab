// The generic render device: profile order and keys, the system profile file, and the
// start/reset/stop protocol with its managers.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ExpectThrows.h"
#include "TestRenderDevice.h"
#include "Vekt-Render/DirectX/FormatD3D.h"

using namespace vekt;
using namespace test_device;

namespace {

// The script has five modes, two of which share the 640×480 R5G6B5 hardware key at different
// rates, so the device is expected to hold four profiles.
SScript ThreeModes() {
    SScript script;
    script.hardwareID = Hardware(1);
    script.modes = {Mode(kReference, 640, 480, kR5G6B5), Mode(kHardware, 800, 600, kR5G6B5),
                    Mode(kHardware, 640, 480, kX8R8G8B8), Mode(kHardware, 640, 480, kR5G6B5),
                    Mode(kHardware, 640, 480, kR5G6B5, 75)};
    return script;
}

// Fetches the profile at an index and records a non-fatal failure unless the device answers kOK.
SDisplayModeProfile ProfileAt(const IRenderDevice& device, std::uint32_t index) {
    SDisplayModeProfile profile;
    EXPECT_EQ(device.GetDisplayModeProfile(index, &profile), kOK);
    return profile;
}

// Compares only the first numRefreshRates rates, so unused slots past the count never make two
// profiles differ.
bool SameProfile(const SDisplayModeProfile& a, const SDisplayModeProfile& b) {
    return a.deviceType == b.deviceType && a.width == b.width && a.height == b.height && a.format == b.format &&
           a.numRefreshRates == b.numRefreshRates &&
           std::equal(a.refreshRates, a.refreshRates + a.numRefreshRates, b.refreshRates) &&
           a.modeCaps == b.modeCaps && a.textureFormats == b.textureFormats;
}

// The keys sort hardware before reference, then by width, then by format at the same size. So the
// reference mode ends at index 3 and the 75 Hz duplicate merges into index 0.
TEST(RenderDeviceProfileTest, ProfilesAreOrderedByTypeWidthHeightAndFormat) {
    CTestRenderDevice device("", ThreeModes());
    ASSERT_EQ(device.GetNumDisplayModes(), 4u);
    const SDisplayModeProfile first = ProfileAt(device, 0);
    EXPECT_EQ(first.width, 640u);
    EXPECT_EQ(first.format, kR5G6B5);
    EXPECT_EQ(first.numRefreshRates, 2);  // the same mode seen again added its rate
    EXPECT_EQ(first.refreshRates[1], 75u);
    EXPECT_EQ(ProfileAt(device, 1).format, kX8R8G8B8);
    EXPECT_EQ(ProfileAt(device, 2).width, 800u);
    EXPECT_EQ(ProfileAt(device, 3).deviceType, kReference);
}

// AddDisplayModeProfile refuses a profile whose type, size and format match a stored one, even
// with a different rate and caps. The stored caps stay as they were, while one pixel of width is a
// different key.
TEST(RenderDeviceProfileTest, EqualKeysAreOneModeWhateverTheirOtherFields) {
    CTestRenderDevice device("", ThreeModes());
    const SDisplayModeProfile sameKey = Mode(kHardware, 800, 600, kR5G6B5, 85, 0);
    EXPECT_FALSE(device.AddDisplayModeProfile(sameKey));
    const SDisplayModeProfile* stored = device.FindDisplayModeProfile(sameKey);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->modeCaps, kModeVSync | kModeDithering);
    EXPECT_EQ(device.FindDisplayModeProfile(Mode(kHardware, 801, 600, kR5G6B5)), nullptr);
}

// An index past the end returns kInvalidModeIndex without writing to the record, so its width
// stays 1. A null record pointer is fatal.
TEST(RenderDeviceProfileTest, AnIndexPastTheEndLeavesTheRecordUntouched) {
    CTestRenderDevice device("", ThreeModes());
    SDisplayModeProfile untouched = Mode(kHardware, 1, 2, kA8R8G8B8);
    EXPECT_EQ(device.GetDisplayModeProfile(4, &untouched), kInvalidModeIndex);
    EXPECT_EQ(untouched.width, 1u);
    EXPECT_FATAL(device.GetDisplayModeProfile(0, nullptr), "No profile structure provided");
}

// Adding a rate already present, or to a mode not in the profile, returns false. Starting from 60,
// the loop adds 101 up to 100 + kMaxRefreshRates − 1, and the last slot holding 199 means the
// record is then full, so 999 is refused.
TEST(RenderDeviceProfileTest, RefreshRatesAreAddedOnceAndWithinTheRecord) {
    CTestRenderDevice device("", ThreeModes());
    const SDisplayModeProfile key = Mode(kHardware, 800, 600, kR5G6B5);
    EXPECT_FALSE(device.AddRefreshRate(key, 60));
    EXPECT_FALSE(device.AddRefreshRate(Mode(kHardware, 1024, 768, kR5G6B5), 60));
    for (std::uint32_t rate = 1; rate < kMaxRefreshRates; ++rate) ASSERT_TRUE(device.AddRefreshRate(key, 100 + rate));
    EXPECT_FALSE(device.AddRefreshRate(key, 999));
    const SDisplayModeProfile* stored = device.FindDisplayModeProfile(key);
    EXPECT_EQ(stored->numRefreshRates, kMaxRefreshRates);
    EXPECT_EQ(stored->refreshRates[0], 60u);
    EXPECT_EQ(stored->refreshRates[kMaxRefreshRates - 1], 199u);
}

// After mode 0 is removed, three remain, so index 3 is out of range. Clearing a cap that is
// already clear returns kUnsupportedCaps rather than kOK.
TEST(RenderDeviceProfileTest, InvalidatingModesAndCaps) {
    CTestRenderDevice device("", ThreeModes());
    EXPECT_EQ(device.InvalidateDisplayMode(4), kInvalidModeIndex);
    EXPECT_EQ(device.InvalidateDisplayMode(0), kOK);
    EXPECT_EQ(device.GetNumDisplayModes(), 3u);
    EXPECT_EQ(ProfileAt(device, 0).format, kX8R8G8B8);  // the same index names the next mode

    EXPECT_EQ(device.InvalidateDisplayModeCaps(3, kModeDithering), kInvalidModeIndex);
    EXPECT_EQ(device.InvalidateDisplayModeCaps(0, kModeDithering), kOK);
    EXPECT_EQ(ProfileAt(device, 0).modeCaps, kModeVSync);
    EXPECT_EQ(device.InvalidateDisplayModeCaps(0, kModeDithering), kUnsupportedCaps);
}

// Each row must convert both ways and give its bit count. The palette formats map to kA8R8G8B8,
// while A4R4G4B4 and enum value 3 have no counterpart.
TEST(PixelFormatTest, ConversionsFollowTheTable) {
    const struct {
        EPixelFormat format;
        D3DFORMAT d3d;
        int bits;
    } table[] = {{kR5G6B5, D3DFMT_R5G6B5, 16},   {kX1R5G5B5, D3DFMT_X1R5G5B5, 16}, {kA1R5G5B5, D3DFMT_A1R5G5B5, 16},
                 {kR8G8B8, D3DFMT_R8G8B8, 24},   {kX8R8G8B8, D3DFMT_X8R8G8B8, 32}, {kA8R8G8B8, D3DFMT_A8R8G8B8, 32}};
    for (const auto& row : table) {
        EXPECT_EQ(FormatToD3D(row.format), row.d3d);
        EXPECT_EQ(FormatFromD3D(row.d3d), row.format);
        EXPECT_EQ(PixelFormatBits(row.format), row.bits);
    }
    EXPECT_EQ(FormatFromD3D(D3DFMT_P8), kA8R8G8B8);
    EXPECT_EQ(FormatFromD3D(D3DFMT_A8P8), kA8R8G8B8);
    EXPECT_EQ(FormatFromD3D(D3DFMT_A4R4G4B4), kNoPixelFormat);
    EXPECT_EQ(FormatToD3D(static_cast<EPixelFormat>(3)), D3DFMT_UNKNOWN);
    EXPECT_EQ(PixelFormatBits(kNoPixelFormat), -1);
}

// --- The system profile file ---

class SystemProfileFileTest : public ::testing::Test {
protected:
    // The folder name joins gtest's random seed and the test name, so tests never share a profile
    // file. Any earlier copy is removed first.
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("vekt-profile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path File() const { return folder / CRenderDevice::kProfileFileName; }
    std::string Text() const {
        std::ifstream in(File());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The file is opened with truncation, so the new text replaces the old file completely.
    void Write(const std::string& text) const { std::ofstream(File(), std::ios::trunc) << text; }

    std::filesystem::path folder;
};

// The first device builds the profile and writes it. The second gets no modes from its script, so
// it can only match the first by reading the file, shown by zero builds and equal profiles.
TEST_F(SystemProfileFileTest, AStoredProfileIsReadBackOnUnchangedHardware) {
    SScript script = ThreeModes();
    CTestRenderDevice built(folder.string(), script);
    EXPECT_EQ(built.profileBuilds, 1);
    ASSERT_TRUE(std::filesystem::exists(File()));
    // rfind with position 0 only matches at the start, so this checks that the file begins with
    // the header.
    EXPECT_EQ(Text().rfind("QZ-File\nApplication: DO3zAviv Version 0.0 Build 0.0\nFileType: SystemProfile\n\n", 0), 0u);

    script.modes.clear();  // a second build would find nothing
    CTestRenderDevice read(folder.string(), script);
    EXPECT_EQ(read.profileBuilds, 0);
    ASSERT_EQ(read.GetNumDisplayModes(), built.GetNumDisplayModes());
    for (std::uint32_t i = 0; i < built.GetNumDisplayModes(); ++i)
        EXPECT_TRUE(SameProfile(ProfileAt(read, i), ProfileAt(built, i))) << i;
}

// Flipping one bit of the last ID byte makes the stored file not match, forcing a rebuild and
// rewrite. Changing only numBytes to 15 also counts as different hardware.
TEST_F(SystemProfileFileTest, ChangedHardwareRebuildsAndRewritesTheProfile) {
    { CTestRenderDevice first(folder.string(), ThreeModes()); }
    SScript changed = ThreeModes();
    changed.hardwareID = Hardware(1);
    changed.hardwareID.bytes[15] ^= 1;
    changed.modes.resize(1);
    CTestRenderDevice rebuilt(folder.string(), changed);
    EXPECT_EQ(rebuilt.profileBuilds, 1);
    EXPECT_EQ(rebuilt.GetNumDisplayModes(), 1u);

    SScript shorter = changed;
    shorter.hardwareID.numBytes = 15;
    CTestRenderDevice again(folder.string(), shorter);
    EXPECT_EQ(again.profileBuilds, 1);

    CTestRenderDevice same(folder.string(), shorter);  // the rewritten file now matches
    EXPECT_EQ(same.profileBuilds, 0);
    EXPECT_EQ(same.GetNumDisplayModes(), 1u);
}

// Each invalidation rewrites the file at once, so a device reading it afterwards sees three modes
// and mode 0 without vsync.
TEST_F(SystemProfileFileTest, InvalidatedModesAreRewritten) {
    CTestRenderDevice device(folder.string(), ThreeModes());
    ASSERT_EQ(device.InvalidateDisplayMode(0), kOK);
    ASSERT_EQ(device.InvalidateDisplayModeCaps(0, kModeVSync), kOK);
    SScript script = ThreeModes();
    script.modes.clear();
    CTestRenderDevice read(folder.string(), script);
    ASSERT_EQ(read.GetNumDisplayModes(), 3u);
    EXPECT_EQ(ProfileAt(read, 0).format, kX8R8G8B8);
    EXPECT_EQ(ProfileAt(read, 0).modeCaps, kModeDithering);
}

// Version and build numbers other than the ones written are still accepted by the read.
TEST_F(SystemProfileFileTest, VersionNumbersAreReadButNotCompared) {
    CTestRenderDevice device(folder.string(), ThreeModes());
    std::string text = Text();
    text.replace(text.find("Version 0.0 Build 0.0"), 21, "Version 2.7 Build 1.3");
    Write(text);
    EXPECT_TRUE(device.ReadSystemProfile());
}

// Every damaged file fails the read, and the device builds its profile afresh.
TEST_F(SystemProfileFileTest, DamagedFilesFailTheRead) {
    std::string good;
    {
        CTestRenderDevice device(folder.string(), ThreeModes());
        good = Text();
    }
    // The copy is made only after checking that the text to replace exists, so a stale pattern
    // cannot quietly give back the good file.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // The position of the last record lets one case cut the file 20 characters into that record.
    const std::size_t lastRecord = good.rfind("Profile:");
    const std::vector<std::pair<const char*, std::string>> damaged = {
        {"comma in the version", replaced("Version 0.0", "Version 0,0")},
        {"another file type", replaced("SystemProfile", "Settings")},
        {"not a file of ours", replaced("QZ-File", "ZQ-File")},
        {"no hardware record", good.substr(0, good.find("HardwareID:"))},
        {"hardware bytes cut short", good.substr(0, good.find("HardwareID:") + 20)},
        {"a description longer than the file", replaced("Description: 24", "Description: 99")},
        {"a byte beyond 255", replaced("HardwareID: 16 1 ", "HardwareID: 16 256 ")},
        {"more profiles counted than stored", replaced("NumProfiles: 4", "NumProfiles: 5")},
        {"a negative count", replaced("NumProfiles: 4", "NumProfiles: -1")},
        {"the last record cut short", good.substr(0, lastRecord + 20)},
        {"the last number cut short", good.substr(0, good.size() - 2)},
        {"the last line's end cut off", good.substr(0, good.size() - 1)},
        {"a letter stuck to the last number", good.substr(0, good.size() - 1) + "x\n"},
        {"a word in a number", replaced("Profile: 0 640", "Profile: 0 six")},
        {"a negative width", replaced("Profile: 0 640", "Profile: 0 -640")},
        {"an unknown pixel format", replaced("Profile: 0 640 480 1", "Profile: 0 640 480 3")},
        {"an unknown device type", replaced("Profile: 0 640", "Profile: 7 640")},
        {"too many refresh rates", replaced("Profile: 0 640 480 1 2", "Profile: 0 640 480 1 101")},
    };
    // Dropping two characters removes the final "7" and the line end. Dropping one leaves the
    // number whole but removes its newline, so the two cases test different cuts.
    ASSERT_TRUE(good.ends_with("17\n"));  // the last number has digits to lose
    SScript script = ThreeModes();
    // For each damaged text, a fresh device must reject the file, build four profiles from the
    // script, and write the good file back over it.
    for (const auto& [what, text] : damaged) {
        Write(text);
        CTestRenderDevice device(folder.string(), script);
        EXPECT_EQ(device.profileBuilds, 1) << what;
        EXPECT_EQ(device.GetNumDisplayModes(), 4u) << what;
        EXPECT_EQ(Text(), good) << what;  // rewritten
    }
}

// With an empty path, reads and writes fail, yet invalidation still changes the profile held in
// memory. With a zero-length hardware ID or a missing folder, no file is written, but the profile
// is still built.
TEST_F(SystemProfileFileTest, WithoutAPathOrAnIdentityNoFileIsUsed) {
    CTestRenderDevice unused("", ThreeModes());
    EXPECT_FALSE(unused.ReadSystemProfile());
    EXPECT_FALSE(unused.WriteSystemProfile());
    EXPECT_EQ(unused.InvalidateDisplayMode(0), kOK);
    EXPECT_EQ(unused.GetNumDisplayModes(), 3u);

    SScript anonymous = ThreeModes();
    anonymous.hardwareID.numBytes = 0;
    CTestRenderDevice device(folder.string(), anonymous);
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_EQ(device.GetNumDisplayModes(), 4u);

    CTestRenderDevice unwritable((folder / "missing" / "folder").string(), ThreeModes());
    EXPECT_FALSE(unwritable.WriteSystemProfile());
    EXPECT_EQ(unwritable.GetNumDisplayModes(), 4u);
}

// --- Start, reset and stop ---

TEST(RenderDeviceLifecycleTest, StartCreatesTheManagersAndStopDestroysThemInOrder) {
    // Stop on a device that never started records no events.
    CTestRenderDevice device("", ThreeModes());
    EXPECT_EQ(device.GetBufferManager(), nullptr);
    EXPECT_EQ(device.GetResourceManager(), nullptr);
    device.Stop();  // not started: nothing happens
    EXPECT_TRUE(device.events.empty());

    ASSERT_EQ(device.Start(nullptr, kWindowedMode, kHardware, 0, 1), kOK);
    EXPECT_TRUE(device.IsStarted());
    EXPECT_NE(device.GetBufferManager(), nullptr);
    EXPECT_NE(device.GetTextureManager(), nullptr);
    EXPECT_NE(device.GetRenderManager(), nullptr);
    EXPECT_NE(device.GetMeshManager(), nullptr);
    CResourceManager* resources = device.GetResourceManager();
    ASSERT_NE(resources, nullptr);
    // Start on a device that is already started is fatal.
    EXPECT_FATAL(device.Start(nullptr, kWindowedMode, kHardware, 0, 1), "Device already started");

    // Stop destroys the managers in the order mesh, render, texture, buffer, and only then stops
    // the device. The resource manager survives, so its folders can still be changed.
    device.Stop();
    const std::vector<std::string> expected = {"start device",   "viewport 0 0 640 480", "destroy mesh",
                                               "destroy render", "destroy texture",      "destroy buffer",
                                               "stop device"};
    EXPECT_EQ(device.events, expected);
    EXPECT_EQ(device.GetBufferManager(), nullptr);
    EXPECT_EQ(device.GetMeshManager(), nullptr);
    EXPECT_EQ(device.GetResourceManager(), resources);  // usable after Stop
    device.AddResourceFolder("media");
    EXPECT_TRUE(device.RemoveResourceFolder("media"));
    EXPECT_FALSE(device.RemoveResourceFolder("media"));
    device.RemoveAllResourceFolders();

    ASSERT_EQ(device.Start(nullptr, kWindowedMode, kHardware, 0, 1), kOK);  // may start again
    EXPECT_TRUE(device.IsStarted());
}

// When the device's start fails, only the start event is recorded. No manager exists afterwards,
// and a resource folder call is fatal.
TEST(RenderDeviceLifecycleTest, AFailedStartChangesNothing) {
    SScript script = ThreeModes();
    script.startResult = kModeNotSupported;
    CTestRenderDevice device("", script);
    EXPECT_EQ(device.Start(nullptr, 0, kHardware, 0, 1), kModeNotSupported);
    EXPECT_FALSE(device.IsStarted());
    EXPECT_EQ(device.GetBufferManager(), nullptr);
    EXPECT_EQ(device.GetResourceManager(), nullptr);
    EXPECT_EQ(device.events, std::vector<std::string>{"start device"});
    EXPECT_FATAL(device.AddResourceFolder("media"), "Device has not been started");
}

// Reset before Start is fatal. On success, the event names the arguments passed down and a
// viewport is set from the script's 300×200. A failed reset sets no viewport and keeps the
// managers.
TEST(RenderDeviceLifecycleTest, ResetPassesItsArgumentsAndSetsTheViewportOnSuccess) {
    CTestRenderDevice device("", ThreeModes());
    EXPECT_FATAL(device.Reset(kKeepCurrent, kKeepCurrent, kKeepCurrent), "Device has not been started");
    ASSERT_EQ(device.Start(nullptr, kWindowedMode, kHardware, 0, 1), kOK);
    device.events.clear();
    device.script.width = 300;
    device.script.height = 200;
    EXPECT_EQ(device.Reset(kKeepCurrent, kModeVSync, 2), kOK);
    const std::vector<std::string> expected = {"reset device 2147483645 1 2", "viewport 0 0 300 200"};
    EXPECT_EQ(device.events, expected);

    device.events.clear();
    device.script.resetResult = kDeviceLost;
    EXPECT_EQ(device.Reset(kKeepCurrent, kKeepCurrent, kKeepCurrent), kDeviceLost);
    EXPECT_EQ(device.events.size(), 1u);  // no viewport
    EXPECT_NE(device.GetBufferManager(), nullptr);
}

// CatchFatal returns the thrown exception, whose call stack and file name point to
// CRenderDevice::Reset.
TEST(RenderDeviceLifecycleTest, FailuresNameTheOperationsTheyPassed) {
    CTestRenderDevice device("", ThreeModes());
    const CFatalException fatal =
        testing_support::CatchFatal([&] { device.Reset(kKeepCurrent, kKeepCurrent, kKeepCurrent); });
    EXPECT_EQ(fatal.CallStack(), "vekt::CRenderDevice::Reset <- ");
    EXPECT_EQ(fatal.File(), "Vekt-Render/CRenderDevice.cpp");
}

}  // namespace
