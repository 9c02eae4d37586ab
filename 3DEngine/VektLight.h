#pragma once
// CVektLight: a front-end point light of the core engine, which renders without dynamic lights.
// The light is not part of the core scene; it is a bare point that remembers where it was put, so
// the position getters return what the setters and moves stored. It has no orientation, scale or
// parent: rotations, LookAt and scaling do nothing, SetMatrix keeps only the position, it cannot
// be attached to a parent (false) and nothing can be attached to it (false). Colour, radius and
// switching do nothing.

#include "3DEngine/VektSceneNode.h"
#include "Mora-Engine/ILight.h"
#include "Mora-Engine/MoraTypes.h"
#include "Vekt-Engine/CPositionNode.h"

namespace mora {

class CVektLight : public ILight, public CVektSceneNode {
public:
    CVektLight();
    CVektLight(const CVektLight&) = delete;
    CVektLight& operator=(const CVektLight&) = delete;

    int GetType() override { return kPointLight; }
    void SetOn(bool) override {}
    void SetColour(float, float, float) override {}
    void SetRadius(float) override {}

    void ResetRotation() override {}
    void LookAt(float, float, float) override {}
    void RotateX(float) override {}
    void RotateY(float) override {}
    void RotateZ(float) override {}
    void RotateLocalX(float) override {}
    void RotateLocalY(float) override {}
    void RotateLocalZ(float) override {}
    void Scale(float) override {}
    void ScaleX(float) override {}
    void ScaleY(float) override {}
    void ScaleZ(float) override {}
    void ResetScale() override {}
    void SetMatrix(const float matrix[16]) override;
    bool AttachToParent(ISceneNode*) override { return false; }

protected:
    bool TakesChildren() const override { return false; }

private:
    // Only its position ever changes; it never has a parent.
    vekt::CPositionNode point_;
};

}  // namespace mora
