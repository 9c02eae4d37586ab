#include "3DEngine/IrrlichtMesh.h"

#include <irrlicht.h>

#include <algorithm>
#include <utility>

#include "3DEngine/IrrlichtModel.h"
#include "Mora-Engine/CMoraException.h"
#include "Vekt-Render/FileSystemPath.h"

namespace mora {

namespace {

using irr::core::vector3df;

// Irrlicht's demo level sits off the origin; this puts its playable area around it.
const vector3df kQuake3LevelOffset(-1410.0f, -120.0f, -1340.0f);
constexpr irr::s32 kPolygonsPerOctreeNode = 128;

irr::u32 IndexAt(const irr::scene::IMeshBuffer& buffer, irr::u32 position) {
    if (buffer.getIndexType() == irr::video::EIT_32BIT) {
        return reinterpret_cast<const irr::u32*>(buffer.getIndices())[position];
    }
    return buffer.getIndices()[position];
}

void CopyPosition(const vector3df& from, float to[3]) {
    to[0] = from.X;
    to[1] = from.Y;
    to[2] = from.Z;
}

}  // namespace

CIrrlichtMesh::CIrrlichtMesh(irr::video::IVideoDriver* driver, irr::scene::ISceneManager* sceneManager,
                             irr::scene::IAnimatedMesh* mesh, std::string baseName, std::string folder)
    : driver_(driver), sceneManager_(sceneManager), mesh_(mesh), baseName_(std::move(baseName)), folder_(std::move(folder)) {
    mesh_->grab();
}

CIrrlichtMesh::~CIrrlichtMesh() {
    for (auto& model : models_) model.reset();
    models_.clear();
    // Irrlicht's mesh cache shares one mesh between loads of the same file: the last user frees it.
    irr::scene::IMeshCache* cache = sceneManager_->getMeshCache();
    if (mesh_->getReferenceCount() == 2 && cache->getMeshIndex(mesh_) >= 0) cache->removeMesh(mesh_);
    mesh_->drop();
}

irr::scene::IMesh* CIrrlichtMesh::FirstFrame() const { return mesh_->getMesh(0); }

irr::scene::ISceneNode* CIrrlichtMesh::MakeNode(float x, float y, float z, int& animation) {
    animation = -1;
    switch (mesh_->getMeshType()) {
        case irr::scene::EAMT_BSP: {
            irr::scene::IMeshSceneNode* level =
                sceneManager_->addOctreeSceneNode(FirstFrame(), nullptr, -1, kPolygonsPerOctreeNode);
            if (level == nullptr) return nullptr;
            level->setPosition(baseName_ == "Quake3Level" ? kQuake3LevelOffset : vector3df(x, y, z));
            irr::scene::ITriangleSelector* selector =
                sceneManager_->createOctreeTriangleSelector(FirstFrame(), level, kPolygonsPerOctreeNode);
            level->setTriangleSelector(selector);
            selector->drop();
            return level;
        }
        case irr::scene::EAMT_MD2: {
            irr::scene::IAnimatedMeshSceneNode* figure =
                sceneManager_->addAnimatedMeshSceneNode(mesh_, nullptr, -1, vector3df(x, y, z), vector3df(0.0f, -90.0f, 0.0f));
            if (figure == nullptr) return nullptr;
            figure->setMD2Animation(irr::scene::EMAT_STAND);
            animation = irr::scene::EMAT_STAND;
            const std::string skin = vekt::FileSystemPath(folder_ + baseName_ + ".jpg");
            if (irr::video::ITexture* texture = driver_->getTexture(skin.c_str())) figure->setMaterialTexture(0, texture);
            return figure;
        }
        default:
            return sceneManager_->addAnimatedMeshSceneNode(mesh_, nullptr, -1, vector3df(x, y, z));
    }
}

IModel* CIrrlichtMesh::CreateModel(float x, float y, float z) {
    int animation = -1;
    irr::scene::ISceneNode* node = MakeNode(x, y, z, animation);
    if (node == nullptr) return nullptr;
    node->setMaterialFlag(irr::video::EMF_LIGHTING, false);
    try {
        models_.push_back(std::make_unique<CIrrlichtModel>(this, node, sceneManager_, driver_, folder_, animation));
    } catch (...) {
        node->remove();
        throw;
    }
    return models_.back().get();
}

void CIrrlichtMesh::RemoveModel(IModel* model) {
    if (model == nullptr) MORA_THROW("Attempt to remove null model");
    const auto found = std::find_if(models_.begin(), models_.end(),
                                    [model](const auto& owned) { return static_cast<IModel*>(owned.get()) == model; });
    if (found == models_.end()) MORA_THROW("Model not found");
    models_.erase(found);
}

int CIrrlichtMesh::GetNumTriangles() {
    irr::scene::IMesh* frame = FirstFrame();
    if (frame == nullptr) return 0;
    irr::u32 triangles = 0;
    for (irr::u32 i = 0; i < frame->getMeshBufferCount(); ++i) triangles += frame->getMeshBuffer(i)->getIndexCount() / 3;
    return static_cast<int>(triangles);
}

void CIrrlichtMesh::BeginEnumTriangles() { triangleCursor_ = {}; }

bool CIrrlichtMesh::GetTriangle(float first[3], float second[3], float third[3]) {
    irr::scene::IMesh* frame = FirstFrame();
    if (frame == nullptr) return false;
    for (; triangleCursor_.buffer < frame->getMeshBufferCount(); ++triangleCursor_.buffer, triangleCursor_.element = 0) {
        const irr::scene::IMeshBuffer& buffer = *frame->getMeshBuffer(triangleCursor_.buffer);
        if (triangleCursor_.element + 3 > buffer.getIndexCount()) continue;
        const irr::u32 start = triangleCursor_.element;
        CopyPosition(buffer.getPosition(IndexAt(buffer, start)), first);
        CopyPosition(buffer.getPosition(IndexAt(buffer, start + 1)), second);
        CopyPosition(buffer.getPosition(IndexAt(buffer, start + 2)), third);
        triangleCursor_.element += 3;
        return true;
    }
    return false;
}

int CIrrlichtMesh::GetNumVertices() {
    irr::scene::IMesh* frame = FirstFrame();
    if (frame == nullptr) return 0;
    irr::u32 vertices = 0;
    for (irr::u32 i = 0; i < frame->getMeshBufferCount(); ++i) vertices += frame->getMeshBuffer(i)->getVertexCount();
    return static_cast<int>(vertices);
}

void CIrrlichtMesh::BeginEnumVertices() { vertexCursor_ = {}; }

bool CIrrlichtMesh::GetVertex(float position[3]) {
    irr::scene::IMesh* frame = FirstFrame();
    if (frame == nullptr) return false;
    for (; vertexCursor_.buffer < frame->getMeshBufferCount(); ++vertexCursor_.buffer, vertexCursor_.element = 0) {
        const irr::scene::IMeshBuffer& buffer = *frame->getMeshBuffer(vertexCursor_.buffer);
        if (vertexCursor_.element >= buffer.getVertexCount()) continue;
        CopyPosition(buffer.getPosition(vertexCursor_.element++), position);
        return true;
    }
    return false;
}

int CIrrlichtMesh::GetNumNodes() {
    MORA_WARNING("Sub-nodes not supported for Irrlicht devices");
    return 0;
}

}  // namespace mora
