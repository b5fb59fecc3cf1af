/*
 * Tests the curve kernel's adaptive work on test curves: tessellation into a recording sink, chord
 * deviation, approximation knots, spline fitting, arc-length curves and picking along a sight
 * line. Calls return 0 on success, and the tests check the specific nonzero codes of the failing
 * cases. Where a call hands back a new curve or knot set through an out pointer, the test owns it
 * and deletes it. On failure, that pointer is set to nullptr.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "KyKernelTestHelpers.h"
#include "KyTestCurves.h"
#include "curvekernel/KyCZSz.h"
#include "curvekernel/KyFS.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyYsQx.h"
#include "curvekernel/KyYtx.h"
#include "curvekernel/KyZx.h"

namespace
{
// (t, t^2, 0) over [-1, 2].
KyTestParabola parabola()
{
    // Origin plus t along X plus t squared along Y.
    return KyTestParabola(KcGePoint3d(0, 0, 0), KcGeVector3d(1, 0, 0), KcGeVector3d(0, 1, 0), -1, 2);
}

// A straight piece from (1, 1, 0) along (2, 1, 0), t in [0, 4].
KyTestParabola straight()
{
    // The second vector is zero, so the point is (1 + 2t, 1 + t, 0). For example, t = 3 gives (7,
    // 4, 0).
    return KyTestParabola(KcGePoint3d(1, 1, 0), KcGeVector3d(2, 1, 0), KcGeVector3d(), 0, 4);
}

// Largest distance of the sample points of `curve` at n + 1 even parameters
// from `spline` evaluated at the same parameters.
double largestGap(const KyQx& curve, const KyQx& spline, int n = 200)
{
    // Both curves are sampled at the same parameters, so the gap also measures whether the spline
    // keeps the curve's parametrization, not just its shape. With n = 200 that is 201 samples.
    double gap = 0;
    const double a = curve.startParam();
    const double b = curve.endParam();
    for (int i = 0; i <= n; ++i) {
        const double t = a + i * (b - a) / n;
        KcGePoint3d p;
        KcGePoint3d q;
        EXPECT_EQ(curve.evalPoint(t, p), 0);
        EXPECT_EQ(spline.evalPoint(t, q), 0);
        gap = std::max(gap, (p - q).length());
    }
    return gap;
}
} // namespace

TEST(AdaptiveTessellation, StraightPieceGivesItsEndsOnly)
{
    const KyTestParabola line = straight();
    KyRecordingSink all;
    // A straight range needs only its two ends, at exactly t = 0.5 and t = 3. The end point is (1
    // + 6, 1 + 3) = (7, 4).
    ASSERT_EQ(line.tessellateRange(0.5, 3, 0.01, nullptr, all), 0);
    ASSERT_EQ(all.points.size(), 2u);
    EXPECT_EQ(all.params[0], 0.5);
    EXPECT_EQ(all.params[1], 3);
    expectPoint(all.points[1], 7, 4, 0);

    KyRecordingSink skipping(true);
    // A sink built with true receives only the end of the range, without its start.
    ASSERT_EQ(line.tessellateRange(0.5, 3, 0.01, nullptr, skipping), 0);
    ASSERT_EQ(skipping.points.size(), 1u);
    EXPECT_EQ(skipping.params[0], 3);

    KyRecordingSink none;
    // A range 5e-7 long produces no points at all.
    EXPECT_EQ(line.tessellateRange(1, 1 + 5e-7, 0.01, nullptr, none), 0);
    EXPECT_TRUE(none.points.empty());
}

TEST(AdaptiveTessellation, CircleChordsStayWithinToleranceAndRepeat)
{
    const KyTestCircle circle(KcGePoint3d(2, 0, 0), 3);
    KyFS shift;
    // The frame moves the origin to z = 5 and keeps the X and Y axes, so every point must come out
    // at z = 5.
    shift.setFrame(KcGePoint3d(0, 0, 5), KcGeVector3d(1, 0, 0), KcGeVector3d(0, 1, 0), nullptr, false);
    KyRecordingSink first;
    ASSERT_EQ(circle.tessellate(0.01, &shift, first), 0);
    ASSERT_GT(first.points.size(), 10u);
    EXPECT_EQ(first.params.front(), 0);
    EXPECT_EQ(first.params.back(), KyKernel::kTwoPi);
    for (std::size_t i = 0; i < first.points.size(); ++i) {
        EXPECT_NEAR(first.points[i].z, 5, 1e-12);
        if (i == 0)
            continue;
        EXPECT_GT(first.params[i], first.params[i - 1]);
        // The sagitta of each chord.
        const double half = (first.params[i] - first.params[i - 1]) / 2;
        // For radius 3 and tolerance 0.01, the half angle must stay below about 0.0816. That means
        // each chord spans under 0.163 rad, so at least 39 chords over the full 2 pi.
        EXPECT_LT(3 * (1 - std::cos(half)), 0.01);
    }
    KyRecordingSink second;
    ASSERT_EQ(circle.tessellate(0.01, &shift, second), 0);
    // A second run gives identical parameters.
    EXPECT_EQ(first.params, second.params);
}

TEST(AdaptiveAlgorithms, ChordDeviationOfStraightPieceIsZero)
{
    const KyTestParabola line = straight();
    KcGePoint3d points[9];
    // The caller puts the start point in points[0]. The call fills nine points from t = 1 over a
    // span of 2 in steps of 0.25. points[3] is t = 1.75, giving (4.5, 2.75), and points[8] is t =
    // 3, giving (7, 4).
    line.evalPoint(1, points[0]);
    double deviation = -1;
    ASSERT_EQ(line.chordDeviation(1, 2, 1e-6, points, deviation), 0);
    EXPECT_NEAR(deviation, 0, 1e-12);
    expectPoint(points[8], 7, 4, 0);
    expectPoint(points[3], 4.5, 2.75, 0);

    // A parabola's fourth differences vanish too; a circle's do not.
    const KyTestCircle circle(KcGePoint3d(0, 0, 0), 1);
    circle.evalPoint(0, points[0]);
    // For the circle the deviation exceeds 1e-6, and the call returns 14 instead of 0.
    EXPECT_EQ(circle.chordDeviation(0, 2, 1e-6, points, deviation), 14);
    EXPECT_GT(deviation, 1e-6);
}

TEST(AdaptiveAlgorithms, ApproximationKnotsReachTheEnd)
{
    const KyTestParabola curve = parabola();
    KyCZSz* knots = nullptr;
    ASSERT_EQ(curve.approximationKnots(0.001, knots), 0);
    ASSERT_NE(knots, nullptr);
    EXPECT_EQ(knots->degree(), 3);
    // The knot at index count() is the curve's end parameter, 2.
    EXPECT_EQ(knots->knotAt(knots->count()), 2);
    // Different end derivatives: clamped.
    EXPECT_EQ(knots->period(), 0);
    EXPECT_EQ(knots->validate(), 0);
    delete knots;

    // The pointer is preset to a non-null address so the test shows the failing call writes
    // nullptr. A zero tolerance returns 2104, and so does a curve with start and end both at 1.
    knots = reinterpret_cast<KyCZSz*>(&knots);
    EXPECT_EQ(curve.approximationKnots(0, knots), 2104);
    EXPECT_EQ(knots, nullptr);
    const KyTestParabola point(KcGePoint3d(), KcGeVector3d(1, 0, 0), KcGeVector3d(), 1, 1);
    EXPECT_EQ(point.approximationKnots(0.01, knots), 2104);

    // A full circle closes smoothly: periodic knots.
    const KyTestCircle circle(KcGePoint3d(0, 0, 0), 1);
    ASSERT_EQ(circle.approximationKnots(0.001, knots), 0);
    EXPECT_EQ(knots->period(), KyKernel::kTwoPi);
    delete knots;
}

TEST(AdaptiveAlgorithms, OpenCurveWithMatchingEndDerivativesGetsClampedKnots)
{
    // A straight piece has the same derivatives at both ends but does not
    // close: periodic knots would join its ends.
    const KyTestParabola line = straight();
    KyCZSz* knots = nullptr;
    // Matching end derivatives alone must not give periodic knots. The fitted spline then
    // reproduces the line within 1e-9 at the same parameters.
    ASSERT_EQ(line.approximationKnots(0.01, knots), 0);
    EXPECT_EQ(knots->period(), 0);
    delete knots;
    KyQx* spline = nullptr;
    ASSERT_EQ(line.toSpline(0.01, spline), 0);
    EXPECT_LT(largestGap(line, *spline), 1e-9);
    delete spline;
}

TEST(AdaptiveAlgorithms, ArcLengthCurveRunsFromZeroToTheLength)
{
    KyTestParabola curve = parabola();
    KyQx* byLength = nullptr;
    ASSERT_EQ(curve.arcLengthCurve(-0.5, 1.5, byLength), 0);
    std::unique_ptr<KyQx> owned(byLength);
    // The range -0.5..1.5 of the parabola is reparametrized to run from 0 to its length. Its end
    // is (1.5, 2.25), the parabola at t = 1.5.
    EXPECT_EQ(byLength->kind(), 10);
    double length = 0;
    ASSERT_EQ(curve.lengthBetween(-0.5, 1.5, length), 0);
    EXPECT_EQ(byLength->startParam(), 0);
    EXPECT_NEAR(byLength->endParam(), length, 1e-9);
    KcGePoint3d end;
    ASSERT_EQ(byLength->evalPoint(byLength->endParam(), end), 0);
    expectPoint(end, 1.5, 2.25, 0, 1e-12);
    // Halfway along the length, by the curve's own measure.
    KcGePoint3d middle;
    ASSERT_EQ(byLength->evalPoint(length / 2, middle), 0);
    double toMiddle = 0;
    // Since x equals the parabola's own parameter, middle.x measures the length up to the
    // midpoint.
    ASSERT_EQ(curve.lengthBetween(-0.5, middle.x, toMiddle), 0);
    EXPECT_NEAR(toMiddle, length / 2, 1e-4);
    KcGePoint3d p;
    KcGeVector3d speed;
    ASSERT_EQ(byLength->evalPointDeriv(length / 3, p, speed), 0);
    // Under arc-length parametrization the speed stays close to 1.
    EXPECT_NEAR(speed.length(), 1, 1e-3);

    // A point that stands still has no arc-length parameter.
    KyTestParabola cusp(KcGePoint3d(), KcGeVector3d(), KcGeVector3d(1, 0, 0), 0, 1);
    byLength = reinterpret_cast<KyQx*>(&byLength);
    // The curve t squared times (1, 0, 0) has zero speed at t = 0. The call returns -1 and sets
    // the output to nullptr.
    EXPECT_EQ(cusp.arcLengthCurve(0, 1, byLength), -1);
    EXPECT_EQ(byLength, nullptr);
}

TEST(AdaptiveAlgorithms, PickAlongSightLine)
{
    const KyTestParabola curve = parabola();
    double t = 0;
    // Straight down the Z axis onto (1, 1, 0), from above and slightly off.
    EXPECT_TRUE(curve.hitAlongDirection(KcGePoint3d(1.03, 1, 9), KcGeVector3d(0, 0, 2), 0.05, t));
    EXPECT_NEAR(t, 1, 0.05);
    EXPECT_FALSE(curve.hitAlongDirection(KcGePoint3d(1.3, 1, 9), KcGeVector3d(0, 0, 1), 0.05, t));

    // Seen along X, a spline in the XY plane is edge on: the sight line at
    // height z = 0.01 through y = 1 meets it where y = 1.
    const auto spline = makeClampedCubic();
    // Height 0.01 is within the tolerance of the flat spline, so it hits where y = 1. Height 0.2
    // misses.
    EXPECT_TRUE(spline->hitAlongDirection(KcGePoint3d(-5, 1, 0.01), KcGeVector3d(1, 0, 0), 0.05, t));
    KcGePoint3d hit;
    ASSERT_EQ(spline->evalPoint(t, hit), 0);
    EXPECT_NEAR(hit.y, 1, 0.05);
    EXPECT_FALSE(spline->hitAlongDirection(KcGePoint3d(-5, 1, 0.2), KcGeVector3d(1, 0, 0), 0.05, t));
}

TEST(SplineApproximation, ClampedFitKeepsEndPointsAndTangents)
{
    // Bends in both Y and Z, so the fit is checked in three dimensions.
    const KyTestParabola curve(KcGePoint3d(0, 0, 0), KcGeVector3d(1, 0, 0), KcGeVector3d(0, 0.7, 0.2), -1, 2);
    KyQx* made = nullptr;
    ASSERT_EQ(curve.toSpline(0.001, made), 0);
    std::unique_ptr<KyQx> spline(made);
    ASSERT_EQ(spline->kind(), 5);
    EXPECT_EQ(spline->period(), 0);
    EXPECT_EQ(spline->startParam(), -1);
    EXPECT_EQ(spline->endParam(), 2);
    // At both ends the value and first derivative of the fitted spline match the curve within
    // 1e-12. The parameter range -1..2 is kept exactly.
    for (const double t : {-1.0, 2.0}) {
        KcGeVector3d exact[3];
        KcGeVector3d fitted[3];
        curve.evalDerivatives(t, 2, exact);
        ASSERT_EQ(spline->evalDerivatives(t, 2, fitted), 0);
        expectVector(fitted[0], exact[0].x, exact[0].y, exact[0].z, 1e-12);
        expectVector(fitted[1], exact[1].x, exact[1].y, exact[1].z, 1e-12);
    }
    EXPECT_LT(largestGap(curve, *spline), 0.001);
}

TEST(SplineApproximation, PeriodicFitFollowsTheWholeCircle)
{
    const KyTestCircle circle(KcGePoint3d(1, 2, 0), 5);
    KyQx* made = nullptr;
    ASSERT_EQ(circle.toSpline(0.001, made), 0);
    std::unique_ptr<KyQx> spline(made);
    // The full circle gives a closed spline with period 2 pi that stays within 0.001 of it.
    EXPECT_NEAR(spline->period(), KyKernel::kTwoPi, 1e-12);
    EXPECT_TRUE(spline->isClosed());
    EXPECT_LT(largestGap(circle, *spline), 0.001);
}

TEST(SplineApproximation, UnboundedCurvesCannotBeApproximated)
{
    // An end parameter of 1e30 counts as unbounded. Both the KyYtx constructor and toSpline report
    // 2100, and neither makes knots or a spline.
    const KyTestParabola endless(KcGePoint3d(), KcGeVector3d(1, 0, 0), KcGeVector3d(0, 1, 0), -1, 1e30);
    int status = -7;
    KyYtx spline(&endless, 0.01, status);
    EXPECT_EQ(status, 2100);
    EXPECT_EQ(spline.knots(), nullptr);
    KyQx* made = nullptr;
    EXPECT_EQ(endless.toSpline(0.01, made), 2100);
    EXPECT_EQ(made, nullptr);

    // Straight curves hand back a copy of themselves.
    const KyZx segment(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0));
    // For a straight segment, toSpline returns a new curve of kind 0 rather than a spline, which
    // the test deletes.
    ASSERT_EQ(segment.toSpline(0.01, made), 0);
    EXPECT_EQ(made->kind(), 0);
    delete made;
}
