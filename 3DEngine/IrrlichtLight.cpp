#include "3DEngine/IrrlichtLight.h"

#include <irrlicht.h>

namespace mora {

CIrrlichtLight::CIrrlichtLight(int type, irr::scene::ILightSceneNode* light, irr::scene::ISceneManager* sceneManager)
    : CIrrlichtSceneNode(light, sceneManager), type_(type), light_(light) {}

void CIrrlichtLight::SetOn(bool on) { light_->setVisible(on); }

void CIrrlichtLight::SetColour(float red, float green, float blue) {
    const irr::video::SColorf colour(red, green, blue);
    irr::video::SLight& data = light_->getLightData();
    data.DiffuseColor = colour;
    data.SpecularColor = colour;
}

void CIrrlichtLight::SetRadius(float radius) { light_->setRadius(radius); }

}  // namespace mora
