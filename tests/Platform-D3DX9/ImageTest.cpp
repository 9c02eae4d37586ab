#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ImageEncode.h"
#include "Platform/D3DX9/D3DX9Image.h"
#include "Platform/D3DX9/ImageDecoder.h"
#include "Platform/D3DX9/ImageFailure.h"
#include "Platform/D3DX9/ImageScaler.h"

using d3dx9_image::SImage;
using image_test::Bytes;
using image_test::EncodeBmp;
using image_test::EncodeJpeg;
using image_test::EncodePng;
using image_test::EncodeTga;
using image_test::EBmp;
using image_test::ETga;
using image_test::Gradient;

namespace {

class ImageFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::current_path() / "image-test-files";
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string Write(const std::string& name, const Bytes& bytes) {
        const std::string path = (folder_ / name).string();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        return path;
    }

    std::filesystem::path folder_;
};

}  // namespace

TEST_F(ImageFiles, InfoReportsSizeFormatAndKind) {
    const auto opaque = Gradient(40, 30, false);
    const auto translucent = Gradient(40, 30, true);
    const struct {
        const char* name;
        Bytes bytes;
        D3DFORMAT format;
        D3DXIMAGE_FILEFORMAT kind;
    } cases[] = {
        {"photo.jpg", EncodeJpeg(opaque, 40, 30), D3DFMT_X8R8G8B8, D3DXIFF_JPG},
        {"alpha.png", EncodePng(translucent, 40, 30, PNG_FORMAT_BGRA), D3DFMT_A8R8G8B8, D3DXIFF_PNG},
        {"opaque.png", EncodePng(opaque, 40, 30, PNG_FORMAT_BGR), D3DFMT_X8R8G8B8, D3DXIFF_PNG},
        {"grey-alpha.png", EncodePng(translucent, 40, 30, PNG_FORMAT_GA), D3DFMT_A8R8G8B8, D3DXIFF_PNG},
        {"plain.bmp", EncodeBmp(opaque, 40, 30, EBmp::kRgb24), D3DFMT_X8R8G8B8, D3DXIFF_BMP},
        {"no-mask.bmp", EncodeBmp(translucent, 40, 30, EBmp::kRgb32), D3DFMT_X8R8G8B8, D3DXIFF_BMP},
        {"alpha.bmp", EncodeBmp(translucent, 40, 30, EBmp::kAlphaMask32), D3DFMT_A8R8G8B8, D3DXIFF_BMP},
        {"plain.tga", EncodeTga(opaque, 40, 30, ETga::kRgb24), D3DFMT_X8R8G8B8, D3DXIFF_TGA},
        {"alpha.tga", EncodeTga(translucent, 40, 30, ETga::kRgba32), D3DFMT_A8R8G8B8, D3DXIFF_TGA},
        {"no-alpha-bits.tga", EncodeTga(translucent, 40, 30, ETga::kRgbx32), D3DFMT_X8R8G8B8, D3DXIFF_TGA},
        {"packed.tga", EncodeTga(translucent, 40, 30, ETga::kRgba32Rle), D3DFMT_A8R8G8B8, D3DXIFF_TGA},
    };
    for (const auto& [name, bytes, format, kind] : cases) {
        std::string path = Write(name, bytes);
        path[path.rfind('/')] = '\\';  // either separator
        D3DXIMAGE_INFO info{};
        ASSERT_EQ(S_OK, D3DXGetImageInfoFromFileA(path.c_str(), &info)) << name;
        EXPECT_EQ(40u, info.Width) << name;
        EXPECT_EQ(30u, info.Height) << name;
        EXPECT_EQ(1u, info.Depth);
        EXPECT_EQ(1u, info.MipLevels);
        EXPECT_EQ(format, info.Format) << name;
        EXPECT_EQ(D3DRTYPE_TEXTURE, info.ResourceType);
        EXPECT_EQ(kind, info.ImageFileFormat) << name;
    }
}

TEST_F(ImageFiles, DecodesPixelsAsArgb) {
    const auto pixels = Gradient(17, 9, true);
    const Bytes png = EncodePng(pixels, 17, 9, PNG_FORMAT_BGRA);
    SImage image;
    ASSERT_EQ(S_OK, d3dx9_image::DecodeImage(png.data(), png.size(), image));
    EXPECT_EQ(17u, image.width);
    EXPECT_EQ(9u, image.height);
    EXPECT_EQ(pixels, image.pixels);

    const std::vector<std::uint32_t> flat(16 * 16, 0xFF2060A0u);
    const Bytes jpeg = EncodeJpeg(flat, 16, 16);
    ASSERT_EQ(S_OK, d3dx9_image::DecodeImage(jpeg.data(), jpeg.size(), image));
    ASSERT_EQ(256u, image.pixels.size());
    for (std::uint32_t pixel : image.pixels) {
        EXPECT_EQ(0xFFu, pixel >> 24);
        for (int shift : {0, 8, 16}) EXPECT_NEAR(static_cast<int>((0xFF2060A0u >> shift) & 0xFF), static_cast<int>((pixel >> shift) & 0xFF), 3);
    }
}

TEST_F(ImageFiles, BmpAndTgaDecodeWithTheirAlphaOrOpaque) {
    const auto pixels = Gradient(13, 7, true);  // odd width: BMP rows carry padding
    auto opaque = pixels;
    for (std::uint32_t& pixel : opaque) pixel |= 0xFF000000u;
    const struct {
        const char* what;
        Bytes bytes;
        const std::vector<std::uint32_t>& expected;
    } cases[] = {
        {"24-bit BMP", EncodeBmp(pixels, 13, 7, EBmp::kRgb24), opaque},
        {"top-down BMP", EncodeBmp(pixels, 13, 7, EBmp::kRgb24TopDown), opaque},
        {"32-bit BMP without masks", EncodeBmp(pixels, 13, 7, EBmp::kRgb32), opaque},
        {"BMP with an alpha mask", EncodeBmp(pixels, 13, 7, EBmp::kAlphaMask32), pixels},
        {"palette BMP", EncodeBmp(opaque, 13, 7, EBmp::kPalette8), opaque},
        {"24-bit TGA", EncodeTga(pixels, 13, 7, ETga::kRgb24), opaque},
        {"32-bit TGA", EncodeTga(pixels, 13, 7, ETga::kRgba32), pixels},
        {"TGA without alpha bits", EncodeTga(pixels, 13, 7, ETga::kRgbx32), opaque},
        {"run-length TGA", EncodeTga(pixels, 13, 7, ETga::kRgba32Rle), pixels},
    };
    for (const auto& c : cases) {
        SImage image;
        ASSERT_EQ(S_OK, d3dx9_image::DecodeImage(c.bytes.data(), c.bytes.size(), image)) << c.what;
        EXPECT_EQ(13u, image.width) << c.what;
        EXPECT_EQ(7u, image.height) << c.what;
        EXPECT_EQ(c.expected, image.pixels) << c.what;
    }
}

TEST_F(ImageFiles, CorruptTruncatedAndMissingFilesFail) {
    const auto pixels = Gradient(32, 32, true);
    const Bytes png = EncodePng(pixels, 32, 32, PNG_FORMAT_BGRA);
    const Bytes jpeg = EncodeJpeg(pixels, 32, 32);

    D3DXIMAGE_INFO info{};
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXGetImageInfoFromFileA((folder_ / "absent.png").c_str(), &info));
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXGetImageInfoFromFileA(nullptr, &info));
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXGetImageInfoFromFileA(Write("a.png", png).c_str(), nullptr));
    EXPECT_EQ(D3DXERR_INVALIDDATA, D3DXGetImageInfoFromFileA(Write("text.png", Bytes{'h', 'e', 'l', 'l', 'o'}).c_str(), &info));
    EXPECT_EQ(D3DXERR_INVALIDDATA, D3DXGetImageInfoFromFileA(Write("empty.jpg", Bytes{}).c_str(), &info));

    // Every cut of either file fails, in the check of its data as in the decoding, never reading
    // past the data. A PNG missing only its 12-byte end chunk still holds the whole image, but a
    // file cut short is a damaged file all the same.
    for (const Bytes* full : {&png, &jpeg}) {
        for (std::size_t length = 0; length < full->size(); ++length) {
            const Bytes cut(full->begin(), full->begin() + static_cast<std::ptrdiff_t>(length));
            SImage image;
            ASSERT_EQ(D3DXERR_INVALIDDATA, d3dx9_image::CheckImageData(cut.data(), cut.size())) << length;
            ASSERT_EQ(D3DXERR_INVALIDDATA, d3dx9_image::DecodeImage(cut.data(), cut.size(), image)) << length;
        }
    }
    // A BMP or TGA holds its pixels without a checksum: every cut that loses a pixel fails, in the
    // description as in the decoding, instead of decoding what is not there.
    const Bytes bmp = EncodeBmp(pixels, 32, 32, EBmp::kAlphaMask32);
    const Bytes tga = EncodeTga(pixels, 32, 32, ETga::kRgba32);
    const Bytes packed = EncodeTga(Gradient(32, 32, false), 32, 32, ETga::kRgba32Rle);
    for (const Bytes* full : {&bmp, &tga, &packed}) {
        for (std::size_t length = 0; length < full->size(); ++length) {
            const Bytes cut(full->begin(), full->begin() + static_cast<std::ptrdiff_t>(length));
            SImage image;
            ASSERT_EQ(D3DXERR_INVALIDDATA, d3dx9_image::ReadImageInfo(cut.data(), cut.size(), info)) << length;
            ASSERT_EQ(D3DXERR_INVALIDDATA, d3dx9_image::DecodeImage(cut.data(), cut.size(), image)) << length;
        }
    }
    // Run-length BMPs are not read; a directory is no file to read.
    Bytes runLength = EncodeBmp(Gradient(4, 4, false), 4, 4, EBmp::kPalette8);
    runLength[30] = 1;
    EXPECT_EQ(D3DXERR_INVALIDDATA, d3dx9_image::ReadImageInfo(runLength.data(), runLength.size(), info));
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXGetImageInfoFromFileA(folder_.string().c_str(), &info));

    // Damaged bytes inside the data fail as well (or decode to something, for a JPEG's entropy data).
    Bytes damaged = png;
    damaged[damaged.size() / 2] ^= 0xFF;
    SImage image;
    EXPECT_EQ(D3DXERR_INVALIDDATA, d3dx9_image::DecodeImage(damaged.data(), damaged.size(), image));
    EXPECT_EQ(D3DXERR_INVALIDDATA, d3dx9_image::CheckImageData(damaged.data(), damaged.size()));

    // A header announcing an enormous image is refused before anything is allocated.
    Bytes huge = png;
    const std::uint8_t width[4] = {0x00, 0x10, 0x00, 0x00};  // 1048576 pixels wide
    std::memcpy(huge.data() + 16, width, 4);
    EXPECT_EQ(D3DXERR_INVALIDDATA, d3dx9_image::ReadImageInfo(huge.data(), huge.size(), info));
}

// A file of any format cut in half keeps a header that reads, but is refused as soon as it is
// described, like a missing file, and the reason for it is kept for people to read.
TEST_F(ImageFiles, FilesCutShortAreRefusedWhenDescribedWithTheirReason) {
    const auto pixels = Gradient(48, 48, false);
    const struct {
        const char* name;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"cut.jpg", EncodeJpeg(pixels, 48, 48), "JPEG: Premature end of JPEG file"},
        {"cut.png", EncodePng(pixels, 48, 48, PNG_FORMAT_BGR), "PNG: "},
        {"cut.bmp", EncodeBmp(pixels, 48, 48, EBmp::kRgb24), "BMP: the header is broken or the file holds fewer"},
        {"cut.tga", EncodeTga(pixels, 48, 48, ETga::kRgb24), "TGA: the header is broken or the file holds fewer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXIMAGE_INFO info{};
        const std::string whole = Write(std::string("whole-") + c.name, c.bytes);
        ASSERT_EQ(D3DXGetImageInfoFromFileA(whole.c_str(), &info), D3D_OK);
        EXPECT_EQ(d3dx9_image::LastFailure(), "");
        const Bytes half(c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(c.bytes.size() / 2));
        info = D3DXIMAGE_INFO{};
        EXPECT_EQ(D3DXGetImageInfoFromFileA(Write(c.name, half).c_str(), &info), D3DXERR_INVALIDDATA);
        EXPECT_EQ(info.Width, 0u);  // nothing described
        EXPECT_EQ(d3dx9_image::LastFailure().rfind(c.reason, 0), 0u) << d3dx9_image::LastFailure();
    }
    EXPECT_EQ(D3DXGetImageInfoFromFileA((folder_ / "absent.png").c_str(), nullptr), D3DERR_INVALIDCALL);
    D3DXIMAGE_INFO info{};
    EXPECT_EQ(D3DXGetImageInfoFromFileA((folder_ / "absent.png").c_str(), &info), D3DERR_INVALIDCALL);
    EXPECT_EQ(d3dx9_image::LastFailure(), "the file cannot be read");
}

TEST(ImageResample, ShrinkingAveragesAndEnlargingInterpolates) {
    SImage image;
    image.width = 4;
    image.height = 2;
    // Two 2x2 blocks per row pair: left block grey 0/40/80/120, right block 200.
    image.pixels = {0xFF000000, 0xFF282828, 0xFFC8C8C8, 0xFFC8C8C8,
                    0xFF505050, 0xFF787878, 0xFFC8C8C8, 0xFFC8C8C8};
    std::vector<std::uint32_t> out;
    d3dx9_image::ResampleImage(image, RECT{0, 0, 4, 2}, 2, 1, D3DX_DEFAULT, out);
    EXPECT_EQ((std::vector<std::uint32_t>{0xFF3C3C3C, 0xFFC8C8C8}), out);

    SImage pair;
    pair.width = 2;
    pair.height = 1;
    pair.pixels = {0xFF000000, 0xFF808080};
    d3dx9_image::ResampleImage(pair, RECT{0, 0, 2, 1}, 4, 1, D3DX_FILTER_LINEAR, out);
    EXPECT_EQ((std::vector<std::uint32_t>{0xFF000000, 0xFF202020, 0xFF606060, 0xFF808080}), out);

    d3dx9_image::ResampleImage(pair, RECT{0, 0, 2, 1}, 4, 1, D3DX_FILTER_POINT, out);
    EXPECT_EQ((std::vector<std::uint32_t>{0xFF000000, 0xFF000000, 0xFF808080, 0xFF808080}), out);

    // No filter: copied unscaled, the rest left transparent black; a source rectangle picks a part.
    d3dx9_image::ResampleImage(pair, RECT{0, 0, 2, 1}, 3, 2, D3DX_FILTER_NONE, out);
    EXPECT_EQ((std::vector<std::uint32_t>{0xFF000000, 0xFF808080, 0, 0, 0, 0}), out);
    d3dx9_image::ResampleImage(image, RECT{1, 1, 3, 2}, 2, 1, D3DX_DEFAULT, out);
    EXPECT_EQ((std::vector<std::uint32_t>{0xFF787878, 0xFFC8C8C8}), out);
}

TEST(ImageResample, StoresSurfaceFormats) {
    const std::vector<std::uint32_t> pixels = {0x80FF8000, 0x00123456};
    std::uint8_t rows[2][8] = {};
    d3dx9_image::StorePixels(pixels.data(), 1, 2, D3DFMT_X8R8G8B8, &rows[0][0], 8);
    std::uint32_t value = 0;
    std::memcpy(&value, rows[0], 4);
    EXPECT_EQ(0xFFFF8000u, value);
    std::memcpy(&value, rows[1], 4);
    EXPECT_EQ(0xFF123456u, value);

    const struct {
        D3DFORMAT format;
        std::uint16_t expected;
    } cases[] = {
        {D3DFMT_R5G6B5, 0xFC00},
        {D3DFMT_A1R5G5B5, 0xFE00},
        {D3DFMT_X1R5G5B5, 0xFE00},
        {D3DFMT_A4R4G4B4, 0x8F80},
    };
    for (const auto& [format, expected] : cases) {
        ASSERT_TRUE(d3dx9_image::CanStore(format));
        std::uint16_t stored = 0;
        d3dx9_image::StorePixels(pixels.data(), 1, 1, format, reinterpret_cast<std::uint8_t*>(&stored), 2);
        EXPECT_EQ(expected, stored) << format;
    }
    EXPECT_FALSE(d3dx9_image::CanStore(D3DFMT_D24S8));
}
