// Buffers, declarations, textures and surfaces: what they accept, lock flags, and failures.

#include <cstring>

#include "D3D9TestSupport.h"

namespace d3d9_test {
namespace {

using ResourceTest = DeviceTest;

// Creates buffers, textures, vertex declarations and shaders, then checks what each accepts, how
// locks behave, and what comes back on failure. Success paths draw with the created objects and
// read pixels back. Refused calls are expected to return D3DERR_INVALIDCALL and leave the
// out-pointer null. The d3d9_testing hooks steer the device: InjectFailure makes a named method
// return a chosen HRESULT, SetTextureLimits changes the reported texture caps, and ResetAll undoes
// them. Objects are unbound from the device before their final Release, which is expected to
// return 0.
constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr D3DCOLOR kGreen = 0xFF00FF00;

// A triangle over the left half or the right half of the target, clockwise on screen.
void HalfTriangle(SColourVertex* out, bool right, D3DCOLOR colour) {
    // In clip space the left half spans x -1 to 0 and the right half 0 to 1; the vertices are
    // top-left, top-right and bottom-left, covering the upper-left part of the half, so pixel (2,
    // 2) or (kWidth / 2 + 2, 2) falls inside.
    const float x0 = right ? 0.0f : -1.0f, x1 = right ? 1.0f : 0.0f;
    out[0] = {x0, 1, 0.5f, colour};
    out[1] = {x1, 1, 0.5f, colour};
    out[2] = {x0, -1, 0.5f, colour};
}

TEST_F(ResourceTest, DynamicBufferLocksAppendWithoutOverwriteAndRestartWithDiscard) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    // Room for six vertices, two triangles, in a dynamic write-only buffer.
    ASSERT_EQ(device_->CreateVertexBuffer(6 * sizeof(SColourVertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0,
                                          D3DPOOL_DEFAULT, &buffer, nullptr),
              D3D_OK);
    UseColourPipeline();
    device_->SetStreamSource(0, buffer, 0, sizeof(SColourVertex));
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);

    void* data = nullptr;
    // Discard hands back fresh storage for the first three vertices, which are drawn before the
    // second lock.
    ASSERT_EQ(buffer->Lock(0, 3 * sizeof(SColourVertex), &data, D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK), D3D_OK);
    HalfTriangle(static_cast<SColourVertex*>(data), false, kRed);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    device_->BeginScene();
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    // No-overwrite promises not to touch the three vertices the pending draw reads, so the right
    // half can be appended behind them.
    ASSERT_EQ(buffer->Lock(3 * sizeof(SColourVertex), 3 * sizeof(SColourVertex), &data,
                           D3DLOCK_NOOVERWRITE | D3DLOCK_NOSYSLOCK),
              D3D_OK);
    HalfTriangle(static_cast<SColourVertex*>(data), true, kGreen);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 3, 1), D3D_OK);
    device_->EndScene();
    auto picture = ReadBack();
    EXPECT_EQ(Pixel(picture, 2, 2), 0xFF0000u);
    EXPECT_EQ(Pixel(picture, kWidth / 2 + 2, 2), 0x00FF00u);

    // Discard, then draw only what was written after it.
    ASSERT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
    HalfTriangle(static_cast<SColourVertex*>(data), true, kRed);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    device_->BeginScene();
    device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
    device_->EndScene();
    EXPECT_EQ(Pixel(ReadBack(), kWidth / 2 + 2, 2), 0xFF0000u);

    // Read-only locks see the contents and change nothing.
    ASSERT_EQ(buffer->Lock(0, sizeof(SColourVertex), &data, D3DLOCK_READONLY), D3D_OK);
    // Vertex 0 holds the red written after the discard.
    EXPECT_EQ(static_cast<const SColourVertex*>(data)->colour, kRed);
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL);
    // Five vertices of offset plus two more would end past the sixth vertex, so the lock is
    // refused and data is set to null.
    EXPECT_EQ(buffer->Lock(5 * sizeof(SColourVertex), 2 * sizeof(SColourVertex), &data, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(data, nullptr);
    // The injected code comes back from the next Lock call, which asked not to wait.
    d3d9_testing::InjectFailure("IDirect3DVertexBuffer9::Lock", D3DERR_WASSTILLDRAWING);
    EXPECT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_DONOTWAIT), D3DERR_WASSTILLDRAWING);

    D3DVERTEXBUFFER_DESC desc{};
    ASSERT_EQ(buffer->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Size, 6 * sizeof(SColourVertex));
    EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
    device_->SetStreamSource(0, nullptr, 0, 0);
    EXPECT_EQ(buffer->Release(), 0u);
}

TEST_F(ResourceTest, ThirtyTwoBitIndicesAndBaseVertexDraw) {
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(6 * sizeof(SColourVertex), 0, 0, D3DPOOL_MANAGED, &vertices, nullptr), D3D_OK);
    // Index buffers take only index formats, so a colour format is refused and the out-pointer
    // stays null.
    EXPECT_EQ(device_->CreateIndexBuffer(12, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &indices, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(indices, nullptr);
    ASSERT_EQ(device_->CreateIndexBuffer(12, 0, D3DFMT_INDEX32, D3DPOOL_MANAGED, &indices, nullptr), D3D_OK);
    void* data = nullptr;
    // Size 0 locks everything, and both half triangles, six vertices, go in.
    vertices->Lock(0, 0, &data, 0);
    HalfTriangle(static_cast<SColourVertex*>(data), false, kRed);
    HalfTriangle(static_cast<SColourVertex*>(data) + 3, true, kGreen);
    vertices->Unlock();
    indices->Lock(0, 0, &data, 0);
    const std::uint32_t list[3] = {0, 1, 2};
    std::memcpy(data, list, sizeof(list));
    indices->Unlock();

    UseColourPipeline();
    device_->SetStreamSource(0, vertices, 0, sizeof(SColourVertex));
    device_->SetIndices(indices);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    device_->BeginScene();
    // Base vertex 3 shifts indices 0, 1 and 2 onto vertices 3 to 5, the green right half, so the
    // left half keeps the blue clear.
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 3, 0, 3, 0, 1), D3D_OK);  // the second triangle
    // Base 4 would make index 2 read a seventh vertex of six, so the draw is refused.
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 3, 0, 1), D3DERR_INVALIDCALL);
    device_->EndScene();
    const auto picture = ReadBack();
    EXPECT_EQ(Pixel(picture, 2, 2), 0x0000FFu);
    EXPECT_EQ(Pixel(picture, kWidth / 2 + 2, 2), 0x00FF00u);
    device_->SetStreamSource(0, nullptr, 0, 0);
    device_->SetIndices(nullptr);
    EXPECT_EQ(vertices->Release(), 0u);
    EXPECT_EQ(indices->Release(), 0u);
}

TEST_F(ResourceTest, InjectedMemoryFailuresComeBackFromCreation) {
    struct SCase {
        const char* call;
        HRESULT failure;
    };
    const SCase cases[] = {
        {"IDirect3DDevice9::CreateTexture", E_OUTOFMEMORY},
        {"IDirect3DDevice9::CreateTexture", D3DERR_OUTOFVIDEOMEMORY},
        {"IDirect3DDevice9::CreateVertexBuffer", D3DERR_OUTOFVIDEOMEMORY},
        {"IDirect3DDevice9::CreateIndexBuffer", E_OUTOFMEMORY},
    };
    // Each pass injects a failure into one Create method and then calls all three. Only the call
    // whose name contains Texture, Vertex or Index is expected to fail, with exactly the injected
    // code; the other two return D3D_OK.
    for (const SCase& c : cases) {
        d3d9_testing::InjectFailure(c.call, c.failure);
        IDirect3DTexture9* texture = nullptr;
        IDirect3DVertexBuffer9* vertices = nullptr;
        IDirect3DIndexBuffer9* indices = nullptr;
        const HRESULT textureResult = device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
        const HRESULT vertexResult = device_->CreateVertexBuffer(16, 0, 0, D3DPOOL_MANAGED, &vertices, nullptr);
        const HRESULT indexResult = device_->CreateIndexBuffer(16, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr);
        const std::string call = c.call;
        EXPECT_EQ(textureResult, call.find("Texture") != std::string::npos ? c.failure : D3D_OK) << c.call;
        EXPECT_EQ(vertexResult, call.find("Vertex") != std::string::npos ? c.failure : D3D_OK) << c.call;
        EXPECT_EQ(indexResult, call.find("Index") != std::string::npos ? c.failure : D3D_OK) << c.call;
        SafeRelease(texture);
        SafeRelease(vertices);
        SafeRelease(indices);
    }
}

TEST_F(ResourceTest, TexturesRefuseWhatDirect3DRefuses) {
    struct SCase {
        const char* what;
        UINT width, height, levels;
        DWORD usage;
        D3DFORMAT format;
        D3DPOOL pool;
    };
    const SCase cases[] = {
        {"zero width", 0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {"wider than the caps", 1u << 20, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {"more levels than the chain", 4, 4, 4, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {"dynamic in the managed pool", 4, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {"render target in the managed pool", 4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {"auto mip-maps with two levels", 4, 4, 2, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {"unsupported format", 4, 4, 1, 0, D3DFMT_P8, D3DPOOL_MANAGED},
        {"depth format", 4, 4, 1, 0, D3DFMT_D24S8, D3DPOOL_DEFAULT},
    };
    for (const SCase& c : cases) {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(device_->CreateTexture(c.width, c.height, c.levels, c.usage, c.format, c.pool, &texture, nullptr),
                  D3DERR_INVALIDCALL)
            << c.what;
        EXPECT_EQ(texture, nullptr) << c.what;
    }

    // Only lockable pools lock; a level locks once at a time, within its size.
    IDirect3DTexture9* texture = nullptr;
    // A texture in the default pool without dynamic usage cannot be locked, so its LockRect is
    // refused.
    ASSERT_EQ(device_->CreateTexture(8, 4, 0, 0, D3DFMT_R5G6B5, D3DPOOL_DEFAULT, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(texture->Release(), 0u);
    ASSERT_EQ(device_->CreateTexture(8, 4, 0, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    // A level count of 0 asks for the full chain: 8x4, 4x2, 2x1 and 1x1, four levels, the last one
    // 1 by 1.
    EXPECT_EQ(texture->GetLevelCount(), 4u);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(texture->GetLevelDesc(3, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 1u);
    EXPECT_EQ(desc.Height, 1u);
    ASSERT_EQ(texture->LockRect(1, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(locked.Pitch, 8);  // 4 pixels of 2 bytes
    // A level already locked refuses a second lock until it is unlocked, and an unlocked level
    // refuses a second unlock.
    EXPECT_EQ(texture->LockRect(1, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(texture->UnlockRect(1), D3D_OK);
    EXPECT_EQ(texture->UnlockRect(1), D3DERR_INVALIDCALL);
    const RECT outside{0, 0, 9, 4};
    // The right edge 9 is exclusive and passes the 8-texel width of level 0.
    EXPECT_EQ(texture->LockRect(0, &locked, &outside, 0), D3DERR_INVALIDCALL);
    const RECT part{2, 1, 4, 3};
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
    ASSERT_EQ(level->LockRect(&locked, &part, 0), D3D_OK);  // through the surface: the same level
    // Locking level 0 through its surface counts as a lock on the texture's level 0, so the
    // texture's own lock is refused.
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(level->UnlockRect(), D3D_OK);
    // In Direct3D 9 a surface from GetSurfaceLevel shares the texture's reference count, so it is
    // released first for the texture's Release to reach 0.
    level->Release();
    EXPECT_EQ(texture->Release(), 0u);
}

TEST_F(ResourceTest, TextureLimitsOfTheCapsSeamAreReportedAndEnforced) {
    // The caps now report power-of-two, square-only textures at most 256 wide and 128 tall, as the
    // checks below read back from both the device and the IDirect3D9 object.
    d3d9_testing::SetTextureLimits({D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY, 256, 128});
    D3DCAPS9 caps{};
    ASSERT_EQ(device_->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_NE(caps.TextureCaps & D3DPTEXTURECAPS_POW2, 0u);
    EXPECT_NE(caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY, 0u);
    EXPECT_EQ(caps.MaxTextureWidth, 256u);
    EXPECT_EQ(caps.MaxTextureHeight, 128u);
    D3DCAPS9 adapterCaps{};
    ASSERT_EQ(direct3d_->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &adapterCaps), D3D_OK);
    EXPECT_EQ(adapterCaps.TextureCaps, caps.TextureCaps);
    EXPECT_EQ(adapterCaps.MaxTextureHeight, 128u);

    struct SCase {
        UINT width, height;
        D3DPOOL pool;
        HRESULT expected;
    };
    const SCase cases[] = {
        {64, 64, D3DPOOL_MANAGED, D3D_OK},
        {128, 128, D3DPOOL_MANAGED, D3D_OK},
        {48, 48, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},    // not a power of two
        {64, 32, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},    // not square
        {256, 256, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},  // taller than the maximum
        {256, 256, D3DPOOL_SCRATCH, D3D_OK},              // scratch textures answer to no device
    };
    for (const SCase& c : cases) {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(device_->CreateTexture(c.width, c.height, 1, 0, D3DFMT_A8R8G8B8, c.pool, &texture, nullptr),
                  c.expected)
            << c.width << " x " << c.height;
        // Only a successful creation hands back a texture to release.
        if (texture != nullptr) {
            EXPECT_EQ(texture->Release(), 0u);
        }
    }

    // ResetAll drops these limits, so the caps lose both flags and report a width above 256.
    d3d9_testing::ResetAll();
    ASSERT_EQ(device_->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_EQ(caps.TextureCaps & (D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY), 0u);
    EXPECT_GT(caps.MaxTextureWidth, 256u);
}

TEST_F(ResourceTest, AutoGeneratedMipMapsFilterAMinifiedTexture) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(256, 256, 0, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture,
                                     nullptr),
              D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 1u);
    IDirect3DSurface9* level = nullptr;
    EXPECT_EQ(texture->GetSurfaceLevel(1, &level), D3DERR_INVALIDCALL);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 256; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
        for (int x = 0; x < 256; ++x) row[x] = x % 2 == 0 ? 0xFF000000u : 0xFFFFFFFFu;  // one-texel stripes
    }
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);

    UseTexturedQuad();
    device_->SetTexture(0, texture);
    device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device_->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    DrawTexturedQuad();
    const std::uint32_t grey = Pixel(ReadBack(), kWidth / 2, kHeight / 2);
    // Mip filtering over one-texel black and white stripes should give grey near 128, halfway
    // between 0 and 255; the blue channel is checked with slack of 24.
    EXPECT_NEAR(static_cast<int>(grey & 0xFF), 128, 24) << std::hex << grey;

    device_->SetTexture(0, nullptr);
    EXPECT_EQ(texture->Release(), 0u);
}

TEST_F(ResourceTest, DeclarationsCheckTheirElements) {
    const D3DVERTEXELEMENT9 good[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        {0, 24, D3DDECLTYPE_FLOAT1, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_PSIZE, 0},  // accepted, not fed
        D3DDECL_END(),
    };
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device_->CreateVertexDeclaration(good, &declaration), D3D_OK);
    UINT count = 0;
    // With a null array, GetDeclaration reports the count, 4, which includes the D3DDECL_END
    // terminator.
    ASSERT_EQ(declaration->GetDeclaration(nullptr, &count), D3D_OK);
    EXPECT_EQ(count, 4u);
    D3DVERTEXELEMENT9 back[4] = {};
    ASSERT_EQ(declaration->GetDeclaration(back, &count), D3D_OK);
    EXPECT_TRUE(back[1] == good[1]);
    EXPECT_TRUE(back[3] == D3DDECL_END());
    EXPECT_EQ(declaration->Release(), 0u);

    // Each row is one element plus the terminator. The four elements have an unused type, an
    // offset of 2 that is not a multiple of 4, a method other than the default, and stream 16, one
    // past streams 0 to 15.
    const D3DVERTEXELEMENT9 bad[][2] = {
        {{0, 0, D3DDECLTYPE_UNUSED, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()},
        {{0, 2, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()},                    // unaligned
        {{0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_UV, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()},      // method
        {{16, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()},                    // stream
    };
    for (const auto& elements : bad) {
        EXPECT_EQ(device_->CreateVertexDeclaration(elements, &declaration), D3DERR_INVALIDCALL);
        EXPECT_EQ(declaration, nullptr);
    }
    const D3DVERTEXELEMENT9 twice[] = {
        {0, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
        {0, 8, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END(),
    };
    // Two elements with the same usage and usage index are refused.
    EXPECT_EQ(device_->CreateVertexDeclaration(twice, &declaration), D3DERR_INVALIDCALL);
    // Seventy elements with no terminator are refused; distinct usage indices keep the duplicate
    // rule above from being the reason.
    std::vector<D3DVERTEXELEMENT9> endless(70, {0, 0, D3DDECLTYPE_FLOAT1, 0, D3DDECLUSAGE_TEXCOORD, 0});
    for (std::size_t i = 0; i < endless.size(); ++i) endless[i].UsageIndex = static_cast<BYTE>(i);
    EXPECT_EQ(device_->CreateVertexDeclaration(endless.data(), &declaration), D3DERR_INVALIDCALL);
}

TEST_F(ResourceTest, ShadersRefuseCodeThatIsNotTheirs) {
    IDirect3DVertexShader9* vertex = nullptr;
    const std::vector<DWORD> garbage = {0xFFFE0200, 0x0000FFFF, 0};
    EXPECT_EQ(device_->CreateVertexShader(garbage.data(), &vertex), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->CreateVertexShader(nullptr, &vertex), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->CreateVertexShader(Code(kShaderCodeVertex, "#version 330 core\nvoid main() { x; }\n").data(),
                                          &vertex),
              D3DERR_INVALIDCALL);  // does not compile
    EXPECT_EQ(vertex, nullptr);
    ASSERT_EQ(device_->CreateVertexShader(Code(kShaderCodeVertex, kColourVertexShader).data(), &vertex), D3D_OK);
    UINT size = 0;
    // With a null buffer, GetFunction reports the size in bytes. The vector holds size / 4 DWORDs,
    // and the round trip must return exactly what Code produced.
    ASSERT_EQ(vertex->GetFunction(nullptr, &size), D3D_OK);
    std::vector<DWORD> code(size / 4);
    ASSERT_EQ(vertex->GetFunction(code.data(), &size), D3D_OK);
    EXPECT_EQ(code, Code(kShaderCodeVertex, kColourVertexShader));
    EXPECT_EQ(vertex->Release(), 0u);
}

}  // namespace
}  // namespace d3d9_test
