// The Direct3D render device on a real GL context: the profile of chosen display modes, start,
// reset and stop with their results, device loss, the window's resize path and the back buffer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <unistd.h>

#include "DeviceDXFixture.h"
#include "ExpectThrows.h"
#include "Platform/Win32/Testing.h"
#include "Vekt-Render/Vekt-Render.h"

using namespace vekt;
using namespace test_device;

namespace {

// Fetches the profile at an index and records a non-fatal failure unless the device answers kOK.
// The caller then gets whatever the call left in the record.
SDisplayModeProfile ProfileAt(const IRenderDevice& device, std::uint32_t index) {
    SDisplayModeProfile profile;
    EXPECT_EQ(device.GetDisplayModeProfile(index, &profile), kOK);
    return profile;
}

// The fake adapter's modes arrive as four hardware profiles in key order: 640 R5G6B5, 640
// X8R8G8B8, 800, then 1024. A repeated mode adds its refresh rate to the existing profile instead
// of making a fifth.
TEST_F(DeviceDXTest, TheProfileHoldsTheAdaptersHardwareModesInKeyOrder) {
    ASSERT_EQ(device->GetNumDisplayModes(), 4u);
    const SDisplayModeProfile first = ProfileAt(*device, 0);
    EXPECT_EQ(first.deviceType, kHardware);
    EXPECT_EQ(first.width, 640u);
    EXPECT_EQ(first.format, kR5G6B5);
    const SDisplayModeProfile second = ProfileAt(*device, 1);
    EXPECT_EQ(second.format, kX8R8G8B8);
    ASSERT_EQ(second.numRefreshRates, 2);  // seen again at 75 Hz
    EXPECT_EQ(second.refreshRates[0], 60u);
    EXPECT_EQ(second.refreshRates[1], 75u);
    // Both flags are expected on mode 1, and its texture list holds X8R8G8B8 but not A8R8G8B8.
    EXPECT_EQ(second.modeCaps, kModeVSync | kModeDithering);
    EXPECT_NE(second.textureFormats & kX8R8G8B8, 0u);
    EXPECT_EQ(second.textureFormats & kA8R8G8B8, 0u);  // never listed
    EXPECT_EQ(ProfileAt(*device, 2).width, 800u);
    EXPECT_EQ(ProfileAt(*device, 3).width, 1024u);

    // The hardware ID is expected to carry 16 bytes and a description, and a null output pointer
    // is fatal rather than an error result.
    SHardwareID id;
    ASSERT_EQ(device->GetHardwareID(&id), kOK);
    EXPECT_EQ(id.numBytes, 16);
    EXPECT_FALSE(id.description.empty());
    EXPECT_FATAL(device->GetHardwareID(nullptr), "No hardware ID structure provided");

    // The desktop profile for the hardware type is 640 wide in X8R8G8B8. The reference type has no
    // desktop here.
    SDisplayModeProfile desktop;
    ASSERT_EQ(device->GetDesktopProfile(kHardware, &desktop), kOK);
    EXPECT_EQ(desktop.width, 640u);
    EXPECT_EQ(desktop.format, kX8R8G8B8);
    EXPECT_EQ(device->GetDesktopProfile(kReference, &desktop), kModeNotSupported);  // not on this platform
}

// The first device writes the profile file into a folder named by process ID, so parallel test
// processes keep apart, and `remove_all` clears anything left from an earlier run. The second
// device still reports four modes after the adapter was cut to one, which shows the modes came
// from the file.
TEST_F(DeviceDXTest, TheStoredProfileIsReadBackOnTheSameAdapter) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vekt-dx-profile-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        CRenderDeviceDX first(folder.string());
        ASSERT_TRUE(std::filesystem::exists(folder / CRenderDevice::kProfileFileName));
    }
    d3d9_testing::SetAdapterModes({{800, 600, 60, D3DFMT_X8R8G8B8}});  // unseen: the file answers
    CRenderDeviceDX second(folder.string());
    EXPECT_EQ(second.GetNumDisplayModes(), 4u);
    EXPECT_EQ(ProfileAt(second, 1).numRefreshRates, 2);
    std::filesystem::remove_all(folder);
}

// StartWindowed sizes the back buffer from the window's client area, so the width, height and
// aspect ratio all follow kWidth×kHeight.
TEST_F(DeviceDXTest, AWindowedStartFollowsTheClientAreaAndClearsTheBackBuffer) {
    ASSERT_EQ(StartWindowed(), kOK);
    EXPECT_TRUE(device->IsDeviceCreated());
    EXPECT_TRUE(device->IsWindowed());
    EXPECT_FALSE(device->IsBusy());
    EXPECT_EQ(device->GetBackBufferWidth(), unsigned(kWidth));
    EXPECT_EQ(device->GetBackBufferHeight(), unsigned(kHeight));
    EXPECT_FLOAT_EQ(device->GetAspectRatio(), float(kWidth) / kHeight);
    EXPECT_NE(device->GetBufferManager(), nullptr);
    EXPECT_NE(device->GetResourceManager(), nullptr);

    // Only the low 24 bits of each read-back pixel are compared, so the alpha byte of 0xFF3366CC
    // does not count. The first and last pixels together show the clear covered the whole buffer.
    ASSERT_EQ(device->ClearBackBuffer(true, 0xFF3366CC, true, 1.0f), kOK);
    ASSERT_EQ(device->StartRender(), kOK);
    // StartRender and FinishRender must alternate. A second StartRender is fatal, and so is a
    // FinishRender after the pair has been closed.
    EXPECT_FATAL(device->StartRender(), "StartRender called twice");
    ASSERT_EQ(device->FinishRender(), kOK);
    const std::vector<std::uint32_t> picture = ReadBack();
    ASSERT_EQ(picture.size(), std::size_t(kWidth) * kHeight);
    EXPECT_EQ(picture[0] & 0xFFFFFF, 0x3366CCu);
    EXPECT_EQ(picture[picture.size() - 1] & 0xFFFFFF, 0x3366CCu);
    EXPECT_EQ(device->FlipBackBuffer(), kOK);
    EXPECT_FATAL(device->FinishRender(), "FinishRender called before StartRender");

    // The Z value is range-checked, and NaN is refused too, even though every ordered comparison
    // with NaN is false.
    EXPECT_FATAL(device->ClearBackBuffer(true, 0, true, 1.5f), "Invalid Z value");
    EXPECT_FATAL(device->ClearBackBuffer(true, 0, true, std::nanf("")), "Invalid Z value");

    // Stop releases the device and its buffer manager.
    device->Stop();
    EXPECT_FALSE(device->IsDeviceCreated());
    EXPECT_EQ(device->GetBufferManager(), nullptr);
}

// Each bad argument gets its own result code. Index 4 is one past the four modes, and reference
// has no mode on this platform. After all of these refusals, nothing has been created.
TEST_F(DeviceDXTest, StartRefusesBadArgumentsWithTheirResults) {
    EXPECT_EQ(device->Start(window.get(), kWindowedMode, kSoftware, 0, 1), kInvalidDeviceType);
    EXPECT_EQ(device->Start(window.get(), kWindowedMode, kHardware, 0, 0), kInvalidBackBufferCount);
    EXPECT_EQ(device->Start(window.get(), kWindowedMode, kHardware, 0, 4), kInvalidBackBufferCount);
    EXPECT_EQ(device->Start(window.get(), 4, kHardware, 0, 1), kInvalidModeIndex);
    EXPECT_EQ(device->Start(nullptr, kWindowedMode, kHardware, 0, 1), kInvalidWindow);
    EXPECT_EQ(device->Start(window.get(), kWindowedMode, kReference, 0, 1), kModeNotSupported);
    // Vsync is removed from mode 1's caps first, so a start that asks for it is refused with
    // kUnsupportedCaps.
    ASSERT_EQ(device->InvalidateDisplayModeCaps(1, kModeVSync), kOK);
    EXPECT_EQ(device->Start(window.get(), 1, kHardware, kModeVSync, 1), kUnsupportedCaps);
    EXPECT_FALSE(device->IsDeviceCreated());
    EXPECT_FALSE(device->IsStarted());
    EXPECT_EQ(device->GetBufferManager(), nullptr);
}

// Which CreateDevice error is injected decides the profile's fate. Out of video memory keeps mode
// 1, while NOTAVAILABLE removes it, so the count falls from 4 to 3.
TEST_F(DeviceDXTest, AFullscreenModeThatCannotBeCreatedLeavesTheProfile) {
    d3d9_testing::InjectFailure("IDirect3D9::CreateDevice", D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(device->Start(window.get(), 1, kHardware, 0, 1), kOutOfVideoMemory);
    EXPECT_EQ(device->GetNumDisplayModes(), 4u);  // memory is no fault of the mode

    d3d9_testing::InjectFailure("IDirect3D9::CreateDevice", D3DERR_NOTAVAILABLE);
    EXPECT_EQ(device->Start(window.get(), 1, kHardware, 0, 1), kModeNotSupported);
    ASSERT_EQ(device->GetNumDisplayModes(), 3u);
    EXPECT_EQ(ProfileAt(*device, 1).width, 800u);  // the same index names the next mode

    d3d9_testing::InjectFailure("IDirect3D9::CreateDevice", D3DERR_NOTAVAILABLE);
    EXPECT_EQ(StartWindowed(), kModeNotSupported);
    EXPECT_EQ(device->GetNumDisplayModes(), 3u);  // a windowed failure removes nothing
}

// With the adapter capped at 2, asking for 3 back buffers does not start the device. It lowers the
// stored count to 2, so a retry with GetBackBufferCount succeeds.
TEST_F(DeviceDXTest, TooManyBackBuffersAreLoweredForTheNextTry) {
    d3d9_testing::SetMaxBackBufferCount(2);
    EXPECT_EQ(StartWindowed(0, 3), kBackBufferCountReduced);
    EXPECT_FALSE(device->IsStarted());
    EXPECT_EQ(device->GetBackBufferCount(), 2u);
    EXPECT_EQ(StartWindowed(0, device->GetBackBufferCount()), kOK);
}

// Mode 3 is the 1024×768 profile, so a fullscreen start takes that size instead of the client
// area.
TEST_F(DeviceDXTest, AFullscreenStartAndAResetBackToTheWindow) {
    ASSERT_EQ(device->Start(window.get(), 3, kHardware, kModeVSync, 1), kOK);
    EXPECT_FALSE(device->IsWindowed());
    EXPECT_EQ(device->GetBackBufferWidth(), 1024u);
    EXPECT_EQ(device->GetBackBufferHeight(), 768u);

    // Reset validates its arguments before changing anything. Index 9 and zero back buffers are
    // refused, and the keep-all reset that follows still finds the earlier mode.
    EXPECT_EQ(device->Reset(9, kKeepCurrent, kKeepCurrent), kInvalidModeIndex);
    EXPECT_EQ(device->Reset(kKeepCurrent, kKeepCurrent, 0), kInvalidBackBufferCount);
    ASSERT_EQ(device->Reset(kKeepCurrent, kKeepCurrent, kKeepCurrent), kOK);  // refused values were not kept
    EXPECT_EQ(device->GetBackBufferWidth(), 1024u);

    // A reset to windowed mode resizes the back buffer back to the window's client area.
    ASSERT_EQ(device->Reset(kWindowedMode, 0, kKeepCurrent), kOK);
    EXPECT_TRUE(device->IsWindowed());
    EXPECT_EQ(device->GetBackBufferWidth(), unsigned(kWidth));
    EXPECT_EQ(device->GetBackBufferHeight(), unsigned(kHeight));
    // The clear is done without a Z clear, so the Z value of 0.0 is never checked.
    ASSERT_EQ(device->ClearBackBuffer(true, 0xFF00FF00, false, 0.0f), kOK);
    EXPECT_EQ(ReadBack()[0] & 0xFFFFFF, 0x00FF00u);
}

// A refused reset keeps nothing it was asked for, and flags that the mode can no longer honour
// give way at the next reset that keeps them, rather than refusing every reset from then on.
TEST_F(DeviceDXTest, ARefusedResetLeavesTheDeviceAsItWas) {
    // A windowed start is followed by a reset with flag value 4, which is refused. A keep-all
    // reset afterwards still succeeds.
    ASSERT_EQ(StartWindowed(), kOK);
    EXPECT_EQ(device->Reset(kKeepCurrent, 4, kKeepCurrent), kUnsupportedCaps);
    EXPECT_EQ(device->Reset(kKeepCurrent, kKeepCurrent, kKeepCurrent), kOK);
    // Vsync is removed from mode 3 before asking for it there, so the refused reset must leave the
    // device windowed at kWidth and still able to render.
    ASSERT_EQ(device->InvalidateDisplayModeCaps(3, kModeVSync), kOK);
    EXPECT_EQ(device->Reset(3, kModeVSync, kKeepCurrent), kUnsupportedCaps);
    EXPECT_TRUE(device->IsWindowed());
    EXPECT_EQ(device->GetBackBufferWidth(), unsigned(kWidth));
    EXPECT_EQ(device->StartRender(), kOK);
    EXPECT_TRUE(device->IsWindowed());
    EXPECT_EQ(device->FinishRender(), kOK);

    // A reset to another mode that cannot be made removes that mode; the device keeps its own,
    // now one place further down.
    ASSERT_EQ(device->Reset(3, 0, kKeepCurrent), kOK);
    // The device is now in mode 3 at 1024 wide. A failed Reset to mode 1 removes mode 1, leaving
    // three modes while the device keeps its 1024-wide mode and still renders.
    d3d9_testing::InjectFailure("IDirect3DDevice9::Reset", D3DERR_NOTAVAILABLE);
    EXPECT_EQ(device->Reset(1, kKeepCurrent, kKeepCurrent), kModeNotSupported);
    ASSERT_EQ(device->GetNumDisplayModes(), 3u);
    EXPECT_EQ(device->StartRender(), kOK);
    EXPECT_EQ(device->GetBackBufferWidth(), 1024u);
    EXPECT_EQ(device->FinishRender(), kOK);
}

// Each case starts fullscreen in mode 3 with one flag and takes that capability away. It expects
// the given refusal, the flag cleared from mode 3's profile, and a keep-all reset that then
// succeeds in the same mode.
TEST_F(DeviceDXTest, FlagsAModeCanNoLongerHonourAreDroppedAndTheDeviceRecovers) {
    struct Case {
        const char* what;
        std::uint32_t flags;
        std::function<EResult(CRenderDeviceDX&)> loseCapability;
        EResult refused;
    };
    const Case cases[] = {
        {"vsync taken from the mode", kModeVSync,
         [](CRenderDeviceDX& d) {
             EXPECT_EQ(d.InvalidateDisplayModeCaps(3, kModeVSync), kOK);
             return d.Reset(kKeepCurrent, kModeVSync, kKeepCurrent);
         },
         kUnsupportedCaps},
        {"dithering that fails on reset", kModeDithering,
         [](CRenderDeviceDX& d) {
             // The injected SetRenderState failure makes even a keep-all reset fail with
             // kDitheringFailure, because the reset reapplies the dithering flag.
             d3d9_testing::InjectFailure("IDirect3DDevice9::SetRenderState", D3DERR_INVALIDCALL);
             return d.Reset(kKeepCurrent, kKeepCurrent, kKeepCurrent);
         },
         kDitheringFailure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(device->Start(window.get(), 3, kHardware, c.flags, 1), kOK);
        EXPECT_EQ(c.loseCapability(*device), c.refused);
        EXPECT_EQ(ProfileAt(*device, 3).modeCaps & c.flags, 0u);
        EXPECT_EQ(device->StartRender(), kOK);
        EXPECT_EQ(device->FinishRender(), kOK);
        EXPECT_EQ(device->Reset(kKeepCurrent, kKeepCurrent, kKeepCurrent), kOK);
        EXPECT_FALSE(device->IsWindowed());
        EXPECT_EQ(device->GetBackBufferWidth(), 1024u);
        // Stop and clearing the injected failures let the next case Start again without the
        // "already started" fatal and without the last case's failure.
        device->Stop();
        d3d9_testing::ClearInjectedFailures();
    }
}

// A Present that reports device loss marks the device lost. StartRender then tests the cooperative
// level: while that call still reports loss, it returns kDeviceLost, and the next call resets the
// device and renders.
TEST_F(DeviceDXTest, ALostDeviceIsResetByTheNextStartRender) {
    ASSERT_EQ(StartWindowed(), kOK);
    d3d9_testing::InjectFailure("IDirect3DDevice9::Present", D3DERR_DEVICELOST);
    EXPECT_EQ(device->FlipBackBuffer(), kDeviceLost);
    EXPECT_TRUE(device->IsDeviceLost());

    d3d9_testing::InjectFailure("IDirect3DDevice9::TestCooperativeLevel", D3DERR_DEVICELOST);
    EXPECT_EQ(device->StartRender(), kDeviceLost);  // cannot be reset yet
    EXPECT_TRUE(device->IsDeviceLost());

    ASSERT_EQ(device->StartRender(), kOK);
    EXPECT_FALSE(device->IsDeviceLost());
    ASSERT_EQ(device->FinishRender(), kOK);
    EXPECT_EQ(device->FlipBackBuffer(), kOK);

    // Present errors map differently: WASSTILLDRAWING becomes a kDeviceFailure result, while an
    // internal driver error is fatal.
    d3d9_testing::InjectFailure("IDirect3DDevice9::Present", D3DERR_WASSTILLDRAWING);
    EXPECT_EQ(device->FlipBackBuffer(), kDeviceFailure);
    d3d9_testing::InjectFailure("IDirect3DDevice9::Present", D3DERR_DRIVERINTERNALERROR);
    EXPECT_FATAL(device->FlipBackBuffer(), "Internal driver error");
}

// Growing the outer window by 80×40 grows the client area by the same amount. The device resets to
// the new client size during the resize, and the read-back pixel count confirms it.
TEST_F(DeviceDXTest, ResizingTheWindowResetsTheDeviceToTheNewClientSize) {
    ASSERT_EQ(StartWindowed(), kOK);
    RECT outer{};
    GetWindowRect(Handle(), &outer);
    SetWindowPos(Handle(), nullptr, outer.left, outer.top, outer.right - outer.left + 80,
                 outer.bottom - outer.top + 40, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_EQ(device->GetBackBufferWidth(), unsigned(kWidth + 80));
    EXPECT_EQ(device->GetBackBufferHeight(), unsigned(kHeight + 40));
    ASSERT_EQ(device->ClearBackBuffer(true, 0xFF112233, true, 1.0f), kOK);
    EXPECT_EQ(ReadBack().size(), std::size_t(kWidth + 80) * (kHeight + 40));

    ShowWindow(Handle(), SW_MINIMIZE);  // 0 × 0: no reset
    EXPECT_EQ(device->GetBackBufferWidth(), unsigned(kWidth + 80));
    // Restoring brings back the same client size, so the width stays at kWidth + 80.
    ShowWindow(Handle(), SW_RESTORE);
    EXPECT_EQ(device->GetBackBufferWidth(), unsigned(kWidth + 80));
    EXPECT_EQ(device->StartRender(), kOK);
    EXPECT_EQ(device->FinishRender(), kOK);
}

// Answers every resize by trying to use the device, as a window procedure might.
class CReenteringReceiver : public IEventReceiver {
public:
    // Calls into the device from inside the window's event delivery and stores what it saw. It
    // does nothing once the device pointer is cleared.
    void OnEvent(const SEvent& event) override {
        if (event.category != kWindowEvent || device == nullptr) return;
        sawBusy = device->IsBusy();
        startRender = device->StartRender();
        flip = device->FlipBackBuffer();
    }
    IRenderDevice* device = nullptr;
    bool sawBusy = false;
    EResult startRender = kOK;
    EResult flip = kOK;
};

// A window whose client area is 200×0 is created. While Start grows the height to 1, the device is
// busy, so calls made from inside the resize event get kDeviceBusy.
TEST_F(DeviceDXTest, AnEmptyClientAreaGrowsByAPixelWhileTheDeviceIsBusy) {
    CReenteringReceiver reentering;
    window->Destroy();  // one engine window at a time
    window.reset();
    window.reset(CreateOSWindow("Flat", &input, &reentering, 200, 100));
    ASSERT_NE(window, nullptr);
    IOSWindow* flat = window.get();
    const HWND handle = Handle();
    // AdjustWindowRect turns a 200×0 client rectangle into the outer size for these styles, so
    // SetWindowPos leaves a zero-height client area.
    RECT outer{0, 0, 200, 0};
    AdjustWindowRect(&outer, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, FALSE);
    SetWindowPos(handle, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_EQ(flat->GetClientHeight(), 0);
    reentering.device = device.get();
    ASSERT_EQ(device->Start(flat, kWindowedMode, kHardware, 0, 1), kOK);
    EXPECT_EQ(device->GetBackBufferWidth(), 200u);
    EXPECT_EQ(device->GetBackBufferHeight(), 1u);
    EXPECT_EQ(flat->GetClientHeight(), 1);
    EXPECT_TRUE(reentering.sawBusy);
    EXPECT_EQ(reentering.startRender, kDeviceBusy);
    EXPECT_EQ(reentering.flip, kDeviceBusy);
    EXPECT_FALSE(device->IsBusy());
    // The pointer is cleared so later window events during teardown return early instead of
    // reaching the device.
    reentering.device = nullptr;
}

// The depth bit counts cover depth and stencil together: D24S8 counts as 32 and D15S1 as 16. A
// colour format gives -1 for both depth and stencil.
TEST(DeviceDXConversionTest, DepthStencilBitsAndDeviceTypes) {
    EXPECT_EQ(DepthFormatBits(D3DFMT_D24S8), 32);
    EXPECT_EQ(DepthFormatBits(D3DFMT_D15S1), 16);
    EXPECT_EQ(DepthFormatBits(D3DFMT_X8R8G8B8), -1);
    EXPECT_EQ(StencilFormatBits(D3DFMT_D24X8), 0);
    EXPECT_EQ(StencilFormatBits(D3DFMT_D24X4S4), 4);
    EXPECT_EQ(StencilFormatBits(D3DFMT_D24FS8), 8);
    EXPECT_EQ(StencilFormatBits(D3DFMT_R5G6B5), -1);
    EXPECT_EQ(DeviceTypeToD3D(kReference), D3DDEVTYPE_REF);
    EXPECT_EQ(DeviceTypeFromD3D(D3DDEVTYPE_HAL), kHardware);
    EXPECT_FATAL(DeviceTypeToD3D(kSoftware), "Software device type unimplemented");
    EXPECT_FATAL(DeviceTypeFromD3D(D3DDEVTYPE_SW), "Software device type unimplemented");
    EXPECT_FATAL(DeviceTypeToD3D(static_cast<EDeviceType>(7)), "Invalid device type");
}

// The factory is the core's last line: a failure is shown in the exception box and ends the
// process with exit code 1.
TEST(CreateRenderDeviceDeathTest, AnUnsupportedAPIIsShownAndEndsTheProcess) {
    // The "threadsafe" style runs the death test in a fresh process, so the message box capture
    // and atexit handler start clean there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static win32_testing::MessageBoxCapture capture;
            std::atexit([] {
                for (const auto& box : capture.Boxes()) {
                    std::string text = box.text;
                    std::replace(text.begin(), text.end(), '\n', '/');
                    std::fprintf(stderr, "[%s] %s\n", box.caption.c_str(), text.c_str());
                }
            });
            CreateRenderDevice(1);
        },
        ::testing::ExitedWithCode(1),
        "\\[Vektor: Exception\\] Unsupported API//File: Vekt-Render.cpp,  Line: [0-9]+//Call stack: vekt::CreateRenderDevice\n");
}

// The Direct3D factory builds the display mode profile at construction but creates no device until
// Start.
TEST(CreateRenderDeviceTest, Direct3DMakesADeviceWithAProfile) {
    std::unique_ptr<IRenderDevice> device(CreateRenderDevice(kAPIDirect3D9));
    ASSERT_NE(device, nullptr);
    EXPECT_GT(device->GetNumDisplayModes(), 0u);
    EXPECT_FALSE(device->IsDeviceCreated());
}

}  // namespace
