// The device: scenes, clearing, and the state calls. Setters record the Direct3D state and mark
// what changed; the Apply functions turn changed state into GL once, before the next draw.

#include <algorithm>
#include <cstring>

#include "Platform/D3D9/GL/CDevice.h"
#include "Platform/D3D9/GL/CGLTexture.h"
#include "Platform/D3D9/GL/CIndexBuffer.h"
#include "Platform/D3D9/GL/CPixelShader.h"
#include "Platform/D3D9/GL/CVertexBuffer.h"
#include "Platform/D3D9/GL/CVertexDeclaration.h"
#include "Platform/D3D9/GL/CVertexShader.h"
#include "Platform/D3D9/GL/StateTable.h"
#include "Platform/D3D9/GL/TestSeams.h"

namespace d3d9 {

HRESULT CDevice::BeginScene() {
    if (const HRESULT injected = InjectedFailure("IDirect3DDevice9::BeginScene")) return injected;
    // Scenes do not nest. A second BeginScene without an EndScene is refused and leaves the scene
    // state unchanged.
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    // The render target is refitted at the start of each scene, as well as by a full clear.
    FitTarget();
    return D3D_OK;
}

HRESULT CDevice::EndScene() {
    // An EndScene without a matching BeginScene is an invalid call.
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    return D3D_OK;
}

HRESULT CDevice::Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) {
    if (const HRESULT injected = InjectedFailure("IDirect3DDevice9::Clear")) return injected;
    const SFormatInfo* depth = renderTarget_.Depth();
    const DWORD all = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
    // At least one of the three clear flags must be set, and no other bits may be. A non-zero
    // rectangle count needs a rectangle array.
    if (Flags == 0 || (Flags & ~all) != 0 || (Count != 0 && pRects == nullptr)) return D3DERR_INVALIDCALL;
    // The written form !(Z >= 0 && Z <= 1) also rejects a NaN depth, since every comparison with
    // NaN is false. A depth clear without a depth buffer is refused.
    if ((Flags & D3DCLEAR_ZBUFFER) != 0 && (depth == nullptr || !(Z >= 0.0f && Z <= 1.0f))) return D3DERR_INVALIDCALL;
    // A stencil clear needs a depth format that actually has stencil bits.
    if ((Flags & D3DCLEAR_STENCIL) != 0 && (depth == nullptr || depth->stencilBits == 0)) return D3DERR_INVALIDCALL;

    // A clear of the whole back buffer starts a frame, often before BeginScene.
    if (Count == 0) FitTarget();
    MakeCurrent();
    GLbitfield mask = 0;
    if ((Flags & D3DCLEAR_TARGET) != 0) {
        // D3DCOLOR packs ARGB with blue in the low byte. For example, 0x80FF0000 becomes red 1.0,
        // green 0, blue 0 and alpha 128/255, about 0.502.
        glClearColor(static_cast<float>((Color >> 16) & 0xFF) / 255.0f, static_cast<float>((Color >> 8) & 0xFF) / 255.0f,
                     static_cast<float>(Color & 0xFF) / 255.0f, static_cast<float>(Color >> 24) / 255.0f);
        gl_.ColourMask(0xF);  // Direct3D clears ignore the colour write mask
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if ((Flags & D3DCLEAR_ZBUFFER) != 0) {
        glClearDepth(Z);
        gl_.DepthMask(true);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if ((Flags & D3DCLEAR_STENCIL) != 0) {
        // Only the low 8 bits of Stencil are used. Opening glStencilMask to 0xFF lets the clear
        // write all eight.
        glClearStencil(static_cast<GLint>(Stencil & 0xFF));
        glStencilMask(0xFF);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // The clear changed the colour mask, depth mask and scissor directly in GL. Marking these
    // groups dirty makes ApplyRenderStates put the recorded Direct3D state back before the next
    // draw.
    dirtyGroups_ |= kGroupColourMask | kGroupDepth | kGroupScissor;

    // Clears cover the viewport, or the given rectangles within it.
    const LONG height = static_cast<LONG>(renderTarget_.Height());
    // The viewport is turned into a Direct3D rectangle with exclusive right and bottom edges. For
    // example, X=10, Width=100 gives x1=10, x2=110.
    const D3DRECT view{static_cast<LONG>(viewport_.X), static_cast<LONG>(viewport_.Y),
                       static_cast<LONG>(viewport_.X + viewport_.Width), static_cast<LONG>(viewport_.Y + viewport_.Height)};
    // The scissor test restricts each glClear to one rectangle. It is switched off again through
    // the kGroupScissor group set above.
    gl_.Enable(GL_SCISSOR_TEST, true);
    auto clearRect = [&](const D3DRECT& rect) {
        const LONG x1 = std::max(rect.x1, view.x1), y1 = std::max(rect.y1, view.y1);
        const LONG x2 = std::min(rect.x2, view.x2), y2 = std::min(rect.y2, view.y2);
        // Each rectangle is first clipped to the viewport. A rectangle that ends up empty or
        // inverted is skipped without a clear.
        if (x1 >= x2 || y1 >= y2) return;
        // GL's window origin is bottom-left, so the top edge is flipped. On a 600-high target,
        // y1=100 and y2=200 give a scissor at y=400 with height 100.
        gl_.Scissor(x1, height - y2, x2 - x1, y2 - y1);
        glClear(mask);
    };
    if (Count == 0) {
        clearRect(view);
    } else {
        for (DWORD i = 0; i < Count; ++i) clearRect(pRects[i]);
    }
    return D3D_OK;
}

HRESULT CDevice::SetViewport(const D3DVIEWPORT9* pViewport) {
    if (pViewport == nullptr) return D3DERR_INVALIDCALL;
    const D3DVIEWPORT9& v = *pViewport;
    // The tests X < Width and Y < Height also refuse an origin so large that X + Width wraps past
    // zero. For example, X=0xFFFFFFFF with Width=2 sums to 1, which would pass the first test
    // alone.
    const bool inside = v.Width > 0 && v.Height > 0 && v.X + v.Width <= renderTarget_.Width() &&
                        v.Y + v.Height <= renderTarget_.Height() && v.X < renderTarget_.Width() &&
                        v.Y < renderTarget_.Height();
    // MinZ and MaxZ must each lie in [0, 1], and NaN fails these tests. The viewport is only
    // recorded here; ApplyViewport turns it into GL later.
    const bool depthInRange = v.MinZ >= 0.0f && v.MinZ <= 1.0f && v.MaxZ >= 0.0f && v.MaxZ <= 1.0f;
    if (!inside || !depthInRange) return D3DERR_INVALIDCALL;
    viewport_ = v;
    dirty_ |= kDirtyViewport;
    return D3D_OK;
}

HRESULT CDevice::GetViewport(D3DVIEWPORT9* pViewport) {
    if (pViewport == nullptr) return D3DERR_INVALIDCALL;
    *pViewport = viewport_;
    return D3D_OK;
}

HRESULT CDevice::SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) {
    if (const HRESULT injected = InjectedFailure("IDirect3DDevice9::SetRenderState")) return injected;
    if (State >= D3DRS_COUNT) return D3DERR_INVALIDCALL;
    // Setting a render state to the value it already has changes nothing and marks nothing dirty.
    // This keeps redundant calls from reapplying GL state.
    if (renderStates_[State] == Value) return D3D_OK;
    renderStates_[State] = Value;
    // RenderStateGroup maps the state to the group bit that ApplyRenderStates tests. States in the
    // same group are reapplied together.
    dirtyGroups_ |= RenderStateGroup(State);
    return D3D_OK;
}

HRESULT CDevice::GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) {
    if (State >= D3DRS_COUNT || pValue == nullptr) return D3DERR_INVALIDCALL;
    *pValue = renderStates_[State];
    return D3D_OK;
}

HRESULT CDevice::SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) {
    if (Sampler >= kMaxStages || Type >= D3DSAMP_COUNT) return D3DERR_INVALIDCALL;
    if (samplerStates_[Sampler][Type] == Value) return D3D_OK;
    samplerStates_[Sampler][Type] = Value;
    // Each sampler stage has its own dirty bit. ApplySamplers rewrites all parameters of a marked
    // stage, not just the one that changed.
    dirtySamplers_ |= 1u << Sampler;
    return D3D_OK;
}

HRESULT CDevice::GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) {
    if (Sampler >= kMaxStages || Type >= D3DSAMP_COUNT || pValue == nullptr) return D3DERR_INVALIDCALL;
    *pValue = samplerStates_[Sampler][Type];
    return D3D_OK;
}

HRESULT CDevice::SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) {
    auto* texture = static_cast<CGLTexture*>(pTexture);
    if (Stage >= kMaxStages) return D3DERR_INVALIDCALL;
    // A texture must belong to this device and have a nonzero GL texture name. Null is accepted
    // and unbinds the stage.
    if (texture != nullptr && (texture->Device() != this || texture->Texture() == 0)) return D3DERR_INVALIDCALL;
    if (textures_[Stage] == texture) return D3D_OK;
    Rebind(textures_[Stage], texture);
    dirtyTextures_ |= 1u << Stage;
    return D3D_OK;
}

// Hands a bound object to a Get caller with a reference of its own.
template <class Object, class Interface>
static HRESULT HandOut(Object* bound, Interface** out) {
    // The caller receives its own reference, so it must Release a non-null result. An empty slot
    // yields null and still returns D3D_OK.
    if (out == nullptr) return D3DERR_INVALIDCALL;
    if (bound != nullptr) bound->AddRef();
    *out = bound;
    return D3D_OK;
}

HRESULT CDevice::GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) {
    if (Stage >= kMaxStages) return D3DERR_INVALIDCALL;
    return HandOut(textures_[Stage], ppTexture);
}

HRESULT CDevice::SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                                 UINT Stride) {
    auto* buffer = static_cast<CVertexBuffer*>(pStreamData);
    if (StreamNumber >= kMaxStreams || (buffer != nullptr && buffer->Device() != this)) return D3DERR_INVALIDCALL;
    SStream& stream = streams_[StreamNumber];
    // Setting an unchanged buffer, offset and stride is a no-op. Any real change marks the vertex
    // input as dirty.
    if (stream.buffer == buffer && stream.offset == OffsetInBytes && stream.stride == Stride) return D3D_OK;
    Rebind(stream.buffer, buffer);
    stream.offset = OffsetInBytes;
    stream.stride = Stride;
    dirty_ |= kDirtyVertexInput;
    return D3D_OK;
}

HRESULT CDevice::GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData, UINT* pOffsetInBytes,
                                 UINT* pStride) {
    if (StreamNumber >= kMaxStreams || pOffsetInBytes == nullptr || pStride == nullptr) return D3DERR_INVALIDCALL;
    const SStream& stream = streams_[StreamNumber];
    // HandOut checks ppStreamData first. If it is null, the offset and stride outputs are left
    // untouched.
    if (const HRESULT result = HandOut(stream.buffer, ppStreamData); FAILED(result)) return result;
    *pOffsetInBytes = stream.offset;
    *pStride = stream.stride;
    return D3D_OK;
}

HRESULT CDevice::SetIndices(IDirect3DIndexBuffer9* pIndexData) {
    auto* buffer = static_cast<CIndexBuffer*>(pIndexData);
    if (buffer != nullptr && buffer->Device() != this) return D3DERR_INVALIDCALL;
    if (indices_ == buffer) return D3D_OK;
    Rebind(indices_, buffer);
    dirty_ |= kDirtyIndices;
    return D3D_OK;
}

HRESULT CDevice::GetIndices(IDirect3DIndexBuffer9** ppIndexData) { return HandOut(indices_, ppIndexData); }

HRESULT CDevice::SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) {
    auto* declaration = static_cast<CVertexDeclaration*>(pDecl);
    if (declaration != nullptr && declaration->Device() != this) return D3DERR_INVALIDCALL;
    if (declaration_ == declaration) return D3D_OK;
    Rebind(declaration_, declaration);
    dirty_ |= kDirtyVertexInput;
    return D3D_OK;
}

HRESULT CDevice::GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl) { return HandOut(declaration_, ppDecl); }

HRESULT CDevice::SetVertexShader(IDirect3DVertexShader9* pShader) {
    auto* shader = static_cast<CVertexShader*>(pShader);
    if (shader != nullptr && shader->Device() != this) return D3DERR_INVALIDCALL;
    if (vertexShader_ == shader) return D3D_OK;
    Rebind(vertexShader_, shader);
    dirty_ |= kDirtyProgram;
    return D3D_OK;
}

HRESULT CDevice::GetVertexShader(IDirect3DVertexShader9** ppShader) { return HandOut(vertexShader_, ppShader); }

HRESULT CDevice::SetPixelShader(IDirect3DPixelShader9* pShader) {
    auto* shader = static_cast<CPixelShader*>(pShader);
    if (shader != nullptr && shader->Device() != this) return D3DERR_INVALIDCALL;
    if (pixelShader_ == shader) return D3D_OK;
    Rebind(pixelShader_, shader);
    dirty_ |= kDirtyProgram;
    return D3D_OK;
}

HRESULT CDevice::GetPixelShader(IDirect3DPixelShader9** ppShader) { return HandOut(pixelShader_, ppShader); }

HRESULT CDevice::SetVertexShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) {
    // The constant stores decide the register range. A false result from Set or Get becomes
    // D3DERR_INVALIDCALL for all four constant calls.
    return vertexConstants_.Set(StartRegister, pConstantData, Vector4fCount) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT CDevice::SetPixelShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) {
    return pixelConstants_.Set(StartRegister, pConstantData, Vector4fCount) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT CDevice::GetVertexShaderConstantF(UINT StartRegister, float* pConstantData, UINT Vector4fCount) {
    return vertexConstants_.Get(StartRegister, pConstantData, Vector4fCount) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT CDevice::GetPixelShaderConstantF(UINT StartRegister, float* pConstantData, UINT Vector4fCount) {
    return pixelConstants_.Get(StartRegister, pConstantData, Vector4fCount) ? D3D_OK : D3DERR_INVALIDCALL;
}

void CDevice::ApplyRenderStates() {
    const auto& rs = renderStates_;
    if ((dirtyGroups_ & kGroupDepth) != 0) {
        // Depth testing is enabled only when the render target has a depth format and
        // D3DRS_ZENABLE is not false. The depth function and write mask are applied either way.
        gl_.Enable(GL_DEPTH_TEST, renderTarget_.Depth() != nullptr && rs[D3DRS_ZENABLE] != D3DZB_FALSE);
        gl_.DepthFunc(CompareFunction(rs[D3DRS_ZFUNC]));
        gl_.DepthMask(rs[D3DRS_ZWRITEENABLE] != FALSE);
    }
    if ((dirtyGroups_ & kGroupBlend) != 0) {
        gl_.Enable(GL_BLEND, rs[D3DRS_ALPHABLENDENABLE] != FALSE);
        gl_.BlendFunc(BlendFactor(rs[D3DRS_SRCBLEND]), BlendFactor(rs[D3DRS_DESTBLEND]));
        gl_.BlendEquation(BlendEquation(rs[D3DRS_BLENDOP]));
    }
    if ((dirtyGroups_ & kGroupRaster) != 0) {
        // GL's front faces are clockwise, as Direct3D's: D3DCULL_CCW drops the back faces.
        const DWORD cull = rs[D3DRS_CULLMODE];
        // D3DCULL_NONE, or any other value, turns culling off. The face to cull is only chosen for
        // CW or CCW.
        gl_.Enable(GL_CULL_FACE, cull == D3DCULL_CW || cull == D3DCULL_CCW);
        if (cull == D3DCULL_CW || cull == D3DCULL_CCW) gl_.CullFace(cull == D3DCULL_CCW ? GL_BACK : GL_FRONT);
        gl_.PolygonMode(PolygonMode(rs[D3DRS_FILLMODE]));
    }
    if ((dirtyGroups_ & kGroupDither) != 0) gl_.Enable(GL_DITHER, rs[D3DRS_DITHERENABLE] != FALSE);
    // Only the four low bits of D3DRS_COLORWRITEENABLE reach ColourMask, one per colour channel.
    if ((dirtyGroups_ & kGroupColourMask) != 0) gl_.ColourMask(rs[D3DRS_COLORWRITEENABLE] & 0xF);
    // Without a scissor rectangle of its own, a scissor test covers the whole target: nothing to cut.
    if ((dirtyGroups_ & kGroupScissor) != 0) gl_.Enable(GL_SCISSOR_TEST, false);
    // Every group is cleared after one pass. State stays unapplied until a setter or Clear marks
    // its group again.
    dirtyGroups_ = 0;
}

void CDevice::ApplyViewport() {
    const auto height = static_cast<GLint>(renderTarget_.Height());
    // The viewport's top edge is flipped to GL's bottom-left origin. On a 600-high target, Y=100
    // and Height=200 give a GL y of 600 - 300 = 300.
    gl_.Viewport(static_cast<GLint>(viewport_.X), height - static_cast<GLint>(viewport_.Y + viewport_.Height),
                 static_cast<GLsizei>(viewport_.Width), static_cast<GLsizei>(viewport_.Height));
    gl_.DepthRange(viewport_.MinZ, viewport_.MaxZ);
    // Direct3D 9 samples pixel (i, j) at (i, j) and GL at (i + 0.5, j + 0.5): moving everything
    // right and down by just under half a pixel samples the same places, and an edge that runs
    // exactly through pixel centres then falls by Direct3D's top-left rule, whatever GL's rule is.
    constexpr float kShift = 0.5f - 1.0f / 64.0f;
    // The pixel shift is turned into normalized device units, where the viewport spans 2 units.
    // With Width=800, the offset is 2 * 0.484375 / 800, about 0.00121.
    pixelOffset_[0] = 2.0f * kShift / static_cast<float>(viewport_.Width);
    // The y offset is negative because Direct3D's downward direction is negative y in GL's
    // normalized device space.
    pixelOffset_[1] = -2.0f * kShift / static_cast<float>(viewport_.Height);
}

void CDevice::ApplySamplers() {
    for (UINT stage = 0; stage < kMaxStages; ++stage) {
        if ((dirtySamplers_ & (1u << stage)) == 0) continue;
        const auto& s = samplerStates_[stage];
        const GLuint sampler = samplers_[stage];
        DWORD mipFilter = s[D3DSAMP_MIPFILTER];
        // When NearestMipLevels() is true, a linear mip filter is lowered to point before the GL
        // minification filter is built.
        if (mipFilter == D3DTEXF_LINEAR && NearestMipLevels()) mipFilter = D3DTEXF_POINT;
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(MinFilter(s[D3DSAMP_MINFILTER], mipFilter)));
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(MagFilter(s[D3DSAMP_MAGFILTER])));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(AddressMode(s[D3DSAMP_ADDRESSU])));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(AddressMode(s[D3DSAMP_ADDRESSV])));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, static_cast<GLint>(AddressMode(s[D3DSAMP_ADDRESSW])));
        const DWORD border = s[D3DSAMP_BORDERCOLOR];
        // The border colour is unpacked from D3DCOLOR ARGB into GL's RGBA float order, in the same
        // way as the clear colour.
        const float colour[4] = {static_cast<float>((border >> 16) & 0xFF) / 255.0f,
                                 static_cast<float>((border >> 8) & 0xFF) / 255.0f,
                                 static_cast<float>(border & 0xFF) / 255.0f, static_cast<float>(border >> 24) / 255.0f};
        glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, colour);
        // D3DSAMP_MAXMIPLEVEL names the most detailed level allowed, which is a lower bound on
        // level of detail. That is why it maps to GL_TEXTURE_MIN_LOD.
        glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(s[D3DSAMP_MAXMIPLEVEL]));
        float bias = 0.0f;
        // The LOD bias is stored as a float's bits inside a DWORD. memcpy reinterprets those bits
        // without breaking aliasing rules.
        std::memcpy(&bias, &s[D3DSAMP_MIPMAPLODBIAS], sizeof(bias));
        glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, bias);
    }
    dirtySamplers_ = 0;
}

void CDevice::BindTextures() {
    for (UINT stage = 0; stage < kMaxStages; ++stage) {
        if ((dirtyTextures_ & (1u << stage)) == 0) continue;
        // An empty stage binds texture name 0, which unbinds it in GL.
        gl_.BindTexture(static_cast<int>(stage), textures_[stage] != nullptr ? textures_[stage]->Texture() : 0);
    }
    dirtyTextures_ = 0;
}

}  // namespace d3d9
