#include "tools/mediagen/Textures.h"

#include <algorithm>
#include <cmath>

#include "tools/mediagen/Lighting.h"
#include "tools/mediagen/Noise.h"
#include "tools/mediagen/SkyProjection.h"

namespace mediagen {

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kHalfPi = 1.57079632679f;
constexpr int kGroundSize = 512;

// Per-texel grain in [0, 1): the fine speckle no smooth noise gives.
float Grain(float u, float v, int size, std::uint32_t seed) {
    return Hash01(static_cast<std::int32_t>(u * static_cast<float>(size)), static_cast<std::int32_t>(v * static_cast<float>(size)), seed);
}

SColour Add(const SColour& a, const SColour& b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

}  // namespace

CImage SandTexture() {
    CImage image(kGroundSize, kGroundSize);
    image.Fill([](float u, float v) {
        const float patches = FractalNoise(u * 4.0f, v * 4.0f, 4, 4, 1);
        // Wind ripples: whole waves across the tile, bent by noise that tiles as well.
        const float bend = 1.5f * FractalNoise(u * 3.0f, v * 3.0f, 2, 3, 2);
        const float ripples = std::sin(kTwoPi * (7.0f * u + 3.0f * v) + bend);
        const float grain = Grain(u, v, kGroundSize, 3);
        float light = 0.93f + 0.05f * patches + 0.03f * ripples + 0.08f * (grain - 0.5f);
        const float speck = Grain(u, v, kGroundSize, 4);
        if (speck > 0.992f) light *= 0.7f;
        return Scale({0.96f, 0.87f, 0.67f}, light);
    });
    return image;
}

CImage GrassTexture() {
    CImage image(kGroundSize, kGroundSize);
    image.Fill([](float u, float v) {
        const float patches = 0.5f + 0.5f * FractalNoise(u * 4.0f, v * 4.0f, 5, 4, 5);
        const float tufts = FractalNoise(u * 32.0f, v * 32.0f, 2, 32, 6);
        const float grain = Grain(u, v, kGroundSize, 7);
        SColour colour = Mix({0.28f, 0.52f, 0.17f}, {0.50f, 0.72f, 0.26f}, patches);
        colour = Scale(colour, 0.86f + 0.16f * tufts + 0.2f * (grain - 0.5f));
        // A sprinkle of small flowers.
        if (Grain(u, v, kGroundSize / 2, 8) > 0.996f) colour = Mix(colour, {1.0f, 0.95f, 0.55f}, 0.7f);
        return colour;
    });
    return image;
}

CImage RockTexture() {
    CImage image(kGroundSize, kGroundSize);
    image.Fill([](float u, float v) {
        const float body = FractalNoise(u * 4.0f, v * 4.0f, 5, 4, 9);
        const float crackLine = std::abs(GradientNoise(u * 6.0f, v * 6.0f, 6, 10) + 0.35f * GradientNoise(u * 12.0f, v * 12.0f, 12, 11));
        const float crack = SmoothStep(0.05f, 0.0f, crackLine);
        const float lichen = SmoothStep(0.35f, 0.6f, FractalNoise(u * 8.0f, v * 8.0f, 3, 8, 12));
        const float grain = Grain(u, v, kGroundSize, 13);
        SColour colour = Scale({0.60f, 0.58f, 0.55f}, 0.86f + 0.18f * body + 0.12f * (grain - 0.5f));
        colour = Mix(colour, {0.64f, 0.66f, 0.44f}, 0.6f * lichen);
        return Scale(colour, 1.0f - 0.45f * crack);
    });
    return image;
}

CImage WaterTexture() {
    CImage image(kGroundSize, kGroundSize);
    image.Fill([](float u, float v) {
        const float swell = FractalNoise(u * 3.0f, v * 3.0f, 4, 3, 14);
        // Bright crests along the noise's zero lines, bent by the swell (which repeats, so the
        // bent lines repeat too).
        const float wave = 1.0f - std::abs(GradientNoise(u * 8.0f + 0.6f * swell, v * 8.0f, 8, 15));
        const float ripple = 1.0f - std::abs(GradientNoise(u * 16.0f, v * 16.0f - 0.5f * swell, 16, 16));
        const float crest = 0.16f * std::pow(wave, 12.0f) + 0.07f * std::pow(ripple, 14.0f);
        const SColour body = Mix({0.74f, 0.88f, 0.97f}, {0.86f, 0.96f, 1.0f}, 0.5f + 0.5f * swell);
        return Add(body, {crest, crest, crest});
    });
    return image;
}

CImage SkyTexture() {
    const Vector3 sun = SunDirection();
    CImage image(1024, 1024);
    image.Fill([&sun](float u, float v) {
        const float elevation = SkyElevation(u, v);
        const SColour haze{0.80f, 0.89f, 0.97f};
        if (elevation < 0.0f) return Mix(haze, {0.32f, 0.48f, 0.62f}, SmoothStep(0.0f, 0.35f, -elevation));
        const Vector3 direction = SkyDirection(u, v);
        const float towardsHorizon = 1.0f - elevation / kHalfPi;
        SColour colour = Mix({0.18f, 0.40f, 0.82f}, haze, std::pow(towardsHorizon, 2.4f));
        // Clouds on a flat layer overhead, thinning out towards the horizon where the layer
        // would be seen edge on.
        const float fade = SmoothStep(0.12f, 0.4f, elevation);
        if (fade > 0.0f) {
            const float reach = 1.0f / direction[1];
            const float x = direction[0] * reach * 1.2f;
            const float z = direction[2] * reach * 1.2f;
            const float cover = FractalNoise(x + 7.0f, z + 3.0f, 5, 0, 17);
            const float density = SmoothStep(0.0f, 0.55f, cover) * fade;
            // Thicker cloud towards the sun is in its own shadow: grey undersides.
            const float shadow = SmoothStep(0.0f, 0.5f, FractalNoise(x + 7.0f + 0.12f * sun[0], z + 3.0f + 0.12f * sun[2], 5, 0, 17) - cover + 0.25f);
            const SColour cloud = Mix({0.99f, 0.99f, 1.0f}, {0.70f, 0.74f, 0.82f}, shadow);
            colour = Mix(colour, cloud, density);
        }
        const float towardsSun = std::max(0.0f, Dot(direction, sun));
        const float glow = 0.9f * std::pow(towardsSun, 900.0f) + 0.22f * std::pow(towardsSun, 14.0f);
        return Add(colour, {glow, glow, glow * 0.85f});
    });
    return image;
}

namespace {

constexpr int kSphereSkinWidth = 512;
constexpr int kSphereSkinHeight = 256;
constexpr int kCubeSkinSize = 256;
// Edges are blended over this much of the texture, so that patterns do not flicker when small.
constexpr float kEdge = 0.006f;

// 1 inside [from, to], 0 outside, with soft edges.
float Inside(float value, float from, float to) {
    return SmoothStep(from - kEdge, from + kEdge, value) * SmoothStep(to + kEdge, to - kEdge, value);
}

// A sphere's poles as caps: 1 within `size` of either pole.
float Caps(float v, float size) { return 1.0f - Inside(v, size, 1.0f - size); }

// Distance of (u, v) to the face's nearest edge, 0 on the edge and 0.5 at the centre.
float ToEdge(float u, float v) { return std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v)); }

}  // namespace

CImage PlayerSphereSkin() {
    CImage image(kSphereSkinWidth, kSphereSkinHeight);
    image.Fill([](float u, float v) {
        const float white = SmoothStep(-0.08f, 0.08f, std::sin(kTwoPi * 3.0f * u));
        SColour colour = Mix({0.10f, 0.36f, 0.95f}, {0.97f, 0.97f, 0.97f}, white);
        return Mix(colour, {1.0f, 0.84f, 0.12f}, Caps(v, 0.09f));
    });
    return image;
}

CImage EnemySphereSkin() {
    CImage image(kSphereSkinWidth, kSphereSkinHeight);
    image.Fill([](float u, float v) {
        float black = std::max(Caps(v, 0.08f), std::max(Inside(v, 0.19f, 0.25f), Inside(v, 0.34f, 0.40f)));
        black = std::max(black, std::max(Inside(v, 0.60f, 0.66f), Inside(v, 0.75f, 0.81f)));
        // A row of black teeth round the middle.
        const float tooth = 1.0f - std::abs(std::fmod(u * 16.0f, 1.0f) * 2.0f - 1.0f);
        black = std::max(black, Inside(std::abs(v - 0.5f), -1.0f, 0.05f * tooth + 0.01f));
        return Mix({0.86f, 0.09f, 0.07f}, {0.07f, 0.05f, 0.05f}, black);
    });
    return image;
}

CImage HyperSphereSkin() {
    CImage image(kSphereSkinWidth, kSphereSkinHeight);
    image.Fill([](float u, float v) {
        const float zigzag = std::abs(std::fmod(u * 12.0f, 1.0f) * 2.0f - 1.0f) * 2.0f - 1.0f;
        float magenta = 0.0f;
        for (float band : {0.2f, 0.38f, 0.56f, 0.74f}) {
            const float centre = band + 0.045f * zigzag;
            magenta = std::max(magenta, Inside(v, centre - 0.03f, centre + 0.03f));
        }
        SColour colour = Mix({1.0f, 0.90f, 0.18f}, {0.92f, 0.12f, 0.78f}, magenta);
        const float glow = std::max(SmoothStep(0.12f, 0.02f, v), SmoothStep(0.88f, 0.98f, v));
        return Mix(colour, {1.0f, 1.0f, 0.92f}, glow);
    });
    return image;
}

CImage CubeSkin() {
    CImage image(kCubeSkinSize, kCubeSkinSize);
    image.Fill([](float u, float v) {
        const float edge = ToEdge(u, v);
        SColour colour = Mix({0.62f, 0.88f, 1.0f}, {0.86f, 0.97f, 1.0f}, SmoothStep(0.5f, 0.1f, std::hypot(u - 0.35f, v - 0.35f)));
        colour = Mix(colour, {1.0f, 1.0f, 1.0f}, Inside(edge, 0.14f, 0.17f) * 0.8f);
        return Mix(colour, {0.10f, 0.42f, 0.78f}, SmoothStep(0.13f, 0.11f, edge));
    });
    return image;
}

CImage HyperCubeSkin() {
    CImage image(kCubeSkinSize, kCubeSkinSize);
    image.Fill([](float u, float v) {
        const float edge = ToEdge(u, v);
        SColour colour = Mix({1.0f, 0.62f, 0.05f}, {1.0f, 0.86f, 0.20f}, SmoothStep(0.05f, 0.45f, edge));
        // A five-pointed star, point up: its radius swings between the points and the notches.
        const float dx = u - 0.5f;
        const float dy = 0.5f - v;
        const float angle = std::atan2(dx, dy);
        const float point = std::abs(std::fmod(angle / kTwoPi * 5.0f + 5.0f, 1.0f) * 2.0f - 1.0f);
        const float reach = 0.15f + 0.21f * point;
        const float distance = std::hypot(dx, dy);
        colour = Mix(colour, {0.92f, 0.10f, 0.08f}, SmoothStep(reach + kEdge * 2.0f, reach - kEdge * 2.0f, distance));
        colour = Mix(colour, {1.0f, 1.0f, 0.85f}, SmoothStep(0.08f, 0.04f, distance));
        return Mix(colour, {0.70f, 0.22f, 0.03f}, SmoothStep(0.11f, 0.09f, edge));
    });
    return image;
}

}  // namespace mediagen
