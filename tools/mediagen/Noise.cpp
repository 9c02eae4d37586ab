/*
 * Hash01 turns lattice coordinates and a seed into a number. GradientNoise uses that number to
 * pick a unit gradient at each corner of a cell, then blends the four corner dot products with the
 * quintic fade. FractalNoise sums octaves of it, and CircularNoise lays one row of it around a
 * circle. Corner indices are wrapped by the period before hashing, which is what makes periodic
 * noise repeat exactly.
 */
#include "tools/mediagen/Noise.h"

#include <cmath>

namespace mediagen {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Scrambles the bits with shifts and multiplications so that neighbouring inputs give unrelated
// outputs.
std::uint32_t Mix(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

// The % operator keeps the sign of `cell`, so -1 % 4 gives -1, which is then moved to 3. A period
// of zero or less leaves the cell as it is, so nothing repeats.
std::int32_t Wrap(std::int32_t cell, std::int32_t period) {
    if (period <= 0) return cell;
    const std::int32_t wrapped = cell % period;
    return wrapped < 0 ? wrapped + period : wrapped;
}

// The quintic fade keeps the noise's slope continuous across cell borders.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// Unit gradients in 256 evenly spread directions, picked by hash: cheaper than a sine and cosine per
// lattice point, and as even.
struct SGradients {
    float x[256], y[256];
    // The table is filled once, at construction.
    SGradients() {
        for (int i = 0; i < 256; ++i) {
            x[i] = std::cos(kTwoPi * static_cast<float>(i) / 256.0f);
            y[i] = std::sin(kTwoPi * static_cast<float>(i) / 256.0f);
        }
    }
};

float GradientDot(std::int32_t cellX, std::int32_t cellY, float dx, float dy, std::uint32_t seed) {
    // A function-local static, so the table is built on the first call only.
    static const SGradients gradients;
    // Hash01 stays below 1, so pick runs from 0 to 255.
    const auto pick = static_cast<std::size_t>(Hash01(cellX, cellY, seed) * 256.0f);
    return gradients.x[pick] * dx + gradients.y[pick] * dy;
}

}  // namespace

float Hash01(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    // y is mixed with the seed before x is added, so swapping x and y gives a different value.
    const std::uint32_t h = Mix(static_cast<std::uint32_t>(x) * 0x9E3779B1U ^ Mix(static_cast<std::uint32_t>(y) + seed * 0x85EBCA77U));
    // The top 24 bits fit a float exactly, and dividing by 2^24 keeps the result in [0, 1).
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

float GradientNoise(float x, float y, std::int32_t period, std::uint32_t seed) {
    const float floorX = std::floor(x);
    const float floorY = std::floor(y);
    const auto cellX = static_cast<std::int32_t>(floorX);
    const auto cellY = static_cast<std::int32_t>(floorY);
    const float fx = x - floorX;
    const float fy = y - floorY;
    // With a period of 4, x = 3.7 uses corners 3 and 0, so the noise at x = 4 matches the noise at
    // x = 0.
    const std::int32_t x0 = Wrap(cellX, period), x1 = Wrap(cellX + 1, period);
    const std::int32_t y0 = Wrap(cellY, period), y1 = Wrap(cellY + 1, period);
    // Each corner's gradient is dotted with the offset from that corner, which is why fx − 1 is
    // used for the right-hand corners.
    const float bottom = Lerp(GradientDot(x0, y0, fx, fy, seed), GradientDot(x1, y0, fx - 1.0f, fy, seed), Fade(fx));
    const float top =
        Lerp(GradientDot(x0, y1, fx, fy - 1.0f, seed), GradientDot(x1, y1, fx - 1.0f, fy - 1.0f, seed), Fade(fx));
    return Lerp(bottom, top, Fade(fy));
}

float FractalNoise(float x, float y, int octaves, std::int32_t period, std::uint32_t seed) {
    float sum = 0.0f;
    float amplitude = 1.0f;
    float total = 0.0f;
    for (int octave = 0; octave < octaves; ++octave) {
        // Each octave gets its own seed, offset by 101 per octave, so no layer repeats another.
        sum += amplitude * GradientNoise(x, y, period, seed + static_cast<std::uint32_t>(octave) * 101U);
        total += amplitude;
        x *= 2.0f;
        y *= 2.0f;
        amplitude *= 0.5f;
        if (period > 0) period *= 2;
    }
    // Dividing by the summed amplitudes keeps the range near a single octave's, about ±0.7, and
    // the factor of 1.4 stretches that to about ±1.
    return sum / total * 1.4f;
}

float CircularNoise(float angle, int cells, int octaves, std::uint32_t seed) {
    // The angle runs along x over `cells` cells with a period of `cells`, so 2π lands back on the
    // start. Holding y at 0.5 keeps the line off lattice points, where gradient noise is zero.
    return FractalNoise(angle / kTwoPi * static_cast<float>(cells), 0.5f, octaves, cells, seed);
}

float SmoothStep(float edge0, float edge1, float x) {
    // Below edge0 the clamp gives 0, and above edge1 it gives 1. Halfway between the edges, t =
    // 0.5 and the result is 0.5.
    const float t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

float Clamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace mediagen
