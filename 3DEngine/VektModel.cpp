#include "3DEngine/VektModel.h"

#include "Mora-Engine/CMoraException.h"
#include "Vekt-Render/Interface/IMesh.h"
#include "Vekt-Render/Interface/IRenderManager.h"

namespace mora {

CVektModel::CVektModel(IMesh* mesh, vekt::ISceneManager* sceneManager, vekt::IRenderManager* renderManager,
                       vekt::IInstance* instance)
    : CVektSceneNode(instance),
      mesh_(mesh),
      sceneManager_(sceneManager),
      renderManager_(renderManager),
      instance_(instance) {
    // One node per matrix the instance holds: the frames of its mesh.
    // A model that cannot be built takes its instance out of the scene again.
    try {
        const std::uint32_t frames = instance->GetMesh()->GetNumNodes();
        nodes_.reserve(frames);
        for (std::uint32_t frame = 0; frame < frames; ++frame) {
            nodes_.push_back(std::make_unique<CVektModelNode>(instance, frame));
        }
    } catch (...) {
        nodes_.clear();
        sceneManager_->RemoveInstance(instance_);
        throw;
    }
}

CVektModel::~CVektModel() {
    nodes_.clear();
    sceneManager_->RemoveInstance(instance_);
}

ISceneNode* CVektModel::GetNode(int index) {
    if (index < 0 || index >= GetNumNodes()) return nullptr;
    return nodes_[static_cast<std::size_t>(index)].get();
}

void CVektModel::SetSkin(const std::string& textureFile, int) {
    instance_->SetSkin(textureFile, 0);
    // New buckets draw last until sorted into their blend order.
    renderManager_->SortBuckets();
}

void CVektModel::DoQuakeAnimation(int) {
    MORA_WARNING("Function DoQuakeAnimation will not be implemented for Vekt devices");
}

}  // namespace mora
