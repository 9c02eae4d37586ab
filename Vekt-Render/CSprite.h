#pragma once
// A sprite of the texture manager, which draws all of its sprites in one batch.

#include "Vekt-Render/Interface/ISprite.h"

namespace vekt {

class CSprite : public ISprite {
public:
    // Queues the sprite in the texture manager's batch, which draws it when the batch ends.
    virtual void Draw() = 0;
};

}  // namespace vekt
