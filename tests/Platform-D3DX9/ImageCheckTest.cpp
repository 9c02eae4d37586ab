// Why an image file cannot serve as a texture, in its reader's words: what a program tells people
// about a damaged file, where the D3DX functions answer only D3DXERR_INVALIDDATA.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "ImageEncode.h"
#include "Platform/D3DX9/ImageCheck.h"

namespace {

using image_test::Bytes;

std::string WriteFile(const std::string& name, const Bytes& bytes) {
    const std::string path = testing::TempDir() + "image-check-" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

Bytes FirstHalf(Bytes bytes) {
    bytes.resize(bytes.size() / 2);
    return bytes;
}

TEST(ImageCheck, NamesWhatIsWrongWithADamagedImageAndNothingForAWholeOne) {
    const image_test::Pixels pixels = image_test::Gradient(64, 48, false);
    const Bytes jpeg = image_test::EncodeJpeg(pixels, 64, 48);
    const Bytes png = image_test::EncodePng(pixels, 64, 48, PNG_FORMAT_BGR);
    const Bytes bmp = image_test::EncodeBmp(pixels, 64, 48, image_test::EBmp::kRgb24);
    const Bytes tga = image_test::EncodeTga(pixels, 64, 48, image_test::ETga::kRgb24);
    const std::string text = "Nothing but words where a picture should be.";
    const struct {
        const char* name;
        Bytes bytes;
        std::string reason;  // what the explanation holds; empty: none expected
    } cases[] = {
        {"whole.jpg", jpeg, ""},
        {"whole.png", png, ""},
        {"whole.bmp", bmp, ""},
        {"whole.tga", tga, ""},
        {"cut.jpg", FirstHalf(jpeg), "Premature end of JPEG file"},
        {"cut.png", FirstHalf(png), "PNG: "},
        {"cut.bmp", FirstHalf(bmp), "BMP: the header is broken or the file holds fewer pixels than it announces"},
        {"cut.tga", FirstHalf(tga), "TGA: the header is broken or the file holds fewer pixels than it announces"},
        {"words.jpg", Bytes(text.begin(), text.end()), "not a JPEG, PNG, BMP or TGA file"},
        {"empty.jpg", Bytes{}, "not a JPEG, PNG, BMP or TGA file"},
    };
    for (const auto& [name, bytes, reason] : cases) {
        const std::string explanation = d3dx9_image::ExplainImageFailure(WriteFile(name, bytes));
        if (reason.empty()) {
            EXPECT_EQ(explanation, "") << name;
        } else {
            EXPECT_NE(explanation.find(reason), std::string::npos) << name << ": " << explanation;
        }
    }
}

TEST(ImageCheck, AFileThatCannotBeReadSaysSo) {
    EXPECT_EQ(d3dx9_image::ExplainImageFailure(testing::TempDir() + "no-such-image.jpg"), "the file cannot be read");
    EXPECT_EQ(d3dx9_image::ExplainImageFailure(testing::TempDir()), "the file cannot be read") << "a folder";
}

}  // namespace
