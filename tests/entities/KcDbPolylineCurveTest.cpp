/*
 * Checks KcDbPolyline through the curve protocol, on polylines built from vertex lists by
 * makePolyline, where a vertex's fourth number is its bulge. The expectations show the parameter
 * growing by 1 over each straight segment and by the included angle over each arc segment, with a
 * closed polyline adding its closing segment. They also show that queries which fill in a point
 * keep the caller's z. Further tests cover too few points, area, extension, extents with widths,
 * grips and their drags, snaps and samples. The rest cover the cached curve being dropped on
 * change, the minimum-sweep option and queries from two threads at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "KcDbPolyline.h"
#include "KcDbPolylineImp.h"
#include "KcGeMatrix3d.h"
#include "KcGePolyline2d.h"
#include "KyArxScopeGuards.h"
#include "KyPolylineTestSupport.h"

namespace
{
using PolylineCurve = EngineTest;

constexpr double kPi = 3.141592653589793;

// Builds a 10 by 10 square from the origin, counter-clockwise, closed unless asked otherwise.
std::unique_ptr<KcDbPolyline> square(bool closed = true)
{
    return makePolyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, closed);
}

// (0,0) straight to (10,0), then a half circle to (10,10) bulging to +x.
std::unique_ptr<KcDbPolyline> lineThenArc(bool closed)
{
    return makePolyline({{0, 0}, {10, 0, 0, 1}, {10, 10}}, closed);
}

// x and y are compared within the tolerance and z exactly, since many queries should leave the z
// the caller put in.
void expectXY(const KcGePoint3d& point, double x, double y, double z = 0.0, double tolerance = 1e-9)
{
    EXPECT_NEAR(point.x, x, tolerance);
    EXPECT_NEAR(point.y, y, tolerance);
    EXPECT_EQ(point.z, z);
}

// Every query of the curve protocol on the polyline, with its status.
struct QueryStatuses
{
    // Only the statuses are kept; the values each query writes are thrown away.
    Kcad::ErrorStatus startParam, endParam, startPoint, endPoint, pointAtParam, paramAtPoint, distAtParam,
        paramAtDist, distAtPoint, pointAtDist, derivAtPoint, derivAtParam, closest, area, samples, extents;
};

QueryStatuses askEverything(const KcDbPolyline& polyline)
{
    // All queries write into these shared outputs, and their inputs are arbitrary points and
    // parameters, since only the status matters.
    double value = 0.0;
    KcGePoint3d point;
    KcGeVector3d vector;
    KcArray<KcGePoint3d> points;
    KcArray<double> params;
    KcDbExtents extents;
    return {polyline.getStartParam(value),
            polyline.getEndParam(value),
            polyline.getStartPoint(point),
            polyline.getEndPoint(point),
            polyline.getPointAtParam(0.0, point),
            polyline.getParamAtPoint(KcGePoint3d(1, 1, 0), value),
            polyline.getDistAtParam(0.0, value),
            polyline.getParamAtDist(0.0, value),
            polyline.getDistAtPoint(KcGePoint3d(1, 1, 0), value),
            polyline.getPointAtDist(0.0, point),
            polyline.getFirstDeriv(KcGePoint3d(1, 1, 0), vector),
            polyline.getFirstDeriv(0.0, vector),
            polyline.getClosestPointTo(KcGePoint3d(1, 1, 0), point, false),
            polyline.getArea(value),
            polyline.getSamplePoints(0.1, points, params),
            polyline.getGeomExtents(extents, false)};
}

TEST_F(PolylineCurve, TooFewPointsGiveStatusesAndNoGripsOrSnaps)
{
    const auto one = makePolyline({{1, 1}});
    const auto coincident = makePolyline({{1, 1}, {1, 1}});
    // One vertex and two equal vertices both have no length, so every point, parameter and
    // distance query fails with eInvalidInput, while area and sampling report eNotApplicable.
    for (const KcDbPolyline* polyline : {one.get(), coincident.get()}) {
        SCOPED_TRACE(polyline->numVerts());
        const QueryStatuses s = askEverything(*polyline);
        for (Kcad::ErrorStatus status :
             {s.startParam, s.endParam, s.startPoint, s.endPoint, s.pointAtParam, s.paramAtPoint, s.distAtParam,
              s.paramAtDist, s.distAtPoint, s.pointAtDist, s.derivAtPoint, s.derivAtParam, s.closest})
            EXPECT_EQ(status, Kcad::eInvalidInput);
        EXPECT_EQ(s.area, Kcad::eNotApplicable);
        EXPECT_EQ(s.samples, Kcad::eNotApplicable);
    }
    KcArray<KcGePoint3d> grips;
    KcArray<int> modes, ids;
    KcArray<KcGePoint3d> snaps;
    // For one vertex, grips and snaps still return eOk but add nothing.
    EXPECT_EQ(one->getGripPoints(grips, modes, ids), Kcad::eOk);
    for (KcDb::OsnapMode mode : {KcDb::kOsModeEnd, KcDb::kOsModeMid, KcDb::kOsModeNear, KcDb::kOsModePerp})
        EXPECT_EQ(one->getOsnapPoints(mode, 0, KcGePoint3d(1, 1, 0), KcGePoint3d(2, 2, 0), KcGeMatrix3d::kIdentity,
                                      snaps, ids),
                  Kcad::eOk);
    EXPECT_TRUE(grips.isEmpty());
    EXPECT_TRUE(snaps.isEmpty());
    // A single vertex has no extents at all, unlike the coincident pair checked next.
    EXPECT_EQ(askEverything(*one).extents, Kcad::eInvalidInput);
    // Two coincident vertices still have extents: the point itself.
    KcDbExtents extents;
    ASSERT_EQ(coincident->getGeomExtents(extents, true), Kcad::eOk);
    expectXY(extents.minPoint(), 1, 1);
    expectXY(extents.maxPoint(), 1, 1);
}

TEST_F(PolylineCurve, AClosedSquareMeasuresItsClosingSide)
{
    const auto polyline = square();
    double value = 0.0;
    // Closed, the square has four segments of parameter 1 each, so the end parameter is 4 and the
    // distance there is the full perimeter, 40.
    EXPECT_EQ(polyline->getStartParam(value), Kcad::eOk);
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(polyline->getEndParam(value), Kcad::eOk);
    EXPECT_NEAR(value, 4.0, 1e-12);
    EXPECT_EQ(polyline->getDistAtParam(4.0, value), Kcad::eOk);
    EXPECT_NEAR(value, 40.0, 1e-9);
    EXPECT_EQ(polyline->getArea(value), Kcad::eOk);
    EXPECT_NEAR(value, 100.0, 1e-9);
    KcGePoint3d start(7, 7, 7), end(8, 8, 8);
    // The ends of a closed polyline coincide at (0, 0); each call writes x and y only, so the
    // start keeps z 7 and the end keeps z 8.
    EXPECT_EQ(polyline->getStartPoint(start), Kcad::eOk);
    EXPECT_EQ(polyline->getEndPoint(end), Kcad::eOk);
    expectXY(start, 0, 0, 7);
    expectXY(end, 0, 0, 8);

    KcGePoint3d point(1, 1, 5);
    // Parameter 2.5 is halfway along the third side from (10, 10) to (0, 10), giving (5, 10);
    // distance 35 is 5 along the closing side from (0, 10), giving (0, 5).
    EXPECT_EQ(polyline->getPointAtParam(2.5, point), Kcad::eOk);
    expectXY(point, 5, 10);
    EXPECT_EQ(polyline->getPointAtDist(35.0, point), Kcad::eOk);
    expectXY(point, 0, 5);
    EXPECT_EQ(polyline->getParamAtDist(15.0, value), Kcad::eOk);
    EXPECT_NEAR(value, 1.5, 1e-9);
    // The closest point to (12, 5, 3) is (10, 5) on the second side, which lies 10 + 5 = 15 from
    // the start.
    EXPECT_EQ(polyline->getDistAtPoint(KcGePoint3d(12, 5, 3), value), Kcad::eOk);
    EXPECT_NEAR(value, 15.0, 1e-9);
    KcGeVector3d deriv(0, 0, 9);
    // At parameter 3.5, on the closing side from (0, 10) to (0, 0), the derivative is the side
    // vector (0, -10), since one unit of parameter spans the whole side; z 9 is left untouched.
    EXPECT_EQ(polyline->getFirstDeriv(3.5, deriv), Kcad::eOk);
    EXPECT_NEAR(deriv.x, 0.0, 1e-9);
    EXPECT_NEAR(deriv.y, -10.0, 1e-9);
    EXPECT_EQ(deriv.z, 9.0);
    // 4.5 lies past the end parameter 4 and is refused rather than extrapolated.
    EXPECT_EQ(polyline->getPointAtParam(4.5, point), Kcad::eInvalidInput);
}

TEST_F(PolylineCurve, ArcSegmentsSpanTheirIncludedAngle)
{
    const auto open = lineThenArc(false);
    const auto closed = lineThenArc(true);
    double value = 0.0;
    // The half circle of bulge 1 spans an included angle of pi, so the open polyline ends at
    // parameter 1 + pi, and the closed one adds the closing chord for 2 + pi.
    EXPECT_EQ(open->getEndParam(value), Kcad::eOk);
    EXPECT_NEAR(value, 1 + kPi, 1e-9);
    EXPECT_EQ(closed->getEndParam(value), Kcad::eOk);
    EXPECT_NEAR(value, 2 + kPi, 1e-9);
    // The closed area is the right triangle (0,0), (10,0), (10,10) of 50 plus the half disc of
    // radius 5, which is 12.5 pi.
    EXPECT_EQ(closed->getArea(value), Kcad::eOk);
    EXPECT_NEAR(value, 50 + 12.5 * kPi, 1e-9);
    // The length is the line's 10 plus the half circle's 5 pi.
    EXPECT_EQ(open->getDistAtParam(1 + kPi, value), Kcad::eOk);
    EXPECT_NEAR(value, 10 + 5 * kPi, 1e-9);

    KcGePoint3d point;
    // Halfway through the arc's angle is its middle: the centre is (10, 5) and the arc bulges
    // toward +x, so the point is (15, 5).
    EXPECT_EQ(open->getPointAtParam(1 + kPi / 2, point), Kcad::eOk);
    expectXY(point, 15, 5);
    double param = 0.0;
    // The z of the query point plays no part in finding the parameter.
    EXPECT_EQ(open->getParamAtPoint(KcGePoint3d(15, 5, 4), param), Kcad::eOk);
    EXPECT_NEAR(param, 1 + kPi / 2, 1e-9);
    // Off the curve: no parameter, no derivative, nothing written.
    param = -1.0;
    KcGeVector3d deriv(3, 3, 3);
    EXPECT_EQ(open->getParamAtPoint(KcGePoint3d(16, 5, 0), param), Kcad::eInvalidInput);
    EXPECT_EQ(open->getFirstDeriv(KcGePoint3d(16, 5, 0), deriv), Kcad::eInvalidInput);
    EXPECT_EQ(param, -1.0);
    EXPECT_EQ(deriv, KcGeVector3d(3, 3, 3));
    // At (15, 5) the arc runs from (10, 0) toward (10, 10), so the derivative points along +y with
    // no x part.
    EXPECT_EQ(open->getFirstDeriv(KcGePoint3d(15, 5, 0), deriv), Kcad::eOk);
    EXPECT_NEAR(deriv.x, 0.0, 1e-9);
    EXPECT_GT(deriv.y, 0.0);
}

TEST_F(PolylineCurve, AnOpenPolylineEnclosesItsAreaWithTheChordBackToItsStart)
{
    const struct
    {
        const char* what;
        std::unique_ptr<KcDbPolyline> polyline;
        double area;
    } cases[] = {
        {"an L", makePolyline({{0, 0}, {10, 0}, {10, 10}}), 50.0},
        {"the same L turned a quarter", makePolyline({{0, 0}, {0, 10}, {-10, 10}}), 50.0},
        {"the same L run backwards", makePolyline({{10, 10}, {10, 0}, {0, 0}}), 50.0},
        {"a line, then a half circle", lineThenArc(false), 50 + 12.5 * kPi},
        {"a half circle alone", makePolyline({{0, 0, 0, 1}, {10, 0}}), 12.5 * kPi},
        {"a straight line", makePolyline({{0, 0}, {10, 5}}), 0.0},
    };
    // Each open polyline is closed by the chord from its last vertex back to its first, and the
    // area comes out positive whichever way it turns: every L gives 50, the half circle alone 12.5
    // pi, and a single straight segment 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        double area = -1.0;
        ASSERT_EQ(c.polyline->getArea(area), Kcad::eOk);
        EXPECT_NEAR(area, c.area, 1e-9);
    }
}

TEST_F(PolylineCurve, ClosestPointsAndExtension)
{
    const auto line = makePolyline({{0, 0}, {10, 0}});
    KcGePoint3d closest(0, 0, 6);
    // Extended ends reach 1e10 away, which leaves about 1e-6 of precision.
    EXPECT_EQ(line->getClosestPointTo(KcGePoint3d(20, 5, 0), closest, true), Kcad::eOk);
    expectXY(closest, 20, 0, 6, 1e-5);
    // Without extension the foot is clamped to the end, (10, 0).
    EXPECT_EQ(line->getClosestPointTo(KcGePoint3d(20, 5, 0), closest, false), Kcad::eOk);
    expectXY(closest, 10, 0, 6);
    // (-7, -1) lies before the start, so only the extension toward -x reaches its foot, (-7, 0).
    EXPECT_EQ(line->getClosestPointTo(KcGePoint3d(-7, -1, 0), closest, true), Kcad::eOk);
    expectXY(closest, -7, 0, 6, 1e-5);

    // An open arc end runs on round its circle when extended.
    const auto arc = makePolyline({{0, 0, 0, 1}, {10, 0}});
    EXPECT_EQ(arc->getClosestPointTo(KcGePoint3d(5, 8, 0), closest, false), Kcad::eOk);
    EXPECT_TRUE(std::fabs(closest.y) < 1e-9) << closest.x << " " << closest.y;
    EXPECT_EQ(arc->getClosestPointTo(KcGePoint3d(5, 8, 0), closest, true), Kcad::eOk);
    expectXY(closest, 5, 5, 6);
}

TEST_F(PolylineCurve, ExtentsHoldTheWidthsAsTheyAreFilled)
{
    // 4 wide: the straight segment reaches 2 below its line, the half circle
    // of radius 5 about (10, 5) reaches 2 beyond it.
    const auto wide = makePolyline({{0, 0, 3, 0, 4, 4}, {10, 0, -2, 1, 4, 4}, {10, 10, 8}});
    KcDbExtents extents;
    // The arc's rightmost point is 10 + 5, so its half width of 2 takes x to 17. At (10, 10) the
    // arc runs along x, so the half width there lifts y to 12, while x starts at 0 because the
    // first segment runs along x.
    ASSERT_EQ(wide->getGeomExtents(extents, true), Kcad::eOk);
    expectXY(extents.minPoint(), 0, -2);
    expectXY(extents.maxPoint(), 17, 12);

    // The closing arc counts: it bulges below the first vertex.
    const auto closedArc = makePolyline({{0, 0}, {10, 0}, {10, 10, 0, 1}}, true);
    // The closing arc from (10, 10) to (0, 0) has centre (5, 5) and radius about 7.07, so it
    // reaches an x of about -2.07.
    ASSERT_EQ(closedArc->getGeomExtents(extents, false), Kcad::eOk);
    EXPECT_LT(extents.minPoint().x, -1.0);
}

TEST_F(PolylineCurve, GripsAndTheirDrag)
{
    auto polyline = makePolyline({{0, 0, 4, 1}, {10, 0, 5}, {20, 0}});
    KcArray<KcGePoint3d> grips;
    KcArray<int> modes, ids;
    // Here the arc segment adds a grip at its middle after its start vertex, so the half circle
    // from (0, 0) to (10, 0) gives (5, -5) as grip 1, and the vertices become grips 0, 2 and 3.
    ASSERT_EQ(polyline->getGripPoints(grips, modes, ids), Kcad::eOk);
    ASSERT_EQ(grips.length(), 4);
    expectXY(grips[0], 0, 0);
    expectXY(grips[1], 5, -5);
    expectXY(grips[2], 10, 0);
    expectXY(grips[3], 20, 0);

    // Dragging the middle grip of the half circle by (0, 2) makes the arc
    // through (5, -3).
    KcArray<int> indices;
    indices.append(1);
    // The new bulge is the sagitta over half the chord: the middle moves to (5, -3), which is 3
    // from a chord of half length 5, so the bulge is 3 / 5.
    ASSERT_EQ(polyline->moveGripPointsAt(indices, KcGeVector3d(0, 2, 0)), Kcad::eOk);
    grips.setLogicalLength(0);
    polyline->getGripPoints(grips, modes, ids);
    expectXY(grips[1], 5, -3);
    double bulge = 0.0;
    polyline->getBulgeAt(0, bulge);
    EXPECT_NEAR(bulge, 3.0 / 5.0, 1e-9);

    // A vertex grip keeps the arc before it through its old middle point.
    indices[0] = 2;
    // Grip 2 is vertex 1; moving it to (10, -1) changes the bulge of the arc before it, so that
    // (5, -3) stays on the curve.
    ASSERT_EQ(polyline->moveGripPointsAt(indices, KcGeVector3d(0, -1, 0)), Kcad::eOk);
    KcGePoint3d moved;
    polyline->getPointAt(1, moved);
    EXPECT_EQ(moved, KcGePoint3d(10, -1, 5));
    double param = 0.0;
    EXPECT_EQ(polyline->getParamAtPoint(KcGePoint3d(5, -3, 0), param), Kcad::eOk);
    EXPECT_LT(param, 3.0) << "on the first segment";

    // Grips beyond the last, or no move at all, change nothing.
    const std::vector<KyTestVertex> before = verticesOf(*polyline);
    // Grip 9 is past the last of the four grips and a zero move shifts nothing; the vertices are
    // compared exactly before and after.
    indices[0] = 9;
    ASSERT_EQ(polyline->moveGripPointsAt(indices, KcGeVector3d(1, 1, 0)), Kcad::eOk);
    indices[0] = 0;
    ASSERT_EQ(polyline->moveGripPointsAt(indices, KcGeVector3d(0, 0, 0)), Kcad::eOk);
    const std::vector<KyTestVertex> after = verticesOf(*polyline);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_TRUE(after[i].x == before[i].x && after[i].y == before[i].y && after[i].bulge == before[i].bulge);
    // A real move of grip 0 then shifts the first vertex by (1, 1).
    ASSERT_EQ(polyline->moveGripPointsAt(indices, KcGeVector3d(1, 1, 0)), Kcad::eOk);
    polyline->getPointAt(0, moved);
    EXPECT_EQ(moved, KcGePoint3d(1, 1, 4));
}

TEST_F(PolylineCurve, TheClosingArcKeepsItsMiddleWhenEitherEndIsDragged)
{
    // The closing half circle from (10,10) back to (0,0) passes (0,10).
    for (int grip : {0, 2}) {
        SCOPED_TRACE(grip);
        auto polyline = makePolyline({{0, 0}, {10, 0}, {10, 10, 0, 1}}, true);
        KcArray<int> indices;
        indices.append(grip);
        ASSERT_EQ(polyline->moveGripPointsAt(indices, KcGeVector3d(3, -1, 0)), Kcad::eOk);
        double param = 0.0;
        EXPECT_EQ(polyline->getParamAtPoint(KcGePoint3d(0, 10, 0), param), Kcad::eOk);
        EXPECT_GT(param, 2.0) << "on the closing arc";
    }
}

TEST_F(PolylineCurve, ObjectSnapByMode)
{
    const auto polyline = lineThenArc(false);
    KcArray<KcGePoint3d> snaps;
    KcArray<int> ids;
    // Each snap starts from an empty output so that points from the previous mode do not count.
    auto snap = [&](KcDb::OsnapMode mode, const KcGePoint3d& pick, const KcGePoint3d& last) {
        snaps.setLogicalLength(0);
        EXPECT_EQ(polyline->getOsnapPoints(mode, 0, pick, last, KcGeMatrix3d::kIdentity, snaps, ids), Kcad::eOk);
    };
    // End snaps give the three vertices; mid snaps give the line's middle (5, 0) and the arc's
    // middle (15, 5).
    snap(KcDb::kOsModeEnd, KcGePoint3d(), KcGePoint3d());
    ASSERT_EQ(snaps.length(), 3);
    expectXY(snaps[2], 10, 10);
    snap(KcDb::kOsModeMid, KcGePoint3d(), KcGePoint3d());
    ASSERT_EQ(snaps.length(), 2);
    expectXY(snaps[0], 5, 0);
    expectXY(snaps[1], 15, 5);
    // Near projects the pick (4, 3, 9) to (4, 0) with z 0, and perpendicular from the last point
    // (3, -4) lands at (3, 0) on the straight segment.
    snap(KcDb::kOsModeNear, KcGePoint3d(4, 3, 9), KcGePoint3d());
    ASSERT_EQ(snaps.length(), 1);
    expectXY(snaps[0], 4, 0);
    snap(KcDb::kOsModePerp, KcGePoint3d(), KcGePoint3d(3, -4, 0));
    ASSERT_EQ(snaps.length(), 1);
    expectXY(snaps[0], 3, 0);
    // Centre mode gives no point for this polyline with these picks.
    snap(KcDb::kOsModeCen, KcGePoint3d(4, 3, 0), KcGePoint3d(3, -4, 0));
    EXPECT_TRUE(snaps.isEmpty());
}

TEST_F(PolylineCurve, SamplePointsFollowArcsInEitherDirection)
{
    for (double bulge : {1.0, -1.0}) {
        SCOPED_TRACE(bulge);
        // A half circle from (0, 0) to (10, 0) is followed by a line to (20, 0); bulge 1 puts the
        // arc below the x axis and bulge -1 above it.
        const auto polyline = makePolyline({{0, 0, 0, bulge}, {10, 0}, {20, 0}});
        KcArray<KcGePoint3d> points;
        KcArray<double> params;
        // Samples come without parameters. The last two points are the arc's end and the line's
        // end, and every point after the first and before those two lies on the circle about (5,
        // 0) of radius 5.
        ASSERT_EQ(polyline->getSamplePoints(0.01, points, params), Kcad::eOk);
        EXPECT_TRUE(params.isEmpty());
        ASSERT_GT(points.length(), 4);
        expectXY(points[0], 0, 0);
        expectXY(points[points.length() - 2], 10, 0);
        expectXY(points.last(), 20, 0);
        for (int32_t i = 1; i + 2 < points.length(); ++i) {
            EXPECT_NEAR(std::hypot(points[i].x - 5, points[i].y), 5.0, 1e-9);
            EXPECT_LT(points[i].y * bulge, 0.0) << "on the side the bulge gives";
        }
    }
}

TEST_F(PolylineCurve, AChangeDropsTheCachedCurve)
{
    auto polyline = makePolyline({{0, 0}, {10, 0}});
    const KcDbPolylineImp* imp = polyline->getKcDbPolylineImp();
    double value = 0.0;
    ASSERT_EQ(polyline->getEndParam(value), Kcad::eOk);
    // Without options, getGePolyline2d returns the cached curve, the same pointer on each call.
    EXPECT_EQ(imp->getGePolyline2d(), imp->getGePolyline2d()) << "default queries share one curve";
    polyline->addVertexAt(KcGePoint2d(10, 10));
    // After adding (10, 10) the curve must be rebuilt: parameter 2 is now the end of two sides of
    // 10, at distance 20.
    ASSERT_EQ(polyline->getDistAtParam(2.0, value), Kcad::eOk);
    EXPECT_NEAR(value, 20.0, 1e-9);
    // Closing adds the side back to the start, so the end parameter grows to 3.
    polyline->setClosed(true);
    ASSERT_EQ(polyline->getEndParam(value), Kcad::eOk);
    EXPECT_NEAR(value, 3.0, 1e-9);

    KcDbExtents extents;
    ASSERT_EQ(polyline->getGeomExtents(extents, true), Kcad::eOk);
    polyline->addVertexAt(KcGePoint2d(-5, 0));
    ASSERT_EQ(polyline->getGeomExtents(extents, true), Kcad::eOk);
    EXPECT_EQ(extents.minPoint().x, -5.0) << "the cached extents went with the change";
    {
        // Also while the write check is switched off.
        CDisableAssertWrite unchecked;
        // Removing vertex 3, the (-5, 0) just added, brings the minimum x back to 0 and leaves a
        // closed triangle with end parameter 3, showing the caches are dropped even with the write
        // check off.
        polyline->removeVertexAt(3);
        ASSERT_EQ(polyline->getGeomExtents(extents, true), Kcad::eOk);
        EXPECT_EQ(extents.minPoint().x, 0.0);
        ASSERT_EQ(polyline->getEndParam(value), Kcad::eOk);
        EXPECT_NEAR(value, 3.0, 1e-9);
    }

    // A change made through KcDbPolylineCompute also drops the cache: moving vertex 1 to (20, 0)
    // makes the first side 20 long.
    KcDbPolylineCompute compute(polyline.get());
    compute.setPointAt(1, KcGePoint3d(20, 0, 0));
    ASSERT_EQ(polyline->getDistAtParam(1.0, value), Kcad::eOk);
    EXPECT_NEAR(value, 20.0, 1e-9);

    // Curves built with options belong to the caller.
    std::unique_ptr<KcGePolyline2d> reversed(imp->getGePolyline2d(false, 0.0, 0.0, true));
    ASSERT_NE(reversed, nullptr);
    KcGePoint2d start;
    ASSERT_TRUE(reversed->hasStartPoint(start));
    EXPECT_EQ(start, KcGePoint2d(0, 0)) << "closed: the reversed curve starts at the repeated first point";
}

TEST_F(PolylineCurve, AMinimumSweepStraightensOnlyShallowArcs)
{
    // Arcs on a circle of radius 10 from one angle to another (degrees,
    // counter-clockwise), with a minimum sweep of 3 degrees.
    const double degree = kPi / 180.0;
    const struct
    {
        double from;
        double sweep;
        bool straightened;
    } cases[] = {
        {1, 2, true},    {-1, 2, true},     {1, 4, false},
        {10, 359, false}, {1, 359, false}, {100, 320, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " + " << c.sweep);
        const double to = c.from + c.sweep;
        // The bulge is the tangent of a quarter of the included angle, positive here because every
        // arc runs counter-clockwise.
        const double bulge = std::tan(c.sweep * degree / 4.0);
        const auto polyline = makePolyline({{10 * std::cos(c.from * degree), 10 * std::sin(c.from * degree), 0, bulge},
                                            {10 * std::cos(to * degree), 10 * std::sin(to * degree)}});
        KcArray<KcGePoint2d> points;
        KcArray<double> bulges;
        // With a minimum sweep of 3 degrees, only the 2-degree arcs come back with bulge 0,
        // whether or not they cross angle 0; sweeps of 4, 320 and 359 degrees keep their bulge
        // exactly.
        ASSERT_TRUE(polyline->getKcDbPolylineImp()->getPointsAndBulges(points, bulges, 3 * degree));
        // There is one bulge per vertex, two here, and the first belongs to the arc.
        ASSERT_EQ(bulges.length(), 2);
        EXPECT_EQ(bulges[0], c.straightened ? 0.0 : bulge);
    }
}

TEST_F(PolylineCurve, QueriesOnTwoThreadsAgreeWithOneThread)
{
    std::vector<std::unique_ptr<KcDbPolyline>> polylines;
    polylines.push_back(lineThenArc(true));
    polylines.push_back(makePolyline({{0, 0, 0, 0.3}, {7, 2}, {9, 9, 0, -0.6}, {1, 8}}));
    // Reference lengths are measured on one thread before the threads start.
    std::vector<double> expected;
    for (const auto& polyline : polylines) {
        double end = 0.0, length = 0.0;
        polyline->getEndParam(end);
        polyline->getDistAtParam(end, length);
        expected.push_back(length);
    }
    // Each thread counts only into its own slot, so the counters need no lock.
    std::vector<int> mismatches(polylines.size(), 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < polylines.size(); ++t) {
        // t is captured by value, so each thread keeps its own index while the loop moves on.
        threads.emplace_back([&, t] {
            KcDbPolyline& polyline = *polylines[t];
            for (int round = 0; round < 300; ++round) {
                // Each change drops the curve, so every round builds and
                // caches it again while the other thread does the same.
                polyline.setType(KcDbPolyline::PolylineType(round % 2));
                double end = 0.0, length = 0.0;
                // A round counts as a mismatch if either query fails or the full length differs
                // from the reference by more than 1e-9.
                if (polyline.getEndParam(end) != Kcad::eOk || polyline.getDistAtParam(end, length) != Kcad::eOk ||
                    std::fabs(length - expected[t]) > 1e-9)
                    ++mismatches[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(polylines.size(), 0));
}
} // namespace
