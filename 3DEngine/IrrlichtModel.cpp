#include "3DEngine/IrrlichtModel.h"

#include <irrlicht.h>

#include <utility>

#include "3DEngine/IrrlichtMesh.h"
#include "Mora-Engine/CMoraException.h"
#include "Vekt-Render/FileSystemPath.h"

namespace mora {

CIrrlichtModel::CIrrlichtModel(CIrrlichtMesh* mesh, irr::scene::ISceneNode* node, irr::scene::ISceneManager* sceneManager,
                               irr::video::IVideoDriver* driver, std::string folder, int animation)
    : CIrrlichtSceneNode(node, sceneManager), mesh_(mesh), driver_(driver), folder_(std::move(folder)), animation_(animation) {}

IMesh* CIrrlichtModel::GetMesh() { return mesh_; }

int CIrrlichtModel::GetNumNodes() {
    MORA_WARNING("Sub-nodes not supported for Irrlicht devices");
    return 0;
}

ISceneNode* CIrrlichtModel::GetNode(int) {
    MORA_WARNING("Sub-nodes not supported for Irrlicht devices");
    return nullptr;
}

void CIrrlichtModel::EnableLighting(bool on) { GetIrrlichtNode()->setMaterialFlag(irr::video::EMF_LIGHTING, on); }

void CIrrlichtModel::SetSkin(const std::string& textureFile, int layer) {
    if (layer != 0 && layer != 1) return;
    const std::string path = vekt::FileSystemPath(folder_ + textureFile);
    irr::video::ITexture* texture = driver_->getTexture(path.c_str());
    if (texture == nullptr) return;  // a skin that cannot be loaded leaves the model as it was
    GetIrrlichtNode()->setMaterialTexture(static_cast<irr::u32>(layer), texture);
}

void CIrrlichtModel::DoQuakeAnimation(int animation) {
    if (animation == animation_) return;
    if (GetIrrlichtNode()->getType() != irr::scene::ESNT_ANIMATED_MESH) return;
    if (animation < 0 || animation >= irr::scene::EMAT_COUNT) return;
    auto* animated = static_cast<irr::scene::IAnimatedMeshSceneNode*>(GetIrrlichtNode());
    animated->setMD2Animation(static_cast<irr::scene::EMD2_ANIMATION_TYPE>(animation));
    animation_ = animation;
}

}  // namespace mora
