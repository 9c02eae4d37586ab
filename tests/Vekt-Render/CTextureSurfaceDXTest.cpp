// Texture surfaces on Direct3D: the size rules, the one texture a surface carries, allocation of
// the device texture with the images loaded into it, and the failures of each step.

#include <gtest/gtest.h>

#include <cstring>

#include "ExpectThrows.h"
#include "TextureFixture.h"
#include "Vekt-Render/DirectX/CTextureSurfaceDX.h"

using namespace vekt;
using namespace test_texture;

namespace {

constexpr TextureUsage kMipMapped = 0;

D3DCAPS9 Caps(DWORD textureCaps, DWORD maxSide) {
    D3DCAPS9 caps{};
    caps.TextureCaps = textureCaps;
    caps.MaxTextureWidth = maxSide;
    caps.MaxTextureHeight = maxSide;
    return caps;
}

struct SDimensionCase {
    const char* what;
    DWORD textureCaps;
    DWORD maxSide;
    TextureUsage usage;
    ERoundingMethod method;
    std::uint32_t width, height;
    EResult result;
    std::uint32_t checkedWidth, checkedHeight;  // when the result is kOK
};

constexpr DWORD kPow2 = D3DPTEXTURECAPS_POW2;
constexpr DWORD kSquare = D3DPTEXTURECAPS_SQUAREONLY;

const SDimensionCase kDimensionCases[] = {
    {"fits as it is", 0, 4096, kMipMapped, kRoundUp, 256, 256, kOK, 256, 256},
    {"whole blocks of 16, up", 0, 4096, kMipMapped, kRoundUp, 300, 200, kOK, 304, 208},
    {"whole blocks of 16, down", 0, 4096, kMipMapped, kRoundDown, 300, 200, kOK, 288, 192},
    {"whole blocks of 16, nearest", 0, 4096, kMipMapped, kRoundNearest, 300, 204, kOK, 304, 208},
    {"exact needs whole blocks", 0, 4096, kMipMapped, kRoundExact, 300, 208, kUnsupportedFormat, 0, 0},
    {"exact in whole blocks", 0, 4096, kMipMapped, kRoundExact, 304, 208, kOK, 304, 208},
    {"single level is not blocked", 0, 4096, kTextureSingleLevel, kRoundUp, 100, 50, kOK, 100, 50},
    {"powers of two, up", kPow2, 4096, kMipMapped, kRoundUp, 300, 200, kOK, 512, 256},
    {"powers of two, down", kPow2, 4096, kMipMapped, kRoundDown, 300, 200, kOK, 256, 128},
    {"powers of two, nearest", kPow2, 4096, kMipMapped, kRoundNearest, 300, 200, kOK, 256, 256},
    {"powers of two, exact", kPow2, 4096, kMipMapped, kRoundExact, 272, 256, kUnsupportedFormat, 0, 0},
    {"a power of two stays", kPow2, 4096, kMipMapped, kRoundUp, 256, 64, kOK, 256, 64},
    {"single level powers of two", kPow2, 4096, kTextureSingleLevel, kRoundUp, 100, 50, kOK, 128, 64},
    {"square, up", kSquare, 4096, kMipMapped, kRoundUp, 64, 32, kOK, 64, 64},
    {"square, down", kSquare, 4096, kMipMapped, kRoundDown, 64, 32, kOK, 32, 32},
    {"square, nearest", kSquare, 4096, kMipMapped, kRoundNearest, 64, 32, kOK, 32, 32},
    {"square, exact", kSquare, 4096, kMipMapped, kRoundExact, 64, 32, kUnsupportedFormat, 0, 0},
    {"zero, exact", 0, 4096, kMipMapped, kRoundExact, 0, 16, kUnsupportedFormat, 0, 0},
    {"zero, down", 0, 4096, kMipMapped, kRoundDown, 16, 0, kUnsupportedFormat, 0, 0},
    {"zero, up", 0, 4096, kMipMapped, kRoundUp, 0, 5, kOK, 16, 16},
    {"zero, single level", 0, 4096, kTextureSingleLevel, kRoundNearest, 0, 5, kOK, 1, 5},
    {"below a block, down", 0, 4096, kMipMapped, kRoundDown, 300, 10, kUnsupportedFormat, 0, 0},
    {"below half a block, nearest", 0, 4096, kMipMapped, kRoundNearest, 5, 7, kOK, 16, 16},
    {"beyond 2048, up", 0, 4096, kMipMapped, kRoundUp, 2049, 16, kUnsupportedFormat, 0, 0},
    {"beyond 2048, exact", 0, 4096, kMipMapped, kRoundExact, 16, 4096, kUnsupportedFormat, 0, 0},
    {"beyond 2048, down", 0, 4096, kMipMapped, kRoundDown, 3000, 100, kOK, 2048, 96},
    {"beyond the device, up", kPow2, 256, kMipMapped, kRoundUp, 300, 64, kUnsupportedFormat, 0, 0},
    {"beyond the device, exact", 0, 256, kMipMapped, kRoundExact, 512, 64, kUnsupportedFormat, 0, 0},
    {"beyond the device, down", kPow2, 256, kMipMapped, kRoundDown, 512, 64, kOK, 256, 64},
    {"beyond the device, nearest", 0, 256, kMipMapped, kRoundNearest, 300, 20, kOK, 256, 16},
};

TEST(CheckTextureDimensionsTest, RoundsEachSideToWhatTheDeviceAccepts) {
    for (const SDimensionCase& c : kDimensionCases) {
        std::uint32_t width = c.width, height = c.height;
        EXPECT_EQ(CheckTextureDimensions(Caps(c.textureCaps, c.maxSide), c.usage, &width, &height, c.method), c.result)
            << c.what;
        if (c.result != kOK) continue;
        EXPECT_EQ(width, c.checkedWidth) << c.what;
        EXPECT_EQ(height, c.checkedHeight) << c.what;
    }
}

TEST(TextureCreationTest, UsageFlagsChooseUsagePoolAndLevels) {
    struct SCase {
        TextureUsage usage;
        DWORD d3dUsage;
        D3DPOOL pool;
        UINT levels;
    };
    const SCase cases[] = {
        {0, D3DUSAGE_AUTOGENMIPMAP, D3DPOOL_MANAGED, 0},
        {kTextureSingleLevel, 0, D3DPOOL_MANAGED, 1},
        {kTextureDynamic, D3DUSAGE_DYNAMIC, D3DPOOL_DEFAULT, 1},
        {kTextureRenderTarget, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, 1},
        {kTextureDynamic | kTextureRenderTarget, D3DUSAGE_DYNAMIC, D3DPOOL_DEFAULT, 1},
    };
    for (const SCase& c : cases) {
        const STextureCreation creation = TextureCreationFromUsage(c.usage);
        EXPECT_EQ(creation.usage, c.d3dUsage) << c.usage;
        EXPECT_EQ(creation.pool, c.pool) << c.usage;
        EXPECT_EQ(creation.levels, c.levels) << c.usage;
    }
}

// Surfaces made directly on the device, with textures made as the resource manager makes them.
class TextureSurfaceTest : public TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        Start();
    }

    std::unique_ptr<CTextureSurfaceDX> Surface(TextureUsage usage = kMipMapped) {
        return std::make_unique<CTextureSurfaceDX>(device->GetD3DDevice(), &device->GetCaps(), usage,
                                                   STextureInfo{kUndecidedDimension, kUndecidedDimension, kX8R8G8B8});
    }

    std::unique_ptr<CTexture> LooseTexture(const std::string& file) {
        return std::make_unique<CTexture>(device.get(), SResourceSpec{"Texture", file, 0, 0});
    }

    // A texture of the file with an area of the described size on a surface of its own.
    struct SPlaced {
        std::unique_ptr<CTextureSurfaceDX> surface;
        std::unique_ptr<CTexture> texture;  // goes before its surface
    };
    SPlaced Placed(const std::string& file, STextureInfo info = {16, 16, kX8R8G8B8}, TextureUsage usage = kMipMapped) {
        SPlaced placed{Surface(usage), LooseTexture(file)};
        EXPECT_EQ(placed.surface->AddTexture(usage, info, placed.texture.get()), kOK);
        return placed;
    }

    // The texels of level 0 of the surface's device texture, rows from the top.
    static std::vector<std::uint32_t> Texels(const CTextureSurfaceDX& surface) {
        IDirect3DTexture9* texture = surface.GetD3DTexture();
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(0, &desc);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        std::vector<std::uint32_t> texels(std::size_t(desc.Width) * desc.Height);
        for (UINT row = 0; row < desc.Height; ++row) {
            std::memcpy(texels.data() + std::size_t(row) * desc.Width,
                        static_cast<const BYTE*>(locked.pBits) + std::size_t(row) * locked.Pitch, desc.Width * 4);
        }
        texture->UnlockRect(0);
        return texels;
    }
};

TEST_F(TextureSurfaceTest, ASurfaceCarriesOneTextureAndTakesNoneWhileAllocated) {
    const std::string file = WritePng("one.png", 20, 10, Solid(0xFF00FF00));
    auto surface = Surface();
    auto first = LooseTexture(file);
    auto second = LooseTexture(file);
    const STextureInfo info{20, 10, kX8R8G8B8};

    ASSERT_EQ(surface->AddTexture(0, info, first.get()), kOK);
    EXPECT_EQ(first->GetSurface(), surface.get());
    EXPECT_EQ(first->GetWidth(), 20u);
    EXPECT_EQ(first->GetFormat(), kX8R8G8B8);
    EXPECT_EQ(surface->AddTexture(0, info, second.get()), kSurfaceFull);
    EXPECT_EQ(second->GetSurface(), nullptr);
    EXPECT_EQ(second->GetWidth(), kUndecidedDimension);

    ASSERT_EQ(surface->AllocateResources(), kOK);
    EXPECT_EQ(surface->DeleteTexture(second.get()), kNotFound);  // not carried: no objection
    EXPECT_FATAL(surface->DeleteTexture(first.get()), "Deletion of textures from allocated surfaces is not supported");

    ASSERT_EQ(surface->ReleaseResources(), kOK);
    EXPECT_EQ(surface->AddTexture(0, info, second.get()), kSurfaceFull);  // still carries the first
    EXPECT_EQ(surface->DeleteTexture(first.get()), kOK);
    EXPECT_EQ(first->GetSurface(), nullptr);
    EXPECT_EQ(first->GetWidth(), kUndecidedDimension);
    EXPECT_EQ(surface->DeleteTexture(first.get()), kNotFound);
    EXPECT_EQ(surface->AddTexture(0, info, second.get()), kOK);
}

TEST_F(TextureSurfaceTest, AllocationSizesTheSurfaceAndLoadsTheImageIntoItsCorner) {
    const std::string file = WritePng("corner.png", 20, 10, [](unsigned x, unsigned y) {
        return 0xFF000000u | (x * 10u) << 16 | (y * 20u) << 8;
    });
    auto [surface, texture] = Placed(file, {20, 10, kX8R8G8B8});
    std::uint32_t x = 0, y = 0;
    texture->GetPosition(&x, &y);
    EXPECT_EQ(x, kUndecidedDimension);  // placed when packed

    ASSERT_EQ(surface->AllocateResources(), kOK);
    EXPECT_TRUE(surface->IsAllocated());
    EXPECT_EQ(surface->GetWidth(), 32u);
    EXPECT_EQ(surface->GetHeight(), 16u);
    texture->GetPosition(&x, &y);
    EXPECT_EQ(x, 0u);
    EXPECT_EQ(y, 0u);
    D3DSURFACE_DESC desc{};
    surface->GetD3DTexture()->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(desc.Usage & D3DUSAGE_AUTOGENMIPMAP, D3DUSAGE_AUTOGENMIPMAP);
    EXPECT_EQ(surface->GetPool(), D3DPOOL_MANAGED);

    const std::vector<std::uint32_t> texels = Texels(*surface);
    EXPECT_EQ(texels[0] & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(texels[19] & 0xFFFFFF, 0xBE0000u);           // (19, 0)
    EXPECT_EQ(texels[9 * 32 + 19] & 0xFFFFFF, 0xBEB400u);  // (19, 9)

    // Released, the surface keeps its size and area; allocated again, it loads again.
    ASSERT_EQ(surface->ReleaseResources(), kOK);
    EXPECT_EQ(surface->GetD3DTexture(), nullptr);
    EXPECT_EQ(surface->GetWidth(), 32u);
    ASSERT_EQ(surface->AllocateResources(), kOK);
    EXPECT_EQ(Texels(*surface)[9 * 32 + 19] & 0xFFFFFF, 0xBEB400u);
}

TEST_F(TextureSurfaceTest, UsageFlagsGiveTheDeviceTextureItsPoolAndLevels) {
    const std::string file = WritePng("usage.png", 20, 10, Solid(0xFFFFFFFF));
    struct SCase {
        TextureUsage usage;
        D3DPOOL pool;
        std::uint32_t width;
    };
    for (const SCase& c : {SCase{kTextureSingleLevel, D3DPOOL_MANAGED, 20}, SCase{kTextureDynamic, D3DPOOL_DEFAULT, 32},
                           SCase{kTextureRenderTarget, D3DPOOL_DEFAULT, 32}}) {
        auto [surface, texture] = Placed(file, {20, 10, kX8R8G8B8}, c.usage);
        // A render target cannot be written from the processor, so its image cannot be loaded.
        EXPECT_EQ(surface->AllocateResources(), c.usage == kTextureRenderTarget ? kFileError : kOK) << c.usage;
        EXPECT_EQ(surface->GetPool(), c.pool) << c.usage;
        EXPECT_EQ(surface->GetWidth(), c.width) << c.usage;
        EXPECT_EQ(surface->GetD3DTexture()->GetLevelCount(), 1u) << c.usage;
    }
}

TEST_F(TextureSurfaceTest, ImagesThatCannotBeLoadedGiveFileErrorsAndLeaveTheSurfaceAllocated) {
    const std::string good = WritePng("good.png", 16, 16, Solid(0xFF808080));
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string truncated = WriteBytes("truncated.png", bytes.substr(0, bytes.size() / 2));
    const std::string corrupt = WriteBytes("corrupt.png", "not an image at all");
    for (const std::string& file : {truncated, corrupt, (folder / "missing.png").string(), folder.string()}) {
        auto [surface, texture] = Placed(file);
        EXPECT_EQ(surface->AllocateResources(), kFileError) << file;
        EXPECT_TRUE(surface->IsAllocated()) << file;
        EXPECT_EQ(texture->LoadFileSource(), kFileError) << file;
        EXPECT_EQ(texture->SetFileSource(good), kOK) << file;
        EXPECT_EQ(texture->GetFileSource(), good);
        EXPECT_EQ(texture->SetFileSource(""), kNoFileSource);
        EXPECT_FALSE(texture->HasFileSource());
    }
}

TEST_F(TextureSurfaceTest, ATextureWithoutFileSourceIsNotLoaded) {
    auto [surface, texture] = Placed("");
    EXPECT_EQ(surface->AllocateResources(), kOK);
    EXPECT_EQ(texture->LoadFileSource(), kNoFileSource);
}

TEST_F(TextureSurfaceTest, DeviceFailuresToCreateTheTextureAreCodesOrFatal) {
    const std::string file = WritePng("device.png", 16, 16, Solid(0xFF808080));
    SPlaced placed = Placed(file);
    CTextureSurfaceDX* surface = placed.surface.get();
    d3d9_testing::InjectFailure("IDirect3DDevice9::CreateTexture", E_OUTOFMEMORY);
    EXPECT_EQ(surface->AllocateResources(), kOutOfMemory);
    EXPECT_FALSE(surface->IsAllocated());
    d3d9_testing::InjectFailure("IDirect3DDevice9::CreateTexture", D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(surface->AllocateResources(), kOutOfVideoMemory);
    EXPECT_FALSE(surface->IsAllocated());
    d3d9_testing::InjectFailure("IDirect3DDevice9::CreateTexture", D3DERR_INVALIDCALL);
    const CFatalException fatal = testing_support::CatchFatal([&] { surface->AllocateResources(); });
    EXPECT_EQ(fatal.Message(), "Invalid call to DirectX CreateTexture");
    EXPECT_EQ(fatal.File(), "Vekt-Render/DirectX/CTextureSurfaceDX.cpp");
    EXPECT_EQ(fatal.CallStack(),
              "vekt::CTextureSurfaceDX::AllocateDeviceResources <- vekt::CTextureSurface::AllocateResources <- ");
    EXPECT_EQ(surface->AllocateResources(), kOK);
}

TEST_F(TextureSurfaceTest, MisuseIsFatal) {
    const std::string file = WritePng("misuse.png", 16, 16, Solid(0xFF808080));
    SPlaced placed = Placed(file);
    CTextureSurfaceDX* allocated = placed.surface.get();
    CTexture* texture = placed.texture.get();
    ASSERT_EQ(allocated->AllocateResources(), kOK);
    auto unallocated = Surface(kTextureSingleLevel);
    auto oversized = Placed(file, {4096, 16, kX8R8G8B8});
    const STextureInfo anyInfo{16, 16, kX8R8G8B8};

    EXPECT_FATAL(allocated->AllocateResources(), "Buffer is already allocated");
    EXPECT_FATAL(unallocated->ReleaseResources(), "Texture surface is not allocated");
    EXPECT_FATAL(unallocated->LoadFileSource(file, 0, 0, 16, 16), "Cannot get top level D3D surface of texture");
    EXPECT_FATAL(oversized.surface->AllocateResources(), "Unexpected failure to find surface dimensions for single texture");
    EXPECT_FATAL(CTextureSurface::STextureArea(nullptr, anyInfo, texture), "Invalid texture surface");
    STextureInfo info = anyInfo;
    EXPECT_FATAL(CTextureSurfaceDX::CheckFormat(nullptr, device->GetCaps(), 0, &info, kRoundUp),
                 "Invalid call to D3DXCheckTextureRequirements");

    // A reference held on the device texture outlives the surface's own.
    allocated->GetD3DTexture()->AddRef();
    IDirect3DTexture9* held = allocated->GetD3DTexture();
    EXPECT_FATAL(allocated->ReleaseResources(), "D3D texture has reference on destruction");
    EXPECT_FALSE(allocated->IsAllocated());
    EXPECT_EQ(held->Release(), 0u);
}

TEST_F(TextureSurfaceTest, AnEmptySurfaceOfUndecidedSizeHasNothingToAllocate) {
    auto surface = Surface();
    EXPECT_EQ(surface->AllocateResources(), kOK);
    EXPECT_FALSE(surface->IsAllocated());
    auto texture = LooseTexture(WritePng("later.png", 16, 16, Solid(0xFF808080)));
    EXPECT_EQ(surface->AddTexture(0, {16, 16, kX8R8G8B8}, texture.get()), kOK);
}

TEST_F(TextureSurfaceTest, LoadingIntoARectangleScalesTheImageToIt) {
    const std::string file = WritePng("scaled.png", 4, 4, Solid(0xFF0000FF));
    auto [surface, texture] = Placed(file, {8, 8, kX8R8G8B8}, kTextureSingleLevel);
    ASSERT_EQ(surface->AllocateResources(), kOK);  // the 4 × 4 image fills the 8 × 8 area
    EXPECT_EQ(Texels(*surface)[63] & 0xFFFFFF, 0x0000FFu);
    const std::string red = WritePng("red.png", 2, 2, Solid(0xFFFF0000));
    EXPECT_EQ(surface->LoadFileSource(red, 4, 0, kWholeSurface, 4), kFileError);  // the whole width from 4 leaves it
    ASSERT_EQ(surface->LoadFileSource(red, 0, 0, kWholeSurface, 4), kOK);
    const std::vector<std::uint32_t> texels = Texels(*surface);
    EXPECT_EQ(texels[3 * 8 + 7] & 0xFFFFFF, 0xFF0000u);  // the top half is red now
    EXPECT_EQ(texels[4 * 8 + 7] & 0xFFFFFF, 0x0000FFu);
}

}  // namespace
