#include "tools/gameicon/SphereIcon.h"

#include <algorithm>
#include <cmath>

#include "tools/mediagen/Textures.h"

namespace gameicon {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kSamplesAcross = 4;
constexpr float kRadius = 0.47f;     // of the icon's width: a thin margin all round
constexpr float kTilt = 0.55f;       // radians the north pole leans towards the viewer
constexpr float kSpin = 0.35f;       // radians about the pole, so a white segment faces front
constexpr float kHighlight = 0.45f;  // strength of the sun's glint on the upper left

struct SSample {
    bool covered = false;
    mediagen::SColour colour;
};

// The skin at a direction from the sphere's centre, in the sphere's own frame (y through the cap),
// on the globe map the sphere model uses: u round from +x towards +z, v down from the north pole.
mediagen::SColour SkinAt(const mediagen::CImage& skin, float x, float y, float z) {
    float u = std::atan2(z, x) / (2.0f * kPi);
    if (u < 0.0f) u += 1.0f;
    const float v = std::acos(std::clamp(y, -1.0f, 1.0f)) / kPi;
    const int column = std::min(skin.Width() - 1, static_cast<int>(u * static_cast<float>(skin.Width())));
    const int row = std::min(skin.Height() - 1, static_cast<int>(v * static_cast<float>(skin.Height())));
    return skin.At(column, row);
}

// What the viewer sees at (sx, sy) in [-1, 1]² across the sphere's disc, y up.
SSample SampleAt(const mediagen::CImage& skin, float sx, float sy) {
    const float rimDistance = sx * sx + sy * sy;
    if (rimDistance > 1.0f) return {};
    const float sz = std::sqrt(1.0f - rimDistance);  // towards the viewer
    // Into the sphere's frame: undo the tilt about x, then the spin about the pole.
    const float y = sy * std::cos(kTilt) + sz * std::sin(kTilt);
    const float z = -sy * std::sin(kTilt) + sz * std::cos(kTilt);
    const float x = sx * std::cos(kSpin) - z * std::sin(kSpin);
    const float zSpun = sx * std::sin(kSpin) + z * std::cos(kSpin);
    // The game's light: bright on top, darker towards and under the rim.
    const float light = 0.5f + 0.5f * std::pow(std::max(y, 0.0f), 0.7f) - 0.1f * std::max(-y, 0.0f);
    mediagen::SColour colour = mediagen::Scale(SkinAt(skin, x, y, zSpun), light);
    // A glint where the view's normal meets the sun, up and to the left.
    const float towardsSun = std::max(0.0f, -0.45f * sx + 0.55f * sy + 0.70f * sz);
    colour = mediagen::Mix(colour, {1.0f, 1.0f, 1.0f}, kHighlight * std::pow(towardsSun, 24.0f));
    return {true, colour};
}

std::uint8_t Byte(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

std::vector<std::uint8_t> SphereIcon(int size) {
    const mediagen::CImage skin = mediagen::PlayerSphereSkin();
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 0);
    const float scale = 2.0f * kRadius * static_cast<float>(size);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            mediagen::SColour sum;
            int covered = 0;
            for (int sample = 0; sample < kSamplesAcross * kSamplesAcross; ++sample) {
                const float fx = static_cast<float>(px) + (static_cast<float>(sample % kSamplesAcross) + 0.5f) / kSamplesAcross;
                const float fy = static_cast<float>(py) + (static_cast<float>(sample / kSamplesAcross) + 0.5f) / kSamplesAcross;
                const float half = 0.5f * static_cast<float>(size);
                const SSample seen = SampleAt(skin, 2.0f * (fx - half) / scale, 2.0f * (half - fy) / scale);
                if (!seen.covered) continue;
                sum = {sum.r + seen.colour.r, sum.g + seen.colour.g, sum.b + seen.colour.b};
                ++covered;
            }
            if (covered == 0) continue;
            std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(py) * static_cast<std::size_t>(size) + static_cast<std::size_t>(px)) * 4];
            const float share = 1.0f / static_cast<float>(covered);
            pixel[0] = Byte(sum.r * share);
            pixel[1] = Byte(sum.g * share);
            pixel[2] = Byte(sum.b * share);
            pixel[3] = Byte(static_cast<float>(covered) / (kSamplesAcross * kSamplesAcross));
        }
    }
    return rgba;
}

}  // namespace gameicon
