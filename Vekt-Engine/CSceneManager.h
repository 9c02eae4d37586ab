#pragma once
// The scene manager: the list of every node it created, in creation order, which it owns.

#include <memory>
#include <vector>

#include "Vekt-Engine/CPositionNode.h"
#include "Vekt-Engine/Interface/ISceneManager.h"

namespace vekt {

class CSceneManager : public ISceneManager {
public:
    CSceneManager() = default;
    ~CSceneManager() override;

    IInstance* CreateInstance(IMesh* mesh, const CVector3& position, const CVector3& angles, ERotationOrder order,
                              const CVector3& scale) override;
    IInstance* CreateInstance(IMesh* mesh, const CMatrix4x4& matrix) override;
    IInstance* CreateInstance(IMesh* mesh) override;
    void RemoveInstance(IInstance* instance) override;

    ICamera* CreateCamera(const CVector3& position, const CVector3& angles, ERotationOrder order, float nearZ,
                          float farZ, float aspect, float fov, float apertureWidth, bool orthographic) override;
    ICamera* CreateCamera(const CMatrix4x4& matrix, float nearZ, float farZ, float aspect, float fov,
                          float apertureWidth, bool orthographic) override;
    void RemoveCamera(ICamera* camera) override;

    void Update() override;

    // The owned nodes in creation order.
    const std::vector<std::unique_ptr<CPositionNode>>& Nodes() const { return nodes_; }

private:
    // Takes over a newly built object: appends its node to the list and returns it.
    template <class Object>
    Object* Adopt(Object* object);
    // Drops the object from the list and deletes it; an object not in the list is refused.
    template <class Interface>
    void Remove(Interface* object);

    std::vector<std::unique_ptr<CPositionNode>> nodes_;
};

}  // namespace vekt
