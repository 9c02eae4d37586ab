#include "Vekt-Render/CWindowReceiver.h"

#include "Vekt-Common/Interface/Exceptions.h"

namespace vekt {

CWindowReceiver::CWindowReceiver(IRenderDevice* device) : device_(device) {
    VEKT_GUARD("vekt::CWindowReceiver::CWindowReceiver", [&] {
        if (device == nullptr) VEKT_FATAL("Invalid parameter");
    });
}

void CWindowReceiver::OnEvent(const SEvent& event) {
    VEKT_GUARD("vekt::CWindowReceiver::OnEvent", [&] {
        if (event.category != kWindowEvent || (event.type != 0 && event.type != 1)) return;
        const int width = event.code;
        const int height = event.x;
        if (width <= 0 || height <= 0) return;  // minimised
        if (static_cast<std::uint32_t>(width) == device_->GetBackBufferWidth() &&
            static_cast<std::uint32_t>(height) == device_->GetBackBufferHeight())
            return;
        // The result needs no answer here: a device left lost is reset by the next StartRender.
        if (device_->IsDeviceCreated()) device_->Reset(kKeepCurrent, kKeepCurrent, kKeepCurrent);
    });
}

}  // namespace vekt
