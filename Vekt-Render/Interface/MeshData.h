#pragma once
// Descriptions of vertex and index data. A mesh data struct is an ordered list of elements, each
// an element type (how a value is stored) and a usage (what it means). Elements are packed
// without gaps: element i starts at the sum of the sizes of the elements before it, and a
// kPadding element reserves bytes explicitly.

#include <cstdint>
#include <vector>

#include "Vekt-Common/Interface/Result.h"

namespace vekt {

enum EMeshDataType : std::int32_t {
    kFloat1 = 0,
    kFloat2,
    kFloat3,
    kFloat4,
    kHalf1,  // 16-bit floats
    kHalf2,
    kHalf3,
    kHalf4,
    kByte1,  // signed bytes
    kByte2,
    kByte3,
    kByte4,
    kUByte1,  // unsigned bytes
    kUByte2,
    kUByte3,
    kUByte4,
    kColour,  // packed 32-bit colour
    kByteN1,  // normalised signed bytes
    kByteN2,
    kByteN3,
    kByteN4,
    kUByteN1,  // normalised unsigned bytes
    kUByteN2,
    kUByteN3,
    kUByteN4,
    kShort1,  // signed 16-bit integers
    kShort2,
    kShort3,
    kShort4,
    kUShort1,  // unsigned 16-bit integers; kUShort1 is the 16-bit index
    kUShort2,
    kUShort3,
    kUShort4,
    kShortN1,  // normalised signed 16-bit integers
    kShortN2,
    kShortN3,
    kShortN4,
    kUShortN1,  // normalised unsigned 16-bit integers
    kUShortN2,
    kUShortN3,
    kUShortN4,
    kUDec3,       // three unsigned 10-bit values
    kDec3N,       // three normalised signed 10-bit values
    kInt,         // signed 32-bit integer
    kUInt,        // unsigned 32-bit integer; the 32-bit index
    kOpaqueByte,  // one byte without an API equivalent
};

constexpr std::int32_t kNumMeshDataTypes = 46;

enum EMeshDataUsage : std::int32_t {
    kPosition0 = 0,  // XYZ
    kPosition1,      // XYZ
    kPosition2,      // pre-transformed XYZRHW
    kPosition3,      // XYZW
    kBlendWeights,
    kBlendIndices,
    kNormal,
    kTangent,
    kBinormal,
    kTexCoord,
    kDiffuse,
    kSpecular,
    kAuxData1,
    kPointSize,
    kIndex,  // marks index data when it is the first element
    kAuxData2,
    kPadding,  // reserves its bytes, describes nothing
    kGeneric,
};

constexpr std::int32_t kNumMeshDataUsages = 18;

struct SMeshDataType {
    EMeshDataType type;
    EMeshDataUsage usage;

    friend bool operator==(const SMeshDataType&, const SMeshDataType&) = default;
};

// Copied by value; compared element by element.
using SMeshDataStruct = std::vector<SMeshDataType>;

// Bytes of one element of `type`. A value outside the enumeration throws "Invalid parameter".
std::uint32_t MeshDataTypeSize(EMeshDataType type);

// Bytes of one whole element list (a vertex, an index); 0 when the struct is empty.
std::uint32_t MeshDataStructSize(const SMeshDataStruct& dataStruct);

// Finds the n-th element (from 0) with `usage`: writes its type and its position in the list (not
// a byte offset) to the outputs that are not null, and returns kOK; kNotFound when fewer than
// n + 1 elements have that usage.
EResult FindMeshDataStructElt(const SMeshDataStruct& dataStruct, EMeshDataUsage usage, EMeshDataType* type,
                              std::uint32_t* elementIndex, std::uint32_t n);

}  // namespace vekt
