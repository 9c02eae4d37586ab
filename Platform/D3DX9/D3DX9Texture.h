#pragma once
// Texture checks of the D3DX 9 subset: what texture a device will accept for a wish.

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3DX9/D3DX9Types.h"

// Adjusts a wished-for texture to one the device can create with this usage in this pool. Every
// pointer but the device may be null (the value is then taken as D3DX_DEFAULT and nothing is
// written back).
//  - Width and height: 0 or D3DX_DEFAULT become 256. On a device whose caps ask for powers of two
//    each is rounded up to one; on a square-only device both become the larger; then both are
//    limited to MaxTextureWidth and MaxTextureHeight (to the largest power of two within them where
//    powers are required, and to the smaller of the two where textures must be square).
//  - Levels: 0 or D3DX_DEFAULT give the whole chain down to 1 × 1; larger counts are cut to it;
//    D3DUSAGE_AUTOGENMIPMAP and devices without mip-maps give 1.
//  - Format: D3DFMT_UNKNOWN or D3DX_DEFAULT become D3DFMT_A8R8G8B8. A format the device cannot
//    use is replaced by the nearest one it can: with alpha A8R8G8B8, A4R4G4B4, A1R5G5B5; without
//    X8R8G8B8, R5G6B5, X1R5G5B5, then A8R8G8B8.
// D3D_OK; D3DERR_INVALIDCALL for a null device or a usage the pool cannot have (dynamic or render
// target textures in the managed pool); D3DERR_NOTAVAILABLE when no format fits (depth, index or
// vertex formats), or dynamic textures on a device without them.
HRESULT D3DXCheckTextureRequirements(IDirect3DDevice9* pDevice, UINT* pWidth, UINT* pHeight, UINT* pNumMipLevels,
                                     DWORD Usage, D3DFORMAT* pFormat, D3DPOOL Pool);
