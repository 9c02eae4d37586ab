// The device: making resources, declarations and shaders, and reading the back buffer.

#include <cstdio>
#include <new>

#include "Platform/D3D9/GL/CAdapter.h"
#include "Platform/D3D9/GL/CDevice.h"
#include "Platform/D3D9/GL/CGLTexture.h"
#include "Platform/D3D9/GL/CIndexBuffer.h"
#include "Platform/D3D9/GL/CPixelShader.h"
#include "Platform/D3D9/GL/CSurface.h"
#include "Platform/D3D9/GL/CVertexBuffer.h"
#include "Platform/D3D9/GL/CVertexDeclaration.h"
#include "Platform/D3D9/GL/CVertexShader.h"
#include "Platform/D3D9/GL/TestSeams.h"

namespace d3d9 {
namespace {

// Hands a new object to the caller, or releases it when making it failed.
template <class Object, class Interface>
HRESULT Deliver(Object* object, HRESULT result, Interface** out) {
    if (FAILED(result)) {
        object->Release();
        return result;
    }
    *out = object;
    return D3D_OK;
}

template <class Interface>
bool ClearOut(Interface** out) {
    if (out == nullptr) return false;
    *out = nullptr;
    return true;
}

}  // namespace

HRESULT CDevice::CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                               IDirect3DTexture9** ppTexture, void** pSharedHandle) {
    // A caller that passes a shared-handle pointer is always refused, even one pointing at null.
    // By this point ClearOut has already set *ppTexture to null.
    if (!ClearOut(ppTexture) || pSharedHandle != nullptr) return D3DERR_INVALIDCALL;
    // InjectedFailure returns a nonzero HRESULT to force this call to fail. A zero result lets the
    // call go on. The same pattern guards the other creators below.
    if (const HRESULT injected = InjectedFailure("IDirect3DDevice9::CreateTexture")) return injected;
    // The size limit comes from the adapter's MaxTextureSize. All the argument checks live in
    // CGLTexture::Validate, so this method adds none of its own.
    const HRESULT valid = CGLTexture::Validate(Width, Height, Levels, Usage, Format, Pool,
                                             TextureRules(Adapter().MaxTextureSize()));
    if (FAILED(valid)) return valid;
    // The result of FindFormat is dereferenced without a null test, after Validate has accepted
    // Format.
    auto* texture = new (std::nothrow) CGLTexture(this, Width, Height, Levels, Usage, *FindFormat(Format), Pool);
    if (texture == nullptr) return E_OUTOFMEMORY;
    // Deliver only hands the texture out if its GL Create step succeeds.
    return Deliver(texture, texture->Create(), ppTexture);
}

HRESULT CDevice::CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                    IDirect3DVertexBuffer9** ppVertexBuffer, void** pSharedHandle) {
    if (!ClearOut(ppVertexBuffer) || pSharedHandle != nullptr) return D3DERR_INVALIDCALL;
    if (const HRESULT injected = InjectedFailure("IDirect3DDevice9::CreateVertexBuffer")) return injected;
    // Any pool above D3DPOOL_SCRATCH is out of range. A buffer that is both dynamic and in the
    // managed pool is refused, and so is a zero length.
    if (Length == 0 || Pool > D3DPOOL_SCRATCH || ((Usage & D3DUSAGE_DYNAMIC) != 0 && Pool == D3DPOOL_MANAGED)) {
        return D3DERR_INVALIDCALL;
    }
    // MakeCurrent comes before Create, so whatever GL work Create(Length) does runs with this
    // device's context current. The index buffer path below does the same.
    MakeCurrent();
    auto* buffer = new (std::nothrow) CVertexBuffer(this, Usage, FVF, Pool);
    if (buffer == nullptr) return E_OUTOFMEMORY;
    return Deliver(buffer, buffer->Create(Length), ppVertexBuffer);
}

HRESULT CDevice::CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                   IDirect3DIndexBuffer9** ppIndexBuffer, void** pSharedHandle) {
    if (!ClearOut(ppIndexBuffer) || pSharedHandle != nullptr) return D3DERR_INVALIDCALL;
    if (const HRESULT injected = InjectedFailure("IDirect3DDevice9::CreateIndexBuffer")) return injected;
    // Index buffers accept only 16-bit or 32-bit indices. Every other format is an invalid call
    // before anything is allocated.
    if (Length == 0 || Pool > D3DPOOL_SCRATCH || (Format != D3DFMT_INDEX16 && Format != D3DFMT_INDEX32) ||
        ((Usage & D3DUSAGE_DYNAMIC) != 0 && Pool == D3DPOOL_MANAGED)) {
        return D3DERR_INVALIDCALL;
    }
    MakeCurrent();
    auto* buffer = new (std::nothrow) CIndexBuffer(this, Usage, Format, Pool);
    if (buffer == nullptr) return E_OUTOFMEMORY;
    return Deliver(buffer, buffer->Create(Length), ppIndexBuffer);
}

HRESULT CDevice::CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                             IDirect3DSurface9** ppSurface, void** pSharedHandle) {
    if (!ClearOut(ppSurface) || pSharedHandle != nullptr) return D3DERR_INVALIDCALL;
    if (const HRESULT injected = InjectedFailure("IDirect3DDevice9::CreateOffscreenPlainSurface")) return injected;
    const SFormatInfo* format = FindFormat(Format);
    // The format must be known and flagged as usable as a texture. Managed and out-of-range pools
    // are refused, as are zero sizes.
    if (Width == 0 || Height == 0 || format == nullptr || !format->texture || Pool == D3DPOOL_MANAGED ||
        Pool > D3DPOOL_SCRATCH) {
        return D3DERR_INVALIDCALL;
    }
    auto* surface = new (std::nothrow) CSurface(this, Width, Height, *format, Pool);
    if (surface == nullptr) return E_OUTOFMEMORY;
    // Surfaces go through Allocate rather than Create. Failure still releases the new object
    // through Deliver.
    return Deliver(surface, surface->Allocate(), ppSurface);
}

HRESULT CDevice::GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface) {
    auto* target = static_cast<CSurface*>(pRenderTarget);
    auto* destination = static_cast<CSurface*>(pDestSurface);
    // Only this device's own back buffer can be read, and only into an offscreen plain surface.
    // The static_casts assume both surfaces are CSurface objects.
    if (target == nullptr || destination == nullptr || !target->IsBackBuffer() || target->Device() != this ||
        !destination->IsOffscreenPlain()) {
        return D3DERR_INVALIDCALL;
    }
    D3DSURFACE_DESC from{}, to{};
    target->GetDesc(&from);
    destination->GetDesc(&to);
    // The copy does no scaling or conversion. The destination must be in system memory and match
    // the source exactly in width, height and format, for example 800x600 to 800x600 with the same
    // format.
    if (to.Pool != D3DPOOL_SYSTEMMEM || from.Width != to.Width || from.Height != to.Height || from.Format != to.Format) {
        return D3DERR_INVALIDCALL;
    }
    MakeCurrent();
    // The pixels come from renderTarget_ and land in the destination's Bits, one row every Pitch
    // bytes.
    renderTarget_.Read(gl_, destination->Bits(), destination->Pitch());
    return D3D_OK;
}

HRESULT CDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9* pVertexElements,
                                         IDirect3DVertexDeclaration9** ppDecl) {
    if (!ClearOut(ppDecl) || pVertexElements == nullptr) return D3DERR_INVALIDCALL;
    std::vector<D3DVERTEXELEMENT9> elements;
    // Validate checks the caller's element array and copies it into elements. The declaration then
    // takes that vector by move, and it has no further create step that could fail.
    if (const HRESULT valid = CVertexDeclaration::Validate(pVertexElements, &elements); FAILED(valid)) return valid;
    auto* declaration = new (std::nothrow) CVertexDeclaration(this, std::move(elements));
    if (declaration == nullptr) return E_OUTOFMEMORY;
    *ppDecl = declaration;
    return D3D_OK;
}

// MakeShader is shared by both shader kinds. The call name serves both as the key for injected
// failures and as the prefix of the error log.
template <class Shader, class Interface>
static HRESULT MakeShader(CDevice* device, const char* call, const DWORD* code, Interface** out) {
    if (!ClearOut(out) || code == nullptr) return D3DERR_INVALIDCALL;
    if (const HRESULT injected = InjectedFailure(call)) return injected;
    auto* shader = new (std::nothrow) Shader(device);
    if (shader == nullptr) return E_OUTOFMEMORY;
    std::string log;
    const HRESULT result = shader->Compile(code, &log);
    // A failed compile prints its log to stderr, for example "IDirect3DDevice9::CreatePixelShader:
    // <log>", before Deliver releases the shader.
    if (FAILED(result)) std::fprintf(stderr, "%s: %s\n", call, log.c_str());
    return Deliver(shader, result, out);
}

HRESULT CDevice::CreateVertexShader(const DWORD* pFunction, IDirect3DVertexShader9** ppShader) {
    return MakeShader<CVertexShader>(this, "IDirect3DDevice9::CreateVertexShader", pFunction, ppShader);
}

HRESULT CDevice::CreatePixelShader(const DWORD* pFunction, IDirect3DPixelShader9** ppShader) {
    return MakeShader<CPixelShader>(this, "IDirect3DDevice9::CreatePixelShader", pFunction, ppShader);
}

}  // namespace d3d9
