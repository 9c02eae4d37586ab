#pragma once
// The core engine's small value types and scalar helpers: vectors, the quaternion that feeds a
// matrix constructor, tolerant comparisons, and integer rounding to a multiple.
//
// All of these are plain values: nothing allocates, nothing is virtual, and they are meant to be
// passed by const reference and returned by value. Angles are radians.

#include <cmath>

namespace vekt {

// Two floats closer than this are treated as equal; a float nearer to zero than this is zero.
inline constexpr float kTolerance = 1e-6f;

// The largest angle still treated as less than a half turn: four representable steps below the
// float nearest pi, so that rounding of a true half turn never passes for a smaller angle.
inline constexpr float kAlmostPi = 3.1415918f;

// |a - b| < kTolerance.
inline bool IsEqual(float a, float b) { return std::fabs(a - b) < kTolerance; }

// |x| < kTolerance.
inline bool IsZero(float x) { return std::fabs(x) < kTolerance; }

// Sine and cosine of one angle, computed together. A null output throws "Invalid parameter".
void SinCos(float angle, float* sine, float* cosine);

// 1 / sqrt(x).
inline float InvSqrt(float x) { return 1.0f / std::sqrt(x); }

class CVector3 {
public:
    float x, y, z;

    // Components left unset, like every value type of the maths.
    CVector3() = default;
    constexpr CVector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    // Scales to unit length in place; a vector too short to have a direction becomes (0, 0, 0).
    void Normalise();
    // True when the squared length is within the tolerance of zero.
    bool IsZero() const { return ::vekt::IsZero(x * x + y * y + z * z); }

    CVector3& operator+=(const CVector3& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    CVector3& operator-=(const CVector3& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    CVector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
};

inline CVector3 operator+(const CVector3& a, const CVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline CVector3 operator-(const CVector3& a, const CVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline CVector3 operator-(const CVector3& v) { return {-v.x, -v.y, -v.z}; }
inline CVector3 operator*(const CVector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
inline CVector3 operator*(float s, const CVector3& v) { return v * s; }

// A normalised copy of v (same rule as CVector3::Normalise).
CVector3 Normalised(const CVector3& v);
CVector3 Cross(const CVector3& a, const CVector3& b);
inline float Dot(const CVector3& a, const CVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float Distance(const CVector3& a, const CVector3& b) { return (a - b).Length(); }

inline constexpr CVector3 kOrigin(0.0f, 0.0f, 0.0f);
inline constexpr CVector3 kXAxis(1.0f, 0.0f, 0.0f);
inline constexpr CVector3 kYAxis(0.0f, 1.0f, 0.0f);
inline constexpr CVector3 kZAxis(0.0f, 0.0f, 1.0f);

// Four floats; also the type of one matrix column.
class CVector4 {
public:
    float x, y, z, w;

    CVector4() = default;
    constexpr CVector4(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue) {}

    // Drops w: a column read as a direction or a position.
    constexpr operator CVector3() const { return {x, y, z}; }

    CVector4& operator+=(const CVector4& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        w += v.w;
        return *this;
    }
    CVector4& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    CVector4& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }
};

inline CVector4 operator+(const CVector4& a, const CVector4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline CVector4 operator*(const CVector4& v, float s) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
inline CVector4 operator*(float s, const CVector4& v) { return v * s; }

// A rotation as a unit quaternion; only used to build a rotation matrix.
class CQuaternion {
public:
    float w, x, y, z;

    CQuaternion() = default;
    constexpr CQuaternion(float wValue, float xValue, float yValue, float zValue)
        : w(wValue), x(xValue), y(yValue), z(zValue) {}
};

enum ERoundingMethod : unsigned {
    kRoundExact = 0,    // value itself when it is a multiple, otherwise kNotAMultiple
    kRoundDown = 1,     // largest multiple not above value
    kRoundUp = 2,       // smallest multiple not below value
    kRoundNearest = 3,  // nearest multiple; halfway rounds up
};

// What kRoundExact answers for a value that is not a multiple.
inline constexpr unsigned kNotAMultiple = 2147483646u;

// Rounds value to a multiple of multiple, in unsigned 32-bit arithmetic (which wraps near the
// top of the range). Throws "Invalid rounding method" for a method above 3, and "Invalid
// parameter" for a multiple of 0, which has no multiples to round to.
unsigned Round(unsigned value, unsigned multiple, ERoundingMethod method);

}  // namespace vekt
