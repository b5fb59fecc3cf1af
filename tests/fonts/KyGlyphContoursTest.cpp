/*
 * Tests the helpers that turn glyph contours into triangles: slantGlyphPoints for synthetic
 * italic, isPointInClosedContour's even-odd test, groupGlyphContours, and
 * triangulateContourGroups. groupGlyphContours splits self-crossings in place, skips contours
 * without area and writes a flat list that places each outer contour before its holes. Each record
 * in that list is a signed count, negative for a hole, followed by that many point indices.
 * triangulateContourGroups reads this list back, and its triangles are checked by the sum of their
 * areas.
 */
#include "fonts/KyGlyphContours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace KyTTF;

namespace
{
// A closed square contour (last point repeats the first), counter-clockwise unless `clockwise`.
void addSquare(KcArray<KcGePoint3d>& pts, KcArray<int>& sizes, double x0, double y0, double side, bool clockwise)
{
    // The corners run counter-clockwise in a y-up frame, and the fifth entry repeats the first to
    // close the square.
    const double xs[] = {x0, x0 + side, x0 + side, x0, x0};
    const double ys[] = {y0, y0, y0 + side, y0 + side, y0};
    for (int i = 0; i < 5; ++i)
    {
        // Walks the same five entries backwards (k = 4, 3, 2, 1, 0), so the square still starts
        // and ends on its first corner.
        const int k = clockwise ? 4 - i : i;
        pts.append(KcGePoint3d(xs[k], ys[k], 0));
    }
    sizes.append(5);
}


// For example, record(5, 10, true) gives {-5, 10, 11, 12, 13, 14}.
std::vector<int> record(int count, int start, bool hole)
{
    std::vector<int> r{hole ? -count : count};
    for (int i = 0; i < count; ++i)
        r.push_back(start + i);
    return r;
}

std::vector<int> concat(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The triangle list has four entries per triangle: the first is skipped and the other three index
// points. Each area is half the absolute cross product, so the winding of a triangle does not
// matter.
double triangleArea(const KcArray<KcGePoint3d>& p, const std::vector<int>& t)
{
    double area = 0;
    for (size_t k = 0; k + 4 <= t.size(); k += 4)
    {
        const KcGePoint3d &a = p[t[k + 1]], &b = p[t[k + 2]], &c = p[t[k + 3]];
        area += 0.5 * std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    }
    return area;
}
} // namespace

TEST(ContourGrouping, SyntheticItalicSlantsTwentyDegrees)
{
    KcArray<KcGePoint3d> pts;
    pts.append(KcGePoint3d(0, 1000, 0));
    pts.append(KcGePoint3d(10, 0, 0));
    // A point at height 1000 moves right by 1000 · tan 20° ≈ 363.97, while a point on y = 0 keeps
    // its x; y never changes.
    slantGlyphPoints(pts);
    EXPECT_NEAR(pts[0].x, 363.97, 0.005);
    EXPECT_DOUBLE_EQ(pts[0].y, 1000.0);
    EXPECT_DOUBLE_EQ(pts[1].x, 10.0);
}

TEST(ContourGrouping, EvenOddContainmentCountsEdgesAsInside)
{
    // The triangle is closed, so four points are passed. (0, 5) lies on an edge and (5, 5) on the
    // hypotenuse x + y = 10, and both count as inside.
    const KcGePoint3d tri[] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 0}};
    struct Case
    {
        KcGePoint3d p;
        bool inside;
    } cases[] = {
        {{2, 2, 0}, true}, {{8, 8, 0}, false}, {{-1, 5, 0}, false}, {{0, 5, 0}, true}, {{5, 5, 0}, true}, {{11, 0.5, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isPointInClosedContour(4, tri, c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(ContourGrouping, FigureEightGainsTwoCopiesOfItsCrossingAndStaysOneContour)
{
    KcArray<KcGePoint3d> pts;
    // The diagonals (0,0)–(10,10) and (10,0)–(0,10) cross at (5, 5). That point is inserted once
    // on each segment, so the count grows from 5 to 7 and sizes[0] is rewritten.
    for (const auto& xy : {std::pair<double, double>{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}})
        pts.append(KcGePoint3d(xy.first, xy.second, 0));
    KcArray<int> sizes;
    sizes.append(5);
    std::vector<int> list;
    GlyphExtents extents;
    EXPECT_EQ(groupGlyphContours(pts, sizes, list, extents), 7);
    EXPECT_EQ(sizes[0], 7);
    EXPECT_EQ(list, record(7, 0, false));
    const double expected[][2] = {{0, 0}, {5, 5}, {10, 10}, {10, 0}, {5, 5}, {0, 10}, {0, 0}};
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_NEAR(pts[i].x, expected[i][0], 1e-9) << i;
        EXPECT_NEAR(pts[i].y, expected[i][1], 1e-9) << i;
    }
    EXPECT_EQ(insertSelfIntersections(pts, 0, 2), 2) << "too short to cross";
}

TEST(ContourGrouping, DamagedContourCrossingItselfEverywhereGrowsOnlyToTwiceItsSize)
{
    // Every stroke runs from one side to the other at another height, so nearly
    // every pair of strokes crosses: some ten thousand crossings for 200 points.
    KcArray<KcGePoint3d> pts;
    const int strokes = 200;
    for (int i = 0; i < strokes; ++i)
        pts.append(KcGePoint3d(i % 2 ? 1000.0 : 0.0, double((i * 379) % 1000), 0));
    // The repeated start closes the contour, giving 201 points.
    pts.append(pts[0]);
    const int count = pts.length();
    KcArray<int> sizes;
    sizes.append(count);
    std::vector<int> list;
    GlyphExtents extents;
    const int total = groupGlyphContours(pts, sizes, list, extents);
    EXPECT_GT(total, count) << "crossings are still split";
    // Even with thousands of crossings, the insertion stops by twice the input, here 402 points.
    EXPECT_LE(total, 2 * count);
    EXPECT_EQ(pts.length(), total);
    EXPECT_EQ(list, record(total, 0, false));
    std::vector<int> triangles;
    // Every index the triangulation produces must still land on one of the grown points.
    triangulateContourGroups(list, pts.asArrayPtr(), total, triangles);
    for (size_t k = 0; k + 4 <= triangles.size(); k += 4)
        for (int j = 1; j <= 3; ++j)
            ASSERT_TRUE(triangles[k + j] >= 0 && triangles[k + j] < total) << k / 4;
}

TEST(ContourGrouping, ContourWithoutAreaIsLeftOutAndLaterIndicesStayOnTheirPoints)
{
    KcArray<KcGePoint3d> pts;
    KcArray<int> sizes;
    addSquare(pts, sizes, 0, 0, 10, false);
    // Three collinear points, (20,0), (30,0), (20,0), enclose no area and occupy indices 5 to 7.
    for (double x : {20.0, 30.0, 20.0})
        pts.append(KcGePoint3d(x, 0, 0));
    sizes.append(3);
    addSquare(pts, sizes, 40, 0, 10, false);
    std::vector<int> list;
    GlyphExtents extents;
    EXPECT_EQ(groupGlyphContours(pts, sizes, list, extents), 13);
    // The flat contour is skipped but the points are not compacted, so the second square keeps
    // indices 8 to 12 and the total stays 13.
    EXPECT_EQ(list, concat({record(5, 0, false), record(5, 8, false)}));
    EXPECT_DOUBLE_EQ(extents.maxX, 50.0);
}

TEST(ContourGrouping, HolesAndIslandsGroupByGeometryWhateverTheWinding)
{
    // Reversing every winding must give the same list, because holes are told apart by containment
    // and not by direction.
    for (bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed ? "PostScript winding" : "TrueType winding");
        KcArray<KcGePoint3d> pts;
        KcArray<int> sizes;
        // Island inside hole inside outer: the expected list puts the outer square (5–9) first,
        // the hole (10–14) negated, then the island (0–4) as its own outer. The filled area is 100
        // − 36 + 4 = 68.
        addSquare(pts, sizes, 4, 4, 2, reversed);   // island, listed first
        addSquare(pts, sizes, 0, 0, 10, reversed);  // outer
        addSquare(pts, sizes, 2, 2, 6, !reversed);  // hole
        std::vector<int> list;
        GlyphExtents extents;
        groupGlyphContours(pts, sizes, list, extents);
        EXPECT_EQ(list, concat({record(5, 5, false), record(5, 10, true), record(5, 0, false)}));
        std::vector<int> triangles;
        triangulateContourGroups(list, pts.asArrayPtr(), pts.length(), triangles);
        EXPECT_NEAR(triangleArea(pts, triangles), 100.0 - 36.0 + 4.0, 1e-9);
    }
}

TEST(ContourGrouping, ManyHolesAreFoundBySampling)
{
    KcArray<KcGePoint3d> pts;
    KcArray<int> sizes;
    addSquare(pts, sizes, 0, 0, 100, false);
    // The holes stand at x = 5, 17, …, 89, each 6 wide and at y 40 to 46, so all lie inside the
    // 100-wide square. The filled area is 10000 − 8 · 36 = 9712.
    for (int i = 0; i < 8; ++i)
        addSquare(pts, sizes, 5 + 12 * i, 40, 6, true);
    std::vector<int> list;
    GlyphExtents extents;
    groupGlyphContours(pts, sizes, list, extents);
    std::vector<int> expected = record(5, 0, false);
    for (int i = 0; i < 8; ++i)
        expected = concat({expected, record(5, 5 + 5 * i, true)});
    EXPECT_EQ(list, expected);
    std::vector<int> triangles;
    triangulateContourGroups(list, pts.asArrayPtr(), pts.length(), triangles);
    EXPECT_NEAR(triangleArea(pts, triangles), 10000.0 - 8 * 36.0, 1e-6);
}
