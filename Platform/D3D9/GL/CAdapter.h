#pragma once
// Adapter 0: the display SDL reports and the GL renderer behind it. Knows the display modes, the
// identifier, the capabilities and which formats a device may use.

#include <string>
#include <vector>

#include "Platform/D3D9/D3D9.h"

namespace d3d9 {

class CAdapter {
public:
    // Reads the display modes and probes GL on a hidden window; false when no OpenGL 3.3 core
    // context can be made.
    bool Open();

    UINT ModeCount(D3DFORMAT format) const;
    bool Mode(D3DFORMAT format, UINT index, D3DDISPLAYMODE* mode) const;
    const D3DDISPLAYMODE& CurrentMode() const { return current_; }
    // Whether a fullscreen device can use this size and format (refresh 0: any rate).
    bool HasMode(UINT width, UINT height, D3DFORMAT format, UINT refreshRate) const;

    void Identifier(D3DADAPTER_IDENTIFIER9* identifier) const;
    void Caps(D3DCAPS9* caps) const;

    HRESULT CheckDeviceType(D3DDEVTYPE type, D3DFORMAT display, D3DFORMAT backBuffer, BOOL windowed) const;
    HRESULT CheckDeviceFormat(D3DDEVTYPE type, D3DFORMAT display, DWORD usage, D3DRESOURCETYPE resourceType,
                              D3DFORMAT format) const;
    HRESULT CheckDepthStencilMatch(D3DDEVTYPE type, D3DFORMAT display, D3DFORMAT renderTarget,
                                   D3DFORMAT depthStencil) const;

    UINT MaxTextureSize() const { return maxTextureSize_; }
    bool HasClipControl() const { return clipControl_; }

private:
    void ReadModes();
    bool ProbeGL();

    std::vector<D3DDISPLAYMODE> modes_;
    D3DDISPLAYMODE current_{};
    std::string renderer_;
    std::string version_;
    UINT maxTextureSize_ = 0;
    bool clipControl_ = false;
};

// D3D_OK for the hardware type; D3DERR_NOTAVAILABLE for the reference and other known types;
// D3DERR_INVALIDCALL for anything else.
HRESULT CheckDeviceTypeAvailable(D3DDEVTYPE type);

}  // namespace d3d9
