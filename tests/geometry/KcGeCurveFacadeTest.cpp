/*
 * Tests for the 2D curve facades: circular and elliptical arcs, lines, rays, segments and NURBS
 * curves, which answer through an implementation object and, for distances along the curve,
 * through a kernel curve. NurbFacade and straightCubic give a NURBS facade over a known straight
 * cubic. The tests cover several areas: distance along the curve and when the kernel is reachable,
 * rejection of bad spline input, bulge and three-point arcs, ownership when facades are copied,
 * the strict on-curve tolerance, end points, bounding boxes, full circles, sampling that appends,
 * success flags, intersections, the angle-to-parameter conversion, and transforms.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "GeometryTestSupport.h"
#include "KcGeCircArc2d.h"
#include "KcGeCircArc3d.h"
#include "KcGeEllipArc2d.h"
#include "KcGeLinearEnt2d.h"
#include "KcGeTool.h"
#include "NurbsTestSupport.h"
#include "curvekernel/KyQx.h"
#include "geometry/KgeEllipArcReal.h"
#include "geometry/KgeLineSeg.h"
#include "geometry/KgeNurbCurve.h"
#include "geometry/MyGeCurve2d.h"

namespace
{
constexpr double kPi = 3.14159265358979323846;

// A public curve over a NURBS implementation, standing in for the NURBS facade.
class NurbFacade : public KcGeCurve2d
{
public:
    // The facade is handed the implementation pointer.
    explicit NurbFacade(KgeNurbCurve* imp) : KcGeCurve2d(imp) {}
    // Cloning copy-constructs the NURBS implementation, so copies of this facade never share it.
    KgeCurve* cloneImpObject() const override { return new KgeNurbCurve(*static_cast<KgeNurbCurve*>(impObject())); }
};

// Degree 3 with clamped knots 0,0,0,0,1,1,1,1 and evenly spaced collinear control points makes the
// segment from (0, 0) to (3, 0) with x = 3t. For example, t = 0.5 gives (1.5, 0).
KgeNurbCurve* straightCubic()
{
    auto* curve = new KgeNurbCurve();
    curve->setDefinition(3, knotsOf({0, 0, 0, 0, 1, 1, 1, 1}), points2d({{0, 0}, {1, 0}, {2, 0}, {3, 0}}),
                         KcArray<double>(), false);
    return curve;
}

void expectPoint(const KcGePoint2d& actual, double x, double y, double tol = 1e-9)
{
    EXPECT_NEAR(actual.x, x, tol);
    EXPECT_NEAR(actual.y, y, tol);
}
} // namespace

TEST(KcGeCurveDistance, MeasuresAlongArcsEllipsesAndSegments)
{
    bool ok = false;
    // distanceTo gives arc length from the start to the projection: (0, 2) projects to (0, 1), a
    // quarter of the unit circle from (1, 0), which is pi / 2.
    KcGeCircArc2d ccw(KcGePoint2d(0, 0), 1.0, 0.0, kPi, KcGeVector2d(1, 0), false);
    EXPECT_NEAR(ccw.distanceTo(KcGePoint2d(0, 2), KcGeContext::gTol, &ok), kPi / 2, 1e-7);
    EXPECT_TRUE(ok);

    // Clockwise from (1, 0) through (0, -1) to (-1, 0): the kernel arc starts at (-1, 0).
    KcGeCircArc2d cw(KcGePoint2d(0, 0), 1.0, 0.0, kPi, KcGeVector2d(1, 0), true);
    expectPoint(cw.evalPoint(kPi / 2), 0, -1);
    // The clockwise half circle's kernel curve starts at (-1, 0), so (1, 0) lies a half turn along
    // it: pi.
    EXPECT_NEAR(cw.distanceTo(KcGePoint2d(1, 0), KcGeContext::gTol, &ok), kPi, 1e-7);
    EXPECT_TRUE(ok);

    KcGeEllipArc2d ellipse(KcGePoint2d(0, 0), KcGeVector2d(1, 0), KcGeVector2d(0, 1), 2.0, 1.0, 0.0, 2 * kPi);
    // (0, 1) is the minor-axis end. The quarter perimeter of a 2 by 1 ellipse, measured from (2,
    // 0), is about 2.4221120551.
    EXPECT_NEAR(ellipse.distanceTo(KcGePoint2d(0, 1), KcGeContext::gTol, &ok), 2.4221120551, 1e-7);
    EXPECT_TRUE(ok);

    KcGeLineSeg2d seg(KcGePoint2d(0, 0), KcGePoint2d(4, 0));
    // (3, 1) projects to (3, 0), which is 3 along from (0, 0).
    EXPECT_NEAR(seg.distanceTo(KcGePoint2d(3, 1), KcGeContext::gTol, &ok), 3.0, 1e-9);
    EXPECT_TRUE(ok);

    KcGeLine2d line(KcGePoint2d(0, 0), KcGePoint2d(1, 0));
    EXPECT_EQ(line.makeKernelCurve(), nullptr);
    // An unbounded line has no kernel curve, so distanceTo gives 0. ok is preset to true to prove
    // the call writes false.
    ok = true;
    EXPECT_EQ(line.distanceTo(KcGePoint2d(3, 1), KcGeContext::gTol, &ok), 0.0);
    EXPECT_FALSE(ok);
}

TEST(KcGeCurveDistance, CubicNurbsReachesKernelAndQuadraticDoesNot)
{
    NurbFacade cubic(straightCubic());
    // getKernelSpline returns a new holder that the caller deletes.
    MyGeCurve2d* holder = cubic.getKernelSpline();
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder->curve(), nullptr);
    delete holder;
    bool ok = false;
    // (2, 1) projects to (2, 0), which is 2 along the straight cubic.
    EXPECT_NEAR(cubic.distanceTo(KcGePoint2d(2, 1), KcGeContext::gTol, &ok), 2.0, 1e-7);
    EXPECT_TRUE(ok);

    auto* quadratic = new KgeNurbCurve();
    quadratic->setDefinition(2, knotsOf({0, 0, 0, 1, 1, 1}), points2d({{1, 0}, {1, 1}, {0, 1}}), KcArray<double>(),
                             false);
    NurbFacade facade(quadratic);
    // A quadratic gets no kernel spline, so distance along it fails with 0.
    EXPECT_EQ(facade.getKernelSpline(), nullptr);
    ok = true;
    EXPECT_EQ(facade.distanceTo(KcGePoint2d(1, 1), KcGeContext::gTol, &ok), 0.0);
    EXPECT_FALSE(ok);
}

TEST(KcGeCurveDistance, MakeKernelSplineRejectsBadDegreeAndCounts)
{
    const KcArray<KcGePoint3d> pts = points3d({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    // out starts as a non-null junk value, so the checks below prove that a failed call writes
    // nullptr.
    KyQx* out = reinterpret_cast<KyQx*>(&out);
    // Degree 10 is rejected and yields 2100.
    EXPECT_EQ(makeKernelSpline(10, doubles({0, 0, 0, 0, 1, 1, 1, 1}), pts, KcArray<double>(), out), 2100);
    EXPECT_EQ(out, nullptr);
    // Four points of degree 3 need 4 + 3 + 1 = 8 knots. Four knots are rejected with the same
    // value.
    EXPECT_EQ(makeKernelSpline(3, doubles({0, 0, 0, 1}), pts, KcArray<double>(), out), 2100);
    // Weights 1, 2, 2, 1 keep a valid spline and return 0.
    ASSERT_EQ(makeKernelSpline(3, doubles({0, 0, 0, 0, 1, 1, 1, 1}), pts, doubles({1, 2, 2, 1}), out), 0);
    ASSERT_NE(out, nullptr);
    KcGePoint3d closest;
    double t = 0, d = 0;
    // The kernel curve lies on the x axis, so the closest point to (1.5, 1) has y = 0.
    EXPECT_EQ(out->closestPointExcept(KcGePoint3d(1.5, 1, 0), closest, t, d, 1e-9, 1e30), 0);
    EXPECT_NEAR(closest.y, 0.0, 1e-9);
    delete out;
}

TEST(KcGeCircArc2dFacade, BulgeConstructionNudgesDegenerateInput)
{
    const KcGePoint2d p(2, 3);
    // Equal end points would leave no chord, so the end is moved by 1e-9 in both x and y.
    KcGeCircArc2d arc(p, p, 0.5, false);
    expectPoint(arc.endPoint(), 2 + 1e-9, 3 + 1e-9, 1e-12);
    expectPoint(arc.startPoint(), 2, 3, 1e-12);

    // A zero bulge would leave the default unit circle; it becomes a tiny bulge.
    KcGeCircArc2d flat(KcGePoint2d(0, 0), KcGePoint2d(2, 0), 0.0, false);
    expectPoint(flat.startPoint(), 0, 0, 1e-6);
    expectPoint(flat.endPoint(), 2, 0, 1e-6);
    // The tiny bulge that replaces zero gives a radius above a million, which is nearly straight
    // between the two points.
    EXPECT_GT(flat.radius(), 1e6);
}

TEST(KcGeCircArc2dFacade, ThreePointArcPassesItsPoints)
{
    // The three points run counterclockwise through (0, 1) on the unit circle.
    KcGeCircArc2d arc(KcGePoint2d(1, 0), KcGePoint2d(0, 1), KcGePoint2d(-1, 0));
    expectPoint(arc.center(), 0, 0);
    EXPECT_NEAR(arc.radius(), 1.0, 1e-12);
    EXPECT_TRUE(arc.isOn(KcGePoint2d(0, 1)));
    EXPECT_FALSE(arc.isClockWise());
}

TEST(KcGeCurve2dFacade, CopiesOwnTheirImplementation)
{
    auto* source = new KcGeCircArc2d(KcGePoint2d(1, 1), 2.0);
    KcGeCircArc2d copy(*source);
    KcGeCircArc2d assigned;
    assigned = *source;
    EXPECT_NE(copy.impObject(), source->impObject());
    EXPECT_NE(assigned.impObject(), source->impObject());
    // Deleting the source before reading the copies proves that copying and assignment each cloned
    // the implementation.
    delete source;
    EXPECT_NEAR(copy.radius(), 2.0, 1e-12);
    EXPECT_NEAR(assigned.radius(), 2.0, 1e-12);
    expectPoint(assigned.center(), 1, 1);

    KcGeLine2d line(KcGePoint2d(0, 0), KcGePoint2d(1, 1));
    KcGeLine2d lineCopy(line);
    expectPoint(lineCopy.evalPoint(2.0), 2, 2);
    KcGeRay2d ray(KcGePoint2d(0, 0), KcGePoint2d(0, 1));
    KcGeRay2d rayCopy(ray);
    expectPoint(rayCopy.evalPoint(3.0), 0, 3);

    KcGeCircArc3d arc3d;
    KcGeCircArc3d arc3dCopy(arc3d);
    EXPECT_NE(arc3dCopy.impObject(), arc3d.impObject());
}

TEST(KcGeCurve2dFacade, IsOnExactlyAtToleranceIsFalse)
{
    KcGeLineSeg2d seg(KcGePoint2d(0, 0), KcGePoint2d(4, 0));
    KcGeTol tol;
    tol.setEqualPoint(0.5);
    // The test is strict: at exactly the 0.5 tolerance the point is not on the segment, while
    // 0.499 is.
    EXPECT_FALSE(seg.isOn(KcGePoint2d(2, 0.5), tol));
    EXPECT_TRUE(seg.isOn(KcGePoint2d(2, 0.499), tol));
}

TEST(KcGeCurve2dFacade, EndPointsFollowTheInterval)
{
    KcGeLine2d line(KcGePoint2d(1, 1), KcGePoint2d(2, 1));
    KcGePoint2d pnt(5, 5);
    // A line has no ends, so the query answers false and overwrites (5, 5) with (0, 0).
    EXPECT_FALSE(line.hasStartPoint(pnt));
    expectPoint(pnt, 0, 0);
    pnt = KcGePoint2d(5, 5);
    EXPECT_FALSE(line.hasEndPoint(pnt));
    expectPoint(pnt, 0, 0);

    KcGeLineSeg2d seg(KcGePoint2d(1, 2), KcGePoint2d(3, 4));
    EXPECT_TRUE(seg.hasStartPoint(pnt));
    expectPoint(pnt, 1, 2);
    EXPECT_TRUE(seg.hasEndPoint(pnt));
    expectPoint(pnt, 3, 4);
    expectPoint(seg.midPoint(), 2, 3);
}

TEST(KcGeCircArc2dFacade, BoundBlockCoversQuadrantPoints)
{
    struct Case
    {
        double start, end;
        bool clockwise;
        double minX, minY, maxX, maxY;
    };
    const double h = std::sqrt(0.5);
    // Each box must reach every axis extreme the arc sweeps. Take pi/4 to 3pi/4: it passes the top
    // (0, 1), so maxY is 1 while x ends at ±h. Clockwise from 0 to pi/2 sweeps down to (0, -1).
    // The range 3pi/2 to 5pi/2 wraps through angle 0 on the right side.
    const Case cases[] = {
        {0.0, kPi / 2, false, 0, 0, 1, 1},
        {kPi / 4, 3 * kPi / 4, false, -h, h, h, 1},
        {0.0, 2 * kPi, false, -1, -1, 1, 1},
        {0.0, kPi / 2, true, 0, -1, 1, 0},
        {3 * kPi / 2, 5 * kPi / 2, false, 0, -1, 1, 1},
    };
    for (const Case& c : cases)
    {
        KcGeCircArc2d arc(KcGePoint2d(0, 0), 1.0, c.start, c.end, KcGeVector2d(1, 0), c.clockwise);
        KcGePoint2d lo, hi;
        arc.orthoBoundBlock().getMinMaxPoints(lo, hi);
        // The start angle labels a failing case.
        SCOPED_TRACE(c.start);
        expectPoint(lo, c.minX, c.minY);
        expectPoint(hi, c.maxX, c.maxY);
    }

    KcGeEllipArc2d ellipse(KcGePoint2d(0, 0), KcGeVector2d(1, 0), KcGeVector2d(0, 1), 2.0, 1.0, 0.0, kPi / 2);
    KcGePoint2d lo, hi;
    ellipse.orthoBoundBlock().getMinMaxPoints(lo, hi);
    expectPoint(lo, 0, 0);
    // A quarter of the 2 by 1 ellipse runs from (2, 0) to (0, 1), so the box is (0, 0) to (2, 1).
    expectPoint(hi, 2, 1);

    KcGeLineSeg2d seg(KcGePoint2d(3, -1), KcGePoint2d(1, 2));
    seg.orthoBoundBlock().getMinMaxPoints(lo, hi);
    expectPoint(lo, 1, -1);
    expectPoint(hi, 3, 2);
}

TEST(KcGeCircArc2dFacade, FullCircleFromAnglesKeepsItsWholeBoxAndKernelCircle)
{
    struct Case
    {
        double start;
        bool clockwise;
        double shortOfTurn; // within the vector tolerance it is still a full turn
    };
    // Each start angle, including a negative one, is tried in both directions, plus two arcs short
    // by 5e-8, with reference vector (0, 1).
    const Case cases[] = {{0.0, false, 0.0}, {0.3, false, 0.0}, {1.0, false, 0.0}, {2.5, false, 0.0},
                          {-4.0, false, 0.0}, {0.0, true, 0.0},  {0.3, true, 0.0},  {1.0, true, 0.0},
                          {2.5, true, 0.0},   {-4.0, true, 0.0}, {1.0, false, 5e-8}, {2.5, true, 5e-8}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "start " << c.start << (c.clockwise ? " clockwise" : "") << " short by "
                                        << c.shortOfTurn);
        const KcGeCircArc2d circle(KcGePoint2d(0, 0), 1.0, c.start, c.start + 2 * kPi - c.shortOfTurn,
                                   KcGeVector2d(0, 1), c.clockwise);
        KcGePoint2d lo, hi;
        circle.orthoBoundBlock().getMinMaxPoints(lo, hi);
        expectPoint(lo, -1, -1);
        expectPoint(hi, 1, 1);

        std::unique_ptr<KyQx> kernel(circle.makeKernelCurve());
        ASSERT_NE(kernel, nullptr);
        // Even the arcs 5e-8 short must give the kernel exactly a full turn, to 1e-12.
        EXPECT_NEAR(kernel->endParam() - kernel->startParam(), 2 * kPi, 1e-12);

        bool ok = false;
        const double along = circle.distanceTo(KcGePoint2d(2, 0), KcGeContext::gTol, &ok);
        EXPECT_TRUE(ok);
        EXPECT_GE(along, 0.0);
        // Distance along a full circle must fall within one turn.
        EXPECT_LT(along, 2 * kPi);
        if (c.start == 0.0 && !c.clockwise && c.shortOfTurn == 0.0)
        {
            EXPECT_NEAR(along, 3 * kPi / 2, 1e-9); // from (0, 1) round to (1, 0)
        }
    }

    // Short of a full turn by more than the tolerance the arc keeps its gap.
    const KcGeCircArc2d open(KcGePoint2d(0, 0), 1.0, 0.3, 0.3 + 2 * kPi - 1e-3, KcGeVector2d(0, 1), false);
    std::unique_ptr<KyQx> kernel(open.makeKernelCurve());
    ASSERT_NE(kernel, nullptr);
    // A 1e-3 gap is kept: the kernel span is 2pi - 1e-3.
    EXPECT_NEAR(kernel->endParam() - kernel->startParam(), 2 * kPi - 1e-3, 1e-12);
}

TEST(KcGeCurve2dFacade, PointerConstructorsAdoptTheImplementation)
{
    auto* ellipImp = new KgeEllipArcReal(KcGePoint2d(1, 0), KcGeVector2d(1, 0), KcGeVector2d(0, 1), 3.0, 1.0, 0, kPi);
    KcGeEllipArc2d ellipse(static_cast<void*>(ellipImp));
    // The pointer constructor uses the given object itself, with no copy.
    EXPECT_EQ(ellipse.impObject(), ellipImp);
    EXPECT_DOUBLE_EQ(ellipse.majorRadius(), 3.0);

    auto* segImp = new KgeLineSeg(KcGePoint2d(0, 0), KcGePoint2d(0, 5));
    KcGeLineSeg2d seg(static_cast<void*>(segImp));
    EXPECT_EQ(seg.impObject(), segImp);
    expectPoint(seg.endPoint(), 0, 5);
}

TEST(KcGeCurve2dFacade, SamplingAppendsAfterExistingContent)
{
    KcGeLineSeg2d seg(KcGePoint2d(0, 0), KcGePoint2d(2, 0));
    KcArray<KcGePoint2d> points;
    KcArray<double> params;
    points.append(KcGePoint2d(9, 9));
    params.append(-1.0);
    // On a straight segment only the two ends are sampled, so they are appended after the seeded
    // entry: 3 points and 3 parameters.
    seg.getSamplePoints(0.1, points, params);
    ASSERT_EQ(points.length(), 3);
    ASSERT_EQ(params.length(), 3);
    expectPoint(points[0], 9, 9);
    expectPoint(points[2], 2, 0);

    std::vector<KcGePoint2d> vec(1, KcGePoint2d(7, 7));
    // The std::vector overload appends the same way.
    seg.getSamplePoints(0.1, vec);
    ASSERT_EQ(vec.size(), 3u);
    expectPoint(vec[0], 7, 7);

    seg.getSamplePoints(0.25, 0.5, 0.1, points, nullptr);
    ASSERT_EQ(points.length(), 5);
    // The range form adds 2 more points, and params may be null. points[3] is the range start:
    // parameter 0.25 lies at x = 0.5, because the parameter runs 0 to 1 over the length 2.
    expectPoint(points[3], 0.5, 0);
}

TEST(KcGeCurve2dFacade, FormerFalseSuccessesReportTheImplementation)
{
    KcGeCircArc2d arc(KcGePoint2d(0, 0), 1.0);
    bool ok = false;
    // The unit circle's first derivative at parameter 0 is (0, 1).
    const KcGeVector2d deriv = arc.getFirstDeriv(0.0, &ok);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(deriv.x, 0.0, 1e-12);
    EXPECT_NEAR(deriv.y, 1.0, 1e-12);

    NurbFacade cubic(straightCubic());
    expectPoint(cubic.evalPoint(0.5, &ok), 1.5, 0);
    EXPECT_TRUE(ok);
    // (2, 4) is closest to (2, 0) on the straight cubic.
    expectPoint(cubic.closestPointTo(KcGePoint2d(2, 4), KcGeContext::gTol, &ok), 2, 0, 1e-7);
    EXPECT_TRUE(ok);

    NurbFacade empty(new KgeNurbCurve());
    ok = true;
    // A NURBS with no definition gives the origin and reports failure through ok.
    expectPoint(empty.evalPoint(0.5, &ok), 0, 0);
    EXPECT_FALSE(ok);
    ok = true;
    expectPoint(empty.closestPointTo(KcGePoint2d(2, 4), KcGeContext::gTol, &ok), 0, 0);
    EXPECT_FALSE(ok);
    ok = true;
    empty.paramOf(KcGePoint2d(2, 4), KcGeContext::gTol, &ok);
    EXPECT_FALSE(ok);

    // Control points whose knots do not agree with them are no definition either.
    auto* mismatched = new KgeNurbCurve();
    // Degree 3 with four points needs eight knots; only six are given.
    mismatched->setDefinition(3, knotsOf({0, 0, 0, 1, 1, 1}), points2d({{0, 0}, {1, 0}, {2, 0}, {3, 0}}),
                              KcArray<double>(), false);
    NurbFacade broken(mismatched);
    ok = true;
    broken.evalPoint(0.5, &ok);
    EXPECT_FALSE(ok);
}

TEST(KcGeCircArc2dIntersect, TouchingCirclesMeetThroughRadiusRetries)
{
    KcGeCircArc2d a(KcGePoint2d(0, 0), 1.0);
    // The gap between the circles is below equalPoint, so only a retry meets.
    KcGeCircArc2d b(KcGePoint2d(2.0 + 1e-11, 0), 1.0);
    int count = -1;
    KcGePoint2d p1, p2;
    // The curves miss by 1e-11, yet the retries report at least one meeting point near (1, 0).
    EXPECT_TRUE(a.intersectWith(b, count, p1, p2));
    EXPECT_GE(count, 1);
    expectPoint(p1, 1, 0, 1e-4);

    KcGeCircArc2d c(KcGePoint2d(1, 0), 1.0);
    EXPECT_TRUE(a.intersectWith(c, count, p1, p2));
    // Unit circles one apart cross at two points, (0.5, ±sqrt(0.75)).
    EXPECT_EQ(count, 2);

    KcGeCircArc2d far(KcGePoint2d(5, 0), 1.0);
    EXPECT_FALSE(a.intersectWith(far, count, p1, p2));
    // With no meeting point the call returns false and sets count to 0.
    EXPECT_EQ(count, 0);
}

TEST(KcGeCircArc2dIntersect, CurveFormTakesOnlyStraightCurves)
{
    KcGeCircArc2d a(KcGePoint2d(0, 0), 1.0);
    KcGeCircArc2d other(KcGePoint2d(1, 0), 1.0);
    int count = 42;
    KcGePoint2d p1(7, 7), p2(8, 8);
    // Passed through the curve pointer form, a circle returns false and leaves count and both
    // points untouched.
    EXPECT_FALSE(a.intersectWith(static_cast<const KcGeCurve2d*>(&other), count, p1, p2));
    EXPECT_EQ(count, 42);
    expectPoint(p1, 7, 7);
    expectPoint(p2, 8, 8);

    KcGeLine2d line(KcGePoint2d(-5, 0), KcGePoint2d(5, 0));
    EXPECT_TRUE(a.intersectWith(&line, count, p1, p2));
    // The line through the centre meets the circle at (±1, 0).
    EXPECT_EQ(count, 2);
    KcGeLineSeg2d tangent(KcGePoint2d(-5, 1.0 + 1e-11), KcGePoint2d(5, 1.0 + 1e-11));
    // A segment 1e-11 above the top still counts as meeting.
    EXPECT_TRUE(a.intersectWith(&tangent, count, p1, p2));
}

TEST(KcGeLinearFacades, IntersectThroughTheirImplementations)
{
    KcGeLine2d line(KcGePoint2d(0, 0), KcGePoint2d(1, 0));
    KcGeRay2d ray(KcGePoint2d(3, -1), KcGePoint2d(3, 1));
    KcGeLineSeg2d seg(KcGePoint2d(5, -1), KcGePoint2d(5, 1));
    KcGeLineSeg2d shortSeg(KcGePoint2d(5, 2), KcGePoint2d(5, 3));
    KcGePoint2d pnt;
    EXPECT_TRUE(line.intersectWith(&ray, pnt));
    expectPoint(pnt, 3, 0);
    EXPECT_TRUE(ray.intersectWith(&line, pnt));
    EXPECT_TRUE(line.intersectWith(&seg, pnt));
    expectPoint(pnt, 5, 0);
    // The segment spans y from 2 to 3, so it never reaches the x axis.
    EXPECT_FALSE(line.intersectWith(&shortSeg, pnt));
    // Both lie on x = 5 but do not overlap, so they do not intersect.
    EXPECT_FALSE(seg.intersectWith(shortSeg, pnt));
    KcGeCircArc2d arc;
    EXPECT_FALSE(line.intersectWith(&arc, pnt));
    EXPECT_FALSE(line.isParallelTo(&seg));
    EXPECT_TRUE(KcGeLine2d(KcGePoint2d(0, 1), KcGePoint2d(0, 2)).isParallelTo(&seg));
}

TEST(KcGeTool, ParamFromAngle)
{
    struct Case
    {
        double angle, ratio, expected;
    };
    // For ratio r the expected parameter is atan2(sin a, r cos a). Quadrant angles map to
    // themselves, angles past a turn (5pi/2) keep the turn, and r = 1 returns the angle.
    const Case cases[] = {
        {kPi / 2, 0.5, kPi / 2},
        {kPi / 4, 0.5, std::atan2(std::sqrt(0.5), 0.5 * std::sqrt(0.5))},
        {1e-11, 0.5, 0.0},
        {2 * kPi, 0.5, 2 * kPi},
        {3 * kPi / 2, 0.5, 3 * kPi / 2},
        {-kPi / 4, 1.0, -kPi / 4},
        {5 * kPi / 2, 0.5, 5 * kPi / 2},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(KcGeTool::paramFromAngle(c.angle, c.ratio), c.expected, 1e-9) << c.angle;
    // At pi/4 with ratio 0.5 the parameter is atan(2), about 1.1071.
    EXPECT_NEAR(KcGeTool::paramFromAngle(kPi / 4, 0.5), 1.1071, 1e-4);
}

TEST(KcGeCurve2dFacade, LengthsAndRedefinitionGoThroughTheImplementation)
{
    KcGeCircArc2d arc(KcGePoint2d(0, 0), 2.0, 0.0, kPi, KcGeVector2d(1, 0), false);
    bool ok = false;
    // On radius 2, parameter pi/2 is a quarter arc of length pi, and paramOfDis inverts it.
    EXPECT_NEAR(arc.distanceOfParam(kPi / 2, &ok), kPi, 1e-9);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(arc.paramOfDis(kPi, &ok), kPi / 2, 1e-9);
    EXPECT_TRUE(ok);
    // (0, 5) projects to the top of the arc, which is parameter pi/2.
    EXPECT_NEAR(arc.paramOf(KcGePoint2d(0, 5), KcGeContext::gTol, &ok), kPi / 2, 1e-9);
    EXPECT_TRUE(ok);

    arc.transformBy(KcGeMatrix2d::translation(KcGeVector2d(1, 1)));
    expectPoint(arc.center(), 1, 1);
    // The translation by (1, 1) moves the start (2, 0) to (3, 1).
    expectPoint(arc.startPoint(), 3, 1);

    KcGeLine2d line;
    line.set(KcGePoint3d(1, 1, 9), KcGePoint3d(1, 3, 9));
    // set drops z, and parameter 1 is the second point, so 0.5 gives (1, 2).
    expectPoint(line.evalPoint(0.5), 1, 2);
    KcGeLineSeg2d seg;
    seg.set(KcGePoint2d(2, 2), KcGePoint2d(4, 2));
    expectPoint(seg.midPoint(), 3, 2);
    // (3.5, -1) projects to (3.5, 2), which is 1.5 from the start (2, 2).
    EXPECT_NEAR(seg.distanceTo(KcGePoint2d(3.5, -1), KcGeContext::gTol, &ok), 1.5, 1e-9);
}
