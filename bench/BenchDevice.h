#pragma once
// The engine's Direct3D render device started windowed on a small offscreen window, as the
// benchmarks that draw or load through the engine use it.

#include <SDL.h>
#include <malloc.h>
#include <unistd.h>

#include <memory>

#include "Vekt-Common/Interface/IEventReceiver.h"
#include "Vekt-Common/Interface/IOSWindow.h"
#include "Vekt-Render/CWindowReceiver.h"
#include "Vekt-Render/DirectX/CRenderDeviceDX.h"

namespace bench {

// What a benchmark that draws through the engine does first: windows and contexts from SDL's
// offscreen driver (no display needed); freed memory kept by the process (see D3D9DrawBench), as
// a software rasteriser's frame memory would otherwise be handed back and faulted in again, frame
// after frame; and the shader folder as the working directory, where the game reads them from.
// False when the folder cannot be entered.
inline bool PrepareEngineProcess(const char* shaderFolder) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    mallopt(M_TRIM_THRESHOLD, -1);
    mallopt(M_MMAP_MAX, 0);
    return chdir(shaderFolder) == 0;
}

class CIgnoringReceiver : public vekt::IEventReceiver {
public:
    void OnEvent(const vekt::SEvent&) override {}
};

struct SEngineDevice {
    CIgnoringReceiver input;
    std::unique_ptr<vekt::CRenderDeviceDX> device;
    std::unique_ptr<vekt::CWindowReceiver> windowReceiver;
    std::unique_ptr<vekt::IOSWindow> window;
    bool started = false;

    SEngineDevice(const char* caption, int width, int height) {
        device = std::make_unique<vekt::CRenderDeviceDX>("");
        windowReceiver = std::make_unique<vekt::CWindowReceiver>(device.get());
        window.reset(vekt::CreateOSWindow(caption, &input, windowReceiver.get(), width, height));
        started = window != nullptr && device->Start(window.get(), vekt::kWindowedMode, vekt::kHardware, 0, 1) == vekt::kOK;
    }
    ~SEngineDevice() {
        device.reset();
        if (window != nullptr) window->Destroy();
    }
    SEngineDevice(const SEngineDevice&) = delete;
    SEngineDevice& operator=(const SEngineDevice&) = delete;
};

}  // namespace bench
