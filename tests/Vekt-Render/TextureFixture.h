#pragma once
// A started Direct3D device with its texture manager, adapter 0 reporting chosen texture limits,
// and a folder of its own for the images a test writes.

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "DeviceDXFixture.h"
#include "PngFile.h"
#include "Vekt-Render/CTexture.h"
#include "Vekt-Render/CTextureManager.h"

namespace test_texture {

using namespace vekt;

using test_images::FTexel;

inline FTexel Solid(std::uint32_t colour) {
    return [colour](unsigned, unsigned) { return colour; };
}

class TextureTest : public test_device::DeviceDXTest {
protected:
    void SetUp() override {
        DeviceDXTest::SetUp();
        folder = std::filesystem::temp_directory_path() /
                 ("vekt-textures-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }

    void TearDown() override {
        DeviceDXTest::TearDown();
        std::filesystem::remove_all(folder);
    }

    // Starts the device windowed on an adapter with these texture limits.
    void Start(const d3d9_testing::STextureLimits& limits = {}) {
        d3d9_testing::SetTextureLimits(limits);
        ASSERT_EQ(StartWindowed(), kOK);
        manager = static_cast<CTextureManager*>(device->GetTextureManager());
        ASSERT_NE(manager, nullptr);
    }

    // A PNG in the test's folder: with an alpha channel when any texel is not opaque (read as
    // kA8R8G8B8), else without (read as kX8R8G8B8).
    std::string WritePng(const std::string& name, unsigned width, unsigned height, const FTexel& texel) {
        const std::string path = (folder / name).string();
        EXPECT_TRUE(test_images::WritePngFile(path, width, height, texel));
        return path;
    }

    std::string WriteBytes(const std::string& name, const std::string& bytes) {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // The texture of an image file, checked to be made.
    CTexture* Texture(const std::string& file, TextureUsage usage = 0, std::uint32_t group = 0) {
        CTexture* texture = nullptr;
        const EResult result = manager->CreateTexture(usage, file, group, &texture);
        EXPECT_TRUE(result == kOK || result == kAdjusted) << result;
        return texture;
    }

    static CTextureSurface* SurfaceOf(const CTexture* texture) {
        return static_cast<CTextureSurface*>(texture->GetSurface());
    }

    CTextureManager* manager = nullptr;
    std::filesystem::path folder;
};

}  // namespace test_texture
