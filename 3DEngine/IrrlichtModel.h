#pragma once
// CIrrlichtModel: one placement of a mesh, on the Irrlicht scene node made for it.

#include <string>

#include "3DEngine/IrrlichtSceneNode.h"
#include "Mora-Engine/IModel.h"

namespace irr::video {
class IVideoDriver;
}  // namespace irr::video

namespace mora {

class CIrrlichtMesh;

class CIrrlichtModel : public CIrrlichtSceneNode, public virtual IModel {
public:
    // `folder` is where the mesh came from (file-system form, ending in '/'); skins load from it.
    CIrrlichtModel(CIrrlichtMesh* mesh, irr::scene::ISceneNode* node, irr::scene::ISceneManager* sceneManager,
                   irr::video::IVideoDriver* driver, std::string folder, int animation);

    IMesh* GetMesh() override;
    int GetNumNodes() override;
    ISceneNode* GetNode(int index) override;
    void EnableLighting(bool on) override;
    void SetSkin(const std::string& textureFile, int layer = 0) override;
    void DoQuakeAnimation(int animation) override;

private:
    CIrrlichtMesh* mesh_;
    irr::video::IVideoDriver* driver_;
    std::string folder_;
    int animation_;  // the Quake animation playing; -1 for none
};

}  // namespace mora
