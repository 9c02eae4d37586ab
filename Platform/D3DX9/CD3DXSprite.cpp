#include "Platform/D3DX9/CD3DXSprite.h"

#include <algorithm>
#include <new>

namespace d3dx9 {
namespace {

constexpr DWORD kNotOffered = D3DXSPRITE_OBJECTSPACE | D3DXSPRITE_BILLBOARD | D3DXSPRITE_DONOTMODIFY_RENDERSTATE;
constexpr DWORD kBothDepthOrders = D3DXSPRITE_SORT_DEPTH_FRONTTOBACK | D3DXSPRITE_SORT_DEPTH_BACKTOFRONT;

D3DXMATRIX Identity() {
    D3DXMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    return identity;
}

// a × b with row vectors, as D3DX composes world and view.
D3DXMATRIX Multiply(const D3DXMATRIX& a, const D3DXMATRIX& b) {
    D3DXMATRIX product{};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[row][k] * b.m[k][column];
            product.m[row][column] = sum;
        }
    }
    return product;
}

void WriteQuad(const auto& sprite, SQuadVertex* out) {
    out[0] = {sprite.left, sprite.top, sprite.z, sprite.colour, sprite.u0, sprite.v0};
    out[1] = {sprite.right, sprite.top, sprite.z, sprite.colour, sprite.u1, sprite.v0};
    out[2] = {sprite.right, sprite.bottom, sprite.z, sprite.colour, sprite.u1, sprite.v1};
    out[3] = {sprite.left, sprite.bottom, sprite.z, sprite.colour, sprite.u0, sprite.v1};
}

}  // namespace

HRESULT CD3DXSprite::Create(IDirect3DDevice9* device, CD3DXSprite** sprite) {
    auto* created = new (std::nothrow) CD3DXSprite(device);
    if (created == nullptr) return E_OUTOFMEMORY;
    if (const HRESULT result = created->pipeline_.Create(device); FAILED(result)) {
        created->Release();
        return result;
    }
    *sprite = created;
    return D3D_OK;
}

CD3DXSprite::CD3DXSprite(IDirect3DDevice9* device) : device_(device) { device_->AddRef(); }

CD3DXSprite::~CD3DXSprite() {
    LetGoOfTextures();
    saved_.Restore();
    device_->Release();
}

ULONG CD3DXSprite::AddRef() { return ++refs_; }

ULONG CD3DXSprite::Release() {
    if (refs_ == 0) return 0;
    const ULONG remaining = --refs_;
    if (remaining == 0) delete this;
    return remaining;
}

HRESULT CD3DXSprite::GetDevice(IDirect3DDevice9** ppDevice) {
    if (ppDevice == nullptr) return D3DERR_INVALIDCALL;
    device_->AddRef();
    *ppDevice = device_;
    return D3D_OK;
}

HRESULT CD3DXSprite::SetWorldViewLH(const D3DXMATRIX* pWorld, const D3DXMATRIX* pView) {
    const D3DXMATRIX worldView = Multiply(pWorld != nullptr ? *pWorld : Identity(), pView != nullptr ? *pView : Identity());
    for (int row = 0; row < 4; ++row) depthRow_[row] = worldView.m[row][2];
    return D3D_OK;
}

HRESULT CD3DXSprite::Begin(DWORD Flags) {
    if (inBatch_ || (Flags & kNotOffered) != 0 || (Flags & kBothDepthOrders) == kBothDepthOrders) {
        return D3DERR_INVALIDCALL;
    }
    inBatch_ = true;
    flags_ = Flags;
    sizedTexture_ = nullptr;
    return D3D_OK;
}

bool CD3DXSprite::LevelSize(IDirect3DTexture9* texture, float* width, float* height) {
    if (texture != sizedTexture_) {
        D3DSURFACE_DESC desc{};
        if (FAILED(texture->GetLevelDesc(0, &desc))) return false;
        sizedTexture_ = texture;
        sizedWidth_ = static_cast<float>(desc.Width);
        sizedHeight_ = static_cast<float>(desc.Height);
    }
    *width = sizedWidth_;
    *height = sizedHeight_;
    return true;
}

HRESULT CD3DXSprite::Draw(IDirect3DTexture9* pTexture, const RECT* pSrcRect, const D3DXVECTOR3* pCenter,
                      const D3DXVECTOR3* pPosition, D3DCOLOR Color) {
    float width = 0.0f, height = 0.0f;
    if (!inBatch_ || pTexture == nullptr || !LevelSize(pTexture, &width, &height)) return D3DERR_INVALIDCALL;
    const RECT source = pSrcRect != nullptr ? *pSrcRect : RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    const D3DXVECTOR3 centre = pCenter != nullptr ? *pCenter : D3DXVECTOR3{0.0f, 0.0f, 0.0f};
    const D3DXVECTOR3 position = pPosition != nullptr ? *pPosition : D3DXVECTOR3{0.0f, 0.0f, 0.0f};
    const float left = position.x - centre.x, top = position.y - centre.y;
    const float depth = position.x * depthRow_[0] + position.y * depthRow_[1] + position.z * depthRow_[2] + depthRow_[3];
    try {
        queue_.push_back(SQueued{pTexture, left, top, left + static_cast<float>(source.right - source.left),
                                 top + static_cast<float>(source.bottom - source.top), position.z - centre.z,
                                 static_cast<float>(source.left) / width, static_cast<float>(source.top) / height,
                                 static_cast<float>(source.right) / width, static_cast<float>(source.bottom) / height,
                                 Color, depth, static_cast<UINT>(queue_.size())});
        Hold(pTexture);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

void CD3DXSprite::Hold(IDirect3DTexture9* texture) {
    // A queued texture stays alive until it is drawn, unless the caller promises to keep it.
    if ((flags_ & D3DXSPRITE_DO_NOT_ADDREF_TEXTURE) != 0 || (!held_.empty() && held_.back() == texture)) return;
    held_.push_back(texture);
    texture->AddRef();
}

void CD3DXSprite::LetGoOfTextures() {
    for (IDirect3DTexture9* texture : held_) texture->Release();
    held_.clear();
    sizedTexture_ = nullptr;
}

void CD3DXSprite::Sort() {
    const bool byTexture = (flags_ & D3DXSPRITE_SORT_TEXTURE) != 0;
    const bool frontToBack = (flags_ & D3DXSPRITE_SORT_DEPTH_FRONTTOBACK) != 0;
    const bool backToFront = (flags_ & D3DXSPRITE_SORT_DEPTH_BACKTOFRONT) != 0;
    if (!byTexture && !frontToBack && !backToFront) return;
    std::sort(queue_.begin(), queue_.end(), [&](const SQueued& a, const SQueued& b) {
        if (a.depth != b.depth && (frontToBack || backToFront)) return frontToBack ? a.depth < b.depth : a.depth > b.depth;
        if (a.texture != b.texture && byTexture) return a.texture < b.texture;
        return a.order < b.order;
    });
}

void CD3DXSprite::SetStatesOnce() {
    if (statesSet_) return;
    if ((flags_ & D3DXSPRITE_DONOTSAVESTATE) == 0) saved_.Capture(device_);
    const bool alphaBlend = (flags_ & D3DXSPRITE_ALPHABLEND) != 0;
    CQuadPipeline::SetStates(device_, SQuadStates{alphaBlend, true, D3DTEXF_LINEAR});
    statesSet_ = true;
}

HRESULT CD3DXSprite::Flush() {
    if (!inBatch_) return D3DERR_INVALIDCALL;
    if (queue_.empty()) return D3D_OK;
    SetStatesOnce();
    Sort();
    HRESULT result = D3D_OK;
    for (std::size_t first = 0; first < queue_.size() && SUCCEEDED(result);) {
        const auto count = static_cast<UINT>(std::min<std::size_t>(queue_.size() - first, CQuadPipeline::kMaxQuads));
        result = DrawQueued(first, count);
        first += count;
    }
    queue_.clear();
    LetGoOfTextures();
    return result;
}

HRESULT CD3DXSprite::DrawQueued(std::size_t first, UINT count) {
    SQuadVertex* vertices = pipeline_.Lock(count);
    if (vertices == nullptr) return E_OUTOFMEMORY;
    for (UINT i = 0; i < count; ++i) WriteQuad(queue_[first + i], vertices + i * kQuadCorners);
    pipeline_.Unlock();
    if (const HRESULT result = pipeline_.Bind(); FAILED(result)) return result;
    // One draw for each run of one texture.
    for (UINT run = 0; run < count;) {
        IDirect3DTexture9* texture = queue_[first + run].texture;
        UINT end = run + 1;
        while (end < count && queue_[first + end].texture == texture) ++end;
        if (const HRESULT result = pipeline_.Draw(texture, run, end - run); FAILED(result)) return result;
        run = end;
    }
    return D3D_OK;
}

HRESULT CD3DXSprite::End() {
    if (!inBatch_) return D3DERR_INVALIDCALL;
    const HRESULT result = Flush();
    saved_.Restore();
    statesSet_ = false;
    inBatch_ = false;
    return result;
}

}  // namespace d3dx9
