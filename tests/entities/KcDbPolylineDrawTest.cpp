/*
 * Tests polyline drawing by sending polylines through the engine and inspecting what comes out.
 * The PolylineDraw fixture opens a display handle with no window, gives it a KeepingBuilder that
 * stores every unit it receives, and wraps both in an EntityWorldDrawOption. Tests draw through
 * worldDraw, through world geometry with a coordinate system, or through worldDrawWide. They then
 * check the received units' drawing boxes, vertex counts, vertex bytes or primitive kinds. Other
 * tests call the KcDbPolylineImp static outline and dash builders directly and compare their
 * points. A test that installs display parameters on the builder removes them before it ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "KyEngineFixture.h"
#include "../graphics/KyKeepingBuilder.h"
#include "EntityWorldDrawOption.h"
#include "GraphUnitOpt.h"
#include "KcDbPolyline.h"
#include "KcDbPolylineImp.h"
#include "KcGeCircArc2d.h"
#include "KcGeMatrix3d.h"
#include "KcGiWorldDrawImp.h"
#include "KcGiWorldGeometryImpWithEcs.h"
#include "Ky3d.h"
#include "KyDisplay.h"
#include "KyDisplayParam.h"
#include "KyDrawTextureManager.h"
#include "KyPolylineTestSupport.h"
#include "KyTextTestSupport.h"
#include "KyTmpGraphUnitCount.h"
#include "KyVBOObject.h"
#include "KyViewData.h"
#include "SpaceData.h"
#include "KyUnitObjects.h"

namespace
{
// Builds a complex linetype element that sets only its length. In these tests a positive length is
// a dash and a negative one a gap, as with aryDash.
Ky::stuComplexLineTypeUnit plainElement(double length)
{
    Ky::stuComplexLineTypeUnit element;
    element.length = length;
    return element;
}

// Polylines drawn through the engine's world geometry into a builder that
// keeps its units, on a display handle without a window.
class PolylineDraw : public EngineTest
{
protected:
    // Empties the builder's kept units before the display handle is released, and only then runs
    // the base fixture's teardown.
    void TearDown() override
    {
        clear();
        KyDisplay::Release(handle);
        EngineTest::TearDown();
    }
    void clear() { builder.clear(); }
    bool draw(KcDbPolyline& polyline) { return polyline.worldDraw(drawing.GetWorldDraw()); }
    // The handle is opaque, so it is cast back to the display handle struct to reach its view
    // data. unitDrawingBox needs that view data to place units.
    const KyViewData& view() const { return *static_cast<KyDisplay::stuDisplayHandle*>(handle)->pViewData; }
    // Compares the drawing-space box of the index-th kept unit. A failed ASSERT_LT returns from
    // this helper only, so the calling test still runs and reports its own checks.
    void expectBox(size_t index, const KcGePoint2d& low, const KcGePoint2d& high, double tol = 1e-3)
    {
        ASSERT_LT(index, builder.received.size());
        KcGePoint2d gotLow, gotHigh;
        unitDrawingBox(view(), *builder.received[index], gotLow, gotHigh);
        EXPECT_NEAR(gotLow.x, low.x, tol);
        EXPECT_NEAR(gotLow.y, low.y, tol);
        EXPECT_NEAR(gotHigh.x, high.x, tol);
        EXPECT_NEAR(gotHigh.y, high.y, tol);
    }
    // Does no bounds check; each caller asserts the number of received units first.
    uint32_t vertexCount(size_t index) const { return unitVertexCount(*builder.received[index]); }

    // Members are initialised in declaration order, so handle must come before builder, and
    // builder and textures must come before drawing, which takes their addresses.
    void* handle = KyDisplay::InitDisplay(nullptr);
    KeepingBuilder builder{handle};
    KyDrawTextureManager textures;
    // Routes all world drawing into the keeping builder with this texture manager and the display
    // regeneration type. draw() and the tests take the world draw and world geometry from here.
    EntityWorldDrawOption drawing{&builder, nullptr, false, KcDbObjectId::kNull, KcDbObjectId::kNull, 1.0, false,
                                  &textures, kKcGiRegenForDisplay, 0};
};

TEST_F(PolylineDraw, PlainVerticesDrawAsOneRunOfLines)
{
    // One run of lines each: three points open, four closed.
    auto twoSegments = makePolyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // Leaves (0,0), (10,0), (10,10): two segments, so three vertices in one run and a 10 by 10
    // box.
    twoSegments->removeVertexAt(3);
    EXPECT_TRUE(draw(*twoSegments));
    ASSERT_EQ(builder.received.size(), 1u);
    expectBox(0, KcGePoint2d(0, 0), KcGePoint2d(10, 10));
    const uint32_t open = vertexCount(0);
    clear();

    auto threeSegments = makePolyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    draw(*threeSegments);
    ASSERT_EQ(builder.received.size(), 1u);
    const uint32_t longer = vertexCount(0);
    clear();

    // Closing adds the segment back to (0,0) as a fourth vertex of the same unit rather than as a
    // new unit.
    twoSegments->setClosed(true);
    draw(*twoSegments);
    ASSERT_EQ(builder.received.size(), 1u) << "the closing segment joins the same run";
    expectBox(0, KcGePoint2d(0, 0), KcGePoint2d(10, 10));
    EXPECT_EQ(vertexCount(0), 4u);
    EXPECT_EQ(open, 3u);
    EXPECT_EQ(longer, 4u);
}

TEST_F(PolylineDraw, ArcsBreakTheRunAndDrawAsArcs)
{
    // Vertices are written as x, y, z, bulge, start width, end width, as these tests use them. A
    // bulge of 1 on (0,0) makes a half circle to (10,0) with centre (5,0) and radius 5. Its box, y
    // from -5 to 0, shows it curves below the chord. The straight segments before and after become
    // their own units, so there are three.
    auto polyline = makePolyline({{-10, 0}, {0, 0, 0, 1}, {10, 0}, {20, 0}});
    draw(*polyline);
    ASSERT_EQ(builder.received.size(), 3u);
    expectBox(0, KcGePoint2d(-10, 0), KcGePoint2d(0, 0));
    // The arc is sampled, so its box is checked with the looser 0.01.
    expectBox(1, KcGePoint2d(0, -5), KcGePoint2d(10, 0), 0.01);
    expectBox(2, KcGePoint2d(10, 0), KcGePoint2d(20, 0));
    clear();

    // An arc between coincident points is a dot, wide or not; one vertex
    // draws nothing.
    for (double width : {-1.0, 2.0}) {
        // Both a negative width and a width of 2 are tried. Each must give a single unit boxed at
        // the point (3, 4).
        auto dot = makePolyline({{3, 4, 0, 0.5, width, width}, {3, 4}});
        draw(*dot);
        ASSERT_EQ(builder.received.size(), 1u) << width;
        expectBox(0, KcGePoint2d(3, 4), KcGePoint2d(3, 4));
        clear();
    }
    auto single = makePolyline({{3, 4}});
    draw(*single);
    EXPECT_TRUE(builder.received.empty());
}

TEST_F(PolylineDraw, ThePlaneOfTheNormalAndTheCoordinateSystemPlaceTheDrawing)
{
    // The arc runs from (3,2) to (1,2) around (2,2) and rises to y = 3. After the shift by (100,
    // 50), the straight run boxes to 101..103 by 50..52 and the arc to 52..53.
    auto polyline = makePolyline({{1, 0}, {3, 0}, {3, 2, 0, 1}, {1, 2}});
    const KcGeMatrix3d shift = KcGeMatrix3d::translation(KcGeVector3d(100, 50, 0));
    // Wraps the fixture's world geometry so pline output passes through the translation matrix
    // before it reaches the builder.
    KcGiWorldGeometryImpWithEcs shifted(*drawing.GetWorldGeometry(), shift, true, 1.0);
    EXPECT_TRUE(shifted.pline(*polyline, 0, 0, false));
    ASSERT_EQ(builder.received.size(), 2u);
    expectBox(0, KcGePoint2d(101, 50), KcGePoint2d(103, 52));
    expectBox(1, KcGePoint2d(101, 52), KcGePoint2d(103, 53), 0.01);
    clear();

    // Seen along -Z the plane's x axis runs the other way.
    polyline->setNormal(KcGeVector3d(0, 0, -1));
    draw(*polyline);
    ASSERT_EQ(builder.received.size(), 2u);
    expectBox(0, KcGePoint2d(-3, 0), KcGePoint2d(-1, 2));
}

TEST_F(PolylineDraw, WideSegmentsArePlacedByTheCoordinateSystem)
{
    // A band 2 wide from (0, 0) to (10, 0) and a wide half circle on to
    // (20, 0), moved by (100, 50) and drawn at twice the size.
    auto polyline = makePolyline({{0, 0, 0, 0, 2, 2}, {10, 0, 0, -1, 2, 2}, {20, 0}});
    // Scaling happens first, then the move. So (0,0) goes to (100,50) and (10,0) to (120,50), and
    // the band's half width of 1 becomes 2, giving y 48..52.
    const KcGeMatrix3d placing =
        KcGeMatrix3d::translation(KcGeVector3d(100, 50, 0)) * KcGeMatrix3d::scaling(2.0, KcGePoint3d(0, 0, 0));
    KcGiWorldGeometryImpWithEcs placed(*drawing.GetWorldGeometry(), placing, true, 2.0);
    EXPECT_TRUE(placed.pline(*polyline, 0, 0, false));
    ASSERT_EQ(builder.received.size(), 3u) << "the band, the arc's band and its centre arc";
    expectBox(0, KcGePoint2d(100, 48), KcGePoint2d(120, 52), 0.01);
    // The arc is sampled as finely as its size on screen asks, which on this
    // small view leaves chords below the top.
    expectBox(1, KcGePoint2d(118, 50), KcGePoint2d(142, 62), 0.7);
}

TEST_F(PolylineDraw, InThreeDimensionalModeRunsKeepTheirHeight)
{
    // The vertex bytes of the first unit drawn of the polyline.
    auto firstRun = [this](KcDbPolyline& polyline, bool in3d) {
        // Ky3d::_ky_is3D is a global switch. It is put back to false straight after drawing so
        // later draws and tests run in plane mode.
        Ky3d::_ky_is3D = in3d;
        draw(polyline);
        Ky3d::_ky_is3D = false;
        std::vector<uint8_t> bytes;
        if (!builder.received.empty()) {
            // Copies the raw vertex bytes of the first unit's first object out of its pool, using
            // the range's offset and size.
            const KyVBOObject* object = unitObjects(builder.received[0]).at(0);
            const uint8_t* start = object->range->pool->vertices + object->range->offset;
            bytes.assign(start, start + object->range->size);
        }
        return bytes;
    };
    // The bulge on (20,10) turns the last segment into a half circle to (20,20) around (20,15). It
    // reaches x = 25, so the arc is the second unit and the three straight segments form the
    // first.
    auto raised = makePolyline({{0, 0, 1}, {10, 0, 2}, {10, 10, 3}, {20, 10, 4, 1}, {20, 20, 5}});
    auto flat = makePolyline({{0, 0}, {10, 0}, {10, 10}, {20, 10, 0, 1}, {20, 20}});

    const std::vector<uint8_t> raised3d = firstRun(*raised, true);
    ASSERT_EQ(builder.received.size(), 2u);
    EXPECT_EQ(vertexCount(0), 4u) << "the three straight segments as one run";
    expectBox(0, KcGePoint2d(0, 0), KcGePoint2d(20, 10));
    expectBox(1, KcGePoint2d(20, 10), KcGePoint2d(25, 20), 0.01);
    clear();
    const std::vector<uint8_t> flat3d = firstRun(*flat, true);
    clear();
    const std::vector<uint8_t> raised2d = firstRun(*raised, false);
    clear();
    const std::vector<uint8_t> flat2d = firstRun(*flat, false);
    ASSERT_FALSE(raised3d.empty());
    EXPECT_NE(raised3d, flat3d) << "3-D runs carry the vertices' z";
    // The two polylines differ only in z, so identical bytes in plane mode show that z is dropped
    // there.
    EXPECT_EQ(raised2d, flat2d) << "plane runs do not";
}
using Vertex = KcDbPolylineImp::stuVertex;

// The counts must match before any point is read. Points are then compared in order at 1e-9.
void expectOutline(const KcArray<KcGePoint2d>& got, std::initializer_list<KcGePoint2d> expected)
{
    ASSERT_EQ(got.length(), int32_t(expected.size()));
    int32_t i = 0;
    for (const KcGePoint2d& e : expected) {
        EXPECT_NEAR(got[i].x, e.x, 1e-9) << "point " << i;
        EXPECT_NEAR(got[i].y, e.y, 1e-9) << "point " << i;
        ++i;
    }
}

// The outline of segment `index` of the polyline as the drawing cuts it.
KcDbPolylineImp::stuWideOutline lineOutline(const KcDbPolyline& polyline, uint32_t index)
{
    // Reads the vertices straight from the implementation, so neighbours are chosen here the way
    // the drawing chooses them.
    const KcDbPolylineImp& imp = *polyline.getKcDbPolylineImp();
    const uint32_t count = imp.numVerts();
    const bool closed = imp.isClosed();
    const Vertex* d = imp.vertexAt(index);
    const Vertex* p3 = imp.vertexAt((index + 1) % count);
    // The previous vertex wraps to the last one only when the polyline is closed. The first
    // segment of an open polyline gets none, so its start is cut square.
    const Vertex* previous = index > 0 ? imp.vertexAt(index - 1) : (closed ? imp.vertexAt(count - 1) : nullptr);
    // The vertex after the segment's end exists when index + 2 is in range, or always when the
    // polyline is closed. For index 0 of four closed vertices it is vertex 2.
    const Vertex* next = index + 2 < count || closed ? imp.vertexAt((index + 2) % count) : nullptr;
    KcDbPolylineImp::stuWideOutline outline;
    // The nullptr argument and the 1.0 are passed as the drawing path passes them here. The build
    // must succeed for every case below.
    EXPECT_TRUE(KcDbPolylineImp::buildWideLineOutline(*d, *p3, previous, next, nullptr, 1.0, outline));
    return outline;
}

TEST(PolylineWideOutline, StraightSegmentsAreCutAgainstTheirWideNeighbours)
{
    auto band = makePolyline({{0, 0, 0, 0, 2, 2}, {10, 0}});
    // The outline runs along the top edge from start to end, then back along the bottom edge. For
    // a width of 2 that is (0,1), (10,1), (10,-1), (0,-1).
    expectOutline(lineOutline(*band, 0).outline, {{0, 1}, {10, 1}, {10, -1}, {0, -1}});
    EXPECT_EQ(lineOutline(*band, 0).width, 2.0);
    auto wedge = makePolyline({{0, 0, 0, 0, 0, 2}, {10, 0}});
    // A start width of 0 collapses the start to the single point (0,0).
    expectOutline(lineOutline(*wedge, 0).outline, {{0, 0}, {10, 1}, {10, -1}});

    auto corner = makePolyline({{0, 0, 0, 0, 2, 2}, {10, 0, 0, 0, 2, 2}, {10, 10, 0, 0, 2, 2}});
    // For a left turn at (10,0), the top edge y = 1 meets the next band's inner edge x = 9, and
    // the bottom edge y = -1 meets its outer edge x = 11.
    expectOutline(lineOutline(*corner, 0).outline, {{0, 1}, {9, 1}, {11, -1}, {0, -1}});
    expectOutline(lineOutline(*corner, 1).outline, {{9, 1}, {9, 10}, {11, 10}, {11, -1}});

    // Tapered neighbours meet where their slanted edges cross.
    auto taper = makePolyline({{0, 0, 0, 0, 2, 4}, {10, 0, 0, 0, 4, 4}, {10, 10, 0, 0, 4, 4}});
    // The first band widens from half width 1 to 2, so its top edge is y = 1 + 0.1x. That edge
    // meets the next band's inner edge x = 8 at y = 1.8, and the bottom edge meets x = 12 at y =
    // -2.2.
    expectOutline(lineOutline(*taper, 0).outline, {{0, 1}, {8, 1.8}, {12, -2.2}, {0, -1}});
    // A wide arc next, about (6.25, 5): cut along its radius through (10, 0).
    auto intoArc = makePolyline({{0, 0, 0, 0, 2, 2}, {10, 0, 0, 0.5, 2, 2}, {10, 10, 0, 0, 2, 2}});
    // The cut line runs through (10,0) in direction (3.75, -5). At y = 1 it is at x = 10 - 0.75 =
    // 9.25, and at y = -1 at x = 10.75.
    expectOutline(lineOutline(*intoArc, 0).outline, {{0, 1}, {9.25, 1}, {10.75, -1}, {0, -1}});

    // Turning back by less than 0.262 rad, or going straight on: square ends.
    auto back = makePolyline({{0, 0, 0, 0, 2, 2}, {10, 0, 0, 0, 2, 2}, {0, 1, 0, 0, 2, 2}});
    expectOutline(lineOutline(*back, 0).outline, {{0, 1}, {10, 1}, {10, -1}, {0, -1}});
    auto straight = makePolyline({{0, 0, 0, 0, 2, 2}, {10, 0, 0, 0, 2, 2}, {20, 0.01, 0, 0, 2, 2}});
    expectOutline(lineOutline(*straight, 0).outline, {{0, 1}, {10, 1}, {10, -1}, {0, -1}});

    // The closed square's first segment is mitred against the closing one.
    auto square = makePolyline({{0, 0, 0, 0, 2, 2}, {10, 0, 0, 0, 2, 2}, {10, 10, 0, 0, 2, 2}, {0, 10, 0, 0, 2, 2}},
                               true);
    // Because the square is closed, vertex (0,10) is the previous neighbour. The start is mitred
    // too, giving (1,1) and (-1,-1) instead of square ends.
    expectOutline(lineOutline(*square, 0).outline, {{1, 1}, {9, 1}, {11, -1}, {-1, -1}});
}

TEST(PolylineWideOutline, ArcBandsClampToTheCentre)
{
    // A semicircle of radius 5 with widths 20, clamped to 10: the inner edge
    // is the centre, which starts the outline.
    const KcGeCircArc2d semicircle(KcGePoint2d(0, 0), KcGePoint2d(10, 0), 1.0, false);
    KcDbPolylineImp::stuWideOutline band;
    // The arc has centre (5,0) and radius 5. A half width of 5 puts the inner edge at the centre
    // and the outer edge at radius 10, which the loop below checks for every later point.
    ASSERT_TRUE(KcDbPolylineImp::buildWideArcOutline(semicircle, 10, 10, 0.01, nullptr, band));
    ASSERT_GT(band.outline.length(), 3);
    EXPECT_NEAR(band.outline[0].x, 5, 1e-9);
    EXPECT_NEAR(band.outline[0].y, 0, 1e-9);
    for (int32_t i = 1; i < band.outline.length(); ++i)
        EXPECT_NEAR(band.outline[i].distanceTo(KcGePoint2d(5, 0)), 10, 1e-6) << i;

    // A narrower band has an outer and an inner edge, tapering from 2 to 4.
    KcDbPolylineImp::stuWideOutline taper;
    // Half widths grow from 1 to 2. The outline first runs the outer edge from radius 6 to 7, then
    // comes back along the inner edge from radius 3 to 4, each taking half the points.
    ASSERT_TRUE(KcDbPolylineImp::buildWideArcOutline(semicircle, 2, 4, 0.01, nullptr, taper));
    const int32_t n = taper.outline.length();
    EXPECT_NEAR(taper.outline[0].distanceTo(KcGePoint2d(5, 0)), 6, 1e-6);
    EXPECT_NEAR(taper.outline[n / 2 - 1].distanceTo(KcGePoint2d(5, 0)), 7, 1e-6);
    EXPECT_NEAR(taper.outline[n / 2].distanceTo(KcGePoint2d(5, 0)), 3, 1e-6);
    EXPECT_NEAR(taper.outline[n - 1].distanceTo(KcGePoint2d(5, 0)), 4, 1e-6);
}

TEST(PolylineWideOutline, ArcBandsTaperFromTheSegmentStart)
{
    // From (0, 0) to (10, 0) either way round, widths 0 to 2: the band is a
    // point at (0, 0) and spans (9, 0) to (11, 0) at the segment's end.
    const auto contains = [](const KcArray<KcGePoint2d>& outline, const KcGePoint2d& p) {
        for (int32_t i = 0; i < outline.length(); ++i)
            if (outline[i].distanceTo(p) < 1e-6)
                return true;
        return false;
    };
    // Both turning directions are tried, at a half circle and at a shallower bulge.
    for (const double bulge : {1.0, -1.0, 0.5, -0.5}) {
        const KcGeCircArc2d arc(KcGePoint2d(0, 0), KcGePoint2d(10, 0), bulge, false);
        KcDbPolylineImp::stuWideOutline band;
        ASSERT_TRUE(KcDbPolylineImp::buildWideArcOutline(arc, 0, 2, 0.01, nullptr, band)) << bulge;
        EXPECT_TRUE(contains(band.outline, KcGePoint2d(0, 0))) << bulge;
        EXPECT_FALSE(contains(band.outline, KcGePoint2d(-1, 0))) << bulge;
        // At the end, the half width of 1 lies along the radius, so the band must reach one unit
        // either side of (10,0) in that direction.
        const KcGeVector2d out = (KcGePoint2d(10, 0) - arc.center()).normal();
        EXPECT_TRUE(contains(band.outline, KcGePoint2d(10, 0) + out)) << bulge;
        EXPECT_TRUE(contains(band.outline, KcGePoint2d(10, 0) - out)) << bulge;
    }
}

TEST_F(PolylineDraw, WideDashesBecomeOneFilledPieceEach)
{
    Ky::stuDisplayParam param;
    param.aryDash = {4, -2};
    param.dMaxSpace = 2;
    builder.SetDisplayParam(&param);
    KcDbPolylineImp::stuWideDashes dashes;
    // The pattern {4, -2} over a length of 10 gives dashes 0..4 and 6..10 with a gap 4..6. Each
    // piece is four corners: end top, end bottom, start bottom, start top.
    ASSERT_TRUE(KcDbPolylineImp::buildDashedWideLine(KcGePoint2d(0, 0), KcGePoint2d(10, 0), 2, 2, builder, nullptr,
                                                     dashes));
    ASSERT_EQ(dashes.pieces.size(), 2u);
    const KcGePoint2d expected[2][4] = {{{4, 1}, {4, -1}, {0, -1}, {0, 1}}, {{10, 1}, {10, -1}, {6, -1}, {6, 1}}};
    for (size_t p = 0; p < 2; ++p)
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(dashes.pieces[p].points[c].x, expected[p][c].x, 1e-9) << p << " " << c;
            EXPECT_NEAR(dashes.pieces[p].points[c].y, expected[p][c].y, 1e-9) << p << " " << c;
        }
    EXPECT_NEAR(dashes.boxMin.y, -1, 1e-9);
    EXPECT_NEAR(dashes.boxMax.x, 10, 1e-9);

    // Tapered: the pieces follow the edges.
    KcDbPolylineImp::stuWideDashes tapered;
    // With widths 0 to 2, the half width at x = 4 is 0.4 and at x = 0 it is 0. The first piece's
    // corners follow that.
    ASSERT_TRUE(KcDbPolylineImp::buildDashedWideLine(KcGePoint2d(0, 0), KcGePoint2d(10, 0), 0, 2, builder, nullptr,
                                                     tapered));
    ASSERT_EQ(tapered.pieces.size(), 2u);
    EXPECT_NEAR(tapered.pieces[0].points[0].y, 0.4, 1e-9);
    EXPECT_NEAR(tapered.pieces[0].points[3].y, 0.0, 1e-9);

    // A dashed arc band: pieces between the outer and inner edges.
    const KcGeCircArc2d semicircle(KcGePoint2d(0, 0), KcGePoint2d(10, 0), 1.0, false);
    KcDbPolylineImp::stuWideDashes arcDashes;
    // The first point of each piece lies on the outer edge, radius 5 + 1 = 6 from (5,0). The 0.02
    // tolerance allows for chords.
    ASSERT_TRUE(KcDbPolylineImp::buildDashedWideArc(semicircle, 2, 2, 0.01, builder, nullptr, arcDashes));
    EXPECT_GE(arcDashes.pieces.size(), 2u);
    for (const auto& piece : arcDashes.pieces)
        EXPECT_NEAR(piece.points[0].distanceTo(KcGePoint2d(5, 0)), 6, 0.02) << "on the outer chords";
    // The builder holds a pointer to the local parameters, so it is cleared before they go out of
    // scope.
    builder.SetDisplayParam(nullptr);
}

TEST_F(PolylineDraw, WideSegmentsDrawAsFillsWithinTheRegenerationLimits)
{
    // Each unit as its primitive type (-1 a line kept
    // in its layer's pool) and the number of its vertex numbers (0 for kinds
    // without a list).
    Ky::stuDisplayParam plain;
    builder.SetDisplayParam(&plain);
    auto kinds = [this](KcDbPolyline& polyline) {
        clear();
        // Draws only the wide path straight into the builder, each time after emptying it.
        polyline.getKcDbPolylineImp()->worldDrawWide(nullptr, &builder, false, nullptr, true, 1.0);
        std::vector<std::pair<int, uint32_t>> got;
        for (const auto* unit : builder.received) {
            // Units carrying this flag have no object to inspect here, so they are recorded as -1
            // with no count.
            if (unit->uiFlag & 0x10000) {
                got.emplace_back(-1, 0u);
                continue;
            }
            KyVBOObject* object = unitObjects(unit).at(0);
            uint32_t indexCount = 0;
            // Indexed objects report their index count directly, chain objects report it through
            // chainIndexCount, and all others count 0.
            if (auto* indexed = dynamic_cast<KyVBOIndexedObject*>(object))
                indexCount = indexed->indexCount;
            else if (auto* chain = dynamic_cast<KyVBOChainObject*>(object))
                indexCount = chain->chainIndexCount();
            got.emplace_back(object->getType(), indexCount);
        }
        return got;
    };
    auto wideLine = makePolyline({{0, 0, 0, 0, 2, 2}, {10, 0}});
    auto wideArc = makePolyline({{0, 0, 0, 1, 2, 2}, {10, 0}});
    auto thinLine = makePolyline({{0, 0}, {10, 0}});
    auto thinArc = makePolyline({{0, 0, 0, 1}, {10, 0}});
    const auto fill = kinds(*wideLine);
    const auto band = kinds(*wideArc);
    const auto line = kinds(*thinLine);
    const auto arc = kinds(*thinArc);
    ASSERT_EQ(fill.size(), 1u);
    ASSERT_EQ(band.size(), 2u) << "the band and its centre arc";
    EXPECT_NE(fill[0].first, line.at(0).first);
    EXPECT_NE(band[0].first, arc.at(0).first);
    // The centre arc drawn with a wide arc matches a thin arc's unit exactly, in both kind and
    // count.
    EXPECT_EQ(band[1], arc.at(0));

    {
        KyTmpGraphUnitCount regeneration;
        // Pushes the counted polyline width lines over the limit, so wide segments fall back to
        // thin drawing while this counter is alive.
        KyTmpGraphUnitCount::AddPolylineWidthLineNum(100000);
        EXPECT_EQ(kinds(*wideArc), arc) << "only the centre arc";
        EXPECT_EQ(kinds(*wideLine), line) << "drawn thin";
        {
            // As the test shows, a nested counter starts under the limit, so fills come back. Once
            // it ends, the outer count applies again.
            KyTmpGraphUnitCount dynamicDraw;
            EXPECT_EQ(kinds(*wideLine), fill);
        }
        EXPECT_EQ(kinds(*wideLine), line) << "the outer limit holds again";
    }

    // Dashed: one dashed fill, or one plain fill at the dashed limit.
    Ky::stuDisplayParam param;
    param.aryDash = {4, -2};
    param.dMaxSpace = 1e9;
    builder.SetDisplayParam(&param);
    const auto dashed = kinds(*wideLine);
    ASSERT_EQ(dashed.size(), 1u);
    EXPECT_EQ(dashed[0].first, fill[0].first);
    // The two dashes 0..4 and 6..10 each make a piece, so the one dashed fill has twice the plain
    // fill's indices.
    EXPECT_EQ(dashed[0].second, 2 * fill[0].second) << "two pieces";
    {
        KyTmpGraphUnitCount regeneration;
        // Past the dashed limit the band is still a fill, but a plain one without dashes.
        KyTmpGraphUnitCount::AddPolylineWidthDashedLineNum(100000);
        EXPECT_EQ(kinds(*wideLine), fill);
    }
    // A complex linetype of the same steps cuts them alike.
    param.aryDash.clear();
    param.aryComplexUnit = {plainElement(4), plainElement(-2)};
    // Elements of lengths 4 and -2 cut the band exactly as aryDash {4, -2} did.
    EXPECT_EQ(kinds(*wideLine), dashed);
    builder.SetDisplayParam(nullptr);
}

TEST_F(PolylineDraw, WideDashesOfAComplexLinetypeCarryItsTexts)
{
    useMeasuredTextFont();
    Ky::stuComplexLineTypeUnit text;
    // Kind 2 marks this element as a text, here "ab" in the measured test font.
    text.kind = 2;
    text.text = "ab";
    text.fontId = Ky::ShxFilesManager().GetIdForShxFileName("txt.shx", nullptr, false, true);
    Ky::stuDisplayParam param;
    // The pattern repeats every 6: a dash of 4, a gap of 1, the text, and a gap of 1. Over 20 it
    // gives dashes 0..4, 6..10, 12..16 and a last dash cut to 18..20.
    param.aryComplexUnit = {plainElement(4), plainElement(-1), text, plainElement(-1)};
    param.dMaxSpace = 1;
    builder.SetDisplayParam(&param);

    // Dashes as on a thin line, each text in the gap before the next dash;
    // the pieces keep the band's width.
    KcDbPolylineImp::stuWideDashes dashes;
    ASSERT_TRUE(KcDbPolylineImp::buildDashedWideLine(KcGePoint2d(0, 0), KcGePoint2d(20, 0), 2, 2, builder, nullptr,
                                                     dashes));
    const double ends[4][2] = {{0, 4}, {6, 10}, {12, 16}, {18, 20}};
    ASSERT_EQ(dashes.pieces.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        // In these pieces, points 6 and 7 hold the dash's start and end x, and point 0 the top
        // edge at half width 1.
        EXPECT_NEAR(dashes.pieces[i].points[6].x, ends[i][0], 1e-9) << i;
        EXPECT_NEAR(dashes.pieces[i].points[7].x, ends[i][1], 1e-9) << i;
        EXPECT_NEAR(dashes.pieces[i].points[0].y, 1, 1e-9) << i;
    }
    std::vector<double> starts;
    // Text shapes come back as a linked list of coordinate arrays. The smallest x of each is taken
    // as a letter's left side.
    for (const SpaceData::stuUnitDoubleArray* node = dashes.shapes; node; node = node->pNext)
        starts.push_back(*std::min_element(node->pdX, node->pdX + node->uiCount));
    // Sorted because the order of the list is not checked.
    std::sort(starts.begin(), starts.end());
    const std::vector<double> letters = {5, 7.5, 11, 13.5, 17, 19.5}; // "ab" at x = 5, 11 and 17
    ASSERT_EQ(starts.size(), letters.size());
    for (size_t i = 0; i < letters.size(); ++i)
        EXPECT_NEAR(starts[i], letters[i], 1e-9);

    // Along a wide arc the pattern runs on from chord to chord and brings its texts.
    const KcGeCircArc2d semicircle(KcGePoint2d(0, 0), KcGePoint2d(20, 0), 1.0, false);
    KcDbPolylineImp::stuWideDashes arcDashes;
    ASSERT_TRUE(KcDbPolylineImp::buildDashedWideArc(semicircle, 2, 2, 0.01, builder, nullptr, arcDashes));
    EXPECT_GE(arcDashes.pieces.size(), 4u);
    // The text elements on the arc must yield at least one shape.
    EXPECT_NE(arcDashes.shapes, nullptr);

    // Drawn, the texts go with the pieces into the one dashed fill.
    auto wide = makePolyline({{0, 0, 0, 0, 2, 2}, {20, 0}});
    wide->getKcDbPolylineImp()->worldDrawWide(nullptr, &builder, false, nullptr, true, 1.0);
    ASSERT_EQ(builder.received.size(), 1u);
    expectBox(0, KcGePoint2d(0, -1), KcGePoint2d(20, 1));
    const size_t objects = unitObjects(builder.received[0]).size();
    // A single unit must carry at least two objects: the pieces' fill and the texts' strokes.
    EXPECT_GE(objects, 2u) << "the pieces' fill and the texts' strokes";
    builder.SetDisplayParam(nullptr);
    // Empties the SHX file registry that GetIdForShxFileName added "txt.shx" to.
    Ky::ShxFilesManager().Clear();
}
} // namespace
