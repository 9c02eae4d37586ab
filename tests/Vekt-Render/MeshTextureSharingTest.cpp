// Textures that meshes of one group share: what a failed import gives back of them.

#include <gtest/gtest.h>

#include <string>

#include "PngFile.h"
#include "RenderDXFixture.h"
#include "Vekt-Render/CMesh.h"
#include "Vekt-Render/CTexture.h"
#include "Vekt-Render/CTextureManager.h"
#include "Vekt-Render/Interface/IMeshManager.h"

using namespace vekt;
using namespace test_device;

namespace {

constexpr std::uint32_t kRed = 0xFF0000;

// A square over the whole back buffer, textured with `texture`.
std::string ScreenSquare(const std::string& texture) {
    return R"(xof 0303txt 0032
Mesh Square {
  4; -1.0;-1.0;0.5;, -1.0;1.0;0.5;, 1.0;1.0;0.5;, 1.0;-1.0;0.5;;
  2; 3;0,1,2;, 3;0,2,3;;
  MeshTextureCoords { 4; 0.0;1.0;, 0.0;0.0;, 1.0;0.0;, 1.0;1.0;; }
  MeshMaterialList {
    1; 2; 0, 0;
    Material Shared { 1.0;1.0;1.0;1.0;; 20.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { ")" +
           texture + R"("; } }
  }
}
)";
}

// Three triangles of three textured materials: one texture shared with another mesh, one of its
// own, and one whose file does not exist.
const char* const kBroken = R"(xof 0303txt 0032
Mesh Broken {
  3; 0.0;0.0;0.5;, 0.5;0.0;0.5;, 0.5;0.5;0.5;;
  3; 3;0,1,2;, 3;0,2,1;, 3;1,2,0;;
  MeshTextureCoords { 3; 0.0;0.0;, 1.0;0.0;, 1.0;1.0;; }
  MeshMaterialList {
    3; 3; 0, 1, 2;
    Material Shared { 1.0;1.0;1.0;1.0;; 20.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { "shared.png"; } }
    Material Own { 1.0;1.0;1.0;1.0;; 20.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { "own.png"; } }
    Material Lost { 1.0;1.0;1.0;1.0;; 20.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { "missing.png"; } }
  }
}
)";

class MeshTextureSharingTest : public RenderDXTest {
protected:
    static void WriteSolidPng(const std::string& name, std::uint32_t rgb) {
        ASSERT_TRUE(test_images::WritePngFile(name, 4, 4, [rgb](unsigned, unsigned) { return 0xFF000000u | rgb; }));
    }
};

TEST_F(MeshTextureSharingTest, AFailedImportTakesOnlyItsOwnTexturesAway) {
    WriteSolidPng("shared.png", kRed);
    WriteSolidPng("own.png", 0x00FF00);
    WriteSolidPng("later.png", 0x0000FF);
    WriteFile("first.x", ScreenSquare("shared.png"));
    WriteFile("broken.x", kBroken);
    IMeshManager& meshes = *device->GetMeshManager();
    // Imported, not yet allocated: its texture is on a surface that still takes deletions.
    IMesh* first = nullptr;
    ASSERT_EQ(meshes.ImportMesh("first.x", kGroup, &first), kOK);
    IMesh* broken = nullptr;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(meshes.ImportMesh("broken.x", kGroup, &broken), kFileError);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Can't find/load texture: missing.png\n");

    // The texture the failed import placed itself has left its surface, which the next one takes.
    auto& textures = dynamic_cast<CTextureManager&>(*device->GetTextureManager());
    const std::size_t surfaces = textures.GetNumTextureSurfaces();
    CTexture* later = nullptr;
    EXPECT_EQ(textures.CreateTexture(0, "later.png", kGroup, &later), kOK);
    EXPECT_EQ(textures.GetNumTextureSurfaces(), surfaces);

    // The one it shared stays with the first mesh, which allocates and draws with it.
    ASSERT_EQ(first->AllocateResources(), kOK);
    renderer->SortBuckets();
    CMatrix4x4 node = IdentityMatrix();
    const CMatrix4x4* holder = &node;
    first->Render(&holder);
    const std::vector<std::uint32_t> picture = DrawFrame();
    EXPECT_TRUE(ColourNear(Pixel(picture, kWidth / 2, kHeight / 2), kRed));
}

}  // namespace
