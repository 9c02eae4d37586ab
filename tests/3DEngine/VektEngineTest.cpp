// The front-end engine on the core engine, started on SDL's offscreen driver: what DrawScene shows
// (read back from the last frame), how it owns and removes what it hands out, how it starts, and
// how it carries on through a lost device.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "3DEngine/VektEngine.h"
#include "3DEngine/VektMesh.h"
#include "3DEngine/VektModel.h"
#include "CountPixels.h"
#include "ExpectThrows.h"
#include "Mora-Engine/Mora-Engine.h"
#include "Platform/D3D9/Testing.h"
#include "Platform/Win32/Testing.h"
#include "PngFile.h"
#include "RenderDXFixture.h"
#include "Vekt-Common/Interface/Result.h"
#include "Vekt-Engine/CPositionNode.h"
#include "Vekt-Render/CBufferManager.h"
#include "Vekt-Render/CMesh.h"
#include "Vekt-Render/CRenderManager.h"
#include "Vekt-Render/CTextureManager.h"
#include "Vekt-Render/DirectX/BackBufferPicture.h"

using mora::CVektEngine;
using testing_support::CatchMora;
using testing_support::CountPixels;
using test_device::ColourNear;

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr std::uint32_t kGrey = 0xC0C0C0, kBlue = 0x0000FF;

struct EngineDeleter {
    void operator()(mora::I3DEngine* engine) const { engine->Delete(); }
};
using EnginePtr = std::unique_ptr<CVektEngine, EngineDeleter>;

// A started engine in a fresh working folder holding the shaders and the scene test meshes
// (marker.x: a blue unit square facing -Z at its origin).
class VektEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        d3d9_testing::ResetAll();
        previous_ = fs::current_path();
        folder_ = fs::temp_directory_path() / ("vekt-engine-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        for (const char* shader : {"Diffuse.vsh", "Col.psh", "DiffuseTex.vsh", "ColTex.psh"})
            fs::copy_file(fs::path(MORA_SHADER_DIR) / shader, folder_ / shader);
        for (const auto& entry : fs::directory_iterator(fs::path(MORA_TEST_DATA_DIR) / "scene"))
            fs::copy_file(entry.path(), folder_ / entry.path().filename());
        fs::current_path(folder_);
        engine = NewEngine();
        engine->StartWindowed(kWidth, kHeight);
    }

    void TearDown() override {
        engine.reset();
        win32_testing::DiscardMessages();
        d3d9_testing::ResetAll();
        fs::current_path(previous_);
        fs::remove_all(folder_);
    }

    static EnginePtr NewEngine() {
        auto* made = dynamic_cast<CVektEngine*>(mora::New3DEngine(mora::kCore));
        EXPECT_NE(made, nullptr);
        return EnginePtr(made);
    }

    static vekt::SPicture Frame(CVektEngine& drawing, mora::ICamera* camera = nullptr) {
        drawing.DrawScene(camera);
        vekt::SPicture picture;
        EXPECT_TRUE(drawing.ReadFrame(&picture));
        return picture;
    }
    vekt::SPicture Frame(mora::ICamera* camera = nullptr) { return Frame(*engine, camera); }

    static std::uint32_t Centre(const vekt::SPicture& picture) {
        return picture.At(picture.width / 2, picture.height / 2);
    }

    // A marker model at (x, y, z); the mesh is loaded once per engine.
    mora::IModel* Marker(float x, float y, float z) {
        if (marker_ == nullptr) marker_ = engine->LoadMesh("marker.x");
        EXPECT_NE(marker_, nullptr);
        return marker_ != nullptr ? marker_->CreateModel(x, y, z) : nullptr;
    }

    win32_testing::MessageBoxCapture boxes;
    EnginePtr engine;

private:
    fs::path previous_;
    fs::path folder_;
    mora::IMesh* marker_ = nullptr;
};

bool IsWhite(std::uint32_t pixel) { return ColourNear(pixel, 0xFFFFFF, 40); }

// Primitives waiting in the engine's render buckets: they point into the instances that queued
// them, so none may wait beyond the frame that queued it.
std::size_t QueuedPrimitives(CVektEngine& engine) {
    const auto& manager = dynamic_cast<const vekt::CRenderManager&>(*engine.GetRenderDevice()->GetRenderManager());
    std::size_t queued = 0;
    for (std::size_t b = 0; b < manager.GetNumBuckets(); ++b) queued += manager.GetBucket(b)->GetNumQueued();
    return queued;
}

void RemoveModel(mora::IModel* model) { model->GetMesh()->RemoveModel(model); }

// A scene node whose update fails, for frames whose scene update stops half-way.
class CFailingNode : public vekt::CPositionNode {
public:
    CFailingNode() : CPositionNode(vekt::kIdentityMatrix) {}
    void Render(const vekt::CMatrix4x4&) override { throw std::runtime_error("node update failed"); }
};

}  // namespace

TEST_F(VektEngineTest, DrawSceneWithoutACameraLooksFromTheOriginAndKeepsNoCamera) {
    Marker(0, 0, 3);
    EXPECT_TRUE(ColourNear(Centre(Frame()), kBlue)) << "a temporary camera at the origin looking along +Z";

    // Had the temporary camera stayed, it would still be the first and the marker still in view.
    mora::ICamera* aside = engine->CreateCamera(mora::kManual, 20, 0, 0);
    EXPECT_TRUE(ColourNear(Centre(Frame()), kGrey));
    engine->RemoveCamera(aside);
}

TEST_F(VektEngineTest, DrawSceneWithoutACameraUsesTheFirstCameraMade) {
    Marker(0, 0, 3);
    engine->CreateCamera(mora::kManual, 0, 0, 0);
    mora::ICamera* second = engine->CreateCamera(mora::kManual, 20, 0, 0);
    engine->CreateCamera(mora::kManual, -20, 0, 0);
    EXPECT_TRUE(ColourNear(Centre(Frame()), kBlue));
    EXPECT_TRUE(ColourNear(Centre(Frame(second)), kGrey)) << "a camera passed in is used as given";
}

// An engine owns only what it made itself. One core engine has the window at a time, so the
// other engine here stays unstarted; it still holds its (empty) lists.
TEST_F(VektEngineTest, RemoveOperationsRefuseNullAndObjectsOfAnotherEngine) {
    EnginePtr other = NewEngine();
    ASSERT_TRUE(test_images::WritePngFile("sprite.png", 16, 16, [](unsigned, unsigned) { return 0xFFFF0000u; }));

    struct Case {
        const char* operation;
        const char* nullMessage;
        const char* notFoundMessage;
        // Removes from `remover` what `maker` makes, or null when there is no maker.
        std::function<void(CVektEngine& remover, CVektEngine* maker)> remove;
    };
    const std::vector<Case> cases = {
        {"RemoveMesh", "Attempt to remove null mesh", "Mesh not found",
         [](CVektEngine& e, CVektEngine* maker) { e.RemoveMesh(maker ? maker->LoadMesh("marker.x") : nullptr); }},
        {"RemoveCamera", "Attempt to remove null camera", "Camera not found",
         [](CVektEngine& e, CVektEngine* maker) {
             e.RemoveCamera(maker ? maker->CreateCamera(mora::kManual, 0, 0, 0) : nullptr);
         }},
        {"RemoveLight", "Attempt to remove null light", "Light not found",
         [](CVektEngine& e, CVektEngine* maker) {
             e.RemoveLight(maker ? maker->CreatePointLight(0, 0, 0, 1, 1, 1, 10) : nullptr);
         }},
        {"RemoveSprite", "Attempt to remove null sprite", "Sprite not found",
         [](CVektEngine& e, CVektEngine* maker) {
             e.RemoveSprite(maker ? maker->CreateSprite("sprite.png", 0, 0, 0) : nullptr);
         }},
        {"RemoveFont", "Attempt to remove null font", "Font not found",
         [](CVektEngine& e, CVektEngine* maker) { e.RemoveFont(maker ? maker->CreateFont("Arial", 20) : nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        const std::string entry = std::string("CVektEngine::") + c.operation + "<-";
        const mora::CMoraException null = CatchMora([&] { c.remove(*engine, nullptr); });
        EXPECT_EQ(null.GetMessage(), c.nullMessage);
        EXPECT_EQ(null.GetCallStack(), entry);
        const mora::CMoraException foreign = CatchMora([&] { c.remove(*other, engine.get()); });
        EXPECT_EQ(foreign.GetMessage(), c.notFoundMessage);
        EXPECT_EQ(foreign.GetCallStack(), entry);
    }

    // Removing the default font is allowed and leaves no default font.
    engine->RemoveFont(engine->GetDefaultFont());
    EXPECT_EQ(engine->GetDefaultFont(), nullptr);
}

TEST_F(VektEngineTest, AMeshRefusedByAnotherEngineStaysUsable) {
    mora::IMesh* mesh = engine->LoadMesh("marker.x");
    ASSERT_NE(mesh, nullptr);
    EXPECT_MORA(NewEngine()->RemoveMesh(mesh), "Mesh not found");

    EXPECT_EQ(mesh->GetNumTriangles(), 2);
    ASSERT_NE(mesh->CreateModel(0, 0, 3), nullptr);
    EXPECT_TRUE(ColourNear(Centre(Frame()), kBlue));
    engine->RemoveMesh(mesh);
}

TEST_F(VektEngineTest, AModelNamingItsTexturesAsAnotherSystemDidShowsThem) {
    // Two quads facing the camera: red.png named by a Windows path, green.png in capitals.
    fs::create_directories("models");
    ASSERT_TRUE(test_images::WritePngFile("models/red.png", 4, 4, [](unsigned, unsigned) { return 0xFFFF0000u; }));
    ASSERT_TRUE(test_images::WritePngFile("models/green.png", 4, 4, [](unsigned, unsigned) { return 0xFF00FF00u; }));
    const std::string material = "Material { 1.0;1.0;1.0;1.0;; 20.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"";
    std::ofstream("models/quads.x")
        << "xof 0303txt 0032\nMesh { 8; -1.5;-0.5;0.0;, -0.5;-0.5;0.0;, -0.5;0.5;0.0;, -1.5;0.5;0.0;, "
           "0.5;-0.5;0.0;, 1.5;-0.5;0.0;, 1.5;0.5;0.0;, 0.5;0.5;0.0;; 2; 4;0,3,2,1;, 4;4,7,6,5;; "
           "MeshTextureCoords { 8; 0.0;1.0;, 1.0;1.0;, 1.0;0.0;, 0.0;0.0;, 0.0;1.0;, 1.0;1.0;, 1.0;0.0;, 0.0;0.0;; } "
           "MeshMaterialList { 2; 2; 0, 1;; "
        << material << "C:\\\\Users\\\\artist\\\\textures\\\\red.png\"; } } " << material << "GREEN.PNG\"; } } } }\n";

    mora::IMesh* mesh = engine->LoadMesh("models/quads.x");
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(mesh->CreateModel(0, 0, 4), nullptr);
    const vekt::SPicture picture = Frame();
    const auto reddish = [](std::uint32_t pixel) { return ColourNear(pixel, 0xFF0000, 40); };
    const auto greenish = [](std::uint32_t pixel) { return ColourNear(pixel, 0x00FF00, 40); };
    EXPECT_GT(CountPixels(picture, 0, 0, kWidth / 2, kHeight, reddish), 1000);
    EXPECT_GT(CountPixels(picture, kWidth / 2, 0, kWidth, kHeight, greenish), 1000);
}

TEST_F(VektEngineTest, AFailedLoadUsesNoMeshID) {
    EXPECT_EQ(engine->LoadMesh("no-such-mesh.x"), nullptr);
    auto* first = dynamic_cast<mora::CVektMesh*>(engine->LoadMesh("marker.x"));
    auto* second = dynamic_cast<mora::CVektMesh*>(engine->LoadMesh("marker.x"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(dynamic_cast<vekt::CMesh*>(first->GetCoreMesh())->GetSpec().id, 0u);
    EXPECT_EQ(dynamic_cast<vekt::CMesh*>(second->GetCoreMesh())->GetSpec().id, 1u) << "a second load is its own mesh";
}

TEST_F(VektEngineTest, AMeshTakesItsModelsWithIt) {
    mora::IMesh* mesh = engine->LoadMesh("marker.x");
    ASSERT_NE(mesh, nullptr);
    for (float x : {-1.0f, 0.0f, 1.0f}) ASSERT_NE(mesh->CreateModel(x, 0, 3), nullptr);
    const auto isBlue = [](std::uint32_t pixel) { return ColourNear(pixel, kBlue); };
    EXPECT_GT(CountPixels(Frame(), 0, 0, kWidth, kHeight, isBlue), 3000);

    // The instances go with the mesh: a scene update after this would otherwise reach freed models.
    engine->RemoveMesh(mesh);
    EXPECT_EQ(CountPixels(Frame(), 0, 0, kWidth, kHeight, isBlue), 0);
    ASSERT_NE(Marker(0, 0, 3), nullptr);
    EXPECT_TRUE(ColourNear(Centre(Frame()), kBlue)) << "the scene still draws new models";
}

TEST_F(VektEngineTest, FullscreenTakesThe32BitModeClosestInPixelCount) {
    engine.reset();  // this test starts engines of its own
    struct Case {
        const char* name;
        std::vector<D3DDISPLAYMODE> modes;
        int chosenWidth;  // 0: no mode qualifies
        int chosenHeight;
    };
    const std::vector<Case> cases = {
        {"closest pixel count",
         {{1024, 768, 60, D3DFMT_X8R8G8B8}, {1280, 720, 60, D3DFMT_R5G6B5}, {1280, 800, 60, D3DFMT_X8R8G8B8}},
         1280, 800},
        {"the lower index among equals",
         {{1280, 640, 60, D3DFMT_X8R8G8B8}, {1280, 800, 60, D3DFMT_X8R8G8B8}, {1280, 640, 75, D3DFMT_X8R8G8B8}},
         1280, 640},
        {"only 16-bit modes", {{1280, 720, 60, D3DFMT_R5G6B5}, {1024, 768, 60, D3DFMT_X1R5G5B5}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d3d9_testing::SetAdapterModes(c.modes);
        EnginePtr fullscreen = NewEngine();
        const bool started = fullscreen->StartFullscreen(1280, 720);
        ASSERT_EQ(started, c.chosenWidth != 0);
        if (!started) {
            EXPECT_EQ(fullscreen->GetRenderDevice(), nullptr);
            continue;
        }
        EXPECT_EQ(fullscreen->GetWidth(), c.chosenWidth);
        EXPECT_EQ(fullscreen->GetHeight(), c.chosenHeight);
        EXPECT_TRUE(ColourNear(Centre(Frame(*fullscreen)), kGrey));
    }
}

TEST_F(VektEngineTest, ADeviceThatCannotStartFailsTheStart) {
    engine.reset();  // this test starts engines of its own
    d3d9_testing::InjectFailure("IDirect3D9::CreateDevice", D3DERR_NOTAVAILABLE);
    EnginePtr failing = NewEngine();
    const mora::CMoraException failure = CatchMora([&] { failing->StartWindowed(kWidth, kHeight); });
    EXPECT_EQ(failure.GetMessage(), "The render device cannot start: " + vekt::DescribeResult(vekt::kModeNotSupported));
    EXPECT_EQ(failure.GetCallStack(), "CVektEngine::StartWindowed<-");
}

TEST_F(VektEngineTest, AFreeLookCameraTurnsByMouseMovementTimesTurnSpeedTimesFrameTime) {
    // The free-look time base is shared by every engine of the process, so this engine's clock
    // must be the one it last read: a first frame without mouse movement sets it.
    win32_testing::ManualClock clock;
    engine.reset();
    EnginePtr steered = NewEngine();
    steered->StartWindowed(kWidth, kHeight);
    mora::ICamera* camera = steered->CreateCamera(mora::kFreeLook, 0, 0, 0);
    ASSERT_FLOAT_EQ(camera->GetTurnSpeed(), 1000.0f);
    clock.Advance(1.0);
    steered->DrawScene(camera);
    ASSERT_TRUE(steered->IsRunning());  // takes the recentred cursor's own report
    steered->GetMouseDeltaX();

    const HWND window = reinterpret_cast<HWND>(steered->GetWindowHandle());
    win32_testing::MoveMouse(window, kWidth / 2 + 2, kHeight / 2);
    ASSERT_TRUE(steered->IsRunning());
    clock.Advance(0.01);
    steered->DrawScene(camera);

    float matrix[16];
    camera->GetMatrix(matrix);
    const float turned = std::atan2(matrix[8], matrix[10]) * 180.0f / 3.14159265f;
    EXPECT_NEAR(turned, 20.0f, 0.05f);
    EXPECT_NEAR(matrix[9], 0.0f, 1e-5f) << "no pitch without vertical movement";
}

TEST_F(VektEngineTest, TextQueuedTwiceShowsInTheNextFrameOnly) {
    mora::IFont* font = engine->CreateFont("Arial", 24);
    ASSERT_NE(font, nullptr);
    font->Draw("HHHH", 10, 10, 0xFFFFFFFF, mora::kLeft, mora::kTop);
    font->Draw("HHHH", 10, 150, 0xFFFFFFFF, mora::kLeft, mora::kTop);
    const vekt::SPicture both = Frame();
    EXPECT_GT(CountPixels(both, 0, 0, kWidth, 100, IsWhite), 50) << "the first text";
    EXPECT_GT(CountPixels(both, 0, 140, kWidth, kHeight, IsWhite), 50) << "the second text";
    EXPECT_EQ(CountPixels(Frame(), 0, 0, kWidth, kHeight, IsWhite), 0) << "the queue was emptied";
}

TEST_F(VektEngineTest, TextDrawsAsItsColourAndKnownAlignmentsSay) {
    mora::IFont* font = engine->GetDefaultFont();
    ASSERT_NE(font, nullptr);
    const auto drawn = [&](std::uint32_t colour, int horizontal, int vertical) {
        font->Draw("HHHH", kWidth / 2, kHeight / 2, colour, horizontal, vertical);
        return Frame();
    };
    const auto sameAs = [](const vekt::SPicture& a, const vekt::SPicture& b) { return a.pixels == b.pixels; };
    const vekt::SPicture left = drawn(0xFFFFFFFF, mora::kLeft, mora::kTop);
    ASSERT_GT(CountPixels(left, kWidth / 2, kHeight / 2, kWidth, kHeight, IsWhite), 10);
    EXPECT_EQ(CountPixels(left, 0, 0, kWidth / 2, kHeight, IsWhite), 0) << "left-aligned text starts at x";

    EXPECT_TRUE(sameAs(drawn(0xFFFFFFFF, 5, -1), left)) << "unknown alignments are left and top";
    EXPECT_FALSE(sameAs(drawn(0xFFFFFFFF, mora::kCentre, mora::kTop), left));
    EXPECT_EQ(CountPixels(drawn(0x00FFFFFF, mora::kLeft, mora::kTop), 0, 0, kWidth, kHeight,
                          [](std::uint32_t pixel) { return !ColourNear(pixel, kGrey); }),
              0)
        << "alpha 0 is invisible";
}

TEST_F(VektEngineTest, ALostDeviceSkipsFramesAndDrawsAgainOnceReset) {
    Marker(0, 0, 3);
    mora::IFont* font = engine->GetDefaultFont();
    ASSERT_TRUE(ColourNear(Centre(Frame()), kBlue));

    // The frame that finds the device lost, then one whose resets (by the clear and by the frame's
    // start) are refused while it stays lost.
    d3d9_testing::InjectFailure("IDirect3DDevice9::Present", D3DERR_DEVICELOST);
    d3d9_testing::InjectFailure("IDirect3DDevice9::TestCooperativeLevel", D3DERR_DEVICELOST, 2);
    for (int frame = 0; frame < 2; ++frame) {
        font->Draw("lost", 0, 0, 0xFFFFFFFF, mora::kLeft, mora::kTop);
        engine->DrawScene(nullptr);
        ASSERT_TRUE(engine->IsRunning());
    }
    const vekt::SPicture again = Frame();
    EXPECT_TRUE(ColourNear(again.At(0, 0), kGrey)) << "the reset device's first frame is cleared";
    EXPECT_TRUE(ColourNear(Centre(again), kBlue)) << "and shows the marker";
    EXPECT_EQ(CountPixels(again, 0, 0, kWidth, kHeight, IsWhite), 0) << "text of skipped frames is not kept";
}

TEST_F(VektEngineTest, DeleteReleasesEverythingStillAlive) {
    // Everything an engine hands out, left for Delete; the sanitizer build reports what it misses.
    ASSERT_TRUE(test_images::WritePngFile("sprite.png", 16, 16, [](unsigned, unsigned) { return 0xFF00FF00u; }));
    mora::IMesh* mesh = engine->LoadMesh("marker.x");
    ASSERT_NE(mesh, nullptr);
    mesh->CreateModel(0, 0, 3);
    mesh->CreateModel(1, 0, 3);
    ASSERT_NE(engine->LoadMesh("arrow.x"), nullptr);
    ASSERT_NE(engine->CreateSprite("sprite.png", 10, 10, 0), nullptr);
    mora::IFont* font = engine->CreateFont("Arial", 30);
    ASSERT_NE(font, nullptr);
    font->Draw("queued, never drawn", 0, 0, 0xFF000000, 0, 0);
    engine->CreateCamera(mora::kFreeLook, 0, 0, 0);
    engine->CreatePointLight(0, 0, 0, 1, 1, 1, 10);
    Frame();
    font->Draw("still queued", 0, 0, 0xFF000000, 0, 0);
    engine.reset();
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(VektEngineTest, AFrameThatDrawsNothingKeepsNothingQueued) {
    mora::IModel* removed = Marker(0, 0, 3);
    ASSERT_TRUE(ColourNear(Centre(Frame()), kBlue));

    // The frame that finds the device lost, then one that cannot start while it stays lost.
    d3d9_testing::InjectFailure("IDirect3DDevice9::Present", D3DERR_DEVICELOST);
    d3d9_testing::InjectFailure("IDirect3DDevice9::TestCooperativeLevel", D3DERR_DEVICELOST, 2);
    for (int frame = 0; frame < 2; ++frame) {
        engine->DrawScene(nullptr);
        EXPECT_EQ(QueuedPrimitives(*engine), 0u) << "frame " << frame;
    }
    RemoveModel(removed);
    EXPECT_TRUE(ColourNear(Centre(Frame()), kGrey)) << "a removed model is never drawn";
}

TEST_F(VektEngineTest, AFrameWhoseSceneUpdateFailsKeepsNothingOfIt) {
    mora::IModel* removed = Marker(0, 0, 3);
    mora::IModel* failing = Marker(0, 0, 6);
    CFailingNode node;
    node.AttachToParent(dynamic_cast<vekt::IPositionNode*>(dynamic_cast<mora::CVektModel&>(*failing).GetInstance()));
    mora::IFont* font = engine->GetDefaultFont();
    font->Draw("failed", 0, 0, 0xFFFFFFFF, mora::kLeft, mora::kTop);

    // Without a camera of the program's: the frame makes a temporary one, and both models have
    // queued their primitives when the node below the second fails.
    const mora::CMoraException failure = CatchMora([&] { engine->DrawScene(nullptr); });
    EXPECT_EQ(failure.GetCallStack(), "CVektEngine::DrawScene<-");
    EXPECT_EQ(QueuedPrimitives(*engine), 0u);

    node.DetachFromParent();
    RemoveModel(removed);
    EXPECT_EQ(CountPixels(Frame(), 0, 0, kWidth, kHeight, IsWhite), 0) << "text of the failed frame is not kept";
    // Had the failed frame's temporary camera stayed, it would be the first camera, at the origin,
    // and the model left at (0, 0, 6) in view.
    engine->CreateCamera(mora::kManual, 20, 0, 0);
    EXPECT_TRUE(ColourNear(Centre(Frame()), kGrey)) << "the program's own camera is the first";
}

// A scene node that queues, in the first bucket, a primitive without node matrices: the frame's
// scene update succeeds and its drawing fails.
class CUndrawableNode : public vekt::CPositionNode {
public:
    explicit CUndrawableNode(vekt::CRenderBucket* bucket) : CPositionNode(vekt::kIdentityMatrix), bucket_(bucket) {}
    void Render(const vekt::CMatrix4x4&) override { bucket_->AddPrimitive(nullptr, &record_); }

private:
    vekt::CRenderBucket* bucket_;
    vekt::SRenderRecord record_{};
};

TEST_F(VektEngineTest, AFrameWhoseDrawingFailsIsFinishedSoTheNextOneDraws) {
    mora::IModel* model = Marker(0, 0, 3);
    const auto& manager = dynamic_cast<const vekt::CRenderManager&>(*engine->GetRenderDevice()->GetRenderManager());
    ASSERT_GT(manager.GetNumBuckets(), 0u);
    CUndrawableNode node(manager.GetBucket(0));
    node.AttachToParent(dynamic_cast<vekt::IPositionNode*>(dynamic_cast<mora::CVektModel&>(*model).GetInstance()));

    CatchMora([&] { engine->DrawScene(nullptr); });
    node.DetachFromParent();
    EXPECT_TRUE(ColourNear(Centre(Frame()), kBlue)) << "the failed frame was finished, so the next one draws";
}

TEST_F(VektEngineTest, AMeshTheDeviceHasNoMemoryForIsNotLoaded) {
    for (const char* skin : {"skin-a.png", "skin-b.png"})
        ASSERT_TRUE(test_images::WritePngFile(skin, 8, 8, [](unsigned, unsigned) { return 0xFFFF0000u; }));
    vekt::IRenderDevice& device = *engine->GetRenderDevice();
    const auto& buffers = dynamic_cast<const vekt::CBufferManager&>(*device.GetBufferManager());
    const auto& textures = dynamic_cast<const vekt::CTextureManager&>(*device.GetTextureManager());
    // Each refusal comes after what the mesh allocated before it: the vertex buffer first, then
    // the index buffer, then the first texture surface.
    for (const char* call : {"IDirect3DDevice9::CreateVertexBuffer", "IDirect3DDevice9::CreateIndexBuffer",
                             "IDirect3DDevice9::CreateTexture"}) {
        SCOPED_TRACE(call);
        const std::size_t roots = buffers.GetNumRootBuffers();
        const std::size_t surfaces = textures.GetNumTextureSurfaces();
        d3d9_testing::InjectFailure(call, D3DERR_OUTOFVIDEOMEMORY);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(engine->LoadMesh("skins.x"), nullptr);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Can't find/load mesh: skins.x\n");
        EXPECT_EQ(buffers.GetNumRootBuffers(), roots) << "its buffers are released";
        EXPECT_EQ(textures.GetNumTextureSurfaces(), surfaces) << "its texture surfaces are released";
    }
    ASSERT_NE(engine->LoadMesh("skins.x"), nullptr) << "the same file loads once the device has memory";
    ASSERT_NE(Marker(0, 0, 3), nullptr);
    EXPECT_TRUE(ColourNear(Centre(Frame()), kBlue));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(VektEngineTest, AFailedStartLeavesTheEngineUnstartedAndCanBeRetried) {
    engine.reset();  // this test starts engines of its own
    d3d9_testing::SetAdapterModes({{kWidth, kHeight, 60, D3DFMT_X8R8G8B8}});
    struct Case {
        const char* name;
        std::function<void(CVektEngine&)> start;
    };
    const std::vector<Case> cases = {
        {"windowed", [](CVektEngine& e) { e.StartWindowed(kWidth, kHeight); }},
        {"full screen", [](CVektEngine& e) { EXPECT_TRUE(e.StartFullscreen(kWidth, kHeight)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnginePtr retried = NewEngine();
        d3d9_testing::InjectFailure("IDirect3D9::CreateDevice", D3DERR_NOTAVAILABLE);
        const mora::CMoraException failure = CatchMora([&] { c.start(*retried); });
        EXPECT_EQ(failure.GetMessage(),
                  "The render device cannot start: " + vekt::DescribeResult(vekt::kModeNotSupported));
        EXPECT_EQ(retried->GetRenderDevice(), nullptr);
        EXPECT_EQ(retried->GetWindowHandle(), 0u) << "its window is closed";
        EXPECT_FALSE(retried->IsRunning());

        c.start(*retried);
        EXPECT_TRUE(retried->IsRunning());
        EXPECT_TRUE(ColourNear(Centre(Frame(*retried)), kGrey));
    }
}

TEST_F(VektEngineTest, AFreeLookCameraOfALaterEngineNeverMovesBackwards) {
    win32_testing::ManualClock clock;
    engine.reset();
    {
        // Ten seconds into its life, an earlier engine steers a camera: the time base shared by
        // every engine is then ten seconds ahead of any timer started later.
        EnginePtr earlier = NewEngine();
        earlier->StartWindowed(kWidth, kHeight);
        mora::ICamera* camera = earlier->CreateCamera(mora::kFreeLook, 0, 0, 0);
        clock.Advance(10.0);
        earlier->DrawScene(camera);
    }
    win32_testing::DiscardMessages();
    EnginePtr later = NewEngine();
    later->StartWindowed(kWidth, kHeight);
    mora::ICamera* camera = later->CreateCamera(mora::kFreeLook, 0, 0, 0);
    win32_testing::PressKey(reinterpret_cast<HWND>(later->GetWindowHandle()), mora::key::kUp);
    ASSERT_TRUE(later->IsRunning());
    ASSERT_TRUE(later->KeyDown(mora::key::kUp));
    later->GetMouseDeltaX();
    later->GetMouseDeltaY();
    clock.Advance(0.1);
    later->DrawScene(camera);
    EXPECT_NEAR(camera->GetZ(), camera->GetMoveSpeed() * 0.1f, 1e-3f) << "forward by its first 0.1 seconds";
}
