/*
 * A render bucket collects the primitives queued for one frame and draws them with one shared set
 * of buffers and textures. AddPrimitive keeps the matrix holder and a pointer to the record, not a
 * copy. Render binds the spec's buffers and textures, runs the render process around the queue,
 * and draws each record indexed or plain. The queue is emptied at the end of every Render, whether
 * it succeeds or fails.
 */
#include "Vekt-Render/CRenderBucket.h"

#include "Vekt-Common/Interface/Exceptions.h"
#include "Vekt-Render/CRenderProcess.h"
#include "Vekt-Render/Interface/IBuffer.h"
#include "Vekt-Render/Interface/IRenderManager.h"
#include "Vekt-Render/Interface/ITextureSurface.h"

namespace vekt {

namespace {

// Empties the queue on every way out of Render: what it points at is only valid for this frame.
class CQueueEmptier {
public:
    explicit CQueueEmptier(std::vector<SRenderPrimitive>& queue) : queue_(queue) {}
    ~CQueueEmptier() { queue_.clear(); }
    CQueueEmptier(const CQueueEmptier&) = delete;
    CQueueEmptier& operator=(const CQueueEmptier&) = delete;

private:
    std::vector<SRenderPrimitive>& queue_;
};

}  // namespace

CRenderBucket::CRenderBucket(IRenderManager* manager, const SRenderBucketSpec& spec) : manager_(manager), spec_(spec) {}

void CRenderBucket::AddPrimitive(NodeMatrixHolder matrices, const SRenderRecord* record) {
    VEKT_GUARD("vekt::CRenderBucket::AddPrimitive", [&] {
        if (record == nullptr) VEKT_FATAL("Invalid parameter");
        queue_.push_back(SRenderPrimitive{matrices, record});
    });
}

// The returned reference lasts only until the next AddPrimitive or Render changes the vector.
const SRenderPrimitive& CRenderBucket::GetQueued(std::size_t index) const {
    return VEKT_GUARD("vekt::CRenderBucket::GetQueued", [&]() -> const SRenderPrimitive& {
        if (index >= queue_.size()) VEKT_FATAL("Invalid parameter");
        return queue_[index];
    });
}

void CRenderBucket::Render(const SRenderContext* context) {
    VEKT_GUARD("vekt::CRenderBucket::Render", [&] {
        // An empty bucket returns before the checks, so a bucket without buffers or process is
        // fatal only once something is queued.
        if (queue_.empty()) return;
        // The emptier is built before the fatal checks, so a throw still clears the queue.
        CQueueEmptier emptier(queue_);
        if (spec_.desc.numBuffers == 0) VEKT_FATAL("No buffer data");
        if (spec_.process == nullptr) VEKT_FATAL("No render process");
        if (context == nullptr) VEKT_FATAL("Invalid parameter");
        BindData();
        DrawQueue(*context);
    });
}

void CRenderBucket::BindData() {
    // Buffer i is bound as data source i and texture j as texture stage j, in the order the spec
    // lists them.
    for (std::uint32_t i = 0; i < spec_.desc.numBuffers; ++i) spec_.desc.buffers[i]->UseAsDataSource(i, kDefaultStride, 0);
    for (std::uint32_t j = 0; j < spec_.desc.numTextures; ++j) spec_.desc.textures[j]->UseAsTextureSource(j);
}

void CRenderBucket::DrawQueue(const SRenderContext& context) {
    CRenderProcess& process = *spec_.process;
    // Start must come before any SetPrimitiveData, and Finish after the last draw.
    process.Start(context);
    for (const SRenderPrimitive& primitive : queue_) {
        process.SetPrimitiveData(primitive.matrices, *primitive.record);
        // A record with no indices is drawn from its vertices alone.
        if (primitive.record->numIndices != 0) {
            manager_->DrawIndexedPrimitive(*primitive.record);
        } else {
            manager_->DrawPrimitive(*primitive.record);
        }
    }
    process.Finish();
}

}  // namespace vekt
