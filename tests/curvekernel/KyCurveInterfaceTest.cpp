/*
 * Exercises the shared curve interface on a test circle, a test parabola from KyTestCurves.h and a
 * segment. It covers parameter normalization, division by parameter and by length, lengths and
 * parameter at length, signed area, curvature, closest-point and tangent searches, and random
 * sampling. It also covers the base-class defaults, cached extents, transformed copies, hit-range
 * bookkeeping and visitor entry. A closed-form arc length of the parabola is the reference for
 * every numeric length check, and its parameter range [-1, 2] is the basis for the worked values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "KyKernelTestHelpers.h"
#include "KyTestCurves.h"
#include "curvekernel/KyBianHQx.h"
#include "curvekernel/KyCcq.h"
#include "curvekernel/KyDSz.h"
#include "curvekernel/KyFS.h"
#include "curvekernel/KyFw.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyKernelRandom.h"
#include "curvekernel/KySxXz.h"
#include "curvekernel/KyZx.h"

namespace
{
const double kTwoPi = KyKernel::kTwoPi;

KyTestCircle unitCircle()
{
    return KyTestCircle(KcGePoint3d(0, 0, 0), 1.0);
}

// The open parabola (t, t^2, 0) over [-1, 2].
KyTestParabola openParabola()
{
    // The arguments are origin, first and second direction vectors, and the parameter range. Tests
    // later pass zero vectors to get straight or standing-still curves.
    return KyTestParabola(KcGePoint3d(0, 0, 0), KcGeVector3d(1, 0, 0), KcGeVector3d(0, 1, 0), -1, 2);
}

// Length of the parabola (t, t^2) from a to b, in closed form.
double parabolaLength(double a, double b)
{
    // This is the antiderivative of the speed sqrt(1 + 4t^2). For example, parabolaLength(0, 1) =
    // sqrt(5)/2 + asinh(2)/4, about 1.4789.
    const auto antiderivative = [](double t) {
        const double s = std::sqrt(1 + 4 * t * t);
        return t * s / 2 + std::asinh(2 * t) / 4;
    };
    return antiderivative(b) - antiderivative(a);
}
} // namespace

TEST(CurveInterface, NormalizeParamSnapsEndsAndWrapsPeriods)
{
    const KyTestParabola open = openParabola();
    double t = 2 + 5e-10;
    // A parameter within 5e-10 of an end snaps onto it and returns true. At 2e-9 beyond, the
    // parameter is left as is and false is returned, so the snap tolerance lies between the two.
    EXPECT_TRUE(open.normalizeParam(t));
    EXPECT_EQ(t, 2.0);
    t = 2 + 2e-9;
    EXPECT_FALSE(open.normalizeParam(t));
    EXPECT_EQ(t, 2 + 2e-9);
    t = -1 - 5e-10;
    EXPECT_TRUE(open.normalizeParam(t));
    EXPECT_EQ(t, -1.0);

    const KyTestCircle circle = unitCircle();
    t = 7;
    // The closed circle wraps into one period: 7 becomes 7 - 2π and -1 becomes 2π - 1. A value
    // 1000 periods away is left unchanged with false.
    EXPECT_TRUE(circle.normalizeParam(t));
    EXPECT_NEAR(t, 7 - kTwoPi, 1e-12);
    t = -1;
    EXPECT_TRUE(circle.normalizeParam(t));
    EXPECT_NEAR(t, kTwoPi - 1, 1e-12);
    t = 1000 * kTwoPi + 1;
    EXPECT_FALSE(circle.normalizeParam(t));
    EXPECT_EQ(t, 1000 * kTwoPi + 1);
}

TEST(CurveInterface, DivideByParamAddsEndPointOnlyOnClosedCurve)
{
    KyDSz points;
    KySxXz params;
    // Four parts of [-1, 2] step by 0.75, giving the interior parameters -0.25, 0.5 and 1.25. The
    // last point is (1.25, 1.5625).
    ASSERT_EQ(openParabola().divideByParam(4, points, &params), 0);
    ASSERT_EQ(points.count(), 3);
    EXPECT_NEAR(params[0], -0.25, 1e-12);
    expectPoint(points[2], 1.25, 1.5625, 0);

    const KyTestCircle circle = unitCircle();
    // On the closed circle the end point is included as well, giving 4 points from π/2 through 2π.
    // The earlier contents of points and params are replaced.
    ASSERT_EQ(circle.divideByParam(4, points, &params), 0);
    ASSERT_EQ(points.count(), 4);
    expectPoint(points[0], 0, 1, 0);
    expectPoint(points[3], 1, 0, 0);
    EXPECT_EQ(params[3], kTwoPi);

    // n = 1 gives nothing, and an earlier content is dropped.
    ASSERT_EQ(circle.divideByParam(1, points, &params), 0);
    EXPECT_EQ(points.count(), 0);
    EXPECT_EQ(params.count(), 0);
    EXPECT_EQ(circle.divideByParam(0, points, nullptr), KyKernel::kInvalidInput);
}

TEST(CurveInterface, DivideByLengthGivesEqualArcs)
{
    const KyTestParabola curve = openParabola();
    KyDSz points;
    KySxXz params;
    // Three equal arcs need two interior points. Each arc's length is checked against a third of
    // the closed-form total to within 1e-5.
    ASSERT_EQ(curve.divideByLength(3, points, &params), 0);
    ASSERT_EQ(points.count(), 2);
    const double third = parabolaLength(-1, 2) / 3;
    EXPECT_NEAR(parabolaLength(-1, params[0]), third, 1e-5);
    EXPECT_NEAR(parabolaLength(params[0], params[1]), third, 1e-5);
    expectPoint(points[1], params[1], params[1] * params[1], 0, 1e-12);
}

TEST(CurveInterface, LengthsOfTestCurves)
{
    double length = 0;
    ASSERT_EQ(unitCircle().length(length), 0);
    EXPECT_NEAR(length, kTwoPi, 1e-9);
    const KyTestParabola curve = openParabola();
    ASSERT_EQ(curve.length(length), 0);
    EXPECT_NEAR(length, parabolaLength(-1, 2), 1e-7);
    // Lengths carry a sign: from 1 back to 0 the result is negative, equal ends give exactly 0,
    // and lengthAtParam measures from the start parameter -1.
    ASSERT_EQ(curve.lengthBetween(1, 0, length), 0);
    EXPECT_NEAR(length, -parabolaLength(0, 1), 1e-9);
    ASSERT_EQ(curve.lengthBetween(0.5, 0.5, length), 0);
    EXPECT_EQ(length, 0);
    ASSERT_EQ(curve.lengthAtParam(0, length), 0);
    EXPECT_NEAR(length, parabolaLength(-1, 0), 1e-9);
}

TEST(CurveInterface, ParamAtLengthAtEndsInsideAndBeyond)
{
    const KyTestParabola curve = openParabola();
    double total = 0;
    curve.length(total);
    double t = 99;
    KcGePoint3d p;
    // Length 0 maps exactly to the start parameter -1 and point (-1, 1). The full length maps
    // exactly to 2.
    ASSERT_EQ(curve.paramAtLength(0, t, p), 0);
    EXPECT_EQ(t, -1.0);
    expectPoint(p, -1, 1, 0);
    ASSERT_EQ(curve.paramAtLength(total, t, p), 0);
    EXPECT_EQ(t, 2.0);
    ASSERT_EQ(curve.paramAtLength(1.5, t, p), 0);
    EXPECT_NEAR(parabolaLength(-1, t), 1.5, 1e-6);
    expectPoint(p, t, t * t, 0, 1e-12);
    t = 99;
    // A length outside [0, total] by just 1e-7 returns -1 and leaves t unchanged.
    EXPECT_EQ(curve.paramAtLength(total + 1e-7, t, p), -1);
    EXPECT_EQ(curve.paramAtLength(-1e-7, t, p), -1);
    EXPECT_EQ(t, 99);

    // A point standing still has no length to walk.
    const KyTestParabola still(KcGePoint3d(1, 1, 1), KcGeVector3d(), KcGeVector3d(), 0, 1);
    // A curve with zero speed everywhere has no length to walk, so the call returns -1.
    EXPECT_EQ(still.paramAtLength(0, t, p), -1);
}

TEST(CurveInterface, SignedAreaOfClosedLoopsFollowsOrientation)
{
    double twiceArea = 0;
    // addSignedArea2 adds to the accumulator, so it starts at 0. For the unit circle twice the
    // area is 2π.
    ASSERT_EQ(unitCircle().addSignedArea2(twiceArea, nullptr), 0);
    EXPECT_NEAR(twiceArea, kTwoPi, 1e-2);

    // The same loop from four quarter arcs about an off-origin centre.
    twiceArea = 0;
    for (int q = 0; q < 4; ++q) {
        // The arguments are centre, radius, start angle, end angle and a final false. The four
        // quarters about an off-origin centre must still sum to 2π, showing the centre does not
        // matter for a closed loop.
        const KyTestCircle quarter(KcGePoint3d(3, -2, 0), 1.0, q * kTwoPi / 4, (q + 1) * kTwoPi / 4, false);
        ASSERT_EQ(quarter.addSignedArea2(twiceArea, nullptr), 0);
    }
    EXPECT_NEAR(twiceArea, kTwoPi, 1e-6);

    // Seen from below the loop turns clockwise.
    const KcGeVector3d down(0, 0, -1);
    twiceArea = 0;
    // Viewing along -Z instead of using the default flips the sign of the area.
    unitCircle().addSignedArea2(twiceArea, &down);
    EXPECT_NEAR(twiceArea, -kTwoPi, 1e-2);
}

TEST(CurveInterface, CurvatureOfStraightCurvedAndStandingPieces)
{
    KcGePoint3d p;
    KcGeVector3d tangent;
    double k = 0, speed = 0;

    // The derivative (3,4,0) has length 5 and no second derivative is given. Speed is therefore 5,
    // the unit tangent is (0.6, 0.8, 0) and the curvature is 0.
    const KyTestParabola straight(KcGePoint3d(1, 1, 0), KcGeVector3d(3, 4, 0), KcGeVector3d(), 0, 1);
    ASSERT_EQ(straight.evalCurvature(0.5, p, tangent, k, &speed, nullptr), 0);
    EXPECT_EQ(k, 0);
    EXPECT_NEAR(speed, 5, 1e-12);
    expectVector(tangent, 0.6, 0.8, 0);

    // Radius 2 counter-clockwise: curvature 1/2 about Z, -1/2 about -Z.
    const KyTestCircle circle(KcGePoint3d(0, 0, 0), 2.0);
    ASSERT_EQ(circle.evalCurvature(0.3, p, tangent, k, nullptr, nullptr), 0);
    // Curvature is 1/radius = 0.5 about +Z. curvatureAt with the down normal reverses the sign.
    EXPECT_NEAR(k, 0.5, 1e-12);
    const KcGeVector3d down(0, 0, -1);
    ASSERT_EQ(circle.curvatureAt(0.3, k, &down), 0);
    EXPECT_NEAR(k, -0.5, 1e-12);

    // Zero speed with a second derivative: heading along it.
    const KyTestParabola cusp(KcGePoint3d(0, 0, 0), KcGeVector3d(), KcGeVector3d(0, 3, 0), -1, 1);
    speed = 7;
    ASSERT_EQ(cusp.evalCurvature(0, p, tangent, k, &speed, nullptr), 0);
    EXPECT_EQ(k, KyKernel::kInfinity);
    EXPECT_EQ(speed, 0);
    expectVector(tangent, 0, 1, 0);

    // Both derivatives vanish.
    const KyTestParabola still(KcGePoint3d(1, 2, 3), KcGeVector3d(), KcGeVector3d(), 0, 1);
    speed = 7;
    // With both derivatives zero the call fails with kZeroVector. It still sets k to kInfinity and
    // evaluates the point, but leaves speed untouched at 7.
    EXPECT_EQ(still.evalCurvature(0.5, p, tangent, k, &speed, nullptr), KyKernel::kZeroVector);
    EXPECT_EQ(k, KyKernel::kInfinity);
    EXPECT_EQ(speed, 7);
    expectPoint(p, 1, 2, 3);
}

TEST(CurveInterface, ClosestPointFromBreaksAndNewtonSeeds)
{
    const KyTestParabola curve = openParabola();
    KcGePoint3d closest;
    double t = 0, distance = 0;
    // (0, 1) lies above the vertex; the nearest points are at t = +-1/sqrt(2).
    ASSERT_EQ(curve.closestPointExcept(KcGePoint3d(0.5, 1, 0), closest, t, distance, 1e-9, KyKernel::kInfinity), 0);
    // The answer is checked as a foot point: the offset from the curve must be orthogonal to the
    // derivative (1, 2t, 0) at the found t.
    const KcGeVector3d d1(1, 2 * t, 0);
    EXPECT_NEAR((KcGePoint3d(0.5, 1, 0) - closest).dotProduct(d1), 0, 1e-9);
    EXPECT_NEAR(distance, (KcGePoint3d(0.5, 1, 0) - closest).length(), 1e-12);

    // A point on the curve is found within tolerance, except where excluded.
    ASSERT_EQ(curve.closestPointExcept(KcGePoint3d(1, 1, 0), closest, t, distance, 1e-9, KyKernel::kInfinity), 0);
    EXPECT_NEAR(t, 1, 1e-9);
    EXPECT_TRUE(curve.isOn(KcGePoint3d(1, 1, 0), 1e-6));
    EXPECT_FALSE(curve.isOn(KcGePoint3d(1, 1.1, 0), 1e-6));

    // Beyond the end the end point answers.
    ASSERT_EQ(curve.closestPointTo(KcGePoint3d(5, 4, 0), closest, t, distance, false), 0);
    EXPECT_EQ(t, 2.0);
    expectPoint(closest, 2, 4, 0);
    EXPECT_NEAR(distance, 3, 1e-12);
}

TEST(CurveInterface, ClosestPointExceptKeepsOutputsWhenNothingQualifies)
{
    // A curve over [0, 0] standing still: both breaks are excluded and no
    // Newton search can start from a point without derivatives.
    const KyTestParabola still(KcGePoint3d(1, 2, 3), KcGeVector3d(), KcGeVector3d(), 0, 0);
    KcGePoint3d closest(7, 7, 7);
    double t = 42, distance = 0;
    // Over [0, 0] with exclusion 0.0 nothing qualifies. The call still returns 0 but keeps t and
    // closest, and reports distance as sqrt(kLargestDouble).
    EXPECT_EQ(still.closestPointExcept(KcGePoint3d(0, 0, 0), closest, t, distance, 1e-9, 0.0), 0);
    EXPECT_EQ(t, 42);
    expectPoint(closest, 7, 7, 7);
    EXPECT_EQ(distance, std::sqrt(KyKernel::kLargestDouble));
}

TEST(CurveInterface, TangentParamFromPointOutsideCircle)
{
    // Tangents from (2, 0) touch the unit circle at 60 degrees either side.
    const KyTestCircle circle = unitCircle();
    double t = 0;
    // 0.8 is the starting guess. From (2, 0) the tangent points satisfy cos t = 1/2, so the search
    // settles on t = π/3, about 1.047.
    ASSERT_EQ(circle.tangentParamFrom(KcGePoint3d(2, 0, 0), 0.8, t), 0);
    EXPECT_NEAR(t, std::acos(0.5), 1e-9);
}

TEST(CurveInterface, RandomParamStaysInsideRangeAndRepeatsAfterReseed)
{
    const KyTestParabola curve = openParabola();
    // Reseeding restarts the random sequence, so the first draw after each reseed is equal.
    KyKernel::reseedRandom();
    double first = 0;
    KcGePoint3d p;
    KcGeVector3d d1;
    ASSERT_EQ(curve.evalAtRandomParam(first, p, d1), 0);
    for (int i = 0; i < 200; ++i) {
        double t = 0;
        ASSERT_EQ(curve.evalAtRandomParam(t, p, d1), 0);
        // Draws stay within 8% to 88% of the range of length 3, which is [-0.76, 1.64].
        EXPECT_GE(t, -1 + 0.08 * 3 - 1e-12);
        EXPECT_LE(t, -1 + 0.88 * 3 + 1e-12);
        expectPoint(p, t, t * t, 0);
    }
    KyKernel::reseedRandom();
    double again = 0;
    curve.evalAtRandomParam(again, p, d1);
    EXPECT_EQ(again, first);

    const KyTestParabola point(KcGePoint3d(), KcGeVector3d(1, 0, 0), KcGeVector3d(), 1, 1);
    // A zero-length range [1, 1] has no interior to sample, so the call returns -1.
    EXPECT_EQ(point.evalAtRandomParam(again, p, d1), -1);
}

TEST(CurveInterface, ShortStepJudgedBySpeedAtMiddle)
{
    // Speed 5 everywhere: the step from 0 to 0.1 is 0.5 long.
    const KyTestParabola straight(KcGePoint3d(), KcGeVector3d(3, 4, 0), KcGeVector3d(), 0, 1);
    double t = 0.1;
    // The step from 0 to 0.1 at speed 5 is 0.5 long. Against 0.49 it is not short and t stays.
    // Against 0.5 it is short, and t is reset to the start 0.
    EXPECT_FALSE(straight.isShortStep(0, 0.49, t));
    EXPECT_EQ(t, 0.1);
    EXPECT_TRUE(straight.isShortStep(0, 0.5, t));
    EXPECT_EQ(t, 0);
}

TEST(CurveInterface, BaseOperationsAnswerTheirDefaults)
{
    KyTestParabola curve = openParabola();
    KySxXz* breaks = nullptr;
    // breakParams allocates a new array that the caller deletes. The open parabola reports its two
    // ends and the circle reports none.
    ASSERT_EQ(curve.breakParams(1, breaks), 0);
    ASSERT_EQ(breaks->count(), 2);
    EXPECT_EQ((*breaks)[0], -1);
    EXPECT_EQ((*breaks)[1], 2);
    delete breaks;
    KyTestCircle circle = unitCircle();
    ASSERT_EQ(circle.breakParams(1, breaks), 0);
    EXPECT_EQ(breaks->count(), 0);
    delete breaks;

    KySxXz seeds;
    const double from = 0, to = 1;
    // Over [0, 1] the base sampler gives five evenly spaced seeds: 0, 0.25, 0.5, 0.75 and 1.
    ASSERT_EQ(curve.sampleParams(seeds, &from, &to), 0);
    ASSERT_EQ(seeds.count(), 5);
    EXPECT_EQ(seeds[1], 0.25);
    EXPECT_EQ(seeds[4], 1.0);

    double next = 0;
    // With no corner found, the base nextCornerParam answers kNoResult and sets next to the end
    // parameter 2.
    EXPECT_EQ(curve.nextCornerParam(0, next), KyKernel::kNoResult);
    EXPECT_EQ(next, 2);
    EXPECT_EQ(curve.kind(), 11);
    EXPECT_FALSE(curve.isClosed());
    EXPECT_TRUE(circle.isClosed());
    EXPECT_TRUE(curve.isBounded());
    EXPECT_FALSE(curve.isDegenerate());

    int count = 3;
    KyQx* line = nullptr;
    // The base toUnboundedLine answers kNoResult, points line at the curve itself and increments
    // count from 3 to 4.
    EXPECT_EQ(curve.toUnboundedLine(count, line), KyKernel::kNoResult);
    EXPECT_EQ(line, &curve);
    EXPECT_EQ(count, 4);

    KyQx* trimmed = &curve;
    // The base trimTo fails with -1 and nulls the output pointer.
    EXPECT_EQ(curve.trimTo(0, 1, trimmed), -1);
    EXPECT_EQ(trimmed, nullptr);

}

TEST(CurveInterface, IntegrateIsNegativeForReversedInterval)
{
    const KyTestParabola curve = openParabola();
    double forward = 0, backward = 0;
    ASSERT_EQ(curve.lengthBetween(0, 1, forward), 0);
    ASSERT_EQ(curve.lengthBetween(1, 0, backward), 0);
    // Reversing the interval negates the integral to within 1e-14.
    EXPECT_NEAR(forward, -backward, 1e-14);
}

TEST(CurveInterface, ExtentsAreComputedOnceAndCached)
{
    KyZx segment(KcGePoint3d(0, 0, 0), KcGePoint3d(2, 1, 0));
    KyFw box;
    segment.getExtents(box);
    // The first call computes the box. After setThroughPoint moves the segment, the second call
    // still returns the cached xmax of 2.
    EXPECT_EQ(box.xmax, 2);
    // A later change of the curve does not reach the cached box.
    segment.setThroughPoint(KcGePoint3d(5, 5, 0));
    segment.getExtents(box);
    EXPECT_EQ(box.xmax, 2);

    // A curve without extents leaves an empty box.
    KyFw empty;
    openParabola().getExtents(empty);
    // A curve without extents leaves the box in its initial empty state, with xmin at
    // kLargestDouble.
    EXPECT_EQ(empty.xmin, KyKernel::kLargestDouble);
}

TEST(CurveInterface, TransformedCopyClonesOrWraps)
{
    KyFS shift;
    // The frame keeps the X and Y axes and moves the origin to (1,0,0), a pure shift by one along
    // X.
    shift.setFrame(KcGePoint3d(1, 0, 0), KcGeVector3d(1, 0, 0), KcGeVector3d(0, 1, 0), nullptr, false);

    const KyZx segment(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0));
    KyQx* copy = nullptr;
    ASSERT_EQ(segment.transformedCopy(shift, copy), 0);
    ASSERT_NE(copy, nullptr);
    // The segment is cloned as its own kind (0) with end (2,1,0). The circle instead comes back as
    // kind 8, with its point at parameter 0 moved from (1,0,0) to (2,0,0). Both copies are deleted
    // by the caller.
    EXPECT_EQ(copy->kind(), 0);
    KcGePoint3d p;
    copy->endPoint(p);
    expectPoint(p, 2, 1, 0);
    delete copy;

    const KyTestCircle circle = unitCircle();
    ASSERT_EQ(circle.transformedCopy(shift, copy), 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->kind(), 8);
    copy->evalPoint(0, p);
    expectPoint(p, 2, 0, 0);
    delete copy;
}

TEST(CurveInterface, HitRangesNarrowBySide)
{
    const double none = 1e30;
    double nearAhead = none, farAhead = -none, nearBehind = -none, farBehind = none;
    for (double u : {3.0, 1.0, 5.0, -2.0, -0.5, -4.0})
        updateHitRanges(u, false, &nearAhead, &farAhead, &nearBehind, &farBehind);
    EXPECT_EQ(nearAhead, 1);
    EXPECT_EQ(farAhead, 5);
    EXPECT_EQ(nearBehind, -0.5);
    EXPECT_EQ(farBehind, -4);

    // Zero counts on both sides.
    updateHitRanges(0.0, false, &nearAhead, nullptr, &nearBehind, nullptr);
    EXPECT_EQ(nearAhead, 0);
    EXPECT_EQ(nearBehind, 0);

    // With keepZero a slot the caller set to zero is never replaced.
    double farthest = 0;
    // With keepZero true a slot already at 0 stays. With false the same u of 2 replaces it.
    updateHitRanges(2.0, true, nullptr, &farthest, nullptr, nullptr);
    EXPECT_EQ(farthest, 0);
    updateHitRanges(2.0, false, nullptr, &farthest, nullptr, nullptr);
    EXPECT_EQ(farthest, 2);
}

TEST(CurveInterface, VisitorBaseAnswersMinusOne)
{
    KyCcq visitor;
    KyTestParabola curve = openParabola();
    // The base visitor KyCcq answers -1 from both accept and acceptTyped.
    EXPECT_EQ(curve.accept(visitor), -1);
    EXPECT_EQ(curve.acceptTyped(visitor), -1);
}
