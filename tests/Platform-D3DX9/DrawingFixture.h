#pragma once
// What the font and sprite tests share: a device on a window large enough for text, where ink
// landed in the picture read back, and states to check that drawing puts back what it changes.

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
    void TearDown() override;

    void ClearTarget(D3DCOLOR colour);
    // Ink within the area of the picture (all of it by default).
    SInk InkOf(const std::vector<std::uint32_t>& picture, D3DCOLOR background,
               RECT area = {0, 0, kTargetWidth, kTargetHeight}) const;

    // Sets render and sampler states, bindings and a shader constant far from both the defaults
    // and what fonts and sprites use; ExpectDistinctStates checks that they are all still there.
    void SetDistinctStates();
    void ExpectDistinctStates();

private:
    IDirect3DTexture9* distinctTexture_ = nullptr;
    IDirect3DVertexBuffer9* distinctBuffer_ = nullptr;
};

}  // namespace d3dx9_test
