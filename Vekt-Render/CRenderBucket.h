#pragma once
// A render bucket: a process with the buffers and textures it draws from, and the queue of
// primitives to draw with them this frame. Buckets are made and owned by the render manager.

#include <vector>

#include "Vekt-Render/Interface/RenderTypes.h"

namespace vekt {

class IRenderManager;

class CRenderBucket {
public:
    // The manager is not owned; it issues the draw calls.
    CRenderBucket(IRenderManager* manager, const SRenderBucketSpec& spec);
    CRenderBucket(const CRenderBucket&) = delete;
    CRenderBucket& operator=(const CRenderBucket&) = delete;

    const SRenderBucketSpec& GetSpec() const { return spec_; }

    // Queues a primitive for this frame. The holder and the record must stay valid until the
    // bucket is drawn; a null record is fatal ("Invalid parameter").
    void AddPrimitive(NodeMatrixHolder matrices, const SRenderRecord* record);
    // Binds the buffers and textures, starts the process, draws the queued primitives in order and
    // empties the queue (also when drawing fails). An empty queue draws nothing and checks nothing.
    void Render(const SRenderContext* context);

    // Empties the queue without drawing it.
    void DropQueue() { queue_.clear(); }
    // Primitives queued since the last Render.
    std::size_t GetNumQueued() const { return queue_.size(); }
    // The index-th of them, in the order they were queued; an index not below the count is fatal
    // ("Invalid parameter").
    const SRenderPrimitive& GetQueued(std::size_t index) const;

private:
    void BindData();
    void DrawQueue(const SRenderContext& context);

    IRenderManager* manager_;
    SRenderBucketSpec spec_;
    // Keeps its capacity between frames, so that a steady scene queues without allocating.
    std::vector<SRenderPrimitive> queue_;
};

}  // namespace vekt
