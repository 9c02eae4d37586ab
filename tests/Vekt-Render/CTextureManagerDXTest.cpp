// The texture manager of a started Direct3D device: textures from image files on surfaces sized by
// the device's rules, sharing through the resource manager, groups, texture coordinates onto the
// area, a textured picture, and what is left after shutdown.

#include <gtest/gtest.h>

#include "D3D9TestSupport.h"
#include "ExpectThrows.h"
#include "ImageEncode.h"
#include "TextureFixture.h"
#include "Vekt-Render/DirectX/CTextureSurfaceDX.h"

using namespace vekt;
using namespace test_texture;

namespace {

// Device capability flag for power-of-two textures; tests pass it as the first member of the
// triple given to Start.
constexpr DWORD kPow2 = D3DPTEXTURECAPS_POW2;

using TextureManagerTest = TextureTest;

TEST_F(TextureManagerTest, TheDeviceMakesTheManagerWhenStartedAndDestroysItWhenStopped) {
    EXPECT_EQ(device->GetTextureManager(), nullptr);
    Start();
    EXPECT_NE(dynamic_cast<CTextureManager*>(device->GetTextureManager()), nullptr);
    device->Stop();
    EXPECT_EQ(device->GetTextureManager(), nullptr);
    // The manager took its resource type with it, so a new one can register it again.
    EXPECT_TRUE(device->GetResourceManager()->RegisterResourceType<CTexture>("Texture", ""));
}

TEST_F(TextureManagerTest, AnImageTheDeviceTakesAsItIsKeepsItsSize) {
    Start();
    CTexture* texture = nullptr;
    ASSERT_EQ(manager->CreateTexture(0, WritePng("square.png", 256, 256, Solid(0xFF336699)), 0, &texture), kOK);
    EXPECT_EQ(texture->GetWidth(), 256u);
    EXPECT_EQ(texture->GetHeight(), 256u);
    // An image that is opaque throughout is stored without alpha.
    EXPECT_EQ(texture->GetFormat(), kX8R8G8B8);
    ASSERT_EQ(SurfaceOf(texture)->AllocateResources(), kOK);
    EXPECT_EQ(SurfaceOf(texture)->GetWidth(), 256u);
    EXPECT_EQ(SurfaceOf(texture)->GetHeight(), 256u);
}

TEST_F(TextureManagerTest, OnAPowerOfTwoDeviceTheAreaKeepsTheImageSizeAndTheSurfaceIsRoundedUp) {
    Start({kPow2, 0, 0});
    CTexture* texture = nullptr;
    ASSERT_EQ(manager->CreateTexture(0, WritePng("wide.png", 300, 200, Solid(0xFF336699)), 0, &texture), kOK);
    EXPECT_EQ(texture->GetWidth(), 300u);
    EXPECT_EQ(texture->GetHeight(), 200u);
    CTextureSurface* surface = SurfaceOf(texture);
    // On a power-of-two device the surface size is only decided at allocation, when it is rounded
    // up: 300 to 512 and 200 to 256.
    EXPECT_EQ(surface->GetWidth(), kUndecidedDimension);  // sized when allocated
    ASSERT_EQ(surface->AllocateResources(), kOK);
    EXPECT_EQ(surface->GetWidth(), 512u);
    EXPECT_EQ(surface->GetHeight(), 256u);
}

TEST_F(TextureManagerTest, AnImageBeyondTheDeviceMaximumShrinksToTheLargestSurface) {
    Start({kPow2, 256, 256});
    CTexture* texture = nullptr;
    // Width is capped at the 256 maximum and kAdjusted reports the change; the height of 64 fits
    // and stays.
    ASSERT_EQ(manager->CreateTexture(0, WritePng("huge.png", 300, 64, Solid(0xFF336699)), 0, &texture), kAdjusted);
    EXPECT_EQ(texture->GetWidth(), 256u);
    EXPECT_EQ(texture->GetHeight(), 64u);
    ASSERT_EQ(SurfaceOf(texture)->AllocateResources(), kOK);
    EXPECT_EQ(SurfaceOf(texture)->GetWidth(), 256u);
    EXPECT_EQ(SurfaceOf(texture)->GetHeight(), 64u);
}

TEST_F(TextureManagerTest, SingleLevelSurfacesAreNotRoundedToBlocks) {
    Start();
    CTexture* texture = nullptr;
    ASSERT_EQ(manager->CreateTexture(kTextureSingleLevel, WritePng("odd.png", 37, 5, Solid(0xFF336699)), 0, &texture),
              kOK);
    ASSERT_EQ(SurfaceOf(texture)->AllocateResources(), kOK);
    EXPECT_EQ(SurfaceOf(texture)->GetWidth(), 37u);
    EXPECT_EQ(SurfaceOf(texture)->GetHeight(), 5u);
    EXPECT_EQ(SurfaceOf(texture)->GetUsage(), kTextureSingleLevel);
}

TEST_F(TextureManagerTest, ImagesThatCannotBeUsedGiveTheirCodesAndNoTexture) {
    Start();
    // Puts one surface in group 2 so that the final count proves the failing requests, all in
    // group 1, added none.
    CTexture* const made = Texture(WritePng("good.png", 16, 16, Solid(0xFF336699)), 0, 2);
    const image_test::Pixels picture = image_test::Gradient(64, 64, false);
    const auto writeHalf = [&](const char* name, const image_test::Bytes& bytes) {
        const std::size_t half = bytes.size() / 2;
        return WriteBytes(name, std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(half)));
    };
    const auto writeDamaged = [&](const char* name, image_test::Bytes bytes) {
        // Flipping every bit of the middle byte spoils the compressed pixel data while the headers
        // stay whole.
        bytes[bytes.size() / 2] ^= 0xFF;  // within the image data
        return WriteBytes(name, std::string(bytes.begin(), bytes.end()));
    };
    struct SCase {
        const char* what;
        std::string file;
        EResult result;
    };
    const SCase cases[] = {
        {"missing", (folder / "missing.png").string(), kFileError},
        {"not an image", WriteBytes("text.png", "plain text, no picture"), kFileError},
        {"empty", WriteBytes("empty.png", ""), kFileError},
        {"a directory", folder.string(), kFileError},
        // Too wide for any surface, and too low to be cut down to whole blocks.
        {"cannot be fitted", WritePng("strip.png", 3000, 10, Solid(0xFF336699)), kUnsupportedFormat},
        // Whole headers, half the pixels: cut short as by a failed copy or a full disk.
        {"a JPEG cut in half", writeHalf("cut.jpg", image_test::EncodeJpeg(picture, 64, 64)), kFileError},
        {"a PNG cut in half", writeHalf("cut.png", image_test::EncodePng(picture, 64, 64, PNG_FORMAT_BGR)), kFileError},
        {"a BMP cut in half", writeHalf("cut.bmp", image_test::EncodeBmp(picture, 64, 64, image_test::EBmp::kRgb24)),
         kFileError},
        {"a TGA cut in half", writeHalf("cut.tga", image_test::EncodeTga(picture, 64, 64, image_test::ETga::kRgb24)),
         kFileError},
        {"a PNG with damaged image data",
         writeDamaged("damaged.png", image_test::EncodePng(picture, 64, 64, PNG_FORMAT_BGR)), kFileError},
    };
    for (const SCase& c : cases) {
        // Starts non-null, so the check after the call shows that failure clears the output.
        CTexture* texture = made;
        EXPECT_EQ(manager->CreateTexture(0, c.file, 1, &texture), c.result) << c.what;
        EXPECT_EQ(texture, nullptr) << c.what;
    }
    EXPECT_EQ(manager->GetNumTextureSurfaces(), 1u);
}

TEST_F(TextureManagerTest, MisuseIsFatal) {
    Start();
    const std::string file = WritePng("any.png", 16, 16, Solid(0xFF336699));
    CTexture* texture = nullptr;
    const CFatalException fatal =
        testing_support::CatchFatal([&] { manager->CreateTexture(0, file, 0xFFFFFFFFu, &texture); });
    EXPECT_EQ(fatal.Message(), "A valid group ID must be specified for a texture");
    EXPECT_EQ(fatal.File(), "Vekt-Render/CTextureManager.cpp");
    EXPECT_EQ(fatal.CallStack(), "vekt::CTextureManager::CreateTexture <- ");
    // Creating a texture from a size and format alone is not implemented.
    EXPECT_FATAL(manager->CreateTexture(0, STextureInfo{16, 16, kX8R8G8B8}, 0, &texture), "Function unimplemented");
}

TEST_F(TextureManagerTest, TexturesAreSharedByFileUsageAndGroup) {
    Start();
    const std::string file = WritePng("shared.png", 32, 32, Solid(0xFF336699));
    CTexture* first = Texture(file, 0, 1);
    CTexture* again = nullptr;
    EXPECT_EQ(manager->CreateTexture(0, file, 1, &again), kOK);
    EXPECT_EQ(again, first);
    EXPECT_EQ(manager->GetNumTextureSurfaces(), 1u);

    CTexture* otherGroup = Texture(file, 0, 2);
    // File, usage and group together form the sharing key; changing any one of them gives a new
    // texture on a new surface.
    CTexture* otherUsage = Texture(file, kTextureSingleLevel, 1);
    EXPECT_NE(otherGroup, first);
    EXPECT_NE(otherUsage, first);
    EXPECT_NE(otherUsage, otherGroup);
    EXPECT_NE(otherGroup->GetSurface(), first->GetSurface());
    EXPECT_NE(otherUsage->GetSurface(), first->GetSurface());
    EXPECT_EQ(manager->GetNumTextureSurfaces(), 3u);

    // A second image of the same group gets a surface of its own.
    CTexture* second = Texture(WritePng("second.png", 32, 32, Solid(0xFF996633)), 0, 1);
    EXPECT_NE(second->GetSurface(), first->GetSurface());
    EXPECT_EQ(manager->GetNumTextureSurfaces(), 4u);
}

TEST_F(TextureManagerTest, ATextureTakesAnEmptySurfaceOfItsGroupOnlyWhenFormatAndUsageMatch) {
    Start();
    ITextureSurface* otherFormat = nullptr;
    ITextureSurface* otherUsage = nullptr;
    ITextureSurface* matching = nullptr;
    // Group 5 holds empty surfaces that differ from the opaque image in format and in usage.
    // Neither takes the texture, so a new surface is made and the count reaches four.
    ASSERT_EQ(manager->CreateTextureSurface(0, {64, 64, kA8R8G8B8}, 5, &otherFormat), kOK);
    ASSERT_EQ(manager->CreateTextureSurface(kTextureSingleLevel, {64, 64, kX8R8G8B8}, 5, &otherUsage), kOK);
    ASSERT_EQ(manager->CreateTextureSurface(0, {64, 64, kX8R8G8B8}, 6, &matching), kOK);
    const std::string file = WritePng("opaque.png", 20, 20, Solid(0xFF336699));

    CTexture* texture = Texture(file, 0, 5);
    EXPECT_NE(texture->GetSurface(), otherFormat);
    EXPECT_NE(texture->GetSurface(), otherUsage);
    EXPECT_EQ(manager->GetNumTextureSurfaces(), 4u);

    CTexture* inSix = Texture(file, 0, 6);
    // In group 6 the empty surface matches in format and usage, so the texture is placed on it;
    // its requested 64 width is not kept once allocated.
    EXPECT_EQ(inSix->GetSurface(), matching);
    ASSERT_EQ(matching->AllocateResources(), kOK);
    EXPECT_EQ(matching->GetWidth(), 32u);  // packed to its texture
}

TEST_F(TextureManagerTest, DeletingATextureTakesItOffItsSurfaceAndANewRequestPlacesItAgain) {
    Start();
    const std::string file = WritePng("deleted.png", 20, 20, Solid(0xFF336699));
    CTexture* texture = Texture(file, 0, 3);
    ITextureSurface* surface = texture->GetSurface();
    // Deletion takes the texture off its surface and clears its size and placement; a second
    // deletion finds nothing.
    ASSERT_EQ(manager->DeleteTexture(texture), kOK);
    EXPECT_EQ(texture->GetSurface(), nullptr);
    EXPECT_EQ(texture->GetWidth(), kUndecidedDimension);
    EXPECT_FALSE(texture->IsPlaced());
    EXPECT_EQ(manager->DeleteTexture(texture), kNotFound);
    EXPECT_EQ(manager->AllocateGroupResources(3), kOK);  // the emptied surface has nothing to allocate

    // The resource manager still holds the texture; asked again, it goes back on the empty surface.
    EXPECT_EQ(Texture(file, 0, 3), texture);
    EXPECT_EQ(texture->GetSurface(), surface);
    EXPECT_EQ(manager->GetNumTextureSurfaces(), 1u);
}

TEST_F(TextureManagerTest, DeletingATextureLooksPastAllocatedSurfacesThatDoNotCarryIt) {
    Start();
    CTexture* allocated = Texture(WritePng("a.png", 16, 16, Solid(0xFF336699)), 0, 3);
    ASSERT_EQ(SurfaceOf(allocated)->AllocateResources(), kOK);
    // A second image in group 3 gets its own surface, unallocated, so deleting it passes over the
    // allocated surface.
    CTexture* waiting = Texture(WritePng("b.png", 16, 16, Solid(0xFF336699)), 0, 3);
    EXPECT_EQ(manager->DeleteTexture(waiting), kOK);
    EXPECT_FATAL(manager->DeleteTexture(allocated), "Deletion of textures from allocated surfaces is not supported");
}

TEST_F(TextureManagerTest, SurfacesAreCreatedAtTheNearestAcceptedSizeAndDeletedByThemselves) {
    Start({kPow2, 256, 256});
    ITextureSurface* surface = nullptr;
    ASSERT_EQ(manager->CreateTextureSurface(0, {100, 180, kX8R8G8B8}, 0, &surface), kAdjusted);
    // 100 and 180 are each cut to whole blocks and then set to the nearest power of two allowed by
    // the 256 maximum.
    EXPECT_EQ(surface->GetWidth(), 128u);   // 96 in blocks, then 128
    EXPECT_EQ(surface->GetHeight(), 128u);  // 176 in blocks, then 128
    ITextureSurface* exact = nullptr;
    EXPECT_EQ(manager->CreateTextureSurface(0, {64, 32, kX8R8G8B8}, 0, &exact), kOK);
    ITextureSurface* none = exact;
    // No pixel format cannot be made; the output is set to null even though it held a surface
    // before.
    EXPECT_EQ(manager->CreateTextureSurface(0, {64, 32, kNoPixelFormat}, 0, &none), kUnsupportedFormat);
    EXPECT_EQ(none, nullptr);
    // This zero-width surface still counts, so three surfaces exist below.
    EXPECT_EQ(manager->CreateTextureSurface(0, {0, 32, kX8R8G8B8}, 0, &none), kAdjusted);  // nearest: at least a block

    EXPECT_EQ(manager->GetNumTextureSurfaces(), 3u);
    EXPECT_EQ(manager->DeleteTextureSurface(surface), kOK);
    EXPECT_EQ(manager->DeleteTextureSurface(surface), kNotFound);
    EXPECT_EQ(manager->GetNumTextureSurfaces(), 2u);

    STextureInfo info{300, 200, kX8R8G8B8};
    // kRoundExact accepts only a size the device takes as it is; 300 × 200 is not a power of two,
    // while 256 × 128 is.
    EXPECT_EQ(manager->CheckTextureSurfaceFormat(0, &info, kRoundExact), kUnsupportedFormat);
    info = {256, 128, kX8R8G8B8};
    EXPECT_EQ(manager->CheckTextureSurfaceFormat(0, &info, kRoundExact), kOK);
}

TEST_F(TextureManagerTest, CheckingATextureNeverEnlargesItAndDescribesItsSurface) {
    Start({kPow2, 256, 256});
    STextureInfo info{300, 200, kX8R8G8B8};
    STextureInfo surface;
    EXPECT_EQ(manager->CheckTextureFormat(0, &info, &surface), kAdjusted);
    // The up pass failed at 512 × 256; the down pass from there gives 256 × 256, and only the
    // width was larger than that.
    EXPECT_EQ(info.width, 256u);
    EXPECT_EQ(info.height, 200u);
    // The surface dimensions stay undecided, since on this device they are fixed only at
    // allocation; the format is filled in.
    EXPECT_EQ(surface.width, kUndecidedDimension);
    EXPECT_EQ(surface.height, kUndecidedDimension);
    EXPECT_EQ(surface.format, kX8R8G8B8);

    info = {100, 60, kX8R8G8B8};
    // A null surface description is accepted; a size that fits comes back unchanged with kOK.
    EXPECT_EQ(manager->CheckTextureFormat(0, &info, nullptr), kOK);
    EXPECT_EQ(info.width, 100u);
    EXPECT_EQ(info.height, 60u);
}

TEST_F(TextureManagerTest, GroupsAreAllocatedReleasedAndDeletedTogether) {
    Start();
    const std::string a = WritePng("a.png", 16, 16, Solid(0xFF336699));
    const std::string b = WritePng("b.png", 16, 16, Solid(0xFF996633));
    CTexture* a1 = Texture(a, 0, 1);
    CTexture* b1 = Texture(b, 0, 1);
    CTexture* a2 = Texture(a, 0, 2);

    // Allocating group 1 affects only the surfaces of a1 and b1; group 2's surface stays
    // unallocated.
    ASSERT_EQ(manager->AllocateGroupResources(1), kOK);
    EXPECT_TRUE(SurfaceOf(a1)->IsAllocated());
    EXPECT_TRUE(SurfaceOf(b1)->IsAllocated());
    EXPECT_FALSE(SurfaceOf(a2)->IsAllocated());
    EXPECT_EQ(manager->AllocateGroupResources(1), kOK);  // allocated ones are left as they are

    manager->ReleaseGroupResources(1);
    EXPECT_FALSE(SurfaceOf(a1)->IsAllocated());
    EXPECT_FALSE(SurfaceOf(b1)->IsAllocated());
    manager->ReleaseGroupResources(1);  // nothing allocated: nothing happens

    // The first failure ends the walk: surfaces before it stay allocated, those after it are not tried.
    CTexture* c1 = Texture(WritePng("c.png", 16, 16, Solid(0xFF000000)), 0, 1);
    ASSERT_EQ(SurfaceOf(a1)->AllocateResources(), kOK);
    // a1's surface is already allocated, so the first device texture creation, for b1's surface,
    // takes the injected failure and the walk stops there.
    d3d9_testing::InjectFailure("IDirect3DDevice9::CreateTexture", D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(manager->AllocateGroupResources(1), kOutOfVideoMemory);
    EXPECT_TRUE(SurfaceOf(a1)->IsAllocated());
    EXPECT_FALSE(SurfaceOf(b1)->IsAllocated());
    EXPECT_FALSE(SurfaceOf(c1)->IsAllocated());

    // Deletes only group 1's surfaces; a1 loses its surface, b1 is no longer found, and a2 keeps
    // its group-2 surface.
    manager->DeleteGroupTextureSurfaces(1);
    EXPECT_EQ(manager->GetNumTextureSurfaces(), 1u);
    EXPECT_EQ(a1->GetSurface(), nullptr);
    EXPECT_EQ(manager->DeleteTexture(b1), kNotFound);
    EXPECT_NE(a2->GetSurface(), nullptr);
}

TEST_F(TextureManagerTest, AdjustedCoordinatesAimAtTheCentresOfTheAreasEdgeTexels) {
    Start({kPow2, 0, 0});
    CTexture* square = Texture(WritePng("square.png", 64, 64, Solid(0xFF336699)));
    CTexture* wide = Texture(WritePng("wide.png", 300, 200, Solid(0xFF336699)));
    ASSERT_EQ(SurfaceOf(square)->AllocateResources(), kOK);
    ASSERT_EQ(SurfaceOf(wide)->AllocateResources(), kOK);

    // Two vertices of five floats each, texture coordinates after three position floats.
    float vertices[] = {9, 9, 9, 0, 0, 9, 9, 9, 1, 1};
    // Coordinates map as (0.5 + u × (width − 1)) / surface width: for 64 texels, 0 gives 0.5/64
    // and 1 gives 63.5/64. The stride of five floats skips the position data.
    square->AdjustUVData(&vertices[3], 5 * sizeof(float), 2);
    EXPECT_FLOAT_EQ(vertices[3], 0.5f / 64);
    EXPECT_FLOAT_EQ(vertices[4], 0.5f / 64);
    EXPECT_FLOAT_EQ(vertices[8], 63.5f / 64);
    EXPECT_FLOAT_EQ(vertices[9], 63.5f / 64);
    EXPECT_EQ(vertices[5], 9.0f);  // the rest of the vertex is untouched

    float uv[] = {0, 0, 1, 1};
    // The same rule for a 300 × 200 area on a 512 × 256 surface: 1 gives 299.5/512 and 199.5/256.
    wide->AdjustUVData(uv, 2 * sizeof(float), 2);  // 300 × 200 at the corner of 512 × 256
    EXPECT_FLOAT_EQ(uv[0], 0.5f / 512);
    EXPECT_FLOAT_EQ(uv[1], 0.5f / 256);
    EXPECT_FLOAT_EQ(uv[2], 299.5f / 512);
    EXPECT_FLOAT_EQ(uv[3], 199.5f / 256);

    CTexture* unpacked = Texture(WritePng("unpacked.png", 16, 16, Solid(0xFF336699)));
    // Its surface was never allocated, so the texture has no place yet and adjustment is fatal.
    EXPECT_FATAL(unpacked->AdjustUVData(uv, 8, 2), "Texture is not on a surface");
}

// A quad over the whole back buffer, its texture coordinates 0..1 over the image adjusted onto
// the texture's area, drawn through the device; the picture read back.
class TexturedQuadTest : public TextureTest {
protected:
    struct SVertex {
        float x, y, z, u, v;
    };

    std::vector<std::uint32_t> DrawQuad(CTexture* texture) {
        IDirect3DDevice9* d3d = device->GetD3DDevice();
        // Clip-space corners in strip order: top-left, top-right, bottom-left, bottom-right; v
        // grows downwards.
        SVertex quad[4] = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};
        // Must run before the data is copied into the buffer, which takes the adjusted
        // coordinates.
        texture->AdjustUVData(&quad[0].u, sizeof(SVertex), 4);

        IDirect3DVertexShader9* vertexShader = nullptr;
        IDirect3DPixelShader9* pixelShader = nullptr;
        IDirect3DVertexDeclaration9* declaration = nullptr;
        IDirect3DVertexBuffer9* buffer = nullptr;
        EXPECT_EQ(d3d->CreateVertexShader(d3d9_test::Code(kShaderCodeVertex, d3d9_test::kTexturedVertexShader).data(),
                                          &vertexShader),
                  D3D_OK);
        EXPECT_EQ(d3d->CreatePixelShader(d3d9_test::Code(kShaderCodePixel, d3d9_test::kTexturedPixelShader).data(),
                                         &pixelShader),
                  D3D_OK);
        // Texture coordinates start at byte 12, after the three position floats of SVertex.
        const D3DVERTEXELEMENT9 elements[] = {
            {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
            {0, 12, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
            D3DDECL_END(),
        };
        EXPECT_EQ(d3d->CreateVertexDeclaration(elements, &declaration), D3D_OK);
        EXPECT_EQ(d3d->CreateVertexBuffer(sizeof(quad), D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &buffer, nullptr),
                  D3D_OK);
        void* data = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, quad, sizeof(quad));
        buffer->Unlock();

        d3d->SetVertexShader(vertexShader);
        d3d->SetPixelShader(pixelShader);
        d3d->SetVertexDeclaration(declaration);
        d3d->SetStreamSource(0, buffer, 0, sizeof(SVertex));
        texture->UseAsTextureSource(0);
        d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        EXPECT_EQ(device->ClearBackBuffer(true, 0xFF000000, true, 1.0f), kOK);
        EXPECT_EQ(device->StartRender(), kOK);
        EXPECT_EQ(d3d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
        EXPECT_EQ(device->FinishRender(), kOK);
        std::vector<std::uint32_t> picture = ReadBack();

        // Everything bound is unbound and every object created here is released, so no device
        // object is left holding the device when it stops.
        d3d->SetTexture(0, nullptr);
        d3d->SetStreamSource(0, nullptr, 0, 0);
        d3d->SetVertexShader(nullptr);
        d3d->SetPixelShader(nullptr);
        d3d->SetVertexDeclaration(nullptr);
        buffer->Release();
        declaration->Release();
        vertexShader->Release();
        pixelShader->Release();
        return picture;
    }

    static std::uint32_t Pixel(const std::vector<std::uint32_t>& picture, int x, int y) {
        return picture[std::size_t(y) * kWidth + std::size_t(x)] & 0xFFFFFFu;
    }
};

TEST_F(TexturedQuadTest, TheQuadsCornersShowTheImagesCornerTexels) {
    Start({kPow2, 0, 0});
    constexpr unsigned kImageWidth = 40, kImageHeight = 24;
    // Two-by-two corner blocks, so that filtering between a corner texel and its neighbour keeps
    // the corner's colour, and grey elsewhere.
    const std::string file = WritePng("corners.png", kImageWidth, kImageHeight, [](unsigned x, unsigned y) {
        // Each corner gets a 2 × 2 block of its own colour, so sampling that blends a corner texel
        // with its neighbour keeps that colour.
        const bool left = x < 2, right = x >= kImageWidth - 2, top = y < 2, bottom = y >= kImageHeight - 2;
        if (left && top) return 0xFFFF0000u;
        if (right && top) return 0xFF00FF00u;
        if (left && bottom) return 0xFF0000FFu;
        if (right && bottom) return 0xFFFFFF00u;
        return 0xFF808080u;
    });
    CTexture* texture = Texture(file);
    ASSERT_EQ(SurfaceOf(texture)->AllocateResources(), kOK);
    // 40 × 24 is rounded up to a 64 × 32 power-of-two surface, so the adjusted coordinates cover
    // only part of it.
    ASSERT_EQ(texture->GetSurface()->GetWidth(), 64u);  // the area is only part of the surface
    ASSERT_EQ(texture->GetSurface()->GetHeight(), 32u);

    const std::vector<std::uint32_t> picture = DrawQuad(texture);
    EXPECT_EQ(Pixel(picture, 0, 0), 0xFF0000u);
    EXPECT_EQ(Pixel(picture, kWidth - 1, 0), 0x00FF00u);
    EXPECT_EQ(Pixel(picture, 0, kHeight - 1), 0x0000FFu);
    EXPECT_EQ(Pixel(picture, kWidth - 1, kHeight - 1), 0xFFFF00u);
    EXPECT_EQ(Pixel(picture, kWidth / 2, kHeight / 2), 0x808080u);
}

TEST_F(TextureManagerTest, StoppingTheDeviceReleasesEverySurfaceAndTexture) {
    Start();
    Texture(WritePng("a.png", 16, 16, Solid(0xFF336699)), 0, 1);
    // A dynamic-usage texture and an allocated empty surface in group 2 are included, so Stop must
    // release each kind.
    Texture(WritePng("b.png", 40, 16, Solid(0xFF336699)), kTextureDynamic, 1);
    ITextureSurface* empty = nullptr;
    ASSERT_EQ(manager->CreateTextureSurface(0, {64, 64, kX8R8G8B8}, 2, &empty), kOK);
    ASSERT_EQ(manager->AllocateGroupResources(1), kOK);
    ASSERT_EQ(manager->AllocateGroupResources(2), kOK);

    device->Stop();  // fatal if any device texture were left holding the device
    // Re-registration succeeds only if Stop removed the manager and its "Texture" type.
    EXPECT_TRUE(device->GetResourceManager()->RegisterResourceType<CTexture>("Texture", ""));
}

}  // namespace
