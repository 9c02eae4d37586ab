#pragma once
// The scene manager creates, owns and deletes every camera (and instance) of the core scene, and
// once per frame walks the scene so that every node's absolute matrix is current, every camera's
// projection is calculated and every instance has handed its primitives to its render buckets.
// It draws nothing itself: the caller then lets the render manager draw the buckets.
//
// New objects start without a parent; attach them with the position-node operations. Parent and
// child links never own, so a node created elsewhere may hang below a managed one: it is updated
// through its parent but never deleted here.

#include "Vekt-Common/CMatrix4x4.h"
#include "Vekt-Engine/Interface/ICamera.h"

namespace vekt {

class ISceneManager {
public:
    // Deletes every object it created, the last created first.
    virtual ~ISceneManager() = default;

    // A camera as CCamera's constructors make it; a constructor's failure passes on and nothing
    // is added.
    virtual ICamera* CreateCamera(const CVector3& position, const CVector3& angles, ERotationOrder order, float nearZ,
                                  float farZ, float aspect, float fov, float apertureWidth, bool orthographic) = 0;
    virtual ICamera* CreateCamera(const CMatrix4x4& matrix, float nearZ, float farZ, float aspect, float fov,
                                  float apertureWidth, bool orthographic) = 0;
    // Deletes a camera this manager created. A null pointer, or a camera it does not hold,
    // throws "Invalid parameter" and deletes nothing.
    virtual void RemoveCamera(ICamera* camera) = 0;

    // The per-frame traversal: Render with the identity matrix on every parentless node, in
    // creation order; each reaches its subtree, parents before children.
    virtual void Update() = 0;

protected:
    ISceneManager() = default;
    ISceneManager(const ISceneManager&) = delete;
    ISceneManager& operator=(const ISceneManager&) = delete;
};

// A new, empty scene manager; the caller deletes it through the interface.
ISceneManager* CreateSceneManager();

}  // namespace vekt
