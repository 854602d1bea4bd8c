/*
 * Compares a vector3 or matrix44 with its expected value one component at a time through
 * EXPECT_NEAR, so every component is checked and each failing one is reported, matrix elements
 * with their row and column.
 */
#ifndef TEST_MATHEXPECT_H
#define TEST_MATHEXPECT_H
// Component-wise comparisons of math values within a tolerance.
#include <gtest/gtest.h>
#include "mathlib/matrix.h"
#include "mathlib/quaternion.h"
#include "mathlib/vector.h"

inline void ExpectVec3(const vector3& expected, const vector3& actual, float tol)
{
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
}

inline void ExpectMatrix(const matrix44& expected, const matrix44& actual, float tol)
{
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            EXPECT_NEAR(expected.m[i][j], actual.m[i][j], tol) << "element [" << i << "][" << j << "]";
}

#endif
