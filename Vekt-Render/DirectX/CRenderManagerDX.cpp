/*
 * Turns engine render records into Direct3D 9 draw calls on a device the manager does not own, and
 * makes CGenericProcessDX processes for that device. Both draw methods first pass the record's
 * primitive type and count through TrianglesOf, which gives the Direct3D primitive type and the
 * number of triangles. A record that yields no whole triangle is skipped, so the device never gets
 * a zero-primitive call.
 */
#include "Vekt-Render/DirectX/CRenderManagerDX.h"

#include <new>

#include "Vekt-Common/Interface/Exceptions.h"
#include "Vekt-Render/DirectX/CGenericProcessDX.h"

namespace vekt {

namespace {

// The Direct3D primitive type and the number of triangles to draw.
struct STriangles {
    D3DPRIMITIVETYPE type;
    UINT count;
};

// The Direct3D primitive type and triangle count of a strip or list of `count` corners.
STriangles TrianglesOf(std::uint32_t primitiveType, std::uint32_t count) {
    // For example, a strip of 5 corners gives 3 triangles, and a list of 7 gives 2 with the last
    // corner unused; any other type is fatal.
    switch (primitiveType) {
        case kTriangleStrip: return {D3DPT_TRIANGLESTRIP, count >= 3 ? count - 2 : 0};
        case kTriangleList: return {D3DPT_TRIANGLELIST, count / 3};
        default: VEKT_FATAL("Invalid primitive type");
    }
}

}  // namespace

CRenderManagerDX::CRenderManagerDX(IDirect3DDevice9* device) : device_(device) {}

CRenderProcess* CRenderManagerDX::MakeCRenderProcess(const SRenderProcessSpec& spec, const SRenderBucketDesc& desc) {
    return VEKT_GUARD("vekt::CRenderManagerDX::MakeCRenderProcess", [&]() -> CRenderProcess* {
        // The nothrow form of new returns nullptr instead of throwing when memory runs out.
        return new (std::nothrow) CGenericProcessDX(device_, spec, desc);
    });
}

void CRenderManagerDX::DrawPrimitive(const SRenderRecord& record) {
    VEKT_GUARD("vekt::CRenderManagerDX::DrawPrimitive", [&] {
        const STriangles triangles = TrianglesOf(record.primitiveType, record.numVertices);
        if (triangles.count == 0) return;
        // The start vertex is the record's base plus its first vertex.
        device_->DrawPrimitive(triangles.type, record.baseVertex + record.firstVertex, triangles.count);
    });
}

void CRenderManagerDX::DrawIndexedPrimitive(const SRenderRecord& record) {
    VEKT_GUARD("vekt::CRenderManagerDX::DrawIndexedPrimitive", [&] {
        const STriangles triangles = TrianglesOf(record.primitiveType, record.numIndices);
        if (triangles.count == 0) return;
        // numVertices is passed as the span of vertices the indices may reach, counted from the
        // base vertex.
        device_->DrawIndexedPrimitive(triangles.type, static_cast<INT>(record.baseVertex), record.firstVertex,
                                      record.numVertices, record.baseIndex + record.firstIndex, triangles.count);
    });
}

}  // namespace vekt
