/*
 * Tests the ellipse entity: its default shape, how the normal sets the direction the angles run,
 * setting axes and ratio, when it counts as closed, parameters, distances, areas, extents and
 * sample points, mirroring, offsets, grip moves, transforms, and reading an older file layout.
 * Most tests build an ellipse from centre, normal, major axis, radius ratio and start and end
 * angles, then check the query results against numbers worked out by hand. `expectPoints` compares
 * found points with expected ones in order, within 1e-9.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "KcDbDwgFilerImplement.h"
#include "KcDbEllipse.h"
#include "KcDbEllipseImp.h"
#include "KcGeMatrix3d.h"
#include "KyEntityTestSupport.h"

namespace
{
using Ellipse = EntityTest;

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
const KcGePoint3d kOrigin(0, 0, 0);
// This normal reverses the direction the angles run, as the flipped cases below check.
const KcGeVector3d kDown(0, 0, -1);

void expectPoints(const KcArray<KcGePoint3d>& found, std::initializer_list<KcGePoint3d> expected)
{
    // The lengths are asserted first so that indexing `found` below stays in range.
    ASSERT_EQ(found.length(), int32_t(expected.size()));
    int32_t i = 0;
    for (const KcGePoint3d& point : expected) {
        EXPECT_TRUE(found[i].isEqualTo(point, KcGeTol(1e-9)))
            << i << ": " << found[i].x << " " << found[i].y << " " << found[i].z;
        ++i;
    }
}

TEST_F(Ellipse, TheDefaultIsAClosedUnitCircle)
{
    KcDbEllipse ellipse;
    EXPECT_TRUE(ellipse.isClosed());
    double area = 0.0;
    EXPECT_EQ(ellipse.getArea(area), Kcad::eOk);
    EXPECT_DOUBLE_EQ(area, kPi);
    EXPECT_EQ(ellipse.radiusRatio(), 1.0);
    KcArray<KcGePoint3d> grips;
    KcArray<int> ids;
    EXPECT_EQ(ellipse.getGripPoints(grips, ids, ids), Kcad::eOk);
    // The grips are the centre, then the two ends of the major axis, then the two ends of the
    // minor axis.
    expectPoints(grips, {kOrigin, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}});
    EXPECT_TRUE(ids.isEmpty());
    EXPECT_STREQ(ellipse.isA()->name(), "KcDbEllipse");
}

TEST_F(Ellipse, TheNormalDecidesWhichWayTheAnglesRun)
{
    struct Case
    {
        KcGeVector3d normal;
        KcGePoint3d start, end;
    } cases[] = {
        {KcGeVector3d::kZAxis, {1, 0, 5}, {0, 1, 5}},
        {kDown, {0, -1, 5}, {1, 0, 5}},
    };
    for (const Case& c : cases) {
        const KcDbEllipse arc(kOrigin, c.normal, KcGeVector3d(1, 0, 0), 1.0, 0.0, kPi / 2);
        KcGePoint3d point(9, 9, 5);
        EXPECT_EQ(arc.getStartPoint(point), Kcad::eOk);
        EXPECT_TRUE(point.isEqualTo(c.start, KcGeTol(1e-9))) << point.x << " " << point.y << " " << point.z;
        EXPECT_EQ(arc.getEndPoint(point), Kcad::eOk);
        EXPECT_TRUE(point.isEqualTo(c.end, KcGeTol(1e-9))) << point.x << " " << point.y << " " << point.z;
    }
}

TEST_F(Ellipse, AxesRatiosAndClosure)
{
    KcDbEllipse ellipse(kOrigin, KcGeVector3d::kZAxis, KcGeVector3d(4, 0, 0), 0.5, 0.0, kTwoPi);
    // The minor axis is the major length times the ratio, 4 × 0.5 = 2, along Z × X = Y.
    EXPECT_EQ(ellipse.minorAxis(), KcGeVector3d(0, 2, 0));
    EXPECT_EQ(ellipse.setRadiusRatio(0.25), Kcad::eOk);
    // A ratio of 0.25 makes the minor length 4 × 0.25 = 1.
    EXPECT_EQ(ellipse.minorAxis(), KcGeVector3d(0, 1, 0));
    EXPECT_EQ(ellipse.radiusRatio(), 0.25);
    ellipse.setMinorAxis(KcGeVector3d(-3, 0, 0));
    // Setting a minor axis along x turns the major axis perpendicular to it while keeping its
    // length of 4.
    EXPECT_EQ(ellipse.majorAxis(), KcGeVector3d(0, 4, 0));
    EXPECT_EQ(ellipse.minorAxis(), KcGeVector3d(-3, 0, 0));
    ellipse.setMajorAxis(KcGeVector3d(5, 0, 0));
    // The minor length 3 is kept, so the new major axis of 5 gives a ratio of 3/5 = 0.6.
    EXPECT_EQ(ellipse.radiusRatio(), 0.6);

    // A zero major axis gives a ratio of 1.
    EXPECT_EQ(KcDbEllipse(kOrigin, KcGeVector3d::kZAxis, KcGeVector3d(0, 0, 0), 0.5, 0.0, 1.0).radiusRatio(), 1.0);

    struct Case
    {
        double start, end;
        bool closed;
    } cases[] = {{0.0, kTwoPi - 0.000001, true}, {0.0, kTwoPi, true}, {0.0, 3.0, false},
                 {-kPi, kPi, true}, {1.0, 1.0 + kTwoPi, true}, {kPi / 2, 5 * kPi / 2, true},
                 {1.0, 1.0 - 0.000001, true}, {1.0, 1.0, false}, {1.0, 1.0 + 0.001, false}};
    for (const Case& c : cases) {
        ellipse.setStartAngle(c.start);
        ellipse.setEndAngle(c.end);
        EXPECT_EQ(ellipse.isClosed(), c.closed) << c.start << " " << c.end;
    }
}

TEST_F(Ellipse, AWholeTurnFromAnyStartIsTheWholeEllipse)
{
    // The perimeter of the ellipse of radii 2 and 1.
    const double perimeter = 9.688448220547675;
    for (const KcGeVector3d& normal : {KcGeVector3d::kZAxis, kDown}) {
        SCOPED_TRACE(normal.z);
        // Runs from pi/2 to 5pi/2, a whole turn that does not start at angle 0.
        const KcDbEllipse whole(kOrigin, normal, KcGeVector3d(2, 0, 0), 0.5, kPi / 2, 5 * kPi / 2);
        EXPECT_TRUE(whole.isClosed());
        double start = 0.0, end = 0.0, toStart = 0.0, toEnd = 0.0, area = 0.0;
        EXPECT_EQ(whole.getStartParam(start), Kcad::eOk);
        EXPECT_EQ(whole.getEndParam(end), Kcad::eOk);
        EXPECT_NEAR(end - start, kTwoPi, 1e-9);
        EXPECT_EQ(whole.getDistAtParam(start, toStart), Kcad::eOk);
        EXPECT_EQ(whole.getDistAtParam(end, toEnd), Kcad::eOk);
        // The difference of the distances at the end and start parameters must be the whole
        // perimeter, whatever the start angle.
        EXPECT_NEAR(toEnd - toStart, perimeter, 1e-6);
        EXPECT_EQ(whole.getArea(area), Kcad::eOk);
        // The area of the whole ellipse, pi × 2 × 1.
        EXPECT_DOUBLE_EQ(area, 2 * kPi);

        KcDbExtents extents;
        EXPECT_EQ(whole.getGeomExtents(extents, false), Kcad::eOk);
        EXPECT_TRUE(extents.minPoint().isEqualTo(KcGePoint3d(-2, -1, 0), KcGeTol(1e-9)));
        EXPECT_TRUE(extents.maxPoint().isEqualTo(KcGePoint3d(2, 1, 0), KcGeTol(1e-9)));
        KcArray<KcGePoint3d> points;
        KcArray<double> params;
        EXPECT_EQ(whole.getSamplePoints(0.01, points, params), Kcad::eOk);
        // Start-up values beyond any sample, so the first point replaces both.
        KcGePoint3d low(1e9, 1e9, 0), high(-1e9, -1e9, 0);
        for (int32_t i = 0; i < points.length(); ++i) {
            low.set(std::min(low.x, points[i].x), std::min(low.y, points[i].y), 0);
            high.set(std::max(high.x, points[i].x), std::max(high.y, points[i].y), 0);
        }
        // The tolerance of 0.02 is looser than the sampling step of 0.01, so samples falling short
        // of the exact axis ends still pass.
        EXPECT_TRUE(low.isEqualTo(KcGePoint3d(-2, -1, 0), KcGeTol(0.02))) << low.x << " " << low.y;
        EXPECT_TRUE(high.isEqualTo(KcGePoint3d(2, 1, 0), KcGeTol(0.02))) << high.x << " " << high.y;
        KcArray<KcGePoint3d> grips;
        KcArray<int> ids;
        EXPECT_EQ(whole.getGripPoints(grips, ids, ids), Kcad::eOk);
        EXPECT_EQ(grips.length(), 5) << "the centre and the four axis ends";
    }
}

TEST_F(Ellipse, FlippedArcsSampleAndGripOnTheDrawnArc)
{
    // With the normal -Z the quarter from 0 to pi/2 is drawn from (0, -1) to (1, 0).
    KcDbEllipse arc(kOrigin, kDown, KcGeVector3d(1, 0, 0), 1.0, 0.0, kPi / 2);
    KcArray<KcGePoint3d> points;
    KcArray<double> params;
    EXPECT_EQ(arc.getSamplePoints(0.001, points, params), Kcad::eOk);
    // More than the two ends, so at least one point from inside the arc is checked.
    ASSERT_GT(points.length(), 2);
    for (int32_t i = 0; i < points.length(); ++i) {
        EXPECT_NEAR(points[i].asVector().length(), 1.0, 1e-9) << i;
        // Together with the check below, this keeps every sample at x ≥ 0 and y ≤ 0, the quadrant
        // the -Z arc is drawn in.
        EXPECT_GT(points[i].x, -1e-9) << i;
        EXPECT_LT(points[i].y, 1e-9) << i;
    }

    KcArray<KcGePoint3d> grips;
    KcArray<int> ids;
    EXPECT_EQ(arc.getGripPoints(grips, ids, ids), Kcad::eOk);
    // The centre, then the drawn start and the drawn end, rather than the points at angles 0 and
    // pi/2.
    expectPoints(grips, {kOrigin, {0, -1, 0}, {1, 0, 0}});
    // Each grip drags its own drawn end to where it is dropped.
    KcArray<int> index;
    index.append(2);
    // Grip 2 is the drawn end (1,0); moved by (-1,1), it lands at (0,1).
    ASSERT_EQ(arc.moveGripPointsAt(index, KcGeVector3d(-1, 1, 0)), Kcad::eOk);
    KcGePoint3d end;
    EXPECT_EQ(arc.getEndPoint(end), Kcad::eOk);
    EXPECT_TRUE(end.isEqualTo(KcGePoint3d(0, 1, 0), KcGeTol(1e-9))) << end.x << " " << end.y;
    index[0] = 1;
    // Grip 1 is the drawn start (0,-1); moved by (-1,1), it lands at (-1,0).
    ASSERT_EQ(arc.moveGripPointsAt(index, KcGeVector3d(-1, 1, 0)), Kcad::eOk);
    KcGePoint3d start;
    EXPECT_EQ(arc.getStartPoint(start), Kcad::eOk);
    EXPECT_TRUE(start.isEqualTo(KcGePoint3d(-1, 0, 0), KcGeTol(1e-9))) << start.x << " " << start.y;
}

TEST_F(Ellipse, AreasOfClosedEllipsesAndOfArcs)
{
    const KcDbEllipse closed(kOrigin, KcGeVector3d::kZAxis, KcGeVector3d(2, 0, 0), 0.5, 0.0, kTwoPi);
    double area = 0.0;
    EXPECT_EQ(closed.getArea(area), Kcad::eOk);
    EXPECT_DOUBLE_EQ(area, 2 * kPi);

    // The angle pi/4 is the parameter atan 2 on this ellipse.
    for (const KcGeVector3d& normal : {KcGeVector3d::kZAxis, kDown}) {
        const KcDbEllipse arc(kOrigin, normal, KcGeVector3d(2, 0, 0), 0.5, 0.0, kPi / 4);
        area = 0.0;
        EXPECT_EQ(arc.getArea(area), Kcad::eOk);
        // Here ab/2 is 1, so the area between the arc and its chord, (ab/2)(t − sin t), is t − sin
        // t with t = atan 2, for either normal.
        EXPECT_NEAR(area, std::atan(2.0) - std::sin(std::atan(2.0)), 1e-12);
        EXPECT_NEAR(area, 0.212722, 1e-6);
    }
}

TEST_F(Ellipse, DistancesCountFromTheStartOfTheArc)
{
    // Radii 2 and 1 from pi/2 to pi: the arc starts at (0,1) and ends at (-2,0).
    const KcDbEllipse arc(kOrigin, KcGeVector3d::kZAxis, KcGeVector3d(2, 0, 0), 0.5, kPi / 2, kPi);
    double start = 0.0;
    double param = 0.0;
    double dist = 0.0;
    EXPECT_EQ(arc.getStartParam(start), Kcad::eOk);
    EXPECT_NEAR(start, kPi / 2, 1e-10);
    EXPECT_EQ(arc.getParamAtDist(0.0, param), Kcad::eOk);
    EXPECT_NEAR(param, start, 1e-9);
    // A round trip from distance 1 to a parameter and back must give 1 again.
    EXPECT_EQ(arc.getParamAtDist(1.0, param), Kcad::eOk);
    EXPECT_EQ(arc.getDistAtParam(param, dist), Kcad::eOk);
    EXPECT_NEAR(dist, 1.0, 1e-9);
    KcGePoint3d point;
    EXPECT_EQ(arc.getPointAtDist(0.0, point), Kcad::eOk);
    EXPECT_TRUE(point.isEqualTo(KcGePoint3d(0, 1, 0)));
    double toEnd = 0.0;
    double end = 0.0;
    EXPECT_EQ(arc.getEndParam(end), Kcad::eOk);
    EXPECT_EQ(arc.getDistAtParam(end, toEnd), Kcad::eOk);
    // (-5,0) lies beyond the end (-2,0), so its distance is the distance to the end.
    EXPECT_EQ(arc.getDistAtPoint(KcGePoint3d(-5, 0, 0), dist), Kcad::eOk);
    EXPECT_NEAR(dist, toEnd, 1e-6);

    KcGeVector3d deriv(0, 0, 3);
    // (0,3,0) lies nearest the start (0,1), where the derivative of (2 cos t, sin t) at t = pi/2
    // has x and y of (-2,0).
    EXPECT_EQ(arc.getFirstDeriv(KcGePoint3d(0, 3, 0), deriv), Kcad::eOk);
    EXPECT_TRUE(deriv.isEqualTo(KcGeVector3d(-2, 0, 3)));
    KcGePoint3d closest(0, 0, 8);
    EXPECT_EQ(arc.getClosestPointTo(KcGePoint3d(-5, 0, 0), KcGeVector3d::kZAxis, closest, false), Kcad::eOk);
    EXPECT_TRUE(closest.isEqualTo(KcGePoint3d(-2, 0, 8)));

    KcDbExtents extents;
    EXPECT_EQ(arc.getGeomExtents(extents, false), Kcad::eOk);
    // The arc covers x from -2 to 0 and y from 0 to 1, so its extents stay in that quadrant.
    EXPECT_TRUE(extents.minPoint().isEqualTo(KcGePoint3d(-2, 0, 0)));
    EXPECT_TRUE(extents.maxPoint().isEqualTo(KcGePoint3d(0, 1, 0)));
}

TEST_F(Ellipse, MirrorsTurnTheAnglesOfAnArcOnly)
{
    KcDbEllipse full(KcGePoint3d(3, 0, 0), KcGeVector3d::kZAxis, KcGeVector3d(2, 0, 0), 0.5, 0.0, kTwoPi);
    // Two equal points define no mirror line, so the call fails and leaves the centre unchanged.
    EXPECT_EQ(full.Mirror(KcGePoint3d(1, 1, 0), KcGePoint3d(1, 1, 0)), Kcad::eInvalidInput);
    EXPECT_EQ(full.center(), KcGePoint3d(3, 0, 0));
    // Mirroring in the y axis takes the centre from (3,0) to (-3,0) and flips the major axis,
    // while the angles of a whole ellipse stay at 0 and 2pi.
    ASSERT_EQ(full.Mirror(kOrigin, KcGePoint3d(0, 1, 0)), Kcad::eOk);
    EXPECT_EQ(full.center(), KcGePoint3d(-3, 0, 0));
    EXPECT_EQ(full.majorAxis(), KcGeVector3d(-2, 0, 0));
    EXPECT_EQ(full.startAngle(), 0.0);
    EXPECT_EQ(full.endAngle(), kTwoPi);

    KcDbEllipse arc(kOrigin, KcGeVector3d::kZAxis, KcGeVector3d(2, 0, 0), 0.5, 0.0, 1.0);
    // Mirroring in the x axis turns the arc from 0 to 1 into the arc from 2pi − 1 to 2pi.
    ASSERT_EQ(arc.Mirror(kOrigin, KcGePoint3d(1, 0, 0)), Kcad::eOk);
    EXPECT_DOUBLE_EQ(arc.startAngle(), kTwoPi - 1.0);
    EXPECT_DOUBLE_EQ(arc.endAngle(), kTwoPi);
}

TEST_F(Ellipse, OffsetsChangeBothRadii)
{
    const KcDbEllipse ellipse(KcGePoint3d(0, 0, 4), KcGeVector3d::kZAxis, KcGeVector3d(2, 0, 0), 0.5, 0.0, kTwoPi);
    struct Case
    {
        double distance;
        KcGePoint3d side;
        Kcad::ErrorStatus status;
        double major, minor;
    } cases[] = {
        {1.0, {5, 0, 0}, Kcad::eOk, 3.0, 2.0},
        {0.5, {0.5, 0, 0}, Kcad::eOk, 1.5, 0.5},
        {1.0, {0.5, 0, 0}, Kcad::eOffsetNotPossible, 0, 0},
        {1.5, {0, 0.2, 0}, Kcad::eOffsetNotPossible, 0, 0},
    };
    for (const Case& c : cases) {
        KcArray<void*> curves;
        EXPECT_EQ(ellipse.getOffsetCurvesEx(c.distance, curves, c.side), c.status) << c.distance;
        if (c.status != Kcad::eOk) {
            EXPECT_TRUE(curves.isEmpty());
            continue;
        }
        ASSERT_EQ(curves.length(), 1);
        // The caller owns the offset curve, so it is handed to a `unique_ptr`.
        std::unique_ptr<KcDbEntity> made(static_cast<KcDbEntity*>(curves[0]));
        const KcDbEllipse* offset = KcDbEllipse::cast(made.get());
        ASSERT_NE(offset, nullptr);
        EXPECT_EQ(offset->center(), KcGePoint3d(0, 0, 4));
        EXPECT_DOUBLE_EQ(offset->majorAxis().length(), c.major);
        EXPECT_DOUBLE_EQ(offset->minorAxis().length(), c.minor);
    }

    // An arc turned over by its normal keeps the turn in its offset.
    const KcDbEllipse flipped(kOrigin, kDown, KcGeVector3d(2, 0, 0), 0.5, 0.0, kPi / 2);
    KcArray<void*> curves;
    // The offset keeps the -Z normal, and its drawn start moves out from (0,-1) to (0,-2) as the
    // minor radius grows from 1 to 2.
    ASSERT_EQ(flipped.getOffsetCurvesEx(1.0, curves, KcGePoint3d(5, -5, 0)), Kcad::eOk);
    std::unique_ptr<KcDbEntity> made(static_cast<KcDbEntity*>(curves[0]));
    EXPECT_EQ(made->normal(), kDown);
    KcGePoint3d start, end;
    static_cast<KcDbEllipse*>(made.get())->getStartPoint(start);
    EXPECT_TRUE(start.isEqualTo(KcGePoint3d(0, -2, 0)));

    KcArray<double> params;
    params.append(1.0);
    KcArray<KcGePoint3d> points;
    points.append(KcGePoint3d(2, 0, 0));
    // `curves` still holds the one flipped offset, and the count of 1 checked below shows that
    // none of these failing calls appended to it.
    EXPECT_EQ(ellipse.getOffsetCurves(1.0, curves), Kcad::eInvalidInput);
    EXPECT_EQ(ellipse.getSplitCurves(params, curves), Kcad::eInvalidInput);
    EXPECT_EQ(ellipse.getSplitCurves(points, curves), Kcad::eInvalidInput);
    EXPECT_EQ(ellipse.explode(curves), Kcad::eInvalidInput);
    EXPECT_EQ(curves.length(), 1);
    KcArray<KcGePoint3d> snaps;
    KcArray<int> ids;
    // The centre snap returns `eOk` but offers no points.
    EXPECT_EQ(ellipse.getOsnapPoints(KcDb::kOsModeCen, 0, kOrigin, kOrigin, KcGeMatrix3d(), snaps, ids), Kcad::eOk);
    EXPECT_TRUE(snaps.isEmpty());
}

TEST_F(Ellipse, GripMovesSetRadiiOrAngles)
{
    KcDbEllipse ellipse(kOrigin, KcGeVector3d::kZAxis, KcGeVector3d(4, 0, 0), 0.5, 0.0, kTwoPi);
    KcArray<KcGePoint3d> grips;
    KcArray<int> ids;
    ellipse.getGripPoints(grips, ids, ids);
    expectPoints(grips, {kOrigin, {4, 0, 0}, {-4, 0, 0}, {0, 2, 0}, {0, -2, 0}});

    struct Move
    {
        int index;
        KcGeVector3d offset;
        double major, minor;
        KcGePoint3d center;
    } moves[] = {
        {3, {0, 0.5, 0}, 4.0, 2.5, kOrigin},
        {2, {-1, 0, 0}, 5.0, 2.5, kOrigin},
        {4, {0, -10, 0}, 5.0, 12.5, kOrigin},
        {5, {0, 1, 0}, 5.0, 12.5, kOrigin},
        {0, {1, 2, 3}, 5.0, 12.5, {1, 2, 3}},
    };
    for (const Move& m : moves) {
        KcArray<int> index;
        index.append(m.index);
        EXPECT_EQ(ellipse.moveGripPointsAt(index, m.offset), Kcad::eOk);
        EXPECT_DOUBLE_EQ(ellipse.majorAxis().length(), m.major) << m.index;
        EXPECT_DOUBLE_EQ(ellipse.minorAxis().length(), m.minor) << m.index;
        EXPECT_EQ(ellipse.center(), m.center) << m.index;
    }

    KcDbEllipse arc(kOrigin, KcGeVector3d::kZAxis, KcGeVector3d(1, 0, 0), 1.0, 0.0, kPi / 2);
    grips.setLogicalLength(0);
    arc.getGripPoints(grips, ids, ids);
    expectPoints(grips, {kOrigin, {1, 0, 0}, {0, 1, 0}});
    KcArray<int> index;
    index.append(2);
    // The end grip (0,1) moved by (-1,-1) lands at (-1,0), which is angle pi.
    ASSERT_EQ(arc.moveGripPointsAt(index, KcGeVector3d(-1, -1, 0)), Kcad::eOk);
    EXPECT_DOUBLE_EQ(arc.endAngle(), kPi);
    index[0] = 1;
    // The start grip (1,0) moved by (-1,-1) lands at (0,-1), which is angle 3pi/2.
    ASSERT_EQ(arc.moveGripPointsAt(index, KcGeVector3d(-1, -1, 0)), Kcad::eOk);
    EXPECT_DOUBLE_EQ(arc.startAngle(), 3 * kPi / 2);
}

TEST_F(Ellipse, TransformsKeepTheAngles)
{
    KcDbEllipse arc(KcGePoint3d(1, 0, 7), KcGeVector3d::kZAxis, KcGeVector3d(2, 0, 0), 0.5, 0.5, 2.0);
    // The angles are measured from the major axis, so rotating the major axis with the centre
    // leaves them unchanged.
    ASSERT_EQ(arc.transformBy(KcGeMatrix3d::rotation(kPi / 2, KcGeVector3d::kZAxis)), Kcad::eOk);
    EXPECT_TRUE(arc.center().isEqualTo(KcGePoint3d(0, 1, 7)));
    EXPECT_TRUE(arc.majorAxis().isEqualTo(KcGeVector3d(0, 2, 0)));
    EXPECT_EQ(arc.startAngle(), 0.5);
    // Scaling by 2 doubles the centre's distance from the origin and both radii, but leaves the
    // angles.
    ASSERT_EQ(arc.transformBy(KcGeMatrix3d::scaling(2.0)), Kcad::eOk);
    EXPECT_TRUE(arc.center().isEqualTo(KcGePoint3d(0, 2, 7)));
    EXPECT_NEAR(arc.majorAxis().length(), 4.0, 1e-12);
    EXPECT_NEAR(arc.minorAxis().length(), 2.0, 1e-12);
    EXPECT_EQ(arc.endAngle(), 2.0);
}

TEST_F(Ellipse, OldFilesCarryARotationInPlaceOfTheMajorAxis)
{
    KcDbDwgFilerImplement filer(KcDb::kCopyFiler, KcDb::KcDbKyEntityFileVersion(8));
    // The layout of version 8: the base curve fields, then the centre, a rotation, and then four
    // reals.
    KcDbCurve().dwgOutFields(&filer);
    filer.writePoint3d(KcGePoint3d(1, 2, 3));
    filer.writeReal(kPi / 2);
    for (double value : {3.0, 1.5, 0.25, 1.0})
        filer.writeReal(value);
    filer.seek(0, 0);
    KcDbEllipse ellipse;
    ASSERT_EQ(ellipse.dwgIn(&filer), Kcad::eOk);
    // The stored axis is the unit direction at the rotation pi/2, while `majorAxis()` returns it
    // scaled by the first real, 3.
    EXPECT_TRUE(ellipse.getKcDbEllipsemp()->m_majorAxis.isEqualTo(KcGeVector3d(0, 1, 0)));
    EXPECT_TRUE(ellipse.majorAxis().isEqualTo(KcGeVector3d(0, 3, 0)));
    // 1.5 / 3 = 0.5, so the second real is read as the minor radius, and the last two become the
    // start and end angles.
    EXPECT_EQ(ellipse.radiusRatio(), 0.5);
    EXPECT_EQ(ellipse.center(), KcGePoint3d(1, 2, 3));
    EXPECT_EQ(ellipse.startAngle(), 0.25);
    EXPECT_EQ(ellipse.endAngle(), 1.0);
}
} // namespace
