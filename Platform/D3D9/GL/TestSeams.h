#pragma once
// What the test seams (Testing.h) change, as the layer reads it.

#include <vector>

#include "Platform/D3D9/D3D9Types.h"

namespace d3d9 {

// D3D_OK, or the failure a test injected into the named call (consumed by this call).
HRESULT InjectedFailure(const char* call);

// The display modes a test chose for adapter 0; empty when SDL's apply.
const std::vector<D3DDISPLAYMODE>& ChosenAdapterModes();

UINT MaxBackBufferCount();

// Counts a draw call that reached GL, for tests of batching.
void CountDrawCall();

// Whether a linear mip filter samples the nearest level only, as a benchmark asked.
bool NearestMipLevels();

// Whether devices keep their back buffer apart from the window, as a benchmark asked.
bool BackBufferApart();

// What textures must be on this adapter: GL's maximum size unless a test chose restrictions.
struct STextureRules {
    bool powerOfTwo;
    bool squareOnly;
    UINT maxWidth;
    UINT maxHeight;
};
STextureRules TextureRules(UINT glMaxSize);

}  // namespace d3d9
