#pragma once
// A mesh: a model imported from a file, turned into render primitives. Faces are grouped by
// material into face blocks, each with its own vertices; each block becomes one primitive with a
// vertex and a 16-bit index sub-buffer, drawn in the render bucket of its material. Meshes are
// shared through the mesh manager: one mesh per file and group, drawn by any number of instances.
//
// A mesh is imported (loaded), then AllocateResources fills its buffers and textures (allocated),
// then Render queues its primitives for the frame, each placed by one of the caller's node
// matrices.

#include <cstdint>

#include "Vekt-Common/BaseMath.h"
#include "Vekt-Common/Interface/Result.h"
#include "Vekt-Render/Interface/MeshTypes.h"
#include "Vekt-Render/Interface/RenderTypes.h"

namespace vekt {

class IMesh {
public:
    virtual ~IMesh() = default;

    virtual bool IsLoaded() const = 0;
    virtual bool IsAllocated() const = 0;

    // The triangles of every sub-mesh, in order, as three positions each.
    virtual std::uint32_t GetNumTriangles() const = 0;
    virtual void BeginEnumTriangles() = 0;
    // The next triangle; false once every one was given.
    virtual bool GetTriangle(CVector3& a, CVector3& b, CVector3& c) = 0;

    // The positions of every sub-mesh's vertices, in order.
    virtual std::uint32_t GetNumVertices() const = 0;
    virtual void BeginEnumVertices() = 0;
    // The next position; false once every one was given.
    virtual bool GetVertex(CVector3& position) = 0;

    // The nodes (frames) of the model, node 0 the root. An index not below the count is fatal
    // ("Invalid parameter").
    virtual std::uint32_t GetNumNodes() const = 0;
    virtual const SMeshNode& GetNode(std::uint32_t index) const = 0;

    // Fills the buffers and loads the textures: kOK or the first buffer or texture failure. A
    // textured material on vertices without the texture coordinates it names is fatal ("Invalid
    // data").
    virtual EResult AllocateResources() = 0;
    // Queues every primitive in its buckets for this frame; `matrices` holds the address of the
    // caller's node matrices and must stay valid until the frame is drawn. Fatal before
    // AllocateResources ("Mesh is not allocated").
    virtual void Render(NodeMatrixHolder matrices) = 0;
};

}  // namespace vekt
