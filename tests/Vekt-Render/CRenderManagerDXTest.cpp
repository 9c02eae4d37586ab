// The render manager on a real Direct3D device: pictures drawn through buckets with the shader
// files of the working directory, and what happens when those files are missing or broken.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "ExpectThrows.h"
#include "LogCapture.h"
#include "MemoryBuffer.h"
#include "RenderDXFixture.h"
#include "TestSurface.h"
#include "Vekt-Render/DirectX/CGenericProcessDX.h"

using namespace vekt;
using namespace test_device;

namespace {

// Field order and sizes mirror kColourLayout, a float3 position followed by a float4 colour, so a
// vector of these is handed to Buffer under that layout.
struct SColourVertex {
    float x, y, z;
    float r, g, b, a;
};
// Mirrors kTexturedLayout: a float3 position followed by a float2 texture coordinate.
struct STexturedVertex {
    float x, y, z;
    float u, v;
};

// Vertex layouts passed to Buffer alongside the raw vertex and index arrays; element order here
// must match the structs above and WORD indices.
const SMeshDataStruct kColourLayout = {{kFloat3, kPosition0}, {kFloat4, kDiffuse}};
const SMeshDataStruct kTexturedLayout = {{kFloat3, kPosition0}, {kFloat2, kTexCoord}};
const SMeshDataStruct kIndexLayout = {{kUShort1, kIndex}};

// Colours as 0xRRGGBB, the form Vertex splits and ColourNear compares; kBlack is what pixels no
// primitive covers are expected to read.
constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00, kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;

// A device texture of A8R8G8B8 texels (rows from the top) bound as a texture surface.
class CDeviceTextureSurface : public CTestSurface {
public:
    // Creates a single-level managed texture and copies the texels in; `texels` must hold width ×
    // height entries, row by row from the top.
    CDeviceTextureSurface(IDirect3DDevice9* device, UINT width, UINT height, const std::vector<std::uint32_t>& texels)
        : device_(device) {
        EXPECT_EQ(device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture_, nullptr),
                  D3D_OK);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture_->LockRect(0, &locked, nullptr, 0), D3D_OK);
        // Rows are copied one at a time because the locked rows lie Pitch bytes apart, which may
        // exceed width × 4; for the 2 × 2 checker each copy moves 8 bytes.
        for (UINT row = 0; row < height; ++row)
            std::memcpy(static_cast<BYTE*>(locked.pBits) + row * locked.Pitch, &texels[row * width], width * 4);
        texture_->UnlockRect(0);
    }
    ~CDeviceTextureSurface() override { texture_->Release(); }

    // Binds the texture to the stage the bucket asks for, so a textured bucket samples this
    // texture when it draws.
    void UseAsTextureSource(std::uint32_t stage) override { device_->SetTexture(stage, texture_); }

private:
    IDirect3DDevice9* device_;
    IDirect3DTexture9* texture_ = nullptr;
};

class RenderManagerDXTest : public RenderDXTest {
protected:
    // Maps pixel coordinates through ClipX and ClipY and splits 0xRRGGBB into channels in [0, 1]
    // with alpha 1; kYellow 0xFFFF00 gives r = 1, g = 1, b = 0.
    static SColourVertex Vertex(float x, float y, float z, std::uint32_t rgb) {
        return {ClipX(x), ClipY(y), z, ((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f,
                1.0f};
    }

    // The corners of the pixel rectangle [x1, x2) × [y1, y2) clockwise on screen from the top left.
    static std::vector<SColourVertex> Quad(float x1, float y1, float x2, float y2, float z, std::uint32_t rgb) {
        // With indices {0, 1, 2, 0, 2, 3} these corners make two clockwise triangles; as a strip
        // they must be given as {0, 1, 3, 2}.
        return {Vertex(x1, y1, z, rgb), Vertex(x2, y1, z, rgb), Vertex(x2, y2, z, rgb), Vertex(x1, y2, z, rgb)};
    }

    // Cull mode 0 keeps clockwise triangles, 1 keeps counter-clockwise ones and 2 keeps both, as
    // CullModesShowOrHideBackFaces checks; blend mode 4 adds onto what is already drawn.
    static SRenderState State(unsigned cullMode = 2, unsigned blendMode = 0) {
        SRenderState state;
        state.Clear();
        state.SetLighting(1);
        state.SetCullMode(cullMode);
        state.SetBlendMode(blendMode);
        return state;
    }

    IBuffer* Vertices(const std::vector<SColourVertex>& vertices) {
        return Buffer(kColourLayout, vertices.data(), static_cast<std::uint32_t>(vertices.size()));
    }
    IBuffer* Indices(const std::vector<WORD>& indices) {
        return Buffer(kIndexLayout, indices.data(), static_cast<std::uint32_t>(indices.size()));
    }

    // Vertices go in buffer slot 0, indices (when given) in slot 1 and the texture in texture slot
    // 0; a failed request is reported and the returned bucket is whatever GetRenderBucket left
    // there.
    CRenderBucket* Bucket(const SRenderState& state, IBuffer* vertices, IBuffer* indices = nullptr,
                          ITextureSurface* texture = nullptr) {
        SRenderBucketDesc desc;
        desc.buffers[desc.numBuffers++] = vertices;
        if (indices != nullptr) desc.buffers[desc.numBuffers++] = indices;
        if (texture != nullptr) desc.textures[desc.numTextures++] = texture;
        CRenderBucket* bucket = nullptr;
        EXPECT_EQ(renderer->GetRenderBucket(state, desc, &bucket), kOK);
        return bucket;
    }

    // A record of the buffers' whole contents, drawn with node matrix `node`.
    const SRenderRecord* Record(std::uint32_t type, IBuffer* vertices, IBuffer* indices = nullptr,
                                std::uint32_t node = 0) {
        // Base offsets come from the buffer's root offset, so the record addresses the sub-buffer
        // inside its root; without indices the index fields keep SRenderRecord's defaults.
        SRenderRecord record;
        record.primitiveType = type;
        record.baseVertex = vertices->GetRootOffset();
        record.numVertices = vertices->GetNumElements();
        if (indices != nullptr) {
            record.baseIndex = indices->GetRootOffset();
            record.numIndices = indices->GetNumElements();
        }
        record.nodeIndex = node;
        // A deque keeps each element's address across emplace_back, so pointers already handed to
        // AddPrimitive remain valid as more records are added.
        return &records_.emplace_back(record);
    }

    // One bucket drawing the whole of `vertices` (and `indices`) once.
    void Draw(const SRenderState& state, std::uint32_t type, IBuffer* vertices, IBuffer* indices = nullptr) {
        // Draws with holder_, whose node 0 is the identity, so the vertices land exactly where
        // Vertex placed them.
        Bucket(state, vertices, indices)->AddPrimitive(&holder_, Record(type, vertices, indices));
    }

    // Both nodes are the identity, so records using node 0 or node 1 draw unmoved; AddPrimitive
    // receives the address of holder_, a pointer to this array.
    CMatrix4x4 nodes_[2] = {IdentityMatrix(), IdentityMatrix()};
    const CMatrix4x4* holder_ = nodes_;

private:
    std::deque<SRenderRecord> records_;
};

TEST_F(RenderManagerDXTest, ListsAndStripsDrawWithAndWithoutIndices) {
    const auto list = Quad(0, 0, 160, 120, 0.5f, kRed);
    // Six vertices with no index buffer: the quad's two triangles (0, 1, 2) and (0, 2, 3) are
    // written out in full.
    Draw(State(), kTriangleList, Vertices({list[0], list[1], list[2], list[0], list[2], list[3]}));
    // Five vertices along the top-right quarter: three triangles, the last one reaching x = 320.
    Draw(State(), kTriangleStrip,
         Vertices({Vertex(160, 0, 0.5f, kGreen), Vertex(160, 120, 0.5f, kGreen), Vertex(240, 0, 0.5f, kGreen),
                   Vertex(240, 120, 0.5f, kGreen), Vertex(320, 0, 0.5f, kGreen)}));
    // The same quad drawn through an index buffer, first as a list and then as a strip in the {0,
    // 1, 3, 2} order Quad requires.
    Draw(State(), kTriangleList, Vertices(Quad(0, 120, 160, 240, 0.5f, kBlue)), Indices({0, 1, 2, 0, 2, 3}));
    Draw(State(), kTriangleStrip, Vertices(Quad(160, 120, 320, 240, 0.5f, kYellow)), Indices({0, 1, 3, 2}));

    const auto picture = DrawFrame();
    EXPECT_TRUE(ColourNear(Pixel(picture, 80, 60), kRed));
    EXPECT_TRUE(ColourNear(Pixel(picture, 200, 60), kGreen));
    EXPECT_TRUE(ColourNear(Pixel(picture, 300, 10), kGreen));  // the strip's third triangle
    // The third strip triangle is (240, 0), (240, 120), (320, 0); its edge at x = 300 lies at y =
    // 120 − 120 × 60/80 = 30, so y = 10 is green and y = 100 stays black.
    EXPECT_TRUE(ColourNear(Pixel(picture, 300, 100), kBlack));
    EXPECT_TRUE(ColourNear(Pixel(picture, 150, 130), kBlue));  // both triangles of the six indices
    EXPECT_TRUE(ColourNear(Pixel(picture, 10, 230), kBlue));
    EXPECT_TRUE(ColourNear(Pixel(picture, 170, 230), kYellow));
    EXPECT_TRUE(ColourNear(Pixel(picture, 310, 130), kYellow));
    // The queues are empty after the frame.
    EXPECT_TRUE(ColourNear(Pixel(DrawFrame(), 80, 60), kBlack));
}

TEST_F(RenderManagerDXTest, AdditiveBlendingDrawsAfterTheOpaqueBucketsOnceSorted) {
    // Made first, so it draws first until the buckets are sorted.
    IBuffer* glow = Vertices(Quad(120, 80, 200, 160, 0.2f, 0x400000));
    IBuffer* wall = Vertices(Quad(0, 0, 320, 240, 0.5f, 0x404040));
    IBuffer* indices = Indices({0, 1, 3, 2});
    CRenderBucket* additive = Bucket(State(2, 4), glow, indices);
    CRenderBucket* opaque = Bucket(State(2, 0), wall, indices);
    const SRenderRecord* glowRecord = Record(kTriangleStrip, glow, indices);
    const SRenderRecord* wallRecord = Record(kTriangleStrip, wall, indices);
    // Each frame empties the queues, so both primitives must be queued again before every frame.
    auto queue = [&] {
        additive->AddPrimitive(&holder_, glowRecord);
        opaque->AddPrimitive(&holder_, wallRecord);
    };
    queue();
    // Unsorted, the glow lands on black and the wall covers it: blending writes no depth.
    EXPECT_TRUE(ColourNear(Pixel(DrawFrame(), 160, 120), 0x404040));

    // Sorting moves the additive bucket behind the opaque one: the wall is drawn first and the
    // glow then adds 0x400000 to 0x404040, giving 0x804040.
    renderer->SortBuckets();
    queue();
    const auto picture = DrawFrame();
    EXPECT_TRUE(ColourNear(Pixel(picture, 160, 120), 0x804040));
    // Outside the glow only the wall is visible.
    EXPECT_TRUE(ColourNear(Pixel(picture, 20, 20), 0x404040));
}

TEST_F(RenderManagerDXTest, CullModesShowOrHideBackFaces) {
    struct SCase {
        unsigned cullMode;
        bool clockwise;
        bool shown;
    };
    // One 64-pixel-wide column per case; only cull mode 2 is tried with counter-clockwise winding
    // alone, since it keeps both windings.
    const SCase cases[] = {
        {0, true, true}, {0, false, false}, {1, true, false}, {1, false, true}, {2, false, true},
    };
    for (int i = 0; i < 5; ++i) {
        auto quad = Quad(static_cast<float>(i * 64), 0, static_cast<float>(i * 64 + 64), 240, 0.5f, kWhite);
        // Swapping corners 1 and 3 gives top left, bottom left, bottom right, top right, reversing
        // the winding on screen.
        if (!cases[i].clockwise) std::swap(quad[1], quad[3]);
        Draw(State(cases[i].cullMode), kTriangleList, Vertices(quad), Indices({0, 1, 2, 0, 2, 3}));
    }
    const auto picture = DrawFrame();
    for (int i = 0; i < 5; ++i) {
        // Samples the centre of each case's column.
        EXPECT_TRUE(ColourNear(Pixel(picture, i * 64 + 32, 120), cases[i].shown ? kWhite : kBlack)) << "case " << i;
    }
}

TEST_F(RenderManagerDXTest, TexturedBucketsSampleStageZero) {
    // A 2 × 2 texture: red and green on the top row, blue and white on the bottom row.
    CDeviceTextureSurface checker(device->GetD3DDevice(), 2, 2,
                                  {0xFFFF0000u, 0xFF00FF00u,  //
                                   0xFF0000FFu, 0xFFFFFFFFu});
    // A 160 × 120 pixel quad at (80, 60) whose texture coordinates run from 0 to 1 across it.
    const std::vector<STexturedVertex> vertices = {
        {ClipX(80), ClipY(60), 0.5f, 0, 0},   {ClipX(240), ClipY(60), 0.5f, 1, 0},
        {ClipX(240), ClipY(180), 0.5f, 1, 1}, {ClipX(80), ClipY(180), 0.5f, 0, 1}};
    IBuffer* quad = Buffer(kTexturedLayout, vertices.data(), 4);
    IBuffer* indices = Indices({0, 1, 2, 0, 2, 3});
    Bucket(State(), quad, indices, &checker)->AddPrimitive(&holder_, Record(kTriangleList, quad, indices));

    // The device filters linearly: texel centres show the texels unmixed.
    const auto picture = DrawFrame();
    // Pixel (120, 90) gives u = 40/160 = 0.25 and v = 30/120 = 0.25, the centre of the top-left
    // texel of a 2-texel-wide texture; a tolerance of 4 allows for filtering round-off.
    EXPECT_TRUE(ColourNear(Pixel(picture, 120, 90), kRed, 4));
    EXPECT_TRUE(ColourNear(Pixel(picture, 200, 90), kGreen, 4));
    EXPECT_TRUE(ColourNear(Pixel(picture, 120, 150), kBlue, 4));
    EXPECT_TRUE(ColourNear(Pixel(picture, 200, 150), kWhite, 4));
    // Left of the quad nothing is drawn.
    EXPECT_TRUE(ColourNear(Pixel(picture, 40, 120), kBlack));
}

TEST_F(RenderManagerDXTest, NodeMatricesAndTheCameraPlaceEachPrimitive) {
    IBuffer* square = Vertices(Quad(150, 110, 170, 130, 0.5f, kWhite));
    IBuffer* indices = Indices({0, 1, 2, 0, 2, 3});
    CRenderBucket* bucket = Bucket(State(), square, indices);
    // The record uses node index 1, so the entry at index 1 of whichever matrix array is passed to
    // AddPrimitive places it.
    const SRenderRecord* second = Record(kTriangleList, square, indices, 1);
    // Two callers drawing one record, each with its own node matrices: node 1 applies.
    CMatrix4x4 left[2] = {IdentityMatrix(), IdentityMatrix()};
    CMatrix4x4 right[2] = {IdentityMatrix(), IdentityMatrix()};
    // A clip-space shift of 0.5 on the 320-pixel-wide target is 0.5 × 160 = 80 pixels, moving the
    // square centred on x = 160 to x = 80 (and to x = 240 for `right`).
    left[1].MakeTranslation(CVector3(-0.5f, 0.0f, 0.0f));   // 80 pixels to the left
    right[1].MakeTranslation(CVector3(0.5f, 0.0f, 0.0f));
    const CMatrix4x4* leftHolder = left;
    const CMatrix4x4* rightHolder = right;
    bucket->AddPrimitive(&leftHolder, second);
    bucket->AddPrimitive(&rightHolder, second);
    auto picture = DrawFrame();
    EXPECT_TRUE(ColourNear(Pixel(picture, 80, 120), kWhite));
    EXPECT_TRUE(ColourNear(Pixel(picture, 240, 120), kWhite));
    EXPECT_TRUE(ColourNear(Pixel(picture, 160, 120), kBlack));

    // A camera moved to the right sees the scene moved to the left.
    CMatrix4x4 camera;
    // The view is the camera's inverse, so a 0.25 move to the right shifts the scene 40 pixels
    // left: the right square moves from 240 to 200.
    camera.MakeTranslation(CVector3(0.25f, 0.0f, 0.0f));
    // Queued again because the previous frame emptied the bucket.
    bucket->AddPrimitive(&rightHolder, second);
    picture = DrawFrame(camera);
    EXPECT_TRUE(ColourNear(Pixel(picture, 200, 120), kWhite));
    EXPECT_TRUE(ColourNear(Pixel(picture, 240, 120), kBlack));
}

TEST_F(RenderManagerDXTest, AMissingShaderFileMakesNoProcess) {
    // Col.psh is removed from the working directory, where the shaders are loaded from.
    std::filesystem::remove("Col.psh");
    IBuffer* vertices = Vertices(Quad(0, 0, 320, 240, 0.5f, kWhite));
    SRenderBucketDesc desc;
    desc.buffers[desc.numBuffers++] = vertices;
    CRenderBucket* bucket = nullptr;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(renderer->GetRenderBucket(State(), desc, &bucket), kFileError);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Can't find/load shader: Col.psh\n");
    // A failed request leaves neither a process nor a bucket behind.
    EXPECT_EQ(renderer->GetNumProcesses(), 0u);
    EXPECT_EQ(renderer->GetNumBuckets(), 0u);

    // Once the file is back, the same request makes the process.
    std::filesystem::copy_file(std::filesystem::path(MORA_SHADER_DIR) / "Col.psh", "Col.psh");
    EXPECT_EQ(renderer->GetRenderBucket(State(), desc, &bucket), kOK);
    EXPECT_EQ(renderer->GetNumProcesses(), 1u);
}

TEST_F(RenderManagerDXTest, AShaderThatDoesNotCompileIsLoggedAndMakesNoProcess) {
    // DiffuseTex.vsh is read by the textured bucket below; this source references a name that is
    // never declared, so compilation fails.
    WriteFile("DiffuseTex.vsh", "#version 330 core\nvoid main() {\n    gl_Position = undeclaredThing;\n}\n");
    CDeviceTextureSurface texture(device->GetD3DDevice(), 1, 1, {0xFFFFFFFFu});
    const std::vector<STexturedVertex> vertices(3);
    SRenderBucketDesc desc;
    desc.buffers[desc.numBuffers++] = Buffer(kTexturedLayout, vertices.data(), 3);
    desc.textures[desc.numTextures++] = &texture;
    // Collects the log lines written while it is in scope.
    testing_support::CLogCapture log;
    CRenderBucket* bucket = nullptr;
    EXPECT_EQ(renderer->GetRenderBucket(State(), desc, &bucket), kInvalidFormat);
    ASSERT_EQ(log.lines.size(), 1u);
    // rfind with position 0 can match only at the start, so this checks that the line begins with
    // the prefix.
    EXPECT_EQ(log.lines[0].rfind("Warning level 2: DiffuseTex.vsh: error: ", 0), 0u) << log.lines[0];
    EXPECT_NE(log.lines[0].find("undeclaredThing"), std::string::npos) << log.lines[0];
    EXPECT_EQ(renderer->GetNumProcesses(), 0u);
    // The untextured pair is unaffected.
    desc.numTextures = 0;
    desc.textures[0] = nullptr;
    EXPECT_EQ(renderer->GetRenderBucket(State(), desc, &bucket), kOK);
}

TEST_F(RenderManagerDXTest, LayoutsTheDeviceCannotReadMakeNoProcess) {
    const SMeshDataStruct layouts[] = {
        {{kFloat3, kPosition0}, {kUByte3, kBlendIndices}},                            // no declaration type
        {{kFloat3, kPosition0}, {kFloat3, kBlendWeights}, {kUByte4, kBlendIndices}},  // indices do not fit
    };
    // Only the layout matters here, and the device's buffers would not take these layouts at all.
    test_buffers::CMemoryBufferManager memory(1 << 16);
    for (const SMeshDataStruct& layout : layouts) {
        SRenderBucketDesc desc;
        ASSERT_EQ(memory.CreateBuffer(kWriteOnly, layout, 1, 1, &desc.buffers[0]), kOK);
        desc.numBuffers = 1;
        CRenderBucket* bucket = nullptr;
        // Each layout is rejected with kInvalidFormat before any shader is loaded, so no process
        // is counted.
        EXPECT_EQ(renderer->GetRenderBucket(State(), desc, &bucket), kInvalidFormat);
    }
    EXPECT_EQ(renderer->GetNumProcesses(), 0u);
}

TEST_F(RenderManagerDXTest, AnInvalidCullModeFailsAtTheFirstFrameThatDrawsIt) {
    IBuffer* vertices = Vertices(Quad(0, 0, 320, 240, 0.5f, kWhite));
    CRenderBucket* bucket = Bucket(State(3), vertices);
    DrawFrame();  // nothing queued: nothing checked
    bucket->AddPrimitive(&holder_, Record(kTriangleStrip, vertices));
    // Render is called directly between StartRender and FinishRender so the fatal error can be
    // caught in the middle of a frame.
    ASSERT_EQ(device->StartRender(), kOK);
    const CFatalException fatal =
        testing_support::CatchFatal([&] { renderer->Render(IdentityMatrix(), IdentityMatrix()); });
    EXPECT_EQ(fatal.Message(), "Invalid parameter");
    EXPECT_EQ(fatal.File(), "Vekt-Render/DirectX/CGenericProcessDX.cpp");
    // The check is made in CGenericProcessDX::Start, reached from the bucket's Render, which is
    // called from the manager's Render.
    EXPECT_EQ(fatal.CallStack(),
              "vekt::CGenericProcessDX::Start <- vekt::CRenderBucket::Render <- vekt::CRenderManager::Render <- ");
    // The frame can still be finished after the failure, and the failing bucket's queue has been
    // emptied.
    EXPECT_EQ(device->FinishRender(), kOK);
    EXPECT_EQ(bucket->GetNumQueued(), 0u);
}

TEST_F(RenderManagerDXTest, StoppingTheDeviceReleasesEveryProcess) {
    IBuffer* vertices = Vertices(Quad(0, 0, 320, 240, 0.5f, kWhite));
    Bucket(State(0), vertices);
    Bucket(State(1), vertices);
    // The device reports any resource still referenced when it is released.
    device->Stop();
    // Stop discards the render manager, and restarting the device creates a new one.
    EXPECT_EQ(device->GetRenderManager(), nullptr);
    EXPECT_EQ(StartWindowed(), kOK);
    EXPECT_NE(device->GetRenderManager(), nullptr);
}

}  // namespace
