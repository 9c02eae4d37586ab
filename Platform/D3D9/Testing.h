#pragma once
// Test seams of the Direct3D 9 subset. Only tests (and benchmarks) include this header.

#include <string>
#include <vector>

#include "Platform/D3D9/D3D9.h"

namespace d3d9_testing {

// Adapter 0 reports these display modes (and the first one as the current mode) instead of the
// ones SDL finds. Applies to Direct3D objects created afterwards; an empty list restores SDL's.
void SetAdapterModes(const std::vector<D3DDISPLAYMODE>& modes);

// Texture limits adapter 0 reports in its caps and every device enforces in CreateTexture, so that
// tests can reach the branches of size checks written for restrictive hardware: D3DPTEXTURECAPS_POW2
// and D3DPTEXTURECAPS_SQUAREONLY in textureCaps are added to TextureCaps (sizes must then be powers
// of two, or width equal height), and a maximum of 0 leaves GL's own maximum. Takes effect at once,
// for devices that exist too.
struct STextureLimits {
    DWORD textureCaps = 0;
    UINT maxWidth = 0;
    UINT maxHeight = 0;
};
void SetTextureLimits(const STextureLimits& limits);

// The next `times` calls of the named operation fail with `result` before doing anything.
// Names are "Interface::Method": "IDirect3D9::CreateDevice", "IDirect3DDevice9::Present",
// "IDirect3DDevice9::Reset", "IDirect3DDevice9::TestCooperativeLevel",
// "IDirect3DDevice9::CreateTexture", "IDirect3DDevice9::CreateVertexBuffer",
// "IDirect3DDevice9::CreateIndexBuffer", "IDirect3DDevice9::CreateOffscreenPlainSurface",
// "IDirect3DDevice9::CreateVertexShader", "IDirect3DDevice9::CreatePixelShader",
// "IDirect3DDevice9::SetRenderState", "IDirect3DDevice9::GetDeviceCaps",
// "IDirect3DDevice9::BeginScene", "IDirect3DDevice9::Clear", "IDirect3D9::GetDeviceCaps",
// "IDirect3D9::GetAdapterIdentifier", "IDirect3D9::EnumAdapterModes",
// "IDirect3DVertexBuffer9::Lock", "IDirect3DIndexBuffer9::Lock", "IDirect3DTexture9::LockRect".
// A device that fails Present with D3DERR_DEVICELOST is lost until a Reset succeeds.
void InjectFailure(const std::string& call, HRESULT result, int times = 1);

// Forgets every injected failure that has not fired yet.
void ClearInjectedFailures();

// The most back buffers a device accepts (D3DPRESENT_BACK_BUFFERS_MAX unless changed); creation
// and Reset with more fail with D3DERR_INVALIDCALL and lower the count in the parameters.
void SetMaxBackBufferCount(UINT count);

// Draw calls (DrawPrimitive and DrawIndexedPrimitive that drew) of every device since the last
// ResetAll, for tests of batching.
unsigned long DrawCallCount();

// With true, a linear mip filter samples the nearest mip level only (bilinear within the level,
// as Irrlicht draws), for benchmarks that compare engines with the same filter. Applies to
// devices created afterwards.
void SetNearestMipLevels(bool nearest);

// With true, devices created afterwards keep a back buffer of their own even where they could draw
// straight into the window, and copy it to the window at every Present, for benchmarks that
// measure what that copy costs.
void SetBackBufferApart(bool apart);

// Whether the device draws straight into its window's framebuffer (true) or into a back buffer
// of its own that Present copies to the window (false). For a device of this layer only.
bool DrawsIntoWindow(IDirect3DDevice9* device);

// Everything above back to normal.
void ResetAll();

}  // namespace d3d9_testing
