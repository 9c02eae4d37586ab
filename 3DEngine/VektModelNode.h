#pragma once
// CVektModelNode: one frame inside a model, moved through the instance's matrix for that frame
// relative to its parent frame. World values go through the frames above it. Frame 0, the root,
// is placed by the instance itself: its node acts on the instance's own node and parent exactly as
// the model does, so moving it moves the whole model. Model nodes cannot be parented.

#include <cstdint>

#include "3DEngine/VektTransformNode.h"
#include "Vekt-Engine/Interface/IInstance.h"

namespace mora {

class CVektModelNode : public CVektTransformNode {
public:
    // frame must be below the instance's node count. While the legacy flag is set, the legacy
    // angles start as those of the frame's matrix.
    CVektModelNode(vekt::IInstance* instance, std::uint32_t frame);

    std::uint32_t GetFrame() const { return frame_; }

    // Warn and give false.
    bool AttachToParent(ISceneNode* parent) override;
    bool DetachFromParent() override;
    bool EnableCollisions(IModel* world, float gravity, float radiusX, float radiusY, float radiusZ) override;

protected:
    vekt::CPositionMatrix& LocalMatrix() override;
    bool HasParent() override;
    vekt::CMatrix4x4 WorldMatrix() override;
    vekt::CMatrix4x4 ParentWorldMatrix() override;

private:
    bool IsRoot() const { return frame_ == 0; }
    // The instance's absolute node matrices, brought up to date from the scene's root down.
    void UpdateNodeMatrices();

    vekt::IInstance* instance_;
    std::uint32_t frame_;
    std::uint32_t parentFrame_;
};

}  // namespace mora
