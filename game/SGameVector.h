#pragma once

namespace game {

// The game's vector. For directions and velocities w holds the length of (x, y, z), kept up to date
// by the operations that change the vector; for position snapshots w is 0.
struct SGameVector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    // Stores x, y, z and their length.
    void Set(float newX, float newY, float newZ);
    void UpdateLength();
    // Scales to the given length; a negative length reverses the direction. A zero vector has no
    // direction to keep and stays zero (with w = 0).
    void SetLength(float length);
    // The unit vector of the same direction (w = 0); the zero vector for a zero vector.
    SGameVector Normalised() const;
    // This × (0, 1, 0) = (-z, 0, x).
    SGameVector CrossUp() const;
    float Dot(const SGameVector& other) const;
    // Turns about the Y axis by `radians`, the way a model's RotateY turns its forward axis, and
    // keeps the stored length.
    void Turn(float radians);
};

// Componentwise difference.
SGameVector operator-(const SGameVector& a, const SGameVector& b);
// Euclidean distance of the x, y, z parts.
float Distance(const SGameVector& a, const SGameVector& b);

}  // namespace game
