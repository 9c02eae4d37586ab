#include "Mora-Engine/Mora-Engine.h"

#include "Mora-Engine/EngineFactory.h"
#include "Mora-Engine/MoraOperation.h"

namespace mora {

namespace {

bool gLegacyVektDevice = false;

}  // namespace

bool IsLegacyVektDevice() { return gLegacyVektDevice; }

I3DEngine* New3DEngine(int type) {
    return MORA_OPERATION("", "New3DEngine", [&]() -> I3DEngine* {
        switch (type) {
            case kCore:
                gLegacyVektDevice = false;
                return MakeEngine(kCore);
            case kCoreLegacy:
                gLegacyVektDevice = true;
                return MakeEngine(kCoreLegacy);
            case kIrrlicht:
                return MakeEngine(kIrrlicht);
            default:
                MORA_THROW("Unsupported engine type");
        }
    });
}

}  // namespace mora
