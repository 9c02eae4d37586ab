#pragma once
// CVektModel: a front-end model on a core instance that the scene manager made. It owns one model
// node per frame of the mesh and removes its instance from the scene manager when it is
// destroyed. The mesh that made it (a CVektMesh) owns the model.

#include <memory>
#include <string>
#include <vector>

#include "3DEngine/VektModelNode.h"
#include "3DEngine/VektSceneNode.h"
#include "Mora-Engine/IMesh.h"
#include "Mora-Engine/IModel.h"
#include "Vekt-Engine/Interface/IInstance.h"
#include "Vekt-Engine/Interface/ISceneManager.h"

namespace vekt {
class IRenderManager;
}

namespace mora {

class CVektModel : public CVektSceneNode, public virtual IModel {
public:
    // mesh is the front-end mesh the model is made from, returned by GetMesh. The model takes over
    // the instance: when construction fails, the instance is removed too.
    CVektModel(IMesh* mesh, vekt::ISceneManager* sceneManager, vekt::IRenderManager* renderManager,
               vekt::IInstance* instance);
    ~CVektModel() override;
    CVektModel(const CVektModel&) = delete;
    CVektModel& operator=(const CVektModel&) = delete;

    vekt::IInstance* GetInstance() const { return instance_; }

    IMesh* GetMesh() override { return mesh_; }
    int GetNumNodes() override { return static_cast<int>(nodes_.size()); }
    // Null for an index out of range.
    ISceneNode* GetNode(int index) override;
    // The core renders without lighting.
    void EnableLighting(bool) override {}
    // The texture of material 0, whatever the layer; a file that cannot be loaded changes nothing.
    void SetSkin(const std::string& textureFile, int layer = 0) override;
    // Warns: the core engine has no animations.
    void DoQuakeAnimation(int animation) override;

private:
    IMesh* mesh_;
    std::vector<std::unique_ptr<CVektModelNode>> nodes_;
    vekt::ISceneManager* sceneManager_;
    vekt::IRenderManager* renderManager_;
    vekt::IInstance* instance_;
};

}  // namespace mora
