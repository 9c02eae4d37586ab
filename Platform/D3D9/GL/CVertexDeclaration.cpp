#include "Platform/D3D9/GL/CVertexDeclaration.h"

#include <algorithm>

#include "Platform/D3D9/D3D9AttributeLocations.h"
#include "Platform/D3D9/GL/CDevice.h"

namespace d3d9 {
namespace {

struct SDeclType {
    GLint size;
    GLenum type;
    GLboolean normalised;
    UINT bytes;
};

// Indexed by D3DDECLTYPE.
constexpr SDeclType kDeclTypes[] = {
    {1, GL_FLOAT, GL_FALSE, 4},                                   // FLOAT1
    {2, GL_FLOAT, GL_FALSE, 8},                                   // FLOAT2
    {3, GL_FLOAT, GL_FALSE, 12},                                  // FLOAT3
    {4, GL_FLOAT, GL_FALSE, 16},                                  // FLOAT4
    {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4},                      // D3DCOLOR: bytes B, G, R, A
    {4, GL_UNSIGNED_BYTE, GL_FALSE, 4},                           // UBYTE4
    {2, GL_SHORT, GL_FALSE, 4},                                   // SHORT2
    {4, GL_SHORT, GL_FALSE, 8},                                   // SHORT4
    {4, GL_UNSIGNED_BYTE, GL_TRUE, 4},                            // UBYTE4N
    {2, GL_SHORT, GL_TRUE, 4},                                    // SHORT2N
    {4, GL_SHORT, GL_TRUE, 8},                                    // SHORT4N
    {2, GL_UNSIGNED_SHORT, GL_TRUE, 4},                           // USHORT2N
    {4, GL_UNSIGNED_SHORT, GL_TRUE, 8},                           // USHORT4N
    {4, GL_UNSIGNED_INT_2_10_10_10_REV, GL_FALSE, 4},             // UDEC3
    {4, GL_INT_2_10_10_10_REV, GL_TRUE, 4},                       // DEC3N
    {2, GL_HALF_FLOAT, GL_FALSE, 4},                              // FLOAT16_2
    {4, GL_HALF_FLOAT, GL_FALSE, 8},                              // FLOAT16_4
};

bool IsEnd(const D3DVERTEXELEMENT9& element) { return element.Stream == 0xFF && element.Type == D3DDECLTYPE_UNUSED; }

}  // namespace

HRESULT CVertexDeclaration::Validate(const D3DVERTEXELEMENT9* elements, std::vector<D3DVERTEXELEMENT9>* valid) {
    valid->clear();
    for (UINT i = 0;; ++i) {
        if (i > MAXD3DDECLLENGTH) return D3DERR_INVALIDCALL;
        const D3DVERTEXELEMENT9& element = elements[i];
        if (IsEnd(element)) return D3D_OK;
        if (element.Stream >= CDevice::kMaxStreams || element.Type >= D3DDECLTYPE_UNUSED ||
            element.Method != D3DDECLMETHOD_DEFAULT || element.Usage > D3DDECLUSAGE_SAMPLE ||
            element.Offset % 4 != 0) {
            return D3DERR_INVALIDCALL;
        }
        const bool repeated = std::any_of(valid->begin(), valid->end(), [&](const D3DVERTEXELEMENT9& other) {
            return other.Usage == element.Usage && other.UsageIndex == element.UsageIndex;
        });
        if (repeated) return D3DERR_INVALIDCALL;
        valid->push_back(element);
    }
}

CVertexDeclaration::CVertexDeclaration(CDevice* device, std::vector<D3DVERTEXELEMENT9> elements)
    : CDeviceChild(device), elements_(std::move(elements)) {
    for (const D3DVERTEXELEMENT9& element : elements_) {
        const int location = D3DAttribLocation(element.Usage, element.UsageIndex);
        if (location < 0) continue;
        const SDeclType& type = kDeclTypes[element.Type];
        attributes_.push_back({static_cast<GLuint>(location), element.Stream, element.Offset, type.size, type.type,
                               type.normalised, type.bytes});
    }
}

HRESULT CVertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* pElement, UINT* pNumElements) {
    if (pNumElements == nullptr) return D3DERR_INVALIDCALL;
    const UINT count = static_cast<UINT>(elements_.size()) + 1;
    if (pElement != nullptr) {
        std::copy(elements_.begin(), elements_.end(), pElement);
        pElement[count - 1] = D3DDECL_END();
    }
    *pNumElements = count;
    return D3D_OK;
}

}  // namespace d3d9
