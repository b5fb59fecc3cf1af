/*
 * Tests for the ellipse and arc class KyTyQx and the circle class KyTy, mostly built through
 * makeCircle and makeEllipse. They cover evaluation limits and derivatives, the constructors
 * (radius with angles, start tangent with end point, bulge), reversal, and bulge-vertex output.
 * They also cover line crossings, closest points, area, extents, perpendicular feet, offset
 * checks, approximation knots, offset curves, projection onto a plane, trimming, lengths and
 * tessellation. Expectations compare with closed-form values of circles and ellipses, and status
 * codes are checked as they stand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "KyKernelTestHelpers.h"
#include "KyTestCurves.h"
#include "curvekernel/KyCZSz.h"
#include "curvekernel/KyFw.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyPm.h"
#include "curvekernel/KyTyQx.h"
#include "curvekernel/KyZx.h"

namespace
{
const double kPi = KyKernel::kPi;
const double kTwoPi = KyKernel::kTwoPi;
const KcGePoint3d kOrigin(0, 0, 0);
} // namespace

TEST(Ellipse, EvaluationBeyondThousandGivesAngleZeroAndFails)
{
    const auto e = makeEllipse(KcGePoint3d(1, 2, 0), 2.0, 1.0);
    KcGePoint3d p;
    EXPECT_EQ(e->evalPoint(1000.0 + 1e-9, p), -1);
    // At angle 0 the point is the centre plus the major axis, (1 + 2, 2) = (3, 2), and that is
    // what the refused evaluation leaves behind.
    expectPoint(p, 3.0, 2.0, 0.0);
    ASSERT_EQ(e->evalPoint(1000.0, p), 0);
    const double a = std::fmod(1000.0, kTwoPi);
    // At exactly 1000 the parameter is accepted and used as an angle modulo 2π.
    expectPoint(p, 1.0 + 2.0 * std::cos(a), 2.0 + std::sin(a), 0.0);
    KcGeVector3d d[6];
    ASSERT_EQ(e->evalDerivatives(0.3, 5, d), 0);
    // With x = 2 cos t and y = sin t, the second derivative is -(2 cos t, sin t); derivatives
    // repeat every four orders, so the third is minus the first and the fifth equals the first.
    expectVector(d[2], -2.0 * std::cos(0.3), -std::sin(0.3), 0.0);
    expectVector(d[3], -d[1].x, -d[1].y, 0.0);
    expectVector(d[5], d[1].x, d[1].y, 0.0);
}

TEST(Ellipse, NegativeSweepArcRunsClockwiseAndReverseTwiceRestoresFields)
{
    int status = 1;
    KyTyQx arc(2.0, kOrigin, 1.0, -0.5, status);
    ASSERT_EQ(status, 0);
    // A sweep of -0.5 still yields start below end; the direction is flipped instead by the minor
    // axis (0, -2), so the cross product of successive points turns negative.
    EXPECT_LT(arc.startParam(), arc.endParam());
    expectVector(arc.minorAxis(), 0.0, -2.0, 0.0);
    KcGePoint3d p0;
    KcGePoint3d p1;
    arc.evalPoint(arc.startParam(), p0);
    arc.evalPoint(arc.startParam() + 0.1, p1);
    EXPECT_LT(p0.asVector().crossProduct(p1.asVector()).z, 0.0);
    expectPoint(p0, 2.0 * std::cos(1.0), 2.0 * std::sin(1.0), 0.0, 1e-12);

    KyTyQx before(arc);
    arc.reverse();
    arc.reverse();
    EXPECT_EQ(arc.startParam(), before.startParam());
    EXPECT_EQ(arc.endParam(), before.endParam());
    // memcmp demands bit-for-bit equality after two reversals, not equality within a tolerance.
    EXPECT_EQ(0, std::memcmp(&arc.minorAxis(), &before.minorAxis(), sizeof(KcGeVector3d)));
    EXPECT_EQ(0, std::memcmp(&arc.majorAxis(), &before.majorAxis(), sizeof(KcGeVector3d)));
}

TEST(Ellipse, ConstructorsRefuseDegenerateInput)
{
    int status = 0;
    KyTyQx circle(KcGePoint3d(1, 1, 1), 1e-6, status);
    // A radius of 1e-6 is refused with -1, and the object is left zeroed: centre, axes and end
    // parameter are all 0.
    EXPECT_EQ(status, -1);
    expectPoint(circle.centre(), 0, 0, 0, 0);
    expectVector(circle.majorAxis(), 0, 0, 0, 0);
    EXPECT_EQ(circle.endParam(), 0.0);
    KyTyQx arc(-1e-7, KcGePoint3d(1, 1, 1), 0.0, 1.0, status);
    EXPECT_EQ(status, 2104);
    expectPoint(arc.centre(), 0, 0, 0, 0);

    // A start tangent pointing along the chord towards the end point is refused with status 14, as
    // is a last argument of 1e-7.
    KyTyQx alongChord(kOrigin, KcGeVector3d(1, 0, 0), KcGePoint3d(2, 0, 0), 1.0, status);
    EXPECT_EQ(status, 14);
    KyTyQx zeroRadius(kOrigin, KcGeVector3d(0, 1, 0), KcGePoint3d(2, 0, 0), 1e-7, status);
    EXPECT_EQ(status, 14);
}

TEST(Ellipse, ArcFromStartTangentEndLeavesAlongTheTangent)
{
    int status = 1;
    // Leaving (0, 0) along -y towards (2, 0): a counter-clockwise half circle about (1, 0).
    KyTyQx ccw(kOrigin, KcGeVector3d(0, -1, 0), KcGePoint3d(2, 0, 0), 1.0, status);
    ASSERT_EQ(status, 0);
    // Leaving (0, 0) along -y and ending at (2, 0) puts the centre at (1, 0); the start derivative
    // points down.
    expectPoint(ccw.centre(), 1, 0, 0, 1e-12);
    KcGePoint3d p;
    KcGeVector3d d;
    ccw.evalPointDeriv(ccw.startParam(), p, d);
    expectPoint(p, 0, 0, 0, 1e-12);
    EXPECT_LT(d.y, 0.0);
    ccw.evalPoint(ccw.endParam(), p);
    expectPoint(p, 2, 0, 0, 1e-12);
    // Leaving along +y: clockwise through (1, 1).
    KyTyQx cw(kOrigin, KcGeVector3d(0, 1, 0), KcGePoint3d(2, 0, 0), 1.0, status);
    ASSERT_EQ(status, 0);
    EXPECT_LT(cw.startParam(), cw.endParam());
    cw.evalPoint((cw.startParam() + cw.endParam()) / 2.0, p);
    // Leaving along +y the arc bends the other way, and its middle parameter lands at the top
    // point (1, 1).
    expectPoint(p, 1, 1, 0, 1e-12);
}

TEST(Ellipse, ArcFromBulgeOneIsCounterClockwiseHalfCircle)
{
    int status = 1;
    KyTyQx arc(kOrigin, KcGePoint3d(2, 0, 0), 1.0, KcGeVector3d(0, 0, 1), status);
    ASSERT_EQ(status, 0);
    expectPoint(arc.centre(), 1, 0, 0, 1e-12);
    EXPECT_NEAR(arc.endParam() - arc.startParam(), kPi, 1e-12);
    KcGePoint3d p;
    arc.evalPoint(kPi / 2.0, p);
    // Bulge 1 from (0, 0) to (2, 0) about +z sweeps π around (1, 0); parameter π/2 is the point
    // (1, -1) below the chord.
    expectPoint(p, 1, -1, 0, 1e-12);
    arc.evalPoint(arc.endParam(), p);
    expectPoint(p, 2, 0, 0, 1e-12);
    EXPECT_GT(arc.majorAxis().crossProduct(arc.minorAxis()).z, 0.0);
}

TEST(Ellipse, BulgeVerticesOfCirclesArcsAndEllipses)
{
    KcGePoint3d points[2];
    // The bulges are preset to 9 and the count to -1 so the expectations show that every slot is
    // written.
    double bulges[2] = {9, 9};
    int count = -1;
    const auto ccw = makeCircle(kOrigin, 1.0);
    ASSERT_EQ(ccw->toBulgeVertex(points, bulges, count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_NEAR(bulges[0], 1.0, 1e-12);
    EXPECT_NEAR(bulges[1], 1.0, 1e-12);
    // A full counter-clockwise circle splits into two half arcs of bulge 1, and the second vertex
    // is the opposite point (-1, 0).
    expectPoint(points[1], -1, 0, 0, 1e-12);

    int status = 0;
    KyTyQx cw(1.0, kOrigin, 0.0, -kTwoPi, status);
    ASSERT_EQ(cw.toBulgeVertex(points, bulges, count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_NEAR(bulges[0], -1.0, 1e-12);
    EXPECT_NEAR(bulges[1], -1.0, 1e-12);

    const auto tiny = makeCircle(kOrigin, 1.0, 0.0, 1e-7);
    EXPECT_EQ(tiny->toBulgeVertex(points, bulges, count), 0);
    // An arc sweeping 1e-7 yields no vertices but still succeeds; an ellipse is refused with -1.
    EXPECT_EQ(count, 0);
    const auto ellipse = makeEllipse(kOrigin, 2.0, 1.0);
    EXPECT_EQ(ellipse->toBulgeVertex(points, bulges, count), -1);
}

TEST(Ellipse, LineCrossingsCountOrRefuse)
{
    const auto circle = makeCircle(kOrigin, 1.0);
    int count = 0;
    const KyZx through(KcGePoint3d(-5, 0.5, 0), KcGePoint3d(-4, 0.5, 0));
    EXPECT_EQ(circle->countLineCrossing(through, count), 0);
    // The line y = 0.5 crosses the unit circle twice; the tangent y = 1 is refused with status 14.
    EXPECT_EQ(count, 2);
    const KyZx tangent(KcGePoint3d(-5, 1, 0), KcGePoint3d(-4, 1, 0));
    EXPECT_EQ(circle->countLineCrossing(tangent, count), 14);
    // The upper half arc starts at (1, 0), which the x axis crosses.
    const auto half = makeCircle(kOrigin, 1.0, 0.0, kPi);
    const KyZx axis(KcGePoint3d(-5, 0, 0), KcGePoint3d(-4, 0, 0));
    EXPECT_EQ(half->countLineCrossing(axis, count), 14);
}

TEST(Ellipse, ClosestPointAreaAndBox)
{
    const auto circle = makeCircle(kOrigin, 1.0, 0.5, 2.5);
    KcGePoint3d closest;
    double t = 0;
    double distance = 0;
    ASSERT_EQ(circle->closestPointExcept(kOrigin, closest, t, distance, 1e-9, 1e30), 0);
    // From the centre every point is equally near, and 1.5 is the middle of the arc's range
    // 0.5..2.5.
    EXPECT_NEAR(t, 1.5, 1e-12);
    // The circle point nearest (2, 0.1) lies near angle 0.05, outside 0.5..2.5, and the call
    // returns status 14.
    EXPECT_EQ(circle->closestPointExcept(KcGePoint3d(2, 0.1, 0), closest, t, distance, 1e-9, 1e30), 14);
    // The excluded parameter itself is refused.
    EXPECT_EQ(circle->closestPointExcept(KcGePoint3d(0, 2, 0), closest, t, distance, 1e-9, kPi / 2.0), 14);

    const auto unit = makeCircle(kOrigin, 1.0);
    double area = 0.0;
    ASSERT_EQ(unit->addSignedArea2(area, nullptr), 0);
    // A unit circle adds 2π, twice its area π; the off-centre circle adds the same amount.
    EXPECT_NEAR(area, kTwoPi, 1e-12);
    const auto offCentre = makeCircle(KcGePoint3d(3, -2, 0), 1.0);
    area = 0.0;
    offCentre->addSignedArea2(area, nullptr);
    EXPECT_NEAR(area, kTwoPi, 1e-12);

    const auto quarter = makeCircle(kOrigin, 1.0, 0.0, kPi / 2.0);
    KyFw box;
    ASSERT_EQ(quarter->addToExtents(1, false, box, nullptr), 0);
    // The quarter arc from angle 0 to π/2 spans x and y from 0 to 1 with no bulge beyond its end
    // points.
    EXPECT_NEAR(box.xmin, 0.0, 1e-12);
    EXPECT_NEAR(box.xmax, 1.0, 1e-12);
    EXPECT_NEAR(box.ymin, 0.0, 1e-12);
    EXPECT_NEAR(box.ymax, 1.0, 1e-12);
}

TEST(Ellipse, PerpendicularFootIsNormalToTheEllipse)
{
    const auto e = makeEllipse(kOrigin, 2.0, 1.0);
    const KcGePoint3d q(3, 1, 0);
    KcGePoint3d foot;
    double t = 0;
    ASSERT_EQ(e->perpendicularFoot(q, nullptr, foot, t), 0);
    // The foot must satisfy the ellipse equation x²/4 + y² = 1 for semi-axes 2 and 1.
    EXPECT_NEAR(foot.x * foot.x / 4.0 + foot.y * foot.y, 1.0, 1e-9);
    // Tangent at the foot: (-y a / b, x b / a) direction (-2 y, x / 2).
    const KcGeVector3d tangent(-2.0 * foot.y, foot.x / 2.0, 0);
    EXPECT_NEAR((q - foot).dotProduct(tangent), 0.0, 1e-6);

    // From a point on the major axis line the feet are the axis ends, which
    // an arc between them does not reach.
    const auto arc = makeEllipse(kOrigin, 2.0, 1.0, 0.5, 1.0);
    // On the arc 0.5..1.0 neither axis end is reached, so the call returns 14; on the full ellipse
    // the foot is (2, 0).
    EXPECT_EQ(arc->perpendicularFoot(KcGePoint3d(3, 0, 0), nullptr, foot, t), 14);
    ASSERT_EQ(e->perpendicularFoot(KcGePoint3d(3, 0, 0), nullptr, foot, t), 0);
    expectPoint(foot, 2, 0, 0, 1e-12);
}

TEST(Ellipse, OffsetChecksKnotsAndCircleOffset)
{
    const auto e = makeEllipse(kOrigin, 2.0, 1.0);
    EXPECT_EQ(e->checkOffset(0.4, nullptr), 0);
    // For semi-axes 2 and 1 the smallest radius of curvature is b²/a = 0.5. Offset 0.4 lies below
    // it and is accepted, 0.6 lies above it and returns 2105, and -5 is accepted.
    EXPECT_EQ(e->checkOffset(0.6, nullptr), 2105);
    EXPECT_EQ(e->checkOffset(-5.0, nullptr), 0);

    const auto quarter = makeCircle(kOrigin, 1.0, 0.0, kPi / 2.0);
    KyCZSz* knots = nullptr;
    ASSERT_EQ(quarter->approximationKnots(0.01, knots), 0);
    ASSERT_NE(knots, nullptr);
    ASSERT_EQ(knots->count(), 5);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ((*knots)[i], 0.0);
    EXPECT_NEAR((*knots)[4], kPi / 4.0, 1e-15);
    EXPECT_NEAR(knots->rangeLength(), kPi / 2.0, 1e-15);
    delete knots;
    // A tolerance of 0 returns 2104 and resets knots to nullptr.
    EXPECT_EQ(quarter->approximationKnots(0.0, knots), 2104);
    EXPECT_EQ(knots, nullptr);

    const auto circle = makeCircle(kOrigin, 2.0);
    KyQx* offset = nullptr;
    ASSERT_EQ(circle->offsetCurve(0.5, offset, nullptr), 0);
    double radius = 0;
    ASSERT_TRUE(static_cast<KyTyQx*>(offset)->isCircle(radius));
    // Offsetting a radius-2 circle by 0.5 gives a circle of radius 1.5.
    EXPECT_NEAR(radius, 1.5, 1e-12);
    delete offset;
    const auto zero = makeEllipse(kOrigin, 0.0, 0.0);
    EXPECT_EQ(zero->offsetCurve(0.5, offset, nullptr), 2103);
}

TEST(Ellipse, EdgeOnCircleProjectsToASegment)
{
    const double r = 2.0;
    const KyTyQx full(kOrigin, KcGeVector3d(r, 0, 0), KcGeVector3d(0, 0, r), 0.0, kTwoPi);
    const KyPm xy(KcGeVector3d(0, 0, 1));
    // A circle in the XZ plane seen along z collapses to the segment from (-2, 0, 0) to (2, 0, 0).
    std::unique_ptr<KyQx> seg(full.projectOnPlane(xy, nullptr, false));
    ASSERT_NE(seg, nullptr);
    ASSERT_EQ(seg->kind(), KyCurveKind::kSegment);
    KcGePoint3d a;
    KcGePoint3d b;
    seg->startPoint(a);
    seg->endPoint(b);
    expectPoint(a, -r, 0, 0, 1e-12);
    expectPoint(b, r, 0, 0, 1e-12);

    const KyTyQx quarter(kOrigin, KcGeVector3d(r, 0, 0), KcGeVector3d(0, 0, r), 0.0, kPi / 2.0);
    seg.reset(quarter.projectOnPlane(xy, nullptr, true));
    ASSERT_NE(seg, nullptr);
    EXPECT_TRUE(seg->inPlaneCoords());
    seg->startPoint(a);
    seg->endPoint(b);
    expectPoint(a, r, 0, 0, 1e-12);
    // The quarter runs from (2, 0, 0) up to (0, 0, 2), so its projection runs from x = 2 back to
    // the origin.
    expectPoint(b, 0, 0, 0, 1e-12);
}

TEST(Ellipse, TiltedCircleProjectsToPrincipalAxes)
{
    const double c = std::cos(0.5);
    const double s = std::sin(0.5);
    // Unit circle tilted about an axis at 30 degrees to x.
    const KcGeVector3d u(std::cos(0.3), std::sin(0.3), 0);
    const KcGeVector3d v = KcGeVector3d(-std::sin(0.3), std::cos(0.3), 0) * c + KcGeVector3d(0, 0, s);
    // u and v are perpendicular unit vectors, so u + v and v - u are perpendicular with length √2:
    // the circle has radius √2.
    const KyTyQx tilted(KcGePoint3d(1, 1, 1), u + v, v - u, 0.0, kTwoPi);
    const KyPm xy(KcGeVector3d(0, 0, 1));
    std::unique_ptr<KyQx> projected(tilted.projectOnPlane(xy, nullptr, false));
    ASSERT_NE(projected, nullptr);
    ASSERT_EQ(projected->kind(), KyCurveKind::kEllipse);
    const auto& e = static_cast<const KyTyQx&>(*projected);
    EXPECT_NEAR(e.majorAxis().dotProduct(e.minorAxis()), 0.0, 1e-9);
    const double a = e.majorAxis().length();
    const double b = e.minorAxis().length();
    EXPECT_NEAR(std::max(a, b), std::sqrt(2.0), 1e-9);
    // The in-plane direction keeps length √2, and the direction tilted by 0.5 shrinks to √2 cos
    // 0.5.
    EXPECT_NEAR(std::min(a, b), std::sqrt(2.0) * c, 1e-9);
    expectPoint(e.centre(), 1, 1, 0, 1e-12);
    // Every projected point is the projection of a point of the circle.
    KcGePoint3d p;
    projected->evalPoint(1.0, p);
    double distance = 0;
    double t = 0;
    KcGePoint3d closest;
    KyTyQx flat(tilted);
    flat.setCentre(KcGePoint3d(1, 1, 0));
    // Dropping z from the centre and both axes gives the flattened circle that a projected point
    // must lie on.
    flat.setAxes(KcGeVector3d((u + v).x, (u + v).y, 0), KcGeVector3d((v - u).x, (v - u).y, 0));
    flat.closestPointTo(p, closest, t, distance, false);
    EXPECT_NEAR(distance, 0.0, 1e-7);

    const KcGeVector3d grazing(1, 0, 2e-4);
    // A direction tilted only 2e-4 out of the plane is expected to yield no curve.
    EXPECT_EQ(tilted.projectOnPlane(xy, &grazing, false), nullptr);
}

TEST(Ellipse, KyTyTrimHandsBackAnArcAndDeletesItself)
{
    int status = 0;
    KyTy* whole = new KyTy(kOrigin, 1.0, status);
    std::unique_ptr<KyQx> copy(whole->clone());
    EXPECT_NE(dynamic_cast<KyTy*>(copy.get()), nullptr);
    KyQx* result = nullptr;
    // The trimmed result is not a KyTy and starts at 0.5; whole is not deleted by the test after
    // this call, while the failed trim's object is deleted below.
    ASSERT_EQ(whole->trimTo(0.5, 1.5, result), 0);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(dynamic_cast<KyTy*>(result), nullptr);
    EXPECT_EQ(result->startParam(), 0.5);
    delete result;
    KyQx* failed = nullptr;
    KyTy* other = static_cast<KyTy*>(copy.release());
    // Equal start and end parameters return -1 and leave failed null.
    EXPECT_EQ(other->trimTo(1.0, 1.0, failed), -1);
    EXPECT_EQ(failed, nullptr);
    delete other;
}

TEST(Ellipse, CircleLengthsAndTessellation)
{
    const auto arc = makeCircle(kOrigin, 2.0, 0.5, 2.0);
    double length = 0;
    ASSERT_EQ(arc->length(length), 0);
    // Radius 2 over the range 0.5..2.0 gives length 2 × 1.5 = 3, and at parameter 1.0 the length
    // is 2 × 0.5 = 1.
    EXPECT_NEAR(length, 3.0, 1e-12);
    ASSERT_EQ(arc->lengthAtParam(1.0, length), 0);
    EXPECT_NEAR(length, 1.0, 1e-12);
    double t = 0;
    ASSERT_EQ(arc->paramAtLengthFast(1.0, t), 0);
    // Length 1 on radius 2 is half a radian past 0.5, so the parameter is 1.0; for an ellipse the
    // call returns 14.
    EXPECT_NEAR(t, 1.0, 1e-12);
    EXPECT_EQ(makeEllipse(kOrigin, 2.0, 1.0)->paramAtLengthFast(1.0, t), 14);

    KyRecordingSink sink;
    ASSERT_EQ(arc->tessellateRange(0.5, 2.0, 0.01, nullptr, sink), 0);
    ASSERT_GE(sink.points.size(), 3u);
    EXPECT_EQ(sink.params.back(), 2.0);
    for (std::size_t i = 0; i < sink.points.size(); ++i)
        EXPECT_NEAR(sink.points[i].asVector().length(), 2.0, 1e-12);
    // Chord sagitta within tol / 2.
    const double step = sink.params[1] - sink.params[0];
    // For radius 2 and step h the sagitta is 2(1 - cos(h/2)), which must not exceed 0.01 / 2.
    EXPECT_LE(2.0 * (1.0 - std::cos(step / 2.0)), 0.005 + 1e-12);
}
