#pragma once
// An RGB picture made texel by texel, and its JPEG file.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mediagen {

struct SColour {
    float r = 0.0f, g = 0.0f, b = 0.0f;
};

SColour Mix(const SColour& a, const SColour& b, float t);
SColour Scale(const SColour& colour, float factor);

class CImage {
public:
    CImage(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Sets every texel from `shade`, which gets the texel's centre in [0, 1]² (u right, v down).
    void Fill(const std::function<SColour(float u, float v)>& shade);

    SColour At(int x, int y) const;
    const std::vector<std::uint8_t>& Bytes() const { return rgb_; }

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> rgb_;  // rows top to bottom, three bytes a texel
};

// The picture as a baseline JPEG without chroma subsampling, so small patterns keep their colours.
std::string EncodeJpeg(const CImage& image, int quality);

}  // namespace mediagen
