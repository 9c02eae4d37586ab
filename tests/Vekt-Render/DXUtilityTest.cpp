#include <gtest/gtest.h>

#include <vector>

#include "Vekt-Render/DirectX/DXUtility.h"

using namespace vekt;

namespace {

// The declaration as a list, end marker included; empty when the conversion fails.
std::vector<D3DVERTEXELEMENT9> Declaration(const SMeshDataStruct& layout) {
    D3DVERTEXELEMENT9 elements[MAXD3DDECLLENGTH + 1];
    if (!VertexDeclFromDataStruct(layout, elements)) return {};
    std::vector<D3DVERTEXELEMENT9> result;
    for (const D3DVERTEXELEMENT9& element : elements) {
        result.push_back(element);
        if (element.Stream == 0xFF) break;
    }
    return result;
}

D3DVERTEXELEMENT9 Element(WORD offset, BYTE type, BYTE usage, BYTE index) {
    return {0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index};
}

}  // namespace

TEST(VertexDecl, OffsetsFollowThePackedLayout) {
    const auto decl = Declaration({{kFloat3, kPosition0}, {kFloat3, kNormal}, {kFloat2, kTexCoord}});
    const std::vector<D3DVERTEXELEMENT9> expected = {
        Element(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0),
        Element(12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0),
        Element(24, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0),
        D3DDECL_END(),
    };
    EXPECT_EQ(decl, expected);
}

TEST(VertexDecl, PaddingMovesOffsetsWithoutAnElement) {
    const auto decl = Declaration({{kFloat3, kPosition0}, {kFloat2, kPadding}, {kFloat3, kNormal}});
    const std::vector<D3DVERTEXELEMENT9> expected = {
        Element(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0),
        Element(20, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0),
        D3DDECL_END(),
    };
    EXPECT_EQ(decl, expected);
}

TEST(VertexDecl, TextureCoordinateLikeUsagesShareOneIndexSequence) {
    const auto decl = Declaration({{kFloat3, kPosition0},
                                   {kFloat2, kTexCoord},
                                   {kFloat4, kAuxData1},
                                   {kFloat2, kTexCoord},
                                   {kColour, kSpecular},
                                   {kColour, kDiffuse},
                                   {kShort2, kAuxData2}});
    const std::vector<D3DVERTEXELEMENT9> expected = {
        Element(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0),
        Element(12, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0),
        Element(20, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_TEXCOORD, 1),
        Element(36, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 2),
        Element(44, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1),
        Element(48, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0),
        Element(52, D3DDECLTYPE_SHORT2, D3DDECLUSAGE_TEXCOORD, 3),
        D3DDECL_END(),
    };
    EXPECT_EQ(decl, expected);
}

TEST(VertexDecl, EveryTypeWithADeclarationTypeMapsToIt) {
    struct Case {
        EMeshDataType type;
        BYTE declType;
    };
    const Case cases[] = {
        {kFloat1, D3DDECLTYPE_FLOAT1},       {kFloat4, D3DDECLTYPE_FLOAT4},     {kHalf2, D3DDECLTYPE_FLOAT16_2},
        {kHalf4, D3DDECLTYPE_FLOAT16_4},     {kUByte4, D3DDECLTYPE_UBYTE4},     {kColour, D3DDECLTYPE_D3DCOLOR},
        {kUByteN4, D3DDECLTYPE_UBYTE4N},     {kShort2, D3DDECLTYPE_SHORT2},     {kShort4, D3DDECLTYPE_SHORT4},
        {kShortN2, D3DDECLTYPE_SHORT2N},     {kShortN4, D3DDECLTYPE_SHORT4N},   {kUShortN2, D3DDECLTYPE_USHORT2N},
        {kUShortN4, D3DDECLTYPE_USHORT4N},   {kUDec3, D3DDECLTYPE_UDEC3},       {kDec3N, D3DDECLTYPE_DEC3N},
    };
    for (const Case& c : cases) {
        const auto decl = Declaration({{c.type, kTexCoord}});
        ASSERT_EQ(decl.size(), 2u) << c.type;
        EXPECT_EQ(decl[0].Type, c.declType) << c.type;
    }
}

TEST(VertexDecl, LayoutsWithoutADeclarationFail) {
    const SMeshDataStruct failing[] = {
        {{kFloat3, kPosition0}, {kFloat3, kPosition0}},
        {{kFloat3, kPosition0}, {kFloat3, kPosition1}},
        {{kFloat4, kPosition2}, {kFloat4, kPosition3}},
        {{kFloat3, kPosition0}, {kFloat3, kNormal}, {kFloat3, kNormal}},
        {{kColour, kDiffuse}, {kColour, kDiffuse}},
        {{kFloat3, kPosition0}, {kHalf1, kTexCoord}},   // a type without declaration type
        {{kFloat3, kPosition0}, {kUByte3, kPadding}},   // padding still needs a declared type
        {{kUShort1, kIndex}},
        {{kInt, kGeneric}},
        {{kFloat3, static_cast<EMeshDataUsage>(18)}},
    };
    for (const SMeshDataStruct& layout : failing) EXPECT_TRUE(Declaration(layout).empty()) << layout.size();

    // Position and pre-transformed position are different usages and may be combined.
    EXPECT_EQ(Declaration({{kFloat3, kPosition0}, {kFloat4, kPosition2}}).size(), 3u);
}

TEST(VertexDecl, AnEmptyLayoutIsTheEndMarkerAlone) {
    EXPECT_EQ(Declaration({}), std::vector<D3DVERTEXELEMENT9>{D3DDECL_END()});
}

TEST(VertexDecl, SixtyFourElementsFitAndOneMoreFails) {
    SMeshDataStruct layout(MAXD3DDECLLENGTH, SMeshDataType{kFloat1, kTexCoord});
    const auto decl = Declaration(layout);
    ASSERT_EQ(decl.size(), MAXD3DDECLLENGTH + 1);
    EXPECT_EQ(decl[63].UsageIndex, 63);
    EXPECT_EQ(decl[63].Offset, 252);
    layout.push_back({kFloat1, kPadding});
    EXPECT_TRUE(Declaration(layout).empty());
}

TEST(VertexDecl, OffsetsBeyondSixteenBitsFail) {
    SMeshDataStruct layout(4096, SMeshDataType{kFloat4, kPadding});  // 65536 bytes of padding
    layout.push_back({kFloat3, kPosition0});
    EXPECT_TRUE(Declaration(layout).empty());
}

TEST(FVF, CodesOfLayoutsInFormatOrder) {
    struct Case {
        const char* what;
        SMeshDataStruct layout;
        DWORD code;
    };
    const Case cases[] = {
        {"position normal uv", {{kFloat3, kPosition0}, {kFloat3, kNormal}, {kFloat2, kTexCoord}}, 0x112},
        {"position normal uvw", {{kFloat3, kPosition0}, {kFloat3, kNormal}, {kFloat3, kTexCoord}}, 0x10112},
        {"blend weights and indices",
         {{kFloat3, kPosition0}, {kFloat2, kBlendWeights}, {kUByte4, kBlendIndices}, {kFloat3, kNormal}},
         0x101A},
        {"colour indices", {{kFloat3, kPosition1}, {kFloat3, kBlendWeights}, {kColour, kBlendIndices}}, 0x800C},
        {"one weight", {{kFloat3, kPosition0}, {kFloat1, kBlendWeights}}, 0x006},
        {"transformed", {{kFloat4, kPosition2}, {kColour, kDiffuse}, {kColour, kSpecular}}, 0x0C4},
        {"xyzw point size", {{kFloat4, kPosition3}, {kFloat1, kPointSize}, {kFloat1, kTexCoord}}, 0x34122},
        {"uv4", {{kFloat3, kPosition0}, {kFloat4, kTexCoord}}, 0x20102},
        {"empty", {}, 0},
        {"normal first", {{kFloat3, kNormal}, {kFloat3, kPosition0}}, 0},
        {"float4 colour", {{kFloat3, kPosition0}, {kFloat4, kDiffuse}}, 0},
        {"tangent", {{kFloat3, kPosition0}, {kFloat3, kNormal}, {kFloat3, kTangent}}, 0},
        {"two texture sets", {{kFloat3, kPosition0}, {kFloat2, kTexCoord}, {kFloat2, kTexCoord}}, 0},
        {"colour after texture", {{kFloat3, kPosition0}, {kFloat2, kTexCoord}, {kColour, kDiffuse}}, 0},
        {"weights after transformed", {{kFloat4, kPosition2}, {kFloat1, kBlendWeights}}, 0},
        {"float4 weights", {{kFloat3, kPosition0}, {kFloat4, kBlendWeights}}, 0},
        {"indices without weights", {{kFloat3, kPosition0}, {kUByte4, kBlendIndices}}, 0},
        {"short indices", {{kFloat3, kPosition0}, {kFloat1, kBlendWeights}, {kShort2, kBlendIndices}}, 0},
        {"half uv", {{kFloat3, kPosition0}, {kHalf2, kTexCoord}}, 0},
        {"float4 position", {{kFloat4, kPosition0}}, 0},
        {"two positions", {{kFloat3, kPosition0}, {kFloat3, kPosition1}}, 0},
        {"padding", {{kFloat3, kPosition0}, {kFloat1, kPadding}}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(FVFFromDataStruct(c.layout), c.code) << c.what;
}
