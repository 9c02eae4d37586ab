#include <gtest/gtest.h>

#include "ExpectThrows.h"
#include "Vekt-Render/Interface/MeshData.h"

using namespace vekt;

TEST(MeshData, TypeSizesFollowTheComponentCounts) {
    struct Case {
        EMeshDataType type;
        std::uint32_t bytes;
    };
    const Case cases[] = {
        {kFloat1, 4},   {kFloat4, 16},  {kHalf1, 2},   {kHalf2, 4},     {kHalf4, 8},       {kByte3, 3},
        {kUByte4, 4},   {kColour, 4},   {kByteN1, 1},  {kUByteN4, 4},   {kShort1, 2},      {kShort3, 6},
        {kUShort1, 2},  {kUShort4, 8},  {kShortN2, 4}, {kUShortN4, 8},  {kUDec3, 4},       {kDec3N, 4},
        {kInt, 4},      {kUInt, 4},     {kOpaqueByte, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(MeshDataTypeSize(c.type), c.bytes) << c.type;
    EXPECT_EQ(kHalf2, 5);
    EXPECT_EQ(kUShort1, 29);
    EXPECT_EQ(kUShortN4, 40);
    EXPECT_EQ(kOpaqueByte, 45);
    EXPECT_EQ(kGeneric, 17);
}

TEST(MeshData, TypesOutsideTheEnumerationAreInvalid) {
    EXPECT_FATAL(MeshDataTypeSize(static_cast<EMeshDataType>(46)), "Invalid parameter");
    EXPECT_FATAL(MeshDataTypeSize(static_cast<EMeshDataType>(-1)), "Invalid parameter");
    const auto fatal = testing_support::CatchFatal(
        [] { MeshDataStructSize({{kFloat3, kPosition0}, {static_cast<EMeshDataType>(99), kNormal}}); });
    EXPECT_EQ(fatal.CallStack(), "vekt::MeshDataTypeSize <- vekt::MeshDataStructSize <- ");
}

TEST(MeshData, StructSizeIsThePackedSum) {
    EXPECT_EQ(MeshDataStructSize({}), 0u);
    EXPECT_EQ(MeshDataStructSize({{kFloat3, kPosition0}, {kFloat3, kNormal}, {kFloat2, kTexCoord}}), 32u);
    EXPECT_EQ(MeshDataStructSize({{kFloat3, kPosition0}, {kColour, kDiffuse}, {kFloat1, kPadding}}), 20u);
    EXPECT_EQ(MeshDataStructSize({{kUShort1, kIndex}}), 2u);
}

TEST(MeshData, FindCountsMatchesOfTheUsageInOrder) {
    const SMeshDataStruct layout = {
        {kFloat3, kPosition0}, {kFloat3, kNormal}, {kFloat2, kTexCoord}, {kColour, kDiffuse}, {kFloat3, kTexCoord}};
    EMeshDataType type = kInt;
    std::uint32_t index = 99;
    EXPECT_EQ(FindMeshDataStructElt(layout, kTexCoord, &type, &index, 0), kOK);
    EXPECT_EQ(type, kFloat2);
    EXPECT_EQ(index, 2u) << "a list position, not a byte offset";
    EXPECT_EQ(FindMeshDataStructElt(layout, kTexCoord, &type, &index, 1), kOK);
    EXPECT_EQ(type, kFloat3);
    EXPECT_EQ(index, 4u);

    type = kInt;
    index = 99;
    EXPECT_EQ(FindMeshDataStructElt(layout, kTexCoord, &type, &index, 2), kNotFound);
    EXPECT_EQ(FindMeshDataStructElt(layout, kSpecular, &type, &index, 0), kNotFound);
    EXPECT_EQ(type, kInt) << "outputs untouched when nothing is found";
    EXPECT_EQ(index, 99u);
    EXPECT_EQ(FindMeshDataStructElt(layout, kDiffuse, nullptr, nullptr, 0), kOK);
    EXPECT_EQ(FindMeshDataStructElt(layout, kDiffuse, nullptr, &index, 0), kOK);
    EXPECT_EQ(index, 3u);
    EXPECT_EQ(FindMeshDataStructElt({}, kPosition0, nullptr, nullptr, 0), kNotFound);
}
