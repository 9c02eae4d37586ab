#include "3DEngine/VektMesh.h"

#include <algorithm>

#include "3DEngine/VektModel.h"
#include "Mora-Engine/CMoraException.h"
#include "Vekt-Engine/Interface/ISceneManager.h"
#include "Vekt-Render/Interface/IMesh.h"
#include "Vekt-Render/Interface/IMeshManager.h"

namespace mora {

namespace {

void CopyPosition(const vekt::CVector3& position, float out[3]) {
    out[0] = position.x;
    out[1] = position.y;
    out[2] = position.z;
}

}  // namespace

CVektMesh::CVektMesh(vekt::IMeshManager* meshManager, vekt::ISceneManager* sceneManager,
                     vekt::IRenderManager* renderManager, vekt::IMesh* coreMesh)
    : meshManager_(meshManager), sceneManager_(sceneManager), renderManager_(renderManager), coreMesh_(coreMesh) {}

CVektMesh::~CVektMesh() {
    while (!models_.empty()) models_.erase(models_.begin());
    meshManager_->RemoveMesh(coreMesh_);
}

IModel* CVektMesh::CreateModel(float x, float y, float z) {
    vekt::IInstance* instance = sceneManager_->CreateInstance(coreMesh_, vekt::CVector3(x, y, z),
                                                              vekt::CVector3(0, 0, 0), vekt::kZXY,
                                                              vekt::CVector3(1, 1, 1));
    if (instance == nullptr) return nullptr;
    models_.push_back(std::make_unique<CVektModel>(this, sceneManager_, renderManager_, instance));
    return models_.back().get();
}

// Raised without the engine's wrapper: the call stack stays empty unless an engine operation
// passes the failure on.
void CVektMesh::RemoveModel(IModel* model) {
    if (model == nullptr) MORA_THROW("Attempt to remove null model");
    const auto found = std::find_if(models_.begin(), models_.end(), [model](const std::unique_ptr<CVektModel>& owned) {
        return static_cast<IModel*>(owned.get()) == model;
    });
    if (found == models_.end()) MORA_THROW("Model not found");
    models_.erase(found);
}

int CVektMesh::GetNumTriangles() {
    return static_cast<int>(coreMesh_->GetNumTriangles());
}

void CVektMesh::BeginEnumTriangles() {
    coreMesh_->BeginEnumTriangles();
}

bool CVektMesh::GetTriangle(float first[3], float second[3], float third[3]) {
    vekt::CVector3 a;
    vekt::CVector3 b;
    vekt::CVector3 c;
    if (!coreMesh_->GetTriangle(a, b, c)) return false;
    CopyPosition(a, first);
    CopyPosition(b, second);
    CopyPosition(c, third);
    return true;
}

int CVektMesh::GetNumVertices() {
    return static_cast<int>(coreMesh_->GetNumVertices());
}

void CVektMesh::BeginEnumVertices() {
    coreMesh_->BeginEnumVertices();
}

bool CVektMesh::GetVertex(float position[3]) {
    vekt::CVector3 vertex;
    if (!coreMesh_->GetVertex(vertex)) return false;
    CopyPosition(vertex, position);
    return true;
}

int CVektMesh::GetNumNodes() {
    return static_cast<int>(coreMesh_->GetNumNodes());
}

}  // namespace mora
