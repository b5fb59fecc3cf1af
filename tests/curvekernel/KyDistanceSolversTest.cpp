/*
 * Tests for the nearest-point solvers. KyTlFh finds a curve point near a fixed target, and
 * KyXYTlFh does the same measuring in x and y only. KyQxsdist moves a pair of curve parameters
 * towards the nearest pair of points, and KyQxsXYdist does so in x and y only. KyQxJj and Ky2QxJj
 * are the base solvers, and evalOsculatingCircle gives the local model. Each test builds a solver
 * from curves, target and tolerance, calls solve with starting parameters, then reads parameters,
 * points, distances and the settled and coincident flags. pointAt supplies a curve that stands
 * still, so point models can be tested.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "KyKernelTestHelpers.h"
#include "KyTestCurves.h"
#include "curvekernel/Ky2QxJj.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyQxJj.h"
#include "curvekernel/KyZx.h"

namespace
{
// 1e-18 is 1e-9 squared; it is passed as the tolerance of the one-curve solvers.
const double kTol2 = 1e-18;

// A curve standing still at `where` for t = 0 (zero speed, non-zero second
// derivative): the solvers model it as a point there.
KyTestParabola pointAt(const KcGePoint3d& where)
{
    // Zero first vector and a nonzero second vector over -1..1, so the curve sits at where when t
    // = 0 with zero speed.
    return KyTestParabola(where, KcGeVector3d(), KcGeVector3d(1, 0, 0), -1, 1);
}
} // namespace

TEST(CurveDistance, LocalModelOfStraightCurvedAndStandingCurves)
{
    // c is preset to (9, 9, 9) so the straight case can show that it leaves the centre untouched
    // while reporting an infinite radius.
    KcGePoint3d p, c(9, 9, 9);
    KcGeVector3d t;
    double s = 0, r = 0;
    const KyZx segment(KcGePoint3d(0, 0, 0), KcGePoint3d(2, 0, 0));
    ASSERT_EQ(segment.evalOsculatingCircle(0.5, p, t, c, s, r), 0);
    EXPECT_EQ(r, KyKernel::kInfinity);
    expectPoint(c, 9, 9, 9);

    const KyTestCircle circle(KcGePoint3d(1, 1, 0), 2);
    ASSERT_EQ(circle.evalOsculatingCircle(0.7, p, t, c, s, r), 0);
    EXPECT_NEAR(r, 2, 1e-12);
    expectPoint(c, 1, 1, 0, 1e-12);

    const KyTestParabola still = pointAt(KcGePoint3d(4, 5, 6));
    ASSERT_EQ(still.evalOsculatingCircle(0, p, t, c, s, r), 0);
    // A standing curve is modelled as a point: radius 0, speed 0, and the centre is the point
    // itself.
    EXPECT_EQ(r, 0);
    EXPECT_EQ(s, 0);
    expectPoint(c, 4, 5, 6);
}

TEST(CurveDistance, FootAboveSegmentInOneStraightStep)
{
    const KyZx segment(KcGePoint3d(0, 0, 0), KcGePoint3d(2, 0, 0));
    KyTlFh solver(segment, KcGePoint3d(1, 3, 0), kTol2);
    ASSERT_EQ(solver.solve(0.1), 0);
    // The segment's parameter runs 0..1 over x = 0..2, so the foot under (1, 3) is at 0.5. The
    // squared distance is 3² = 9, and step() reads 0 once the foot is reached.
    EXPECT_DOUBLE_EQ(solver.param(), 0.5);
    expectPoint(solver.point(), 1, 0, 0);
    EXPECT_EQ(solver.step(), 0);
    EXPECT_NEAR(solver.squaredDistance(), 9, 1e-12);
}

TEST(CurveDistance, CircleCentreSettlesWithoutMoving)
{
    const KyTestCircle circle(KcGePoint3d(1, 2, 0), 3);
    KyTlFh solver(circle, KcGePoint3d(1, 2, 0), kTol2);
    // From the centre every circle point is equally near, so the solver settles and keeps the
    // starting parameter 1.25.
    ASSERT_EQ(solver.solve(1.25), 0);
    EXPECT_TRUE(solver.settled());
    EXPECT_EQ(solver.param(), 1.25);
}

TEST(CurveDistance, OneCurveSolverTurnsAroundCircle)
{
    const KyTestCircle circle(KcGePoint3d(0, 0, 0), 1);
    KyTlFh solver(circle, KcGePoint3d(0, 5, 0), kTol2);
    ASSERT_EQ(solver.solve(0.2), 0);
    // The nearest point of the unit circle to (0, 5) is (0, 1) at angle π/2; the squared distance
    // is (5 - 1)² = 16.
    EXPECT_NEAR(solver.param(), KyKernel::kPi / 2, 1e-9);
    EXPECT_NEAR(solver.squaredDistance(), 16, 1e-9);
}

TEST(CurveDistance, LongStepOrOutsideParameterEndsSearch)
{
    const KyZx segment(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0));
    // A step of ~500 spans is refused: the parameter stays where it was.
    KyTlFh far(segment, KcGePoint3d(500, 1, 0), kTol2);
    // The foot of (500, 1) lies near parameter 500, and the solver refuses so long a step: status
    // 0, parameter unchanged.
    EXPECT_EQ(far.solve(0.5), 0);
    EXPECT_EQ(far.param(), 0.5);
    // A step to 50 is taken, and the parameter then lies outside the range.
    KyTlFh outside(segment, KcGePoint3d(50, 1, 0), kTol2);
    // Parameter 50 is outside 0..1, so after that step the solve reports kNoResult.
    EXPECT_EQ(outside.solve(0.5), KyKernel::kNoResult);
}

TEST(CurveDistance, XYSolverIgnoresHeight)
{
    const KyZx segment(KcGePoint3d(0, 0, 7), KcGePoint3d(2, 2, 7));
    // The segment runs at height 7 and the target at height 0, but only x and y count, so it is
    // hit at parameter 0.5 with distance near zero.
    KyXYTlFh solver(segment, KcGePoint3d(1, 1, 0), 1e-12);
    ASSERT_EQ(solver.solve(0.1), 0);
    EXPECT_NEAR(solver.param(), 0.5, 1e-12);
    EXPECT_LT(solver.squaredDistance(), 1e-12);

    // A vertical segment has no XY direction to step along.
    const KyZx vertical(KcGePoint3d(1, 1, 0), KcGePoint3d(1, 1, 5));
    KyXYTlFh still(vertical, KcGePoint3d(3, 3, 2), 1e-12);
    ASSERT_EQ(still.solve(0.25), 0);
    // A vertical segment has zero x and y derivative, so the solver keeps the starting parameter
    // 0.25.
    EXPECT_EQ(still.param(), 0.25);
}

TEST(CurveDistance, ConcentricCirclesSettleAndCoincide)
{
    const KyTestCircle inner(KcGePoint3d(1, 1, 0), 1);
    const KyTestCircle outer(KcGePoint3d(1, 1, 0), 2);
    KyQxsdist solver(inner, outer, 1e-9);
    // For concentric circles every pair of points along a common radius is as near as any other,
    // so both parameters stay put and the pair is reported coincident.
    ASSERT_EQ(solver.solve(0.5, 2.0), 0);
    EXPECT_TRUE(solver.settled());
    EXPECT_EQ(solver.param(0), 0.5);
    EXPECT_EQ(solver.param(1), 2.0);
    EXPECT_TRUE(solver.isCoincident());
}

TEST(CurveDistance, CrossingCirclesMeetAtACrossingPoint)
{
    const KyTestCircle big(KcGePoint3d(0, 0, 0), 2);
    const KyTestCircle small(KcGePoint3d(2, 0, 0), 1);
    KyQxsdist solver(big, small, 1e-9);
    ASSERT_EQ(solver.solve(0.3, 2.0), 0);
    EXPECT_LE(solver.bestSquaredDistance(), 1e-18);
    const KcGePoint3d& x = solver.point(0);
    // From x² + y² = 4 and (x - 2)² + y² = 1 we get -4x + 4 = -3, so x = 7/4 = 1.75 and y² = 4 -
    // 49/16 = 15/16.
    EXPECT_NEAR(x.x, 1.75, 1e-9);
    EXPECT_NEAR(std::fabs(x.y), std::sqrt(15.0) / 4, 1e-9);
    EXPECT_FALSE(solver.isCoincident());
}

TEST(CurveDistance, CirclesApartAndNestedMoveToNearestPoints)
{
    const KyTestCircle left(KcGePoint3d(0, 0, 0), 1);
    const KyTestCircle right(KcGePoint3d(5, 0, 0), 2);
    KyQxsdist apart(left, right, 1e-9);
    // The centres are 5 apart and the radii 1 and 2, so the nearest points are (1, 0) and (3, 0),
    // a gap of 2 and a squared distance of 4. The status is not checked.
    apart.solve(1.0, 2.0);
    expectPoint(apart.point(0), 1, 0, 0, 1e-9);
    expectPoint(apart.point(1), 3, 0, 0, 1e-9);
    EXPECT_NEAR(apart.bestSquaredDistance(), 4, 1e-9);

    const KyTestCircle outer(KcGePoint3d(0, 0, 0), 3);
    const KyTestCircle inner(KcGePoint3d(1, 0, 0), 1);
    KyQxsdist nested(outer, inner, 1e-9);
    // The inner circle touches nothing; along the x axis the outer circle at (3, 0) and the inner
    // circle at (2, 0) are 1 apart.
    nested.solve(2.0, 2.5);
    expectPoint(nested.point(0), 3, 0, 0, 1e-9);
    expectPoint(nested.point(1), 2, 0, 0, 1e-9);
}

TEST(CurveDistance, StraightPairsMeetAtCrossing)
{
    const KyZx a(KcGePoint3d(0, 0, 0), KcGePoint3d(4, 4, 0));
    const KyZx b(KcGePoint3d(0, 3, 0), KcGePoint3d(3, 0, 0));
    KyQxsdist solver(a, b, 1e-9);
    ASSERT_EQ(solver.solve(0.1, 0.9), 0);
    // The lines cross at (1.5, 1.5): 1.5 / 4 = 0.375 along a, and halfway, 0.5, along b.
    EXPECT_NEAR(solver.param(0), 0.375, 1e-12);
    EXPECT_NEAR(solver.param(1), 0.5, 1e-12);

    // Parallel lines split their offset and then stand still.
    const KyZx c(KcGePoint3d(0, 1, 0), KcGePoint3d(4, 5, 0));
    KyQxsdist parallel(a, c, 1e-9);
    parallel.solve(0.5, 0.5);
    EXPECT_TRUE(parallel.isCoincident());

    // In XY only, lines at different heights still meet.
    const KyZx high(KcGePoint3d(0, 3, 9), KcGePoint3d(3, 0, 9));
    // b raised to z = 9 no longer meets a in space, but in x and y it crosses at the same
    // parameter.
    KyQxsXYdist flat(a, high, 1e-9);
    ASSERT_EQ(flat.solve(0.1, 0.9), 0);
    EXPECT_LT(flat.bestSquaredDistance(), 1e-18);
    EXPECT_NEAR(flat.param(0), 0.375, 1e-12);
}

TEST(CurveDistance, LineAndCircleMeetAtCutPoint)
{
    const KyZx line(KcGePoint3d(-3, 0.5, 0), KcGePoint3d(3, 0.5, 0));
    const KyTestCircle circle(KcGePoint3d(0, 0, 0), 1);
    KyQxsdist solver(line, circle, 1e-9);
    // Starting at x = 2.4 on the line and angle 0.2 on the circle, the solver reaches the
    // right-hand cut point (√0.75, 0.5).
    ASSERT_EQ(solver.solve(0.9, 0.2), 0);
    EXPECT_LE(solver.bestSquaredDistance(), 1e-18);
    expectPoint(solver.point(1), std::sqrt(0.75), 0.5, 0, 1e-9);

    // The circle first, the line second.
    KyQxsdist swapped(circle, line, 1e-9);
    // Starting near angle π and x = -2.4, the swapped solver reaches the left-hand cut point
    // instead.
    ASSERT_EQ(swapped.solve(2.8, 0.1), 0);
    expectPoint(swapped.point(0), -std::sqrt(0.75), 0.5, 0, 1e-9);

    // A line missing the circle: both move to the nearest pair.
    const KyZx high(KcGePoint3d(-3, 2, 0), KcGePoint3d(3, 2, 0));
    KyQxsdist miss(high, circle, 1e-9);
    miss.solve(0.2, 0.3);
    // The line y = 2 misses the unit circle, so the pair ends straight above the centre at (0, 2)
    // and (0, 1).
    expectPoint(miss.point(0), 0, 2, 0, 1e-9);
    expectPoint(miss.point(1), 0, 1, 0, 1e-9);
}

TEST(CurveDistance, PointModelsPullTheOtherCurve)
{
    const KyTestParabola point = pointAt(KcGePoint3d(1, 3, 0));
    const KyZx line(KcGePoint3d(-4, 0, 0), KcGePoint3d(4, 0, 0));
    KyQxsdist toLine(point, line, 1e-9);
    toLine.solve(0, 0.1);
    EXPECT_EQ(toLine.param(0), 0);
    // The standing curve keeps parameter 0; the foot of (1, 3) on the line from x = -4 to 4 lies
    // at (1 + 4) / 8 = 5/8.
    EXPECT_NEAR(toLine.param(1), 5.0 / 8, 1e-12);

    const KyTestCircle circle(KcGePoint3d(1, 0, 0), 1);
    KyQxsdist toCircle(circle, point, 1e-9);
    toCircle.solve(0.3, 0);
    // (1, 3) lies directly above the circle's centre (1, 0), so the nearest circle point (1, 1) is
    // at angle π/2.
    EXPECT_NEAR(toCircle.param(0), KyKernel::kPi / 2, 1e-9);

    // A point at the circle's centre: every point is as near.
    const KyTestParabola centre = pointAt(KcGePoint3d(1, 0, 0));
    KyQxsdist atCentre(centre, circle, 1e-9);
    atCentre.solve(0, 0.3);
    EXPECT_TRUE(atCentre.settled());
    EXPECT_EQ(atCentre.param(1), 0.3);

    // Two points: nothing to do; they coincide only as points.
    KyQxsdist twoPoints(point, centre, 1e-9);
    // Two standing curves give status 0 with no movement, and the pair is reported coincident.
    EXPECT_EQ(twoPoints.solve(0, 0), 0);
    EXPECT_TRUE(twoPoints.isCoincident());
}

TEST(CurveDistance, BaseSolversDoNothing)
{
    const KyZx segment(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0));
    KyQxJj one(segment, KcGePoint3d(0.5, 1, 0), kTol2);
    // The base one-curve solver returns kNoResult and keeps its starting parameter.
    EXPECT_EQ(one.solve(0.2), KyKernel::kNoResult);
    EXPECT_EQ(one.param(), 0.2);
    Ky2QxJj two(segment, segment);
    EXPECT_EQ(two.solve(0.2, 0.4), KyKernel::kNoResult);
    // The base two-curve solver returns kNoResult and reports no distance better than kInfinity.
    EXPECT_EQ(two.bestSquaredDistance(), KyKernel::kInfinity);
}
