/*
 * Tests the search that builds a solid hatch from a picked point. Each test adds lines, polylines,
 * circles or splines to the current space through the fixture helpers. It then regenerates and
 * calls Ky::BuilderHatchFromPoint through `fill`, which takes ownership of the returned hatch.
 * Results are compared through `loopsOf`, a one-line summary of every loop, and `loopNumbers`,
 * which gives exact vertex data for comparing runs. Entities are always added before `regen`, and
 * every search follows a regeneration.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbCircle.h"
#include "KcDbDatabase.h"
#include "KcDbExtents.h"
#include "KcDbHatch.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KcDbPolyline.h"
#include "KcDbSpline.h"
#include "KcGeNurbCurve2d.h"
#include "KyBuilderHatchFromPoint.h"
#include "KyDocArx.h"
#include "KyEditorHarness.h"
#include "KyRegeneratedSpace.h"

// Drawings built on the editor's 800 x 600 display (one unit a pixel, the
// origin in the middle, so the visible area is -400..400 by -300..300),
// regenerated before each search.
class HatchFromPoint : public KyEditorTest
{
protected:
    // Sets the layer only when one is given, appends the entity to the current space and closes
    // it. The new id is returned so tests can later pass it as a candidate.
    KcDbObjectId add(KcDbEntity* entity, const KcDbObjectId& layer = KcDbObjectId::kNull)
    {
        if (!layer.isNull())
            entity->setLayer(layer);
        KcDbObjectPointer<KcDbBlockTableRecord> space(doc().DataBase().currentSpaceId(), KcDb::kForWrite);
        KcDbObjectId id;
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions returning void. A failed append is reported, but the entity is still closed
        // and an id is returned.
        EXPECT_EQ(space.m_pObject->appendAcDbEntity(id, entity), Kcad::eOk);
        entity->close();
        return id;
    }
    KcDbObjectId addLayer(const char* name)
    {
        // Creates the layer record under `name` in the layer table. The returned id is what `add`
        // and `addRectangle` take as `layer`.
        return addSymbolRecord<KcDbLayerTable>(&doc().DataBase(), name, new KcDbLayerTableRecord());
    }
    // The rectangle (x0, y0)-(x1, y1) as four lines.
    std::vector<KcDbObjectId> addRectangle(double x0, double y0, double x1, double y1,
                                           const KcDbObjectId& layer = KcDbObjectId::kNull)
    {
        // Each line starts where the previous one ends, and the fourth returns to (x0, y0), so the
        // four form a closed boundary. For x0 < x1 and y0 < y1 they run counterclockwise.
        return {add(new KcDbLine(KcGePoint3d(x0, y0, 0), KcGePoint3d(x1, y0, 0)), layer),
                add(new KcDbLine(KcGePoint3d(x1, y0, 0), KcGePoint3d(x1, y1, 0)), layer),
                add(new KcDbLine(KcGePoint3d(x1, y1, 0), KcGePoint3d(x0, y1, 0)), layer),
                add(new KcDbLine(KcGePoint3d(x0, y1, 0), KcGePoint3d(x0, y0, 0)), layer)};
    }
    // A closed polyline of four vertices, counterclockwise for a positive side. For example,
    // (29.95, 9.95) with side 0.1 spans 29.95..30.05 in both directions, centred on (30, 10).
    KcDbObjectId addSquarePolyline(double x0, double y0, double side)
    {
        auto* polyline = new KcDbPolyline();
        polyline->addVertexAt(KcGePoint2d(x0, y0));
        polyline->addVertexAt(KcGePoint2d(x0 + side, y0));
        polyline->addVertexAt(KcGePoint2d(x0 + side, y0 + side));
        polyline->addVertexAt(KcGePoint2d(x0, y0 + side));
        polyline->setClosed(true);
        return add(polyline);
    }
    // A fatal failure inside this helper returns only from the helper, not from the test. Tests
    // still run their searches after a failed regeneration, and that failure is what gets
    // reported.
    void regen() { ASSERT_TRUE(regenerateCurrentSpace(doc())); }

    // By default: all outermost islands, no search box, no candidate list, no layer filter, and a
    // tolerance of -1. A null result means no region was found or the input was refused.
    std::unique_ptr<KcDbHatch> fill(double x, double y, Ky::IslandOption island = Ky::kIslandAllOutermost,
                                    const KcDbExtents* box = nullptr,
                                    const KcArray<KcDbObjectId>* candidates = nullptr,
                                    const char* layer = nullptr, double tol = -1.0)
    {
        return std::unique_ptr<KcDbHatch>(
            Ky::BuilderHatchFromPoint(KcGePoint3d(x, y, 0), island, box, candidates, layer, tol));
    }
};

namespace
{
// "form type [vertices|edge types]" of every loop, the polyline vertex count
// and the sorted distinct edge types.
std::string loopsOf(const KcDbHatch* hatch)
{
    // "null" keeps a missing hatch apart from a hatch with no loops, which gives an empty string.
    if (!hatch)
        return "null";
    std::string text;
    for (int i = 0; i < hatch->numLoops(); ++i) {
        int32_t type = 0;
        KcArray<KcGePoint2d> vertices;
        KcArray<double> bulges;
        KcArray<KcGeCurve2d*> edges;
        KcArray<int32_t> types;
        // Tries the polyline form of the loop first, then the edge form. The type is printed as
        // type / 16 followed by type % 16 in decimal, so 7 gives "0x07" and 22 gives "0x16". The
        // result reads as hex only while both digits are below 10.
        if (hatch->getLoopAt(i, type, vertices, bulges) == Kcad::eOk) {
            text += "polyline 0x" + std::to_string(type / 16) + std::to_string(type % 16) + ";";
        } else if (hatch->getLoopAt(i, type, edges, types) == Kcad::eOk) {
            // The set sorts and removes duplicate edge types. A loop of several lines and one
            // spline therefore lists each type only once, as in "1 4".
            const std::set<int32_t> kinds(types.begin(), types.end());
            text += "edges 0x" + std::to_string(type / 16) + std::to_string(type % 16);
            for (int32_t kind : kinds)
                text += " " + std::to_string(kind);
            text += ";";
        }
    }
    return text;
}

// Every vertex and bulge of the polyline loops, for comparing runs.
std::vector<double> loopNumbers(const KcDbHatch& hatch)
{
    // Per polyline loop: its type, then x, y and bulge for each vertex. Edge loops are skipped.
    // Two runs are compared with exact equality, so any change in vertex order or rounding shows.
    std::vector<double> numbers;
    for (int i = 0; i < hatch.numLoops(); ++i) {
        int32_t type = 0;
        KcArray<KcGePoint2d> vertices;
        KcArray<double> bulges;
        if (hatch.getLoopAt(i, type, vertices, bulges) != Kcad::eOk)
            continue;
        numbers.push_back(type);
        for (int32_t k = 0; k < vertices.length(); ++k)
            numbers.insert(numbers.end(), {vertices[k].x, vertices[k].y, bulges[k]});
    }
    return numbers;
}

// The box with corners (x0, y0) and (x1, y1), given as points at z = 0.
KcDbExtents boxOf(double x0, double y0, double x1, double y1)
{
    KcDbExtents box;
    box.set(KcGePoint3d(x0, y0, 0), KcGePoint3d(x1, y1, 0));
    return box;
}
} // namespace

// A 100 x 60 rectangle with a radius-10 circle at its centre. (10, 10) lies between the two, (50,
// 30) lies inside the circle, and (200, 200) lies outside everything.
TEST_F(HatchFromPoint, LoopsOfTheRegionAroundThePoint)
{
    addRectangle(0, 0, 100, 60);
    add(new KcDbCircle(KcGePoint3d(50, 30, 0), KcGeVector3d::kZAxis, 10));
    regen();
    struct Case
    {
        double x, y;
        Ky::IslandOption island;
        std::string expected;
    };
    // From (10, 10), all outermost gives the rectangle plus the circle as a second loop. Outer
    // only keeps just the rectangle. Inside the circle only its own loop is found, and outside
    // every boundary there is no hatch.
    const Case cases[] = {
        {10, 10, Ky::kIslandAllOutermost, "polyline 0x07;polyline 0x16;"},
        {10, 10, Ky::kIslandOuterOnly, "polyline 0x07;"},
        {50, 30, Ky::kIslandAllOutermost, "polyline 0x07;"},
        {200, 200, Ky::kIslandAllOutermost, "null"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<KcDbHatch> hatch = fill(c.x, c.y, c.island);
        EXPECT_EQ(loopsOf(hatch.get()), c.expected) << c.x << ", " << c.y << " island " << int(c.island);
        if (hatch) {
            EXPECT_STREQ(hatch->patternName(), "SOLID");
            // The hatch comes back unattached: it never gets an id in the database.
            EXPECT_TRUE(hatch->objectId().isNull());
        }
    }
    // The circle region's loop is the circle itself.
    std::unique_ptr<KcDbHatch> inner = fill(50, 30);
    ASSERT_TRUE(inner);
    int32_t type = 0;
    KcArray<KcGePoint2d> vertices;
    KcArray<double> bulges;
    // The circle loop is read in polyline form. Each vertex is checked to lie on the circle,
    // within 1e-6 of radius 10 from (50, 30).
    ASSERT_EQ(inner->getLoopAt(0, type, vertices, bulges), Kcad::eOk);
    for (int32_t k = 0; k < vertices.length(); ++k)
        EXPECT_NEAR(vertices[k].distanceTo(KcGePoint2d(50, 30)), 10.0, 1e-6);
}

// First the bare rectangle, then a spline whose fit points run from x = -20 to x = 120. The spline
// crosses both the left and right sides of the rectangle.
TEST_F(HatchFromPoint, RectangleAloneAndRectangleCutByASpline)
{
    addRectangle(0, 0, 100, 60);
    regen();
    EXPECT_EQ(loopsOf(fill(40, 20).get()), "polyline 0x07;");

    auto* spline = new KcDbSpline();
    KcArray<KcGePoint3d> fit;
    for (const KcGePoint3d& p : {KcGePoint3d(-20, 20, 0), KcGePoint3d(30, 40, 0), KcGePoint3d(70, 20, 0),
                                 KcGePoint3d(120, 40, 0)})
        fit.append(p);
    spline->setFitData(fit, 3, 1e-7, KcGeVector3d(), KcGeVector3d(), false, true);
    add(spline);
    // Regenerates again after adding the spline, as every search in these tests follows a
    // regeneration.
    regen();
    // (50, 5) lies below the spline. The region is bounded by the bottom line, parts of the two
    // sides and the spline, so one edge loop mixes line and spline edges.
    std::unique_ptr<KcDbHatch> below = fill(50, 5);
    ASSERT_EQ(loopsOf(below.get()), "edges 0x05 1 4;");
    int32_t type = 0;
    KcArray<KcGeCurve2d*> edges;
    KcArray<int32_t> types;
    ASSERT_EQ(below->getLoopAt(0, type, edges, types), Kcad::eOk);
    for (int32_t k = 0; k < types.length(); ++k) {
        if (types[k] != KcDbHatch::kSpline)
            continue;
        // Assumes that spline edges come back as KcGeNurbCurve2d. min and max are used because the
        // direction of the trimmed piece is not fixed.
        const auto* piece = static_cast<const KcGeNurbCurve2d*>(edges[k]);
        const double xs[2] = {piece->startPoint().x, piece->endPoint().x};
        EXPECT_NEAR(std::min(xs[0], xs[1]), 0.0, 1e-6) << "cut at the left side";
        EXPECT_NEAR(std::max(xs[0], xs[1]), 100.0, 1e-6) << "cut at the right side";
    }
}

// The outer rectangle is on WALLS. The inner 20..40 rectangle and the 0.1 square around (30, 10)
// are on the default layer.
TEST_F(HatchFromPoint, SelectionNarrowsByLayerCandidatesAndSize)
{
    const KcDbObjectId walls = addLayer("WALLS");
    const std::vector<KcDbObjectId> outer = addRectangle(0, 0, 100, 60, walls);
    const std::vector<KcDbObjectId> inner = addRectangle(20, 20, 40, 40);
    addSquarePolyline(29.95, 9.95, 0.1);
    regen();

    EXPECT_EQ(loopsOf(fill(30, 30).get()), "polyline 0x07;") << "inside the inner rectangle";
    // With only WALLS boundaries, (30, 30) is no longer enclosed by the inner rectangle. The
    // region is the outer rectangle, and the tiny square is dropped as well, so no island appears.
    std::unique_ptr<KcDbHatch> onWalls = fill(30, 30, Ky::kIslandAllOutermost, nullptr, nullptr, "WALLS");
    ASSERT_EQ(loopsOf(onWalls.get()), "polyline 0x07;") << "the inner rectangle is on another layer";
    KcArray<KcGePoint2d> vertices;
    KcArray<double> bulges;
    int32_t type = 0;
    onWalls->getLoopAt(0, type, vertices, bulges);
    EXPECT_EQ(vertices.length(), 4);
    for (int32_t k = 0; k < vertices.length(); ++k)
        EXPECT_TRUE(vertices[k].x == 0 || vertices[k].x == 100) << "the outer rectangle";

    KcArray<KcDbObjectId> chosen;
    for (const KcDbObjectId& id : outer)
        chosen.append(id);
    // With only the outer rectangle as candidates, neither the inner rectangle nor the tiny square
    // takes part. (30, 30) and (10, 10) both give just the outer loop.
    EXPECT_EQ(loopsOf(fill(30, 30, Ky::kIslandAllOutermost, nullptr, &chosen).get()), "polyline 0x07;");
    EXPECT_EQ(loopsOf(fill(10, 10, Ky::kIslandAllOutermost, nullptr, &chosen).get()), "polyline 0x07;")
        << "the inner rectangle is no island: not a candidate";

    // The 0.1 square around (30, 10): found at a fine tolerance, too small at 0.01.
    std::unique_ptr<KcDbHatch> tiny = fill(30, 10, Ky::kIslandAllOutermost, nullptr, nullptr, nullptr, 0.001);
    // (30, 10) is the square's centre. At tolerance 0.001 the loop is the square itself, so its
    // first vertex has x at 29.95 or 30.05, within 0.1 of 30.
    ASSERT_TRUE(tiny);
    vertices.removeAll();
    bulges.removeAll();
    tiny->getLoopAt(0, type, vertices, bulges);
    ASSERT_FALSE(vertices.isEmpty());
    EXPECT_NEAR(vertices[0].x, 30.0, 0.1);
    std::unique_ptr<KcDbHatch> coarse = fill(30, 10, Ky::kIslandAllOutermost, nullptr, nullptr, nullptr, 0.01);
    // Once the square is dropped at 0.01, (30, 10) falls between the outer and inner rectangles.
    // The result is two loops, with the inner rectangle as an island.
    EXPECT_EQ(loopsOf(coarse.get()), "polyline 0x07;polyline 0x16;") << "the outer rectangle, the inner as island";
}

TEST_F(HatchFromPoint, ManyCandidatesNeedASearchBox)
{
    addRectangle(0, 0, 100, 60);
    // 8000 short lines, each shorter than 30 times the tolerance below.
    for (int i = 0; i < 8000; ++i) {
        // x runs over -300..-102 in steps of 2, and y over -250..-92 as i / 100 goes from 0 to 79.
        // Each line is 0.1 long, less than 30 x 0.01 = 0.3. None of them touches the rectangle.
        const double x = -300 + (i % 100) * 2.0;
        const double y = -250 + (i / 100) * 2.0;
        add(new KcDbLine(KcGePoint3d(x, y, 0), KcGePoint3d(x + 0.1, y, 0)));
    }
    regen();
    // The same search at tolerance 0.01 fails with no search box.
    EXPECT_EQ(loopsOf(fill(10, 10, Ky::kIslandAllOutermost, nullptr, nullptr, nullptr, 0.01).get()), "null");
    // The box still contains every short line as well as the rectangle. The search succeeds
    // because a box is given, not because lines are left out.
    const KcDbExtents box = boxOf(-350, -280, 350, 280);
    EXPECT_EQ(loopsOf(fill(10, 10, Ky::kIslandAllOutermost, &box, nullptr, nullptr, 0.01).get()), "polyline 0x07;");
}

TEST_F(HatchFromPoint, BadInputGivesNullAndRunsRepeat)
{
    addRectangle(0, 0, 100, 60);
    add(new KcDbCircle(KcGePoint3d(50, 30, 0), KcGeVector3d::kZAxis, 10));
    regen();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A box with no area and a box with an infinite corner are both refused, as are a NaN point,
    // an infinite or NaN tolerance, and an unknown layer name.
    const KcDbExtents flat = boxOf(5, 5, 5, 5);
    const KcDbExtents open = boxOf(-inf, 0, 200, 200);
    EXPECT_EQ(loopsOf(fill(10, 10, Ky::kIslandAllOutermost, &flat).get()), "null");
    EXPECT_EQ(loopsOf(fill(10, 10, Ky::kIslandAllOutermost, &open).get()), "null");
    EXPECT_EQ(loopsOf(fill(nan, 10).get()), "null");
    EXPECT_EQ(loopsOf(fill(10, 10, Ky::kIslandAllOutermost, nullptr, nullptr, nullptr, inf).get()), "null");
    EXPECT_EQ(loopsOf(fill(10, 10, Ky::kIslandAllOutermost, nullptr, nullptr, nullptr, nan).get()), "null");
    EXPECT_EQ(loopsOf(fill(10, 10, Ky::kIslandAllOutermost, nullptr, nullptr, "NO SUCH LAYER").get()), "null");

    // Two searches with the same IslandOption(2) must give the same loops and bit-identical
    // vertices and bulges.
    std::unique_ptr<KcDbHatch> first = fill(10, 10, Ky::IslandOption(2));
    std::unique_ptr<KcDbHatch> second = fill(10, 10, Ky::IslandOption(2));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(loopsOf(first.get()), "polyline 0x07;polyline 0x16;");
    EXPECT_EQ(loopNumbers(*first), loopNumbers(*second));
}
