// Fonts of the texture manager on Direct3D: text drawn in a colour, anchored by its alignments,
// inside the size MeasureText reports; the font list of the manager.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TextureFixture.h"
#include "Vekt-Render/DirectX/CFontDX.h"

using namespace vekt;
using namespace test_texture;

namespace {

constexpr std::uint32_t kBackground = 0x000000;

// The smallest rectangle [left, right) × [top, bottom) holding every pixel that is not background.
struct SInk {
    int left = std::numeric_limits<int>::max(), top = std::numeric_limits<int>::max();
    int right = std::numeric_limits<int>::min(), bottom = std::numeric_limits<int>::min();
    bool Empty() const { return right < left; }
};

class FontTest : public TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        Start();
        font = manager->CreateFont("Arial", 20);
        ASSERT_NE(font, nullptr);
    }

    // Draws through `draw` on a cleared back buffer and reads the picture back.
    template <class Draw>
    std::vector<std::uint32_t> Picture(Draw&& draw) {
        EXPECT_EQ(device->ClearBackBuffer(true, 0xFF000000 | kBackground, true, 1.0f), kOK);
        EXPECT_EQ(device->StartRender(), kOK);
        draw();
        EXPECT_EQ(device->FinishRender(), kOK);
        return ReadBack();
    }

    static SInk Ink(const std::vector<std::uint32_t>& picture) {
        SInk ink;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if ((picture[std::size_t(y) * kWidth + std::size_t(x)] & 0xFFFFFF) == kBackground) continue;
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x + 1);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
        }
        return ink;
    }

    SInk DrawnInk(const std::string& text, int x, int y, int horizontal, int vertical) {
        const float white[4] = {1, 1, 1, 1};
        return Ink(Picture([&] { font->Draw(text, x, y, white, horizontal, vertical); }));
    }

    IFont* font = nullptr;
};

TEST(ColourFromFloatsTest, ChannelsAreRoundedAndClampedIntoARGB) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct SCase {
        float colour[4];
        D3DCOLOR argb;
    };
    const SCase cases[] = {
        {{1, 0, 0, 1}, 0xFFFF0000},     {{0, 1, 0, 0}, 0x0000FF00},       {{0, 0, 1, 0.5f}, 0x800000FF},
        {{2, -1, 0.2f, 7}, 0xFFFF0033}, {{nan, 0.999f, 0, 1}, 0xFF00FF00}, {{0.001f, 0.003f, 0, 1}, 0xFF000100},
    };
    for (const SCase& c : cases) EXPECT_EQ(ColourFromFloats(c.colour), c.argb);
}

TEST_F(FontTest, TextIsDrawnInItsColourInsideTheSizeItMeasures) {
    int width = 0, height = 0;
    font->MeasureText("Hello, world", &width, &height);
    EXPECT_GT(width, 40);
    EXPECT_GE(height, 20);
    int onlyHeight = 0;
    font->MeasureText("Hello, world", nullptr, &onlyHeight);
    EXPECT_EQ(onlyHeight, height);

    const float red[4] = {1, 0, 0, 1};
    int drawnHeight = 0;
    const std::vector<std::uint32_t> picture =
        Picture([&] { drawnHeight = font->Draw("Hello, world", 30, 40, red, 0, 0); });
    EXPECT_EQ(drawnHeight, height);
    const SInk ink = Ink(picture);
    ASSERT_FALSE(ink.Empty());
    EXPECT_GE(ink.left, 30);
    EXPECT_GE(ink.top, 40);
    EXPECT_LE(ink.right, 30 + width);
    EXPECT_LE(ink.bottom, 40 + height);
    EXPECT_GT(ink.right - ink.left, width / 2);
    // Every pixel of the text is red, antialiased edges darker.
    for (const std::uint32_t pixel : picture) EXPECT_EQ(pixel & 0x00FFFF, 0u);

    const float invisible[4] = {1, 0, 0, 0};
    EXPECT_TRUE(Ink(Picture([&] { font->Draw("Hello, world", 30, 40, invisible, 0, 0); })).Empty());
}

TEST_F(FontTest, AlignmentsAnchorTheMeasuredRectangleAtThePoint) {
    const std::string text = "Centre";
    int width = 0, height = 0;
    font->MeasureText(text, &width, &height);
    const int x = 160, y = 120;
    const SInk topLeft = DrawnInk(text, x, y, 0, 0);
    ASSERT_FALSE(topLeft.Empty());
    struct SCase {
        int horizontal, vertical;
        int dx, dy;  // where the top-left corner of the text's rectangle goes, from (x, y)
    };
    const SCase cases[] = {
        {1, 1, -width / 2, -height / 2}, {2, 2, -width, -height}, {2, 0, -width, 0},
        {0, 2, 0, -height},              {1, 0, -width / 2, 0},   {7, -3, 0, 0},  // unknown ones: left, top
    };
    for (const SCase& c : cases) {
        const SInk ink = DrawnInk(text, x, y, c.horizontal, c.vertical);
        // Centring may round half a pixel either way.
        EXPECT_NEAR(ink.left, topLeft.left + c.dx, 1) << c.horizontal << "," << c.vertical;
        EXPECT_NEAR(ink.top, topLeft.top + c.dy, 1) << c.horizontal << "," << c.vertical;
        EXPECT_EQ(ink.right - ink.left, topLeft.right - topLeft.left) << c.horizontal << "," << c.vertical;
    }
}

TEST_F(FontTest, ASecondLineSitsBelowTheFirst) {
    int width = 0, oneLine = 0, twoLines = 0;
    font->MeasureText("A", &width, &oneLine);
    font->MeasureText("A\nA", nullptr, &twoLines);
    EXPECT_EQ(twoLines, 2 * oneLine);
    const SInk first = DrawnInk("A", 20, 20, 0, 0);
    const SInk both = DrawnInk("A\nA", 20, 20, 0, 0);
    EXPECT_EQ(both.top, first.top);
    EXPECT_EQ(both.bottom, first.bottom + oneLine);
}

TEST_F(FontTest, FontsAreListedUntilRemoved) {
    auto* textures = manager;
    EXPECT_EQ(textures->GetNumFonts(), 1u);
    IFont* other = textures->CreateFont("No Such Face At All", 12);  // falls back to a face that exists
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(textures->GetNumFonts(), 2u);
    EXPECT_TRUE(textures->RemoveFont(other));
    EXPECT_FALSE(textures->RemoveFont(other));
    EXPECT_FALSE(textures->RemoveFont(nullptr));
    EXPECT_EQ(textures->GetNumFonts(), 1u);

    EXPECT_EQ(textures->CreateFont("Arial", 0), nullptr);  // no height: the device makes no font
    EXPECT_EQ(textures->GetNumFonts(), 1u);
}

TEST_F(FontTest, AFontTheDeviceCannotMakeIsAnErrorOfItsConstruction) {
    try {
        CFontDX broken(nullptr, "Arial", 12);
        ADD_FAILURE() << "made a font without a device";
    } catch (const CErrorException& error) {
        EXPECT_EQ(error.Code(), kResourceNotFound);
    }
}

}  // namespace
