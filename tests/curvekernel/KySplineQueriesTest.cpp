/*
 * Tests spline queries: closest point against a brute-force distance, the offset check against
 * curvature radius, self-intersection parameters, corners and splitting at them. It also covers
 * the perpendicular foot on a periodic curve, integration of speed with the arc-length curve built
 * from it, and a spline emptied of its control points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "KyTestCurves.h"
#include "curvekernel/KyCurveFunctions.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KySxXz.h"
#include "curvekernel/KyYtx.h"

namespace
{
// A clamped cubic through n control points on a gentle wave along x.
std::unique_ptr<KyYtx> makeWave(int n)
{
    std::vector<KcGePoint3d> points;
    for (int i = 0; i < n; ++i)
        points.emplace_back(i, std::sin(0.7 * i), 0);
    return makeClampedCubic(points);
}

// Brute-force distance from q to the curve by dense sampling.
double sampledDistance(const KyQx& curve, const KcGePoint3d& q)
{
    // Samples 20001 evenly spaced parameters, fine enough for the 1e-4 tolerance below.
    double best = 1e30;
    const int n = 20000;
    for (int i = 0; i <= n; ++i) {
        KcGePoint3d p;
        curve.evalPoint(curve.startParam() + (curve.endParam() - curve.startParam()) * i / n, p);
        best = std::min(best, p.distanceTo(q));
    }
    return best;
}
} // namespace

TEST(SplineQueries, ClosestPointIsTrueDistanceOnBothSearchPaths)
{
    for (const int n : {19, 20, 30}) {
        auto spline = makeWave(n);
        ASSERT_NE(nullptr, spline);
        for (const KcGePoint3d& q : {KcGePoint3d(4.3, 2.0, 0), KcGePoint3d(10.2, -1.5, 0.5), KcGePoint3d(-2, 0, 0)}) {
            KcGePoint3d closest;
            double t = -1.0;
            double d = -1.0;
            // Each distance is checked against the sampled one and against the returned point, and
            // the point against the curve at the returned t.
            ASSERT_EQ(0, spline->closestPointExcept(q, closest, t, d, 1e-9, 1e30)) << n;
            EXPECT_NEAR(sampledDistance(*spline, q), d, 1e-4) << n;
            EXPECT_NEAR(d, closest.distanceTo(q), 1e-9);
            KcGePoint3d at;
            spline->evalPoint(t, at);
            EXPECT_NEAR(0.0, at.distanceTo(closest), 1e-9);
        }
    }
}

TEST(SplineQueries, CheckOffsetComparesDistanceWithCurvatureRadiusOnItsSide)
{
    // The counter-clockwise quarter of the unit circle: radius 1, centre on the left.
    auto arc = makeRationalQuarterCircle();
    // Positive offsets go toward the centre here: 0.5 is within radius 1 and 1.5 passes it, while
    // -1.5 goes outward and is accepted.
    EXPECT_EQ(0, arc->checkOffset(0.0, nullptr));
    EXPECT_EQ(0, arc->checkOffset(0.5, nullptr));
    EXPECT_EQ(KyKernel::kOffsetBeyondRadius, arc->checkOffset(1.5, nullptr));
    EXPECT_EQ(0, arc->checkOffset(-1.5, nullptr));
}

TEST(SplineQueries, SelfIntersectionListsEndsOfOpenSplineAndCrossingOfFigureEight)
{
    auto open = makeClampedCubic();
    KySxXz params;
    // An open spline reports its two ends, 0 and 3, among its self-intersection parameters.
    EXPECT_EQ(0, open->selfIntersectionParams(params, 1e-6));
    EXPECT_TRUE(params.contains(0.0, 1e-9));
    EXPECT_TRUE(params.contains(3.0, 1e-9));

    auto eight = makeFigureEightSpline();
    KySxXz crossing;
    // The figure eight gives exactly two parameters, both mapping to the origin and more than 1
    // apart.
    EXPECT_EQ(0, eight->selfIntersectionParams(crossing, 1e-6));
    ASSERT_EQ(2, crossing.count());
    for (int32_t i = 0; i < 2; ++i) {
        KcGePoint3d p;
        eight->evalPoint(crossing[i], p);
        EXPECT_NEAR(0.0, p.distanceTo(KcGePoint3d(0, 0, 0)), 1e-6);
    }
    EXPECT_GT(std::fabs(crossing[1] - crossing[0]), 1.0);
}

TEST(SplineQueries, CornerFoundOnlyWhereControlPolygonBends)
{
    // Cubic with a triple knot at 1: control point 3 is the corner vertex.
    auto corner = makeSpline(3, {0, 0, 0, 0, 1, 1, 1}, 2.0,
                             {KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0), KcGePoint3d(2, 0, 0), KcGePoint3d(3, 0, 0),
                              KcGePoint3d(3, 1, 0), KcGePoint3d(3, 2, 0), KcGePoint3d(3, 3, 0)});
    ASSERT_NE(nullptr, corner);
    double next = -1.0;
    // Points 2, 3 and 4 turn from along x to along y at the triple knot, so the next corner after
    // 0 is at 1.
    EXPECT_EQ(0, corner->nextCornerParam(0.0, next));
    EXPECT_DOUBLE_EQ(1.0, next);

    auto straight = makeSpline(3, {0, 0, 0, 0, 1, 1, 1}, 2.0,
                               {KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0), KcGePoint3d(2, 0, 0), KcGePoint3d(3, 0, 0),
                                KcGePoint3d(4, 0, 0), KcGePoint3d(5, 1, 0), KcGePoint3d(6, 3, 0)});
    ASSERT_NE(nullptr, straight);
    // Points 2, 3 and 4 are collinear at the triple knot, so no corner is found.
    EXPECT_EQ(KyKernel::kNoResult, straight->nextCornerParam(0.0, next));

    // Splitting at corners: one corner gives two pieces.
    KyYtx* rest = corner.release();
    int count = 0;
    KyQx* piece = nullptr;
    // Each call cuts off the piece up to the next corner and keeps the remainder in rest. The
    // second call finds no corner, hands back rest itself and counts two pieces.
    EXPECT_EQ(0, rest->toUnboundedLine(count, piece));
    ASSERT_NE(nullptr, piece);
    EXPECT_DOUBLE_EQ(1.0, piece->endParam());
    EXPECT_DOUBLE_EQ(1.0, rest->startParam());
    delete piece;
    EXPECT_EQ(KyKernel::kNoResult, rest->toUnboundedLine(count, piece));
    EXPECT_EQ(rest, piece);
    EXPECT_EQ(2, count);
    delete rest;
}

TEST(SplineQueries, PerpendicularFootOnPeriodicSplineStaysInRange)
{
    auto eight = makeFigureEightSpline();
    const KcGePoint3d q(1.0, 2.5, 0);
    const KcGePoint3d seed(1.0, 0.9, 0);
    KcGePoint3d foot;
    double t = -1.0;
    // Given the seed, the foot's parameter must lie within [start, end], and q - p must be
    // perpendicular to the tangent there.
    ASSERT_EQ(0, eight->perpendicularFoot(q, &seed, foot, t));
    EXPECT_GE(t, eight->startParam());
    EXPECT_LE(t, eight->endParam());
    KcGePoint3d p;
    KcGeVector3d d;
    eight->evalPointDeriv(t, p, d);
    EXPECT_NEAR(0.0, (q - p).dotProduct(d) / d.length(), 1e-5);
}

TEST(SplineQueries, IntegralOfSpeedIsLengthAndArcLengthCurveEndsThere)
{
    auto spline = makeClampedCubic();
    const KySpd speed(*spline);
    double integral = 0.0;
    ASSERT_EQ(0, spline->integrate(speed, 0.0, 3.0, integral));
    // Reference length: the speed over 300 small pieces.
    double length = 0.0;
    // The base class rule over 300 pieces of 0.01 each gives the reference length.
    for (int i = 0; i < 300; ++i) {
        double piece = 0.0;
        spline->KyQx::integrate(speed, i * 0.01, (i + 1) * 0.01, piece);
        length += piece;
    }
    // One 6-point rule per knot span: accurate to about 1e-5 of the length here.
    EXPECT_NEAR(length, integral, 1e-5 * length);
    // An end 1e-6 past the range is rejected with kInvalidInput.
    EXPECT_EQ(KyKernel::kInvalidInput, spline->integrate(speed, 0.0, 3.0 + 1e-6, integral));

    KyQx* byLength = nullptr;
    ASSERT_EQ(0, spline->arcLengthCurve(0.0, 3.0, byLength));
    ASSERT_NE(nullptr, byLength);
    // The arc-length curve runs from 0 to the length and ends on the last control point (7, 0, 0).
    EXPECT_NEAR(length, byLength->endParam(), 1e-6 * length);
    KcGePoint3d end;
    byLength->evalPoint(byLength->endParam(), end);
    EXPECT_NEAR(0.0, end.distanceTo(KcGePoint3d(7, 0, 0)), 1e-6);
    delete byLength;
}

TEST(SplineQueries, SplineWithoutControlPointsHasNoClosestPoint)
{
    auto spline = makeClampedCubic();
    // release leaves no control points, so there is no closest point: the call returns -1 and d is
    // set to kInfinity.
    spline->release();
    KcGePoint3d closest;
    double t = 0.0;
    double d = 0.0;
    EXPECT_EQ(-1, spline->closestPointExcept(KcGePoint3d(0, 0, 0), closest, t, d, 1e-9, 1e30));
    EXPECT_EQ(KyKernel::kInfinity, d);
}
