#pragma once
// The buffer manager on Direct3D 9: index data (a struct whose first element has the kIndex
// usage) goes to CIndexBufferDX roots, everything else to CVertexBufferDX roots.

#include "Platform/D3D9/D3D9.h"
#include "Vekt-Render/CBufferManager.h"

namespace vekt {

class CBufferManagerDX : public CBufferManager {
public:
    // The device is not owned.
    explicit CBufferManagerDX(IDirect3DDevice9* device);

    CBuffer* NewRootBuffer(BufferCaps caps, const SMeshDataStruct& dataStruct, std::uint32_t count,
                           bool forSubBuffers) override;

private:
    IDirect3DDevice9* device_;
};

}  // namespace vekt
