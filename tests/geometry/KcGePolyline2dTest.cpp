/*
 * Tests KyT::GetArcBulge and the KcGePolyline2d facade over a curve of straight and arc segments.
 * The expectations fix the parameter scheme: each straight segment spans 1 and each arc spans its
 * included angle. On that basis the tests check evaluation, conversion between length and
 * parameter, nearest points, splitting into heap pieces the caller deletes, copying and
 * offsetting. Helpers build a polyline from vertex and bulge lists, compare its GetData output and
 * free returned pieces.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "KcGePolyline2d.h"
#include "geometry/MyGePolyline2d.h"

namespace
{
TEST(GetArcBulge, BulgeFollowsTheIncludedAngleAndTurningSense)
{
    // A bulge is the tangent of a quarter of the included angle, so a 90 degree arc gives tan(π/8)
    // and a 270 degree arc tan(3π/8); positive means anticlockwise from start to end.
    const double quarter = std::tan(std::atan(1.0) / 2.0); // a 90 degree arc
    const double threeQuarter = std::tan(3.0 * std::atan(1.0) / 2.0);
    const struct
    {
        KcGePoint2d start, middle, end;
        double bulge;
    } rows[] = {
        {{1, 0}, {0, 1}, {-1, 0}, 1.0},
        {{-1, 0}, {0, 1}, {1, 0}, -1.0},
        {{1, 0}, {std::sqrt(0.5), std::sqrt(0.5)}, {0, 1}, quarter},
        {{0, 1}, {std::sqrt(0.5), std::sqrt(0.5)}, {1, 0}, -quarter},
        {{1, 0}, {-1, 0}, {0, -1}, threeQuarter},
        {{10, 5}, {9, 6}, {8, 5}, 1.0},
    };
    // Rows cover both senses of a half circle, a quarter arc each way, a three-quarter arc and a
    // half circle whose centre is (9,5), not the origin.
    for (const auto& row : rows) {
        double bulge = 0.0;
        EXPECT_TRUE(KyT::GetArcBulge(row.start, row.middle, row.end, bulge));
        EXPECT_NEAR(bulge, row.bulge, 1e-12) << row.start.x << "," << row.middle.x << "," << row.end.x;
    }
}

TEST(GetArcBulge, TwoEqualPointsGiveFalseAndZero)
{
    const KcGePoint2d a(0, 0), b(1, 1), c(2, 0);
    const KcGePoint2d nearA(1e-9, 0); // within the global tolerance
    for (const auto& points : {std::array<KcGePoint2d, 3>{a, a, c}, std::array<KcGePoint2d, 3>{a, b, a},
                               std::array<KcGePoint2d, 3>{a, b, b}, std::array<KcGePoint2d, 3>{a, nearA, c}}) {
        // Preset to 7 so the test proves a failing call still writes 0; any two equal points fail,
        // including points within tolerance such as nearA.
        double bulge = 7.0;
        EXPECT_FALSE(KyT::GetArcBulge(points[0], points[1], points[2], bulge));
        EXPECT_EQ(bulge, 0.0);
    }
}

TEST(GetArcBulge, CollinearPointsGiveTheHalfCircleOfTheConstruction)
{
    double bulge = 0.0;
    // Three collinear points do not fail; the test expects a bulge of 1.
    EXPECT_TRUE(KyT::GetArcBulge(KcGePoint2d(0, 0), KcGePoint2d(1, 0), KcGePoint2d(2, 0), bulge));
    EXPECT_NEAR(bulge, 1.0, 1e-12);
}
} // namespace

namespace polylinecurve
{
constexpr double kPi = 3.14159265358979323846;

// The bulge list may be shorter than the vertex list, and an empty list gives only straight
// segments.
KcGePolyline2d makePolyline(std::initializer_list<KcGePoint2d> points, std::initializer_list<double> bulgeList)
{
    KcArray<KcGePoint2d> vertices;
    for (const KcGePoint2d& p : points)
        vertices.append(p);
    KcArray<double> bulges;
    for (double b : bulgeList)
        bulges.append(b);
    return KcGePolyline2d(KcGeKnotVector(bulges), vertices);
}

// An ASSERT failure here ends only this helper, not the calling test; counts are checked before
// indexing so a short result is never read past its end.
void expectVertices(const KcGePolyline2d& pline, std::initializer_list<KcGePoint2d> points,
                    std::initializer_list<double> bulgeList)
{
    KcArray<KcGePoint2d> vertices;
    KcArray<double> bulges;
    pline.GetData(vertices, bulges);
    ASSERT_EQ(vertices.length(), int(points.size()));
    int i = 0;
    for (const KcGePoint2d& p : points) {
        EXPECT_NEAR(vertices[i].x, p.x, 1e-9) << i;
        EXPECT_NEAR(vertices[i].y, p.y, 1e-9) << i;
        ++i;
    }
    ASSERT_EQ(bulges.length(), int(bulgeList.size()));
    i = 0;
    for (double b : bulgeList) {
        EXPECT_NEAR(bulges[i], b, 1e-9) << i;
        ++i;
    }
}

// Split and offset results are owned by the caller; clearing lets the same vector take the next
// call's output.
void deleteAll(std::vector<KcGePolyline2d*>& pieces)
{
    for (KcGePolyline2d* piece : pieces)
        delete piece;
    pieces.clear();
}

TEST(PolylineCurve, ArcSegmentSpansItsIncludedAngleAndEvaluatesOnItsCircle)
{
    // A unit straight segment, then a half circle of radius 0.5 about (1,0.5) from (1,0) to (1,1);
    // the parameter spans 1 + π, and both bound flags are expected to read false.
    const KcGePolyline2d pline = makePolyline({{0, 0}, {1, 0}, {1, 1}}, {0, 1});
    KcGeInterval interval;
    pline.getInterval(interval);
    EXPECT_NEAR(interval.upperBound(), 1 + kPi, 1e-9);
    EXPECT_EQ(interval.lowerBound(), 0.0);
    EXPECT_FALSE(interval.isBoundedBelow());
    EXPECT_FALSE(interval.isBoundedAbove());

    bool ok = false;
    // Halfway round, at 1+π/2, is (1.5,0.5): the anticlockwise arc from (1,0) to (1,1) swings out
    // to the right.
    const KcGePoint2d mid = pline.evalPoint(1 + kPi / 2, &ok);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(mid.x, 1.5, 1e-9);
    EXPECT_NEAR(mid.y, 0.5, 1e-9);
    const KcGePoint2d quarter = pline.evalPoint(1 + kPi / 4, &ok);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(std::hypot(quarter.x - 1, quarter.y - 0.5), 0.5, 1e-9);
    EXPECT_GT(quarter.x, 1.0);
    EXPECT_LT(quarter.y, 0.5);
    const KcGePoint2d end = pline.evalPoint(1 + kPi, &ok);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(end.x, 1, 1e-9);
    EXPECT_NEAR(end.y, 1, 1e-9);
    // On the unit straight segment the derivative equals the segment vector (1,0).
    const KcGeVector2d deriv = pline.getFirstDeriv(0.5, &ok);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(deriv.x, 1, 1e-9);
    EXPECT_NEAR(deriv.y, 0, 1e-9);
}

TEST(PolylineCurve, ClockwiseArcRunsFromItsStartVertex)
{
    // Bulge −1 turns clockwise; from (0,0) to (2,0) that passes above through (1,1), and the
    // starting tangent points upward.
    const KcGePolyline2d pline = makePolyline({{0, 0}, {2, 0}}, {-1});
    bool ok = false;
    const KcGePoint2d start = pline.evalPoint(0.0, &ok);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(start.x, 0, 1e-9);
    EXPECT_NEAR(start.y, 0, 1e-9);
    const KcGePoint2d mid = pline.evalPoint(kPi / 2, &ok);
    EXPECT_NEAR(mid.x, 1, 1e-9);
    EXPECT_NEAR(mid.y, 1, 1e-9); // clockwise from (0,0) to (2,0) passes above
    const KcGeVector2d deriv = pline.getFirstDeriv(0.0, &ok);
    EXPECT_TRUE(ok);
    EXPECT_GT(deriv.y, 0.5);
}

TEST(PolylineCurve, DuplicatedVertexAddsAZeroLengthSpanOfOne)
{
    // The repeated vertex still spans 1, so the end parameter is 3; 2.5 is halfway along
    // (1,0)-(1,2), at (1,1), and the length is 1+0+2 = 3.
    const KcGePolyline2d pline = makePolyline({{0, 0}, {1, 0}, {1, 0}, {1, 2}}, {});
    KcGeInterval interval;
    pline.getInterval(interval);
    EXPECT_NEAR(interval.upperBound(), 3.0, 1e-12);
    bool ok = false;
    const KcGePoint2d p = pline.evalPoint(2.5, &ok);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(p.x, 1, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);
    EXPECT_NEAR(pline.distanceOfParam(3.0, &ok), 3.0, 1e-9);
    EXPECT_TRUE(ok);
}

TEST(PolylineCurve, ParameterBeyondTheEndAndTooFewVerticesFail)
{
    const KcGePolyline2d pline = makePolyline({{0, 0}, {1, 0}}, {});
    KcGePoint3d point;
    // The curve's evalPoint answers 0 just past the end by 5e-11 and 1 past it by 1e-8; the facade
    // reports failure through ok and returns (0,0).
    EXPECT_EQ(pline.curve()->evalPoint(1.0 + 5e-11, point), 0);
    EXPECT_EQ(pline.curve()->evalPoint(1.0 + 1e-8, point), 1);
    bool ok = true;
    const KcGePoint2d p = pline.evalPoint(2.0, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(p.y, 0.0);
    EXPECT_EQ(pline.curve()->evalDerivatives(0.5, 1, nullptr), -1);

    // A single vertex has end parameter 0, closestPointExcept answers 1, and hasStartPoint returns
    // false without writing its argument.
    const KcGePolyline2d single = makePolyline({{3, 4}}, {});
    EXPECT_EQ(single.curve()->endParam(), 0.0);
    KcGePoint3d closest;
    double t = 0, dist = 0;
    EXPECT_EQ(single.curve()->closestPointExcept(KcGePoint3d(0, 0, 0), closest, t, dist, 1e-9, 1e30), 1);
    KcGePoint2d start(7, 7);
    EXPECT_FALSE(single.hasStartPoint(start));
    EXPECT_EQ(start.x, 7.0);
}

TEST(PolylineCurve, LengthAtParamAndParamAtLengthInvertEachOther)
{
    // Lengths 1, π·0.5 and 2 against parameter spans 1, π and 1; paramOfDis must invert
    // distanceOfParam on both straight and arc segments.
    const KcGePolyline2d pline = makePolyline({{0, 0}, {1, 0}, {1, 1}, {1, 3}}, {0, 1, 0});
    const double total = 1 + kPi * 0.5 + 2;
    bool ok = false;
    const double end = 1 + kPi + 1;
    EXPECT_NEAR(pline.distanceOfParam(end, &ok), total, 1e-6);
    EXPECT_TRUE(ok);
    for (double s : {0.0, 0.5, 1.0, 1.3, 2.0, 2.5, total}) {
        const double t = pline.paramOfDis(s, &ok);
        EXPECT_TRUE(ok) << s;
        EXPECT_NEAR(pline.distanceOfParam(t, &ok), s, 1e-6) << s;
    }
    // A length beyond the total cannot be matched, so ok turns false.
    pline.paramOfDis(total + 1.0, &ok);
    EXPECT_FALSE(ok);
}

TEST(PolylineCurve, ClosestPointAndDistanceAlongThePolyline)
{
    const KcGePolyline2d pline = makePolyline({{0, 0}, {1, 0}, {1, 1}}, {0, 1});
    bool ok = false;
    // (3,0.5) is level with the arc's centre, so the nearest point is the arc's rightmost point at
    // 1+π/2; distanceTo measures along the polyline, 1 + π/4, not the straight gap.
    const KcGePoint2d c = pline.closestPointTo(KcGePoint2d(3, 0.5), KcGeContext::gTol, &ok);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(c.x, 1.5, 1e-6);
    EXPECT_NEAR(c.y, 0.5, 1e-6);
    EXPECT_NEAR(pline.paramOf(KcGePoint2d(3, 0.5), KcGeContext::gTol, &ok), 1 + kPi / 2, 1e-6);
    EXPECT_NEAR(pline.distanceTo(KcGePoint2d(3, 0.5), KcGeContext::gTol, &ok), 1 + kPi / 4, 1e-6);
    EXPECT_TRUE(ok);
    // Without ok, (0.25,−2) projects to (0.25,0), which lies 0.25 along the polyline.
    EXPECT_NEAR(pline.distanceTo(KcGePoint2d(0.25, -2)), 0.25, 1e-9); // null ok accepted

    // With no vertices the call sets ok false and returns (0,0).
    const KcGePolyline2d empty;
    ok = true;
    const KcGePoint2d none = empty.closestPointTo(KcGePoint2d(1, 1), KcGeContext::gTol, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(none.x, 0.0);
    EXPECT_EQ(none.y, 0.0);
}

TEST(PolylineCurve, NearestPointMayBeAVertexOutsideEverySegmentFoot)
{
    struct Case
    {
        const char* name;
        std::vector<KcGePoint2d> vertices;
        std::vector<double> bulges;
        KcGePoint2d query;
        KcGePoint2d nearest;
        double along; // length from the start to the nearest point
        double param;
    };
    // Arc (0,0)-(2,0) through (1,-1), then straight on to (3,0) and up to (3,3).
    const std::vector<KcGePoint2d> arcThenLines{{0, 0}, {2, 0}, {3, 0}, {3, 3}};
    // Straight to (1,0), then an arc bulging right to (1,2) on the circle about (0.25,1).
    const std::vector<KcGePoint2d> lineThenArc{{0, 0}, {1, 0}, {1, 2}};
    // Outside both segments' foot ranges at a convex corner the shared vertex answers; a nearer
    // foot still beats a vertex. In the tie row, (1,0) and the foot (3,−1) are both 1.25 away, and
    // the earlier vertex wins.
    const Case cases[] = {
        {"convex corner, a farther segment has a foot", {{0, 0}, {1, 0}, {1, 1}, {2, 1}}, {}, {1.5, -0.5},
         {1, 0}, 1, 1},
        {"convex corner, no segment has a foot", {{0, 0}, {1, 0}, {1, 1}}, {}, {2, -1}, {1, 0}, 1, 1},
        {"beyond the first vertex", {{0, 0}, {1, 0}, {1, 1}}, {}, {-1, -1}, {0, 0}, 0, 0},
        {"beyond the last vertex", {{0, 0}, {1, 0}, {1, 1}}, {}, {2, 2}, {1, 1}, 2, 2},
        {"on a vertex", {{0, 0}, {1, 0}, {1, 1}}, {}, {1, 1}, {1, 1}, 2, 2},
        {"a foot nearer than the vertex still wins", {{0, 0}, {1, 0}, {1, 1}}, {}, {0.9, -0.05}, {0.9, 0}, 0.9,
         0.9},
        {"closed: the first vertex is also the last", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, {}, {-1, -1},
         {0, 0}, 0, 0},
        {"tie with a later foot goes to the earlier vertex", {{0, 0}, {1, 0}, {1, 1}, {3, 1}, {3, -3}}, {},
         {1.75, -1}, {1, 0}, 1, 1},
        {"arc meeting a line, a farther segment has a foot", arcThenLines, {1, 0, 0}, {1.9, 0.5}, {2, 0}, kPi, kPi},
        {"line meeting an arc", lineThenArc, {0, 0.5}, {1.3, -1}, {1, 0}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KcArray<KcGePoint2d> vertices;
        for (const KcGePoint2d& v : c.vertices)
            vertices.append(v);
        KcArray<double> bulges;
        for (double b : c.bulges)
            bulges.append(b);
        const KcGePolyline2d pline(KcGeKnotVector(bulges), vertices);
        bool ok = false;
        const KcGePoint2d nearest = pline.closestPointTo(c.query, KcGeContext::gTol, &ok);
        EXPECT_TRUE(ok);
        EXPECT_NEAR(nearest.x, c.nearest.x, 1e-9);
        EXPECT_NEAR(nearest.y, c.nearest.y, 1e-9);
        ok = false;
        EXPECT_NEAR(pline.distanceTo(c.query, KcGeContext::gTol, &ok), c.along, 1e-9);
        EXPECT_TRUE(ok);
        ok = false;
        EXPECT_NEAR(pline.paramOf(c.query, KcGeContext::gTol, &ok), c.param, 1e-9);
        EXPECT_TRUE(ok);
    }

    // A lone vertex has no segment, but it is still the nearest point.
    const KcGePolyline2d single = makePolyline({{3, 4}}, {});
    // A lone vertex is the nearest point at parameter 0, but distanceTo has no segment to measure
    // along and sets ok false.
    bool ok = false;
    const KcGePoint2d nearest = single.closestPointTo(KcGePoint2d(0, 0), KcGeContext::gTol, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(nearest.x, 3.0);
    EXPECT_EQ(nearest.y, 4.0);
    ok = false;
    EXPECT_EQ(single.paramOf(KcGePoint2d(0, 0), KcGeContext::gTol, &ok), 0.0);
    EXPECT_TRUE(ok);
    // Without a segment there is no length to measure along.
    EXPECT_EQ(single.distanceTo(KcGePoint2d(0, 0), KcGeContext::gTol, &ok), 0.0);
    EXPECT_FALSE(ok);
}

TEST(PolylineCurve, ClosestPointOrVertexPrefersAStrictlyNearerVertex)
{
    const KcGePolyline2d pline = makePolyline({{0, 0}, {1, 0}, {1, 1}}, {});
    KcGePoint3d closest;
    double t = 0, dist = 0;
    // Beyond the start no segment search answers; vertex 0 does.
    EXPECT_EQ(pline.curve()->closestPointOrVertex(KcGePoint3d(-1, -0.5, 0), closest, t, dist, false), 0);
    EXPECT_NEAR(closest.x, 0, 1e-12);
    EXPECT_NEAR(t, 0, 1e-12);
    // Skipping vertex 0 leaves the nearest other vertex.
    EXPECT_EQ(pline.curve()->closestPointOrVertex(KcGePoint3d(-1, -0.5, 0), closest, t, dist, true), 0);
    EXPECT_NEAR(closest.x, 1, 1e-12);
    EXPECT_NEAR(closest.y, 0, 1e-12);
    EXPECT_NEAR(t, 1, 1e-12);
    // A point on a segment is not beaten by a vertex.
    EXPECT_EQ(pline.curve()->closestPointOrVertex(KcGePoint3d(0.5, 0.1, 0), closest, t, dist, false), 0);
    // Here dist is the straight gap 0.1, unlike the facade's distanceTo, which measures along the
    // polyline.
    EXPECT_NEAR(t, 0.5, 1e-9);
    EXPECT_NEAR(dist, 0.1, 1e-9);
}

TEST(PolylineSplit, PiecesFollowTheCutParameters)
{
    const KcGePolyline2d straight = makePolyline({{0, 0}, {2, 0}}, {});
    std::vector<KcGePolyline2d*> pieces;
    KcArray<double> params;
    params.append(0.5);
    // The 2-long straight segment spans parameter 1, so 0.5 cuts at (1,0); each piece lists one
    // bulge per vertex, including a trailing 0.
    ASSERT_TRUE(straight.GetSplitCurves(params, pieces));
    ASSERT_EQ(pieces.size(), 2u);
    expectVertices(*pieces[0], {{0, 0}, {1, 0}}, {0, 0});
    expectVertices(*pieces[1], {{1, 0}, {2, 0}}, {0, 0});
    deleteAll(pieces);

    const KcGePolyline2d pline = makePolyline({{0, 0}, {1, 0}, {1, 1}}, {0, 1});
    KcArray<double> atStart;
    atStart.append(0.0);
    // A cut at 0 gives a zero-length first piece and a full copy carrying three bulges.
    ASSERT_TRUE(pline.GetSplitCurves(atStart, pieces));
    ASSERT_EQ(pieces.size(), 2u);
    expectVertices(*pieces[0], {{0, 0}, {0, 0}}, {0, 0});
    expectVertices(*pieces[1], {{0, 0}, {1, 0}, {1, 1}}, {0, 1, 0});
    deleteAll(pieces);

    // With no cuts, the single piece keeps the source's two-entry bulge list.
    ASSERT_TRUE(pline.GetSplitCurves(KcArray<double>(), pieces));
    ASSERT_EQ(pieces.size(), 1u);
    expectVertices(*pieces[0], {{0, 0}, {1, 0}, {1, 1}}, {0, 1});
    deleteAll(pieces);
}

TEST(PolylineSplit, SplittingAnArcAtItsMiddleGivesTwoQuarterArcs)
{
    const double quarter = std::tan(kPi / 8);
    const KcGePolyline2d pline = makePolyline({{0, 0}, {1, 0}, {1, 1}}, {0, 1});
    std::vector<KcGePolyline2d*> pieces;
    KcArray<double> params;
    // Cuts given out of order still come back in parameter order; halving the half circle gives
    // two 90 degree arcs of bulge tan(π/8).
    params.append(1 + kPi / 2);
    params.append(0.5);
    ASSERT_TRUE(pline.GetSplitCurves(params, pieces));
    ASSERT_EQ(pieces.size(), 3u);
    expectVertices(*pieces[0], {{0, 0}, {0.5, 0}}, {0, 0});
    expectVertices(*pieces[1], {{0.5, 0}, {1, 0}, {1.5, 0.5}}, {0, quarter, 0});
    expectVertices(*pieces[2], {{1.5, 0.5}, {1, 1}}, {quarter, 0});
    deleteAll(pieces);

    const KcGePolyline2d cw = makePolyline({{0, 0}, {2, 0}}, {-1});
    params.removeAll();
    params.append(kPi / 2);
    // The clockwise half circle splits at its top (1,1) into two arcs of bulge −tan(π/8).
    ASSERT_TRUE(cw.GetSplitCurves(params, pieces));
    ASSERT_EQ(pieces.size(), 2u);
    expectVertices(*pieces[0], {{0, 0}, {1, 1}}, {-quarter, 0});
    expectVertices(*pieces[1], {{1, 1}, {2, 0}}, {-quarter, 0});
    deleteAll(pieces);
}

TEST(PolylineSplit, ReversedRangeAndUnreachableParameterFail)
{
    const KcGePolyline2d pline = makePolyline({{0, 0}, {2, 0}, {2, 2}}, {});
    // A range whose start lies after its end gives null; 0.5 to 1.5 runs from halfway along the
    // first segment to halfway along the second.
    EXPECT_EQ(pline.curve()->subPolyline(1.5, 0.5), nullptr);
    std::unique_ptr<KcGePolyline2d> piece(pline.curve()->subPolyline(0.5, 1.5));
    ASSERT_NE(piece, nullptr);
    expectVertices(*piece, {{1, 0}, {2, 0}, {2, 1}}, {0, 0, 0});

    std::vector<KcGePolyline2d*> pieces;
    KcArray<double> params;
    params.append(5.0);
    // A cut beyond the end parameter fails and leaves the output vector empty.
    EXPECT_FALSE(pline.GetSplitCurves(params, pieces));
    EXPECT_TRUE(pieces.empty());
}

TEST(PolylineFacade, CopiesOwnTheirVerticesAndBulges)
{
    auto* source = new KcGePolyline2d(makePolyline({{0, 0}, {1, 0}, {1, 1}}, {0, 1}));
    // The copy and the assigned polyline must keep their data after the source is deleted, and
    // self-assignment must change nothing.
    const KcGePolyline2d copy(*source);
    KcGePolyline2d assigned = makePolyline({{5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}}, {});
    assigned = *source;
    delete source;
    expectVertices(copy, {{0, 0}, {1, 0}, {1, 1}}, {0, 1});
    expectVertices(assigned, {{0, 0}, {1, 0}, {1, 1}}, {0, 1});
    assigned = assigned;
    expectVertices(assigned, {{0, 0}, {1, 0}, {1, 1}}, {0, 1});

    const KcGePolyline2d source2 = makePolyline({{0, 0}, {4, 0}}, {});
    std::vector<KcGePolyline2d*> pieces;
    KcArray<double> params;
    params.append(0.25);
    // Splitting reads the source without changing it.
    ASSERT_TRUE(source2.GetSplitCurves(params, pieces));
    deleteAll(pieces);
    expectVertices(source2, {{0, 0}, {4, 0}}, {});

    KcArray<KcGePoint2d> vertices;
    vertices.append(KcGePoint2d(0, 0));
    vertices.append(KcGePoint2d(3, 4));
    // Built from vertices alone, the segment is straight: (0,0)-(3,4) has length 5 at parameter 1.
    const KcGePolyline2d straight(vertices);
    bool ok = false;
    EXPECT_NEAR(straight.distanceOfParam(1.0, &ok), 5.0, 1e-9);
    KcGePoint2d end;
    ASSERT_TRUE(straight.hasEndPoint(end));
    EXPECT_NEAR(end.y, 4.0, 1e-12);
}
} // namespace polylinecurve

namespace polylineoffset
{
using polylinecurve::deleteAll;
using polylinecurve::expectVertices;
using polylinecurve::makePolyline;

const KcGePolyline2d& square()
{
    // Built once on first use and shared by the offset tests; the first test's last check confirms
    // the offsets leave it as it was.
    static const KcGePolyline2d pline = makePolyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, {});
    return pline;
}

TEST(PolylineOffset, SquareOffsetsInwardAndOutwardWithSharpCorners)
{
    std::vector<KcGePolyline2d*> out;
    // With the flag false, the side point picks the side: inside (5,5) shrinks the square by 1 and
    // outside (20,5) grows it; true gives the other side for the same point.
    ASSERT_TRUE(square().GetOffsetCurves(1.0, KcGePoint3d(5, 5, 0), out, false));
    ASSERT_EQ(out.size(), 1u);
    expectVertices(*out[0], {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {1, 1}}, {0, 0, 0, 0, 0});
    deleteAll(out);

    ASSERT_TRUE(square().GetOffsetCurves(1.0, KcGePoint3d(20, 5, 0), out, false));
    ASSERT_EQ(out.size(), 1u);
    expectVertices(*out[0], {{-1, -1}, {11, -1}, {11, 11}, {-1, 11}, {-1, -1}}, {0, 0, 0, 0, 0});
    deleteAll(out);

    ASSERT_TRUE(square().GetOffsetCurves(1.0, KcGePoint3d(5, 5, 0), out, true));
    ASSERT_EQ(out.size(), 1u);
    expectVertices(*out[0], {{-1, -1}, {11, -1}, {11, 11}, {-1, 11}, {-1, -1}}, {0, 0, 0, 0, 0});
    deleteAll(out);

    ASSERT_TRUE(square().GetOffsetCurves(1.0, KcGePoint3d(20, 5, 0), out, true));
    ASSERT_EQ(out.size(), 1u);
    expectVertices(*out[0], {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {1, 1}}, {0, 0, 0, 0, 0});
    deleteAll(out);
    expectVertices(square(), {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, {});
}

TEST(PolylineOffset, HalfCircleShrinksOrCollapses)
{
    const KcGePolyline2d half = makePolyline({{2, 0}, {-2, 0}}, {1});
    std::vector<KcGePolyline2d*> out;
    // The test expects a piece already held in out to be deleted by a failing call, leaving out
    // empty.
    out.push_back(new KcGePolyline2d(square())); // held before the call: deleted on failure
    // The half circle has radius 2 about the origin; an inward offset of 3 would pass its centre
    // and fails, while 1 leaves radius 1 from (1,0) to (−1,0) with the same bulge.
    EXPECT_FALSE(half.GetOffsetCurves(3.0, KcGePoint3d(0, 0.5, 0), out, false));
    EXPECT_TRUE(out.empty());

    ASSERT_TRUE(half.GetOffsetCurves(1.0, KcGePoint3d(0, 0.5, 0), out, false));
    ASSERT_EQ(out.size(), 1u);
    expectVertices(*out[0], {{1, 0}, {-1, 0}}, {1, 0});
    deleteAll(out);
}

TEST(PolylineOffset, ShortSegmentsVanishAndTooFewVerticesFail)
{
    // A jog shorter than 0.01 in both coordinates disappears: the offset is one straight segment.
    const KcGePolyline2d jog = makePolyline({{0, 0}, {5, 0}, {5.005, 0.005}, {10, 0.005}}, {});
    std::vector<KcGePolyline2d*> out;
    // Only the vertex count is bounded, which allows for the jog being dropped.
    ASSERT_TRUE(jog.GetOffsetCurves(1.0, KcGePoint3d(5, 5, 0), out, false));
    ASSERT_EQ(out.size(), 1u);
    KcArray<KcGePoint2d> vertices;
    KcArray<double> bulges;
    out[0]->GetData(vertices, bulges);
    EXPECT_LE(vertices.length(), 3);
    deleteAll(out);

    const KcGePolyline2d single = makePolyline({{1, 1}}, {});
    // One vertex has no segment to offset, so the call fails and out stays empty.
    EXPECT_FALSE(single.GetOffsetCurves(1.0, KcGePoint3d(5, 5, 0), out, false));
    EXPECT_TRUE(out.empty());
}

TEST(PolylineOffset, SelfCrossingOffsetComesBackInPiecesAwayFromTheSource)
{
    // An hourglass with a narrow waist: the inner offsets of the two waist
    // edges cross each other.
    const KcGePolyline2d zigzag =
        makePolyline({{0, 0}, {10, 0}, {6, 5}, {10, 10}, {0, 10}, {4, 5}, {0, 0}}, {});
    // Each piece is sampled at 21 evenly spaced parameters, and every sample must lie at least 1.5
    // − 0.001 from the source, so no piece cuts back toward it.
    std::vector<KcGePolyline2d*> out;
    ASSERT_TRUE(zigzag.GetOffsetCurves(1.5, KcGePoint3d(5, 2, 0), out, false));
    EXPECT_GE(out.size(), 2u);
    for (KcGePolyline2d* pline : out) {
        KcGeInterval interval;
        pline->getInterval(interval);
        for (int i = 0; i <= 20; ++i) {
            const KcGePoint2d p = pline->evalPoint(interval.upperBound() * i / 20);
            bool ok = false;
            const KcGePoint2d c = zigzag.closestPointTo(p, KcGeContext::gTol, &ok);
            KcGePoint3d near;
            double t = 0, dist = 0;
            // The straight dist from closestPointOrVertex drives the check; c only labels a
            // failure message.
            ASSERT_EQ(zigzag.curve()->closestPointOrVertex(KcGePoint3d(p.x, p.y, 0), near, t, dist, false), 0);
            EXPECT_GT(dist, 1.5 - 0.001) << p.x << "," << p.y << " " << c.x;
        }
    }
    deleteAll(out);
}
} // namespace polylineoffset
