#pragma once
// The render manager on Direct3D 9: makes CGenericProcessDX processes and issues the draw calls.

#include "Platform/D3D9/D3D9.h"
#include "Vekt-Render/CRenderManager.h"

namespace vekt {

class CRenderManagerDX : public CRenderManager {
public:
    // The device is not owned.
    explicit CRenderManagerDX(IDirect3DDevice9* device);

    // Strips draw vertex count - 2 triangles, lists vertex count / 3, from base vertex + first
    // vertex. A record with fewer vertices than one triangle draws nothing.
    void DrawPrimitive(const SRenderRecord& record) override;
    // The same with index count in place of vertex count, from base index + first index, the
    // indices counting from base vertex.
    void DrawIndexedPrimitive(const SRenderRecord& record) override;

    IDirect3DDevice9* GetD3DDevice() const { return device_; }

protected:
    CRenderProcess* MakeCRenderProcess(const SRenderProcessSpec& spec, const SRenderBucketDesc& desc) override;

private:
    IDirect3DDevice9* device_;
};

}  // namespace vekt
