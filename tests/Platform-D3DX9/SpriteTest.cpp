// Sprites: textures drawn at screen positions in batches, read back from the device.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "DrawingFixture.h"
#include "ImageEncode.h"
#include "Platform/D3DX9/D3DX9Image.h"
#include "Platform/D3DX9/D3DX9Sprite.h"

namespace d3dx9_test {
namespace {

// Used both as the clear colour and as the default Draw tint. A white tint leaves texels
// unchanged, as the tint test shows, where a green tint on a white texture gives pure green.
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
// Front-to-back depth sorting draws the nearest sprite first, so farther sprites are hidden only
// when the depth test is on, as the depth-order test sets it.
constexpr DWORD kEngineFlags =
    D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE | D3DXSPRITE_SORT_DEPTH_FRONTTOBACK;

// Each test gets a new sprite on DrawingTest's device. Every texture made through MakeTexture or
// Solid, or pushed into textures_, is released in TearDown, so tests never release those
// themselves.
class SpriteTest : public DrawingTest {
protected:
    // The base SetUp runs first because it provides device_, which D3DXCreateSprite needs.
    void SetUp() override {
        DrawingTest::SetUp();
        ASSERT_EQ(D3DXCreateSprite(device_, &sprite_), D3D_OK);
    }
    // Textures go first, then the sprite, whose final Release must reach 0, so any reference a
    // test leaves on it fails here. The base TearDown runs last.
    void TearDown() override {
        for (IDirect3DTexture9* texture : textures_) texture->Release();
        if (sprite_ != nullptr) {
            EXPECT_EQ(sprite_->Release(), 0u);
        }
        DrawingTest::TearDown();
    }

    // A texture whose texel (x, y) is texel(x, y), 0xAARRGGBB.
    IDirect3DTexture9* MakeTexture(UINT width, UINT height, const std::function<D3DCOLOR(UINT, UINT)>& texel) {
        // Failures use EXPECT rather than ASSERT because gtest's ASSERT macros only work in
        // functions returning void.
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(device_->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
                  D3D_OK);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < height; ++y) {
            // Rows are reached through Pitch and not through width times 4, because a locked row
            // may be longer than its texels: 8 texels fill 32 bytes, but Pitch can be more.
            auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
            for (UINT x = 0; x < width; ++x) row[x] = texel(x, y);
        }
        texture->UnlockRect(0);
        // Recorded so TearDown releases the texture. Callers must not release it.
        textures_.push_back(texture);
        return texture;
    }
    // 8 x 8 texels, so each whole sprite covers 64 pixels. The count of 10 times 64 in the
    // batching test rests on this.
    IDirect3DTexture9* Solid(D3DCOLOR colour) {
        return MakeTexture(8, 8, [colour](UINT, UINT) { return colour; });
    }

    // z is the depth used for sorting. A null source draws the whole texture, and a null centre
    // puts the texture's top-left corner at (x, y).
    void Queue(IDirect3DTexture9* texture, float x, float y, float z, const RECT* source = nullptr,
               const D3DXVECTOR3* centre = nullptr, D3DCOLOR colour = kWhite) {
        const D3DXVECTOR3 position{x, y, z};
        EXPECT_EQ(sprite_->Draw(texture, source, centre, &position, colour), D3D_OK);
    }

    ID3DXSprite* sprite_ = nullptr;
    std::vector<IDirect3DTexture9*> textures_;
};

// The red quarter covers texels 0 to 3, so it lands on pixels 100 to 103 and 50 to 53, which is 16
// pixels. The bottom-right quarter, 4 x 4 with its centre at (2, 2) and placed at (40, 40), covers
// 38 to 41, so its ink runs from 38 to one past 41.
TEST_F(SpriteTest, ShowsItsImageAtItsPositionAlphaBlended) {
    // Top-left quarter opaque red, bottom-right quarter half-transparent blue, the rest transparent.
    IDirect3DTexture9* texture = MakeTexture(8, 8, [](UINT x, UINT y) -> D3DCOLOR {
        if (x < 4 && y < 4) return 0xFFFF0000;
        if (x >= 4 && y >= 4) return 0x800000FF;
        return 0x0000FF00;
    });
    ClearTarget(kWhite);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    ASSERT_EQ(sprite_->Begin(kEngineFlags), D3D_OK);
    ASSERT_EQ(sprite_->SetWorldViewLH(nullptr, nullptr), D3D_OK);
    Queue(texture, 100, 50, 0.5f);
    // The bottom-right quarter alone, its centre at (40, 40).
    const RECT quarter{4, 4, 8, 8};
    const D3DXVECTOR3 centre{2, 2, 0};
    Queue(texture, 40, 40, 0.5f, &quarter, &centre);
    ASSERT_EQ(sprite_->End(), D3D_OK);
    ASSERT_EQ(device_->EndScene(), D3D_OK);

    const auto picture = ReadBack();
    // The window ends at (104, 54), where the blue quarter begins, so only the red texels count.
    // The transparent texels leave the background white and add nothing.
    const SInk red = InkOf(picture, kWhite, {90, 40, 104, 54});
    EXPECT_EQ(red.left, 100);
    EXPECT_EQ(red.top, 50);
    EXPECT_EQ(red.count, 16);
    EXPECT_EQ(Pixel(picture, 101, 51), 0xFF0000u);
    EXPECT_EQ(Pixel(picture, 105, 51), 0xFFFFFFu);  // transparent: the background shows
    // (105, 55) is texel (5, 5), in the blue quarter at alpha 0x80 over white. Red is 255 times (1
    // - 128/255), about 0x7F, while blue stays 0xFF because both the source and the background
    // have full blue.
    const std::uint32_t blended = Pixel(picture, 105, 55);
    EXPECT_NEAR(static_cast<int>((blended >> 16) & 0xFF), 0x7F, 2);
    EXPECT_EQ(blended & 0xFF, 0xFFu);
    const SInk quarterInk = InkOf(picture, kWhite, {30, 30, 60, 60});
    EXPECT_EQ(quarterInk.left, 38);
    EXPECT_EQ(quarterInk.top, 38);
    EXPECT_EQ(quarterInk.right, 42);
    EXPECT_EQ(quarterInk.bottom, 42);
}

// The tint multiplies the texels. Green on white texels gives 0x00FF00, and an alpha of 0x80 over
// black leaves about 0x80 in the blue channel.
TEST_F(SpriteTest, TheColourTintsAndFadesTheImage) {
    IDirect3DTexture9* white = Solid(0xFFFFFFFF);
    ClearTarget(0xFF000000);
    device_->BeginScene();
    sprite_->Begin(D3DXSPRITE_ALPHABLEND);
    Queue(white, 10, 10, 0, nullptr, nullptr, 0xFF00FF00);
    Queue(white, 30, 10, 0, nullptr, nullptr, 0x80FFFFFF);
    sprite_->End();
    device_->EndScene();
    const auto picture = ReadBack();
    EXPECT_EQ(Pixel(picture, 12, 12), 0x00FF00u);
    EXPECT_NEAR(static_cast<int>(Pixel(picture, 32, 12) & 0xFF), 0x80, 2);
}

// Red covers 20 to 27 and green 24 to 31, so (26, 26) lies in both. A smaller z is nearer. Each of
// the four cases runs with both queue orders, which is eight renders.
TEST_F(SpriteTest, DepthOrderDecidesWhichOfTwoOverlappingSpritesShows) {
    IDirect3DTexture9* red = Solid(0xFFFF0000);
    IDirect3DTexture9* green = Solid(0xFF00FF00);
    struct SCase {
        const char* what;
        DWORD flags;
        BOOL depthTest;
        float redZ, greenZ;
        std::uint32_t expected;
    };
    // Front to back with the depth test: the nearer is drawn first and keeps its pixels. Back to
    // front without it: the nearer is drawn last, over the other. Either way, whatever the order
    // of the Draw calls, the nearer one shows.
    const SCase cases[] = {
        {"front to back, red nearer", kEngineFlags, TRUE, 0.1f, 0.2f, 0xFF0000u},
        {"front to back, green nearer", kEngineFlags, TRUE, 0.3f, 0.2f, 0x00FF00u},
        {"back to front, red nearer", D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_DEPTH_BACKTOFRONT, FALSE, 0.1f, 0.2f,
         0xFF0000u},
        {"back to front, green nearer", D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_DEPTH_BACKTOFRONT, FALSE, 0.3f, 0.2f,
         0x00FF00u},
    };
    for (const SCase& c : cases) {
        for (bool redFirst : {true, false}) {
            ClearTarget(kWhite);
            // The depth test is set for every pass, so the previous case's setting never carries
            // over.
            device_->SetRenderState(D3DRS_ZENABLE, c.depthTest ? D3DZB_TRUE : D3DZB_FALSE);
            device_->BeginScene();
            sprite_->Begin(c.flags);
            if (redFirst) Queue(red, 20, 20, c.redZ);
            Queue(green, 24, 24, c.greenZ);
            if (!redFirst) Queue(red, 20, 20, c.redZ);
            sprite_->End();
            device_->EndScene();
            EXPECT_EQ(Pixel(ReadBack(), 26, 26), c.expected) << c.what << (redFirst ? ", red queued first" : "");
        }
    }
}

// Ten sprites at x from 0 to 90. The ones at i = 0, 3, 6 and 9 are green and the other six are
// red. Sorted by texture, they make two runs, and at 10 pixels apart their 64-pixel squares never
// overlap.
TEST_F(SpriteTest, NothingIsDrawnUntilEndAndEachRunOfOneTextureIsOneDraw) {
    IDirect3DTexture9* red = Solid(0xFFFF0000);
    IDirect3DTexture9* green = Solid(0xFF00FF00);
    ClearTarget(kWhite);
    device_->BeginScene();
    ASSERT_EQ(sprite_->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE), D3D_OK);
    for (int i = 0; i < 10; ++i) Queue(i % 3 == 0 ? green : red, 10.0f * i, 10, 0);
    // The sprites are only queued, so the target is still blank before End.
    EXPECT_TRUE(InkOf(ReadBack(), kWhite).Empty());
    const unsigned long before = d3d9_testing::DrawCallCount();
    ASSERT_EQ(sprite_->End(), D3D_OK);
    EXPECT_EQ(d3d9_testing::DrawCallCount() - before, 2u);  // sorted: all red, then all green
    EXPECT_EQ(InkOf(ReadBack(), kWhite).count, 10 * 64);

    // Unsorted, every change of texture starts a run.
    sprite_->Begin(D3DXSPRITE_ALPHABLEND);
    Queue(red, 0, 40, 0);
    Queue(red, 10, 40, 0);
    Queue(green, 20, 40, 0);
    Queue(red, 30, 40, 0);
    const unsigned long unsorted = d3d9_testing::DrawCallCount();
    // Flush draws the queue and empties it, so the End that follows has nothing left to draw.
    ASSERT_EQ(sprite_->Flush(), D3D_OK);
    EXPECT_EQ(d3d9_testing::DrawCallCount() - unsorted, 3u);
    ASSERT_EQ(sprite_->End(), D3D_OK);
    EXPECT_EQ(d3d9_testing::DrawCallCount() - unsorted, 3u);  // nothing left to draw
    device_->EndScene();
}

// texture starts with 1 reference and the queue adds one, so this Release returns 1 and the
// batch's reference alone keeps the texture until End draws it. kept starts at 1, the queue adds
// one for both Draws together, and AddRef makes 3. Neither texture goes into textures_, so this
// test makes the final releases itself.
TEST_F(SpriteTest, QueuedTexturesAreHeldUntilDrawn) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    IDirect3DTexture9* kept = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &kept, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // Fills the 4 x 4 level with opaque red, stepping rows by Pitch.
    for (int y = 0; y < 4; ++y) std::fill_n(reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch), 4, 0xFFFF0000);
    texture->UnlockRect(0);

    ClearTarget(kWhite);
    device_->BeginScene();
    sprite_->Begin(D3DXSPRITE_ALPHABLEND);
    Queue(texture, 0, 0, 0);
    Queue(kept, 8, 0, 0);
    Queue(kept, 16, 0, 0);
    EXPECT_EQ(texture->Release(), 1u);  // the batch's reference keeps it for drawing
    EXPECT_EQ(kept->AddRef(), 3u);      // one reference for the queue, however often it is in it
    EXPECT_EQ(kept->Release(), 2u);
    EXPECT_EQ(sprite_->End(), D3D_OK);
    device_->EndScene();
    EXPECT_EQ(Pixel(ReadBack(), 1, 1), 0xFF0000u);
    // After End the batch has dropped its reference, so the test's own Release frees kept.
    EXPECT_EQ(kept->Release(), 0u);  // the batch let go when it drew
}

// The sprite draws with kEngineFlags between SetDistinctStates and ExpectDistinctStates, and the
// checks after End must still pass. The ink check first proves that something was drawn.
TEST_F(SpriteTest, BatchesPutBackEveryStateTheyChange) {
    IDirect3DTexture9* red = Solid(0xFFFF0000);
    ClearTarget(kWhite);
    SetDistinctStates();
    device_->BeginScene();
    sprite_->Begin(kEngineFlags);
    sprite_->SetWorldViewLH(nullptr, nullptr);
    Queue(red, 10, 10, 0);
    sprite_->End();
    device_->EndScene();
    EXPECT_FALSE(InkOf(ReadBack(), kWhite).Empty());
    ExpectDistinctStates();
}

// Each file goes through D3DXGetImageInfoFromFileA and D3DXLoadSurfaceFromFileA onto a texture of
// the reported format. At alpha 0x40, blue over white gives 255 times (1 - 64/255) = 191, which is
// 0xBF, in red and green, and 0xFF in blue. Formats without alpha show plain blue, 0x0000FF.
TEST_F(SpriteTest, BmpAndTgaFilesReachTheScreenWithTheirAlpha) {
    // Left half opaque red, right half blue at alpha 0x40.
    image_test::Pixels pixels(8 * 8);
    for (UINT y = 0; y < 8; ++y) {
        for (UINT x = 0; x < 8; ++x) pixels[y * 8 + x] = x < 4 ? 0xFFFF0000u : 0x400000FFu;
    }
    const struct {
        const char* name;
        image_test::Bytes bytes;
        D3DFORMAT format;
        std::uint32_t right;  // the right half over white
    } cases[] = {
        {"alpha.tga", image_test::EncodeTga(pixels, 8, 8, image_test::ETga::kRgba32), D3DFMT_A8R8G8B8, 0xBFBFFFu},
        {"packed.tga", image_test::EncodeTga(pixels, 8, 8, image_test::ETga::kRgba32Rle), D3DFMT_A8R8G8B8, 0xBFBFFFu},
        {"alpha.bmp", image_test::EncodeBmp(pixels, 8, 8, image_test::EBmp::kAlphaMask32), D3DFMT_A8R8G8B8, 0xBFBFFFu},
        {"opaque.tga", image_test::EncodeTga(pixels, 8, 8, image_test::ETga::kRgb24), D3DFMT_X8R8G8B8, 0x0000FFu},
        {"opaque.bmp", image_test::EncodeBmp(pixels, 8, 8, image_test::EBmp::kRgb24), D3DFMT_X8R8G8B8, 0x0000FFu},
    };
    // The loader reads from a path, so each encoding is written to a file in this folder first.
    const std::filesystem::path folder = std::filesystem::current_path() / "sprite-image-files";
    std::filesystem::create_directories(folder);
    for (const auto& c : cases) {
        const std::string path = (folder / c.name).string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()),
                                                    static_cast<std::streamsize>(c.bytes.size()));
        D3DXIMAGE_INFO info{};
        ASSERT_EQ(D3DXGetImageInfoFromFileA(path.c_str(), &info), D3D_OK) << c.name;
        EXPECT_EQ(info.Format, c.format) << c.name;
        IDirect3DTexture9* texture = nullptr;
        // The texture takes the format the file reports, so an opaque file gets X8R8G8B8 and
        // blends as fully opaque.
        ASSERT_EQ(device_->CreateTexture(8, 8, 1, 0, info.Format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        textures_.push_back(texture);
        IDirect3DSurface9* level = nullptr;
        ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
        EXPECT_EQ(D3DXLoadSurfaceFromFileA(level, nullptr, nullptr, path.c_str(), nullptr, D3DX_DEFAULT, 0, nullptr),
                  D3D_OK)
            << c.name;
        // Only this reference to the level is dropped. The texture keeps its level.
        level->Release();

        ClearTarget(kWhite);
        device_->BeginScene();
        sprite_->Begin(D3DXSPRITE_ALPHABLEND);
        Queue(texture, 10, 10, 0);
        sprite_->End();
        device_->EndScene();
        const auto picture = ReadBack();
        // The sprite sits at (10, 10): pixel x = 11 is texel 1, in the red half, and x = 16 is
        // texel 6, in the right half. Each channel may be 2 away from the expected value.
        EXPECT_EQ(Pixel(picture, 11, 12), 0xFF0000u) << c.name;
        const std::uint32_t right = Pixel(picture, 16, 12);
        for (int shift : {0, 8, 16}) {
            EXPECT_NEAR(static_cast<int>((right >> shift) & 0xFF), static_cast<int>((c.right >> shift) & 0xFF), 2)
                << c.name;
        }
    }
    std::filesystem::remove_all(folder);
}

// Draw, End and Flush are refused before Begin. Begin refuses D3DXSPRITE_OBJECTSPACE and refuses
// both depth sorts together. A second Begin while a batch is open is refused, and so is a null
// texture.
TEST_F(SpriteTest, TheBatchProtocolIsChecked) {
    IDirect3DTexture9* red = Solid(0xFFFF0000);
    EXPECT_EQ(sprite_->Draw(red, nullptr, nullptr, nullptr, kWhite), D3DERR_INVALIDCALL);  // outside a batch
    EXPECT_EQ(sprite_->End(), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite_->Flush(), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite_->Begin(D3DXSPRITE_OBJECTSPACE), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite_->Begin(D3DXSPRITE_SORT_DEPTH_FRONTTOBACK | D3DXSPRITE_SORT_DEPTH_BACKTOFRONT), D3DERR_INVALIDCALL);
    ASSERT_EQ(sprite_->Begin(0), D3D_OK);
    EXPECT_EQ(sprite_->Begin(0), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite_->Draw(nullptr, nullptr, nullptr, nullptr, kWhite), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite_->End(), D3D_OK);  // nothing queued: nothing to draw, even outside a scene

    IDirect3DDevice9* owner = nullptr;
    // GetDevice adds a reference, so it is released at once, which keeps the device's count as it
    // was.
    ASSERT_EQ(sprite_->GetDevice(&owner), D3D_OK);
    EXPECT_EQ(owner, device_);
    owner->Release();
    ID3DXSprite* other = nullptr;
    // The failed creation sets the out pointer to null.
    EXPECT_EQ(D3DXCreateSprite(nullptr, &other), D3DERR_INVALIDCALL);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(D3DXCreateSprite(device_, nullptr), D3DERR_INVALIDCALL);
}

}  // namespace
}  // namespace d3dx9_test
