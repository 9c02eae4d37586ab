#pragma once
// Inside the front end: allocation of the implementation behind an engine type. New3DEngine
// checks the type and keeps the legacy flag; this only builds the object.

#include "Mora-Engine/I3DEngine.h"
#include "Mora-Engine/MoraTypes.h"

namespace mora {

// A new engine of a valid type, or null when that implementation is not part of this build.
I3DEngine* MakeEngine(EEngineType type);

}  // namespace mora
