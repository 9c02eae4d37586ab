// platform-demo: the platform layer at work. Opens a 1280 x 720 window through the engine's
// window and render device, and draws a spinning textured cube with a small one in orbit.
// Arrow keys turn the view, resizing the window resets the device, Escape quits.
//
//   platform-demo [--frames N] [--screenshot FILE.bmp]
//     --frames N         quit by itself after N frames (for scripted runs)
//     --screenshot FILE  with --frames: save the last frame as a 24-bit BMP picture

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <memory>
#include <string>

#include "Platform/D3D9/CComRef.h"
#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/Win32Input.h"
#include "Platform/Win32/Win32Window.h"
#include "Vekt-Common/CInputReceiver.h"
#include "Vekt-Common/Interface/IOSTimer.h"
#include "Vekt-Common/Interface/IOSWindow.h"
#include "Vekt-Render/CWindowReceiver.h"
#include "Vekt-Render/DirectX/CRenderDeviceDX.h"
#include "Vekt-Render/Vekt-Render.h"
#include "tools/platform-demo/CubeScene.h"

namespace {

using namespace vekt;

constexpr float kTurnSpeed = 1.5f;  // radians per second while an arrow key is held
constexpr float kSpinSpeed = 0.8f;

int Fail(const std::string& text) {
    MessageBoxA(nullptr, text.c_str(), "platform-demo", MB_OK | MB_ICONEXCLAMATION);
    return 1;
}

// The word after `option`, or null.
const char* OptionValue(int argc, char** argv, const char* option) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], option) == 0) return argv[i + 1];
    }
    return nullptr;
}

void PutLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Saves the back buffer (32-bit pixels) as a bottom-up 24-bit BMP picture.
bool SaveScreenshot(IDirect3DDevice9* device, const char* file) {
    d3d9::CComRef<IDirect3DSurface9> backBuffer;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer.Out()))) return false;
    D3DSURFACE_DESC desc{};
    backBuffer->GetDesc(&desc);
    d3d9::CComRef<IDirect3DSurface9> copy;
    bool saved = false;
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM,
                                                      copy.Out(), nullptr)) &&
        SUCCEEDED(device->GetRenderTargetData(backBuffer.Get(), copy.Get())) &&
        SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        std::ofstream out(file, std::ios::binary);
        const std::uint32_t rowBytes = (desc.Width * 3 + 3) & ~3u;
        out.put('B');
        out.put('M');
        PutLittleEndian(out, 54 + rowBytes * desc.Height, 4);
        PutLittleEndian(out, 0, 4);
        PutLittleEndian(out, 54, 4);
        PutLittleEndian(out, 40, 4);
        PutLittleEndian(out, desc.Width, 4);
        PutLittleEndian(out, desc.Height, 4);
        PutLittleEndian(out, 1, 2);
        PutLittleEndian(out, 24, 2);
        for (int i = 0; i < 6; ++i) PutLittleEndian(out, 0, 4);
        for (UINT row = desc.Height; row-- > 0;) {
            const auto* pixels = reinterpret_cast<const std::uint32_t*>(static_cast<const BYTE*>(locked.pBits) +
                                                                         row * locked.Pitch);
            for (UINT x = 0; x < desc.Width; ++x) PutLittleEndian(out, pixels[x], 3);
            for (UINT pad = desc.Width * 3; pad < rowBytes; ++pad) out.put(0);
        }
        saved = static_cast<bool>(out);
        copy->UnlockRect();
    }
    return saved;
}

// A windowed device, with vertical sync when the desktop mode offers it.
EResult StartDevice(IRenderDevice& device, IOSWindow& window) {
    const EResult result = device.Start(&window, kWindowedMode, kHardware, kModeVSync, 1);
    if (result != kUnsupportedCaps) return result;
    return device.Start(&window, kWindowedMode, kHardware, 0, 1);
}

struct SView {
    float yaw = 0.4f;
    float pitch = 0.3f;
    float spin = 0.0f;
};

void Steer(CInputReceiver& input, SView& view, float seconds) {
    if (input.KeyDown(VK_LEFT)) view.yaw += kTurnSpeed * seconds;
    if (input.KeyDown(VK_RIGHT)) view.yaw -= kTurnSpeed * seconds;
    if (input.KeyDown(VK_UP)) view.pitch += kTurnSpeed * seconds;
    if (input.KeyDown(VK_DOWN)) view.pitch -= kTurnSpeed * seconds;
    view.spin += kSpinSpeed * seconds;
}

// One picture; a device that is busy or lost skips it and is reset by a later StartRender.
void DrawFrame(IRenderDevice& device, platform_demo::CCubeScene& scene, const SView& view) {
    device.ClearBackBuffer(true, D3DCOLOR_XRGB(24, 32, 48), true, 1.0f);
    if (device.StartRender() != kOK) return;
    scene.Draw(view.yaw, view.pitch, view.spin, device.GetAspectRatio());
    device.FinishRender();
    device.FlipBackBuffer();
}

int Run(IRenderDevice& device, IOSWindow& window, CInputReceiver& input, long frameLimit, const char* screenshot) {
    auto* direct3D = dynamic_cast<CRenderDeviceDX*>(&device);
    platform_demo::CCubeScene scene(direct3D->GetD3DDevice(), device.GetBufferManager());
    std::unique_ptr<IOSTimer> timer(CreateOSTimer());
    SView view;
    for (long frame = 1; window.ProcessMessages(); ++frame) {
        if (input.KeyPressed(VK_ESCAPE)) break;
        Steer(input, view, timer->GetLapTime());
        DrawFrame(device, scene, view);
        if (frame == frameLimit) {
            if (screenshot != nullptr && !SaveScreenshot(direct3D->GetD3DDevice(), screenshot)) return 1;
            break;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (GetSystemMetrics(SM_CMONITORS) == 0) {
        std::fputs("platform-demo: no display to show a window on; start it in a desktop session\n", stderr);
        return 1;
    }
    CInputReceiver input;
    std::unique_ptr<IRenderDevice> device(CreateRenderDevice(kAPIDirect3D9));
    CWindowReceiver windowReceiver(device.get());
    std::unique_ptr<IOSWindow> window(CreateOSWindow("Vektor platform demo", &input, &windowReceiver, 1280, 720));
    if (window == nullptr) return Fail("The window cannot be created.");
    if (StartDevice(*device, *window) != kOK) return Fail("The render device cannot be started on the window.");
    window->Show();
    int exitCode = 0;
    try {
        const char* frames = OptionValue(argc, argv, "--frames");
        exitCode = Run(*device, *window, input, frames != nullptr ? std::strtol(frames, nullptr, 10) : 0,
                       OptionValue(argc, argv, "--screenshot"));
    } catch (const CFatalException& fatal) {
        fatal.Display();
        exitCode = 1;
    } catch (const std::exception& failure) {
        exitCode = Fail(failure.what());
    }
    device.reset();  // stops the device while its window still exists
    window->Destroy();
    return exitCode;
}
