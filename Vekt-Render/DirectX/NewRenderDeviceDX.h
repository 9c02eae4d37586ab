#pragma once
// The device factory's way to the Direct3D 9 device: through this, the API-independent half
// chooses the device without seeing a Direct3D declaration.

#include <memory>
#include <string>

#include "Vekt-Render/Interface/IRenderDevice.h"

namespace vekt {

// A CRenderDeviceDX with its system profile built from the file at `profilePath` (empty: none).
std::unique_ptr<IRenderDevice> NewRenderDeviceDX(const std::string& profilePath);

}  // namespace vekt
