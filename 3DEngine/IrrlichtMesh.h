#pragma once
// CIrrlichtMesh: a mesh Irrlicht loaded; it makes and owns the models placed from it and walks
// the triangles and vertices of its first frame.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Mora-Engine/IMesh.h"

namespace irr {
namespace scene {
class IAnimatedMesh;
class IMesh;
class ISceneManager;
class ISceneNode;
}  // namespace scene
namespace video {
class IVideoDriver;
}  // namespace video
}  // namespace irr

namespace mora {

class CIrrlichtModel;

class CIrrlichtMesh final : public IMesh {
public:
    // `folder` is the file-system form of the mesh's folder, ending in '/' (or empty).
    CIrrlichtMesh(irr::video::IVideoDriver* driver, irr::scene::ISceneManager* sceneManager,
                  irr::scene::IAnimatedMesh* mesh, std::string baseName, std::string folder);
    ~CIrrlichtMesh() override;
    CIrrlichtMesh(const CIrrlichtMesh&) = delete;
    CIrrlichtMesh& operator=(const CIrrlichtMesh&) = delete;

    IModel* CreateModel(float x, float y, float z) override;
    void RemoveModel(IModel* model) override;

    int GetNumTriangles() override;
    void BeginEnumTriangles() override;
    bool GetTriangle(float first[3], float second[3], float third[3]) override;
    void EndEnumTriangles() override {}

    int GetNumVertices() override;
    void BeginEnumVertices() override;
    bool GetVertex(float position[3]) override;
    void EndEnumVertices() override {}

    int GetNumNodes() override;

private:
    // Where an enumeration stands: a mesh buffer of frame 0 and an element inside it.
    struct SCursor {
        std::uint32_t buffer = 0;
        std::uint32_t element = 0;
    };

    irr::scene::IMesh* FirstFrame() const;
    irr::scene::ISceneNode* MakeNode(float x, float y, float z, int& animation);

    irr::video::IVideoDriver* driver_;
    irr::scene::ISceneManager* sceneManager_;
    irr::scene::IAnimatedMesh* mesh_;
    std::string baseName_;
    std::string folder_;
    std::vector<std::unique_ptr<CIrrlichtModel>> models_;
    SCursor triangleCursor_;
    SCursor vertexCursor_;
};

}  // namespace mora
