// D3DXCheckTextureRequirements against the device's caps, including the restrictive caps of the
// layer's test seam.

#include "D3D9TestSupport.h"
#include "Platform/D3DX9/D3DX9Texture.h"

namespace {

using d3d9_test::DeviceTest;
using TextureRequirementsTest = DeviceTest;

// One size case, with limits given as the cases use them: caps bits, then a maximum width and a
// maximum height, where 0 sets no maximum.
struct SSizeCase {
    const char* what;
    d3d9_testing::STextureLimits limits;
    UINT width, height;
    UINT expectedWidth, expectedHeight;
};

// The expected sizes follow from the limits. Powers of two round 300 x 200 up to 512 x 256. Square
// takes the larger side, 300. Maxima of 200 and 100 under powers of two give the largest powers
// within them, 128 and 64. Square under maxima of 256 and 128 is bounded by the smaller, so 128 x
// 128. A size of 0 comes back as 256.
TEST_F(TextureRequirementsTest, SizesFollowTheCaps) {
    const DWORD pow2 = D3DPTEXTURECAPS_POW2, square = D3DPTEXTURECAPS_SQUAREONLY;
    const SSizeCase cases[] = {
        {"no restrictions", {}, 300, 200, 300, 200},
        {"powers of two round up", {pow2, 0, 0}, 300, 200, 512, 256},
        {"a power of two stays", {pow2, 0, 0}, 256, 1, 256, 1},
        {"square takes the larger side", {square, 0, 0}, 300, 200, 300, 300},
        {"powers of two and square", {pow2 | square, 0, 0}, 300, 200, 512, 512},
        {"limited to the maximum", {0, 100, 64}, 300, 50, 100, 50},
        {"largest power of two within the maximum", {pow2, 200, 100}, 300, 200, 128, 64},
        {"square within the smaller maximum", {pow2 | square, 256, 128}, 300, 20, 128, 128},
        {"0 asks for the default", {}, 0, 0, 256, 256},
    };
    for (const SSizeCase& c : cases) {
        // The limits are set anew for each case, so no case inherits the previous case's
        // restrictions.
        d3d9_testing::SetTextureLimits(c.limits);
        UINT width = c.width, height = c.height;
        D3DFORMAT format = D3DFMT_X8R8G8B8;
        EXPECT_EQ(D3DXCheckTextureRequirements(device_, &width, &height, nullptr, 0, &format, D3DPOOL_MANAGED), D3D_OK)
            << c.what;
        EXPECT_EQ(width, c.expectedWidth) << c.what;
        EXPECT_EQ(height, c.expectedHeight) << c.what;
        EXPECT_EQ(format, D3DFMT_X8R8G8B8) << c.what;
        // What the check answers is what the device then creates.
        IDirect3DTexture9* texture = nullptr;
        // Creating a texture of the answered size and format under the same limits must succeed.
        EXPECT_EQ(device_->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK)
            << c.what;
        if (texture != nullptr) texture->Release();
    }
}

// Formats the device can use are kept. Unknown and palettized formats become A8R8G8B8, R3G3B2
// becomes X8R8G8B8, A2R10G10B10 becomes A8R8G8B8, and a render-target wish for A4R4G4B4 also
// becomes A8R8G8B8. Null size and level pointers are accepted.
TEST_F(TextureRequirementsTest, FormatsFallBackToOnesTheDeviceUses) {
    struct SCase {
        D3DFORMAT wished;
        DWORD usage;
        D3DPOOL pool;
        D3DFORMAT expected;
    };
    const SCase cases[] = {
        {D3DFMT_A8R8G8B8, 0, D3DPOOL_MANAGED, D3DFMT_A8R8G8B8},
        {D3DFMT_R5G6B5, 0, D3DPOOL_MANAGED, D3DFMT_R5G6B5},
        {D3DFMT_UNKNOWN, 0, D3DPOOL_MANAGED, D3DFMT_A8R8G8B8},
        {D3DFMT_P8, 0, D3DPOOL_MANAGED, D3DFMT_A8R8G8B8},
        {D3DFMT_A8P8, 0, D3DPOOL_MANAGED, D3DFMT_A8R8G8B8},
        {D3DFMT_R3G3B2, 0, D3DPOOL_MANAGED, D3DFMT_X8R8G8B8},
        {D3DFMT_A2R10G10B10, 0, D3DPOOL_MANAGED, D3DFMT_A8R8G8B8},
        // A render target needs a format the device renders to.
        {D3DFMT_A4R4G4B4, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, D3DFMT_A8R8G8B8},
    };
    for (const SCase& c : cases) {
        D3DFORMAT format = c.wished;
        EXPECT_EQ(D3DXCheckTextureRequirements(device_, nullptr, nullptr, nullptr, c.usage, &format, c.pool), D3D_OK)
            << c.wished;
        EXPECT_EQ(format, c.expected) << c.wished;
    }
}

// Under powers of two, 300 x 200 becomes 512 x 256, and the size is written back into width and
// height, so later calls start from the fitted size. A full chain of 512 halved down to 1 has 10
// levels. A request of 0 or 40 gives 10, a request of 3 is kept, and D3DUSAGE_AUTOGENMIPMAP gives
// 1.
TEST_F(TextureRequirementsTest, LevelsCountTheChainOfTheFittedSize) {
    d3d9_testing::SetTextureLimits({D3DPTEXTURECAPS_POW2, 0, 0});
    UINT width = 300, height = 200, levels = 0;
    ASSERT_EQ(D3DXCheckTextureRequirements(device_, &width, &height, &levels, 0, nullptr, D3DPOOL_MANAGED), D3D_OK);
    EXPECT_EQ(levels, 10u);  // 512 down to 1
    levels = 40;
    ASSERT_EQ(D3DXCheckTextureRequirements(device_, &width, &height, &levels, 0, nullptr, D3DPOOL_MANAGED), D3D_OK);
    EXPECT_EQ(levels, 10u);
    levels = 3;
    ASSERT_EQ(D3DXCheckTextureRequirements(device_, &width, &height, &levels, 0, nullptr, D3DPOOL_MANAGED), D3D_OK);
    EXPECT_EQ(levels, 3u);
    levels = 0;
    ASSERT_EQ(D3DXCheckTextureRequirements(device_, &width, &height, &levels, D3DUSAGE_AUTOGENMIPMAP, nullptr,
                                           D3DPOOL_MANAGED),
              D3D_OK);
    EXPECT_EQ(levels, 1u);
}

// D24S8 and INDEX16 are not texture formats, so both give D3DERR_NOTAVAILABLE and leave the format
// and size untouched. A null device is refused. D3DUSAGE_DYNAMIC is refused in the managed pool
// and accepted in the default pool.
TEST_F(TextureRequirementsTest, RefusesWhatNoTextureCanBe) {
    UINT width = 64, height = 64;
    D3DFORMAT format = D3DFMT_D24S8;
    EXPECT_EQ(D3DXCheckTextureRequirements(device_, &width, &height, nullptr, 0, &format, D3DPOOL_MANAGED),
              D3DERR_NOTAVAILABLE);
    format = D3DFMT_INDEX16;
    EXPECT_EQ(D3DXCheckTextureRequirements(device_, &width, &height, nullptr, 0, &format, D3DPOOL_MANAGED),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(format, D3DFMT_INDEX16);  // nothing written back on failure
    EXPECT_EQ(width, 64u);
    format = D3DFMT_A8R8G8B8;
    EXPECT_EQ(D3DXCheckTextureRequirements(nullptr, &width, &height, nullptr, 0, &format, D3DPOOL_MANAGED),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCheckTextureRequirements(device_, &width, &height, nullptr, D3DUSAGE_DYNAMIC, &format,
                                           D3DPOOL_MANAGED),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCheckTextureRequirements(device_, &width, &height, nullptr, D3DUSAGE_DYNAMIC, &format,
                                           D3DPOOL_DEFAULT),
              D3D_OK);
}

}  // namespace
