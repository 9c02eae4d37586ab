#pragma once
// CVektCamera: a front-end camera on a core camera that the scene manager made. It removes that
// camera from the scene manager when it is destroyed. The speeds are only read by the engine's
// DrawScene, which steers a kFreeLook camera.

#include "3DEngine/VektSceneNode.h"
#include "Mora-Engine/ICamera.h"
#include "Vekt-Engine/Interface/ICamera.h"
#include "Vekt-Engine/Interface/ISceneManager.h"

namespace mora {

class CVektCamera : public ICamera, public CVektSceneNode {
public:
    // type is an ECameraType, stored unchecked (an unknown type behaves as kManual).
    CVektCamera(int type, vekt::ISceneManager* sceneManager, vekt::ICamera* coreCamera);
    ~CVektCamera() override;
    CVektCamera(const CVektCamera&) = delete;
    CVektCamera& operator=(const CVektCamera&) = delete;

    vekt::ICamera* GetCoreCamera() const { return coreCamera_; }

    int GetType() override { return type_; }
    // Keeps the field of view: the aperture scales with the distance.
    void SetNearDistance(float distance) override { coreCamera_->SetNearZ(distance, true); }
    void SetFarDistance(float distance) override { coreCamera_->SetFarZ(distance); }
    void SetMoveSpeed(float speed) override { moveSpeed_ = speed; }
    float GetMoveSpeed() override { return moveSpeed_; }
    void SetTurnSpeed(float speed) override { turnSpeed_ = speed; }
    float GetTurnSpeed() override { return turnSpeed_; }

private:
    int type_;
    float moveSpeed_ = 600.0f;   // units per second
    float turnSpeed_ = 1000.0f;  // degrees per second per pixel of mouse movement
    vekt::ISceneManager* sceneManager_;
    vekt::ICamera* coreCamera_;
};

}  // namespace mora
