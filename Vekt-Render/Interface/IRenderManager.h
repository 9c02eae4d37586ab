#pragma once
// The render manager batches drawing. Meshes ask it, once per primitive when they are built, for
// the render bucket of the primitive's material and data (RenderTypes.h): equal requests share one
// bucket, and buckets of equal material and vertex layout share one render process. Each frame,
// instances queue their primitives in their buckets (CRenderBucket::AddPrimitive); Render then
// visits the buckets in blend order, binds each bucket's buffers, textures, shaders and states
// once, and draws its queued primitives with only the world matrix changing between them.
//
// The manager owns its processes and buckets; both live until it is destroyed. Misuse throws
// CFatalException; a material or layout the manager cannot draw is returned as a result code.

#include "Vekt-Common/CMatrix4x4.h"
#include "Vekt-Common/Interface/Result.h"
#include "Vekt-Render/Interface/RenderTypes.h"
#include "Vekt-Render/Interface/SRenderState.h"

namespace vekt {

class CRenderBucket;

class IRenderManager {
public:
    // Destroys every process, then every bucket.
    virtual ~IRenderManager() = default;

    // The process spec of a material's render description drawn from `desc` (whose first buffer
    // holds the vertices): kOK, or kInvalidFormat for blend indices that do not fit the blend
    // weights. A description without buffers is fatal ("No buffer data"), as is a vertex layout
    // without a position ("No vertex coordinates in vertex data").
    virtual EResult CreateRenderProcessSpec(const SRenderState& state, const SRenderBucketDesc& desc,
                                            SRenderProcessSpec* spec) = 0;
    // The process for that spec, made on first request: kOK; kInvalidFormat when the layout or a
    // shader cannot be used; kFileError when a shader file cannot be found or read; kOutOfMemory.
    // A process that could not be made is not kept.
    virtual EResult GetRenderProcess(const SRenderState& state, const SRenderBucketDesc& desc,
                                     CRenderProcess** process) = 0;
    // The bucket of that process and description, made on first request; results as for
    // GetRenderProcess. A new bucket draws last until the next SortBuckets.
    virtual EResult GetRenderBucket(const SRenderState& state, const SRenderBucketDesc& desc,
                                    CRenderBucket** bucket) = 0;
    // Orders the buckets by the blend mode of their process, opaque first, keeping the order of
    // buckets of equal mode. Call it after building meshes.
    virtual void SortBuckets() = 0;
    // Draws and empties every bucket's queue, seen from the camera placed at `cameraMatrix`
    // through `projectionMatrix`.
    virtual void Render(const CMatrix4x4& cameraMatrix, const CMatrix4x4& projectionMatrix) = 0;
    // Empties every bucket's queue without drawing it: a frame that cannot be drawn (a lost device,
    // a failed scene update) must not leave behind pointers into instances that may go before the
    // next frame.
    virtual void DropQueues() = 0;

    // Draw calls of the API for one record (used by the buckets): a strip or a list of triangles,
    // without or with indices. Any other primitive type is fatal ("Invalid primitive type").
    virtual void DrawPrimitive(const SRenderRecord& record) = 0;
    virtual void DrawIndexedPrimitive(const SRenderRecord& record) = 0;
};

}  // namespace vekt
