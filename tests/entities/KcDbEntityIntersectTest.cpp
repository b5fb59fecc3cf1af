/*
 * Checks intersectWith between lines, arcs, circles, open and closed polylines, and texts,
 * together with the helpers that swap a pair's roles. The fixture gathers crossings into a 3d
 * point array. The tests expect eOk when a run adds at least one point and eInvalidInput
 * otherwise, and points already in the array are kept. Modes 0 to 3 bound both entities, extend
 * this one, extend the argument, or extend both. The mask then says which ends may be passed: 1
 * this start, 2 this end, 4 argument start, 8 argument end. Two tables, one of pairs and one of
 * self-crossing polylines, run each case through the same call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "KyEngineFixture.h"
#include "KcDbArc.h"
#include "KcDbCircle.h"
#include "KcDbLine.h"
#include "KcDbPolyline.h"
#include "KcDbText.h"
#include "KyPolylineTestSupport.h"
#include "complexentities/KyCircleSegmentIntersection.h"
#include "editor/KyIntersectDirections.h"

namespace
{
constexpr double kPi = 3.14159265358979323846;

class EntityIntersect : public EngineTest
{
protected:
    // Points are compared in order, by x and y only, within the tolerance. The count must match
    // first.
    void expectPoints(std::initializer_list<KcGePoint2d> expected, double tolerance = 1e-6)
    {
        ASSERT_EQ(points.length(), int32_t(expected.size()));
        int32_t i = 0;
        for (const KcGePoint2d& e : expected) {
            EXPECT_NEAR(points[i].x, e.x, tolerance) << "point " << i;
            EXPECT_NEAR(points[i].y, e.y, tolerance) << "point " << i;
            ++i;
        }
    }
    // Output of every intersectWith call. Tests clear it between checks, or keep its contents to
    // show that new points are appended.
    KcArray<KcGePoint3d> points;
};

TEST(IntersectDirections, ReversingSwapsTheRolesOfThePair)
{
    // kExtendThis and kExtendArg trade places. kExtendBoth, and a value outside the named modes,
    // come back unchanged.
    EXPECT_EQ(Ky::ReverseIntersectType(KcDb::kExtendThis), KcDb::kExtendArg);
    EXPECT_EQ(Ky::ReverseIntersectType(KcDb::kExtendArg), KcDb::kExtendThis);
    EXPECT_EQ(Ky::ReverseIntersectType(KcDb::kExtendBoth), KcDb::kExtendBoth);
    EXPECT_EQ(Ky::ReverseIntersectType(KcDb::Intersect(7)), KcDb::Intersect(7));
    // The mask's low four bits swap in pairs, 1 with 4 and 2 with 8: 14 = 2 + 4 + 8 becomes 8 + 1
    // + 2 = 11. 0x31 = 32 + 16 + 1 keeps only its bit 1, which becomes 4, so the higher bits are
    // dropped.
    const int cases[][2] = {{1, 4}, {2, 8}, {4, 1}, {8, 2}, {15, 15}, {14, 11}, {0x31, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(Ky::ReverseExtendDirection(c[0]), c[1]) << c[0];
}

TEST_F(EntityIntersect, LinesMeetOnlyWhereTheyCross)
{
    KcDbLine a(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0));
    KcDbLine parallel(KcGePoint3d(0, 1, 0), KcGePoint3d(10, 1, 0));
    // Parallel lines report eInvalidInput and add no point.
    EXPECT_EQ(a.intersectWith(&parallel, KcDb::kOnBothOperands, points), Kcad::eInvalidInput);
    EXPECT_TRUE(points.isEmpty());
    KcDbLine crossing(KcGePoint3d(5, -5, 0), KcGePoint3d(5, 5, 0));
    EXPECT_EQ(a.intersectWith(&crossing, KcDb::kOnBothOperands, points), Kcad::eOk);
    expectPoints({{5, 0}});

    // A mode outside 0..3 finds nothing, whatever the pair.
    KcDbCircle circle(KcGePoint3d(0, 0, 0), KcGeVector3d::kZAxis, 5);
    KcDbArc arc(KcGePoint3d(0, 0, 0), 5, 0, kPi);
    auto polyline = makePolyline({{-10, 1}, {10, 1}});
    const KcDbEntity* others[] = {&crossing, &circle, &arc, polyline.get()};
    for (const KcDbEntity* other : others) {
        // Modes 4 and -1 are turned away for a line and a circle against each kind. Only the
        // earlier crossing stays in the array.
        EXPECT_EQ(a.intersectWith(other, KcDb::Intersect(4), points), Kcad::eInvalidInput);
        EXPECT_EQ(circle.intersectWith(other, KcDb::Intersect(-1), points), Kcad::eInvalidInput);
    }
    EXPECT_EQ(points.length(), 1);
}

TEST_F(EntityIntersect, LinesAndArcsMeetWithinTheirTolerances)
{
    // The arc of radius 5 about (0, 0) from 0 to pi; a line stopping 1e-8
    // short of it still meets it.
    KcDbArc arc(KcGePoint3d(0, 0, 0), 5, 0, kPi);
    // The line ends at y = 5 + 1e-8, just above the arc's top at (0, 5), and is still taken to
    // meet it.
    KcDbLine shortLine(KcGePoint3d(0, 10, 0), KcGePoint3d(0, 5 + 1e-8, 0));
    EXPECT_EQ(shortLine.intersectWith(&arc, KcDb::kOnBothOperands, points), Kcad::eOk);
    expectPoints({{0, 5}});
    points.setLogicalLength(0);
    // Swapping the pair gives the same point.
    EXPECT_EQ(arc.intersectWith(&shortLine, KcDb::kOnBothOperands, points), Kcad::eOk) << "the swapped pair";
    expectPoints({{0, 5}});
    points.setLogicalLength(0);

    // Extending the line: not beyond its start when mask bit 1 is clear.
    KcDbLine up(KcGePoint3d(0, 6, 0), KcGePoint3d(0, 8, 0));
    // Mask 14 lacks bit 1, so this line may not be extended before its start. The arc at y = 5
    // lies behind (0, 6) on a line running up, so nothing is found.
    EXPECT_EQ(up.intersectWith(&arc, KcDb::kExtendThis, points, 0, 0, 14), Kcad::eInvalidInput);
    EXPECT_TRUE(points.isEmpty());
    KcDbLine down(KcGePoint3d(0, 8, 0), KcGePoint3d(0, 6, 0));
    // Running down, the arc lies past the line's end, which mask 14 allows.
    EXPECT_EQ(down.intersectWith(&arc, KcDb::kExtendThis, points, 0, 0, 14), Kcad::eOk);
    expectPoints({{0, 5}});
    points.setLogicalLength(0);

    // Circle and line, and the plain circle-segment service.
    KcDbCircle circle(KcGePoint3d(0, 0, 0), KcGeVector3d::kZAxis, 5);
    KcDbLine across(KcGePoint3d(-10, 0, 0), KcGePoint3d(10, 0, 0));
    // A line through the centre meets the circle at x = -5 and x = 5. Only the magnitude and the
    // sum are checked, so either order passes.
    EXPECT_EQ(across.intersectWith(&circle, KcDb::kOnBothOperands, points), Kcad::eOk);
    ASSERT_EQ(points.length(), 2);
    EXPECT_NEAR(std::fabs(points[0].x), 5, 1e-9);
    EXPECT_NEAR(points[0].x + points[1].x, 0, 1e-9);
    KcArray<KcGePoint2d> found;
    // The service lists points from the segment's start outward, -5 then 5.
    EXPECT_TRUE(Ky::intersectCircleAndSegment2d(KcGePoint2d(-10, 0), KcGePoint2d(10, 0), KcGePoint2d(0, 0), 5, found));
    ASSERT_EQ(found.length(), 2);
    EXPECT_NEAR(found[0].x, -5, 1e-9);
    EXPECT_NEAR(found[1].x, 5, 1e-9);
    found.setLogicalLength(0);
    // A segment ending at x = -6 stops short of the circle.
    EXPECT_FALSE(Ky::intersectCircleAndSegment2d(KcGePoint2d(-10, 0), KcGePoint2d(-6, 0), KcGePoint2d(0, 0), 5, found));
    // At y = 5 the segment touches the circle at (0, 5).
    EXPECT_TRUE(Ky::intersectCircleAndSegment2d(KcGePoint2d(-10, 5), KcGePoint2d(10, 5), KcGePoint2d(0, 0), 5, found));
    EXPECT_EQ(found.length(), 1) << "a tangent is one point";
}

TEST_F(EntityIntersect, ExtendingTheArgumentArcUsesItsFullCircle)
{
    // This arc: upper half about (0, 0); the argument: a short arc about
    // (6, 0) whose circle, not the arc, crosses the upper half at (3, 4).
    KcDbArc mine(KcGePoint3d(0, 0, 0), 5, 0, kPi);
    // The circles of radius 5 about (0, 0) and (6, 0) meet at (3, 4) and (3, -4). The argument arc
    // spans only pi + 0.2 to pi + 0.4, so with both bounded there is no crossing.
    KcDbArc other(KcGePoint3d(6, 0, 0), 5, kPi + 0.2, kPi + 0.4);
    EXPECT_EQ(mine.intersectWith(&other, KcDb::kOnBothOperands, points), Kcad::eInvalidInput);
    // Extending the argument uses its full circle: (3, 4) lies on this upper half, and (3, -4)
    // does not.
    EXPECT_EQ(mine.intersectWith(&other, KcDb::kExtendArg, points), Kcad::eOk);
    expectPoints({{3, 4}});
    points.setLogicalLength(0);
    // Extending both uses both full circles, so both points count.
    EXPECT_EQ(mine.intersectWith(&other, KcDb::kExtendBoth, points), Kcad::eOk);
    EXPECT_EQ(points.length(), 2);
}

TEST_F(EntityIntersect, PairsOutsideTheTableEndInTheOtherEntity)
{
    KcDbLine line(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0));
    KcDbText text;
    // A text has no entry in the pair table, so neither order finds anything, even in mode 3 with
    // every end free.
    EXPECT_EQ(line.intersectWith(&text, KcDb::kExtendBoth, points, 0, 0, 15), Kcad::eInvalidInput);
    EXPECT_EQ(text.intersectWith(&line, KcDb::kOnBothOperands, points), Kcad::eInvalidInput);
    EXPECT_TRUE(points.isEmpty());
}

TEST_F(EntityIntersect, LinesCrossPolylinesSegmentBySegment)
{
    auto square = makePolyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    KcDbLine throughClosing(KcGePoint3d(-5, 5, 0), KcGePoint3d(5, 5, 0));
    // The line at y = 5 from x = -5 to 5 reaches only the closing segment from (0, 10) to (0, 0).
    EXPECT_EQ(throughClosing.intersectWith(square.get(), KcDb::kOnBothOperands, points), Kcad::eOk);
    expectPoints({{0, 5}});
    points.setLogicalLength(0);

    // A closed polyline is not extended; an open one is, at its outer ends.
    KcDbLine outside(KcGePoint3d(20, -5, 0), KcGePoint3d(20, 15, 0));
    // The closed square is not extended, so the vertical line at x = 20 is missed.
    EXPECT_EQ(square->intersectWith(&outside, KcDb::kExtendThis, points, 0, 0, 15), Kcad::eInvalidInput);
    EXPECT_TRUE(points.isEmpty());
    auto open = makePolyline({{0, 0}, {10, 0}, {10, 10}});
    EXPECT_EQ(open->intersectWith(&outside, KcDb::kExtendThis, points, 0, 0, 15), Kcad::eInvalidInput)
        << "the first segment extended backwards never reaches x = 20";
    KcDbLine left(KcGePoint3d(-20, -5, 0), KcGePoint3d(-20, 5, 0));
    // The open polyline's first segment, extended back from (0, 0) along y = 0, meets x = -20 at
    // (-20, 0).
    EXPECT_EQ(open->intersectWith(&left, KcDb::kExtendThis, points, 0, 0, 15), Kcad::eOk);
    expectPoints({{-20, 0}});
    points.setLogicalLength(0);
    EXPECT_EQ(open->intersectWith(&left, KcDb::kExtendThis, points, 0, 0, 14), Kcad::eInvalidInput)
        << "mask bit 1 keeps the start";

    // Arcs and circles against polylines, in both roles.
    KcDbCircle circle(KcGePoint3d(0, 0, 0), KcGeVector3d::kZAxis, 5);
    // The circle of radius 5 meets only the first segment, at (5, 0).
    EXPECT_EQ(circle.intersectWith(open.get(), KcDb::kOnBothOperands, points), Kcad::eOk);
    expectPoints({{5, 0}});
    points.setLogicalLength(0);
    // The arc about (10, 10) from pi to 1.4 pi ends near (8.45, 5.24), short of the last segment.
    // Its full circle meets x = 10 at (10, 5) within that segment, so the point is found only when
    // the argument is extended.
    KcDbArc arc(KcGePoint3d(10, 10, 0), 5, kPi, 1.4 * kPi);
    EXPECT_EQ(open->intersectWith(&arc, KcDb::kOnBothOperands, points), Kcad::eInvalidInput);
    EXPECT_EQ(open->intersectWith(&arc, KcDb::kExtendArg, points), Kcad::eOk);
    expectPoints({{10, 5}});
}

TEST_F(EntityIntersect, PolylinesCrossEachOtherAndThemselves)
{
    // A bow tie: its first and third segments cross at (5, 5); the shared
    // vertices of neighbours are not crossings.
    auto bowTie = makePolyline({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
    // A polyline against itself. The count only has to be at least one, and every point must be
    // (5, 5).
    EXPECT_EQ(bowTie->intersectWith(bowTie.get(), KcDb::kOnBothOperands, points), Kcad::eOk);
    ASSERT_GE(points.length(), 1);
    for (int32_t i = 0; i < points.length(); ++i) {
        EXPECT_NEAR(points[i].x, 5, 1e-9);
        EXPECT_NEAR(points[i].y, 5, 1e-9);
    }
    points.setLogicalLength(0);
    // With arc pieces: a bulging corner touches itself only at its vertices.
    auto bulging = makePolyline({{0, 0, 0, 0.5}, {10, 0, 0, -0.3}, {10, 10}, {0, 10}});
    // Neighbouring pieces, straight or arc, meet at their shared vertices, but those are not
    // reported, so the status is eInvalidInput.
    EXPECT_EQ(bulging->intersectWith(bulging.get(), KcDb::kOnBothOperands, points), Kcad::eInvalidInput);
    EXPECT_TRUE(points.isEmpty());

    auto bar = makePolyline({{-5, 2}, {15, 2}, {15, 8}, {-5, 8}});
    // Each of the three bow-tie segments crosses y = 2 and y = 8 once, at (2, 2), (8, 8), (10, 2),
    // (10, 8), (8, 2) and (2, 8). The bar's side at x = 15 is missed.
    EXPECT_EQ(bowTie->intersectWith(bar.get(), KcDb::kOnBothOperands, points), Kcad::eOk);
    EXPECT_EQ(points.length(), 6);

    // A point already in the output is kept and does not count as found.
    points.setLogicalLength(0);
    points.append(KcGePoint3d(1, 1, 1));
    points.append(KcGePoint3d(2, 2, 2));
    KcDbLine miss(KcGePoint3d(50, 0, 0), KcGePoint3d(50, 10, 0));
    // A miss reports eInvalidInput even though the array already holds points, and it leaves those
    // points alone.
    EXPECT_EQ(bowTie->intersectWith(&miss, KcDb::kOnBothOperands, points), Kcad::eInvalidInput);
    EXPECT_EQ(points.length(), 2);
    KcDbLine hit(KcGePoint3d(2, -1, 0), KcGePoint3d(2, 1, 0));
    auto single = makePolyline({{0, 0}, {10, 0}});
    // A hit is appended after the existing points, and the second old point keeps its z of 2.
    EXPECT_EQ(single->intersectWith(&hit, KcDb::kOnBothOperands, points), Kcad::eOk);
    ASSERT_EQ(points.length(), 3);
    EXPECT_EQ(points[1].z, 2.0);

    auto lonely = makePolyline({{0, 0}});
    // A one-vertex polyline has no segment, so nothing is found.
    EXPECT_EQ(lonely->intersectWith(&hit, KcDb::kOnBothOperands, points), Kcad::eInvalidInput);
    EXPECT_EQ(points.length(), 3);
}

TEST_F(EntityIntersect, NearlyFlatPolylineArcsMeetAsTheirChord)
{
    // A bulge of 1e-5 sweeps far below one degree; the line ends exactly on
    // the chord's height at its midpoint, below the arc's own height.
    auto flatArc = makePolyline({{0, 0, 0, 1e-5}, {10, 0}});
    KcDbLine touching(KcGePoint3d(5, 3, 0), KcGePoint3d(5, 0, 0));
    // A bulge of 1e-5 gives an included angle of 4 atan(1e-5), about 4e-5 rad, and puts the arc's
    // midpoint about 5e-5 from the chord. The crossing still comes out at (5, 0), on the chord.
    EXPECT_EQ(flatArc->intersectWith(&touching, KcDb::kOnBothOperands, points), Kcad::eOk);
    ASSERT_EQ(points.length(), 1);
    EXPECT_NEAR(points[0].x, 5, 1e-9);
    EXPECT_NEAR(points[0].y, 0, 1e-9);

    // The same turned upright: its angles now run across angle 0.
    auto upright = makePolyline({{0, -5, 0, 1e-5}, {0, 5}});
    KcDbLine fromLeft(KcGePoint3d(-3, 0, 0), KcGePoint3d(0, 0, 0));
    points.setLogicalLength(0);
    // Coming from the left, the line ends at (0, 0) on the chord, and again one point on the chord
    // is reported.
    EXPECT_EQ(upright->intersectWith(&fromLeft, KcDb::kOnBothOperands, points), Kcad::eOk);
    ASSERT_EQ(points.length(), 1);
    EXPECT_NEAR(points[0].x, 0, 1e-9);
    EXPECT_NEAR(points[0].y, 0, 1e-9);
}
} // namespace

namespace
{
// An expected crossing set, compared as a multiset in any order.
void expectSameSet(const KcArray<KcGePoint3d>& got, std::vector<KcGePoint2d> expected, const char* name)
{
    // Each found point must match some remaining expected point within 1e-6. The match is then
    // removed, so a point found twice must be expected twice.
    ASSERT_EQ(got.length(), int32_t(expected.size())) << name;
    for (int32_t i = 0; i < got.length(); ++i) {
        auto hit = std::find_if(expected.begin(), expected.end(), [&](const KcGePoint2d& e) {
            return std::fabs(e.x - got[i].x) < 1e-6 && std::fabs(e.y - got[i].y) < 1e-6;
        });
        ASSERT_NE(hit, expected.end()) << name << ": unexpected (" << got[i].x << ", " << got[i].y << ")";
        expected.erase(hit);
    }
}

// One intersectWith run. The factories make a fresh pair each time, mode is passed as
// KcDb::Intersect and mask as the last argument. An empty expected set means the run must return
// eInvalidInput.
struct PairCase
{
    const char* name;
    std::function<std::unique_ptr<KcDbEntity>()> first;
    std::function<std::unique_ptr<KcDbEntity>()> second;
    int mode;
    int mask;
    std::vector<KcGePoint2d> expected;
};

// Factories for entities in the XY plane. Arcs take their start and end angles in radians, and
// circles get a +Z normal.
std::unique_ptr<KcDbEntity> line(double x0, double y0, double x1, double y1)
{
    return std::make_unique<KcDbLine>(KcGePoint3d(x0, y0, 0), KcGePoint3d(x1, y1, 0));
}
std::unique_ptr<KcDbEntity> arc(double cx, double cy, double r, double a0, double a1)
{
    return std::make_unique<KcDbArc>(KcGePoint3d(cx, cy, 0), r, a0, a1);
}
std::unique_ptr<KcDbEntity> circle(double cx, double cy, double r)
{
    return std::make_unique<KcDbCircle>(KcGePoint3d(cx, cy, 0), KcGeVector3d::kZAxis, r);
}
} // namespace

TEST_F(EntityIntersect, PairsMeetWhereTheirCurvesCross)
{
    // Circles of radius 5 about (0, 0) and (6, 0) meet at (3, ±4). The upper half about (0, 0)
    // holds (3, 4) and the lower half about (6, 0) holds (3, -4), so the two arcs give nothing in
    // mode 0, (3, -4) in mode 1, (3, 4) in mode 2 and both in mode 3. The arc from 315 to 45
    // degrees misses x = 3, whose points lie near ±53 degrees. It holds x = 4.5 near ±26 degrees
    // and (4, ±3) near ±37 degrees.
    const PairCase cases[] = {
        // Tangents meet once.
        {"line tangent to circle", [] { return line(-10, 5, 10, 5); }, [] { return circle(0, 0, 5); }, 0, 15, {{0, 5}}},
        {"circles touching outside", [] { return circle(0, 0, 5); }, [] { return circle(10, 0, 5); }, 0, 15, {{5, 0}}},
        {"circles touching inside", [] { return circle(0, 0, 5); }, [] { return circle(2, 0, 3); }, 0, 15, {{5, 0}}},
        {"concentric circles", [] { return circle(0, 0, 5); }, [] { return circle(0, 0, 3); }, 0, 15, {}},
        {"coincident circles", [] { return circle(0, 0, 5); }, [] { return circle(0, 0, 5); }, 0, 15, {}},
        {"coincident arcs", [] { return arc(0, 0, 5, 0, 2); }, [] { return arc(0, 0, 5, 1, 3); }, 0, 15, {}},
        {"collinear overlapping lines", [] { return line(0, 0, 10, 0); }, [] { return line(5, 0, 15, 0); }, 0, 15, {}},
        {"lines meeting at their ends", [] { return line(0, 0, 10, 0); }, [] { return line(10, 0, 10, 10); }, 0, 15,
         {{10, 0}}},
        // Arcs across angle 0: from 315 to 45 degrees.
        {"line through an arc across angle 0", [] { return line(3, -10, 3, 10); },
         [] { return arc(0, 0, 5, 7 * kPi / 4, kPi / 4); }, 0, 15, {}},
        {"line through an arc across angle 0 (near)", [] { return line(4.5, -10, 4.5, 10); },
         [] { return arc(0, 0, 5, 7 * kPi / 4, kPi / 4); }, 0, 15,
         {{4.5, std::sqrt(25 - 20.25)}, {4.5, -std::sqrt(25 - 20.25)}}},
        {"arc across angle 0 against a circle", [] { return arc(0, 0, 5, 7 * kPi / 4, kPi / 4); },
         [] { return circle(5, 0, 5); }, 0, 15, {}},
        {"circle against an arc across angle 0", [] { return circle(8, 0, 5); },
         [] { return arc(0, 0, 5, 7 * kPi / 4, kPi / 4); }, 0, 15, {{4, 3}, {4, -3}}},
        {"arcs across angle 0", [] { return arc(0, 0, 5, 7 * kPi / 4, kPi / 4); },
         [] { return arc(8, 0, 5, kPi / 2, 3 * kPi / 2); }, 0, 15, {{4, 3}, {4, -3}}},
        // An arc short of a full turn by less than its widening at both ends.
        {"line across a nearly full arc", [] { return line(-10, 0, 10, 0); },
         [] { return arc(0, 0, 5, 1.0, 1.0 - 5e-8); }, 0, 15, {{-5, 0}, {5, 0}}},
        {"polyline across a nearly full arc", [] { return makePolyline({{-10, 0}, {10, 0}}); },
         [] { return arc(0, 0, 5, 1.0, 1.0 - 5e-8); }, 0, 15, {{-5, 0}, {5, 0}}},
        {"circle across a nearly full arc", [] { return circle(5, 0, 5); },
         [] { return arc(0, 0, 5, 1.0, 1.0 - 5e-8); }, 0, 15, {{2.5, std::sqrt(18.75)}, {2.5, -std::sqrt(18.75)}}},
        // Radius 10 about (2e-7, -10), all but a sliver at the top.
        {"polyline arc nearly a full turn", [] { return makePolyline({{0, 0, 0, 1e8}, {4e-7, 0}}); },
         [] { return circle(10 + 2e-7, -10, 10); }, 0, 15,
         {{5 + 2e-7, -10 + std::sqrt(75.0)}, {5 + 2e-7, -10 - std::sqrt(75.0)}}},
        // Extension modes on a line against a circle that it misses when bounded.
        {"short line, mode 0", [] { return line(-1, 3, 1, 3); }, [] { return circle(0, 0, 5); }, 0, 15, {}},
        {"short line, mode 1", [] { return line(-1, 3, 1, 3); }, [] { return circle(0, 0, 5); }, 1, 15,
         {{-4, 3}, {4, 3}}},
        {"short line, mode 1, end only", [] { return line(-1, 3, 1, 3); }, [] { return circle(0, 0, 5); }, 1, 2,
         {{4, 3}}},
        {"short line, mode 1, start only", [] { return line(-1, 3, 1, 3); }, [] { return circle(0, 0, 5); }, 1, 1,
         {{-4, 3}}},
        {"short line, mode 3, start only", [] { return line(-1, 3, 1, 3); }, [] { return circle(0, 0, 5); }, 3, 13,
         {{-4, 3}}},
        {"short line, mode 2", [] { return line(-1, 3, 1, 3); }, [] { return circle(0, 0, 5); }, 2, 15, {}},
        // Line against an arc of the upper half.
        {"line and arc, mode 0", [] { return line(3, -10, 3, 1); }, [] { return arc(0, 0, 5, 0, kPi); }, 0, 15, {}},
        {"line and arc, mode 1", [] { return line(3, -10, 3, 1); }, [] { return arc(0, 0, 5, 0, kPi); }, 1, 15,
         {{3, 4}}},
        {"line and arc, mode 1 start only", [] { return line(3, -10, 3, 1); }, [] { return arc(0, 0, 5, 0, kPi); }, 1,
         1, {}},
        {"line and arc, mode 2", [] { return line(3, -10, 3, 10); }, [] { return arc(0, 0, 5, 0, kPi); }, 2, 15,
         {{3, 4}, {3, -4}}},
        {"line and arc, mode 3", [] { return line(3, -1, 3, 1); }, [] { return arc(0, 0, 5, 0, kPi); }, 3, 15,
         {{3, 4}, {3, -4}}},
        {"line and arc, mode 3, line end only", [] { return line(3, -1, 3, 1); }, [] { return arc(0, 0, 5, 0, kPi); },
         3, 14, {{3, 4}}},
        {"arc and line, mode 2", [] { return arc(0, 0, 5, 0, kPi); }, [] { return line(3, -10, 3, 1); }, 2, 15,
         {{3, 4}}},
        {"arc and line, mode 2 argument start only", [] { return arc(0, 0, 5, 0, kPi); },
         [] { return line(3, -10, 3, 1); }, 2, 4, {}},
        {"arc and line, mode 1", [] { return arc(0, 0, 5, 0, kPi); }, [] { return line(3, -10, 3, 10); }, 1, 15,
         {{3, 4}, {3, -4}}},
        // Arc pairs in each mode.
        {"arcs, mode 0", [] { return arc(0, 0, 5, 0, kPi); }, [] { return arc(6, 0, 5, kPi, 2 * kPi); }, 0, 15, {}},
        {"arcs, mode 1", [] { return arc(0, 0, 5, 0, kPi); }, [] { return arc(6, 0, 5, kPi, 2 * kPi); }, 1, 15,
         {{3, -4}}},
        {"arcs, mode 2", [] { return arc(0, 0, 5, 0, kPi); }, [] { return arc(6, 0, 5, kPi, 2 * kPi); }, 2, 15,
         {{3, 4}}},
        {"arcs, mode 3", [] { return arc(0, 0, 5, 0, kPi); }, [] { return arc(6, 0, 5, kPi, 2 * kPi); }, 3, 15,
         {{3, 4}, {3, -4}}},
        {"circle and arc, mode 0", [] { return circle(0, 0, 5); }, [] { return arc(6, 0, 5, kPi, 2 * kPi); }, 0, 15,
         {{3, -4}}},
        {"circle and arc, mode 2", [] { return circle(0, 0, 5); }, [] { return arc(6, 0, 5, kPi, 2 * kPi); }, 2, 15,
         {{3, 4}, {3, -4}}},
        {"arc and circle, mode 1", [] { return arc(6, 0, 5, kPi, 2 * kPi); }, [] { return circle(0, 0, 5); }, 1, 15,
         {{3, 4}, {3, -4}}},
        // Lines and polylines.
        {"line through a polyline vertex", [] { return line(5, -5, 5, 5); },
         [] { return std::unique_ptr<KcDbEntity>(makePolyline({{0, 0}, {5, 0}, {10, 0}})); }, 0, 15,
         {{5, 0}, {5, 0}}},
        {"polyline arc against a circle", [] { return std::unique_ptr<KcDbEntity>(makePolyline({{-5, 0, 0, -1}, {5, 0}})); },
         [] { return circle(0, 5, 5); }, 0, 15, {{-std::sqrt(18.75), 2.5}, {std::sqrt(18.75), 2.5}}},
        {"line against a polyline arc", [] { return line(3, -10, 3, 10); },
         [] { return std::unique_ptr<KcDbEntity>(makePolyline({{5, 0, 0, 1}, {-5, 0}})); }, 0, 15, {{3, 4}}},
        {"open polyline extended, mode 1", [] { return std::unique_ptr<KcDbEntity>(makePolyline({{0, 0}, {1, 0}, {1, 1}})); },
         [] { return line(-5, -1, -5, 1); }, 1, 15, {{-5, 0}}},
        {"open polyline, start not extendable", [] { return std::unique_ptr<KcDbEntity>(makePolyline({{0, 0}, {1, 0}, {1, 1}})); },
         [] { return line(-5, -1, -5, 1); }, 1, 2, {}},
        {"line extended to a polyline, mode 2", [] { return std::unique_ptr<KcDbEntity>(makePolyline({{0, 0}, {10, 0}})); },
         [] { return line(5, 1, 5, 2); }, 2, 15, {{5, 0}}},
        {"polyline arc extended, mode 1", [] { return std::unique_ptr<KcDbEntity>(makePolyline({{5, 0, 0, 1}, {-5, 0}})); },
         [] { return line(3, -10, 3, -1); }, 1, 15, {{3, -4}}},
        // Polylines against polylines, each extension mode.
        {"polylines, mode 1", [] { return makePolyline({{0, 0}, {1, 0}}); },
         [] { return makePolyline({{5, -1}, {5, 1}}); }, 1, 15, {{5, 0}}},
        {"polylines, mode 2", [] { return makePolyline({{0, 0}, {1, 0}}); },
         [] { return makePolyline({{5, -1}, {5, 1}}); }, 2, 15, {}},
        {"polylines, mode 3", [] { return makePolyline({{0, 0}, {1, 0}}); },
         [] { return makePolyline({{5, 1}, {5, 2}}); }, 3, 15, {{5, 0}}},
        {"polylines, mode 3, argument may not pass its start", [] { return makePolyline({{0, 0}, {1, 0}}); },
         [] { return makePolyline({{5, 1}, {5, 2}}); }, 3, 11, {}},
        {"polyline arc, mode 0", [] { return makePolyline({{5, 0, 0, 1}, {-5, 0}}); },
         [] { return makePolyline({{3, -10}, {3, -1}}); }, 0, 15, {}},
        {"polyline arc, mode 1", [] { return makePolyline({{5, 0, 0, 1}, {-5, 0}}); },
         [] { return makePolyline({{3, -10}, {3, -1}}); }, 1, 15, {{3, -4}}},
        {"polyline arc, mode 2", [] { return makePolyline({{5, 0, 0, 1}, {-5, 0}}); },
         [] { return makePolyline({{3, -10}, {3, -1}}); }, 2, 15, {{3, 4}}},
        {"polyline arc, mode 3", [] { return makePolyline({{5, 0, 0, 1}, {-5, 0}}); },
         [] { return makePolyline({{3, -1}, {3, 1}}); }, 3, 15, {{3, 4}, {3, -4}}},
        {"closed polyline, mode 3", [] { return makePolyline({{0, 0}, {1, 0}, {1, 1}}, true); },
         [] { return makePolyline({{5, 1}, {5, 2}}); }, 3, 15, {}},
        {"closed polyline, mode 3, the argument reaching it", [] { return makePolyline({{0, 0}, {1, 0}, {1, 1}}, true); },
         [] { return makePolyline({{0.5, 5}, {0.5, 6}}); }, 3, 15, {{0.5, 0}, {0.5, 0.5}}},
    };
    // Each case builds new entities and clears the array first, so no case sees another case's
    // points.
    for (const PairCase& c : cases) {
        // An arc from 1.0 to 1.0 - 5e-8 runs counterclockwise through almost a whole turn, so y =
        // 0 meets it at angles 0 and pi. The polyline arc with bulge 1e8 sweeps 4 atan(1e8), which
        // is 4e-8 short of a full turn, on a radius-10 circle. That circle meets the circle about
        // (10 + 2e-7, -10) at x = 5 + 2e-7, y = -10 ± sqrt(75).
        const auto a = c.first();
        // In the closed-triangle cases the triangle is not extended, but the argument line at x =
        // 0.5 is, and it meets the bottom at (0.5, 0) and the diagonal at (0.5, 0.5). A line
        // through a polyline vertex counts once for each segment touching it, so (5, 0) appears
        // twice.
        const auto b = c.second();
        points.setLogicalLength(0);
        // The short line at y = 3, from x = -1 to 1, meets the radius-5 circle at (±4, 3) once
        // extended. Mask 2 lets only its end move, giving (4, 3); mask 13 lets only its start move
        // among this line's ends, giving (-4, 3). Mode 2 extends only the circle, which changes
        // nothing. Mask 11 lacks bit 4, and the argument from (5, 1) must move back past its start
        // to reach y = 0, so that case finds nothing.
        const Kcad::ErrorStatus status = a->intersectWith(b.get(), KcDb::Intersect(c.mode), points, 0, 0, c.mask);
        expectSameSet(points, c.expected, c.name);
        // The status follows the expected set: eOk when at least one point is expected,
        // eInvalidInput when none is.
        EXPECT_EQ(status, c.expected.empty() ? Kcad::eInvalidInput : Kcad::eOk) << c.name;
    }
}

TEST_F(EntityIntersect, PolylinesCrossThemselvesAwayFromSharedVertices)
{
    // A polyline checked against itself, in mode 0 with every end free.
    struct SelfCase
    {
        const char* name;
        std::unique_ptr<KcDbPolyline> polyline;
        std::vector<KcGePoint2d> expected;
    };
    // In the last case A-B is the lower half circle of radius 5 about (5, 0). B-C, x = 10 - 5t and
    // y = -10t, meets it where 125 t² = 50 t. That gives t = 0.4, the point (8, -4), besides the
    // shared vertex B at t = 0. C-D along x = 5 meets it at (5, -5).
    SelfCase cases[] = {
        // Each crossing is found from both of its segments.
        {"open bow tie", makePolyline({{0, 0}, {10, 10}, {10, 0}, {0, 10}}), {{5, 5}, {5, 5}}},
        {"closed bow tie", makePolyline({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, true), {{5, 5}, {5, 5}}},
        {"square", makePolyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true), {}},
        // The lower half circle about (5, 0) from A; B-C crosses it once more
        // at (8, -4), C-D at (5, -5).
        {"arc crossed by its neighbour and another",
         makePolyline({{0, 0, 0, 1}, {10, 0}, {5, -10}, {5, 2}}),
         {{8, -4}, {8, -4}, {5, -5}, {5, -5}}},
    };
    for (SelfCase& c : cases) {
        points.setLogicalLength(0);
        const Kcad::ErrorStatus status =
            c.polyline->intersectWith(c.polyline.get(), KcDb::kOnBothOperands, points, 0, 0, 15);
        expectSameSet(points, c.expected, c.name);
        // The square has only shared vertices, so it reports eInvalidInput with no points.
        EXPECT_EQ(status, c.expected.empty() ? Kcad::eInvalidInput : Kcad::eOk) << c.name;
    }
}
