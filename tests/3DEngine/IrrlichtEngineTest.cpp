#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ExpectThrows.h"
#include "IrrlichtFixture.h"
#include "Platform/Win32/MessageBox.h"

namespace {

using irrlicht_testing::IrrlichtTest;
using irrlicht_testing::kMediaFolder;
using testing_support::CatchMora;

using Triangle = std::array<std::array<float, 3>, 3>;

// The cube of cube.x: its corners and its twelve triangles, in the file's order.
const std::array<std::array<float, 3>, 8> kCubeCorners = {{
    {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1},
}};
const std::array<std::array<int, 3>, 12> kCubeFaces = {{
    {0, 1, 2}, {0, 2, 3}, {7, 6, 5}, {7, 5, 4}, {4, 5, 1}, {4, 1, 0},
    {3, 2, 6}, {3, 6, 7}, {1, 5, 6}, {1, 6, 2}, {4, 0, 3}, {4, 3, 7},
}};

TEST(IrrlichtEngineUnstarted, RunsNothingAndRefusesWorkBeforeTheStart) {
    win32_testing::MessageBoxCapture boxes;
    mora::I3DEngine* engine = mora::New3DEngine(mora::kIrrlicht);
    ASSERT_NE(dynamic_cast<mora::CIrrlichtEngine*>(engine), nullptr);
    EXPECT_FALSE(engine->IsRunning());
    engine->Stop();
    EXPECT_FALSE(engine->IsRunning());

    const mora::CMoraException failure = CatchMora([&] { engine->LoadMesh("cube.x"); });
    EXPECT_EQ(failure.GetMessage(), "Engine not started");
    EXPECT_EQ(failure.GetCallStack(), "CIrrlichtEngine::LoadMesh<-");
    EXPECT_MORA(engine->DrawScene(nullptr), "Engine not started");
    EXPECT_TRUE(boxes.Boxes().empty());
    engine->Delete();
}

TEST(IrrlichtEngineStart, FullscreenWarnsAndReturnsFalseThenAWindowStarts) {
    win32_testing::MessageBoxCapture boxes;
    mora::I3DEngine* engine = mora::New3DEngine(mora::kIrrlicht);
    EXPECT_FALSE(engine->StartFullscreen(1280, 720));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Mora-Engine Error");
    EXPECT_EQ(boxes.Boxes()[0].type, MB_ICONERROR);
    EXPECT_EQ(boxes.Boxes()[0].text.rfind("Fullscreen not supported for Irrlicht devices\nIn IrrlichtEngine.cpp at line ", 0), 0u);
    EXPECT_FALSE(engine->IsRunning());

    engine->StartWindowed(400, 300);
    EXPECT_TRUE(engine->IsRunning());
    EXPECT_EQ(engine->GetWidth(), 400);
    EXPECT_EQ(engine->GetHeight(), 300);
    // Irrlicht 1.8 exposes the X11 window for OpenGL only, not for its software renderer.
    irr::video::IVideoDriver* driver = static_cast<mora::CIrrlichtEngine*>(engine)->GetDevice()->getVideoDriver();
    if (driver->getDriverType() == irr::video::EDT_OPENGL) {
        EXPECT_NE(engine->GetWindowHandle(), 0u);
    } else {
        EXPECT_EQ(driver->getDriverType(), irr::video::EDT_BURNINGSVIDEO);
    }
    EXPECT_NE(engine->GetDefaultFont(), nullptr);
    EXPECT_MORA(engine->StartWindowed(400, 300), "Engine already started");

    engine->Stop();
    EXPECT_FALSE(engine->IsRunning());
    engine->Delete();
}

TEST_F(IrrlichtTest, MediaFoldersKeepTheirBackslashAndAreSearchedInOrder) {
    engine->ClearMediaFolders();
    EXPECT_EQ(engine->LoadMesh("cube.x"), nullptr);

    // A folder written the Windows way still reaches the file system.
    std::string windowsFolder = kMediaFolder;
    for (char& c : windowsFolder) c = c == '/' ? '\\' : c;
    engine->AddMediaFolder("no-such-folder");
    engine->AddMediaFolder(windowsFolder + "\\");
    EXPECT_NE(engine->LoadMesh("cube.x"), nullptr);

    EXPECT_TRUE(engine->RemoveMediaFolder("no-such-folder\\"));
    EXPECT_FALSE(engine->RemoveMediaFolder("no-such-folder"));
    EXPECT_TRUE(engine->RemoveMediaFolder(windowsFolder));
    EXPECT_EQ(engine->LoadMesh("cube.x"), nullptr);
    // A path that opens by itself needs no folder.
    EXPECT_NE(engine->LoadMesh(kMediaFolder + "/cube.x"), nullptr);
    EXPECT_EQ(engine->LoadMesh(""), nullptr);
    EXPECT_EQ(engine->LoadMesh("missing.x"), nullptr);
}

TEST_F(IrrlichtTest, MeshEnumerationMatchesTheFile) {
    mora::IMesh* mesh = engine->LoadMesh("cube.x");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetNumTriangles(), 12);

    std::multiset<std::array<float, 3>> corners;
    mesh->BeginEnumVertices();
    std::array<float, 3> position{};
    while (mesh->GetVertex(position.data())) corners.insert(position);
    mesh->EndEnumVertices();
    EXPECT_EQ(static_cast<int>(corners.size()), mesh->GetNumVertices());
    const std::set<std::array<float, 3>> distinct(corners.begin(), corners.end());
    const std::set<std::array<float, 3>> fileCorners(kCubeCorners.begin(), kCubeCorners.end());
    EXPECT_EQ(distinct, fileCorners);

    std::vector<Triangle> triangles;
    Triangle triangle{};
    mesh->BeginEnumTriangles();
    while (mesh->GetTriangle(triangle[0].data(), triangle[1].data(), triangle[2].data())) triangles.push_back(triangle);
    mesh->EndEnumTriangles();
    ASSERT_EQ(triangles.size(), kCubeFaces.size());
    for (std::size_t i = 0; i < kCubeFaces.size(); ++i) {
        for (int corner = 0; corner < 3; ++corner) {
            EXPECT_EQ(triangles[i][corner], kCubeCorners[kCubeFaces[i][corner]]) << "triangle " << i << " corner " << corner;
        }
    }
    EXPECT_FALSE(mesh->GetTriangle(triangle[0].data(), triangle[1].data(), triangle[2].data()));

    // A new enumeration starts again from the first triangle.
    mesh->BeginEnumTriangles();
    ASSERT_TRUE(mesh->GetTriangle(triangle[0].data(), triangle[1].data(), triangle[2].data()));
    EXPECT_EQ(triangle[0], kCubeCorners[0]);
}

TEST_F(IrrlichtTest, RemoveOperationsFailWithTheirMessagesAndCallStacks) {
    mora::IMesh* mesh = engine->LoadMesh("cube.x");
    ASSERT_NE(mesh, nullptr);
    mora::ICamera* camera = engine->CreateCamera(mora::kManual, 0, 0, 0);
    mora::ILight* light = engine->CreatePointLight(0, 0, 0, 1, 1, 1, 100);
    mora::IFont* font = engine->GetDefaultFont();

    struct Case {
        const char* operation;
        std::function<void()> removeNull;
        std::function<void()> removeTwice;
        const char* nullMessage;
        const char* notFoundMessage;
    };
    const std::vector<Case> cases = {
        {"RemoveMesh", [&] { engine->RemoveMesh(nullptr); }, [&] { engine->RemoveMesh(mesh); },
         "Attempt to remove null mesh", "Mesh not found"},
        {"RemoveCamera", [&] { engine->RemoveCamera(nullptr); }, [&] { engine->RemoveCamera(camera); },
         "Attempt to remove null camera", "Camera not found"},
        {"RemoveLight", [&] { engine->RemoveLight(nullptr); }, [&] { engine->RemoveLight(light); },
         "Attempt to remove null light", "Light not found"},
        {"RemoveFont", [&] { engine->RemoveFont(nullptr); }, [&] { engine->RemoveFont(font); },
         "Attempt to remove null font", "Font not found"},
    };
    for (const Case& c : cases) {
        const std::string entry = std::string("CIrrlichtEngine::") + c.operation + "<-";
        const mora::CMoraException null = CatchMora(c.removeNull);
        EXPECT_EQ(null.GetMessage(), c.nullMessage);
        EXPECT_EQ(null.GetCallStack(), entry);
        c.removeTwice();
        const mora::CMoraException twice = CatchMora(c.removeTwice);
        EXPECT_EQ(twice.GetMessage(), c.notFoundMessage);
        EXPECT_EQ(twice.GetCallStack(), entry);
    }
    // The default font was removed, so there is none any more.
    EXPECT_EQ(engine->GetDefaultFont(), nullptr);
}

TEST_F(IrrlichtTest, ModelsAreOwnedByTheirMesh) {
    mora::IMesh* mesh = engine->LoadMesh("cube.x");
    ASSERT_NE(mesh, nullptr);
    mora::IModel* first = mesh->CreateModel(1, 2, 3);
    mora::IModel* second = mesh->CreateModel(0, 0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetMesh(), mesh);
    EXPECT_FLOAT_EQ(first->GetY(), 2.0f);

    const mora::CMoraException null = CatchMora([&] { mesh->RemoveModel(nullptr); });
    EXPECT_EQ(null.GetMessage(), "Attempt to remove null model");
    EXPECT_EQ(null.GetCallStack(), "");
    mesh->RemoveModel(first);
    EXPECT_MORA(mesh->RemoveModel(first), "Model not found");

    // Removing the mesh takes its remaining model with it; a second load of the file still works.
    engine->RemoveMesh(mesh);
    (void)second;
    mora::IMesh* again = engine->LoadMesh("cube.x");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetNumTriangles(), 12);
}

TEST_F(IrrlichtTest, TwoLoadsOfOneFileStayIndependent) {
    mora::IMesh* first = engine->LoadMesh("cube.x");
    mora::IMesh* second = engine->LoadMesh("cube.x");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    engine->RemoveMesh(first);
    EXPECT_EQ(second->GetNumTriangles(), 12);
    EXPECT_NE(second->CreateModel(0, 0, 0), nullptr);
}

TEST_F(IrrlichtTest, UnsupportedFeaturesWarnWithTheirMessagesAndReturnNothing) {
    mora::IMesh* mesh = engine->LoadMesh("cube.x");
    ASSERT_NE(mesh, nullptr);
    mora::IModel* model = mesh->CreateModel(0, 0, 0);
    mora::ICamera* camera = engine->CreateCamera(mora::kManual, 0, 0, 0);
    TakeWarnings();

    EXPECT_EQ(engine->CreateSprite("sprite.png", 0, 0, 0), nullptr);
    engine->RemoveSprite(nullptr);
    EXPECT_FALSE(engine->AnyKeyPressed());
    EXPECT_FALSE(engine->AnyKeyDown());
    EXPECT_EQ(model->GetNumNodes(), 0);
    EXPECT_EQ(model->GetNode(0), nullptr);
    EXPECT_EQ(mesh->GetNumNodes(), 0);
    camera->SetMoveSpeed(5);
    EXPECT_EQ(camera->GetMoveSpeed(), 0.0f);
    camera->SetTurnSpeed(5);
    EXPECT_EQ(camera->GetTurnSpeed(), 0.0f);
    model->RotateLocalX(10);
    model->RotateLocalY(10);
    model->RotateLocalZ(10);

    const std::vector<std::string> expected = {
        "Sprites are not supported for Irrlicht devices",
        "Sprites are not supported for Irrlicht devices",
        "AnyKey is not supported for Irrlicht devices",
        "AnyKey is not supported for Irrlicht devices",
        "Sub-nodes not supported for Irrlicht devices",
        "Sub-nodes not supported for Irrlicht devices",
        "Sub-nodes not supported for Irrlicht devices",
        "Camera speed adjustment is not supported for Irrlicht devices",
        "Camera speed adjustment is not supported for Irrlicht devices",
        "Camera speed adjustment is not supported for Irrlicht devices",
        "Camera speed adjustment is not supported for Irrlicht devices",
        "Local rotation is not supported for Irrlicht devices",
        "Local rotation is not supported for Irrlicht devices",
        "Local rotation is not supported for Irrlicht devices",
    };
    EXPECT_EQ(TakeWarnings(), expected);

    // Local rotations leave the node as it was.
    float matrix[16];
    model->GetMatrix(matrix);
    EXPECT_FLOAT_EQ(matrix[0], 1.0f);
    EXPECT_FLOAT_EQ(matrix[10], 1.0f);
}

TEST_F(IrrlichtTest, WarningFromANodeShowsAnEmptyCallStack) {
    mora::ICamera* camera = engine->CreateCamera(mora::kManual, 0, 0, 0);
    camera->RotateLocalY(5);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const std::string& text = boxes.Boxes()[0].text;
    EXPECT_EQ(text.rfind("Local rotation is not supported for Irrlicht devices\nIn IrrlichtSceneNode.cpp at line ", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 13), "\nCall stack: ");
}

TEST_F(IrrlichtTest, CamerasOfEachTypeAndNoOther) {
    for (int type : {mora::kManual, mora::kFreeLook, mora::kOrbit}) {
        mora::ICamera* camera = engine->CreateCamera(type, 1, 2, 3);
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->GetType(), type);
        EXPECT_FLOAT_EQ(camera->GetZ(), 3.0f);
        camera->SetNearDistance(0.5f);
        camera->SetFarDistance(500.0f);
    }
    const mora::CMoraException failure = CatchMora([&] { engine->CreateCamera(3, 0, 0, 0); });
    EXPECT_EQ(failure.GetMessage(), "Invalid camera type");
    EXPECT_EQ(failure.GetCallStack(), "CIrrlichtEngine::CreateCamera<-");
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(IrrlichtTest, PointLightsAndAmbientLight) {
    engine->SetAmbientLight(0.2f, 0.2f, 0.2f);
    mora::ILight* light = engine->CreatePointLight(1, 2, 3, 1, 0.5f, 0, 50);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetType(), mora::kPointLight);
    EXPECT_FLOAT_EQ(light->GetX(), 1.0f);
    light->SetColour(0, 1, 0);
    light->SetRadius(20);
    light->SetOn(false);
    engine->DrawScene(nullptr);
    engine->RemoveLight(light);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(IrrlichtTest, FontsComeFromMediaFoldersOrNotAtAll) {
    EXPECT_EQ(engine->CreateFont("no-such-font.xml", 12), nullptr);
    mora::IFont* font = engine->GetDefaultFont();
    ASSERT_NE(font, nullptr);
    EXPECT_GT(font->GetTextWidth("Hello"), font->GetTextWidth("Hi"));
    EXPECT_GT(font->GetTextHeight("Hello"), 0);
}

TEST_F(IrrlichtTest, FrameTimeMeasuresSincePreviousCall) {
    const float sinceStart = engine->GetFrameTime();
    EXPECT_GE(sinceStart, 0.0f);
    const float again = engine->GetFrameTime();
    EXPECT_GE(again, 0.0f);
    EXPECT_LT(again, 0.5f);
}

// Frame times are read from the platform's performance counter, and are 0 without one.
TEST(IrrlichtEngineFrameTime, FollowsThePlatformsPerformanceCounter) {
    struct Case {
        bool counter;
        float expected;
    };
    for (const Case& c : {Case{true, 0.25f}, Case{false, 0.0f}}) {
        SCOPED_TRACE(c.counter ? "counter" : "no counter");
        win32_testing::ManualClock clock(1000);
        std::optional<win32_testing::FailingCall> noCounter;
        if (!c.counter) noCounter.emplace("QueryPerformanceFrequency");
        mora::I3DEngine* engine = mora::New3DEngine(mora::kIrrlicht);
        engine->StartWindowed(irrlicht_testing::kWidth, irrlicht_testing::kHeight);
        clock.Advance(0.25);
        EXPECT_FLOAT_EQ(engine->GetFrameTime(), c.expected);
        EXPECT_FLOAT_EQ(engine->GetFrameTime(), 0.0f) << "the clock has not moved since";
        engine->Delete();
    }
}

TEST_F(IrrlichtTest, ModelFeaturesOfOtherMeshKindsDoNothingHarmful) {
    mora::IMesh* mesh = engine->LoadMesh("cube.x");
    ASSERT_NE(mesh, nullptr);
    mora::IModel* model = mesh->CreateModel(0, 0, 0);
    model->EnableLighting(true);
    model->SetSkin("missing.jpg", 0);
    model->SetSkin("missing.jpg", 7);
    model->DoQuakeAnimation(1);
    // Only a level has the triangles to collide with.
    mora::ICamera* camera = engine->CreateCamera(mora::kManual, 0, 0, 0);
    EXPECT_FALSE(camera->EnableCollisions(model, -1.0f, 1, 1, 1));
    EXPECT_FALSE(camera->EnableCollisions(nullptr, -1.0f, 1, 1, 1));
    engine->DrawScene(camera);
    EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
