#pragma once
// The scene manager creates, owns and deletes every instance and camera of the core scene, and
// once per frame walks the scene so that every node's absolute matrix is current, every camera's
// projection is calculated and every instance has handed its primitives to its render buckets.
// It draws nothing itself: the caller then lets the render manager draw the buckets.
//
// New objects start without a parent; attach them with the position-node operations. Parent and
// child links never own, so a node created elsewhere may hang below a managed one: it is updated
// through its parent but never deleted here.

#include "Vekt-Common/CMatrix4x4.h"
#include "Vekt-Engine/Interface/ICamera.h"
#include "Vekt-Engine/Interface/IInstance.h"

namespace vekt {

class ISceneManager {
public:
    // Deletes every object it created, the last created first.
    virtual ~ISceneManager() = default;

    // An instance of mesh (a CMesh) as CInstance's constructors make it: placed by position,
    // rotation and scale; by a matrix; or as the mesh's root node. A constructor's failure passes
    // on and nothing is added.
    virtual IInstance* CreateInstance(IMesh* mesh, const CVector3& position, const CVector3& angles,
                                      ERotationOrder order, const CVector3& scale) = 0;
    virtual IInstance* CreateInstance(IMesh* mesh, const CMatrix4x4& matrix) = 0;
    virtual IInstance* CreateInstance(IMesh* mesh) = 0;
    // Deletes an instance this manager created. A null pointer, or an instance it does not hold,
    // throws "Invalid parameter" and deletes nothing. Not between a scene update and the end of
    // that frame's drawing: the buckets still point into the instance.
    virtual void RemoveInstance(IInstance* instance) = 0;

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
