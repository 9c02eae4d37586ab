#pragma once
// Why the image functions refused a file. D3DXGetImageInfoFromFileA and D3DXLoadSurfaceFromFileA
// answer with result codes only, as D3DX does; the reason behind the last refusal is kept here, so
// that tools can tell people what is wrong with an image ("Premature end of JPEG file") while the
// codes stay as they are.

#include <string>

#include "Platform/Win32/Win32Types.h"

namespace d3dx9_image {

// The reason the last image description or load on this thread failed; empty after one that
// succeeded, and before any.
const std::string& LastFailure();

// For the decoders: records why the image is refused and returns code, so that error sites read
// `return Refuse(D3DXERR_INVALIDDATA, "...")`.
HRESULT Refuse(HRESULT code, std::string reason);
// Forgets the last failure; every description and load starts with it.
void ClearLastFailure();

}  // namespace d3dx9_image
