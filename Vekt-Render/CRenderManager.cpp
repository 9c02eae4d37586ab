#include "Vekt-Render/CRenderManager.h"

#include <algorithm>

#include "Vekt-Common/Interface/Exceptions.h"
#include "Vekt-Render/Interface/IBuffer.h"

namespace vekt {

namespace {

// Components of a blend-weight element of this type; 0 for a type the processes do not read.
unsigned BlendWeightCount(EMeshDataType type) {
    switch (type) {
        case kFloat2:
        case kHalf2:
        case kUByteN2:
        case kUShortN2: return 2;
        case kFloat3:
        case kHalf3:
        case kUByteN3:
        case kUShortN3: return 3;
        case kFloat4:
        case kHalf4:
        case kUByteN4:
        case kUShortN4: return 4;
        default: return 0;
    }
}

// Whether blend indices of this type carry one index per weight.
bool BlendIndicesFit(unsigned numWeights, EMeshDataType indices) {
    switch (numWeights) {
        case 2: return indices == kUByte2 || indices == kUShort2;
        case 3: return indices == kUByte3 || indices == kUShort3;
        case 4: return indices == kUByte4 || indices == kUShort4;
        default: return true;
    }
}

bool HasElement(const SMeshDataStruct& layout, EMeshDataUsage usage, EMeshDataType* type = nullptr) {
    return FindMeshDataStructElt(layout, usage, type, nullptr, 0) == kOK;
}

void CheckBucketDesc(const SRenderBucketDesc& desc) {
    if (desc.numBuffers > kMaxBucketBuffers || desc.numTextures > kMaxBucketTextures) VEKT_FATAL("Invalid parameter");
    if (desc.numBuffers == 0) VEKT_FATAL("No buffer data");
    if (std::any_of(desc.buffers, desc.buffers + desc.numBuffers, [](IBuffer* buffer) { return buffer == nullptr; }))
        VEKT_FATAL("No buffer data");
    if (std::any_of(desc.textures, desc.textures + desc.numTextures,
                    [](ITextureSurface* texture) { return texture == nullptr; }))
        VEKT_FATAL("Invalid parameter");
}

void SetPositionFields(const SMeshDataStruct& layout, SRenderProcessSpec& spec) {
    for (EMeshDataUsage usage : {kPosition0, kPosition1, kPosition2, kPosition3}) {
        if (!HasElement(layout, usage)) continue;
        spec.SetPositionKind(static_cast<unsigned>(usage));
        return;
    }
    VEKT_FATAL("No vertex coordinates in vertex data");
}

// False when the blend indices do not fit the blend weights.
bool SetSkinningFields(const SMeshDataStruct& layout, SRenderProcessSpec& spec) {
    EMeshDataType weights = kFloat1;
    if (!HasElement(layout, kBlendWeights, &weights)) {
        spec.SetSkinning(0);
        return true;
    }
    const unsigned numWeights = BlendWeightCount(weights);
    EMeshDataType indices = kFloat1;
    if (!HasElement(layout, kBlendIndices, &indices)) {
        spec.SetSkinning(2);
        spec.SetNumBlendWeights(0);
        return true;
    }
    spec.SetSkinning(1);
    spec.SetNumBlendWeights(numWeights);
    return BlendIndicesFit(numWeights, indices);
}

void SetSurfaceFields(const SMeshDataStruct& layout, SRenderProcessSpec& spec) {
    if (HasElement(layout, kNormal)) {
        spec.SetHasNormal(1);
        spec.SetNormalKind(spec.PositionKind() == kPosition3 ? 2 : spec.PositionKind());
    }
    if (HasElement(layout, kTangent)) spec.SetTangentFrame(HasElement(layout, kBinormal) ? 1 : 2);
    if (HasElement(layout, kDiffuse)) spec.SetDiffuseSource(2);
    if (HasElement(layout, kSpecular)) spec.SetSpecularSource(2);
}

// Blending materials test depth without writing it, so that what lies behind them still draws.
unsigned DepthModeOf(const SRenderState& state) {
    const unsigned blend = state.BlendMode();
    return blend == 2 || blend == 3 || blend == 4 ? 2 : 0;
}

SRenderBucketSpec BucketSpecOf(const SRenderBucketDesc& desc, CRenderProcess* process) {
    SRenderBucketSpec spec;
    spec.desc.numBuffers = desc.numBuffers;
    spec.desc.numTextures = desc.numTextures;
    std::copy_n(desc.buffers, desc.numBuffers, spec.desc.buffers);
    std::copy_n(desc.textures, desc.numTextures, spec.desc.textures);
    spec.process = process;
    return spec;
}

}  // namespace

CRenderManager::CRenderManager()
    : processTable_(kTableCapacity, HashData, kTableMaxLoad), bucketTable_(kTableCapacity, HashData, kTableMaxLoad) {}

CRenderManager::~CRenderManager() = default;

EResult CRenderManager::CreateRenderProcessSpec(const SRenderState& state, const SRenderBucketDesc& desc,
                                                SRenderProcessSpec* spec) {
    return VEKT_GUARD("vekt::CRenderManager::CreateRenderProcessSpec", [&] {
        if (spec == nullptr) VEKT_FATAL("Invalid parameter");
        CheckBucketDesc(desc);
        SRenderProcessSpec made;
        made.Clear();
        // Bits that take no part in equality are left zero, so that equal specs hash alike.
        made.renderState = state.Normalised();
        const SMeshDataStruct& layout = desc.buffers[0]->GetDataStruct();
        SetPositionFields(layout, made);
        if (!SetSkinningFields(layout, made)) return kInvalidFormat;
        SetSurfaceFields(layout, made);
        made.SetConstant(1);
        made.SetDepthMode(DepthModeOf(state));
        *spec = made;
        return kOK;
    });
}

EResult CRenderManager::GetRenderProcess(const SRenderState& state, const SRenderBucketDesc& desc,
                                         CRenderProcess** process) {
    return VEKT_GUARD("vekt::CRenderManager::GetRenderProcess", [&] {
        if (process == nullptr) VEKT_FATAL("Invalid parameter");
        SRenderProcessSpec spec;
        const EResult result = CreateRenderProcessSpec(state, desc, &spec);
        if (result != kOK) return result;
        return FindOrMakeProcess(spec, desc, process);
    });
}

EResult CRenderManager::FindOrMakeProcess(const SRenderProcessSpec& spec, const SRenderBucketDesc& desc,
                                          CRenderProcess** process) {
    if (CRenderProcess* const* found = processTable_.Find(spec)) {
        *process = *found;
        return kOK;
    }
    std::unique_ptr<CRenderProcess> made;
    try {
        made.reset(MakeCRenderProcess(spec, desc));
    } catch (const CErrorException& error) {
        return error.Code();
    }
    if (made == nullptr) return kOutOfMemory;
    processes_.push_back(std::move(made));
    processTable_.SetKeyValue(spec, processes_.back().get());
    *process = processes_.back().get();
    return kOK;
}

EResult CRenderManager::GetRenderBucket(const SRenderState& state, const SRenderBucketDesc& desc,
                                        CRenderBucket** bucket) {
    return VEKT_GUARD("vekt::CRenderManager::GetRenderBucket", [&] {
        if (bucket == nullptr) VEKT_FATAL("Invalid parameter");
        CRenderProcess* process = nullptr;
        const EResult result = GetRenderProcess(state, desc, &process);
        if (result != kOK) return result;
        *bucket = FindOrMakeBucket(BucketSpecOf(desc, process));
        return kOK;
    });
}

CRenderBucket* CRenderManager::FindOrMakeBucket(const SRenderBucketSpec& spec) {
    if (CRenderBucket* const* found = bucketTable_.Find(spec)) return *found;
    buckets_.push_back(std::make_unique<CRenderBucket>(this, spec));
    bucketTable_.SetKeyValue(spec, buckets_.back().get());
    return buckets_.back().get();
}

void CRenderManager::SortBuckets() {
    VEKT_GUARD("vekt::CRenderManager::SortBuckets", [&] {
        std::stable_sort(buckets_.begin(), buckets_.end(), [](const auto& a, const auto& b) {
            return a->GetSpec().process->GetSpec().renderState.BlendMode() <
                   b->GetSpec().process->GetSpec().renderState.BlendMode();
        });
    });
}

void CRenderManager::Render(const CMatrix4x4& cameraMatrix, const CMatrix4x4& projectionMatrix) {
    VEKT_GUARD("vekt::CRenderManager::Render", [&] {
        SRenderContext context;
        context.cameraMatrix = cameraMatrix;
        context.viewMatrix = cameraMatrix.RotTransInverse();
        context.projectionMatrix = projectionMatrix;
        context.viewProjMatrix = projectionMatrix * context.viewMatrix;
        RenderBuckets(context);
    });
}

void CRenderManager::RenderBuckets(const SRenderContext& context) {
    for (std::size_t i = 0; i < buckets_.size(); ++i) {
        try {
            buckets_[i]->Render(&context);
        } catch (...) {
            // What the later buckets hold is only valid for this frame.
            DropQueues();
            throw;
        }
    }
}

void CRenderManager::DropQueues() {
    for (const std::unique_ptr<CRenderBucket>& bucket : buckets_) bucket->DropQueue();
}

CRenderProcess* CRenderManager::GetProcess(std::size_t index) const {
    return VEKT_GUARD("vekt::CRenderManager::GetProcess", [&] {
        if (index >= processes_.size()) VEKT_FATAL("Invalid parameter");
        return processes_[index].get();
    });
}

CRenderBucket* CRenderManager::GetBucket(std::size_t index) const {
    return VEKT_GUARD("vekt::CRenderManager::GetBucket", [&] {
        if (index >= buckets_.size()) VEKT_FATAL("Invalid parameter");
        return buckets_[index].get();
    });
}

}  // namespace vekt
