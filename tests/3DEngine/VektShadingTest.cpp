// How models look on the core engine: a mesh with vertex colours shows them as they are; a mesh
// without shows its material's colour, lit by an ambient term and one light over the viewer's
// shoulder where it has normals. Drawn through the front end on SDL's offscreen driver and read
// back from the frame.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "3DEngine/VektEngine.h"
#include "CountPixels.h"
#include "Mora-Engine/Mora-Engine.h"
#include "Platform/D3D9/Testing.h"
#include "Platform/Win32/Testing.h"
#include "PngFile.h"
#include "RenderDXFixture.h"
#include "Vekt-Render/DirectX/BackBufferPicture.h"

using test_device::ColourNear;

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr std::uint32_t kBackground = 0xC0C0C0;

int Red(std::uint32_t pixel) { return static_cast<int>((pixel >> 16) & 0xFF); }
int Green(std::uint32_t pixel) { return static_cast<int>((pixel >> 8) & 0xFF); }
int Blue(std::uint32_t pixel) { return static_cast<int>(pixel & 0xFF); }

struct EngineDeleter {
    void operator()(mora::I3DEngine* engine) const { engine->Delete(); }
};

// A started engine in a fresh working folder with the shaders, the model fixtures and the
// example program's red cube; a camera 4 units in front of the origin looks at it along +Z.
class VektShadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        d3d9_testing::ResetAll();
        previous_ = fs::current_path();
        folder_ = fs::temp_directory_path() / ("vekt-shading-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        for (const char* shader : {"Diffuse.vsh", "Col.psh", "DiffuseTex.vsh", "ColTex.psh"})
            fs::copy_file(fs::path(MORA_SHADER_DIR) / shader, folder_ / shader);
        for (const auto& entry : fs::directory_iterator(fs::path(MORA_TEST_DATA_DIR) / "models"))
            fs::copy_file(entry.path(), folder_ / entry.path().filename());
        fs::copy_file(fs::path(MORA_EXAMPLES_DIR) / "hello-mesh" / "cube.x", folder_ / "red-cube.x");
        fs::current_path(folder_);
        engine_.reset(mora::New3DEngine(mora::kCore));
        ASSERT_NE(engine_, nullptr);
        engine_->StartWindowed(kWidth, kHeight);
        camera_ = engine_->CreateCamera(mora::kManual, 0.0f, 0.0f, -4.0f);
        ASSERT_NE(camera_, nullptr);
    }

    void TearDown() override {
        engine_.reset();
        win32_testing::DiscardMessages();
        d3d9_testing::ResetAll();
        fs::current_path(previous_);
        fs::remove_all(folder_);
    }

    // The frame with the file's model alone at the origin; the mesh is removed again.
    vekt::SPicture Show(const std::string& file) {
        mora::IMesh* mesh = engine_->LoadMesh(file);
        EXPECT_NE(mesh, nullptr) << file;
        if (mesh != nullptr) {
            EXPECT_NE(mesh->CreateModel(0.0f, 0.0f, 0.0f), nullptr);
        }
        engine_->DrawScene(camera_);
        vekt::SPicture picture;
        EXPECT_TRUE(static_cast<mora::CVektEngine&>(*engine_).ReadFrame(&picture));
        if (mesh != nullptr) engine_->RemoveMesh(mesh);
        return picture;
    }

    win32_testing::MessageBoxCapture boxes_;
    std::unique_ptr<mora::I3DEngine, EngineDeleter> engine_;
    mora::ICamera* camera_ = nullptr;

private:
    fs::path previous_;
    fs::path folder_;
};

std::uint32_t At(const vekt::SPicture& picture, int x, int y) { return picture.At(x, y) & 0xFFFFFF; }

// Untextured meshes without normals show their material's colour as it is, each primitive its
// own even where materials share the render process.
TEST_F(VektShadingTest, AMeshWithoutNormalsShowsItsMaterialColours) {
    struct SCase {
        const char* file;
        int x, y;
        std::uint32_t colour;
    };
    const SCase cases[] = {
        {"red-cube.x", kWidth / 2, kHeight / 2, 0xFF0000},
        {"two-colours.x", kWidth / 2 - 20, kHeight / 2, 0xFF0000},
        {"two-colours.x", kWidth / 2 + 20, kHeight / 2, 0x0000FF},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.file);
        const vekt::SPicture picture = Show(c.file);
        EXPECT_TRUE(ColourNear(At(picture, c.x, c.y), c.colour, 4)) << std::hex << At(picture, c.x, c.y);
    }
}

// A grey sphere with normals: the side towards the light, up and to the right of the viewer, is
// bright; the side turned away from it keeps only the ambient share of the grey.
TEST_F(VektShadingTest, ALitSphereHasABrightAndADarkSide) {
    const vekt::SPicture picture = Show("lit-sphere.x");
    int brightest = 0, darkest = 255, upperRight = 0, lowerLeft = 0, upperRightCount = 0, lowerLeftCount = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t pixel = At(picture, x, y);
            if (pixel == kBackground) continue;
            ASSERT_TRUE(Red(pixel) == Green(pixel) && Green(pixel) == Blue(pixel)) << "grey, lit by white light";
            brightest = std::max(brightest, Red(pixel));
            darkest = std::min(darkest, Red(pixel));
            if (x > kWidth / 2 && y < kHeight / 2) upperRight += Red(pixel), ++upperRightCount;
            if (x < kWidth / 2 && y > kHeight / 2) lowerLeft += Red(pixel), ++lowerLeftCount;
        }
    }
    ASSERT_GT(upperRightCount, 500);
    ASSERT_GT(lowerLeftCount, 500);
    EXPECT_GE(brightest, 190) << "the material's 0.8 grey, fully lit";
    EXPECT_LE(darkest, 80) << "ambient light only";
    EXPECT_GT(upperRight / upperRightCount, lowerLeft / lowerLeftCount + 60) << "bright towards the light";
}

// Vertex colours carry a mesh's own shading: neither the material's colour nor the light changes
// them, even where the normals face away from the light.
TEST_F(VektShadingTest, VertexColoursAreTheFinalColour) {
    const vekt::SPicture picture = Show("coloured-in-shade.x");
    EXPECT_EQ(At(picture, kWidth / 2, kHeight / 2), 0xFFFF00u);
}

// A blended material's alpha scales its texture's: a white texture, opaque but for one texel so
// that it is read with its alpha channel, under a material of alpha 0.5 covers the grey
// background half way.
TEST_F(VektShadingTest, AMaterialsAlphaBlendsAsItsDiffuseModeSays) {
    ASSERT_TRUE(test_images::WritePngFile("see-through.png", 8, 8, [](unsigned x, unsigned y) {
        return x == 0 && y == 0 ? 0xFEFFFFFFu : 0xFFFFFFFFu;
    }));
    const std::uint32_t pixel = At(Show("see-through.x"), kWidth / 2, kHeight / 2);
    EXPECT_TRUE(ColourNear(pixel, 0xDFDFDF, 3)) << std::hex << pixel << ": half of white over 0xC0 grey";
}

}  // namespace
