#pragma once
// What the font and sprite tests share: a device on a window large enough for text, drawing
// inside a scene, and where ink landed in the picture read back.

#include <cstdint>
#include <vector>

#include "D3D9TestSupport.h"

namespace d3dx9_test {

// The bounding box (right and bottom exclusive) of the pixels that differ from the background.
struct SInk {
    int left = 0, top = 0, right = 0, bottom = 0;
    int count = 0;
    bool Empty() const { return count == 0; }
    bool Inside(const RECT& rect) const {
        return Empty() || (left >= rect.left && top >= rect.top && right <= rect.right && bottom <= rect.bottom);
    }
};

class DrawingTest : public d3d9_test::DeviceTest {
protected:
    static constexpr int kTargetWidth = 320;
    static constexpr int kTargetHeight = 160;

    DrawingTest() : DeviceTest(kTargetWidth, kTargetHeight) {}

    void ClearTarget(D3DCOLOR colour) {
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colour, 1.0f, 0), D3D_OK);
    }

    // Ink within the rows [top, bottom) and columns [left, right) of the picture (all by default).
    SInk InkOf(const std::vector<std::uint32_t>& picture, D3DCOLOR background, RECT area = {0, 0, kTargetWidth,
                                                                                             kTargetHeight}) const {
        SInk ink;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                if (Pixel(picture, x, y) == (background & 0x00FFFFFFu)) continue;
                if (ink.count++ == 0) {
                    ink = {x, y, x + 1, y + 1, 1};
                    continue;
                }
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x + 1);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
        }
        return ink;
    }
};

}  // namespace d3dx9_test
