/*
 * Tests KyGLTool's two triangulators and the tessellation collector. DoTriangulation takes a heap
 * loop of double or float points and frees it, leaving the pointer null. It drops a closing
 * repeat, reverses clockwise loops, and indexes into its own output points. DoTriangulation2 fills
 * an outer loop minus holes with float points and writes every triangle corner as its own point,
 * so its indices simply count up. The Outputs holder frees both kinds of results; areas,
 * containment and shape builders come from KyPolygonTestShapes. The last test drives the
 * KyTessCollector singleton directly, flushing one primitive at a time into triangle corners.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "KyGLTool.h"
#include "KyPolygonTestShapes.h"
#include "render/KyTessCollector.h"

using namespace KyPolygonTestShapes;

namespace
{
// The outputs of one call, freed at the end.
template <class Point>
struct Outputs
{
    Point* points = nullptr;
    uint16_t* indices = nullptr;
    int pointCount = 0;
    int indexCount = 0;

    // Frees both arrays with std::free, so a test that plants stack sentinels in them must set
    // them back to null first.
    ~Outputs()
    {
        std::free(points);
        std::free(indices);
    }
};

// DoTriangulation on a heap copy of the loop; the input must come back null.
template <class Point>
bool Triangulate(const std::vector<Point>& loop, Outputs<Point>& out)
{
    // The input pointer is passed by reference: DoTriangulation consumes the copy and must leave
    // it null whether or not it succeeds.
    Point* input = HeapCopy(loop);
    const bool done = KyGLTool::DoTriangulation(input, static_cast<int>(loop.size()), out.points, out.indices,
                                                out.pointCount, out.indexCount);
    EXPECT_EQ(input, nullptr);
    return done;
}

// Builds the parallel hole-pointer and hole-count vectors DoTriangulation2 takes. Its outputs come
// in the order points, point count, indices, index count, unlike DoTriangulation's.
bool Fill(const Loop& outer, const std::vector<Loop>& holes, Outputs<Ky2dPointGL>& out)
{
    std::vector<Ky2dPoint*> holePointers;
    std::vector<int> holeCounts;
    for (const Loop& hole : holes) {
        holePointers.push_back(const_cast<Ky2dPoint*>(hole.data()));
        holeCounts.push_back(static_cast<int>(hole.size()));
    }
    return KyGLTool::DoTriangulation2(outer.data(), static_cast<int>(outer.size()), holePointers, holeCounts,
                                      out.points, out.pointCount, out.indices, out.indexCount);
}

Loop Square(double x0, double y0, double x1, double y1)
{
    // A counterclockwise axis-aligned rectangle from (x0, y0) to (x1, y1).
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Looks for an output point within 1e-5 of (x, y) in both coordinates; used to find corners the
// tessellator inserts.
bool HasCorner(const Outputs<Ky2dPointGL>& out, float x, float y)
{
    for (int i = 0; i < out.pointCount; ++i) {
        if (std::fabs(out.points[i].x - x) < 1e-5f && std::fabs(out.points[i].y - y) < 1e-5f) {
            return true;
        }
    }
    return false;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

TEST(KyGLToolDoTriangulation, ClockwiseSquareComesOutReversed)
{
    Outputs<Ky2dPoint> out;
    // The loop runs (0,0), (0,1), (1,1), (1,0), which is clockwise, so the output points are its
    // reverse.
    ASSERT_TRUE(Triangulate(Loop{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, out));
    ASSERT_EQ(out.pointCount, 4);
    const Loop expected{{1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out.points[i].x, expected[i].x);
        EXPECT_EQ(out.points[i].y, expected[i].y);
    }
    // A unit square gives two triangles, six indices, covering area 1.
    ASSERT_EQ(out.indexCount, 6);
    EXPECT_DOUBLE_EQ(TrianglesArea(out.points, out.indices, out.indexCount), 1.0);
    // The first triangle of the counterclockwise square: (0,0), (1,1), (0,1).
    EXPECT_EQ((std::vector<uint16_t>(out.indices, out.indices + 3)), (std::vector<uint16_t>{3, 1, 2}));
}

TEST(KyGLToolDoTriangulation, ClosingRepeatIsDropped)
{
    Outputs<Ky2dPoint> out;
    // The fifth point repeats the first and is dropped, leaving four points and the 2 by 2 area of
    // 4; the float copy below must drop it too.
    ASSERT_TRUE(Triangulate(Loop{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, out));
    EXPECT_EQ(out.pointCount, 4);
    EXPECT_DOUBLE_EQ(TrianglesArea(out.points, out.indices, out.indexCount), 4.0);

    Outputs<Ky2dPointGL> narrow;
    ASSERT_TRUE(Triangulate(Narrowed(Loop{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}), narrow));
    EXPECT_EQ(narrow.pointCount, 4);
}

// Fewer than three distinct points: false, the outputs as the caller left
// them, and the input freed (LeakSanitizer checks that).
TEST(KyGLToolDoTriangulation, TooFewPointsLeaveTheOutputsAlone)
{
    // The three loops: two points; two distinct points with the first repeated; a single point.
    const std::vector<Loop> loops = {{{0, 0}, {1, 0}}, {{0, 0}, {1, 0}, {0, 0}}, {{5, 5}}};
    for (const Loop& loop : loops) {
        Ky2dPoint sentinelPoint;
        uint16_t sentinelIndex = 0;
        Outputs<Ky2dPoint> out;
        out.points = &sentinelPoint;
        out.indices = &sentinelIndex;
        out.pointCount = 11;
        out.indexCount = 12;
        EXPECT_FALSE(Triangulate(loop, out)) << loop.size();
        EXPECT_EQ(out.points, &sentinelPoint);
        EXPECT_EQ(out.indices, &sentinelIndex);
        EXPECT_EQ(out.pointCount, 11);
        EXPECT_EQ(out.indexCount, 12);

        Ky2dPointGL sentinelPointGL;
        Outputs<Ky2dPointGL> narrow;
        narrow.points = &sentinelPointGL;
        narrow.indices = &sentinelIndex;
        narrow.pointCount = 11;
        EXPECT_FALSE(Triangulate(Narrowed(loop), narrow));
        EXPECT_EQ(narrow.points, &sentinelPointGL);
        EXPECT_EQ(narrow.pointCount, 11);
        // The sentinels live on the stack, so the holders must not free them.
        out.points = nullptr;
        narrow.points = nullptr;
        out.indices = narrow.indices = nullptr;
    }
}

TEST(KyGLToolDoTriangulation, LoopTheSweepCannotTakeGivesNullOutputs)
{
    // A figure eight whose small upper lobe turns the other way: its top corner
    // is reflex once the loop is taken counterclockwise, as its area says.
    Outputs<Ky2dPoint> out;
    // Preset to show that this failure overwrites the counts with 0, unlike the too-few-points
    // case, which leaves them alone.
    out.pointCount = 9;
    EXPECT_FALSE(Triangulate(Loop{{0, 0}, {10, 0}, {4, 8}, {6, 8}}, out));
    EXPECT_EQ(out.points, nullptr);
    EXPECT_EQ(out.indices, nullptr);
    EXPECT_EQ(out.pointCount, 0);
    EXPECT_EQ(out.indexCount, 0);
}

// Loops with more reflex than convex corners, in both orientations, through
// all three entry points: the triangles cover exactly the loop.
TEST(KyGLToolDoTriangulation, CrescentAndCombAreFilledEitherWay)
{
    // Each shape in both orientations; s in the failure messages names which one.
    const std::vector<Loop> shapes = {Crescent(), Reversed(Crescent()), Comb(), Reversed(Comb())};
    for (std::size_t s = 0; s < shapes.size(); ++s) {
        const Loop& loop = shapes[s];
        const double area = LoopArea(loop);

        Outputs<Ky2dPoint> sweep;
        ASSERT_TRUE(Triangulate(loop, sweep)) << s;
        EXPECT_NEAR(TrianglesArea(sweep.points, sweep.indices, sweep.indexCount), area, 1e-9 * area) << s;
        // The sweep adds no points: an n-corner loop gives n - 2 triangles.
        EXPECT_EQ(sweep.indexCount, 3 * (static_cast<int>(loop.size()) - 2)) << s;
        EXPECT_TRUE(CentroidsInside(loop, sweep.points, sweep.indices, sweep.indexCount)) << s;

        Outputs<Ky2dPointGL> sweepFloat;
        // The float path is held to a looser tolerance: 1e-5 of the area, against 1e-9 for
        // doubles.
        ASSERT_TRUE(Triangulate(Narrowed(loop), sweepFloat)) << s;
        EXPECT_NEAR(TrianglesArea(sweepFloat.points, sweepFloat.indices, sweepFloat.indexCount), area, 1e-5 * area)
            << s;

        Outputs<Ky2dPointGL> tess;
        // The same loop through the tessellator, with no holes, must fill the same area with
        // triangles whose centroids lie inside it.
        ASSERT_TRUE(Fill(loop, {}, tess)) << s;
        EXPECT_NEAR(TrianglesArea(tess.points, tess.indices, tess.indexCount), area, 1e-5 * area) << s;
        EXPECT_TRUE(CentroidsInside(loop, tess.points, tess.indices, tess.indexCount)) << s;
    }
}

// Self-touching and self-crossing loops end, one way or the other, and what
// they give refers only to their own points.
TEST(KyGLToolDoTriangulation, DegenerateLoopsEnd)
{
    // Each loop only has to end; when a call reports success, its output must be consistent with
    // itself.
    const std::vector<Loop> loops = {
        {{0, 0}, {10, 10}, {10, 0}, {0, 10}},                    // bow-tie
        {{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}},                // touches its own bottom edge
        {{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 8}, {2, 5}, {0, 4}}, // zero-area spike
        {{0, 0}, {4, 0}, {4, 4}, {2, 2}, {0, 4}, {2, 2.0000001}},  // nearly touching itself
        {{0, 0}, {4, 0}, {kNaN, 2}, {0, 4}},                     // a NaN
        {{0, 0}, {10, 0}, {10, 10}, {kNaN, 5}, {5, 8}, {0, 10}},  // a NaN edge in the sweep, then more edges
        {{0, 0}, {4, 0}, {std::numeric_limits<double>::infinity(), 2}, {0, 4}},
    };
    for (std::size_t i = 0; i < loops.size(); ++i) {
        Outputs<Ky2dPoint> sweep;
        if (Triangulate(loops[i], sweep)) {
            for (int k = 0; k < sweep.indexCount; ++k) {
                // Every sweep index must point into the sweep's own output points.
                EXPECT_LT(sweep.indices[k], sweep.pointCount) << i;
            }
        }
        Outputs<Ky2dPointGL> tess;
        if (Fill(loops[i], {}, tess)) {
            // The tessellator writes each triangle corner as its own point, so the two counts
            // match.
            EXPECT_EQ(tess.indexCount, tess.pointCount) << i;
        }
    }
}

TEST(KyGLToolDoTriangulation2, FillsOuterLoopsMinusHoles)
{
    const Loop outer = Square(0, 0, 10, 10);
    const Loop hole = Square(3, 3, 7, 7);
    struct Case
    {
        const char* what;
        Loop outer;
        std::vector<Loop> holes;
        double area;
        int corners; // -1: any number
    };
    // The areas follow from the squares. The ring is 100 - 16 = 84. Square(5, 2, 15, 8) overlaps
    // the outer square in 5 by 6, leaving 70. The tall strip overlaps it by 1 by 10, leaving 90.
    // The two overlapping holes cover 16 + 16 - 4 = 28. The triangle of area 50 loses a unit
    // square, leaving 49. A plain square comes back as two triangles, six corners, and a hole of
    // only two distinct points changes nothing.
    const Case cases[] = {
        {"square", outer, {}, 100, 6},
        {"clockwise square", Reversed(outer), {}, 100, 6},
        {"ring", outer, {hole}, 84, -1},
        {"ring, clockwise hole", outer, {Reversed(hole)}, 84, -1},
        {"ring, clockwise outer", Reversed(outer), {hole}, 84, -1},
        {"ring, both clockwise", Reversed(outer), {Reversed(hole)}, 84, -1},
        {"hole of two distinct points", outer, {{{2, 2}, {3, 3}, {2, 2}}}, 100, 6},
        {"hole reaching outside", outer, {Square(5, 2, 15, 8)}, 70, -1},
        // Larger than the outer loop, so the two loops' areas sum to less than 0.
        {"hole crossing the loop, larger than it", outer, {Square(5, -60, 6, 60)}, 90, -1},
        {"overlapping holes", outer, {Square(1, 1, 5, 5), Square(3, 3, 7, 7)}, 100 - 28, -1},
        {"triangle with a hole", Loop{{0, 0}, {10, 0}, {0, 10}}, {Square(1, 1, 2, 2)}, 49, -1},
    };
    for (const Case& c : cases) {
        Outputs<Ky2dPointGL> out;
        // Preset to -1, so the check that it equals indexCount proves it was written.
        out.pointCount = -1;
        ASSERT_TRUE(Fill(c.outer, c.holes, out)) << c.what;
        EXPECT_NEAR(TrianglesArea(out.points, out.indices, out.indexCount), c.area, 1e-4) << c.what;
        EXPECT_EQ(out.indexCount, out.pointCount) << c.what;
        EXPECT_EQ(out.pointCount % 3, 0) << c.what;
        if (c.corners >= 0) {
            EXPECT_EQ(out.pointCount, c.corners) << c.what;
        }
        // Each index must equal its position, since every corner is its own point.
        for (int i = 0; i < out.indexCount; ++i) {
            ASSERT_EQ(out.indices[i], i) << c.what;
        }
        // Each triangle's centroid must lie inside the outer loop and outside every hole; together
        // with the area check, this shows the holes were cut out rather than covered.
        for (int i = 0; i + 2 < out.pointCount; i += 3) {
            const double cx = (out.points[i].x + out.points[i + 1].x + out.points[i + 2].x) / 3.0;
            const double cy = (out.points[i].y + out.points[i + 1].y + out.points[i + 2].y) / 3.0;
            EXPECT_TRUE(Inside(c.outer, cx, cy)) << c.what;
            for (const Loop& h : c.holes) {
                EXPECT_FALSE(Inside(h, cx, cy)) << c.what;
            }
        }
    }
}

TEST(KyGLToolDoTriangulation2, TriangleWithoutHolesComesBackAsGiven)
{
    // Unlike DoTriangulation, a three-point loop here keeps its clockwise order, with indices 0,
    // 1, 2.
    const Loop clockwise{{0, 0}, {0, 1}, {1, 0}};
    Outputs<Ky2dPointGL> out;
    ASSERT_TRUE(Fill(clockwise, {}, out));
    ASSERT_EQ(out.pointCount, 3);
    ASSERT_EQ(out.indexCount, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out.points[i].x, clockwise[i].x);
        EXPECT_EQ(out.points[i].y, clockwise[i].y);
        EXPECT_EQ(out.indices[i], i);
    }
}

TEST(KyGLToolDoTriangulation2, NothingToFillGivesNullOutputsAndKeepsTheCornerCount)
{
    struct Case
    {
        const char* what;
        Loop outer;
        std::vector<Loop> holes;
    };
    // On failure, points and indices come back null and indexCount 0, but pointCount keeps
    // whatever the caller set, here 4242.
    const Case cases[] = {
        {"on one line: no triangle", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {}},
        {"two distinct points", {{0, 0}, {1, 1}, {0, 0}}, {}},
        {"no points", {}, {}},
        {"a hole around the whole loop", Square(0, 0, 10, 10), {Square(-50, -50, 50, 50)}},
        // Points the tessellator cannot place (a NaN in a hole crashed it).
        {"a NaN in the outer loop", {{0, 0}, {10, 0}, {kNaN, 5}, {10, 10}, {0, 10}}, {}},
        {"a NaN in a hole", Square(0, 0, 10, 10), {{{3, 3}, {7, 3}, {kNaN, 5}, {7, 7}, {3, 7}}}},
        {"a NaN in a triangle", {{0, 0}, {10, 0}, {5, kNaN}}, {}},
        {"a point beyond float range", {{0, 0}, {10, 0}, {1e39, 5}, {10, 10}, {0, 10}}, {}},
    };
    for (const Case& c : cases) {
        uint16_t sentinelIndex = 0;
        Outputs<Ky2dPointGL> out;
        out.indices = &sentinelIndex;
        out.pointCount = 4242;
        out.indexCount = 17;
        EXPECT_FALSE(Fill(c.outer, c.holes, out)) << c.what;
        EXPECT_EQ(out.points, nullptr);
        EXPECT_EQ(out.indices, nullptr);
        EXPECT_EQ(out.indexCount, 0);
        EXPECT_EQ(out.pointCount, 4242);
    }
}

TEST(KyGLToolDoTriangulation2, CrossingEdgesAddACornerAtTheCrossing)
{
    Outputs<Ky2dPointGL> out;
    // The bow-tie's edges from (0,0) to (10,10) and from (10,0) to (0,10) cross at (5, 5), which
    // the tessellator adds as a new corner.
    ASSERT_TRUE(Fill(Loop{{0, 0}, {10, 10}, {10, 0}, {0, 10}}, {}, out));
    EXPECT_TRUE(HasCorner(out, 5, 5));
    // One lobe, a triangle of area 25.
    EXPECT_NEAR(TrianglesArea(out.points, out.indices, out.indexCount), 25.0, 1e-4);
}

TEST(KyGLToolDoTriangulation2, HolesWithoutACountAreIgnored)
{
    const Loop outer = Square(0, 0, 10, 10);
    const Loop hole = Square(3, 3, 7, 7);
    // There are two hole pointers, one of them null, but no counts. Holes beyond the last count
    // are not read, so the square is filled whole at area 100.
    std::vector<Ky2dPoint*> holes{const_cast<Ky2dPoint*>(hole.data()), nullptr};
    std::vector<int> counts{}; // fewer counts than holes
    Outputs<Ky2dPointGL> out;
    ASSERT_TRUE(KyGLTool::DoTriangulation2(outer.data(), 4, holes, counts, out.points, out.pointCount, out.indices,
                                           out.indexCount));
    EXPECT_NEAR(TrianglesArea(out.points, out.indices, out.indexCount), 100.0, 1e-4);
}

TEST(KyTessCollector, PrimitivesBecomeTriangleCorners)
{
    KyTessVertex v[6];
    struct Case
    {
        unsigned int type;
        int vertices;
        std::vector<int> corners;
    };
    // Five vertices as triangles keep only the first complete triple. A strip gives each sliding
    // triple in order, and a fan pivots on vertex 0. A two-vertex fan gives nothing, and a line
    // loop yields no corners.
    const Case cases[] = {
        {GL_TRIANGLES, 6, {0, 1, 2, 3, 4, 5}},
        {GL_TRIANGLES, 5, {0, 1, 2}},
        {GL_TRIANGLE_STRIP, 5, {0, 1, 2, 1, 2, 3, 2, 3, 4}},
        {GL_TRIANGLE_FAN, 5, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
        {GL_TRIANGLE_FAN, 2, {}},
        {GL_LINE_LOOP, 5, {}},
    };
    for (const Case& c : cases) {
        // Instance supplies the collector for this case and Release ends it after each case;
        // Current must be null once all cases are done.
        KyTessCollector* collector = KyTessCollector::Instance();
        collector->m_primitiveType = c.type;
        for (int i = 0; i < c.vertices; ++i) {
            // Vertices are fed as pointers into v, so each corner can be turned back into its
            // index by pointer difference.
            collector->m_vertices.push_back(&v[i]);
        }
        collector->FlushPrimitive();
        std::vector<int> corners;
        for (const KyTessVertex* corner : collector->m_corners) {
            corners.push_back(static_cast<int>(corner - v));
        }
        EXPECT_EQ(corners, c.corners) << c.type << " " << c.vertices;
        // Each flush must empty the pending vertices, whatever the primitive produced.
        EXPECT_TRUE(collector->m_vertices.empty());
        KyTessCollector::Release();
    }
    EXPECT_EQ(KyTessCollector::Current(), nullptr);
}
