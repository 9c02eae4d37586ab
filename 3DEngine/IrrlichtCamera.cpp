#include "3DEngine/IrrlichtCamera.h"

#include <irrlicht.h>

#include "Mora-Engine/CMoraException.h"
#include "Mora-Engine/MoraTypes.h"

namespace mora {

CIrrlichtCamera::CIrrlichtCamera(int type, irr::scene::ICameraSceneNode* camera, irr::scene::ISceneManager* sceneManager)
    : CIrrlichtSceneNode(camera, sceneManager), type_(type), camera_(camera) {}

CIrrlichtCamera::~CIrrlichtCamera() {
    // The scene manager keeps its own reference on the active camera; a removed camera gives it up.
    if (GetSceneManager()->getActiveCamera() == camera_) GetSceneManager()->setActiveCamera(nullptr);
}

void CIrrlichtCamera::PrepareFrame() {
    if (type_ != kManual) return;  // the other types are aimed by their Irrlicht animators
    UpdateAbsolute();
    const irr::core::matrix4& world = camera_->getAbsoluteTransformation();
    irr::core::vector3df forward(0.0f, 0.0f, 1.0f);
    irr::core::vector3df up(0.0f, 1.0f, 0.0f);
    world.rotateVect(forward);
    world.rotateVect(up);
    camera_->setTarget(camera_->getAbsolutePosition() + forward);
    camera_->setUpVector(up);
}

void CIrrlichtCamera::SetNearDistance(float distance) { camera_->setNearValue(distance); }

void CIrrlichtCamera::SetFarDistance(float distance) { camera_->setFarValue(distance); }

void CIrrlichtCamera::SetMoveSpeed(float) { MORA_WARNING("Camera speed adjustment is not supported for Irrlicht devices"); }

float CIrrlichtCamera::GetMoveSpeed() {
    MORA_WARNING("Camera speed adjustment is not supported for Irrlicht devices");
    return 0.0f;
}

void CIrrlichtCamera::SetTurnSpeed(float) { MORA_WARNING("Camera speed adjustment is not supported for Irrlicht devices"); }

float CIrrlichtCamera::GetTurnSpeed() {
    MORA_WARNING("Camera speed adjustment is not supported for Irrlicht devices");
    return 0.0f;
}

}  // namespace mora
