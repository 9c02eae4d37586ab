// The Direct3D root buffers on a real device: pools and formats, locks and their checks,
// dynamic appends and restarts, the sharing limits and moving contents between sub-buffers.

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

#include "D3D9TestSupport.h"
#include "DeviceDXFixture.h"
#include "ExpectThrows.h"
#include "Platform/D3D9/ShaderCode.h"
#include "Vekt-Render/DirectX/DXUtility.h"
#include "Vekt-Render/DirectX/CIndexBufferDX.h"
#include "Vekt-Render/DirectX/CVertexBufferDX.h"

using namespace vekt;
using namespace test_device;

namespace {

const SMeshDataStruct kVertex = {{kFloat3, kPosition0}, {kFloat2, kTexCoord}};  // 20 bytes
const SMeshDataStruct kIndex16 = {{kUShort1, kIndex}};
const SMeshDataStruct kIndex32 = {{kUInt, kIndex}};

class BufferDXTest : public DeviceDXTest {
protected:
    void SetUp() override {
        DeviceDXTest::SetUp();
        ASSERT_EQ(StartWindowed(), kOK);
        manager = device->GetBufferManager();
    }

    IBuffer* Create(std::uint32_t count, const SMeshDataStruct& layout = kVertex, std::uint32_t group = 1) {
        IBuffer* buffer = nullptr;
        EXPECT_EQ(manager->CreateBuffer(kWriteOnly, layout, count, group, &buffer), kOK);
        return buffer;
    }

    IBuffer* CreateRoot(BufferCaps caps, std::uint32_t count, const SMeshDataStruct& layout = kVertex) {
        IBuffer* root = nullptr;
        EXPECT_EQ(manager->CreateRootBuffer(caps, layout, count, &root), kOK);
        return root;
    }

    IBufferManager* manager = nullptr;
};

TEST_F(BufferDXTest, IndexDataMakesIndexBuffersOfTheirWidth) {
    IBuffer* shorts = Create(6, kIndex16);
    IBuffer* ints = Create(6, kIndex32);
    ASSERT_EQ(manager->AllocateGroupResources(1), kOK);
    auto* root16 = dynamic_cast<CIndexBufferDX*>(shorts->GetRootBuffer());
    auto* root32 = dynamic_cast<CIndexBufferDX*>(ints->GetRootBuffer());
    ASSERT_NE(root16, nullptr);
    ASSERT_NE(root32, nullptr);
    D3DINDEXBUFFER_DESC desc{};
    root16->GetApiBuffer()->GetDesc(&desc);
    EXPECT_EQ(desc.Format, D3DFMT_INDEX16);
    EXPECT_EQ(desc.Size, 12u);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(desc.Usage, D3DUSAGE_WRITEONLY);
    root32->GetApiBuffer()->GetDesc(&desc);
    EXPECT_EQ(desc.Format, D3DFMT_INDEX32);

    EXPECT_FATAL(shorts->UseAsDataSource(0, 4, 0), "Must use default stride (1 element) for index buffers in DirectX");
    shorts->UseAsDataSource(0, kDefaultStride, 0);
    shorts->UseAsDataSource(0, 2, 0);

    IBuffer* odd = CreateRoot(kStatic, 4, {{kShort1, kIndex}});
    const CFatalException fatal = testing_support::CatchFatal([&] { odd->AllocateResources(); });
    EXPECT_EQ(fatal.Message(), "Invalid index buffer data syntax");
    EXPECT_EQ(fatal.File(), "Vekt-Render/DirectX/CIndexBufferDX.cpp");
    EXPECT_EQ(fatal.CallStack(), "vekt::CIndexBufferDX::AllocateResources <- ");
    EXPECT_FALSE(odd->IsAllocated());
}

TEST_F(BufferDXTest, LocksAreCheckedAgainstTheBuffer) {
    IBuffer* root = CreateRoot(kStatic, 8);
    EXPECT_FATAL(root->Lock(0, 1), "Cannot lock unallocated buffer");
    EXPECT_FATAL(root->ReleaseResources(), "Buffer is not allocated");
    ASSERT_EQ(root->AllocateResources(), kOK);
    EXPECT_FATAL(root->AllocateResources(), "Buffer is already allocated");
    EXPECT_FATAL(root->Lock(8, 1), "Invalid first element parameter");
    EXPECT_FATAL(root->Lock(4, 5), "Invalid number of elements parameter");

    auto* bytes = static_cast<std::uint8_t*>(root->Lock(0, 0));  // the whole buffer
    for (int i = 0; i < 8 * 20; ++i) bytes[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(root->Unlock(), kOK);
    const auto* read = static_cast<const std::uint8_t*>(root->ReadLock(7, 0));
    EXPECT_EQ(read[0], 140);
    EXPECT_EQ(read[19], 159);
    root->Unlock();

    auto* vertexRoot = dynamic_cast<CVertexBufferDX*>(root);
    EXPECT_NE(vertexRoot->GetVertexDeclaration(), nullptr);
    EXPECT_EQ(vertexRoot->GetFVF(), 0x102u);  // XYZ and one 2D texture set
    EXPECT_EQ(vertexRoot->GetPool(), D3DPOOL_MANAGED);
}

TEST_F(BufferDXTest, DynamicLocksAppendAndRestartWithADiscard) {
    IBuffer* stat = CreateRoot(kStatic, 8);
    ASSERT_EQ(stat->AllocateResources(), kOK);
    EXPECT_FATAL(stat->DynamicWriteLock(1, true), "Attempt to dynamically lock a static buffer");

    IBuffer* root = CreateRoot(kDynamic, 10);
    auto* dynamic = dynamic_cast<CVertexBufferDX*>(root);
    EXPECT_FATAL(root->DynamicWriteLock(1, true), "Cannot lock unallocated buffer");
    ASSERT_EQ(root->AllocateResources(), kOK);
    EXPECT_EQ(dynamic->GetPool(), D3DPOOL_DEFAULT);
    EXPECT_FATAL(root->DynamicWriteLock(11, true), "Invalid number of elements parameter");

    void* first = root->DynamicWriteLock(6, false);
    ASSERT_NE(first, nullptr);
    std::memset(first, 0x11, 6 * 20);
    root->DynamicUnlock(6);
    EXPECT_EQ(dynamic->GetDynamicWritePosition(), 6u);

    void* second = root->DynamicWriteLock(4, false);  // exactly fits
    ASSERT_NE(second, nullptr);
    std::memset(second, 0x22, 2 * 20);
    root->DynamicUnlock(2);
    EXPECT_EQ(dynamic->GetDynamicWritePosition(), 8u);

    EXPECT_EQ(root->DynamicWriteLock(3, false), nullptr);  // no room, no discard
    void* restarted = root->DynamicWriteLock(3, true);
    ASSERT_NE(restarted, nullptr);
    EXPECT_EQ(dynamic->GetDynamicWritePosition(), 0u);
    EXPECT_FATAL(root->DynamicUnlock(11), "Invalid elements used parameter");
    root->DynamicUnlock(3);
    EXPECT_EQ(dynamic->GetDynamicWritePosition(), 3u);
}

TEST_F(BufferDXTest, SharedRootsGrowToTheirByteLimits) {
    IBuffer* first = Create(200000);  // 4,000,000 bytes
    IBuffer* fits = Create(9715);     // up to 4,194,300 bytes
    IBuffer* beyond = Create(1);
    EXPECT_EQ(fits->GetRootBuffer(), first->GetRootBuffer());
    EXPECT_NE(beyond->GetRootBuffer(), first->GetRootBuffer());

    IBuffer* indices = Create(500000, kIndex16);  // 1,000,000 bytes
    IBuffer* moreIndices = Create(24288, kIndex16);
    IBuffer* tooMany = Create(1, kIndex16);
    EXPECT_EQ(moreIndices->GetRootBuffer(), indices->GetRootBuffer());
    EXPECT_NE(tooMany->GetRootBuffer(), indices->GetRootBuffer());

    IBuffer* huge = Create(300000);  // beyond the limit alone: a root of its own
    EXPECT_EQ(huge->GetRootBuffer()->GetNumElements(), 300000u);
    EXPECT_EQ(manager->AllocateGroupResources(1), kOK);

    // A shared root keeps only the element size of its first sub-buffer, in 4-byte words.
    const SMeshDataStruct& general = first->GetRootBuffer()->GetDataStruct();
    EXPECT_EQ(general, SMeshDataStruct(5, SMeshDataType{kInt, kGeneric}));
    IBuffer* buffer = nullptr;
    EXPECT_FATAL(manager->CreateBuffer(kWriteOnly, {{kFloat3, kPosition0}, {kUByte1, kPadding}}, 1, 2, &buffer),
                 "Sub-buffer cannot be held by this buffer");
}

TEST_F(BufferDXTest, DeletingASubBufferMovesTheLaterOnesWithTheirContents) {
    IBuffer* parts[3] = {Create(3), Create(4), Create(5)};
    ASSERT_EQ(manager->AllocateGroupResources(1), kOK);
    for (int i = 0; i < 3; ++i) {
        std::memset(parts[i]->Lock(0, parts[i]->GetNumElements()), 0x10 * (i + 1), parts[i]->GetNumElements() * 20);
        parts[i]->Unlock();
    }
    ASSERT_EQ(manager->DeleteBuffer(parts[1], true), kOK);
    EXPECT_EQ(parts[2]->GetRootOffset(), 3u);
    EXPECT_EQ(parts[2]->GetRootBuffer()->GetNumElements(), 8u);
    const auto* bytes = static_cast<const std::uint8_t*>(parts[2]->GetRootBuffer()->ReadLock(0, 0));
    for (int i = 0; i < 3 * 20; ++i) ASSERT_EQ(bytes[i], 0x10) << i;
    for (int i = 3 * 20; i < 8 * 20; ++i) ASSERT_EQ(bytes[i], 0x30) << i;
    parts[2]->GetRootBuffer()->Unlock();
    EXPECT_EQ(manager->DeleteBuffer(parts[1], true), kNotFound);

    d3d9_testing::InjectFailure("IDirect3DDevice9::CreateVertexBuffer", D3DERR_OUTOFVIDEOMEMORY);
    IBuffer* grown = nullptr;
    EXPECT_EQ(manager->CreateBuffer(kWriteOnly, kVertex, 2, 1, &grown), kOutOfVideoMemory);
    d3d9_testing::InjectFailure("IDirect3DDevice9::CreateVertexBuffer", E_OUTOFMEMORY);
    IBuffer* other = Create(2, kVertex, 2);
    EXPECT_EQ(manager->AllocateGroupResources(2), kOutOfMemory);
    EXPECT_FALSE(other->IsAllocated());
}

// A root whose allocation throws (an invalid call from the device) leaves none of its group
// allocated, as a refused allocation does.
TEST_F(BufferDXTest, AGroupAllocationThatThrowsLeavesTheWholeGroupUnallocated) {
    IBuffer* vertices = Create(3, kVertex, 5);  // allocated first
    IBuffer* indices = Create(3, kIndex16, 5);
    d3d9_testing::InjectFailure("IDirect3DDevice9::CreateIndexBuffer", D3DERR_INVALIDCALL);
    EXPECT_FATAL(manager->AllocateGroupResources(5), "Invalid call to CreateIndexBuffer");
    EXPECT_FALSE(vertices->IsAllocated());
    EXPECT_FALSE(indices->IsAllocated());
    EXPECT_EQ(manager->AllocateGroupResources(5), kOK);
}

// --- Drawing from sub-buffers ---

const SMeshDataStruct kColourVertex = {{kFloat3, kPosition0}, {kColour, kDiffuse}};

struct SColourVertex {
    float x, y, z;
    D3DCOLOR colour;
};

void FillQuad(IBuffer* vertices, IBuffer* indices, float left, float right, D3DCOLOR colour) {
    const SColourVertex quad[4] = {
        {left, -1, 0.5f, colour}, {left, 1, 0.5f, colour}, {right, 1, 0.5f, colour}, {right, -1, 0.5f, colour}};
    std::memcpy(vertices->Lock(0, 4), quad, sizeof quad);
    vertices->Unlock();
    const WORD corners[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(indices->Lock(0, 6), corners, sizeof corners);
    indices->Unlock();
}

void DrawQuad(IDirect3DDevice9* d3d, IBuffer* vertices, IBuffer* indices) {
    vertices->UseAsDataSource(0, kDefaultStride, 0);
    indices->UseAsDataSource(0, kDefaultStride, 0);
    EXPECT_EQ(d3d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, static_cast<INT>(vertices->GetRootOffset()), 0, 4,
                                        indices->GetRootOffset(), 2),
              D3D_OK);
}

// Two quads drawn from sub-buffers that moved down in their shared roots when the ones before
// them were deleted: each is drawn from its new place with its contents.
TEST_F(BufferDXTest, SubBuffersDrawFromTheirPlaceInSharedRoots) {
    IBuffer* spareVertices = Create(4, kColourVertex);
    IBuffer* spareIndices = Create(6, kIndex16);
    IBuffer* leftVertices = Create(4, kColourVertex);
    IBuffer* leftIndices = Create(6, kIndex16);
    IBuffer* rightVertices = Create(4, kColourVertex);
    IBuffer* rightIndices = Create(6, kIndex16);
    ASSERT_EQ(manager->AllocateGroupResources(1), kOK);
    FillQuad(spareVertices, spareIndices, -1, 1, D3DCOLOR_XRGB(0, 0, 255));
    FillQuad(leftVertices, leftIndices, -1, 0, D3DCOLOR_XRGB(255, 0, 0));
    FillQuad(rightVertices, rightIndices, 0, 1, D3DCOLOR_XRGB(0, 255, 0));
    ASSERT_EQ(manager->DeleteBuffer(spareVertices, false), kOK);
    ASSERT_EQ(manager->DeleteBuffer(spareIndices, false), kOK);
    EXPECT_EQ(rightVertices->GetRootOffset(), 4u);
    EXPECT_EQ(rightIndices->GetRootOffset(), 6u);

    IDirect3DDevice9* d3d = device->GetD3DDevice();
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    D3DVERTEXELEMENT9 elements[MAXD3DDECLLENGTH + 1];
    ASSERT_TRUE(VertexDeclFromDataStruct(kColourVertex, elements));
    ASSERT_EQ(d3d->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    ASSERT_EQ(d3d->CreateVertexShader(MakeShaderCode(kShaderCodeVertex, d3d9_test::kColourVertexShader).data(), &vertexShader),
              D3D_OK);
    ASSERT_EQ(d3d->CreatePixelShader(MakeShaderCode(kShaderCodePixel, d3d9_test::kColourPixelShader).data(), &pixelShader),
              D3D_OK);
    d3d->SetVertexDeclaration(declaration);
    d3d->SetVertexShader(vertexShader);
    d3d->SetPixelShader(pixelShader);
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);

    ASSERT_EQ(device->ClearBackBuffer(true, D3DCOLOR_XRGB(0, 0, 0), true, 1.0f), kOK);
    ASSERT_EQ(device->StartRender(), kOK);
    DrawQuad(d3d, leftVertices, leftIndices);
    DrawQuad(d3d, rightVertices, rightIndices);
    ASSERT_EQ(device->FinishRender(), kOK);
    const std::vector<std::uint32_t> picture = ReadBack();
    EXPECT_EQ(picture[std::size_t(kHeight / 2) * kWidth + kWidth / 4] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(picture[std::size_t(kHeight / 2) * kWidth + 3 * kWidth / 4] & 0xFFFFFF, 0x00FF00u);

    d3d->SetVertexShader(nullptr);
    d3d->SetPixelShader(nullptr);
    d3d->SetVertexDeclaration(nullptr);
    declaration->Release();
    vertexShader->Release();
    pixelShader->Release();
}

}  // namespace
