#pragma once
// The records of batched drawing. A render process is one way of drawing (vertex declaration,
// shaders, render states); a render bucket is a process with the buffers and textures it draws
// from. The render manager keeps one of each per distinct spec and finds them again by hashing
// the spec's bytes, so specs and bucket descriptions are built from zero-filled memory: every
// byte that takes no part in equality is zero.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Vekt-Common/CMatrix4x4.h"
#include "Vekt-Render/Interface/SRenderState.h"

namespace vekt {

class IBuffer;
class ITextureSurface;
class CRenderProcess;

// Primitive types of a render record.
constexpr std::uint32_t kTriangleStrip = 0;
constexpr std::uint32_t kTriangleList = 1;

constexpr std::uint32_t kMaxBucketBuffers = 4;
constexpr std::uint32_t kMaxBucketTextures = 8;

// What one primitive draws from: vertex data first, then index data, and the texture surface of
// each stage. Slots beyond the two counts are null.
struct SRenderBucketDesc {
    std::uint32_t numBuffers = 0;
    std::uint32_t numTextures = 0;
    IBuffer* buffers[kMaxBucketBuffers] = {};
    ITextureSurface* textures[kMaxBucketTextures] = {};
};

static_assert(sizeof(SRenderBucketDesc) == 8 + (kMaxBucketBuffers + kMaxBucketTextures) * sizeof(void*),
              "a bucket description has no padding");

// A bucket's key: its description and its process. Equal when the counts and the process are
// equal and the buffers and textures within the counts are the same objects.
struct SRenderBucketSpec {
    SRenderBucketDesc desc;
    CRenderProcess* process = nullptr;

    friend bool operator==(const SRenderBucketSpec& a, const SRenderBucketSpec& b) {
        if (a.desc.numBuffers != b.desc.numBuffers || a.desc.numTextures != b.desc.numTextures ||
            a.process != b.process) {
            return false;
        }
        const std::uint32_t buffers = std::min(a.desc.numBuffers, kMaxBucketBuffers);
        const std::uint32_t textures = std::min(a.desc.numTextures, kMaxBucketTextures);
        return std::equal(a.desc.buffers, a.desc.buffers + buffers, b.desc.buffers) &&
               std::equal(a.desc.textures, a.desc.textures + textures, b.desc.textures);
    }
};

static_assert(sizeof(SRenderBucketSpec) == sizeof(SRenderBucketDesc) + sizeof(void*), "a bucket spec has no padding");

// A process's key: the material's render description (bytes 0-36), 16 reserved bytes, and what
// the process reads from the vertex layout (bytes 53-59).
struct SRenderProcessSpec {
    static constexpr int kNumBytes = 60;

    SRenderState renderState;
    std::uint8_t reserved[16];
    std::uint8_t layout[7];

    // Every byte zero.
    void Clear() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

    // Usage (kPosition0-3) of the position element.
    unsigned PositionKind() const { return Get(0, 0, 2); }
    // 0 no blend weights, 1 weights and indices, 2 weights without indices.
    unsigned Skinning() const { return Get(0, 2, 2); }
    // Components of the blend weights (2-4), or 0.
    unsigned NumBlendWeights() const { return Get(0, 4, 4); }
    unsigned HasNormal() const { return Get(1, 6, 1); }
    // With a normal: 2 for a four-component position, else the position's kind.
    unsigned NormalKind() const { return Get(2, 0, 2); }
    // 0 no tangent, 1 tangent and binormal, 2 tangent only.
    unsigned TangentFrame() const { return Get(2, 2, 2); }
    // 2 when the vertices carry the colour, else 0.
    unsigned DiffuseSource() const { return Get(3, 0, 2); }
    unsigned SpecularSource() const { return Get(3, 2, 2); }
    // Always 1 in a spec made by the render manager.
    unsigned Constant() const { return Get(4, 0, 3); }
    // 0 test and write, 1 always pass and write, 2 test without write, 3 no depth buffer.
    unsigned DepthMode() const { return Get(6, 0, 2); }

    void SetPositionKind(unsigned value) { Set(0, 0, 2, value); }
    void SetSkinning(unsigned value) { Set(0, 2, 2, value); }
    void SetNumBlendWeights(unsigned value) { Set(0, 4, 4, value); }
    void SetHasNormal(unsigned value) { Set(1, 6, 1, value); }
    void SetNormalKind(unsigned value) { Set(2, 0, 2, value); }
    void SetTangentFrame(unsigned value) { Set(2, 2, 2, value); }
    void SetDiffuseSource(unsigned value) { Set(3, 0, 2, value); }
    void SetSpecularSource(unsigned value) { Set(3, 2, 2, value); }
    void SetConstant(unsigned value) { Set(4, 0, 3, value); }
    void SetDepthMode(unsigned value) { Set(6, 0, 2, value); }

    // Equal render descriptions and equal layout bytes (reserved bits included).
    friend bool operator==(const SRenderProcessSpec& a, const SRenderProcessSpec& b) {
        return a.renderState == b.renderState && std::memcmp(a.layout, b.layout, sizeof(a.layout)) == 0;
    }

private:
    unsigned Get(int byte, int shift, int width) const { return (layout[byte] >> shift) & ((1u << width) - 1u); }
    void Set(int byte, int shift, int width, unsigned value) {
        const unsigned mask = ((1u << width) - 1u) << shift;
        layout[byte] = static_cast<std::uint8_t>((layout[byte] & ~mask) | ((value << shift) & mask));
    }
};

static_assert(sizeof(SRenderProcessSpec) == SRenderProcessSpec::kNumBytes, "a process spec is 60 packed bytes");
static_assert(offsetof(SRenderProcessSpec, layout) == 53, "the layout fields start at byte 53");

// What one primitive gives to the draw calls. Positions are in vertices and indices.
struct SRenderRecord {
    std::uint32_t primitiveType = kTriangleList;  // kTriangleStrip or kTriangleList
    std::uint32_t baseVertex = 0;                 // the vertex sub-buffer's place in its root
    std::uint32_t firstVertex = 0;
    std::uint32_t numVertices = 0;
    std::uint32_t baseIndex = 0;                  // the index sub-buffer's place in its root
    std::uint32_t firstIndex = 0;
    std::uint32_t numIndices = 0;                 // 0: drawn without indices
    std::uint32_t nodeIndex = 0;                  // which of the caller's node matrices places it
    // r, g, b, a: what a primitive without vertex colours shows, its material's diffuse colour.
    // It travels with the record rather than the bucket, so colours never split buckets.
    float materialColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// Where a caller keeps the address of its array of node matrices. Buckets read the array through
// it when they draw, so the caller may move the array between frames.
using NodeMatrixHolder = const CMatrix4x4* const*;

// One queued draw.
struct SRenderPrimitive {
    NodeMatrixHolder matrices;
    const SRenderRecord* record;
};

// The camera of one frame, as the processes read it.
struct SRenderContext {
    CMatrix4x4 cameraMatrix;      // the camera's placement in the world
    CMatrix4x4 viewMatrix;        // its rotation-translation inverse
    CMatrix4x4 projectionMatrix;
    CMatrix4x4 viewProjMatrix;    // projection · view
};

}  // namespace vekt
