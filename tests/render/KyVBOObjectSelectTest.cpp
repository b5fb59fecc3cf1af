/*
 * Tests the selection queries of vertex-buffer objects: point picks, rectangle crossings, windows,
 * fences and polygons. The first tests ask objects directly, and later tests go through graph
 * units that map logic coordinates into the objects' small coordinates by way of a view.
 * VboSelection writes vertices into a store with no view, owns every object it makes, and hands
 * each index list over as a malloc'd copy. UnitSelection adds a view, a unit and its property
 * record. It links objects into a next-chain for one test and unlinks them in TearDown, before the
 * fixture's owners delete them one by one. Tables pair each input with its expected answer, and a
 * failure names the case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <vector>

#include "KyGraphUnitBaseSimplify.h"
#include "KyVBOObject.h"
#include "KyViewData.h"
#include "SpaceData.h"

using namespace KyVBO;

namespace
{
// A plane point, used for vertices and for fence or polygon corners alike.
struct Xy
{
    double x, y;
};

} // namespace

// Objects whose vertices are written without a view, so small coordinates
// are the coordinates given.
class VboSelection : public ::testing::Test
{
protected:
    // Creates a Kind and keeps it in owned so it lives until the fixture ends. It then writes the
    // points as records and, when indices are given, hands them to the object.
    template <class Kind> Kind* make(std::vector<Xy> points, std::vector<unsigned short> indices = {})
    {
        auto* object = new Kind();
        owned.emplace_back(object);
        fill(object, points, indices);
        return object;
    }
    // Indexes the points in order 0..n-1. Three points give the single triangle (0, 1, 2), so a
    // triangle needs no list from the caller.
    KyVBOV3F_TRIANGLE* triangle(std::vector<Xy> points)
    {
        std::vector<unsigned short> indices;
        for (unsigned short i = 0; i < points.size(); ++i)
            indices.push_back(i);
        return make<KyVBOV3F_TRIANGLE>(points, indices);
    }
    // Construction lines: base and direction per pair, with the vertex index
    // 1 for a line and 2 for a ray.
    KyVBOV3F_XLINE* xline(Xy base, Xy direction, int secondIndex)
    {
        // Both records start at the base. Then the direction and vertex index are written into
        // record 0 with index 0 and record 1 with secondIndex.
        auto* object = make<KyVBOV3F_XLINE>({base, base});
        // The range's records are found by adding its byte offset to the pool's vertex block.
        void* vertices = object->range->pool->vertices + object->range->offset;
        SetXLineDirection(object, vertices, 0, direction.x, direction.y, 0.0, 0);
        SetXLineDirection(object, vertices, 1, direction.x, direction.y, 0.0, secondIndex);
        return object;
    }

    // The build scope must be alive while records are allocated and written. ASSERT_NE returns
    // from this helper only, so a failed allocation also skips the vertex writes.
    void fill(KyVBOObject* object, const std::vector<Xy>& points, const std::vector<unsigned short>& indices)
    {
        KyVBOObjectAssistSetValue scope(nullptr, object, 0.0f, nullptr, 0);
        void* vertices = scope.allocate(unsigned(points.size()), &store, 0x3FF0000u, 1);
        ASSERT_NE(vertices, nullptr);
        for (size_t i = 0; i < points.size(); ++i)
            object->setVertexFromDoc(vertices, int(i), points[i].x, points[i].y, 0.0);
        if (!indices.empty()) {
            // The list is malloc'd because takeIndices takes ownership of it.
            auto* list = static_cast<unsigned short*>(std::malloc(indices.size() * sizeof(unsigned short)));
            std::copy(indices.begin(), indices.end(), list);
            object->takeIndices(&list, unsigned(indices.size()));
        }
    }

    // Copies the corners into parameters because the object queries take them by pointer.
    static bool crossRect(KyVBOObject* object, double x1, double y1, double x2, double y2,
                          const KcGeMatrix2d* matrix = nullptr)
    {
        return object->isCrossRect(&x1, &y1, &x2, &y2, matrix);
    }
    static bool inWindow(KyVBOObject* object, double x1, double y1, double x2, double y2,
                         const KcGeMatrix2d* matrix = nullptr)
    {
        return object->isInWindow(&x1, &y1, &x2, &y2, matrix);
    }
    // Converts plane points to a fence of 3-D points at z 0.
    static KcArray<KcGePoint3d> chain(std::vector<Xy> points)
    {
        KcArray<KcGePoint3d> fence;
        for (const Xy& p : points)
            fence.append(KcGePoint3d(p.x, p.y, 0.0));
        return fence;
    }

    SpaceData store{nullptr};
    // Deleting an object that still has a next link would also reach its successors, which is why
    // chained objects are unlinked before this vector deletes them.
    std::vector<std::unique_ptr<KyVBOObject>> owned;
};

TEST_F(VboSelection, SegmentsAndTrianglesArePickedOnTheirEdgesOnly)
{
    // A plain line object with one vertex forms no pair, so nothing is near it and no rectangle
    // crosses it.
    KyVBOObject* lone = make<KyVBOV3F_LINES>({{0, 0}});
    EXPECT_FALSE(lone->isNearPoint(0, 0, 10, nullptr));
    EXPECT_FALSE(crossRect(lone, -10, -10, 10, 10));

    // Segment 0-1 and 2-3; the odd vertex 4 is no segment.
    KyVBOObject* lines = make<KyVBOV3F_LINES>({{0, 0}, {10, 0}, {0, 5}, {10, 5}, {50, 50}});
    // Indexed segments: pairs of the list, not of the range.
    KyVBOObject* indexed = make<KyVBOV3F_LINES_INDICES>({{0, 0}, {50, 50}, {10, 0}}, {0, 2});
    // The triangle (0,0), (100,0), (0,100) is picked only near an edge. Its interior point (30,
    // 30) lies over 30 from every edge and misses with tolerance 1.
    KyVBOObject* big = triangle({{0, 0}, {100, 0}, {0, 100}});
    struct Case
    {
        const char* name;
        KyVBOObject* object;
        double x, y, tol;
        bool hit;
    } cases[] = {
        {"on a segment", lines, 5, 0.5, 1, true},
        {"on the second segment", lines, 5, 5.5, 1, true},
        {"between segments", lines, 5, 2.5, 1, false},
        {"odd vertex", lines, 50, 50, 1, false},
        {"indexed pair", indexed, 5, 0.5, 1, true},
        {"vertex outside the index list", indexed, 50, 50, 1, false},
        {"0.5 from the hypotenuse", big, 50.35355, 50.35355, 1, true},
        {"0.5 from the c-a edge", big, -0.5, 40, 1, true},
        {"centre of the triangle", big, 30, 30, 1, false},
    };
    // The hypotenuse case: 50.35355 is 50 + 0.5/√2, which moves the point (50, 50) on x + y = 100
    // by 0.5 along the edge normal, inside tolerance 1.
    for (const Case& c : cases)
        EXPECT_EQ(c.object->isNearPoint(c.x, c.y, c.tol, nullptr), c.hit) << c.name;

    // A matrix moves the vertices before the test.
    const KcGeMatrix2d up = KcGeMatrix2d::translation(KcGeVector2d(0, 100));
    // Shifted up by 100, segment 0-1 runs at y 100. The point (5, 100) is within 0.1 of it, while
    // the untranslated y 0 now misses.
    EXPECT_TRUE(lines->isNearPoint(5, 100, 0.1, &up));
    EXPECT_FALSE(lines->isNearPoint(5, 0, 0.1, &up));

    // An index beyond the range is never read.
    KyVBOObject* broken = make<KyVBOV3F_TRIANGLE>({{0, 0}, {10, 0}, {0, 10}}, {0, 1, 7});
    // Index 7 lies past the three records, so the triangle is skipped. Even (5, 0), on the edge
    // 0-1, misses.
    EXPECT_FALSE(broken->isNearPoint(5, 0, 1, nullptr));
}

TEST_F(VboSelection, CrossingAndWindowsByKind)
{
    KyVBOObject* big = triangle({{0, 0}, {100, 0}, {0, 100}});
    // This rectangle lies wholly inside the triangle. It touches no edge, so it does not cross,
    // and it holds none of the three vertices, so the window fails too.
    EXPECT_FALSE(crossRect(big, 10, 10, 20, 20)) << "a rectangle inside the triangle";
    EXPECT_FALSE(inWindow(big, 10, 10, 20, 20));
    // This box holds the vertex (100, 0) and cuts the two edges that meet there.
    EXPECT_TRUE(crossRect(big, 90, -5, 110, 5));
    EXPECT_TRUE(inWindow(big, 0, 0, 100, 100)) << "bounds included";

    // Point objects: a window needs every point, while crossing needs only one.
    KyVBOObject* points = make<KyVBOV3F_POINT>({{1, 1}, {5, 5}, {9, 9}});
    EXPECT_TRUE(inWindow(points, 0, 0, 10, 10));
    // The point (9, 9) lies past x 8, so the window fails.
    EXPECT_FALSE(inWindow(points, 0, 0, 8, 10));
    EXPECT_TRUE(crossRect(points, 4, 4, 6, 6));
    EXPECT_FALSE(crossRect(points, 6, 6, 8, 8));
    // The point pick uses a square of side twice the tolerance. (6, 4) is 1 off (5, 5) on each
    // axis and hits, while (6.5, 5) is 1.5 off in x and misses.
    EXPECT_TRUE(points->isNearPoint(6, 4, 1, nullptr)) << "a square, bounds included";
    EXPECT_FALSE(points->isNearPoint(6.5, 5, 1, nullptr));

    // Every vertex of the range counts for a window, indexed or not.
    KyVBOObject* indexed = make<KyVBOV3F_LINES_INDICES>({{0, 0}, {50, 50}, {10, 0}}, {0, 2});
    // The unused record (50, 50) still counts and keeps the window false, though (0,0) and (10,0)
    // are inside.
    EXPECT_FALSE(inWindow(indexed, -1, -1, 11, 11));
    KyVBOV3F_LINES empty;
    // An object with no range is in no window, however large.
    EXPECT_FALSE(inWindow(&empty, -1e9, -1e9, 1e9, 1e9));
}

TEST_F(VboSelection, CrossingNeedsOneSegmentWindowNeedsEveryVertex)
{
    // A segment from (-10, 5) to (20, 5) and one from (-10, -10) to (-5, 30),
    // against rectangles around (0..10, 0..10).
    KyVBOObject* across = make<KyVBOV3F_LINES>({{-10, 5}, {20, 5}});
    // The diagonal lies on x + y = 0. It misses (1,1)-(10,10) and only touches the corner (0,0) of
    // (0,0)-(10,10), and that touch counts as crossing.
    KyVBOObject* diagonal = make<KyVBOV3F_LINES>({{-10, 10}, {10, -10}});
    // Only records 1 and 2 are listed, giving the segment (-10, 5)-(20, 5). Record 0 at (5, 8) is
    // never drawn, yet it is not enough for a crossing.
    KyVBOObject* indexed = make<KyVBOV3F_LINES_INDICES>({{5, 8}, {-10, 5}, {20, 5}}, {1, 2});
    KyVBOObject* big = triangle({{0, 0}, {100, 0}, {0, 100}});
    struct Case
    {
        const char* name;
        KyVBOObject* object;
        double x1, y1, x2, y2;
        bool crosses, inside;
    } cases[] = {
        {"both ends outside, through the middle", across, 0, 0, 10, 10, true, false},
        {"both ends outside, above", across, 0, 6, 10, 10, false, false},
        {"touching the border", across, 0, 5, 10, 10, true, false},
        {"every vertex inside", across, -10, 0, 20, 10, true, true},
        {"one end outside", across, -5, 0, 20, 10, true, false},
        {"diagonal past the corner", diagonal, 1, 1, 10, 10, false, false},
        {"diagonal through the corner", diagonal, 0, 0, 10, 10, true, false},
        {"indexed, both ends outside", indexed, 0, 0, 10, 10, true, false},
        {"indexed, only the unused vertex inside", indexed, 4, 7, 6, 9, false, false},
        {"triangle edge through a strip", big, 40, -5, 60, 200, true, false},
    };
    // Each rectangle is asked both questions. Crossing needs one segment to touch it, while the
    // window needs every vertex of the range inside.
    for (const Case& c : cases) {
        EXPECT_EQ(crossRect(c.object, c.x1, c.y1, c.x2, c.y2), c.crosses) << c.name;
        EXPECT_EQ(inWindow(c.object, c.x1, c.y1, c.x2, c.y2), c.inside) << c.name;
    }

    // Fences across segments and triangles, their ends away from both.
    struct Fence
    {
        const char* name;
        KyVBOObject* object;
        std::vector<Xy> points;
        bool hit;
    } fences[] = {
        {"crossing in the middle", across, {{5, -100}, {5, 100}}, true},
        {"second fence edge crosses", across, {{0, -50}, {0, -20}, {5, 20}}, true},
        {"stops short", across, {{5, -100}, {5, 4}}, false},
        {"beyond the end", across, {{25, -100}, {25, 100}}, false},
        {"indexed", indexed, {{0, -1}, {0, 11}}, true},
        {"through the triangle", big, {{-10, 20}, {120, 20}}, true},
    };
    // In the second fence, the edge (0,-20)-(5,20) meets y 5 at x 3.125, which lies within the
    // segment's x range of -10 to 20. The first fence edge misses.
    for (const Fence& f : fences) {
        const KcArray<KcGePoint3d> fence = chain(f.points);
        EXPECT_EQ(f.object->isFenceSelect(&fence, nullptr), f.hit) << f.name;
    }
}

TEST_F(VboSelection, ConstructionLinesAreInfinite)
{
    // Base far left of a small rectangle, direction through it.
    KyVBOObject* line = xline({-1000, 5}, {1, 0}, 1);
    KyVBOObject* ray = xline({0, 0}, {1, 1}, 2);
    // The base sits at x -1000, far outside the box, yet the line through y 5 crosses
    // (0,0)-(10,10). Raising the box to start at y 6 clears it.
    EXPECT_TRUE(crossRect(line, 0, 0, 10, 10));
    EXPECT_FALSE(crossRect(line, 0, 6, 10, 10));
    // A rectangle shrunk to a point crosses only the lines through it.
    EXPECT_FALSE(crossRect(line, 3, 0, 3, 0));
    EXPECT_TRUE(crossRect(line, 3, 5, 3, 5));
    // Distance is measured across the ray's direction, even behind its base. The point (-50,
    // -50.5) is 0.5/√2 ≈ 0.35 from y = x and hits, while (-50, -52) is about 1.41 away and misses.
    EXPECT_TRUE(ray->isNearPoint(-50, -50.5, 1, nullptr)) << "behind the base";
    EXPECT_FALSE(ray->isNearPoint(-50, -52, 1, nullptr));
    EXPECT_TRUE(line->isNearPoint(5000, 5.5, 1, nullptr));

    // An infinite line is never inside a window, however large, and here neither a fence nor a
    // polygon selects it.
    EXPECT_FALSE(inWindow(line, -1e9, -1e9, 1e9, 1e9));
    const KcArray<KcGePoint3d> fence = chain({{0, -100}, {0, 100}});
    EXPECT_FALSE(line->isFenceSelect(&fence, nullptr));
    EXPECT_FALSE(line->isCrossPolygon({{-10, -10}, {10, -10}, {10, 10}, {-10, 10}}));
}

TEST_F(VboSelection, FencesStayOpenPolygonsClose)
{
    // A vertical segment at x = 5 from y 1 to 3.
    KyVBOObject* segment = make<KyVBOV3F_LINES>({{5, 1}, {5, 3}});
    // A closed-looking chain whose only edge over the segment is the
    // closing one, from (10, 2) back to (0, 2).
    const std::vector<Xy> loop = {{0, 2}, {0, 10}, {10, 10}, {10, 2}, {0, 2}};
    const KcArray<KcGePoint3d> fence = chain(loop);
    // A fence is not closed by itself. Only because its last point repeats the first does the edge
    // (10,2)-(0,2) exist, and that edge crosses the segment at (5, 2).
    EXPECT_TRUE(segment->isFenceSelect(&fence, nullptr));
    const KcArray<KcGePoint3d> open = chain({{0, 2}, {0, 10}, {10, 10}, {10, 2}});
    EXPECT_FALSE(segment->isFenceSelect(&open, nullptr));
    // A polygon closes by itself, so the same four corners cross without the repeat. With the
    // bottom at y 4 the segment (y 1 to 3) lies outside. A polygon holding the whole segment
    // counts.
    EXPECT_TRUE(segment->isCrossPolygon({{0, 2}, {0, 10}, {10, 10}, {10, 2}}));
    EXPECT_FALSE(segment->isCrossPolygon({{0, 4}, {0, 10}, {10, 10}, {10, 4}}));
    EXPECT_TRUE(segment->isCrossPolygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}})) << "inside";

    KyVBOObject* points = make<KyVBOV3F_POINT>({{5, 2}});
    // A fence through a lone point does not select it, while a polygon around it does.
    EXPECT_FALSE(points->isFenceSelect(&fence, nullptr));
    EXPECT_TRUE(points->isCrossPolygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}}));

    // Triangle edges cross fences.
    KyVBOObject* big = triangle({{0, 0}, {100, 0}, {0, 100}});
    const KcArray<KcGePoint3d> across = chain({{50, -10}, {50, 10}});
    const KcArray<KcGePoint3d> inside = chain({{10, 10}, {20, 20}});
    EXPECT_TRUE(big->isFenceSelect(&across, nullptr));
    // The fence (10,10)-(20,20) lies inside the triangle and crosses no edge.
    EXPECT_FALSE(big->isFenceSelect(&inside, nullptr));
}

// ---- unit-level entry points ----

// A fresh view maps logic to small coordinates with a scale far from 1 and
// an offset; tests place vertices in small coordinates and ask in logic ones.
class UnitSelection : public VboSelection
{
protected:
    // The logic-to-small scale must be far below 1, so a tolerance or coordinate that skips the
    // view gives answers far off.
    void SetUp() override
    {
        smallPerLogic = view.getMatrixLogicToSmallCoordinates()(0, 0);
        ASSERT_LT(smallPerLogic, 0.01);
        unit.pData = &record;
        // Marks the unit as an OpenGL object unit with no form bits set, so its record points to
        // an object chain.
        unit.uiFlag = uint32_t(SpaceData::kOpenGLObject) << 8;
    }
    // The objects are owned by the fixture, not by the chain.
    void TearDown() override { unchain(); }
    // Links the objects by next in the given order, makes the first one the record's object, and
    // remembers them for unchain.
    void setChain(std::vector<KyVBOObject*> objects)
    {
        for (size_t i = 0; i + 1 < objects.size(); ++i)
            objects[i]->next = objects[i + 1];
        record.pObject = objects.front();
        chained = objects;
    }
    // Clears every next link so the fixture can delete each object on its own.
    void unchain()
    {
        for (KyVBOObject* object : chained)
            object->next = nullptr;
        chained.clear();
    }
    // Maps a small-coordinate point into logic coordinates through the view.
    KcGePoint2d logic(double x, double y) const
    {
        return view.getMatrixSmallCoordinatesToLogic() * KcGePoint2d(x, y);
    }
    bool nearPoint(Xy small, double logicTolerance, const KcGeMatrix2d* rotation = nullptr)
    {
        // With a rotation, the caller passes a point already in rotated logic coordinates. Without
        // one, the small point is converted here.
        const KcGePoint2d p = rotation ? KcGePoint2d(small.x, small.y) : logic(small.x, small.y);
        return SpaceData::stuGraphUnit::isNearPoint(&view, &unit, p.x, p.y, logicTolerance, rotation);
    }
    // The rectangle of two small corners, asked in logic coordinates.
    bool window(Xy low, Xy high, bool cross)
    {
        const KcGePoint2d a = logic(low.x, low.y), b = logic(high.x, high.y);
        double x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
        return cross ? SpaceData::stuGraphUnit::isCrossRect(&view, &unit, x1, y1, x2, y2, nullptr)
                     : SpaceData::stuGraphUnit::isInWindow(&view, &unit, x1, y1, x2, y2, nullptr);
    }

    KyViewData view{nullptr, 800.0, 600.0, 0u};
    double smallPerLogic = 1.0;
    SpaceData::stuOpenGLObjectPropery record{nullptr, nullptr};
    SpaceData::stuGraphUnit unit{};
    std::vector<KyVBOObject*> chained;
};

TEST_F(UnitSelection, LogicCoordinatesReachTheVerticesThroughTheView)
{
    setChain({make<KyVBOV3F_LINES>({{10, 0}, {20, 0}})});
    // The logic tolerance shrinks by the logic-to-small scale.
    const double tolerance = 2.0;
    // A tolerance of 2 logic units is 2 × smallPerLogic small units. Probes at 0.9 and 1.1 of that
    // distance above or below y 0 show the conversion is applied.
    const double small = tolerance * smallPerLogic;
    struct Case
    {
        double y;
        bool hit;
    } picks[] = {{0.9 * small, true}, {1.1 * small, false}, {-0.9 * small, true}};
    for (const Case& c : picks)
        EXPECT_EQ(nearPoint({15, c.y}, tolerance), c.hit) << c.y / small;

    // The window must reach both ends at x 10 and 20. Starting at x 11 leaves out (10, 0).
    EXPECT_TRUE(window({9, -1}, {21, 1}, false));
    EXPECT_FALSE(window({11, -1}, {21, 1}, false));
    EXPECT_TRUE(window({15, -1}, {30, 1}, true));
    EXPECT_FALSE(window({25, -1}, {30, 1}, true));

    // With a rotation R the vertices go through R x small-to-logic.
    const KcGeMatrix2d quarter = KcGeMatrix2d::rotation(M_PI / 2);
    // Under R, the vertex (15, 0) ends up at R × logic(15, 0). Its unturned position misses with
    // tolerance 0.5.
    const KcGePoint2d mid = quarter * logic(15, 0);
    EXPECT_TRUE(nearPoint({mid.x, mid.y}, 0.5, &quarter));
    const KcGePoint2d unturned = logic(15, 0);
    EXPECT_FALSE(nearPoint({unturned.x, unturned.y}, 0.5, &quarter));
    const KcGePoint2d end1 = quarter * logic(10, 0), end2 = quarter * logic(20, 0);
    // The box around the turned ends, widened by 1, holds the line with the matrix but not without
    // it.
    double x1 = std::min(end1.x, end2.x) - 1, x2 = std::max(end1.x, end2.x) + 1;
    double y1 = std::min(end1.y, end2.y) - 1, y2 = std::max(end1.y, end2.y) + 1;
    EXPECT_TRUE(SpaceData::stuGraphUnit::isInWindow(&view, &unit, x1, y1, x2, y2, &quarter));
    EXPECT_TRUE(SpaceData::stuGraphUnit::isCrossRect(&view, &unit, x1, y1, x2, y2, &quarter));
    EXPECT_FALSE(SpaceData::stuGraphUnit::isInWindow(&view, &unit, x1, y1, x2, y2, nullptr));

    // The fence and its matrix are passed on unchanged.
    const KcArray<KcGePoint3d> fence = chain({{15, -1}, {15, 1}});
    // The fence goes to the objects without passing through the view, so a fence in small
    // coordinates at x 15 crosses. The quarter turn moves the segment off that fence.
    EXPECT_TRUE(SpaceData::stuGraphUnit::isFenceSelect(&unit, &fence, nullptr));
    EXPECT_FALSE(SpaceData::stuGraphUnit::isFenceSelect(&unit, &fence, &quarter));
}

TEST_F(UnitSelection, ChainsAndForms)
{
    KyVBOObject* lines = make<KyVBOV3F_LINES>({{10, 10}, {20, 10}});
    KyVBOObject* points = make<KyVBOV3F_POINT>({{15, 15}, {90, 90}});
    setChain({lines, points});
    // The point (90, 90) lies outside (0,0)-(50,50), so the window fails for the chain as a whole.
    EXPECT_FALSE(window({0, 0}, {50, 50}, false)) << "one point outside";
    EXPECT_TRUE(window({0, 0}, {100, 100}, false));
    // The walk reaches the second object.
    EXPECT_TRUE(nearPoint({90, 90}, 1.0));
    unchain();

    // A simplified line unit is tested through its line, a chain range as
    // the chain over its two records.
    KyVBOObject* single = make<KyVBOV3F_LINES>({{10, 0}, {20, 0}});
    // The record now holds the object's range in place of an object.
    record.pObject = single->range;
    unit.uiFlag |= 0x10000u;
    const KcArray<KcGePoint3d> fence = chain({{15, -1}, {15, 1}});
    struct Form
    {
        uint32_t bits;
        bool tested;
    } forms[] = {{0x10000u, true}, {0x20000u, true}, {0x30000u, false}};
    // Forms 0x10000u and 0x20000u read the range and answer as the line (10,0)-(20,0). Form
    // 0x30000u answers false to every query.
    for (const Form& f : forms) {
        unit.uiFlag = (uint32_t(SpaceData::kOpenGLObject) << 8) | f.bits;
        EXPECT_EQ(nearPoint({15, 0}, 1.0), f.tested) << f.bits;
        EXPECT_EQ(window({9, -1}, {21, 1}, false), f.tested) << f.bits;
        EXPECT_EQ(window({15, -1}, {30, 1}, true), f.tested) << f.bits;
        EXPECT_EQ(SpaceData::stuGraphUnit::isFenceSelect(&unit, &fence, nullptr), f.tested) << f.bits;
    }
    // An empty chain answers false.
    unit.uiFlag = uint32_t(SpaceData::kOpenGLObject) << 8;
    // A null object in the record answers false.
    record.pObject = nullptr;
    EXPECT_FALSE(window({0, 0}, {100, 100}, false));
}

// A unit holding only the range of a polyline selects as the unit holding
// the chain object over that range: every segment (k, k + 1), none closing
// the chain, and not the pairs (2k, 2k + 1) of a simplified line.
TEST_F(UnitSelection, ChainRangeSelectsAsItsChainObject)
{
    KyVBOV3F_LINES_CHAIN* polyline = make<KyVBOV3F_LINES_CHAIN>({{0, 0}, {10, 0}, {10, 10}, {20, 10}});
    struct Probe
    {
        Xy at;
        bool hit;
    } probes[] = {{{5, 0}, true}, {{10, 5}, true}, {{15, 10}, true}, {{12, 6}, false}, {{5, 5}, false}};
    // The third box, (12,0)-(18,8), misses every segment but meets that closing line between about
    // (12, 6) and (16, 8).
    struct Box
    {
        Xy low, high;
        bool cross, inside;
    } boxes[] = {
        {{9, 4}, {11, 6}, true, false},  // the middle segment alone
        {{-1, -1}, {21, 11}, true, true}, // every record
        {{12, 0}, {18, 8}, false, false}, // between the last segments
    };
    // The first fence crosses the middle segment at (10, 5). The second lies in the open square,
    // away from every segment.
    const KcArray<KcGePoint3d> fences[] = {chain({{9, 5}, {11, 5}}), chain({{5, 5}, {5, 9}})};
    struct Answers
    {
        std::vector<bool> near, cross, inside, fenced;
        bool operator==(const Answers& o) const
        {
            return near == o.near && cross == o.cross && inside == o.inside && fenced == o.fenced;
        }
    };
    auto answers = [&] {
        Answers a;
        for (const Probe& p : probes)
            a.near.push_back(nearPoint(p.at, 0.25 / smallPerLogic));
        for (const Box& b : boxes) {
            a.cross.push_back(window(b.low, b.high, true));
            a.inside.push_back(window(b.low, b.high, false));
        }
        for (const KcArray<KcGePoint3d>& f : fences)
            a.fenced.push_back(SpaceData::stuGraphUnit::isFenceSelect(&unit, &f, nullptr));
        return a;
    };

    setChain({polyline});
    const Answers byObject = answers();
    unchain();
    // The same answers are gathered twice: once with the object chained, and once with the record
    // holding only its range under the chain-range form.
    record.pObject = polyline->range;
    unit.uiFlag |= SpaceData::c_uiFormChainRange;
    const Answers byRange = answers();
    EXPECT_TRUE(byRange == byObject);
    for (size_t i = 0; i < std::size(probes); ++i)
        EXPECT_EQ(byRange.near[i], probes[i].hit) << i;
    for (size_t i = 0; i < std::size(boxes); ++i) {
        EXPECT_EQ(byRange.cross[i], boxes[i].cross) << i;
        EXPECT_EQ(byRange.inside[i], boxes[i].inside) << i;
    }
    EXPECT_EQ(byRange.fenced, (std::vector<bool>{true, false}));
    // Clears the record's pointer to the range before the fixture deletes the object.
    record.pObject = nullptr;
}
