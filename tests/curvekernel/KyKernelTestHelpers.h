/*
 * Coordinate-wise tolerance checks for points and vectors: each axis is compared by its own
 * EXPECT_NEAR, so a failure names the axis, and the other axes are still checked.
 */
#pragma once

#include <gtest/gtest.h>

#include "KcGePoint3d.h"
#include "KcGeVector3d.h"

// Coordinate-wise comparisons for the kernel tests.
inline void expectVector(const KcGeVector3d& v, double x, double y, double z, double tol = 1e-12)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

inline void expectPoint(const KcGePoint3d& p, double x, double y, double z, double tol = 1e-12)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}
