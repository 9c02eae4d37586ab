/*
 * Wraps a scene-manager camera as a front-end camera and, when destroyed, removes that camera from
 * the same scene manager.
 */
#include "3DEngine/VektCamera.h"

namespace mora {

CVektCamera::CVektCamera(int type, vekt::ISceneManager* sceneManager, vekt::ICamera* coreCamera)
    : CVektSceneNode(coreCamera), type_(type), sceneManager_(sceneManager), coreCamera_(coreCamera) {}

CVektCamera::~CVektCamera() { sceneManager_->RemoveCamera(coreCamera_); }

}  // namespace mora
