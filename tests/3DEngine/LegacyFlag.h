#pragma once
// Sets the front end's process-wide legacy flag the only way a program can, through New3DEngine,
// and clears it again when it goes.

#include "Mora-Engine/Mora-Engine.h"

namespace testing_support {

class LegacyFlag {
public:
    explicit LegacyFlag(bool set) { Make(set ? mora::kCoreLegacy : mora::kCore); }
    ~LegacyFlag() { Make(mora::kCore); }
    LegacyFlag(const LegacyFlag&) = delete;
    LegacyFlag& operator=(const LegacyFlag&) = delete;

private:
    static void Make(int type) {
        if (mora::I3DEngine* engine = mora::New3DEngine(type)) engine->Delete();
    }
};

}  // namespace testing_support
