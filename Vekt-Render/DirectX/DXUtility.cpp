#include "Vekt-Render/DirectX/DXUtility.h"

#include <array>

#include "Vekt-Common/Interface/Exceptions.h"

namespace vekt {

namespace {

constexpr int kNoDeclType = -1;

// Declaration type of every element type; kNoDeclType where Direct3D has none.
constexpr std::array<int, kNumMeshDataTypes> kDeclTypes = [] {
    std::array<int, kNumMeshDataTypes> table{};
    table.fill(kNoDeclType);
    table[kFloat1] = D3DDECLTYPE_FLOAT1;
    table[kFloat2] = D3DDECLTYPE_FLOAT2;
    table[kFloat3] = D3DDECLTYPE_FLOAT3;
    table[kFloat4] = D3DDECLTYPE_FLOAT4;
    table[kHalf2] = D3DDECLTYPE_FLOAT16_2;
    table[kHalf4] = D3DDECLTYPE_FLOAT16_4;
    table[kUByte4] = D3DDECLTYPE_UBYTE4;
    table[kColour] = D3DDECLTYPE_D3DCOLOR;
    table[kUByteN4] = D3DDECLTYPE_UBYTE4N;
    table[kShort2] = D3DDECLTYPE_SHORT2;
    table[kShort4] = D3DDECLTYPE_SHORT4;
    table[kShortN2] = D3DDECLTYPE_SHORT2N;
    table[kShortN4] = D3DDECLTYPE_SHORT4N;
    table[kUShortN2] = D3DDECLTYPE_USHORT2N;
    table[kUShortN4] = D3DDECLTYPE_USHORT4N;
    table[kUDec3] = D3DDECLTYPE_UDEC3;
    table[kDec3N] = D3DDECLTYPE_DEC3N;
    return table;
}();

// The usages that may appear once in a declaration; both XYZ positions share one flag, as do
// both four-component positions.
enum ESeenFlag { kSeenPosition, kSeenPositionT, kSeenBlendWeights, kSeenBlendIndices, kSeenNormal,
                 kSeenTangent, kSeenBinormal, kSeenDiffuse, kSeenSpecular, kSeenPointSize, kNumSeenFlags };

struct SDeclUsage {
    int usage;        // D3DDECLUSAGE, or -1 when the element writes nothing (padding)
    int usageIndex;   // fixed index, or -1 for the next texture-coordinate index
    int seenFlag;     // ESeenFlag, or -1 when the usage may repeat
};

// Declaration usage of `usage`; false when it has none.
bool DeclUsageOf(EMeshDataUsage usage, SDeclUsage& out) {
    switch (usage) {
        case kPosition0:
        case kPosition1: out = {D3DDECLUSAGE_POSITION, 0, kSeenPosition}; return true;
        case kPosition2:
        case kPosition3: out = {D3DDECLUSAGE_POSITIONT, 0, kSeenPositionT}; return true;
        case kBlendWeights: out = {D3DDECLUSAGE_BLENDWEIGHT, 0, kSeenBlendWeights}; return true;
        case kBlendIndices: out = {D3DDECLUSAGE_BLENDINDICES, 0, kSeenBlendIndices}; return true;
        case kNormal: out = {D3DDECLUSAGE_NORMAL, 0, kSeenNormal}; return true;
        case kTangent: out = {D3DDECLUSAGE_TANGENT, 0, kSeenTangent}; return true;
        case kBinormal: out = {D3DDECLUSAGE_BINORMAL, 0, kSeenBinormal}; return true;
        case kDiffuse: out = {D3DDECLUSAGE_COLOR, 0, kSeenDiffuse}; return true;
        case kSpecular: out = {D3DDECLUSAGE_COLOR, 1, kSeenSpecular}; return true;
        case kPointSize: out = {D3DDECLUSAGE_PSIZE, 0, kSeenPointSize}; return true;
        case kTexCoord:
        case kAuxData1:
        case kAuxData2: out = {D3DDECLUSAGE_TEXCOORD, -1, -1}; return true;
        case kPadding: out = {-1, 0, -1}; return true;
        default: return false;
    }
}

bool IsXYZPosition(EMeshDataUsage usage) { return usage == kPosition0 || usage == kPosition1; }

// The flexible vertex format admits its parts in one order; each stage is how far it has got.
class CFVFBuilder {
public:
    explicit CFVFBuilder(const SMeshDataStruct& dataStruct) : elements_(dataStruct) {}

    DWORD Build() {
        for (std::size_t i = 0; i < elements_.size(); ++i) {
            if (!Accept(i)) return 0;
        }
        return code_ | (textureSets_ << D3DFVF_TEXCOUNT_SHIFT);
    }

private:
    bool Accept(std::size_t i) {
        const SMeshDataType element = elements_[i];
        switch (element.usage) {
            case kPosition0:
            case kPosition1: return Position(element.type, kFloat3, D3DFVF_XYZ);
            case kPosition2: return Position(element.type, kFloat4, D3DFVF_XYZRHW);
            case kPosition3: return Position(element.type, kFloat4, D3DFVF_XYZW);
            case kBlendWeights: return BlendWeights(element.type);
            case kBlendIndices: return BlendIndices(i, element.type);
            case kNormal: return Part(element.type, kFloat3, 3, D3DFVF_NORMAL, 4);
            case kPointSize: return Part(element.type, kFloat1, 4, D3DFVF_PSIZE, 5);
            case kDiffuse: return Part(element.type, kColour, 5, D3DFVF_DIFFUSE, 6);
            case kSpecular: return Part(element.type, kColour, 6, D3DFVF_SPECULAR, 7);
            case kTexCoord: return TextureSet(element.type);
            default: return false;
        }
    }

    bool Position(EMeshDataType type, EMeshDataType needed, DWORD bits) {
        if (stage_ != 0 || type != needed) return false;
        code_ |= bits;
        stage_ = 1;
        return true;
    }

    bool BlendWeights(EMeshDataType type) {
        if (stage_ != 1 || !IsXYZPosition(elements_[0].usage)) return false;
        switch (type) {
            case kFloat1: code_ = D3DFVF_XYZB1; break;
            case kFloat2: code_ = D3DFVF_XYZB2; break;
            case kFloat3: code_ = D3DFVF_XYZB3; break;
            default: return false;
        }
        stage_ = 2;
        return true;
    }

    // The last blend value holds the indices, so the blend count grows by one.
    bool BlendIndices(std::size_t i, EMeshDataType type) {
        if (stage_ != 2 || elements_[1].usage != kBlendWeights) return false;
        switch (elements_[i - 1].type) {
            case kFloat1: code_ = (code_ & ~D3DFVF_XYZB1) | D3DFVF_XYZB2; break;
            case kFloat2: code_ = (code_ & ~D3DFVF_XYZB2) | D3DFVF_XYZB3; break;
            case kFloat3: code_ = (code_ & ~D3DFVF_XYZB3) | D3DFVF_XYZB4; break;
            default: return false;
        }
        switch (type) {
            case kUByte4: code_ |= D3DFVF_LASTBETA_UBYTE4; break;
            case kColour: code_ |= D3DFVF_LASTBETA_D3DCOLOR; break;
            default: return false;
        }
        stage_ = 3;
        return true;
    }

    bool Part(EMeshDataType type, EMeshDataType needed, int lastStage, DWORD bits, int nextStage) {
        if (stage_ < 1 || stage_ > lastStage || type != needed) return false;
        code_ |= bits;
        stage_ = nextStage;
        return true;
    }

    bool TextureSet(EMeshDataType type) {
        if (stage_ < 1 || stage_ > 7) return false;
        const int set = static_cast<int>(textureSets_);
        switch (type) {
            case kFloat1: code_ |= D3DFVF_TEXCOORDSIZE1(set); break;
            case kFloat2: code_ |= D3DFVF_TEXCOORDSIZE2(set); break;
            case kFloat3: code_ |= D3DFVF_TEXCOORDSIZE3(set); break;
            case kFloat4: code_ |= D3DFVF_TEXCOORDSIZE4(set); break;
            default: return false;
        }
        ++textureSets_;
        stage_ = 8;
        return true;
    }

    const SMeshDataStruct& elements_;
    DWORD code_ = 0;
    int stage_ = 0;
    DWORD textureSets_ = 0;
};

}  // namespace

bool VertexDeclFromDataStruct(const SMeshDataStruct& dataStruct, D3DVERTEXELEMENT9* elements) {
    return VEKT_GUARD("vekt::VertexDeclFromDataStruct", [&] {
        bool seen[kNumSeenFlags] = {};
        std::uint32_t offset = 0;
        std::uint32_t written = 0;
        int textureIndex = 0;
        for (const SMeshDataType& element : dataStruct) {
            if (written == MAXD3DDECLLENGTH) return false;
            if (element.type < 0 || element.type >= kNumMeshDataTypes) return false;
            const int declType = kDeclTypes[element.type];
            if (declType == kNoDeclType) return false;
            const std::uint32_t start = offset;
            if (start > 0xFFFF) return false;
            offset += MeshDataTypeSize(element.type);

            SDeclUsage usage{};
            if (!DeclUsageOf(element.usage, usage)) return false;
            if (usage.seenFlag >= 0) {
                if (seen[usage.seenFlag]) return false;
                seen[usage.seenFlag] = true;
            }
            if (usage.usage < 0) continue;  // padding: its bytes count, it declares nothing
            const int usageIndex = usage.usageIndex >= 0 ? usage.usageIndex : textureIndex++;
            elements[written++] = {0, static_cast<WORD>(start), static_cast<BYTE>(declType), D3DDECLMETHOD_DEFAULT,
                                   static_cast<BYTE>(usage.usage), static_cast<BYTE>(usageIndex)};
        }
        elements[written] = D3DDECL_END();
        return true;
    });
}

DWORD FVFFromDataStruct(const SMeshDataStruct& dataStruct) {
    return VEKT_GUARD("vekt::FVFFromDataStruct", [&] { return CFVFBuilder(dataStruct).Build(); });
}

}  // namespace vekt
