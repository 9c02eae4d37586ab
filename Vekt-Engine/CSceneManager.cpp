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
    // Newest first, each node off the list before it goes. Children are never deleted by their
    // parents, so each object goes exactly once; a node whose parent went first is simply
    // parentless by its own turn.
    while (!nodes_.empty()) {
        const std::unique_ptr<CPositionNode> last = std::move(nodes_.back());
        nodes_.pop_back();
    }
}

template <class Object>
Object* CSceneManager::Adopt(Object* object) {
    // Owned before the list grows, so that an object is deleted if the list cannot take it.
    nodes_.push_back(std::unique_ptr<CPositionNode>(object));
    return object;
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
                                    [&](const auto& node) { return dynamic_cast<Interface*>(node.get()) == object; });
    if (found == nodes_.end()) VEKT_FATAL("Invalid parameter");
    // Off the list before it goes, as in the destructor.
    const std::unique_ptr<CPositionNode> owned = std::move(*found);
    nodes_.erase(found);
}

void CSceneManager::Update() {
    VEKT_GUARD("vekt::CSceneManager::Update", [&] {
        // A node with a parent is reached through it; the list only starts the walk at roots.
        for (const auto& node : nodes_) {
            if (node->GetParent() == nullptr) node->Render(kIdentityMatrix);
        }
    });
}

}  // namespace vekt
