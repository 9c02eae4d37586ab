#pragma once
// The window receiver: resets the render device when the window's client area changes size, so
// that a windowed device's back buffers follow the window. A minimised window (0 × 0) and a
// size equal to the back buffer's leave the device alone.

#include "Vekt-Common/Interface/IEventReceiver.h"
#include "Vekt-Render/Interface/IRenderDevice.h"

namespace vekt {

class CWindowReceiver : public IEventReceiver {
public:
    // The device is not owned and must outlive the receiver's window.
    explicit CWindowReceiver(IRenderDevice* device);

    void OnEvent(const SEvent& event) override;

private:
    IRenderDevice* device_;
};

}  // namespace vekt
