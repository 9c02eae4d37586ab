#pragma once
// A vertex layout: the elements as given and, for each element that feeds a shader input, how GL
// reads it (attribute location, component count, type, normalisation).

#include <epoxy/gl.h>

#include <vector>

#include "Platform/D3D9/GL/CDeviceChild.h"

namespace d3d9 {

struct SVertexAttribute {
    GLuint location;
    WORD stream;
    WORD offset;
    GLint size;  // components, or GL_BGRA for a D3DCOLOR
    GLenum type;
    GLboolean normalised;
    UINT bytes;
};

class CVertexDeclaration final : public CDeviceChild<IDirect3DVertexDeclaration9> {
public:
    // D3DERR_INVALIDCALL for a malformed element list (no end marker within the limit, unknown
    // type or method, an unaligned offset, a usage and index given twice).
    static HRESULT Validate(const D3DVERTEXELEMENT9* elements, std::vector<D3DVERTEXELEMENT9>* valid);

    CVertexDeclaration(CDevice* device, std::vector<D3DVERTEXELEMENT9> elements);

    HRESULT GetDeclaration(D3DVERTEXELEMENT9* pElement, UINT* pNumElements) override;

    const std::vector<SVertexAttribute>& Attributes() const { return attributes_; }

private:
    std::vector<D3DVERTEXELEMENT9> elements_;  // without the end marker
    std::vector<SVertexAttribute> attributes_;
};

}  // namespace d3d9
