#include "game/SGameVector.h"

#include <cmath>

namespace game {

namespace {

float LengthOf(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); }

}  // namespace

void SGameVector::Set(float newX, float newY, float newZ) {
    x = newX;
    y = newY;
    z = newZ;
    UpdateLength();
}

void SGameVector::UpdateLength() { w = LengthOf(x, y, z); }

void SGameVector::SetLength(float length) {
    UpdateLength();
    if (w == 0.0f) {
        return;
    }
    const float factor = length / w;
    x *= factor;
    y *= factor;
    z *= factor;
    w = length;
}

SGameVector SGameVector::Normalised() const {
    const float length = LengthOf(x, y, z);
    if (length == 0.0f) {
        return {};
    }
    return {x / length, y / length, z / length, 0.0f};
}

SGameVector SGameVector::CrossUp() const { return {-z, 0.0f, x, 0.0f}; }

float SGameVector::Dot(const SGameVector& other) const { return x * other.x + y * other.y + z * other.z; }

void SGameVector::Turn(float radians) {
    const float phi = -radians;
    const float oldLength = w;
    const float turnedX = std::cos(phi) * x - std::sin(phi) * z;
    const float turnedZ = std::sin(phi) * x + std::cos(phi) * z;
    x = turnedX;
    z = turnedZ;
    SetLength(oldLength);
}

SGameVector operator-(const SGameVector& a, const SGameVector& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}

float Distance(const SGameVector& a, const SGameVector& b) {
    const SGameVector d = a - b;
    return LengthOf(d.x, d.y, d.z);
}

}  // namespace game
