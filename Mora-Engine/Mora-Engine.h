#pragma once
// The front end's factory, and everything a program needs to drive an engine.

#include "Mora-Engine/CMoraException.h"
#include "Mora-Engine/I3DEngine.h"
#include "Mora-Engine/ICamera.h"
#include "Mora-Engine/IFont.h"
#include "Mora-Engine/ILight.h"
#include "Mora-Engine/IMesh.h"
#include "Mora-Engine/IModel.h"
#include "Mora-Engine/ISceneNode.h"
#include "Mora-Engine/ISprite.h"
#include "Mora-Engine/MoraTypes.h"

namespace mora {

// A new, unstarted engine of an EEngineType: 0 the core engine, 1 the core engine with the legacy
// behaviour, 2 Irrlicht. Any other type throws "Unsupported engine type". The caller frees the
// engine with Delete.
I3DEngine* New3DEngine(int type);

// The process-wide legacy flag: set by New3DEngine(1), cleared by New3DEngine(0). The engine type
// of the most recent New3DEngine call decides it for every existing core-engine object.
bool IsLegacyVektDevice();

}  // namespace mora
