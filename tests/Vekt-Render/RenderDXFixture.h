#pragma once
// A started Direct3D render device whose working directory is a fresh folder holding the four
// shader files, with frames drawn through the render manager and read back as pixels.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DeviceDXFixture.h"
#include "Vekt-Render/CRenderManager.h"
#include "Vekt-Render/Interface/IBufferManager.h"

namespace test_device {

namespace fs = std::filesystem;

// Channels of a 0xAARRGGBB pixel, each within `tolerance` of the expected one; alpha is ignored.
inline ::testing::AssertionResult ColourNear(std::uint32_t actual, std::uint32_t expected, int tolerance = 2) {
    for (int shift : {16, 8, 0}) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof(text), "pixel 0x%06X, expected 0x%06X", actual & 0xFFFFFFu, expected & 0xFFFFFFu);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

class RenderDXTest : public DeviceDXTest {
public:
    // Clip-space coordinates of a back-buffer pixel position.
    static float ClipX(float x) { return x / kWidth * 2.0f - 1.0f; }
    static float ClipY(float y) { return 1.0f - y / kHeight * 2.0f; }

protected:
    static constexpr std::uint32_t kGroup = 7;

    void SetUp() override {
        DeviceDXTest::SetUp();
        previous_ = fs::current_path();
        folder_ = fs::temp_directory_path() /
                  ("vekt-render-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        for (const char* shader : {"Diffuse.vsh", "Col.psh", "DiffuseTex.vsh", "ColTex.psh"})
            fs::copy_file(fs::path(MORA_SHADER_DIR) / shader, folder_ / shader);
        fs::current_path(folder_);
        ASSERT_EQ(StartWindowed(), kOK);
        buffers = device->GetBufferManager();
        renderer = dynamic_cast<CRenderManager*>(device->GetRenderManager());
        ASSERT_NE(renderer, nullptr);
    }

    void TearDown() override {
        DeviceDXTest::TearDown();
        fs::current_path(previous_);
        fs::remove_all(folder_);
    }

    // Replaces a file of the working directory (a shader, a fixture).
    static void WriteFile(const std::string& name, const std::string& text) { std::ofstream(name) << text; }

    // A sub-buffer of the test's group holding `count` elements of `data`.
    IBuffer* Buffer(const SMeshDataStruct& layout, const void* data, std::uint32_t count) {
        IBuffer* buffer = nullptr;
        EXPECT_EQ(buffers->CreateBuffer(kWriteOnly, layout, count, kGroup, &buffer), kOK);
        EXPECT_EQ(buffers->AllocateGroupResources(kGroup), kOK);
        std::memcpy(buffer->Lock(0, count), data, std::size_t(count) * buffer->GetElementSize());
        buffer->Unlock();
        return buffer;
    }

    // One frame through the render manager on a cleared back buffer, read back.
    std::vector<std::uint32_t> DrawFrame(const CMatrix4x4& camera = IdentityMatrix(),
                                         const CMatrix4x4& projection = IdentityMatrix()) {
        EXPECT_EQ(device->ClearBackBuffer(true, 0xFF000000u, true, 1.0f), kOK);
        EXPECT_EQ(device->StartRender(), kOK);
        renderer->Render(camera, projection);
        EXPECT_EQ(device->FinishRender(), kOK);
        return ReadBack();
    }

    static std::uint32_t Pixel(const std::vector<std::uint32_t>& picture, int x, int y) {
        return picture[std::size_t(y) * kWidth + x] & 0xFFFFFFu;
    }

    IBufferManager* buffers = nullptr;
    CRenderManager* renderer = nullptr;

private:
    fs::path previous_;
    fs::path folder_;
};

}  // namespace test_device
