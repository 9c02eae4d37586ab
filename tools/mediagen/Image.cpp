/*
 * Keeps a picture as packed RGB bytes, row by row from the top, and turns it into a JPEG file.
 * Fill samples a shading function at each texel's centre and rounds to bytes, At reads a texel
 * back as floats in [0, 1], and EncodeJpeg hands the bytes to libjpeg-turbo's compressor and
 * returns the compressed file.
 */
#include "tools/mediagen/Image.h"

#include <turbojpeg.h>

#include <cmath>
#include <memory>
#include <stdexcept>

#include "tools/mediagen/Noise.h"

namespace mediagen {

namespace {

// The value is clamped first, then rounded to the nearest step: 0.5 gives 127.5, which rounds to
// 128.
std::uint8_t ToByte(float value) { return static_cast<std::uint8_t>(std::lround(Clamp01(value) * 255.0f)); }

struct SCompressorCloser {
    // Lets a unique_ptr own the compressor handle, so it is destroyed on every way out of
    // EncodeJpeg, the throw included.
    void operator()(void* handle) const { tjDestroy(handle); }
};

}  // namespace

SColour Mix(const SColour& a, const SColour& b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t)};
}

SColour Scale(const SColour& colour, float factor) {
    return {colour.r * factor, colour.g * factor, colour.b * factor};
}

CImage::CImage(int width, int height)
    : width_(width), height_(height), rgb_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {}

void CImage::Fill(const std::function<SColour(float u, float v)>& shade) {
    std::size_t at = 0;
    for (int y = 0; y < height_; ++y) {
        // These are texel centres, never 0 or 1: with a height of 4, row 0 gives v = 0.125 and row
        // 3 gives 0.875.
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height_);
        for (int x = 0; x < width_; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width_);
            const SColour colour = shade(u, v);
            rgb_[at++] = ToByte(colour.r);
            rgb_[at++] = ToByte(colour.g);
            rgb_[at++] = ToByte(colour.b);
        }
    }
}

SColour CImage::At(int x, int y) const {
    // Three bytes a texel, rows packed: in a picture 4 wide, texel (2, 1) starts at byte (1·4 +
    // 2)·3 = 18.
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 3;
    return {rgb_[at] / 255.0f, rgb_[at + 1] / 255.0f, rgb_[at + 2] / 255.0f};
}

std::string EncodeJpeg(const CImage& image, int quality) {
    const std::unique_ptr<void, SCompressorCloser> compressor(tjInitCompress());
    if (!compressor) throw std::runtime_error("cannot start the JPEG compressor");
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // A pitch of 0 means rows of width·3 bytes with no padding. A null buffer and a zero size let
    // the library allocate the output.
    const int result = tjCompress2(compressor.get(), image.Bytes().data(), image.Width(), 0, image.Height(), TJPF_RGB,
                                   &jpeg, &size, TJSAMP_444, quality, TJFLAG_ACCURATEDCT);
    if (result != 0) {
        // Any buffer the library allocated is released before the error is raised.
        tjFree(jpeg);
        throw std::runtime_error(std::string("JPEG compression failed: ") + tjGetErrorStr2(compressor.get()));
    }
    // The buffer belongs to the library and must be freed with tjFree, so its bytes are copied
    // into the string first.
    std::string file(reinterpret_cast<const char*>(jpeg), size);
    tjFree(jpeg);
    return file;
}

}  // namespace mediagen
