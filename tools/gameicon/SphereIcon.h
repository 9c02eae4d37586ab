#pragma once
// The game's icon: the player's sphere in its own skin, seen from a little above so that its yellow
// cap shows, shaded the way the game shades it, on a transparent square.

#include <cstdint>
#include <vector>

namespace gameicon {

// size × size pixels, rows top to bottom, four bytes a pixel (red, green, blue, straight alpha).
// The sphere's edge is smoothed by 4 × 4 samples a pixel. Sizes from 1 up.
std::vector<std::uint8_t> SphereIcon(int size);

}  // namespace gameicon
