/*
 * Test helpers for point arrays: pointArray builds a KcArray from a brace list, and samePoints
 * compares one against a brace list as a gtest assertion whose failure message names the mismatch.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "KcArray.h"
#include "KcGePoint2d.h"

// An array of the points given.
inline KcArray<KcGePoint2d> pointArray(std::initializer_list<KcGePoint2d> list)
{
    KcArray<KcGePoint2d> result;
    for (const KcGePoint2d& point : list)
        result.append(point);
    return result;
}

// Whether the array holds exactly those points, each coordinate within `tol`.
inline ::testing::AssertionResult samePoints(const KcArray<KcGePoint2d>& actual,
                                             std::initializer_list<KcGePoint2d> expected, double tol = 1e-12)
{
    // Counts are checked first, so the indexing below never runs past either end.
    if (actual.length() != int32_t(expected.size()))
        return ::testing::AssertionFailure() << actual.length() << " points, not " << expected.size();
    int32_t i = 0;
    for (const KcGePoint2d& want : expected) {
        // Each axis is tested on its own against tol; the first bad point stops the loop.
        if (std::fabs(actual[i].x - want.x) > tol || std::fabs(actual[i].y - want.y) > tol)
            return ::testing::AssertionFailure() << "point " << i << " is (" << actual[i].x << ", " << actual[i].y
                                                 << "), not (" << want.x << ", " << want.y << ")";
        ++i;
    }
    return ::testing::AssertionSuccess();
}
