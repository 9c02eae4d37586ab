#pragma once
// The engine's pixel formats in Direct3D 9 terms, for the device's modes and the textures. Kept on
// the Direct3D side so that the API-independent interfaces name no Direct3D type.

#include "Platform/D3D9/D3D9Types.h"
#include "Vekt-Render/Interface/IRenderDevice.h"

namespace vekt {

// The Direct3D 9 format of an engine format; D3DFMT_UNKNOWN for any other value.
D3DFORMAT FormatToD3D(EPixelFormat format);
// The engine format of a Direct3D 9 format (the palettised ones count as kA8R8G8B8);
// kNoPixelFormat when it has no engine equivalent.
EPixelFormat FormatFromD3D(D3DFORMAT format);

}  // namespace vekt
