#pragma once
// The little vector arithmetic the media need: directions, normals and areas.

#include <array>

namespace mediagen {

using Vector3 = std::array<float, 3>;

Vector3 Normalised(const Vector3& v);
float Dot(const Vector3& a, const Vector3& b);
Vector3 Cross(const Vector3& a, const Vector3& b);

}  // namespace mediagen
