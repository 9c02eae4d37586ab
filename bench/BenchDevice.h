#pragma once
// The engine's Direct3D render device started windowed on a small offscreen window, as the
// benchmarks that draw or load through the engine use it.

#include <memory>

#include "Vekt-Common/Interface/IEventReceiver.h"
#include "Vekt-Common/Interface/IOSWindow.h"
#include "Vekt-Render/CWindowReceiver.h"
#include "Vekt-Render/DirectX/CRenderDeviceDX.h"

namespace bench {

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
