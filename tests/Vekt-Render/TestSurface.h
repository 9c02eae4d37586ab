#pragma once
// A texture surface for tests that bind textures without the texture manager: allocated, of one
// texel, and doing nothing but what a test gives UseAsTextureSource to do.

#include <string>

#include "Vekt-Render/Interface/ITextureSurface.h"

namespace test_device {

class CTestSurface : public vekt::ITextureSurface {
public:
    vekt::TextureUsage GetUsage() const override { return 0; }
    std::uint32_t GetWidth() const override { return 1; }
    std::uint32_t GetHeight() const override { return 1; }
    vekt::EPixelFormat GetFormat() const override { return vekt::kA8R8G8B8; }
    bool IsAllocated() const override { return true; }
    vekt::EResult AllocateResources() override { return vekt::kOK; }
    vekt::EResult ReleaseResources() override { return vekt::kOK; }
    vekt::EResult LoadFileSource(const std::string&, std::uint32_t, std::uint32_t, std::uint32_t,
                                 std::uint32_t) override {
        return vekt::kOK;
    }
};

}  // namespace test_device
