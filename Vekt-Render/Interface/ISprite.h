#pragma once
// A 2D image on the screen, drawn with every other sprite of its texture manager in one batch.
// Positions are in pixels; z is the depth that orders overlapping sprites.

namespace vekt {

class ISprite {
public:
    virtual ~ISprite() = default;

    virtual float GetX() const = 0;
    virtual float GetY() const = 0;
    virtual void SetX(float x) = 0;
    virtual void SetY(float y) = 0;
    virtual void SetZ(float z) = 0;
    virtual void SetPosition(float x, float y) = 0;
    virtual void MoveX(float distance) = 0;
    virtual void MoveY(float distance) = 0;
    virtual void Move(float dx, float dy) = 0;
};

}  // namespace vekt
