#pragma once
// Checks for the core's vectors and matrices, element by element with a tolerance.

#include <gtest/gtest.h>

#include "Vekt-Common/CMatrix4x4.h"

namespace testing_support {

inline void ExpectVector(const vekt::CVector3& actual, const vekt::CVector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void ExpectMatrixNear(const vekt::CMatrix4x4& actual, const vekt::CMatrix4x4& expected,
                             float tolerance = 1e-5f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.e[i], expected.e[i], tolerance) << "element " << i;
}

}  // namespace testing_support
