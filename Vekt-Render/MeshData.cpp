#include "Vekt-Render/Interface/MeshData.h"

#include "Vekt-Common/Interface/Exceptions.h"

namespace vekt {

namespace {

constexpr std::uint32_t kTypeSizes[kNumMeshDataTypes] = {
    4, 8, 12, 16,  // kFloat1 … kFloat4
    2, 4, 6, 8,    // kHalf1 … kHalf4
    1, 2, 3, 4,    // kByte1 … kByte4
    1, 2, 3, 4,    // kUByte1 … kUByte4
    4,             // kColour
    1, 2, 3, 4,    // kByteN1 … kByteN4
    1, 2, 3, 4,    // kUByteN1 … kUByteN4
    2, 4, 6, 8,    // kShort1 … kShort4
    2, 4, 6, 8,    // kUShort1 … kUShort4
    2, 4, 6, 8,    // kShortN1 … kShortN4
    2, 4, 6, 8,    // kUShortN1 … kUShortN4
    4, 4,          // kUDec3, kDec3N
    4, 4,          // kInt, kUInt
    1,             // kOpaqueByte
};

}  // namespace

std::uint32_t MeshDataTypeSize(EMeshDataType type) {
    return VEKT_GUARD("vekt::MeshDataTypeSize", [&] {
        if (type < 0 || type >= kNumMeshDataTypes) VEKT_FATAL("Invalid parameter");
        return kTypeSizes[type];
    });
}

std::uint32_t MeshDataStructSize(const SMeshDataStruct& dataStruct) {
    return VEKT_GUARD("vekt::MeshDataStructSize", [&] {
        std::uint32_t size = 0;
        for (const SMeshDataType& element : dataStruct) size += MeshDataTypeSize(element.type);
        return size;
    });
}

EResult FindMeshDataStructElt(const SMeshDataStruct& dataStruct, EMeshDataUsage usage, EMeshDataType* type,
                              std::uint32_t* elementIndex, std::uint32_t n) {
    return VEKT_GUARD("vekt::FindMeshDataStructElt", [&] {
        std::uint32_t matches = 0;
        for (std::uint32_t i = 0; i < dataStruct.size(); ++i) {
            if (dataStruct[i].usage != usage) continue;
            if (matches++ != n) continue;
            if (type != nullptr) *type = dataStruct[i].type;
            if (elementIndex != nullptr) *elementIndex = i;
            return kOK;
        }
        return kNotFound;
    });
}

}  // namespace vekt
