#pragma once
// The render description of a material: 37 bytes of bit fields. The .x importer fills it, meshes
// keep it in their materials, and the render manager keys its processes and buckets on these
// bytes, so the block is packed exactly and built from zero-filled memory.
//
//   byte 0  bits 0-1 diffuseMode   0 white, 1 coloured and opaque, 2 coloured with alpha
//           bits 2-3 specularMode  0 none, 1 coloured
//           bit  4   lighting      1 device lighting on
//           bit  5   materialColours (set by the importer)
//           bit  6   hasPower      1 when the specular power is used
//   byte 1  bits 0-1 cullMode      0 counter-clockwise, 1 clockwise, 2 none
//           bits 2-3 fillMode      0 solid, 1 wireframe, 2 points
//           bit  4   flatShading   0 Gouraud, 1 flat
//           bits 5-6 alphaTest     0 off, 1 pass when alpha > alphaRef, 2 pass when alpha < alphaRef
//   byte 2           alphaRef      0-255
//   byte 3  bits 0-2 blendMode     0 none, 1 alpha blend, 2 modulate twice, 3 multiply, 4 additive
//           bits 3-4 blendExtra
//   byte 4  bits 0-3 numTextures   texture stages in use
//   bytes 5 + 2i, 6 + 2i           stage i: texture-coordinate set (bits 0-3) and stage flag
//                                  (bit 4) of the first byte, colour operation (bits 0-3) of the second

#include <cstdint>
#include <cstring>

namespace vekt {

struct SRenderState {
    static constexpr int kNumBytes = 37;
    static constexpr int kMaxStages = (kNumBytes - 5) / 2;

    std::uint8_t bytes[kNumBytes];

    // All fields 0.
    void Clear() { std::memset(bytes, 0, sizeof(bytes)); }

    unsigned DiffuseMode() const { return Get(0, 0, 2); }
    unsigned SpecularMode() const { return Get(0, 2, 2); }
    unsigned Lighting() const { return Get(0, 4, 1); }
    unsigned MaterialColours() const { return Get(0, 5, 1); }
    unsigned HasPower() const { return Get(0, 6, 1); }
    unsigned CullMode() const { return Get(1, 0, 2); }
    unsigned FillMode() const { return Get(1, 2, 2); }
    unsigned FlatShading() const { return Get(1, 4, 1); }
    unsigned AlphaTest() const { return Get(1, 5, 2); }
    unsigned AlphaRef() const { return bytes[2]; }
    unsigned BlendMode() const { return Get(3, 0, 3); }
    unsigned BlendExtra() const { return Get(3, 3, 2); }
    unsigned NumTextures() const { return Get(4, 0, 4); }
    unsigned StageTexCoordSet(int stage) const { return Get(StageByte(stage), 0, 4); }
    unsigned StageFlag(int stage) const { return Get(StageByte(stage), 4, 1); }
    unsigned StageColourOp(int stage) const { return Get(StageByte(stage) + 1, 0, 4); }

    void SetDiffuseMode(unsigned value) { Set(0, 0, 2, value); }
    void SetSpecularMode(unsigned value) { Set(0, 2, 2, value); }
    void SetLighting(unsigned value) { Set(0, 4, 1, value); }
    void SetMaterialColours(unsigned value) { Set(0, 5, 1, value); }
    void SetHasPower(unsigned value) { Set(0, 6, 1, value); }
    void SetCullMode(unsigned value) { Set(1, 0, 2, value); }
    void SetFillMode(unsigned value) { Set(1, 2, 2, value); }
    void SetFlatShading(unsigned value) { Set(1, 4, 1, value); }
    void SetAlphaTest(unsigned value) { Set(1, 5, 2, value); }
    void SetAlphaRef(unsigned value) { bytes[2] = static_cast<std::uint8_t>(value); }
    void SetBlendMode(unsigned value) { Set(3, 0, 3, value); }
    void SetBlendExtra(unsigned value) { Set(3, 3, 2, value); }
    void SetNumTextures(unsigned value) { Set(4, 0, 4, value); }
    void SetStageTexCoordSet(int stage, unsigned value) { Set(StageByte(stage), 0, 4, value); }
    void SetStageFlag(int stage, unsigned value) { Set(StageByte(stage), 4, 1, value); }
    void SetStageColourOp(int stage, unsigned value) { Set(StageByte(stage) + 1, 0, 4, value); }

    // Equal when every field above is equal, for the stages in use only; bits outside the fields
    // take no part.
    friend bool operator==(const SRenderState& a, const SRenderState& b) {
        for (int i = 0; i < kNumFieldBytes; ++i) {
            if ((a.bytes[i] ^ b.bytes[i]) & kFieldMasks[i]) return false;
        }
        const int stages = a.StagesInUse();
        for (int stage = 0; stage < stages; ++stage) {
            const int first = StageByte(stage);
            if ((a.bytes[first] ^ b.bytes[first]) & kStageMasks[0]) return false;
            if ((a.bytes[first + 1] ^ b.bytes[first + 1]) & kStageMasks[1]) return false;
        }
        return true;
    }

    // This state with every bit that takes no part in equality cleared (unused stages included),
    // so that equal states are also equal byte for byte, as keys hashed over their bytes must be.
    SRenderState Normalised() const {
        SRenderState normalised;
        normalised.Clear();
        for (int i = 0; i < kNumFieldBytes; ++i) normalised.bytes[i] = bytes[i] & kFieldMasks[i];
        for (int stage = 0; stage < StagesInUse(); ++stage) {
            const int first = StageByte(stage);
            normalised.bytes[first] = bytes[first] & kStageMasks[0];
            normalised.bytes[first + 1] = bytes[first + 1] & kStageMasks[1];
        }
        return normalised;
    }

private:
    // Bits of bytes 0-4 that hold fields, and of the two bytes of a stage record.
    static constexpr int kNumFieldBytes = 5;
    static constexpr std::uint8_t kFieldMasks[kNumFieldBytes] = {0x7F, 0x7F, 0xFF, 0x1F, 0x0F};
    static constexpr std::uint8_t kStageMasks[2] = {0x1F, 0x0F};

    static constexpr int StageByte(int stage) { return 5 + 2 * stage; }
    int StagesInUse() const {
        return static_cast<int>(NumTextures()) < kMaxStages ? static_cast<int>(NumTextures()) : kMaxStages;
    }

    unsigned Get(int byte, int shift, int width) const {
        return (bytes[byte] >> shift) & ((1u << width) - 1u);
    }
    void Set(int byte, int shift, int width, unsigned value) {
        const unsigned mask = ((1u << width) - 1u) << shift;
        bytes[byte] = static_cast<std::uint8_t>((bytes[byte] & ~mask) | ((value << shift) & mask));
    }
};

static_assert(sizeof(SRenderState) == SRenderState::kNumBytes, "the render description is 37 packed bytes");

}  // namespace vekt
