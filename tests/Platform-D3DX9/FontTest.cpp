// Fonts: faces found through fontconfig, text drawn through the device and read back.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include "DrawingFixture.h"
#include "Platform/D3DX9/D3DX9Font.h"
#include "Platform/D3DX9/D3DX9Sprite.h"
#include "Platform/D3DX9/FontFace.h"

namespace d3dx9_test {
namespace {

constexpr D3DCOLOR kBlack = 0xFF000000;
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
constexpr D3DCOLOR kRed = 0xFFFF0000;

class FontTest : public DrawingTest {
protected:
    void TearDown() override {
        for (ID3DXFont* font : fonts_) EXPECT_EQ(font->Release(), 0u);
        fonts_.clear();
        DrawingTest::TearDown();
    }

    ID3DXFont* MakeFont(const char* face, INT height, UINT weight = FW_SEMIBOLD) {
        ID3DXFont* font = nullptr;
        EXPECT_EQ(D3DXCreateFontA(device_, height, 0, weight, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face, &font),
                  D3D_OK);
        if (font != nullptr) fonts_.push_back(font);
        return font;
    }

    // What DT_CALCRECT reports for the text placed in the rectangle by the format.
    static RECT Measure(ID3DXFont* font, const char* text, RECT rect, DWORD format, INT* height = nullptr) {
        const INT result = font->DrawTextA(nullptr, text, -1, &rect, format | DT_CALCRECT, kRed);
        if (height != nullptr) *height = result;
        return rect;
    }

    INT Draw(ID3DXFont* font, const char* text, RECT rect, DWORD format, D3DCOLOR colour, INT count = -1) {
        EXPECT_EQ(device_->BeginScene(), D3D_OK);
        const INT height = font->DrawTextA(nullptr, text, count, &rect, format, colour);
        EXPECT_EQ(device_->EndScene(), D3D_OK);
        return height;
    }

    std::vector<ID3DXFont*> fonts_;
};

TEST_F(FontTest, TextLandsInsideTheRectangleCalcRectReports) {
    ID3DXFont* font = MakeFont("Arial", 24);
    ASSERT_NE(font, nullptr);
    const RECT at{20, 30, 20, 30};
    INT measuredHeight = 0;
    const RECT box = Measure(font, "Hello, World!", at, DT_NOCLIP, &measuredHeight);
    EXPECT_EQ(box.left, 20);
    EXPECT_EQ(box.top, 30);
    EXPECT_EQ(box.bottom - box.top, 24);  // one line of the height asked
    EXPECT_EQ(measuredHeight, 24);
    EXPECT_GT(box.right - box.left, 100);

    ClearTarget(kBlack);
    const unsigned long drawsBefore = d3d9_testing::DrawCallCount();
    EXPECT_EQ(Draw(font, "Hello, World!", at, DT_NOCLIP, kRed), 24);
    EXPECT_EQ(d3d9_testing::DrawCallCount() - drawsBefore, 1u);  // the whole text in one draw
    const auto picture = ReadBack();
    const SInk ink = InkOf(picture, kBlack);
    ASSERT_FALSE(ink.Empty());
    EXPECT_TRUE(ink.Inside(box)) << ink.left << "," << ink.top << " - " << ink.right << "," << ink.bottom;
    // Tall letters reach near the top of the line, and the ink fills most of its width.
    EXPECT_LE(ink.top, box.top + 6);
    EXPECT_GE(ink.right - ink.left, (box.right - box.left) * 9 / 10);
    // Drawn in the colour asked: red, antialiased against black.
    for (int y = ink.top; y < ink.bottom; ++y) {
        for (int x = ink.left; x < ink.right; ++x) {
            const std::uint32_t pixel = Pixel(picture, x, y);
            ASSERT_EQ(pixel & 0x00FFFF, 0u) << x << "," << y;
        }
    }
    EXPECT_EQ(Pixel(picture, (ink.left + ink.right) / 2, 0), 0u);
}

TEST_F(FontTest, AlignmentsPlaceTextAboutItsPoint) {
    ID3DXFont* font = MakeFont("Arial", 20);
    ASSERT_NE(font, nullptr);
    constexpr int kX = 160, kY = 80;

    // Centred both ways on (x, y): "HIH" is symmetric, so its ink is centred too.
    const RECT centre{kX, kY, kX, kY};
    const RECT box = Measure(font, "HIH", centre, DT_CENTER | DT_VCENTER | DT_NOCLIP);
    EXPECT_LE(std::abs(box.left + box.right - 2 * kX), 1);
    EXPECT_LE(std::abs(box.top + box.bottom - 2 * kY), 1);
    ClearTarget(kBlack);
    Draw(font, "HIH", centre, DT_CENTER | DT_VCENTER | DT_NOCLIP, kWhite);
    SInk ink = InkOf(ReadBack(), kBlack);
    ASSERT_FALSE(ink.Empty());
    EXPECT_LE(std::abs(ink.left + ink.right - 2 * kX), 2) << ink.left << " - " << ink.right;
    EXPECT_TRUE(ink.Inside(box));

    // Right-aligned on x: the text ends there.
    const RECT right{0, kY, kX, 0};
    EXPECT_EQ(Measure(font, "right edge", right, DT_RIGHT | DT_NOCLIP).right, kX);
    ClearTarget(kBlack);
    EXPECT_EQ(Draw(font, "right edge", right, DT_RIGHT | DT_NOCLIP, kWhite), 20);
    ink = InkOf(ReadBack(), kBlack);
    EXPECT_LE(ink.right, kX);
    EXPECT_GE(ink.right, kX - 3);

    // Bottom-aligned on y: the line ends there, and the result is measured from the top.
    const RECT bottom{kX, 0, 0, kY};
    INT height = 0;
    const RECT bottomBox = Measure(font, "Ay", bottom, DT_BOTTOM | DT_NOCLIP, &height);
    EXPECT_EQ(bottomBox.bottom, kY);
    EXPECT_EQ(bottomBox.top, kY - 20);
    EXPECT_EQ(height, kY);
}

TEST_F(FontTest, SecondLineSitsOneLineHeightBelowTheFirst) {
    ID3DXFont* font = MakeFont("Arial", 22);
    ASSERT_NE(font, nullptr);
    const RECT at{10, 10, 0, 0};
    INT height = 0;
    const RECT box = Measure(font, "H\nH", at, DT_NOCLIP, &height);
    EXPECT_EQ(height, 44);
    EXPECT_EQ(box.bottom, 10 + 44);
    ClearTarget(kBlack);
    Draw(font, "H\nH", at, DT_NOCLIP, kWhite);
    const auto picture = ReadBack();
    const SInk first = InkOf(picture, kBlack, {0, 0, kTargetWidth, 10 + 22});
    const SInk second = InkOf(picture, kBlack, {0, 10 + 22, kTargetWidth, kTargetHeight});
    ASSERT_FALSE(first.Empty());
    ASSERT_FALSE(second.Empty());
    EXPECT_EQ(second.top - first.top, 22);
    EXPECT_EQ(second.left, first.left);
    EXPECT_EQ(second.count, first.count);

    // On one line, the break is no character at all.
    EXPECT_EQ(Measure(font, "H\nH", at, DT_NOCLIP | DT_SINGLELINE).right, Measure(font, "HH", at, DT_NOCLIP).right);
}

TEST_F(FontTest, TheColoursAlphaBlendsTheText) {
    ID3DXFont* font = MakeFont("Arial", 40);
    ASSERT_NE(font, nullptr);
    ClearTarget(kWhite);
    Draw(font, "I", {10, 10, 0, 0}, DT_NOCLIP, 0x80000000);  // black at half alpha
    const auto picture = ReadBack();
    std::uint32_t darkest = 0xFF;
    for (int y = 0; y < kTargetHeight; ++y) {
        for (int x = 0; x < kTargetWidth; ++x) darkest = std::min(darkest, Pixel(picture, x, y) & 0xFF);
    }
    EXPECT_NEAR(static_cast<int>(darkest), 0x7F, 3);
}

TEST_F(FontTest, WithoutNoClipTextIsCutToTheRectangle) {
    ID3DXFont* font = MakeFont("Arial", 30);
    ASSERT_NE(font, nullptr);
    const RECT rect{10, 10, 60, 25};
    ClearTarget(kBlack);
    Draw(font, "WWWWWWWW", rect, 0, kWhite);
    const SInk ink = InkOf(ReadBack(), kBlack);
    ASSERT_FALSE(ink.Empty());
    EXPECT_TRUE(ink.Inside(rect)) << ink.left << "," << ink.top << " - " << ink.right << "," << ink.bottom;
    EXPECT_EQ(ink.right, 60);
    EXPECT_EQ(ink.bottom, 25);
}

// Rectangles at the ends of the 32-bit range: the text is placed as if the range went on, what
// lies beyond it is cut off, and the box reported stays in order.
TEST_F(FontTest, TextAtTheEndsOfTheCoordinateRangeIsClippedNotWrapped) {
    ID3DXFont* font = MakeFont("Arial", 20);
    ASSERT_NE(font, nullptr);
    constexpr LONG kMax = std::numeric_limits<LONG>::max();
    constexpr LONG kMin = std::numeric_limits<LONG>::min();
    const LONG width = Measure(font, "HIH", RECT{0, 0, 0, 0}, DT_NOCLIP).right;
    struct SCase {
        const char* name;
        RECT rect;
        DWORD format;
        RECT box;    // what DT_CALCRECT reports
        INT height;  // what drawing returns
    };
    const SCase cases[] = {
        {"left and top at the largest", {kMax, kMax, 0, 0}, DT_NOCLIP, {kMax, kMax, kMax, kMax}, 20},
        {"centred on the largest", {kMax, kMax, kMax, kMax}, DT_CENTER | DT_VCENTER | DT_NOCLIP,
         {kMax - width / 2, kMax - 10, kMax, kMax}, 10},
        {"centred on the smallest", {kMin, kMin, kMin, kMin}, DT_CENTER | DT_VCENTER | DT_NOCLIP,
         {kMin, kMin, kMin + (width - width / 2), kMin + 10}, 10},
        {"right and bottom at the smallest", {0, 0, kMin, kMin}, DT_RIGHT | DT_BOTTOM | DT_NOCLIP,
         {kMin, kMin, kMin, kMin}, kMin},
        {"clipped to a rectangle ending at the largest", {kMax - 5, kMax - 5, kMax, kMax}, 0,
         {kMax - 5, kMax - 5, kMax, kMax}, 20},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        INT measured = 0;
        const RECT box = Measure(font, "HIH", c.rect, c.format, &measured);
        EXPECT_EQ(box.left, c.box.left);
        EXPECT_EQ(box.top, c.box.top);
        EXPECT_EQ(box.right, c.box.right);
        EXPECT_EQ(box.bottom, c.box.bottom);
        EXPECT_EQ(measured, c.height);
        ClearTarget(kBlack);
        EXPECT_EQ(Draw(font, "HIH", c.rect, c.format, kWhite), c.height);
        const SInk ink = InkOf(ReadBack(), kBlack);
        EXPECT_TRUE(ink.Inside(box)) << ink.left << "," << ink.top << " - " << ink.right << "," << ink.bottom;
    }

    // Centred in the whole range, the text is centred on its middle, half a pixel before the
    // target's top-left corner, so the part right of and below the corner shows.
    const RECT whole{kMin, kMin, kMax, kMax};
    INT measured = 0;
    const RECT box = Measure(font, "HIH", whole, DT_CENTER | DT_VCENTER, &measured);
    EXPECT_EQ(box.right - box.left, width);
    EXPECT_LE(std::abs(box.left + box.right), 2);
    EXPECT_EQ(box.top, -11);
    EXPECT_EQ(box.bottom, 9);
    EXPECT_EQ(measured, kMax);  // from the top of the range down, more than an INT holds
    ClearTarget(kBlack);
    Draw(font, "HIH", whole, DT_CENTER | DT_VCENTER, kWhite);
    const SInk ink = InkOf(ReadBack(), kBlack);
    ASSERT_FALSE(ink.Empty());
    EXPECT_EQ(ink.left, 0);
    EXPECT_EQ(ink.top, 0);
    EXPECT_TRUE(ink.Inside(box)) << ink.left << "," << ink.top << " - " << ink.right << "," << ink.bottom;
}

TEST_F(FontTest, BytesWithoutAGlyphAreSkippedAndNothingIsReadPastTheString) {
    ID3DXFont* font = MakeFont("Arial", 20);
    ASSERT_NE(font, nullptr);
    const RECT at{0, 0, 0, 0};
    const LONG plain = Measure(font, "AB", at, 0).right;
    EXPECT_EQ(Measure(font, "A\x01\x81\x7F\tB", at, 0).right, plain);  // controls and an unassigned byte
    EXPECT_GT(Measure(font, "A\xE9" "B", at, 0).right, plain);          // e acute is in the face

    // A count beyond the string stops at its zero; the string here has no byte to spare.
    const std::unique_ptr<char[]> exact(new char[3]{'A', 'B', '\0'});
    RECT rect = at;
    EXPECT_EQ(font->DrawTextA(nullptr, exact.get(), 1000, &rect, DT_CALCRECT, kWhite), 20);
    EXPECT_EQ(rect.right, plain);
    rect = at;
    EXPECT_EQ(font->DrawTextA(nullptr, "ABC", 2, &rect, DT_CALCRECT, kWhite), 20);
    EXPECT_EQ(rect.right, plain);

    // No text: nothing to draw and no height.
    rect = {5, 5, 50, 50};
    EXPECT_EQ(font->DrawTextA(nullptr, "", -1, &rect, DT_CALCRECT, kWhite), 0);
    EXPECT_EQ(rect.right, 5);
    EXPECT_EQ(font->DrawTextA(nullptr, nullptr, -1, &rect, 0, kWhite), 0);
    EXPECT_EQ(font->DrawTextA(nullptr, "A", -1, nullptr, 0, kWhite), 0);
}

TEST_F(FontTest, DrawingPutsBackEveryStateItChanges) {
    ID3DXFont* font = MakeFont("Arial", 16);
    ASSERT_NE(font, nullptr);
    SetDistinctStates();
    ClearTarget(kBlack);
    Draw(font, "states", {0, 0, 0, 0}, DT_NOCLIP, kWhite);
    EXPECT_FALSE(InkOf(ReadBack(), kBlack).Empty());
    ExpectDistinctStates();
}

TEST_F(FontTest, GivenASpriteTheGlyphsJoinItsBatch) {
    ID3DXFont* font = MakeFont("Arial", 20);
    ASSERT_NE(font, nullptr);
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3DXCreateSprite(device_, &sprite), D3D_OK);
    const RECT at{30, 30, 0, 0};
    ClearTarget(kBlack);
    device_->BeginScene();
    ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
    RECT rect = at;
    EXPECT_EQ(font->DrawTextA(sprite, "sprite text", -1, &rect, DT_NOCLIP, kWhite), 20);
    EXPECT_TRUE(InkOf(ReadBack(), kBlack).Empty());  // queued, not drawn
    ASSERT_EQ(sprite->End(), D3D_OK);
    device_->EndScene();
    const SInk ink = InkOf(ReadBack(), kBlack);
    EXPECT_FALSE(ink.Empty());
    const RECT box = Measure(font, "sprite text", at, DT_NOCLIP);
    EXPECT_TRUE(ink.Inside(box)) << ink.left << "," << ink.top << " - " << ink.right << "," << ink.bottom << " in "
                                 << box.left << "," << box.top << " - " << box.right << "," << box.bottom;
    EXPECT_EQ(sprite->Release(), 0u);
}

TEST_F(FontTest, BoldWeightThickensTheStrokes) {
    ID3DXFont* regular = MakeFont("Arial", 30, FW_NORMAL);
    ID3DXFont* bold = MakeFont("Arial", 30, FW_SEMIBOLD);
    ASSERT_NE(regular, nullptr);
    ASSERT_NE(bold, nullptr);
    ClearTarget(kBlack);
    Draw(regular, "IIII", {10, 10, 0, 0}, DT_NOCLIP, kWhite);
    Draw(bold, "IIII", {10, 60, 0, 0}, DT_NOCLIP, kWhite);
    const auto picture = ReadBack();
    // Antialiased strokes cover about as many pixels either way; bold ones cover them more.
    auto coverage = [&](int top, int bottom) {
        int sum = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < kTargetWidth; ++x) sum += static_cast<int>(Pixel(picture, x, y) & 0xFF);
        }
        return sum;
    };
    EXPECT_GT(coverage(50, kTargetHeight), coverage(0, 50) * 5 / 4);
}

TEST_F(FontTest, CreationChecksItsArgumentsAndKeepsTheDescription) {
    ID3DXFont* font = nullptr;
    EXPECT_EQ(D3DXCreateFontA(nullptr, 12, 0, FW_NORMAL, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY,
                              DEFAULT_PITCH | FF_DONTCARE, "Arial", &font),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateFontA(device_, 12, 0, FW_NORMAL, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY,
                              DEFAULT_PITCH | FF_DONTCARE, nullptr, &font),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateFontA(device_, 0, 0, FW_NORMAL, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY,
                              DEFAULT_PITCH | FF_DONTCARE, "Arial", &font),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(font, nullptr);

    // A face that is not installed still gives a font.
    font = MakeFont("No Such Face Anywhere", 18);
    ASSERT_NE(font, nullptr);
    D3DXFONT_DESCA desc{};
    ASSERT_EQ(font->GetDescA(&desc), D3D_OK);
    EXPECT_STREQ(desc.FaceName, "No Such Face Anywhere");
    EXPECT_EQ(desc.Height, 18);
    EXPECT_EQ(desc.Weight, FW_SEMIBOLD);
    IDirect3DDevice9* owner = nullptr;
    ASSERT_EQ(font->GetDevice(&owner), D3D_OK);
    EXPECT_EQ(owner, device_);
    owner->Release();
    EXPECT_GT(Measure(font, "text", {0, 0, 0, 0}, 0).right, 0);
}

TEST_F(FontTest, AtlasTooSmallForEveryGlyphSkipsTheRest) {
    d3d9_testing::SetTextureLimits({D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY, 128, 128});
    ID3DXFont* font = MakeFont("Arial", 72);
    ASSERT_NE(font, nullptr);
    std::string all;
    for (char c = 0x21; c < 0x7F; ++c) all += c;
    // Every advance is known even when the pictures do not all fit.
    EXPECT_GT(Measure(font, all.c_str(), {0, 0, 0, 0}, 0).right, 2000);
    ClearTarget(kBlack);
    Draw(font, all.c_str(), {0, 0, 0, 0}, DT_NOCLIP, kWhite);
    Draw(font, "A", {0, 0, 0, 0}, DT_NOCLIP, kWhite);
    EXPECT_FALSE(InkOf(ReadBack(), kBlack).Empty());
}

TEST(FontFaceTest, FamiliesMapToInstalledLookAlikes) {
    struct SCase {
        const char* asked;
        UINT weight;
        const char* family;
        const char* style;
    };
    const SCase cases[] = {
        {"Arial", FW_NORMAL, "Liberation Sans", "Regular"},
        {"Arial", FW_SEMIBOLD, "Liberation Sans", "Bold"},
        {"Comic Sans", FW_SEMIBOLD, "Comic Neue", "Bold"},
        {"comic sans ms", FW_NORMAL, "Comic Neue", "Regular"},
    };
    for (const SCase& c : cases) {
        const auto face = d3dx9::CFontFace::Open(c.asked, 24, c.weight, false);
        ASSERT_NE(face, nullptr) << c.asked;
        EXPECT_EQ(face->Family(), c.family) << c.asked;
        EXPECT_EQ(face->Style(), c.style) << c.asked;
        EXPECT_EQ(face->LineHeight(), 24);
    }
    const auto fallback = d3dx9::CFontFace::Open("No Such Face Anywhere", 24, FW_NORMAL, false);
    ASSERT_NE(fallback, nullptr);
    EXPECT_NE(fallback->Family().find("Sans"), std::string::npos) << fallback->Family();
    EXPECT_EQ(d3dx9::CFontFace::Open("Arial", 0, FW_NORMAL, false), nullptr);
    // Negative heights are the em size: the line is taller than asked.
    const auto em = d3dx9::CFontFace::Open("Arial", -24, FW_NORMAL, false);
    ASSERT_NE(em, nullptr);
    EXPECT_GT(em->LineHeight(), 24);
}

// With no font installed at all there is no face to fall back to: the font cannot be made.
TEST(FontFaceDeathTest, NoInstalledFontAtAllMakesNoFace) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string config = (std::filesystem::temp_directory_path() / "no-fonts.conf").string();
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    EXPECT_EXIT(
        {
            setenv("FONTCONFIG_FILE", config.c_str(), 1);
            std::exit(d3dx9::CFontFace::Open("Arial", 12, FW_NORMAL, false) == nullptr ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove(config);
}

// Descenders of the smallest sizes may reach a pixel below a line as short as asked; tops never
// leave it.
TEST(FontFaceTest, PrintableCharactersStayWithinTheirLine) {
    for (const char* family : {"Arial", "Comic Sans"}) {
        for (INT height : {12, 20, 36, 72}) {
            for (UINT weight : {FW_NORMAL, FW_SEMIBOLD}) {
                const auto face = d3dx9::CFontFace::Open(family, height, weight, false);
                ASSERT_NE(face, nullptr);
                for (int c = 0x20; c < 0x7F; ++c) {
                    d3dx9::SGlyphImage image;
                    ASSERT_TRUE(face->Render(static_cast<std::uint8_t>(c), image)) << c;
                    EXPECT_LE(image.top, face->Ascent()) << family << " " << height << " '" << char(c) << "'";
                    EXPECT_LE(static_cast<INT>(image.height) - image.top,
                              face->LineHeight() - face->Ascent() + (height < 20 ? 1 : 0))
                        << family << " " << height << " '" << char(c) << "'";
                }
            }
        }
    }
}

}  // namespace
}  // namespace d3dx9_test
