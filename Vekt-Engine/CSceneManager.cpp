#include "Vekt-Engine/CSceneManager.h"

#include <algorithm>
#include <memory>

#include "Vekt-Common/Interface/Exceptions.h"
#include "Vekt-Engine/CCamera.h"
#include "Vekt-Engine/CInstance.h"

namespace vekt {

ISceneManager* CreateSceneManager() {
    return VEKT_GUARD("vekt::CreateSceneManager", [] { return new CSceneManager(); });
}

CSceneManager::~CSceneManager() {
    // Children are never deleted by their parents, so each object goes exactly once; a node whose
    // parent went first is simply parentless by its own turn.
    while (!nodes_.empty()) {
        CPositionNode* const last = nodes_.back();
        nodes_.pop_back();
        delete last;
    }
}

template <class Object>
Object* CSceneManager::Adopt(Object* object) {
    std::unique_ptr<Object> owned(object);
    nodes_.push_back(owned.get());
    return owned.release();
}

IInstance* CSceneManager::CreateInstance(IMesh* mesh, const CVector3& position, const CVector3& angles,
                                         ERotationOrder order, const CVector3& scale) {
    return VEKT_GUARD("vekt::CSceneManager::CreateInstance", [&]() -> IInstance* {
        return Adopt(new CInstance(mesh, position, angles, order, scale));
    });
}

IInstance* CSceneManager::CreateInstance(IMesh* mesh, const CMatrix4x4& matrix) {
    return VEKT_GUARD("vekt::CSceneManager::CreateInstance",
                      [&]() -> IInstance* { return Adopt(new CInstance(mesh, matrix)); });
}

IInstance* CSceneManager::CreateInstance(IMesh* mesh) {
    return VEKT_GUARD("vekt::CSceneManager::CreateInstance", [&]() -> IInstance* { return Adopt(new CInstance(mesh)); });
}

void CSceneManager::RemoveInstance(IInstance* instance) {
    VEKT_GUARD("vekt::CSceneManager::RemoveInstance", [&] { Remove(instance); });
}

ICamera* CSceneManager::CreateCamera(const CVector3& position, const CVector3& angles, ERotationOrder order,
                                     float nearZ, float farZ, float aspect, float fov, float apertureWidth,
                                     bool orthographic) {
    return VEKT_GUARD("vekt::CSceneManager::CreateCamera", [&]() -> ICamera* {
        return Adopt(new CCamera(position, angles, order, nearZ, farZ, aspect, fov, apertureWidth, orthographic));
    });
}

ICamera* CSceneManager::CreateCamera(const CMatrix4x4& matrix, float nearZ, float farZ, float aspect, float fov,
                                     float apertureWidth, bool orthographic) {
    return VEKT_GUARD("vekt::CSceneManager::CreateCamera", [&]() -> ICamera* {
        return Adopt(new CCamera(matrix, nearZ, farZ, aspect, fov, apertureWidth, orthographic));
    });
}

void CSceneManager::RemoveCamera(ICamera* camera) {
    VEKT_GUARD("vekt::CSceneManager::RemoveCamera", [&] { Remove(camera); });
}

template <class Interface>
void CSceneManager::Remove(Interface* object) {
    // Deleting an object this manager does not hold would free it twice (once more by its real
    // owner, or again after an earlier removal) or free memory never allocated here. The object
    // is only compared, never touched, until it is found among the live ones.
    if (object == nullptr) VEKT_FATAL("Invalid parameter");
    const auto found = std::find_if(nodes_.begin(), nodes_.end(),
                                    [&](CPositionNode* node) { return dynamic_cast<Interface*>(node) == object; });
    if (found == nodes_.end()) VEKT_FATAL("Invalid parameter");
    CPositionNode* const owned = *found;
    nodes_.erase(found);
    delete owned;
}

void CSceneManager::Update() {
    VEKT_GUARD("vekt::CSceneManager::Update", [&] {
        // A node with a parent is reached through it; the list only starts the walk at roots.
        for (CPositionNode* node : nodes_) {
            if (node->GetParent() == nullptr) node->Render(kIdentityMatrix);
        }
    });
}

}  // namespace vekt
