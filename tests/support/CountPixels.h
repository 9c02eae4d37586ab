#pragma once
// Counting pixels of a frame read back from the engine, for tests that look at what it drew.

#include <cstdint>
#include <functional>

#include "Vekt-Render/DirectX/BackBufferPicture.h"

namespace testing_support {

// Pixels of the picture inside [left, right) × [top, bottom) for which `wanted` holds.
inline int CountPixels(const vekt::SPicture& picture, int left, int top, int right, int bottom,
                       const std::function<bool(std::uint32_t)>& wanted) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) count += wanted(picture.At(x, y)) ? 1 : 0;
    return count;
}

}  // namespace testing_support
