/*
 * Runs the D3DX surface loader and saver against CMemorySurface, a fake surface whose pixels sit
 * in a plain byte vector, and finally against a real texture level on a device. WritePng makes the
 * PNG inputs with libpng, and each test removes the files it wrote. The load tests check that an
 * image is scaled into the requested rectangle, that bytes outside it stay untouched and that
 * locks are balanced. The save tests write a surface and load it back to compare the pixels, and
 * they list the arguments each call refuses.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "Platform/D3D9/D3D9.h"
#include "D3D9TestSupport.h"
#include "ImageTestSupport.h"
#include "Platform/D3DX9/D3DX9Image.h"

namespace {

// A surface in memory standing in for a texture level: D3DXLoadSurfaceFromFileA only describes,
// locks and unlocks it.
class CMemorySurface final : public IDirect3DSurface9 {
public:
    // The buffer is pitch times height bytes, each 0xCD, so any pixel the loader never wrote reads
    // back as 0xCDCDCDCD. The pitch is given separately and may exceed width times bytes per
    // pixel: 8 wide at 4 bytes is 32, and a pitch of 40 leaves 8 padding bytes per row, which a
    // loader stepping by width instead of Pitch would write into.
    CMemorySurface(UINT width, UINT height, D3DFORMAT format, INT pitch)
        : width_(width), height_(height), format_(format), pitch_(pitch), bytes_(static_cast<std::size_t>(pitch) * height, 0xCD) {}

    // The count is fixed at 1 and nothing is ever deleted, because each instance lives on a test's
    // stack and must outlive any Release the code under test makes.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    // There is no device behind this surface, so any path that asks for one fails with
    // D3DERR_INVALIDCALL.
    HRESULT GetDevice(IDirect3DDevice9**) override { return D3DERR_INVALIDCALL; }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    // Only format, type, width and height are filled in and the rest is zeroed, so the loader sees
    // just the dimensions and the format.
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override {
        *desc = D3DSURFACE_DESC{};
        desc->Format = format_;
        desc->Type = D3DRTYPE_SURFACE;
        desc->Width = width_;
        desc->Height = height_;
        return D3D_OK;
    }
    // Flags are ignored. With a rectangle, pBits points at its top-left byte, stepping rows by
    // pitch_ and columns by BytesPerPixel. locks_ goes up here and down in UnlockRect, so a test
    // expecting 0 after a call proves every lock was undone.
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD) override {
        const LONG left = rect != nullptr ? rect->left : 0, top = rect != nullptr ? rect->top : 0;
        locked->Pitch = pitch_;
        locked->pBits = bytes_.data() + static_cast<std::size_t>(top) * pitch_ + static_cast<std::size_t>(left) * BytesPerPixel();
        ++locks_;
        return D3D_OK;
    }
    HRESULT UnlockRect() override {
        --locks_;
        return D3D_OK;
    }

    // Reads 4 bytes at x times 4 whatever the format, so it is meaningful only for the two 32-bit
    // formats. memcpy is used because the byte offset need not be aligned.
    std::uint32_t Pixel32(UINT x, UINT y) const {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes_.data() + static_cast<std::size_t>(y) * pitch_ + x * 4, 4);
        return value;
    }
    int Locks() const { return locks_; }

private:
    // 4 bytes for A8R8G8B8 and X8R8G8B8, 2 for any other format, such as R5G6B5.
    UINT BytesPerPixel() const { return format_ == D3DFMT_A8R8G8B8 || format_ == D3DFMT_X8R8G8B8 ? 4 : 2; }

    UINT width_, height_;
    D3DFORMAT format_;
    INT pitch_;
    std::vector<std::uint8_t> bytes_;
    int locks_ = 0;
};

// Writes the file into the current directory and expects a non-zero result, which is how libpng's
// simplified API reports success. A row stride of 0 lets libpng work the stride out from the
// width. The path is returned so the caller can load the file and remove it.
std::string WritePng(const std::string& name, const std::vector<std::uint32_t>& pixels, UINT width, UINT height) {
    png_image image = BgraPngImage(width, height);
    const std::string path = (std::filesystem::current_path() / name).string();
    EXPECT_NE(0, png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr));
    return path;
}

}  // namespace

// Each target is chosen so that scaling can only give exact values. A 4 x 2 image into a 2 x 1
// area halves both sides, so each destination pixel covers a 2 x 2 block of one colour. Into the
// whole 8 x 8 surface, each source pixel spreads over a 2 x 4 block.
TEST(SurfaceLoad, LoadsAnImageIntoARectangleScalingItToFit) {
    // 4 x 2 image: a dark left half and a light right half.
    const std::vector<std::uint32_t> pixels = {0xFF101010, 0xFF101010, 0xFFF0F0F0, 0xFFF0F0F0,
                                               0xFF101010, 0xFF101010, 0xFFF0F0F0, 0xFFF0F0F0};
    const std::string path = WritePng("surface-load.png", pixels, 4, 2);
    CMemorySurface surface(8, 8, D3DFMT_X8R8G8B8, 40);

    // Into the top-left 2 x 1 area: each destination pixel averages a 2 x 2 block.
    const RECT area{0, 0, 2, 1};
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(D3D_OK, D3DXLoadSurfaceFromFileA(&surface, nullptr, &area, path.c_str(), nullptr, D3DX_DEFAULT, 0, &info));
    // info describes the file, so the width is the image's 4 and not the area's 2.
    EXPECT_EQ(4u, info.Width);
    EXPECT_EQ(D3DXIFF_PNG, info.ImageFileFormat);
    EXPECT_EQ(0xFF101010u, surface.Pixel32(0, 0));
    EXPECT_EQ(0xFFF0F0F0u, surface.Pixel32(1, 0));
    EXPECT_EQ(0xCDCDCDCDu, surface.Pixel32(2, 0));  // outside the area: untouched
    EXPECT_EQ(0xCDCDCDCDu, surface.Pixel32(0, 1));
    // Every LockRect the load made was matched by an UnlockRect.
    EXPECT_EQ(0, surface.Locks());

    // Whole surface, enlarged.
    ASSERT_EQ(D3D_OK, D3DXLoadSurfaceFromFileA(&surface, nullptr, nullptr, path.c_str(), nullptr, D3DX_DEFAULT, 0, nullptr));
    // (0, 7) falls under the dark left half and (7, 0) under the light right half.
    EXPECT_EQ(0xFF101010u, surface.Pixel32(0, 7));
    EXPECT_EQ(0xFFF0F0F0u, surface.Pixel32(7, 0));
    std::filesystem::remove(path);
}

// Each refusal is checked: a null surface, a rectangle reaching past the 4 x 4 surface, and a
// missing file, all giving D3DERR_INVALIDCALL. A file that exists but holds no valid image gives
// D3DXERR_INVALIDDATA instead.
TEST(SurfaceLoad, RefusesBadArgumentsAndBadFiles) {
    CMemorySurface surface(4, 4, D3DFMT_A8R8G8B8, 16);
    const std::string path = WritePng("surface-bad.png", std::vector<std::uint32_t>(4, 0xFF000000), 2, 2);
    const RECT outside{2, 2, 6, 6};
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXLoadSurfaceFromFileA(nullptr, nullptr, nullptr, path.c_str(), nullptr, D3DX_DEFAULT, 0, nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXLoadSurfaceFromFileA(&surface, nullptr, &outside, path.c_str(), nullptr, D3DX_DEFAULT, 0, nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXLoadSurfaceFromFileA(&surface, nullptr, nullptr, "no/such/file.png", nullptr, D3DX_DEFAULT, 0, nullptr));

    const std::string broken = (std::filesystem::current_path() / "surface-broken.jpg").string();
    std::FILE* file = std::fopen(broken.c_str(), "wb");
    std::fputs("\xFF\xD8\xFF garbage", file);
    std::fclose(file);
    EXPECT_EQ(D3DXERR_INVALIDDATA, D3DXLoadSurfaceFromFileA(&surface, nullptr, nullptr, broken.c_str(), nullptr, D3DX_DEFAULT, 0, nullptr));
    // None of the failed calls leaves the surface locked.
    EXPECT_EQ(0, surface.Locks());
    std::filesystem::remove(path);
    std::filesystem::remove(broken);
}

// A screenshot is a surface saved as PNG: what is read back from the file is what was in the
// surface, with the alpha channel kept only where the surface format has one.
TEST(SurfaceSave, WritesAPngThatReadsBackPixelForPixel) {
    // The alphas differ from pixel to pixel (0x80, 0x00, 0x40, 0xC0 among 0xFF), so a dropped or
    // altered alpha channel shows. The pitch of 16 equals 4 pixels times 4 bytes, so a single
    // memcpy of the 32 bytes fills both rows.
    const std::vector<std::uint32_t> pattern = {0x80FF0000, 0xFF00FF00, 0x000000FF, 0xFF123456,
                                                0xFFFFFFFF, 0x40000000, 0xFF808080, 0xC0ABCDEF};
    for (const D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8}) {
        CMemorySurface source(4, 2, format, 16);
        D3DLOCKED_RECT locked{};
        source.LockRect(&locked, nullptr, 0);
        std::memcpy(locked.pBits, pattern.data(), pattern.size() * 4);
        source.UnlockRect();
        const std::string path = (std::filesystem::current_path() / "surface-save.png").string();
        ASSERT_EQ(D3D_OK, D3DXSaveSurfaceToFileA(path.c_str(), D3DXIFF_PNG, &source, nullptr, nullptr));

        CMemorySurface readBack(4, 2, D3DFMT_A8R8G8B8, 16);
        // D3DX_FILTER_NONE with the same 4 x 2 size makes the read-back a plain copy, so the
        // values can be compared exactly.
        ASSERT_EQ(D3D_OK, D3DXLoadSurfaceFromFileA(&readBack, nullptr, nullptr, path.c_str(), nullptr, D3DX_FILTER_NONE, 0, nullptr));
        // For X8R8G8B8 the file carries no alpha, so the expected value clears the source alpha
        // and reads it back as 0xFF: 0x80FF0000 becomes 0xFFFF0000 and 0x000000FF becomes
        // 0xFF0000FF. For A8R8G8B8 the masks leave each pixel as it is.
        const std::uint32_t keptAlpha = format == D3DFMT_A8R8G8B8 ? 0xFFFFFFFFu : 0x00FFFFFFu;
        const std::uint32_t addedAlpha = format == D3DFMT_A8R8G8B8 ? 0u : 0xFF000000u;
        for (UINT i = 0; i < pattern.size(); ++i) {
            EXPECT_EQ((pattern[i] & keptAlpha) | addedAlpha, readBack.Pixel32(i % 4, i / 4)) << "pixel " << i << " format " << format;
        }
        std::filesystem::remove(path);
    }
}

// Each bad argument is refused in turn: a null path, a null surface, an R5G6B5 source, a rectangle
// past the surface and a path in a folder that does not exist. None of them creates the file or
// leaves a lock open.
TEST(SurfaceSave, RefusesWhatItCannotWrite) {
    CMemorySurface surface(4, 4, D3DFMT_A8R8G8B8, 16);
    CMemorySurface wrongFormat(4, 4, D3DFMT_R5G6B5, 8);
    const RECT outside{2, 2, 6, 6};
    const std::string path = (std::filesystem::current_path() / "surface-refused.png").string();
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXSaveSurfaceToFileA(nullptr, D3DXIFF_PNG, &surface, nullptr, nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXSaveSurfaceToFileA(path.c_str(), D3DXIFF_PNG, nullptr, nullptr, nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXSaveSurfaceToFileA(path.c_str(), D3DXIFF_PNG, &wrongFormat, nullptr, nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXSaveSurfaceToFileA(path.c_str(), D3DXIFF_PNG, &surface, nullptr, &outside));
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXSaveSurfaceToFileA("no/such/folder/shot.png", D3DXIFF_PNG, &surface, nullptr, nullptr));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(0, surface.Locks());
}

// The same loader, run on a texture from a real device instead of the fake surface.
class SurfaceLoadOnDevice : public d3d9_test::DeviceTest {};

// A 2 x 2 image goes into the 2 x 2 area at (4, 6), so no scaling happens and every texel, its
// alpha included, must arrive unchanged. The level is released before the texture is locked,
// because the texture still holds it.
TEST_F(SurfaceLoadOnDevice, FillsATextureLevel) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3D_OK, device_->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr));
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(D3D_OK, texture->GetSurfaceLevel(0, &level));

    const std::vector<std::uint32_t> pixels = {0x80FF0000, 0xFF00FF00, 0xFF0000FF, 0x00FFFFFF};
    const std::string path = WritePng("surface-device.png", pixels, 2, 2);
    const RECT area{4, 6, 6, 8};
    EXPECT_EQ(D3D_OK, D3DXLoadSurfaceFromFileA(level, nullptr, &area, path.c_str(), nullptr, D3DX_DEFAULT, 0, nullptr));
    level->Release();

    D3DLOCKED_RECT locked{};
    ASSERT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY));
    // Reads the texel at (x, y) from the locked level, stepping rows by the texture's own Pitch.
    auto at = [&](int x, int y) {
        std::uint32_t value = 0;
        std::memcpy(&value, static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
        return value;
    };
    EXPECT_EQ(0x80FF0000u, at(4, 6));
    EXPECT_EQ(0xFF00FF00u, at(5, 6));
    EXPECT_EQ(0xFF0000FFu, at(4, 7));
    EXPECT_EQ(0x00FFFFFFu, at(5, 7));
    texture->UnlockRect(0);
    texture->Release();
    std::filesystem::remove(path);
}
