/*
 * Exercises polyline offsetting, splitting, z lookup and exploding. Each test builds a source with
 * makePolyline, whose vertex lists read as x, y, z, bulge, start width and end width. The engine's
 * out-array of new curves goes through takeEntities, and the resulting entity pointers are read
 * back with asPolyline, verticesOf and expectVertices. The Ky:: z-value variants run next to the
 * plain calls, and the plain calls always come back at z 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "KcDbArc.h"
#include "KcDbLine.h"
#include "KcDbPolyline.h"
#include "KcDbPolylineImp.h"
#include "KyCurveZValueFunctions.h"
#include "KyPolylineTestSupport.h"

namespace
{
using PolylineEdit = EngineTest;

// Used for the start and end angles of the exploded half-circle arc.
constexpr double kPi = 3.141592653589793;

// A closed 10×10 square at height z. It starts at the origin and turns counter-clockwise, and
// makePolyline's second argument true closes it.
std::unique_ptr<KcDbPolyline> square(double z = 0.0)
{
    return makePolyline({{0, 0, z}, {10, 0, z}, {10, 10, z}, {0, 10, z}}, true);
}

// The x and y of every vertex of every piece, in order.
std::vector<std::vector<KcGePoint2d>> outlines(const std::vector<std::unique_ptr<KcDbEntity>>& pieces)
{
    std::vector<std::vector<KcGePoint2d>> all;
    for (const auto& piece : pieces) {
        const KcDbPolyline* polyline = asPolyline(piece);
        // A piece that is not a polyline still gets an empty outline, so outline i keeps matching
        // piece i when two results are compared.
        EXPECT_NE(polyline, nullptr);
        all.emplace_back();
        if (!polyline)
            continue;
        for (const KyTestVertex& v : verticesOf(*polyline))
            all.back().push_back(KcGePoint2d(v.x, v.y));
    }
    return all;
}

// A closed square offset by 1 comes back as one open polyline, and the side point picks the side:
// (5,5) lies inside and (20,5) outside.
TEST_F(PolylineEdit, OffsetGoesToTheSidePointsSideAndComesBackOpen)
{
    const auto source = square();
    const struct
    {
        KcGePoint3d side;
        double low;
        double high;
    } cases[] = {{KcGePoint3d(5, 5, 0), 1, 9}, {KcGePoint3d(20, 5, 0), -1, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side.x);
        KcArray<void*> curves;
        // The side point is the third argument. The distance 1 is the same for both cases.
        ASSERT_EQ(source->getOffsetCurvesEx(1.0, curves, c.side), Kcad::eOk);
        const auto pieces = takeEntities(curves);
        ASSERT_EQ(pieces.size(), 1u);
        const KcDbPolyline* piece = asPolyline(pieces[0]);
        ASSERT_NE(piece, nullptr);
        EXPECT_FALSE(piece->isClosed());
        ASSERT_GE(piece->numVerts(), 4u);
        // Exact float equality would be too strict after the offset arithmetic, so 1e-9 is
        // allowed.
        auto near = [](double a, double b) { return std::fabs(a - b) < 1e-9; };
        for (const KyTestVertex& v : verticesOf(*piece)) {
            // Each vertex must lie on one of the four offset lines, and the next check keeps it
            // inside the bounding box of those lines.
            EXPECT_TRUE(near(v.x, c.low) || near(v.x, c.high) || near(v.y, c.low) || near(v.y, c.high))
                << v.x << " " << v.y;
            EXPECT_TRUE(c.low - 1e-9 <= v.x && v.x <= c.high + 1e-9 && c.low - 1e-9 <= v.y && v.y <= c.high + 1e-9)
                << v.x << " " << v.y;
            // The plain offset writes z 0 and no width, even though vertices carry them.
            EXPECT_EQ(v.z, 0.0);
            EXPECT_EQ(v.startWidth, 0.0);
        }
    }
}

// Compares the implementation's explicit-side call with the public call, which must pick whichever
// side yields the result shown.
TEST_F(PolylineEdit, AnOffsetLandingOnTheOtherSideIsTakenFromTheOppositeSide)
{
    // Offset 6 toward the arc's centre, the arc (radius 6.25) vanishes and
    // what is left lies far from the side point, across the source.
    const auto source = makePolyline({{0, 0}, {10, 0, 0, 0.5}, {20, 0}});
    // The arc runs from (10,0) to (20,0) with bulge 0.5, so its radius is chord·(1+b²)/(4b) =
    // 10·1.25/2 = 6.25, as the comment above says.
    const KcGePoint3d side(24.5, 6.25, 0);
    const KcDbPolylineImp* imp = source->getKcDbPolylineImp();
    KcArray<void*> toward, opposite, chosen;
    // The imp call's fourth argument selects the side: false offsets toward the side point and
    // true offsets away from it.
    ASSERT_EQ(imp->getOffsetCurvesEx(6.0, toward, side, false, false), Kcad::eOk);
    ASSERT_EQ(imp->getOffsetCurvesEx(6.0, opposite, side, true, false), Kcad::eOk);
    ASSERT_EQ(source->getOffsetCurvesEx(6.0, chosen, side), Kcad::eOk);
    const auto towardPieces = outlines(takeEntities(toward));
    const auto chosenPieces = outlines(takeEntities(chosen));
    // The public call must give exactly the same outlines as the opposite-side call and different
    // ones from the toward-side call.
    EXPECT_EQ(chosenPieces, outlines(takeEntities(opposite)));
    EXPECT_NE(chosenPieces, towardPieces);
    ASSERT_FALSE(chosenPieces.empty());
    // The chosen piece starts below y = 0, across the source from the side point at y 6.25.
    EXPECT_LT(chosenPieces[0][0].y, 0.0);

    // When only the opposite side can be offset and it lies across the
    // source from the side point, nothing is made.
    const auto box = square();
    KcArray<void*> none;
    // Offsetting the 10-wide square by 8 inward leaves nothing. The outward result lies across the
    // source from (5,1), so both the imp and public calls refuse.
    EXPECT_EQ(box->getKcDbPolylineImp()->getOffsetCurvesEx(8.0, none, KcGePoint3d(5, 1, 0), false, false),
              Kcad::eInvalidInput);
    EXPECT_EQ(box->getOffsetCurvesEx(8.0, none, KcGePoint3d(5, 1, 0)), Kcad::eInvalidInput);
    // A refused offset adds nothing to the out-array.
    EXPECT_TRUE(none.isEmpty());
    KcArray<void*> noSide;
    // Without a side point the square's offset is refused as well.
    EXPECT_EQ(box->getOffsetCurves(1.0, noSide), Kcad::eInvalidInput);
}

// Only the Ky:: z-value variant carries the source's z onto the offset. The plain method writes 0.
TEST_F(PolylineEdit, OffsetKeepsZOnlyWhenAsked)
{
    const auto level = square(5.0);
    KcArray<void*> kept, plain;
    ASSERT_EQ(Ky::getOffsetCurvesExSupportZValue(level.get(), 1.0, kept, KcGePoint3d(5, 5, 0)), Kcad::eOk);
    ASSERT_EQ(level->getOffsetCurvesEx(1.0, plain, KcGePoint3d(5, 5, 0)), Kcad::eOk);
    for (const auto& piece : takeEntities(kept))
        for (const KyTestVertex& v : verticesOf(*asPolyline(piece)))
            EXPECT_EQ(v.z, 5.0);
    for (const auto& piece : takeEntities(plain))
        for (const KyTestVertex& v : verticesOf(*asPolyline(piece)))
            EXPECT_EQ(v.z, 0.0);

    // A sloping source: each new vertex takes the z where it is nearest.
    const auto slope = makePolyline({{0, 0, 0}, {10, 0, 10}});
    ASSERT_EQ(Ky::getOffsetCurvesExSupportZValue(slope.get(), 1.0, kept, KcGePoint3d(5, 3, 0)), Kcad::eOk);
    const auto pieces = takeEntities(kept);
    ASSERT_EQ(pieces.size(), 1u);
    // (0,1) is nearest (0,0), so it takes z 0, and (10,1) is nearest (10,0), so it takes z 10.
    expectVertices(*asPolyline(pieces[0]), {{0, 1, 0}, {10, 1, 10}});
}

// The first segment widens from 2 to 4. Splitting at parameter 0.5 puts a vertex at (5,0) with
// width 3, and each piece carries its share of the taper.
TEST_F(PolylineEdit, SplitInterpolatesWidthsBetweenVertices)
{
    const auto wide = makePolyline({{0, 0, 0, 0, 2, 4}, {10, 0}});
    KcArray<double> params;
    params.append(0.5);
    KcArray<void*> curves;
    ASSERT_EQ(wide->getSplitCurves(params, curves), Kcad::eOk);
    auto pieces = takeEntities(curves);
    ASSERT_EQ(pieces.size(), 2u);
    // The first piece runs 2→3 and ends with a 3,3 vertex. The second piece starts 3→4.
    expectVertices(*asPolyline(pieces[0]), {{0, 0, 0, 0, 2, 3}, {5, 0, 0, 0, 3, 3}});
    expectVertices(*asPolyline(pieces[1]), {{5, 0, 0, 0, 3, 4}, {10, 0}});

    // Split by a point on the curve: the same pieces.
    KcArray<KcGePoint3d> points;
    // This split point has z 7 while the curve is at z 0. It still counts as on the curve, so z is
    // ignored when matching.
    points.append(KcGePoint3d(5, 0, 7));
    ASSERT_EQ(wide->getSplitCurves(points, curves), Kcad::eOk);
    pieces = takeEntities(curves);
    ASSERT_EQ(pieces.size(), 2u);
    expectVertices(*asPolyline(pieces[1]), {{5, 0, 0, 0, 3, 4}, {10, 0}});

    // Without widths the pieces have none; a closed polyline splits round its
    // closing side.
    const auto plain = square();
    // Clears the old parameters. The new ones are given out of order (3.0, then 1.0), yet the
    // pieces come out in curve order: 0..1, 1..3, then 3..4 along the closing side.
    params.setLogicalLength(0);
    params.append(3.0);
    params.append(1.0);
    ASSERT_EQ(plain->getSplitCurves(params, curves), Kcad::eOk);
    pieces = takeEntities(curves);
    ASSERT_EQ(pieces.size(), 3u);
    expectVertices(*asPolyline(pieces[1]), {{10, 0}, {10, 10}, {0, 10}});
    // The last piece runs along the closing side from (0,10) back to (0,0).
    expectVertices(*asPolyline(pieces[2]), {{0, 10}, {0, 0}});
    for (const auto& piece : pieces)
        EXPECT_EQ(asPolyline(piece)->getKcDbPolylineImp()->firstVertex()->kind, 1);
}

// With split parameters 3.5 and 1.0, the cut at 3.5 falls halfway along the closing side. There
// the width 2→6 is interpolated to 4.
TEST_F(PolylineEdit, SplitWidthsRunOnRoundTheClosingSide)
{
    // The closing side, from (0,10) back to (0,0), widens from 2 to 6.
    const auto closed =
        makePolyline({{0, 0, 0, 0, 1, 1}, {10, 0, 0, 0, 1, 1}, {10, 10, 0, 0, 1, 1}, {0, 10, 0, 0, 2, 6}}, true);
    KcArray<double> params;
    params.append(3.5);
    params.append(1.0);
    KcArray<void*> curves;
    ASSERT_EQ(closed->getSplitCurves(params, curves), Kcad::eOk);
    const auto pieces = takeEntities(curves);
    ASSERT_EQ(pieces.size(), 3u);
    expectVertices(*asPolyline(pieces[0]), {{0, 0, 0, 0, 1, 1}, {10, 0, 0, 0, 1, 1}});
    expectVertices(*asPolyline(pieces[1]),
                   {{10, 0, 0, 0, 1, 1}, {10, 10, 0, 0, 1, 1}, {0, 10, 0, 0, 2, 4}, {0, 5, 0, 0, 4, 4}});
    const std::vector<KyTestVertex> last = verticesOf(*asPolyline(pieces[2]));
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[0].x, 0.0);
    EXPECT_NEAR(last[0].y, 5.0, 1e-9);
    EXPECT_NEAR(last[0].startWidth, 4.0, 1e-9);
    // The final piece starts at (0,5) and keeps the rest of the taper, 4→6.
    EXPECT_NEAR(last[0].endWidth, 6.0, 1e-9);
}

// A split that has even one bad point or parameter is refused as a whole, and the out-array keeps
// whatever it held before.
TEST_F(PolylineEdit, SplitRefusesPointsOffTheCurve)
{
    const auto line = makePolyline({{0, 0}, {10, 0}});
    KcDbLine kept;
    KcArray<void*> curves;
    // A caller-owned line is preloaded so the test can show the array is neither cleared nor
    // appended to on failure.
    curves.append(&kept);
    KcArray<KcGePoint3d> points;
    points.append(KcGePoint3d(2, 0, 0));
    // (5,1) is one unit off the line, so the valid point (2,0) before it does not save the call.
    points.append(KcGePoint3d(5, 1, 0));
    EXPECT_EQ(line->getSplitCurves(points, curves), Kcad::eInvalidInput);
    ASSERT_EQ(curves.length(), 1);
    EXPECT_EQ(curves[0], &kept);
    KcArray<double> beyond;
    beyond.append(3.0);
    // Parameter 3.0 lies past the end parameter 1 of a two-vertex open polyline.
    EXPECT_EQ(line->getSplitCurves(beyond, curves), Kcad::eInvalidInput);
    EXPECT_EQ(curves.length(), 1);
    // A single-vertex polyline has no segment to split.
    EXPECT_EQ(makePolyline({{1, 1}})->getSplitCurves(beyond, curves), Kcad::eInvalidInput);
}

// Splitting a sloping line keeps interpolated z only through the Ky:: variant. The plain split
// flattens to 0.
TEST_F(PolylineEdit, SplitKeepsZOnlyWhenAsked)
{
    const auto slope = makePolyline({{0, 0, 0}, {10, 0, 10}});
    KcArray<double> params;
    params.append(0.5);
    KcArray<void*> kept, plain;
    ASSERT_EQ(Ky::getSplitCurvesSupportZValue(slope.get(), params, kept), Kcad::eOk);
    ASSERT_EQ(slope->getSplitCurves(params, plain), Kcad::eOk);
    const auto keptPieces = takeEntities(kept);
    ASSERT_EQ(keptPieces.size(), 2u);
    // Parameter 0.5 gives (5,0) with z halfway between 0 and 10, which is 5.
    expectVertices(*asPolyline(keptPieces[0]), {{0, 0, 0}, {5, 0, 5}});
    expectVertices(*asPolyline(keptPieces[1]), {{5, 0, 5}, {10, 0, 10}});
    for (const auto& piece : takeEntities(plain))
        for (const KyTestVertex& v : verticesOf(*asPolyline(piece)))
            EXPECT_EQ(v.z, 0.0);

    KcArray<KcGePoint3d> points;
    points.append(KcGePoint3d(2, 0, 0));
    // The point's own z of 0 is ignored. The new vertex at x 2 takes the source's z there, which
    // is 2.
    ASSERT_EQ(Ky::getSplitCurvesSupportZValue(slope.get(), points, kept), Kcad::eOk);
    const auto byPoint = takeEntities(kept);
    ASSERT_EQ(byPoint.size(), 2u);
    expectVertices(*asPolyline(byPoint[1]), {{2, 0, 2}, {10, 0, 10}});
}

// getZAtPoint interpolates vertex z along the segment holding the point. The elevation of -4 plays
// no part in the results.
TEST_F(PolylineEdit, ZAlongTheCurve)
{
    const auto polyline = makePolyline({{0, 0, 0}, {10, 0, 10}, {10, 10, 30}}, true);
    polyline->getKcDbPolylineImp()->setElevation(-4.0);
    const KcDbPolylineImp* imp = polyline->getKcDbPolylineImp();
    // (4,0) lies 4/10 of the way from z 0 to z 10, which gives 4.
    EXPECT_DOUBLE_EQ(imp->getZAtPoint(KcGePoint3d(4, 0, 0)), 4.0);
    // (10,5) lies halfway between z 10 and z 30, which gives 20.
    EXPECT_DOUBLE_EQ(imp->getZAtPoint(KcGePoint3d(10, 5, 0)), 20.0);
    EXPECT_DOUBLE_EQ(imp->getZAtPoint(KcGePoint3d(10, 10, 0)), 30.0);
    // The closing side takes the last vertex's z.
    EXPECT_DOUBLE_EQ(imp->getZAtPoint(KcGePoint3d(5, 5, 0)), 30.0);
    // A single vertex forms no segment, so the answer falls back to the elevation, 0 here, rather
    // than the vertex's z of 9.
    EXPECT_DOUBLE_EQ(makePolyline({{3, 3, 9}})->getKcDbPolylineImp()->getZAtPoint(KcGePoint3d()), 0.0)
        << "no curve: the elevation";
}

// Explode turns each segment into a KcDbLine or KcDbArc at z 0, dropping widths and the vertices'
// z of 5.
TEST_F(PolylineEdit, ExplodeMakesOneLineOrArcPerSegmentAtZeroZ)
{
    const auto triangle = makePolyline({{0, 0, 5}, {10, 0, 5, 0, 1, 1}, {0, 10, 5}}, true);
    KcArray<void*> pieces;
    ASSERT_EQ(triangle->explode(pieces), Kcad::eOk);
    auto entities = takeEntities(pieces);
    ASSERT_EQ(entities.size(), 3u);
    // The closed triangle gives three lines, the last one running along the closing side back to
    // the origin.
    const KcGePoint3d ends[][2] = {{KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0)},
                                   {KcGePoint3d(10, 0, 0), KcGePoint3d(0, 10, 0)},
                                   {KcGePoint3d(0, 10, 0), KcGePoint3d(0, 0, 0)}};
    for (size_t i = 0; i < 3; ++i) {
        const KcDbLine* line = KcDbLine::cast(entities[i].get());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->startPoint(), ends[i][0]);
        EXPECT_EQ(line->endPoint(), ends[i][1]);
    }

    // Bulge 1 from (0,0) to (10,0) is a half circle: centre (5,0), radius 5, angles π to 2π. The
    // last vertex carries bulge 1 to the coincident (10,0).
    const auto arc = makePolyline({{0, 0, 5, 1}, {10, 0, 5}, {10, 0, 0, 1}, {10, 0}});
    ASSERT_EQ(arc->explode(pieces), Kcad::eOk);
    entities = takeEntities(pieces);
    ASSERT_EQ(entities.size(), 3u);
    const KcDbArc* half = KcDbArc::cast(entities[0].get());
    ASSERT_NE(half, nullptr);
    // KcGeTol(1e-9) allows for rounding in the computed centre.
    EXPECT_TRUE(half->center().isEqualTo(KcGePoint3d(5, 0, 0), KcGeTol(1e-9)));
    EXPECT_NEAR(half->radius(), 5.0, 1e-9);
    EXPECT_NEAR(half->startAngle(), kPi, 1e-9);
    EXPECT_NEAR(half->endAngle(), 2 * kPi, 1e-9);
    // An arc between coincident points is a line of no length.
    const KcDbLine* dot = KcDbLine::cast(entities[2].get());
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->startPoint(), KcGePoint3d(10, 0, 0));
    EXPECT_EQ(dot->endPoint(), KcGePoint3d(10, 0, 0));

    // The preloaded pointer shows that explode empties the array even when it then fails on a
    // single vertex.
    KcDbLine stale;
    pieces.append(&stale);
    EXPECT_EQ(makePolyline({{1, 1}})->explode(pieces), Kcad::eInvalidInput);
    EXPECT_TRUE(pieces.isEmpty()) << "the array is emptied first";
}
} // namespace
