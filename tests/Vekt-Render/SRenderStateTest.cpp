#include <gtest/gtest.h>

#include "Vekt-Render/Interface/SRenderState.h"

using vekt::SRenderState;

namespace {

SRenderState Zeroed() {
    SRenderState state;
    state.Clear();
    return state;
}

}  // namespace

TEST(RenderState, FieldsLandOnTheirBits) {
    SRenderState state = Zeroed();
    state.SetDiffuseMode(2);
    state.SetSpecularMode(1);
    state.SetLighting(1);
    state.SetMaterialColours(1);
    state.SetHasPower(1);
    EXPECT_EQ(state.bytes[0], 0x76);
    state.SetCullMode(2);
    state.SetFillMode(1);
    state.SetFlatShading(1);
    state.SetAlphaTest(2);
    EXPECT_EQ(state.bytes[1], 0x56);
    state.SetAlphaRef(127);
    EXPECT_EQ(state.bytes[2], 127);
    state.SetBlendMode(4);
    state.SetBlendExtra(3);
    EXPECT_EQ(state.bytes[3], 0x1C);
    state.SetNumTextures(15);
    EXPECT_EQ(state.bytes[4], 0x0F);
    state.SetStageTexCoordSet(1, 3);
    state.SetStageFlag(1, 1);
    state.SetStageColourOp(1, 2);
    EXPECT_EQ(state.bytes[7], 0x13);
    EXPECT_EQ(state.bytes[8], 0x02);
    state.SetStageColourOp(15, 9);
    EXPECT_EQ(state.bytes[36], 0x09);

    EXPECT_EQ(state.DiffuseMode(), 2u);
    EXPECT_EQ(state.CullMode(), 2u);
    EXPECT_EQ(state.AlphaTest(), 2u);
    EXPECT_EQ(state.BlendMode(), 4u);
    EXPECT_EQ(state.StageTexCoordSet(1), 3u);
    EXPECT_EQ(state.StageColourOp(15), 9u);

    state.SetCullMode(7);  // wider than its field: only the field changes
    EXPECT_EQ(state.bytes[1], 0x57);
    EXPECT_EQ(sizeof(SRenderState), 37u);
}

TEST(RenderState, EqualityComparesTheFieldsOfStagesInUse) {
    const SRenderState base = [] {
        SRenderState state = Zeroed();
        state.SetNumTextures(1);
        state.SetStageColourOp(0, 2);
        return state;
    }();

    // Bits outside every field and stages beyond numTextures take no part.
    SRenderState other = base;
    other.bytes[0] |= 0x80;
    other.bytes[1] |= 0x80;
    other.bytes[3] |= 0xE0;
    other.bytes[4] |= 0xF0;
    other.bytes[5] |= 0xE0;
    other.bytes[6] |= 0xF0;
    other.SetStageColourOp(1, 5);
    EXPECT_TRUE(other == base);

    struct Change {
        const char* what;
        void (*apply)(SRenderState&);
    };
    const Change changes[] = {
        {"diffuseMode", [](SRenderState& s) { s.SetDiffuseMode(1); }},
        {"materialColours", [](SRenderState& s) { s.SetMaterialColours(1); }},
        {"hasPower", [](SRenderState& s) { s.SetHasPower(1); }},
        {"fillMode", [](SRenderState& s) { s.SetFillMode(2); }},
        {"alphaTest", [](SRenderState& s) { s.SetAlphaTest(1); }},
        {"alphaRef", [](SRenderState& s) { s.SetAlphaRef(1); }},
        {"blendMode", [](SRenderState& s) { s.SetBlendMode(1); }},
        {"blendExtra", [](SRenderState& s) { s.SetBlendExtra(1); }},
        {"numTextures", [](SRenderState& s) { s.SetNumTextures(2); }},
        {"stage flag", [](SRenderState& s) { s.SetStageFlag(0, 1); }},
        {"stage set", [](SRenderState& s) { s.SetStageTexCoordSet(0, 1); }},
        {"stage op", [](SRenderState& s) { s.SetStageColourOp(0, 3); }},
    };
    for (const Change& change : changes) {
        SRenderState changed = base;
        change.apply(changed);
        EXPECT_FALSE(changed == base) << change.what;
    }
}
