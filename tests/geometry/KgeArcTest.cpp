/*
 * Tests circular arcs (KgeCircArc) and true elliptical arcs (KgeEllipArcReal) through the shared
 * KgeEllipArc and KgeCurve interfaces. An arc is checked as a centre, a unit major axis, a minor
 * axis whose side of the major axis sets the sweep direction, a radius, and start and end angles.
 * The tests cover the bulge, three-point and centre-angle constructors and their degenerate
 * fallbacks. They also cover intervals, parameter lookup, derivatives, sampling, line
 * intersection, isOn and equality. Finally they cover ellipse length integration, transforms and
 * bounding boxes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "KyBase.h"
#include "geometry/KgeCircArc.h"
#include "geometry/KgeEllipArcReal.h"
#include "geometry/KgeGeometryHelpers.h"
#include "geometry/KgeLine.h"
#include "geometry/KgeLineSeg.h"
#include "geometry/KgeRay.h"

namespace
{
constexpr double kPi = KyBase::kPI;
// Default-constructed, so both tolerances are 1e-7.
const KcGeTol kTol;

// u and v are the major and minor axis directions. A point at angle θ is the centre plus
// radius·(cos θ·u + sin θ·v).
struct ArcShape {
    double cx, cy, radius, ux, uy, vx, vy, start, end;
};

// Every arc built here is expected to have a zero angleOffset.
void expectArc(const KgeEllipArc& arc, const ArcShape& want, double tol = 1e-12)
{
    EXPECT_NEAR(arc.centre().x, want.cx, tol);
    EXPECT_NEAR(arc.centre().y, want.cy, tol);
    EXPECT_NEAR(arc.radius(), want.radius, tol);
    EXPECT_NEAR(arc.majorAxis().x, want.ux, tol);
    EXPECT_NEAR(arc.majorAxis().y, want.uy, tol);
    EXPECT_NEAR(arc.minorAxis().x, want.vx, tol);
    EXPECT_NEAR(arc.minorAxis().y, want.vy, tol);
    EXPECT_NEAR(arc.startAngle(), want.start, tol);
    EXPECT_NEAR(arc.endAngle(), want.end, tol);
    EXPECT_EQ(arc.angleOffset(), 0.0);
}

// The full unit circle about the origin, which degenerate constructor input falls back to.
const ArcShape kUnitCircle = {0, 0, 1, 1, 0, 0, 1, 0, 2 * kPi};

KcGePoint2d pointAt(const KgeCurve& curve, double param)
{
    KcGePoint2d pnt;
    curve.evalPoint(param, pnt);
    return pnt;
}
} // namespace

// Bulge 1 on the chord (0,0)-(2,0) gives a half circle about (1,0) that starts at a. A positive
// bulge turns the minor axis to (0,-1) and a negative one to (0,1).
TEST(KgeCircArc, BulgeGivesTheArcOnTheChord)
{
    const KcGePoint2d a(0, 0), b(2, 0);
    expectArc(KgeCircArc(a, b, 1.0, false), {1, 0, 1, -1, 0, 0, -1, 0, kPi});
    expectArc(KgeCircArc(a, b, -1.0, false), {1, 0, 1, -1, 0, 0, 1, 0, kPi});
    // A height of 1 over a half chord of 1 is the bulge 1.
    expectArc(KgeCircArc(a, b, 1.0, true), {1, 0, 1, -1, 0, 0, -1, 0, kPi});

    // A bulge of 0.5 over a half chord of 1 sits 0.5 below the chord, so the mid-sweep point has y
    // = -0.5.
    const KgeCircArc shallow(a, b, 0.5, false);
    EXPECT_NEAR(pointAt(shallow, shallow.endAngle()).x, 2.0, 1e-15);
    EXPECT_NEAR(pointAt(shallow, shallow.endAngle() / 2).y, -0.5, 1e-15);

    // A chord of 5e-11 or a bulge of 1e-11 is too small to define an arc, so the unit circle comes
    // back.
    expectArc(KgeCircArc(a, KcGePoint2d(0, 5e-11), 1.0, false), kUnitCircle);
    expectArc(KgeCircArc(a, b, 1e-11, false), kUnitCircle);
}

TEST(KgeCircArc, ThreePointsFixCentreOrientationAndSweep)
{
    // The arc always starts at the first point, and its minor axis is chosen so the sweep passes
    // through the second. For p1, p2, p3 the centre is (1,0), u = (-1,0) and v = (0,1), and angle
    // π/2 lands on (1,1).
    const KcGePoint2d p1(0, 0), p2(1, 1), p3(2, 0);
    expectArc(KgeCircArc(p1, p2, p3), {1, 0, 1, -1, 0, 0, 1, 0, kPi});
    expectArc(KgeCircArc(p3, p2, p1), {1, 0, 1, 1, 0, 0, 1, 0, kPi});
    // Starting at (1,0) and passing (0,-1) forces a clockwise frame. (0,1) is then reached at
    // 3π/2.
    const KgeCircArc major(KcGePoint2d(1, 0), KcGePoint2d(0, -1), KcGePoint2d(0, 1));
    expectArc(major, {0, 0, 1, 1, 0, 0, -1, 0, 3 * kPi / 2});
    // Collinear points give the half circle on the outer two.
    expectArc(KgeCircArc(p1, KcGePoint2d(1, 0), p3), {1, 0, 1, -1, 0, 0, -1, 0, kPi});
    // When the first and third points coincide, the middle and outer points span a half circle.
    // Three equal points give the unit circle.
    expectArc(KgeCircArc(p1, p3, p1), {1, 0, 1, -1, 0, 0, -1, 0, kPi});
    expectArc(KgeCircArc(p1, p1, p1), kUnitCircle);
}

TEST(KgeCircArc, CentreAndAnglesKeepTheEndAboveTheStart)
{
    const KcGePoint2d c(1, 2);
    // An end below the start is raised by 2π, so end 0 with start 2π becomes 2π. The reference
    // vector (2,0) is stored normalised.
    expectArc(KgeCircArc(c, 3.0, 2 * kPi, 0.0, KcGeVector2d(2, 0), false), {1, 2, 3, 1, 0, 0, 1, 2 * kPi, 2 * kPi});
    // With the clockwise flag and reference (0,1), the minor axis becomes (1,0), and (0,1)×(1,0) =
    // -1 < 0. End 0.5 is below start 1, so it becomes 0.5 + 2π.
    expectArc(KgeCircArc(c, 3.0, 1.0, 0.5, KcGeVector2d(0, 1), true), {1, 2, 3, 0, 1, 1, 0, 1.0, 0.5 + 2 * kPi});
    // A negative radius is stored as positive and both axes turn by a half turn, which keeps the
    // sweep counterclockwise.
    expectArc(KgeCircArc(c, -3.0, 0.0, 1.0, KcGeVector2d(1, 0), false), {1, 2, 3, -1, 0, 0, -1, 0, 1});
    expectArc(KgeCircArc(c, -2.0), {1, 2, 2, -1, 0, 0, -1, 0, 2 * kPi});
}

TEST(KgeCircArc, IntervalNeedsBothBoundsAndGrowsTheEnd)
{
    KgeCircArc arc;
    KcGeInterval range = kgeUnboundedInterval();
    // set on an unbounded interval leaves it unbounded, and setInterval refuses an interval
    // without both bounds.
    range.set(2.5, 1.0);
    EXPECT_FALSE(arc.setInterval(range));
    range.setBounded(2.5, 1.0);
    ASSERT_TRUE(arc.setInterval(range));
    EXPECT_EQ(arc.startAngle(), 2.5);
    // The end 1.0 is below the start 2.5, so it is raised by 2π.
    EXPECT_EQ(arc.endAngle(), 1.0 + 2 * kPi);
    EXPECT_FALSE(arc.isClosed(kTol));
    arc.resetInterval();
    EXPECT_TRUE(arc.isClosed(kTol));
}

TEST(KgeCircArc, ParamOfPicksTheNearerEndAndRejectsTheCentre)
{
    const KgeCircArc arc(KcGePoint2d(0, 0), 2.0, 0.0, kPi / 2, KcGeVector2d(1, 0), false);
    double param = 7.0;
    // The centre is equidistant from every point and has no parameter. paramOf fails and writes 0,
    // while closestParam succeeds with 0.
    EXPECT_FALSE(arc.paramOf(KcGePoint2d(0, 0), param));
    EXPECT_EQ(param, 0.0);
    ASSERT_TRUE(arc.closestParam(KcGePoint2d(0, 0), nullptr, param));
    EXPECT_EQ(param, 0.0);

    // paramOf may return angles outside [0, π/2], while closestParam clamps to the nearer end. For
    // π + 0.5, the end is π/2 + 0.5 ≈ 2.07 away and the start is π - 0.5 ≈ 2.64 away. For -π/2 +
    // 0.5, the start is π/2 - 0.5 ≈ 1.07 away.
    const struct {
        double angle, param, closest;
    } cases[] = {
        {kPi / 4, kPi / 4, kPi / 4},
        {-0.1, -0.1, 0.0},                          // just before the start
        {kPi / 2 + 0.1, kPi / 2 + 0.1, kPi / 2},    // just after the end
        {kPi + 0.5, kPi + 0.5, kPi / 2},              // nearer the end than the start
        {-kPi / 2 + 0.5, -kPi / 2 + 0.5, 0.0},
    };
    for (const auto& c : cases) {
        const KcGePoint2d pnt(3 * std::cos(c.angle), 3 * std::sin(c.angle));
        ASSERT_TRUE(arc.paramOf(pnt, param));
        EXPECT_NEAR(param, c.param, 1e-12) << c.angle;
        ASSERT_TRUE(arc.closestParam(pnt, nullptr, param));
        EXPECT_NEAR(param, c.closest, 1e-12) << c.angle;
    }
}

TEST(KgeCircArc, EvaluationFollowsOrientation)
{
    const KgeCircArc clockwise(KcGePoint2d(1, 1), 2.0, 0.0, kPi, KcGeVector2d(1, 0), true);
    // The clockwise frame has v = (0,-1), so angle π/2 lies radius 2 below the centre (1,1).
    const KcGePoint2d quarter = pointAt(clockwise, kPi / 2);
    EXPECT_NEAR(quarter.x, 1.0, 1e-15);
    EXPECT_NEAR(quarter.y, -1.0, 1e-15);
    KcGeVector2d deriv(9, 9);
    // Order 0 is not a derivative and leaves the output untouched.
    clockwise.evalDeriv(0.0, 0, deriv);
    EXPECT_EQ(deriv.x, 9.0);
    const double expected[][2] = {{0, -2}, {-2, 0}, {0, 2}, {0, 2}};
    for (int order = 1; order <= 4; ++order) {
        clockwise.evalDeriv(0.0, order, deriv);
        EXPECT_NEAR(deriv.x, expected[order - 1][0], 1e-15) << order;
        EXPECT_NEAR(deriv.y, expected[order - 1][1], 1e-15) << order;
    }
    // A half circle of radius 2 is 2π long. Parameter 0.5 to 1.0 covers 2·0.5 = 1. Walking back 1
    // unit from parameter 1.0 ends at 0.5.
    EXPECT_DOUBLE_EQ(clockwise.totalLength(), 2 * kPi);
    EXPECT_DOUBLE_EQ(clockwise.length(0.5, 1.0), 1.0);
    EXPECT_DOUBLE_EQ(clockwise.paramAtLength(1.0, 1.0, false), 0.5);
}

TEST(KgeCircArc, SampleStepsFollowTheTolerance)
{
    const KgeCircArc half(KcGePoint2d(0, 0), 10.0, 0.0, kPi, KcGeVector2d(1, 0), false);
    const struct {
        double approxEps;
        int points;
    } cases[] = {{0.01, 37}, {0.0, 18}, {0.1, 13}, {-1.0, 6}, {25.0, 6}, {5.0, 6}};
    for (const auto& c : cases) {
        KcArray<KcGePoint2d> points;
        KcArray<double> params;
        ASSERT_TRUE(half.getSamplePoints(0.0, kPi, c.approxEps, points, &params));
        EXPECT_EQ(points.length(), c.points) << c.approxEps;
        ASSERT_EQ(params.length(), points.length());
        EXPECT_NEAR(points.last().x, -10.0, 1e-12);
        EXPECT_NEAR(params.last(), kPi, 1e-12);
    }
    KcArray<KcGePoint2d> points;
    ASSERT_TRUE(KgeCircArc(KcGePoint2d(0, 0), 1.0).getSamplePoints(0.0, 1e6, 1e-9, points, nullptr));
    // A span of 1e6 radians at eps 1e-9 yields 1501 points.
    EXPECT_EQ(points.length(), 1501);
}

TEST(KgeSamplers, LinesAndArcsStopWithFailureAtTheFirstPointThatIsNotFinite)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    const struct {
        const char* name;
        std::shared_ptr<KgeCurve> curve;
        double from, to;
    } cases[] = {
        {"segment through NaN", std::make_shared<KgeLineSeg>(KcGePoint2d(nan, 0), KcGePoint2d(1, 0)), 0.0, 1.0},
        {"segment to infinity", std::make_shared<KgeLineSeg>(KcGePoint2d(0, 0), KcGePoint2d(inf, 0)), 0.0, 1.0},
        {"segment parameter overflowing", std::make_shared<KgeLineSeg>(KcGePoint2d(0, 0), KcGePoint2d(1e308, 0)),
         0.0, 1e10},
        {"segment at a NaN parameter", std::make_shared<KgeLineSeg>(KcGePoint2d(0, 0), KcGePoint2d(1, 0)), nan, 1.0},
        {"arc about NaN", std::make_shared<KgeCircArc>(KcGePoint2d(nan, 0), 1.0), 0.0, kPi},
        {"arc of infinite radius", std::make_shared<KgeCircArc>(KcGePoint2d(0, 0), inf), 0.0, kPi},
        {"arc overflowing to infinity", std::make_shared<KgeCircArc>(KcGePoint2d(1e308, 0), 1e308), 0.0, kPi},
        {"arc to a NaN parameter", std::make_shared<KgeCircArc>(KcGePoint2d(0, 0), 1.0), 0.0, nan},
        {"arc to an infinite parameter", std::make_shared<KgeCircArc>(KcGePoint2d(0, 0), 1.0), 0.0, inf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KcArray<KcGePoint2d> points;
        // The seeded point shows that a failed call leaves the output arrays as they were instead
        // of appending partial results.
        points.append(KcGePoint2d(7, 7));
        KcArray<double> params;
        EXPECT_FALSE(c.curve->getSamplePoints(c.from, c.to, 0.01, points, &params));
        EXPECT_EQ(points.length(), 1) << "nothing appended";
        EXPECT_EQ(params.length(), 0);
    }
    KcArray<KcGePoint2d> points;
    // A straight segment needs only its two end points.
    EXPECT_TRUE(KgeLineSeg(KcGePoint2d(0, 0), KcGePoint2d(1, 0)).getSamplePoints(0.0, 1.0, 0.01, points, nullptr));
    EXPECT_EQ(points.length(), 2);
}

TEST(KgeCircArc, LineIntersectionCountsAndOrdersCrossings)
{
    const KgeCircArc circle(KcGePoint2d(0, 0), 1.0);
    int count = -1;
    KcGePoint2d p1(9, 9), p2(9, 9);

    // Through the centre: ordered by x whichever way the line runs.
    ASSERT_TRUE(circle.intersectWith(KgeLine(KcGePoint2d(-2, -2), KcGePoint2d(-1, -1)), count, p1, p2, kTol));
    ASSERT_EQ(count, 2);
    EXPECT_NEAR(p1.x, -std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(p2.y, std::sqrt(0.5), 1e-15);
    ASSERT_TRUE(circle.intersectWith(KgeLine(KcGePoint2d(2, 2), KcGePoint2d(1, 1)), count, p1, p2, kTol));
    ASSERT_EQ(count, 2);
    EXPECT_NEAR(p1.x, -std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(p2.y, std::sqrt(0.5), 1e-15);

    ASSERT_TRUE(circle.intersectWith(KgeLine(KcGePoint2d(-3, 1), KcGePoint2d(3, 1)), count, p1, p2, kTol));
    EXPECT_EQ(count, 1);
    EXPECT_NEAR(p1.x, 0.0, 1e-15);
    EXPECT_NEAR(p1.y, 1.0, 1e-15);
    // With a single crossing, p2 is reset rather than left at (9,9).
    EXPECT_EQ(p2.x, 0.0);

    // The upper half only meets the vertical line once; a short segment not at all.
    const KgeCircArc upper(KcGePoint2d(0, 0), 1.0, 0.0, kPi, KcGeVector2d(1, 0), false);
    // Only the crossing with positive y, at √0.75, lies on the upper half. The segment from the
    // centre stays inside the circle.
    ASSERT_TRUE(upper.intersectWith(KgeRay(KcGePoint2d(0.5, 0), KcGePoint2d(0.5, -1)), count, p1, p2, kTol));
    EXPECT_EQ(count, 1);
    EXPECT_NEAR(p1.y, std::sqrt(0.75), 1e-15);
    EXPECT_FALSE(upper.intersectWith(KgeLineSeg(KcGePoint2d(0, 0), KcGePoint2d(0.5, 0.5)), count, p1, p2, kTol));
    EXPECT_EQ(count, 0);

    EXPECT_FALSE(circle.intersectWith(KgeLine(KcGePoint2d(-3, 1.1), KcGePoint2d(3, 1.1)), count, p1, p2, kTol));
    // The line at y = 1.1 misses the circle. A line with a zero direction is rejected.
    EXPECT_FALSE(circle.intersectWith(KgeLine(KcGePoint2d(0, 0), KcGeVector2d(0, 0)), count, p1, p2, kTol));
}

TEST(KgeCircArc, IsOnAcceptsEndPointsOutsideTheRange)
{
    const KgeCircArc arc(KcGePoint2d(0, 0), 1.0, 0.0, kPi / 2, KcGeVector2d(1, 0), false);
    // (-1,0) is on the circle but outside the quarter sweep, so it is rejected. (1,-5e-8) lies
    // just before the start, within 1e-7 of the start point, so it is accepted.
    EXPECT_TRUE(arc.isOn(KcGePoint2d(std::sqrt(0.5), std::sqrt(0.5)), kTol));
    EXPECT_FALSE(arc.isOn(KcGePoint2d(-1, 0), kTol));
    EXPECT_TRUE(arc.isOn(KcGePoint2d(1, -5e-8), kTol));
    EXPECT_FALSE(arc.isOn(KcGePoint2d(1.001, 0.5), kTol));
}

TEST(KgeEllipArc, EqualityComparesKindFirst)
{
    const KcGePoint2d c(1, 1);
    const KgeCircArc circle(c, 2.0, 0.0, 1.0, KcGeVector2d(1, 0), false);
    const KgeEllipArcReal ellipse(c, KcGeVector2d(1, 0), KcGeVector2d(0, 1), 2.0, 2.0, 0.0, 1.0);
    // A circle and an ellipse of identical shape still differ because their kinds do. A radius
    // change of 5e-8 fits the tolerance, but an opposite orientation does not.
    EXPECT_FALSE(circle.isEqualTo(ellipse, kTol));
    EXPECT_FALSE(ellipse.isEqualTo(circle, kTol));
    EXPECT_TRUE(circle.isEqualTo(KgeCircArc(c, 2.0 + 5e-8, 0.0, 1.0, KcGeVector2d(1, 0), false), kTol));
    EXPECT_FALSE(circle.isEqualTo(KgeCircArc(c, 2.0, 0.0, 1.0, KcGeVector2d(1, 0), true), kTol));
    EXPECT_FALSE(circle.isEqualTo(KgeLineSeg(), kTol));
}

TEST(KgeEllipArc, TrueEllipseLengthIsIntegrated)
{
    // Semi-axes 2 and 1. By symmetry, each quarter from 0 to π/2 is a quarter of the perimeter,
    // and a reversed range gives a negative length.
    const KgeEllipArcReal ellipse(KcGePoint2d(0, 0), KcGeVector2d(1, 0), KcGeVector2d(0, 1), 2.0, 1.0, 0.0, 2 * kPi);
    EXPECT_NEAR(ellipse.totalLength(), 9.688448220547675, 1e-12);
    EXPECT_NEAR(ellipse.length(0.0, kPi / 2), 9.688448220547675 / 4, 1e-12);
    EXPECT_NEAR(ellipse.length(kPi / 2, 0.0), -9.688448220547675 / 4, 1e-12);
    // Many turns cost one turn's integration plus the rest.
    EXPECT_NEAR(ellipse.length(0.0, 1000 * 2 * kPi + kPi / 2), 1000.25 * 9.688448220547675, 1e-8);

    // paramAtLength inverts length in both directions, including starts at negative parameters and
    // spans past one turn.
    for (const double from : {0.0, 0.3, -2.0}) {
        for (const double to : {0.1, 1.7, 5.0, 20.0}) {
            const double len = ellipse.length(from, to);
            const bool forward = len >= 0.0;
            EXPECT_NEAR(ellipse.paramAtLength(from, std::fabs(len), forward), to, 1e-9) << from << " " << to;
        }
    }
    // The speed is even in the parameter, so walking back from 1 mirrors walking
    // forward from -1.
    EXPECT_NEAR(ellipse.paramAtLength(1.0, 2.0, false), -ellipse.paramAtLength(-1.0, 2.0, true), 1e-12);
}

TEST(KgeEllipArc, CircularRadiiKeepTheExactFormulas)
{
    // Equal radii use radius × angle: 3·(2 - 0.5) = 4.5 and 3·0.5 = 1.5. Walking 3 from 0.5 adds
    // 3/3 and ends at 1.5.
    const KgeEllipArcReal round(KcGePoint2d(0, 0), KcGeVector2d(1, 0), KcGeVector2d(0, 1), 3.0, 3.0, 0.5, 2.0);
    EXPECT_EQ(round.totalLength(), 1.5 * 3.0);
    EXPECT_EQ(round.length(0.5, 1.0), 0.5 * 3.0);
    EXPECT_EQ(round.paramAtLength(0.5, 3.0, true), 1.5);
}

TEST(KgeEllipArc, CopyAndTransformKeepTheMajorRadius)
{
    // The major axis (0,3) is normalised to (0,1) and flipped by the negative major radius to
    // (0,-1), which is stored as 2. The minor axis stays (-1,0).
    KgeEllipArcReal ellipse(KcGePoint2d(1, 0), KcGeVector2d(0, 3), KcGeVector2d(-1, 0), -2.0, 1.0, 0.0, kPi);
    EXPECT_EQ(ellipse.majorAxis().y, -1.0);
    EXPECT_EQ(ellipse.minorAxis().x, -1.0);
    EXPECT_EQ(ellipse.majorRadius(), 2.0);

    std::unique_ptr<KgeCurve> copy(ellipse.copy());
    const KgeEllipArcReal* real = dynamic_cast<const KgeEllipArcReal*>(copy.get());
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(real->majorRadius(), 2.0);
    EXPECT_EQ(real->kind(), 11);
    EXPECT_TRUE(real->isEqualTo(ellipse, kTol));

    KcGeMatrix2d doubling;
    doubling(0, 0) = 2.0;
    doubling(1, 1) = 2.0;
    // Doubling both axes moves the centre (1,0) to (2,0) and gives radii 4 and 2. radius() reports
    // the minor one, and the major axis stays a unit vector.
    ellipse.transformBy(doubling);
    EXPECT_DOUBLE_EQ(ellipse.majorRadius(), 4.0);
    EXPECT_DOUBLE_EQ(ellipse.radius(), 2.0);
    EXPECT_DOUBLE_EQ(ellipse.centre().x, 2.0);
    EXPECT_DOUBLE_EQ(ellipse.majorAxis().y, -1.0);
}

TEST(KgeEllipArc, MirrorFlipsOrientationAndScaleMakesACircleOfTheMinorRadius)
{
    KgeCircArc arc(KcGePoint2d(1, 0), 1.0, 0.0, kPi / 2, KcGeVector2d(1, 0), false);
    KcGeMatrix2d mirrorX;
    mirrorX(0, 0) = -1.0;
    arc.transformBy(mirrorX);
    // Mirroring x makes major × minor negative, so the sweep turns clockwise. The end (1,1) maps
    // to (-1,1).
    EXPECT_LT(arc.majorAxis().crossProduct(arc.minorAxis()), 0.0);
    const KcGePoint2d end = pointAt(arc, arc.endAngle());
    EXPECT_NEAR(end.x, -1.0, 1e-15);
    EXPECT_NEAR(end.y, 1.0, 1e-15);

    KcGeMatrix2d stretch;
    stretch(0, 0) = 3.0;
    KgeCircArc circle(KcGePoint2d(0, 0), 1.0);
    // Stretching x by 3 gives scaled radii 3 and 1, and the circle keeps the smaller one, 1.
    circle.transformBy(stretch);
    EXPECT_DOUBLE_EQ(circle.radius(), 1.0);
}

TEST(KgeEllipArc, BoxCoversTheSweptExtremaOnly)
{
    // The quarter runs from (3,1) to (1,2), so the box spans only that sweep and not the whole
    // ellipse.
    const KgeEllipArcReal ellipse(KcGePoint2d(1, 1), KcGeVector2d(1, 0), KcGeVector2d(0, 1), 2.0, 1.0, 0.0, kPi / 2);
    KgeBox2d box;
    ellipse.boundBlock(box, nullptr);
    EXPECT_NEAR(box.minX, 1.0, 1e-15);
    EXPECT_NEAR(box.minY, 1.0, 1e-15);
    EXPECT_NEAR(box.maxX, 3.0, 1e-15);
    EXPECT_NEAR(box.maxY, 2.0, 1e-15);

    // The clockwise half circle passes through (0,-1), so y spans from -1 to 0.
    const KgeCircArc clockwise(KcGePoint2d(0, 0), 1.0, 0.0, kPi, KcGeVector2d(1, 0), true);
    clockwise.boundBlock(box, nullptr);
    EXPECT_NEAR(box.minY, -1.0, 1e-15);
    EXPECT_NEAR(box.maxY, 0.0, 1e-15);
}
