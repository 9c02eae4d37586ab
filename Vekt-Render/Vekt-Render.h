#pragma once
// The core engine's render device factory.

#include "Vekt-Render/Interface/IRenderDevice.h"

namespace vekt {

// API codes of CreateRenderDevice.
constexpr int kAPIDirect3D9 = 0;

// A render device on the graphics API `api` (kAPIDirect3D9), its system profile built, not
// started. The caller owns it and deletes it through the interface.
//
// This is the core's top-level exception boundary: nothing leaves it as an exception. Whatever
// is raised inside (an unsupported API, a device that cannot be made) is shown in the
// "Vektor: Exception" message box and the process ends with exit code 1.
IRenderDevice* CreateRenderDevice(int api);

}  // namespace vekt
