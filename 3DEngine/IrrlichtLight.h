#pragma once
// CIrrlichtLight: a front-end point light on an Irrlicht light scene node.

#include "3DEngine/IrrlichtSceneNode.h"
#include "Mora-Engine/ILight.h"

namespace irr::scene {
class ILightSceneNode;
}  // namespace irr::scene

namespace mora {

class CIrrlichtLight : public ILight, public CIrrlichtSceneNode {
public:
    CIrrlichtLight(int type, irr::scene::ILightSceneNode* light, irr::scene::ISceneManager* sceneManager);

    int GetType() override { return type_; }
    void SetOn(bool on) override;
    // Diffuse and specular colour alike.
    void SetColour(float red, float green, float blue) override;
    void SetRadius(float radius) override;

private:
    int type_;
    irr::scene::ILightSceneNode* light_;
};

}  // namespace mora
