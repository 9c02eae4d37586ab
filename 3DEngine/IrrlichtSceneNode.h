#pragma once
// CIrrlichtSceneNode: the front end's scene-node operations on an Irrlicht scene node's relative
// position, rotation (degrees) and scale. Cameras, lights and models build on it.

#include <vector3d.h>

#include "Mora-Engine/ISceneNode.h"

namespace irr::scene {
class ISceneManager;
class ISceneNode;
}  // namespace irr::scene

namespace mora {

class CIrrlichtSceneNode : public virtual ISceneNode {
public:
    // Holds a reference on the node; the destructor takes the node out of the scene.
    CIrrlichtSceneNode(irr::scene::ISceneNode* node, irr::scene::ISceneManager* sceneManager);
    ~CIrrlichtSceneNode() override;
    CIrrlichtSceneNode(const CIrrlichtSceneNode&) = delete;
    CIrrlichtSceneNode& operator=(const CIrrlichtSceneNode&) = delete;

    irr::scene::ISceneNode* GetIrrlichtNode() const { return node_; }

    float GetX() override;
    float GetY() override;
    float GetZ() override;
    void SetX(float x) override;
    void SetY(float y) override;
    void SetZ(float z) override;
    void SetPosition(float x, float y, float z) override;

    float GetLocalX() override;
    float GetLocalY() override;
    float GetLocalZ() override;
    void SetLocalX(float x) override;
    void SetLocalY(float y) override;
    void SetLocalZ(float z) override;
    void SetLocalPosition(float x, float y, float z) override;

    void MoveX(float distance) override;
    void MoveY(float distance) override;
    void MoveZ(float distance) override;
    void Move(float dx, float dy, float dz) override;
    void MoveLocalX(float distance) override;
    void MoveLocalY(float distance) override;
    void MoveLocalZ(float distance) override;
    void MoveLocal(float dx, float dy, float dz) override;

    void ResetRotation() override;
    void LookAt(float x, float y, float z) override;
    void LookAt(ISceneNode& target) override;
    void RotateX(float degrees) override;
    void RotateY(float degrees) override;
    void RotateZ(float degrees) override;
    void RotateLocalX(float degrees) override;
    void RotateLocalY(float degrees) override;
    void RotateLocalZ(float degrees) override;

    void Scale(float factor) override;
    void ScaleX(float factor) override;
    void ScaleY(float factor) override;
    void ScaleZ(float factor) override;
    void ResetScale() override;

    void GetMatrix(float matrix[16]) override;
    void SetMatrix(const float matrix[16]) override;

    bool AttachToParent(ISceneNode* parent) override;
    bool DetachFromParent() override;

    bool EnableCollisions(IModel* world, float gravity, float radiusX, float radiusY, float radiusZ) override;

protected:
    irr::scene::ISceneManager* GetSceneManager() const { return sceneManager_; }
    // Brings the absolute transformations of the node and all its ancestors up to date.
    void UpdateAbsolute() const;

private:
    irr::core::vector3df WorldPosition() const;
    void SetWorldPosition(const irr::core::vector3df& world);
    // A world point in the coordinates of the node's parent.
    irr::core::vector3df ToParentSpace(const irr::core::vector3df& world) const;
    void SetWorldComponent(float irr::core::vector3df::*axis, float value);
    void SetLocalComponent(float irr::core::vector3df::*axis, float value);
    void Rotate(float irr::core::vector3df::*axis, float degrees);
    void ScaleComponent(float irr::core::vector3df::*axis, float factor);
    bool IsAncestorOrSelf(const irr::scene::ISceneNode* candidate) const;

    irr::scene::ISceneNode* node_;
    irr::scene::ISceneManager* sceneManager_;
};

}  // namespace mora
