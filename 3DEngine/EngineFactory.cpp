#include "Mora-Engine/EngineFactory.h"

#include "3DEngine/IrrlichtEngine.h"

namespace mora {

I3DEngine* MakeEngine(EEngineType type) {
    switch (type) {
        case kCore:
        case kCoreLegacy:
            return nullptr;  // the core-engine front end joins when it is built
        case kIrrlicht:
            return new CIrrlichtEngine();
    }
    return nullptr;
}

}  // namespace mora
