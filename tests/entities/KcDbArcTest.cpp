/*
 * Exercises KcDbArc and KcDbCircle as curves: angle normalisation, parameter and distance queries,
 * three-point construction, grip edits, transforms and mirrors, splitting, offsets, areas,
 * extents, sample points and object snaps. An arc's parameter runs from its start angle to its end
 * angle, with a turn added when the end angle is smaller, and distance is the radius times the
 * parameter step. Split and offset calls append new entities to a KcArray<void*>, and takeCurves
 * hands them to unique_ptrs so that each test frees what it was given.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "KcDbArc.h"
#include "KcDbCircle.h"
#include "KcDbLine.h"
#include "KcGeMatrix3d.h"
#include "KyEntityTestSupport.h"

namespace
{
using Arc = EntityTest;

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
const KcGePoint3d kOrigin(0, 0, 0);

// Takes ownership of the entries from index from onward, then shortens the array to from so they
// cannot be freed twice. Entries before from stay with the caller.
std::vector<std::unique_ptr<KcDbEntity>> takeCurves(KcArray<void*>& curves, int32_t from = 0)
{
    std::vector<std::unique_ptr<KcDbEntity>> owned;
    for (int32_t i = from; i < curves.length(); ++i)
        owned.emplace_back(static_cast<KcDbEntity*>(curves[i]));
    curves.setLogicalLength(from);
    return owned;
}

// Checks that the entity is an arc and compares its centre, radius and both angles within 1e-9.
// The ASSERT returns only from this helper, not from the calling test.
void expectArc(const KcDbEntity* entity, const KcGePoint3d& center, double radius, double start, double end)
{
    const KcDbArc* arc = KcDbArc::cast(entity);
    ASSERT_NE(arc, nullptr);
    EXPECT_TRUE(arc->center().isEqualTo(center, KcGeTol(1e-9)))
        << arc->center().x << " " << arc->center().y << " " << arc->center().z;
    EXPECT_NEAR(arc->radius(), radius, 1e-9);
    EXPECT_NEAR(arc->startAngle(), start, 1e-9);
    EXPECT_NEAR(arc->endAngle(), end, 1e-9);
}

// The point on a circle about the origin at the given angle, with z 0.
KcGePoint3d atAngle(double radius, double angle)
{
    return KcGePoint3d(radius * std::cos(angle), radius * std::sin(angle), 0.0);
}

// The setters and the constructor bring an angle into one turn: -pi/2 becomes 3pi/2 and 7 becomes
// 7 - 2pi. 0 stays 0, but both 2pi and -2pi are stored as 2pi, so a full turn is not folded to
// zero.
TEST_F(Arc, AnglesAreKeptInOneTurn)
{
    KcDbArc arc;
    // A default arc has radius 1 about the origin and runs from 0 to pi/2, as the grip test below
    // also relies on.
    EXPECT_EQ(arc.endAngle(), kPi / 2);
    struct Case
    {
        double given;
        double stored;
    } cases[] = {{-kPi / 2, 3 * kPi / 2}, {7.0, 7.0 - kTwoPi}, {kTwoPi, kTwoPi}, {0.0, 0.0}, {-kTwoPi, kTwoPi}};
    for (const Case& c : cases) {
        arc.setStartAngle(c.given);
        arc.setEndAngle(c.given);
        EXPECT_NEAR(arc.startAngle(), c.stored, 1e-12) << c.given;
        EXPECT_NEAR(arc.endAngle(), c.stored, 1e-12) << c.given;
        EXPECT_NEAR(KcDbArc(kOrigin, 1.0, c.given, 0.0).startAngle(), c.stored, 1e-12) << c.given;
    }
}

// A radius 2 arc from 3pi/2 to pi/2 has end parameter 3pi/2 + pi = 5pi/2, so its length is 2 * pi.
// A parameter outside the span is refused and the output is left alone.
TEST_F(Arc, RangesDistancesAndParameters)
{
    const KcDbArc arc(kOrigin, 2.0, 3 * kPi / 2, kPi / 2);
    double value = 0.0;
    EXPECT_EQ(arc.getStartParam(value), Kcad::eOk);
    EXPECT_DOUBLE_EQ(value, 3 * kPi / 2);
    EXPECT_EQ(arc.getEndParam(value), Kcad::eOk);
    EXPECT_DOUBLE_EQ(value, 5 * kPi / 2);
    EXPECT_EQ(arc.getDistAtParam(5 * kPi / 2, value), Kcad::eOk);
    EXPECT_DOUBLE_EQ(value, 2 * kPi);
    value = 42.0;
    EXPECT_EQ(arc.getDistAtParam(kPi, value), Kcad::eInvalidInput);
    EXPECT_EQ(value, 42.0);
    // A negative distance is refused.
    EXPECT_EQ(arc.getParamAtDist(-1.0, value), Kcad::eInvalidInput);
    EXPECT_EQ(arc.getParamAtDist(kPi, value), Kcad::eOk);
    EXPECT_DOUBLE_EQ(value, 2 * kPi);
    // Beyond the end the parameter is still written.
    EXPECT_EQ(arc.getParamAtDist(3 * kPi, value), Kcad::eInvalidInput);
    EXPECT_DOUBLE_EQ(value, 3 * kPi / 2 + 3 * kPi / 2);
    // (5, 0, 9) lies in the direction of angle 0, a quarter turn past the start, so the distance
    // is 2 * pi/2 = pi.
    EXPECT_EQ(arc.getDistAtPoint(KcGePoint3d(5, 0, 9), value), Kcad::eOk);
    EXPECT_NEAR(value, kPi, 1e-9);

    KcGePoint3d point(0, 0, 4);
    // The start point is (0, -2), and the z already in the output is kept; getFirstDeriv below
    // likewise keeps the output's z.
    EXPECT_EQ(arc.getStartPoint(point), Kcad::eOk);
    EXPECT_NEAR(point.x, 0.0, 1e-12);
    EXPECT_NEAR(point.y, -2.0, 1e-12);
    EXPECT_EQ(point.z, 4.0);
    EXPECT_EQ(arc.getPointAtDist(kPi, point), Kcad::eOk);
    EXPECT_TRUE(point.isEqualTo(KcGePoint3d(2, 0, 0)));
    KcGeVector3d deriv(0, 0, 4);
    // At (0, 2) the tangent of a counter-clockwise radius 2 arc is (-2, 0).
    EXPECT_EQ(arc.getFirstDeriv(KcGePoint3d(0, 2, 0), deriv), Kcad::eOk);
    EXPECT_TRUE(deriv.isEqualTo(KcGeVector3d(-2, 0, 4)));

    // On a circle, parameter is distance / radius with no range check: distance -1 gives -0.5,
    // parameter -pi gives -2pi, and (0, -7) lies at angle 3pi/2, so its distance is 3pi.
    const KcDbCircle circle(kOrigin, KcGeVector3d::kZAxis, 2.0);
    EXPECT_EQ(circle.getParamAtDist(-1.0, value), Kcad::eOk);
    EXPECT_DOUBLE_EQ(value, -0.5);
    EXPECT_EQ(circle.getDistAtParam(-kPi, value), Kcad::eOk);
    EXPECT_DOUBLE_EQ(value, -2 * kPi);
    EXPECT_EQ(circle.getDistAtPoint(KcGePoint3d(0, -7, 0), value), Kcad::eOk);
    EXPECT_NEAR(value, 3 * kPi, 1e-9);

    value = 42.0;
    // The centre has no angle, so these queries fail for both shapes.
    for (const KcDbCurve* curve : {static_cast<const KcDbCurve*>(&arc), static_cast<const KcDbCurve*>(&circle)}) {
        EXPECT_EQ(curve->getParamAtPoint(kOrigin, value), Kcad::eInvalidInput);
        EXPECT_EQ(curve->getFirstDeriv(kOrigin, deriv), Kcad::eInvalidInput);
    }
    EXPECT_EQ(arc.getDistAtPoint(kOrigin, value), Kcad::eInvalidInput);
    EXPECT_EQ(value, 42.0);

    // Extended, the arc answers as its full circle.
    KcGePoint3d closest(0, 0, 6);
    // Not extended, the arc's two ends (0, 2) and (0, -2) are equally close to (-5, 0), so either
    // may be returned. Extended, the full circle gives (-2, 0). In both cases the output keeps z
    // 6.
    EXPECT_EQ(arc.getClosestPointTo(KcGePoint3d(-5, 0, 0), closest, false), Kcad::eOk);
    EXPECT_TRUE(closest.isEqualTo(KcGePoint3d(0, 2, 6)) || closest.isEqualTo(KcGePoint3d(0, -2, 6)));
    EXPECT_EQ(arc.getClosestPointTo(KcGePoint3d(-5, 0, 0), closest, true), Kcad::eOk);
    EXPECT_TRUE(closest.isEqualTo(KcGePoint3d(-2, 0, 6)));
}

// The arc is stored counter-clockwise from 0 to pi whichever way the three points are given, and
// the points' z does not show in the centre.
TEST_F(Arc, ThreePointArcsRunCounterClockwise)
{
    struct Case
    {
        KcGePoint3d p1, p2, p3;
    } cases[] = {
        {{10, 0, 5}, {0, 10, 5}, {-10, 0, 5}},
        {{-10, 0, 0}, {0, 10, 0}, {10, 0, 0}},
    };
    for (const Case& c : cases) {
        KcDbArc arc;
        ASSERT_EQ(arc.computeArc(c.p1, c.p2, c.p3), Kcad::eOk);
        expectArc(&arc, kOrigin, 10.0, 0.0, kPi);
    }

    // Collinear points, a repeated point, or points equal in x and y are each refused, and the arc
    // keeps its old centre, radius and angles.
    const Case refused[] = {
        {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}},
        {{0, 2, 0}, {0, 0, 0}, {0, 1, 0}},
        {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}},
        {{1, 1, 0}, {1, 1, 0}, {2, 5, 0}},
        {{1, 1, 0}, {2, 5, 0}, {1, 1, 3}},
    };
    for (const Case& c : refused) {
        KcDbArc arc(KcGePoint3d(1, 2, 3), 4.0, 1.0, 2.0);
        EXPECT_EQ(arc.computeArc(c.p1, c.p2, c.p3), Kcad::eInvalidInput) << c.p1.x << " " << c.p2.y;
        expectArc(&arc, KcGePoint3d(1, 2, 3), 4.0, 1.0, 2.0);
    }
}

// Grips come in the order start, end, mid: (1, 0), (0, 1) and the point at pi/4. A move that makes
// the points coincide or become collinear is refused and leaves the arc unchanged.
TEST_F(Arc, GripMovesRebuildTheArcUnlessItCollapses)
{
    KcDbArc arc;
    KcArray<KcGePoint3d> grips;
    KcArray<int> ids;
    arc.getGripPoints(grips, ids, ids);
    ASSERT_EQ(grips.length(), 3);
    EXPECT_TRUE(grips[0].isEqualTo(KcGePoint3d(1, 0, 0)));
    EXPECT_TRUE(grips[1].isEqualTo(KcGePoint3d(0, 1, 0)));
    EXPECT_TRUE(grips[2].isEqualTo(atAngle(1, kPi / 4)));

    KcArray<int> index;
    index.append(0);
    // The start onto the end.
    EXPECT_EQ(arc.moveGripPointsAt(index, KcGeVector3d(-1, 1, 0)), Kcad::eInvalidInput);
    // The mid point onto the chord.
    index[0] = 2;
    EXPECT_EQ(arc.moveGripPointsAt(index, KcGeVector3d(0.5, 0.5, 0) - (atAngle(1, kPi / 4) - kOrigin)),
              Kcad::eInvalidInput);
    expectArc(&arc, kOrigin, 1.0, 0.0, kPi / 2);

    // The end moved to (-1, 0): the half circle over the start.
    index[0] = 1;
    // The offset (-1, -1) takes the end (0, 1) to (-1, 0), and the start stays at (1, 0).
    ASSERT_EQ(arc.moveGripPointsAt(index, KcGeVector3d(-1, -1, 0)), Kcad::eOk);
    KcGePoint3d start, end;
    arc.getStartPoint(start);
    arc.getEndPoint(end);
    EXPECT_TRUE(start.isEqualTo(KcGePoint3d(1, 0, 0)));
    EXPECT_TRUE(end.isEqualTo(KcGePoint3d(-1, 0, 0)));
}

// A quarter turn about Z takes angles 0..pi/2 to pi/2..pi. Scaling by 3 about (1, 0, 0) moves the
// centre x to 1 + 3 * (0 - 1) = -2 and makes the radius 3.
TEST_F(Arc, TransformsAndMirrors)
{
    KcDbArc arc(KcGePoint3d(0, 0, 3), 1.0, 0.0, kPi / 2);
    ASSERT_EQ(arc.transformBy(KcGeMatrix3d::rotation(kPi / 2, KcGeVector3d::kZAxis)), Kcad::eOk);
    expectArc(&arc, kOrigin, 1.0, kPi / 2, kPi);
    ASSERT_EQ(arc.transformBy(KcGeMatrix3d::scaling(3.0, KcGePoint3d(1, 0, 0))), Kcad::eOk);
    expectArc(&arc, KcGePoint3d(-2, 0, 0), 3.0, kPi / 2, kPi);

    // Two equal points do not define a mirror line.
    EXPECT_EQ(arc.Mirror(KcGePoint3d(1, 1, 0), KcGePoint3d(1, 1, 0)), Kcad::eInvalidInput);
    KcDbArc quarter;
    // Mirrored in the y axis, the quarter arc 0..pi/2 becomes pi/2..pi, so its ends swap roles and
    // the arc stays counter-clockwise.
    ASSERT_EQ(quarter.Mirror(kOrigin, KcGePoint3d(0, 1, 0)), Kcad::eOk);
    expectArc(&quarter, kOrigin, 1.0, kPi / 2, kPi);

    KcDbCircle circle(KcGePoint3d(1, 1, 0), KcGeVector3d::kZAxis, 5.0);
    // Under unequal scale factors the radius follows the x factor only, going 5 to 10 here and
    // staying 5 under (1, 2, 1), while the centre scales normally: (1, 1) to (2, 1) to (2, 2).
    ASSERT_EQ(circle.transformBy(KcGeMatrix3d::scaling(2.0, 1.0, 1.0)), Kcad::eOk);
    EXPECT_DOUBLE_EQ(circle.radius(), 10.0);
    EXPECT_EQ(circle.center(), KcGePoint3d(2, 1, 0));
    circle.setRadius(5.0);
    ASSERT_EQ(circle.transformBy(KcGeMatrix3d::scaling(1.0, 2.0, 1.0)), Kcad::eOk);
    EXPECT_DOUBLE_EQ(circle.radius(), 5.0);
    EXPECT_EQ(circle.Mirror(kOrigin, kOrigin), Kcad::eInvalidInput);
    // Mirrored in the x axis, the centre (2, 2) goes to (2, -2).
    ASSERT_EQ(circle.Mirror(kOrigin, KcGePoint3d(1, 0, 0)), Kcad::eOk);
    EXPECT_EQ(circle.center(), KcGePoint3d(2, -2, 0));
    EXPECT_DOUBLE_EQ(circle.radius(), 5.0);
}

// Split points given out of order are sorted by angle, and n points give n arcs, the last one
// wrapping from 3pi/2 to 0. Split parameters behave the same way.
TEST_F(Arc, CircleSplitsGiveArcsBetweenThePoints)
{
    const KcDbCircle circle(kOrigin, KcGeVector3d::kZAxis, 2.0);
    KcArray<KcGePoint3d> points;
    for (double angle : {3 * kPi / 2, kPi, kPi / 2, 0.0})
        points.append(atAngle(2.0, angle));
    KcArray<void*> curves;
    ASSERT_EQ(circle.getSplitCurves(points, curves), Kcad::eOk);
    auto pieces = takeCurves(curves);
    ASSERT_EQ(pieces.size(), 4u);
    expectArc(pieces[0].get(), kOrigin, 2.0, 0.0, kPi / 2);
    expectArc(pieces[1].get(), kOrigin, 2.0, kPi / 2, kPi);
    expectArc(pieces[2].get(), kOrigin, 2.0, kPi, 3 * kPi / 2);
    expectArc(pieces[3].get(), kOrigin, 2.0, 3 * kPi / 2, 0.0);

    KcArray<double> params;
    params.append(kPi);
    params.append(kPi / 2);
    ASSERT_EQ(circle.getSplitCurves(params, curves), Kcad::eOk);
    pieces = takeCurves(curves);
    ASSERT_EQ(pieces.size(), 2u);
    expectArc(pieces[0].get(), kOrigin, 2.0, kPi / 2, kPi);

    // One point: one arc once round from it.
    for (double angle : {kPi / 2, 0.0}) {
        KcArray<KcGePoint3d> one;
        one.append(atAngle(2.0, angle));
        ASSERT_EQ(circle.getSplitCurves(one, curves), Kcad::eOk);
        pieces = takeCurves(curves);
        ASSERT_EQ(pieces.size(), 1u);
        const KcDbArc* whole = KcDbArc::cast(pieces[0].get());
        double start = 0.0, end = 0.0, length = 0.0;
        whole->getStartParam(start);
        whole->getEndParam(end);
        EXPECT_NEAR(start, angle, 1e-12);
        EXPECT_NEAR(end - start, kTwoPi, 1e-12);
        EXPECT_EQ(whole->getDistAtParam(end, length), Kcad::eOk);
        EXPECT_NEAR(length, 4 * kPi, 1e-9);
    }

    KcArray<KcGePoint3d> none;
    // No points, or a point at the centre, is refused and nothing is appended.
    EXPECT_EQ(circle.getSplitCurves(none, curves), Kcad::eInvalidInput);
    KcArray<KcGePoint3d> centre;
    centre.append(KcGePoint3d(0, 0, 5));
    EXPECT_EQ(circle.getSplitCurves(centre, curves), Kcad::eInvalidInput);
    EXPECT_TRUE(curves.isEmpty());
}

// New pieces are appended after what the caller already had. A repeated split parameter adds no
// extra piece, so pi/2 given twice yields two arcs.
TEST_F(Arc, ArcSplitsKeepTheCallersEntries)
{
    const KcDbArc arc(kOrigin, 1.0, 0.0, kPi);
    KcDbLine earlier;
    KcArray<void*> curves;
    curves.append(static_cast<KcDbEntity*>(&earlier));
    KcArray<double> params;
    params.append(kPi / 2);
    params.append(kPi / 2);
    ASSERT_EQ(arc.getSplitCurves(params, curves), Kcad::eOk);
    ASSERT_EQ(curves.length(), 3);
    EXPECT_EQ(curves[0], static_cast<KcDbEntity*>(&earlier));
    // Index 0 is a stack object and must not be handed to a unique_ptr.
    auto pieces = takeCurves(curves, 1);
    expectArc(pieces[0].get(), kOrigin, 1.0, 0.0, kPi / 2);
    expectArc(pieces[1].get(), kOrigin, 1.0, kPi / 2, kPi);

    // A cut at the centre fails and leaves the array as it was.
    KcArray<KcGePoint3d> points;
    points.append(atAngle(1.0, kPi / 4));
    points.append(kOrigin);
    EXPECT_EQ(arc.getSplitCurves(points, curves), Kcad::eInvalidInput);
    ASSERT_EQ(curves.length(), 1);
    EXPECT_EQ(curves[0], static_cast<KcDbEntity*>(&earlier));
}

// The side point picks the direction. From radius 2, the outside point (0, 5) grows the radius to
// 3 and the inside point (0, 1) shrinks it to 1. An offset that reaches or passes the centre does
// not fail but gives radius 2e-6.
TEST_F(Arc, OffsetsGrowOrShrinkTheRadius)
{
    struct Case
    {
        double distance;
        KcGePoint3d side;
        double radius;
    } cases[] = {
        {1.0, {0, 5, 0}, 3.0}, {1.0, {0, 1, 0}, 1.0}, {3.0, {0, 1, 0}, 2e-6}, {2.0, {0.1, 0.1, 0}, 2e-6},
    };
    const KcDbArc arc(KcGePoint3d(0, 0, 2), 2.0, 0.0, kPi);
    const KcDbCircle circle(KcGePoint3d(0, 0, 2), KcGeVector3d::kZAxis, 2.0);
    for (const Case& c : cases) {
        KcArray<void*> curves;
        ASSERT_EQ(arc.getOffsetCurvesEx(c.distance, curves, c.side), Kcad::eOk);
        // Both results go into the same array, arc first, then circle.
        ASSERT_EQ(circle.getOffsetCurvesEx(c.distance, curves, c.side), Kcad::eOk);
        auto pieces = takeCurves(curves);
        ASSERT_EQ(pieces.size(), 2u);
        expectArc(pieces[0].get(), KcGePoint3d(0, 0, 2), c.radius, 0.0, kPi);
        const KcDbCircle* grown = KcDbCircle::cast(pieces[1].get());
        ASSERT_NE(grown, nullptr);
        EXPECT_NEAR(grown->radius(), c.radius, 1e-12) << c.distance;
    }
}

// An arc's area is that of the segment between the arc and its chord: a half disc of radius 2
// gives 2pi, and a unit quarter arc gives pi/4 - 1/2. A zero radius or a zero sweep gives 0, and a
// circle gives pi r squared.
TEST_F(Arc, AreasAreThoseOfTheSegmentAndTheDisc)
{
    struct Case
    {
        double radius, start, end, area;
    } cases[] = {
        {2.0, 0.0, kPi, 2 * kPi},
        {1.0, 0.0, kPi / 2, (kPi / 2 - 1) / 2},
        {0.0, 0.0, kPi, 0.0},
        {1.0, 1.0, 1.0, 0.0},
    };
    for (const Case& c : cases) {
        double area = 42.0;
        EXPECT_EQ(KcDbArc(kOrigin, c.radius, c.start, c.end).getArea(area), Kcad::eOk);
        EXPECT_NEAR(area, c.area, 1e-12) << c.radius << " " << c.end;
    }
    double area = 0.0;
    EXPECT_EQ(KcDbCircle(kOrigin, KcGeVector3d::kZAxis, 2.0).getArea(area), Kcad::eOk);
    EXPECT_DOUBLE_EQ(area, 4 * kPi);
}

TEST_F(Arc, GripsExtentsAndSamples)
{
    KcArray<KcGePoint3d> grips;
    KcArray<int> ids;
    // A zero radius circle still reports four grips, all at its centre.
    KcDbCircle dot(KcGePoint3d(1, 2, 3), KcGeVector3d::kZAxis, 0.0);
    dot.getGripPoints(grips, ids, ids);
    ASSERT_EQ(grips.length(), 4);
    for (int32_t i = 0; i < grips.length(); ++i)
        EXPECT_EQ(grips[i], KcGePoint3d(1, 2, 3));

    KcDbCircle circle(KcGePoint3d(1, 2, 3), KcGeVector3d::kZAxis, 2.0);
    grips.setLogicalLength(0);
    circle.getGripPoints(grips, ids, ids);
    // A real circle has five grips: four quadrants, with index 1 at the left (-1, 2, 3), and the
    // centre last at index 4.
    ASSERT_EQ(grips.length(), 5);
    EXPECT_EQ(grips[1], KcGePoint3d(-1, 2, 3));
    EXPECT_EQ(grips[4], KcGePoint3d(1, 2, 3));
    struct Move
    {
        int index;
        KcGeVector3d offset;
        double radius;
        KcGePoint3d center;
    } moves[] = {
        {1, {-1, 0, 0}, 3.0, {1, 2, 3}}, {2, {0, 2, 0}, 5.0, {1, 2, 3}}, {0, {-3, 0, 0}, 2.0, {1, 2, 3}},
        {4, {1, 1, 0}, 2.0, {2, 3, 3}},
    };
    for (const Move& m : moves) {
        KcArray<int> index;
        index.append(m.index);
        EXPECT_EQ(circle.moveGripPointsAt(index, m.offset), Kcad::eOk);
        EXPECT_DOUBLE_EQ(circle.radius(), m.radius) << m.index;
        EXPECT_EQ(circle.center(), m.center) << m.index;
    }

    KcDbExtents extents;
    circle.getGeomExtents(extents, false);
    // The final circle has centre (2, 3, 3) and radius 2, so its box runs from (0, 1) to (4, 5).
    EXPECT_EQ(extents.minPoint(), KcGePoint3d(0, 1, 3));
    EXPECT_EQ(extents.maxPoint(), KcGePoint3d(4, 5, 3));
    const KcDbArc upper(KcGePoint3d(0, 0, 3), 1.0, 0.0, kPi);
    upper.getGeomExtents(extents, false);
    // The upper half arc's box reaches y 1 at its top, not just the y 0 of its ends.
    EXPECT_TRUE(extents.minPoint().isEqualTo(KcGePoint3d(-1, 0, 0)));
    EXPECT_TRUE(extents.maxPoint().isEqualTo(KcGePoint3d(1, 1, 0)));
    // The quick box is the arc's too, not that of its end points alone.
    upper.getGeomExtents(extents, true);
    EXPECT_TRUE(extents.minPoint().isEqualTo(KcGePoint3d(-1, 0, 0)));
    EXPECT_TRUE(extents.maxPoint().isEqualTo(KcGePoint3d(1, 1, 0)));

    KcArray<KcGePoint3d> points;
    KcArray<double> params;
    // Parameters run from 0 to pi, one for each sample point, and every point lies at the radius
    // from the centre in plan.
    ASSERT_EQ(upper.getSamplePoints(0.01, points, params), Kcad::eOk);
    ASSERT_GT(points.length(), 2);
    ASSERT_EQ(params.length(), points.length());
    EXPECT_EQ(params.first(), 0.0);
    EXPECT_NEAR(params.last(), kPi, 1e-12);
    for (int32_t i = 0; i < points.length(); ++i) {
        EXPECT_EQ(points[i].z, 0.0);
        EXPECT_NEAR(KcGePoint3d(points[i].x, points[i].y, 3).distanceTo(upper.center()), 1.0, 1e-12);
    }
}

// Every query uses the pick point (0, 3, 0) and an identity matrix. The last point matters for the
// perpendicular and tangent snaps. A circle has no end points, and the arc gives no quadrant
// points.
TEST_F(Arc, SnapPoints)
{
    const KcDbArc arc(KcGePoint3d(0, 0, 2), 1.0, 0.0, kPi);
    const KcDbCircle circle(KcGePoint3d(0, 0, 2), KcGeVector3d::kZAxis, 1.0);
    // acos(r / d) with r = 1 and d = 5 is the angle at the centre between the line to (0, 5) and
    // either tangent point.
    const double opening = std::acos(0.2);
    struct Case
    {
        const KcDbCurve* curve;
        KcDb::OsnapMode mode;
        KcGePoint3d last;
        std::vector<KcGePoint3d> points;
    } cases[] = {
        {&arc, KcDb::kOsModeEnd, kOrigin, {{1, 0, 0}, {-1, 0, 0}}},
        {&circle, KcDb::kOsModeEnd, kOrigin, {}},
        {&arc, KcDb::kOsModeMid, kOrigin, {{0, 1, 0}}},
        {&arc, KcDb::kOsModeCen, kOrigin, {{0, 0, 2}}},
        {&circle, KcDb::kOsModeQuad, kOrigin, {{1, 0, 2}, {0, 1, 2}, {-1, 0, 2}, {0, -1, 2}}},
        {&arc, KcDb::kOsModeQuad, kOrigin, {}},
        {&circle, KcDb::kOsModePerp, {3, 0, 0}, {{1, 0, 0}}},
        {&arc, KcDb::kOsModeNear, kOrigin, {{0, 1, 0}}},
        {&circle, KcDb::kOsModeTan, {0, 5, 0}, {atAngle(1, kPi / 2 - opening), atAngle(1, kPi / 2 + opening)}},
        {&arc, KcDb::kOsModeTan, {0, 5, 0}, {atAngle(1, kPi / 2 - opening), atAngle(1, kPi / 2 + opening)}},
        {&arc, KcDb::kOsModeTan, {0, -5, 0}, {}},
        {&circle, KcDb::kOsModeTan, {0.5, 0, 0}, {}},
        {&circle, KcDb::kOsModeIns, {0, 5, 0}, {}},
    };
    for (const Case& c : cases) {
        KcArray<KcGePoint3d> found;
        KcArray<int> ids;
        EXPECT_EQ(c.curve->getOsnapPoints(c.mode, 0, KcGePoint3d(0, 3, 0), c.last, KcGeMatrix3d(), found, ids),
                  Kcad::eOk);
        ASSERT_EQ(found.length(), int32_t(c.points.size())) << c.curve->isA()->name() << " " << c.mode;
        for (size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_TRUE(found[int32_t(i)].isEqualTo(c.points[i])) << c.curve->isA()->name() << " " << c.mode << " "
                                                                    << found[int32_t(i)].x << " "
                                                                    << found[int32_t(i)].y;
        }
    }
}
} // namespace
