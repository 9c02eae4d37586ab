#include "Mora-Engine/EngineFactory.h"

namespace mora {

I3DEngine* MakeEngine(EEngineType type) {
    switch (type) {
        case kCore:
        case kCoreLegacy:
        case kIrrlicht:
            return nullptr;  // implementations join as they are built
    }
    return nullptr;
}

}  // namespace mora
