#pragma once
// CIrrlichtCamera: a front-end camera on an Irrlicht camera scene node.

#include "3DEngine/IrrlichtSceneNode.h"
#include "Mora-Engine/ICamera.h"

namespace irr::scene {
class ICameraSceneNode;
}  // namespace irr::scene

namespace mora {

class CIrrlichtCamera : public ICamera, public CIrrlichtSceneNode {
public:
    CIrrlichtCamera(int type, irr::scene::ICameraSceneNode* camera, irr::scene::ISceneManager* sceneManager);
    ~CIrrlichtCamera() override;

    irr::scene::ICameraSceneNode* GetCameraNode() const { return camera_; }
    // A camera moved only by the program looks along its node's +Z: aim it before the frame.
    void PrepareFrame();

    int GetType() override { return type_; }
    void SetNearDistance(float distance) override;
    void SetFarDistance(float distance) override;
    void SetMoveSpeed(float speed) override;
    float GetMoveSpeed() override;
    void SetTurnSpeed(float speed) override;
    float GetTurnSpeed() override;

private:
    int type_;
    irr::scene::ICameraSceneNode* camera_;
};

}  // namespace mora
