#pragma once
// A Direct3D render device on a real window (SDL's offscreen driver) with adapter 0 reporting a
// chosen list of display modes, and a read-back of the back buffer.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Platform/D3D9/Testing.h"
#include "Platform/Win32/Win32Window.h"
#include "Vekt-Common/Interface/IOSWindow.h"
#include "Vekt-Render/CWindowReceiver.h"
#include "Vekt-Render/DirectX/CRenderDeviceDX.h"

namespace test_device {

using namespace vekt;

class CIgnoringReceiver : public IEventReceiver {
public:
    void OnEvent(const SEvent&) override {}
};

inline const std::vector<D3DDISPLAYMODE> kChosenModes = {
    {640, 480, 60, D3DFMT_X8R8G8B8},  {800, 600, 60, D3DFMT_R5G6B5},  {640, 480, 75, D3DFMT_X8R8G8B8},
    {1024, 768, 60, D3DFMT_X8R8G8B8}, {640, 480, 60, D3DFMT_R5G6B5},
};

class DeviceDXTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    void SetUp() override {
        d3d9_testing::ResetAll();
        d3d9_testing::SetAdapterModes(kChosenModes);
        device = std::make_unique<CRenderDeviceDX>("");
        receiver = std::make_unique<CWindowReceiver>(device.get());
        window.reset(CreateOSWindow("Device test", &input, receiver.get(), kWidth, kHeight));
        ASSERT_NE(window, nullptr);
    }

    void TearDown() override {
        device.reset();
        if (window != nullptr) window->Destroy();
        window.reset();
        d3d9_testing::ResetAll();
    }

    HWND Handle() const { return *static_cast<HWND*>(window->GetHandle()); }

    EResult StartWindowed(std::uint32_t flags = 0, std::uint32_t backBuffers = 1) {
        return device->Start(window.get(), kWindowedMode, kHardware, flags, backBuffers);
    }

    // The back buffer as 0xAARRGGBB pixels, rows from the top.
    std::vector<std::uint32_t> ReadBack() const {
        IDirect3DDevice9* d3d = device->GetD3DDevice();
        IDirect3DSurface9* backBuffer = nullptr;
        EXPECT_EQ(d3d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
        D3DSURFACE_DESC desc{};
        backBuffer->GetDesc(&desc);
        IDirect3DSurface9* copy = nullptr;
        EXPECT_EQ(d3d->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                   nullptr),
                  D3D_OK);
        EXPECT_EQ(d3d->GetRenderTargetData(backBuffer, copy), D3D_OK);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        std::vector<std::uint32_t> picture(std::size_t(desc.Width) * desc.Height);
        for (UINT row = 0; row < desc.Height; ++row) {
            std::memcpy(picture.data() + std::size_t(row) * desc.Width,
                        static_cast<const BYTE*>(locked.pBits) + std::size_t(row) * locked.Pitch, desc.Width * 4);
        }
        copy->UnlockRect();
        copy->Release();
        backBuffer->Release();
        return picture;
    }

    CIgnoringReceiver input;
    std::unique_ptr<CRenderDeviceDX> device;
    std::unique_ptr<CWindowReceiver> receiver;
    std::unique_ptr<IOSWindow> window;
};

}  // namespace test_device
