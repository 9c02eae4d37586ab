#pragma once
// CVektMesh: a front-end mesh on a core mesh that the engine loaded. It makes models (instances of
// the core mesh in the core scene) and owns them; destroying it destroys its models and gives the
// core mesh back to the mesh manager.

#include <memory>
#include <vector>

#include "Mora-Engine/IMesh.h"

namespace vekt {
class IMesh;
class IMeshManager;
class IRenderManager;
class ISceneManager;
}  // namespace vekt

namespace mora {

class CVektModel;

class CVektMesh final : public IMesh {
public:
    CVektMesh(vekt::IMeshManager* meshManager, vekt::ISceneManager* sceneManager, vekt::IRenderManager* renderManager,
              vekt::IMesh* coreMesh);
    ~CVektMesh() override;
    CVektMesh(const CVektMesh&) = delete;
    CVektMesh& operator=(const CVektMesh&) = delete;

    vekt::IMesh* GetCoreMesh() const { return coreMesh_; }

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
    vekt::IMeshManager* meshManager_;
    vekt::ISceneManager* sceneManager_;
    vekt::IRenderManager* renderManager_;
    vekt::IMesh* coreMesh_;
    std::vector<std::unique_ptr<CVektModel>> models_;  // in creation order
};

}  // namespace mora
