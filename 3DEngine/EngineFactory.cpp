#include "Mora-Engine/EngineFactory.h"

#include "3DEngine/IrrlichtEngine.h"
#include "3DEngine/VektEngine.h"

namespace mora {

I3DEngine* MakeEngine(EEngineType type) {
    switch (type) {
        case kCore:
        case kCoreLegacy:
            return new CVektEngine();
        case kIrrlicht:
            return new CIrrlichtEngine();
    }
    return nullptr;
}

}  // namespace mora
