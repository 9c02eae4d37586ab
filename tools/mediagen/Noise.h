#pragma once
// Deterministic noise for the generated media: every value comes from integer hashing of lattice
// points, so the same call gives the same number on every run. A positive period makes the noise
// repeat after that many lattice cells, which is what lets a texture tile without a seam.

#include <cstdint>

namespace mediagen {

// A number in [0, 1) for the lattice point (x, y) and the seed.
float Hash01(std::int32_t x, std::int32_t y, std::uint32_t seed);

// Gradient noise in about [-0.7, 0.7], one lattice cell per unit, repeating every `period` cells
// along both axes when period > 0.
float GradientNoise(float x, float y, std::int32_t period, std::uint32_t seed);

// Sums `octaves` layers of gradient noise, each at twice the frequency and half the amplitude of
// the one before, scaled to about [-1, 1]. The period doubles with the frequency, so a periodic
// sum repeats where its first octave does.
float FractalNoise(float x, float y, int octaves, std::int32_t period, std::uint32_t seed);

// Noise of one variable around a circle: repeats after 2π, about [-1, 1].
float CircularNoise(float angle, int cells, int octaves, std::uint32_t seed);

float SmoothStep(float edge0, float edge1, float x);
float Clamp01(float x);
float Lerp(float a, float b, float t);

}  // namespace mediagen
