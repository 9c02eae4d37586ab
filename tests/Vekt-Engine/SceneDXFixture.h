#pragma once
// A started Direct3D device drawing through its render manager (RenderDXFixture.h), with a scene
// manager, the scene test meshes and their skins in the test's working folder, and meshes loaded
// as the front end loads them.

#include <filesystem>
#include <memory>
#include <string>

#include "PngFile.h"
#include "RenderDXFixture.h"
#include "Vekt-Engine/CSceneManager.h"
#include "Vekt-Render/CMesh.h"
#include "Vekt-Render/Interface/IMeshManager.h"

namespace test_scene {

using namespace vekt;

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;
constexpr std::uint32_t kYellow = 0xFFFF00, kBlack = 0x000000;

class SceneDXTest : public test_device::RenderDXTest {
protected:
    void SetUp() override {
        RenderDXTest::SetUp();
        namespace fs = std::filesystem;
        for (const auto& entry : fs::directory_iterator(fs::path(MORA_TEST_DATA_DIR) / "scene")) {
            fs::copy_file(entry.path(), entry.path().filename());
        }
        WriteSolidPng("skin-a.png", kRed);
        WriteSolidPng("skin-b.png", kBlue);
        WriteSolidPng("skin-c.png", kGreen);
        WriteSolidPng("skin-d.png", kYellow);
        scene = std::make_unique<CSceneManager>();
    }

    void TearDown() override {
        scene.reset();
        RenderDXTest::TearDown();
    }

    static void WriteSolidPng(const std::string& name, std::uint32_t rgb) {
        ASSERT_TRUE(test_images::WritePngFile(name, 2, 2, [rgb](unsigned, unsigned) { return 0xFF000000u | rgb; }));
    }

    // As the front end loads a mesh: import with a group of its own, allocate, sort the buckets.
    CMesh* Load(const std::string& file) {
        IMesh* mesh = nullptr;
        EXPECT_EQ(device->GetMeshManager()->ImportMesh(file, nextGroup_++, &mesh), kOK) << file;
        if (mesh == nullptr) return nullptr;
        EXPECT_EQ(mesh->AllocateResources(), kOK);
        renderer->SortBuckets();
        return dynamic_cast<CMesh*>(mesh);
    }

    // One frame: the scene update, then the render manager's drawing seen from the camera matrix
    // through the projection.
    std::vector<std::uint32_t> UpdateAndDraw(const CMatrix4x4& camera = IdentityMatrix(),
                                             const CMatrix4x4& projection = IdentityMatrix()) {
        scene->Update();
        return DrawFrame(camera, projection);
    }

    // The back-buffer pixel of a point in clip space.
    static std::uint32_t PixelAt(const std::vector<std::uint32_t>& picture, float clipX, float clipY) {
        const int x = static_cast<int>((clipX + 1.0f) / 2.0f * kWidth);
        const int y = static_cast<int>((1.0f - clipY) / 2.0f * kHeight);
        return Pixel(picture, x, y);
    }

    std::unique_ptr<CSceneManager> scene;

private:
    std::uint32_t nextGroup_ = 100;
};

}  // namespace test_scene
