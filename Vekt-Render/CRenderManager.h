#pragma once
// The API-independent half of the render manager: process specs, the two tables that share
// processes and buckets between equal specs, the draw order and the frame. The API form makes the
// processes and issues the draw calls.

#include <cstddef>
#include <memory>
#include <vector>

#include "Vekt-Common/Interface/CHashTable.h"
#include "Vekt-Render/CRenderBucket.h"
#include "Vekt-Render/CRenderProcess.h"
#include "Vekt-Render/Interface/IRenderManager.h"

namespace vekt {

class CRenderManager : public IRenderManager {
public:
    CRenderManager();
    ~CRenderManager() override;
    CRenderManager(const CRenderManager&) = delete;
    CRenderManager& operator=(const CRenderManager&) = delete;

    EResult CreateRenderProcessSpec(const SRenderState& state, const SRenderBucketDesc& desc,
                                    SRenderProcessSpec* spec) override;
    EResult GetRenderProcess(const SRenderState& state, const SRenderBucketDesc& desc,
                             CRenderProcess** process) override;
    EResult GetRenderBucket(const SRenderState& state, const SRenderBucketDesc& desc, CRenderBucket** bucket) override;
    void SortBuckets() override;
    void Render(const CMatrix4x4& cameraMatrix, const CMatrix4x4& projectionMatrix) override;
    void DropQueues() override;

    // Processes in creation order and buckets in draw order.
    std::size_t GetNumProcesses() const { return processes_.size(); }
    CRenderProcess* GetProcess(std::size_t index) const;
    std::size_t GetNumBuckets() const { return buckets_.size(); }
    CRenderBucket* GetBucket(std::size_t index) const;

    // The tables' first size, hash and growth threshold.
    static constexpr std::uint32_t kTableCapacity = 1024;
    static constexpr float kTableMaxLoad = 0.7f;

protected:
    // A new process for the spec, drawing from buffers laid out as `desc`'s first one; null when
    // memory runs out. A process that cannot be made throws CErrorException with the reason.
    virtual CRenderProcess* MakeCRenderProcess(const SRenderProcessSpec& spec, const SRenderBucketDesc& desc) = 0;

private:
    EResult FindOrMakeProcess(const SRenderProcessSpec& spec, const SRenderBucketDesc& desc, CRenderProcess** process);
    CRenderBucket* FindOrMakeBucket(const SRenderBucketSpec& spec);
    // Every bucket in draw order; a failure empties the queues of those not drawn yet.
    void RenderBuckets(const SRenderContext& context);

    // Destroyed in reverse order: processes, buckets, then the tables.
    CHashTable<SRenderProcessSpec, CRenderProcess*> processTable_;
    CHashTable<SRenderBucketSpec, CRenderBucket*> bucketTable_;
    std::vector<std::unique_ptr<CRenderBucket>> buckets_;
    std::vector<std::unique_ptr<CRenderProcess>> processes_;
};

}  // namespace vekt
