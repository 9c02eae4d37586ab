#include "Platform/D3DX9/QuadPipeline.h"

#include <algorithm>

#include "Platform/D3D9/ShaderCode.h"
#include "Platform/D3DX9/SavedDeviceState.h"

namespace d3dx9 {
namespace {

// Viewport pixels to clip space. Direct3D 9 puts pixel centres on whole coordinates, so a quad
// from x to x + w covers pixels x .. x + w − 1 exactly when it is moved half a pixel up and left.
constexpr const char* kVertexShader = R"(#version 330 core
uniform vec4 ViewportTransform;
layout(location = 0) in vec3 Position;
layout(location = 4) in vec4 Colour;
layout(location = 8) in vec2 TexCoord;
out vec4 vColour;
out vec2 vTexCoord;
void main() {
    gl_Position = vec4(Position.xy * ViewportTransform.xy + ViewportTransform.zw, Position.z, 1.0);
    vColour = Colour;
    vTexCoord = TexCoord;
}
)";

constexpr const char* kPixelShader = R"(#version 330 core
uniform sampler2D Texture;
in vec4 vColour;
in vec2 vTexCoord;
out vec4 FragColour;
void main() { FragColour = texture(Texture, vTexCoord) * vColour; }
)";

constexpr D3DVERTEXELEMENT9 kElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {0, 16, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END(),
};

constexpr UINT kIndicesPerQuad = 6;
constexpr UINT kFirstCapacity = 64;

// Two clockwise triangles per quad: top-left, top-right, bottom-right and top-left, bottom-right,
// bottom-left. One index buffer covers the whole ring, so no draw needs a base vertex.
HRESULT FillQuadIndices(IDirect3DIndexBuffer9* indices, UINT quads) {
    void* data = nullptr;
    if (const HRESULT result = indices->Lock(0, 0, &data, 0); FAILED(result)) return result;
    auto* index = static_cast<WORD*>(data);
    for (UINT quad = 0; quad < quads; ++quad) {
        const auto corner = static_cast<WORD>(quad * kQuadCorners);
        const WORD pattern[kIndicesPerQuad] = {corner, static_cast<WORD>(corner + 1), static_cast<WORD>(corner + 2),
                                               corner, static_cast<WORD>(corner + 2), static_cast<WORD>(corner + 3)};
        index = std::copy(std::begin(pattern), std::end(pattern), index);
    }
    indices->Unlock();
    return D3D_OK;
}

}  // namespace

HRESULT CQuadPipeline::Create(IDirect3DDevice9* device) {
    device_ = device;
    if (const HRESULT result = device_->CreateVertexShader(MakeShaderCode(kShaderCodeVertex, kVertexShader).data(),
                                                           vertexShader_.Out());
        FAILED(result)) {
        return result;
    }
    if (const HRESULT result = device_->CreatePixelShader(MakeShaderCode(kShaderCodePixel, kPixelShader).data(),
                                                          pixelShader_.Out());
        FAILED(result)) {
        return result;
    }
    return device_->CreateVertexDeclaration(kElements, declaration_.Out());
}

HRESULT CQuadPipeline::Reserve(UINT quads) {
    UINT capacity = std::max(capacity_, kFirstCapacity);
    while (capacity < quads) capacity *= 2;
    capacity = std::min(capacity, kMaxQuads);
    // The old buffers go first: a growth that fails leaves none, and a capacity of 0.
    vertices_.Reset();
    indices_.Reset();
    capacity_ = cursor_ = 0;
    d3d9::CComRef<IDirect3DVertexBuffer9> vertices;
    if (const HRESULT result = device_->CreateVertexBuffer(capacity * kQuadCorners * sizeof(SQuadVertex),
                                                           D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT,
                                                           vertices.Out(), nullptr);
        FAILED(result)) {
        return result;
    }
    d3d9::CComRef<IDirect3DIndexBuffer9> indices;
    if (const HRESULT result = device_->CreateIndexBuffer(capacity * kIndicesPerQuad * sizeof(WORD),
                                                          D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                                          indices.Out(), nullptr);
        FAILED(result)) {
        return result;
    }
    if (const HRESULT result = FillQuadIndices(indices.Get(), capacity); FAILED(result)) return result;
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    capacity_ = capacity;
    return D3D_OK;
}

SQuadVertex* CQuadPipeline::Lock(UINT count) {
    if (count == 0 || count > kMaxQuads) return nullptr;
    if (count > capacity_ && FAILED(Reserve(count))) return nullptr;
    DWORD flags = D3DLOCK_NOOVERWRITE;
    if (count > capacity_ - cursor_) {
        flags = D3DLOCK_DISCARD;
        cursor_ = 0;
    }
    void* data = nullptr;
    const UINT quadBytes = kQuadCorners * sizeof(SQuadVertex);
    if (FAILED(vertices_->Lock(cursor_ * quadBytes, count * quadBytes, &data, flags))) return nullptr;
    lockedAt_ = cursor_;
    lockedCount_ = count;
    cursor_ += count;
    return static_cast<SQuadVertex*>(data);
}

void CQuadPipeline::Unlock() { vertices_->Unlock(); }

void CQuadPipeline::SetStates(IDirect3DDevice9* device, const SQuadStates& states) {
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    if (!states.depthUnchanged) {
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    }
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, states.alphaBlend ? TRUE : FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, states.alphaBlend ? TRUE : FALSE);
    if (states.alphaBlend) {
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
        device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
        device->SetRenderState(D3DRS_ALPHAREF, 0);
    }
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, states.filter);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, states.filter);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, states.filter == D3DTEXF_POINT ? D3DTEXF_NONE : D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, 0);
    device->SetSamplerState(0, D3DSAMP_MIPMAPLODBIAS, 0);
    device->SetSamplerState(0, D3DSAMP_SRGBTEXTURE, FALSE);
}

HRESULT CQuadPipeline::Bind() {
    D3DVIEWPORT9 viewport{};
    if (const HRESULT result = device_->GetViewport(&viewport); FAILED(result)) return result;
    const float width = static_cast<float>(viewport.Width), height = static_cast<float>(viewport.Height);
    const float transform[4 * kQuadConstantRegisters] = {2.0f / width, -2.0f / height, -1.0f - 1.0f / width,
                                                         1.0f + 1.0f / height};
    device_->SetVertexShader(vertexShader_.Get());
    device_->SetPixelShader(pixelShader_.Get());
    device_->SetVertexDeclaration(declaration_.Get());
    device_->SetStreamSource(0, vertices_.Get(), 0, sizeof(SQuadVertex));
    device_->SetIndices(indices_.Get());
    return device_->SetVertexShaderConstantF(0, transform, kQuadConstantRegisters);
}

HRESULT CQuadPipeline::Draw(IDirect3DBaseTexture9* texture, UINT first, UINT count) {
    if (first > lockedCount_ || count > lockedCount_ - first) return D3DERR_INVALIDCALL;
    device_->SetTexture(0, texture);
    return device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, capacity_ * kQuadCorners,
                                         (lockedAt_ + first) * kIndicesPerQuad, count * 2);
}

}  // namespace d3dx9
