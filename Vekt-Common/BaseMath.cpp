#include "Vekt-Common/BaseMath.h"

#include "Vekt-Common/Interface/Exceptions.h"

namespace vekt {

void SinCos(float angle, float* sine, float* cosine) {
    VEKT_GUARD("vekt::SinCos", [&] {
        if (sine == nullptr || cosine == nullptr) VEKT_FATAL("Invalid parameter");
        *sine = std::sin(angle);
        *cosine = std::cos(angle);
    });
}

void CVector3::Normalise() {
    const float squaredLength = x * x + y * y + z * z;
    if (::vekt::IsZero(squaredLength)) {
        x = y = z = 0.0f;
        return;
    }
    *this *= InvSqrt(squaredLength);
}

CVector3 Normalised(const CVector3& v) {
    CVector3 copy = v;
    copy.Normalise();
    return copy;
}

CVector3 Cross(const CVector3& a, const CVector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

unsigned Round(unsigned value, unsigned multiple, ERoundingMethod method) {
    return VEKT_GUARD("vekt::Round", [&]() -> unsigned {
        if (method > kRoundNearest) VEKT_FATAL("Invalid rounding method");
        if (multiple == 0) VEKT_FATAL("Invalid parameter");
        switch (method) {
        case kRoundExact:
            return value % multiple == 0 ? value : kNotAMultiple;
        case kRoundDown:
            return multiple * (value / multiple);
        case kRoundUp:
            return multiple * ((value + multiple - 1) / multiple);
        case kRoundNearest:
            return multiple * ((value + multiple / 2) / multiple);
        }
        return value;  // not reached: every method is handled above
    });
}

}  // namespace vekt
