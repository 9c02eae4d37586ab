// Sprites of the texture manager on Direct3D: an image shown at its position in one batch,
// blended by its alpha, ordered by depth; the sprite list; images that make no sprite.

#include <gtest/gtest.h>

#include "TextureFixture.h"
#include "Vekt-Render/DirectX/CSpriteDX.h"

using namespace vekt;
using namespace test_texture;

namespace {

// Background colour as 24-bit RGB. ClearBackBuffer gets it with full alpha; Pixel masks alpha off,
// so comparisons use this value.
constexpr std::uint32_t kBackground = 0x204060;

class SpriteTest : public TextureTest {
protected:
    // Start comes from the fixture and must run first, since it is what provides device and
    // manager.
    void SetUp() override {
        TextureTest::SetUp();
        Start();
    }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros cannot return a value from a
    // function. The picture is read back even when a step fails.
    std::vector<std::uint32_t> RenderSprites() {
        EXPECT_EQ(device->ClearBackBuffer(true, 0xFF000000 | kBackground, true, 1.0f), kOK);
        EXPECT_EQ(device->StartRender(), kOK);
        manager->RenderSprites();
        EXPECT_EQ(device->FinishRender(), kOK);
        return ReadBack();
    }

    static std::uint32_t Pixel(const std::vector<std::uint32_t>& picture, int x, int y) {
        // Rows are kWidth pixels apart; the top byte, alpha, is dropped.
        return picture[std::size_t(y) * kWidth + std::size_t(x)] & 0xFFFFFFu;
    }

    // Whether each channel is within a few levels: filtered sampling of a mip-mapped texture
    // mixes in a trace of the neighbouring texels.
    static bool Near(std::uint32_t pixel, std::uint32_t colour) {
        // Shifts 0, 8 and 16 compare blue, green and red; each must be within 8 levels of the
        // wanted colour.
        for (int shift = 0; shift < 24; shift += 8) {
            const int difference = int(pixel >> shift & 0xFF) - int(colour >> shift & 0xFF);
            if (difference < -8 || difference > 8) return false;
        }
        return true;
    }

    // A 16 × 8 image: red on the left half, green on the right, a blue last row.
    std::string Halves() {
        return WritePng("halves.png", 16, 8, [](unsigned x, unsigned y) {
            // The last row is tested first, so it is blue over both halves; colours are ARGB, so
            // 0xFF0000FF is opaque blue.
            if (y == 7) return 0xFF0000FFu;
            return x < 8 ? 0xFFFF0000u : 0xFF00FF00u;
        });
    }
};

TEST_F(SpriteTest, ASpriteShowsItsImageAtItsPosition) {
    ISprite* sprite = manager->CreateSprite(Halves(), CVector3(40, 30, 0));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetX(), 40.0f);
    EXPECT_EQ(sprite->GetY(), 30.0f);
    const auto* dx = static_cast<CSpriteDX*>(sprite);
    EXPECT_EQ(dx->GetSourceRect().right, 16);  // the image, not its 16 × 16 surface
    EXPECT_EQ(dx->GetSourceRect().bottom, 8);

    std::vector<std::uint32_t> picture = RenderSprites();
    // At (40, 30) the 16 × 8 image covers x 40..55 and y 30..37. Red fills 40..47, green fills
    // 48..55, and blue is row 37.
    EXPECT_PRED2(Near, Pixel(picture, 40, 30), 0xFF0000u);
    EXPECT_PRED2(Near, Pixel(picture, 47, 36), 0xFF0000u);
    EXPECT_PRED2(Near, Pixel(picture, 48, 30), 0x00FF00u);
    EXPECT_PRED2(Near, Pixel(picture, 55, 36), 0x00FF00u);
    EXPECT_PRED2(Near, Pixel(picture, 55, 37), 0x0000FFu);
    // These four checks sit one pixel outside each edge, so the sprite is neither stretched nor
    // offset.
    EXPECT_EQ(Pixel(picture, 39, 30), kBackground);
    EXPECT_EQ(Pixel(picture, 56, 30), kBackground);
    EXPECT_EQ(Pixel(picture, 40, 38), kBackground);
    EXPECT_EQ(Pixel(picture, 40, 29), kBackground);

    // Move adds to the position: 40 + 100 = 140 and 30 + 50 = 80.
    sprite->Move(100, 50);
    picture = RenderSprites();
    EXPECT_EQ(Pixel(picture, 40, 30), kBackground);
    EXPECT_PRED2(Near, Pixel(picture, 140, 80), 0xFF0000u);
}

TEST_F(SpriteTest, PositionOperationsChangeOnlyThePosition) {
    ISprite* sprite = manager->CreateSprite(Halves(), CVector3(1, 2, 3));
    ASSERT_NE(sprite, nullptr);
    const auto* dx = static_cast<CSpriteDX*>(sprite);
    EXPECT_EQ(dx->GetZ(), 3.0f);
    sprite->SetX(10);
    sprite->SetY(20);
    sprite->SetZ(0.5f);
    EXPECT_EQ(sprite->GetX(), 10.0f);
    EXPECT_EQ(sprite->GetY(), 20.0f);
    EXPECT_EQ(dx->GetZ(), 0.5f);
    // 10 + 1.5 = 11.5 and 20 - 4 = 16; Move(-1.5, 4) below brings both back.
    sprite->MoveX(1.5f);
    sprite->MoveY(-4);
    EXPECT_EQ(sprite->GetX(), 11.5f);
    EXPECT_EQ(sprite->GetY(), 16.0f);
    sprite->Move(-1.5f, 4);
    EXPECT_EQ(sprite->GetX(), 10.0f);
    EXPECT_EQ(sprite->GetY(), 20.0f);
    // SetPosition takes only x and y, so z stays at the 0.5 set earlier.
    sprite->SetPosition(7, 8);
    EXPECT_EQ(sprite->GetX(), 7.0f);
    EXPECT_EQ(sprite->GetY(), 8.0f);
    EXPECT_EQ(dx->GetZ(), 0.5f);
}

TEST_F(SpriteTest, ImageAlphaIsBlendedOverThePicture) {
    const std::string half = WritePng("half.png", 16, 16, Solid(0x80FFFFFF));
    ASSERT_NE(manager->CreateSprite(half, CVector3(10, 10, 0)), nullptr);
    const std::uint32_t blended = Pixel(RenderSprites(), 15, 15);
    // Half of white over 0x20, 0x40, 0x60.
    EXPECT_NEAR(int(blended >> 16), (0x20 + 0xFF) / 2, 2);
    EXPECT_NEAR(int(blended >> 8 & 0xFF), (0x40 + 0xFF) / 2, 2);
    EXPECT_NEAR(int(blended & 0xFF), (0x60 + 0xFF) / 2, 2);
}

TEST_F(SpriteTest, TheNearerOfTwoOverlappingSpritesShowsWhateverTheirOrder) {
    const std::string red = WritePng("red.png", 16, 16, Solid(0xFFFF0000));
    const std::string blue = WritePng("blue.png", 16, 16, Solid(0xFF0000FF));
    // Red covers x 10..25 and blue 18..33, so x = 20 lies in both; the smaller z of 0.2 is the
    // nearer one.
    ISprite* front = manager->CreateSprite(red, CVector3(10, 10, 0.2f));
    ISprite* back = manager->CreateSprite(blue, CVector3(18, 10, 0.8f));
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Pixel(RenderSprites(), 20, 15), 0xFF0000u);  // where both are

    // The same two sprites made in the other order.
    ASSERT_TRUE(manager->RemoveSprite(front));
    ASSERT_TRUE(manager->RemoveSprite(back));
    ASSERT_NE(manager->CreateSprite(blue, CVector3(18, 10, 0.8f)), nullptr);
    ASSERT_NE(manager->CreateSprite(red, CVector3(10, 10, 0.2f)), nullptr);
    EXPECT_EQ(Pixel(RenderSprites(), 20, 15), 0xFF0000u);
}

TEST_F(SpriteTest, AnImageThatCannotBeLoadedMakesNoSprite) {
    const std::string good = Halves();
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Dropping the last 20 bytes leaves a file that starts like a valid PNG but ends short.
    const std::string truncated = WriteBytes("truncated.png", bytes.substr(0, bytes.size() - 20));
    for (const std::string& file : {(folder / "missing.png").string(), WriteBytes("text.png", "no picture"),
                                    truncated, folder.string()}) {
        // Every bad file, the folder itself included, must give null and add nothing to the sprite
        // list.
        EXPECT_EQ(manager->CreateSprite(file, CVector3(0, 0, 0)), nullptr) << file;
        EXPECT_EQ(manager->GetNumSprites(), 0u) << file;
    }
    EXPECT_EQ(manager->CreateSprite(truncated, CVector3(0, 0, 0)), nullptr);  // asked again, still nothing
}

TEST_F(SpriteTest, SpritesAreListedUntilRemovedAndLeaveTheirTextureBehind) {
    const std::string file = Halves();
    ISprite* first = manager->CreateSprite(file, CVector3(0, 0, 0));
    ISprite* second = manager->CreateSprite(file, CVector3(100, 100, 0));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Two sprites from the same file get the same texture object.
    EXPECT_EQ(static_cast<CSpriteDX*>(first)->GetTexture(), static_cast<CSpriteDX*>(second)->GetTexture());
    EXPECT_EQ(manager->GetNumSprites(), 2u);

    EXPECT_TRUE(manager->RemoveSprite(first));
    EXPECT_FALSE(manager->RemoveSprite(first));
    EXPECT_FALSE(manager->RemoveSprite(nullptr));
    EXPECT_EQ(manager->GetNumSprites(), 1u);
    // Only the second sprite is left; its top-left corner at (100, 100) shows the red half.
    EXPECT_PRED2(Near, Pixel(RenderSprites(), 100, 100), 0xFF0000u);
}

TEST_F(SpriteTest, ASpriteWhoseTextureWasTakenOffItsSurfaceShowsNothing) {
    ISprite* sprite = manager->CreateSprite(Halves(), CVector3(10, 10, 0));
    ASSERT_NE(sprite, nullptr);
    auto* texture = static_cast<CTexture*>(static_cast<CSpriteDX*>(sprite)->GetTexture());
    // The group's surfaces are released first, since deleting a texture from an allocated surface
    // is fatal.
    manager->ReleaseGroupResources(0);
    ASSERT_EQ(manager->DeleteTexture(texture), kOK);
    EXPECT_EQ(Pixel(RenderSprites(), 10, 10), kBackground);
}

TEST_F(SpriteTest, StoppingTheDeviceWithFontsAndSpritesLeavesNothingBehind) {
    ASSERT_NE(manager->CreateSprite(Halves(), CVector3(0, 0, 0)), nullptr);
    // Made and rendered before Stop, so the font's device objects exist when the device shuts
    // down.
    ASSERT_NE(manager->CreateFont("Arial", 16), nullptr);
    RenderSprites();
    device->Stop();  // fatal if any device object were left holding the device
    EXPECT_EQ(device->GetTextureManager(), nullptr);
}

}  // namespace
