#include "fonts/KyTrueTypeTriangulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace KyTTF;

namespace
{
struct Pt
{
    double x, y;
};

std::vector<int> triangulate(const std::vector<Pt>& pts, const std::vector<int>& group, double scale = 1.0)
{
    std::vector<KcGePoint3d> points;
    for (const Pt& p : pts)
        points.emplace_back(p.x * scale, p.y * scale, 0.0);
    std::vector<int> triangles;
    TriangulationContext context;
    context.triangles = &triangles;
    context.pointCount = static_cast<int>(points.size());
    context.points = points.data();
    const KcGeVector3d up(0, 0, 1);
    triangulateGroup(context, static_cast<int>(group.size()), group.data(), &up);
    return triangles;
}

double signedArea(const std::vector<Pt>& p, int a, int b, int c)
{
    return 0.5 * ((p[b].x - p[a].x) * (p[c].y - p[a].y) - (p[c].x - p[a].x) * (p[b].y - p[a].y));
}

struct Areas
{
    double absolute = 0, net = 0, smallest = 1e300;
};

// The triangles cover the polygon exactly once when the absolute and net areas
// both equal its area: an overlap or a fold would raise the first or lower the second.
Areas areasOf(const std::vector<Pt>& p, const std::vector<int>& t)
{
    Areas r;
    for (size_t k = 0; k + 4 <= t.size(); k += 4)
    {
        EXPECT_EQ(t[k], 3);
        double a = signedArea(p, t[k + 1], t[k + 2], t[k + 3]);
        r.absolute += std::fabs(a);
        r.net += a;
        r.smallest = std::min(r.smallest, std::fabs(a));
    }
    return r;
}

const std::vector<Pt> kSquareWithHole = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {3, 3}, {7, 3}, {7, 7}, {3, 7}};
} // namespace

TEST(TrueTypeTriangulator, SimpleGroupsTakeTheirShortcuts)
{
    const std::vector<Pt> square = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    EXPECT_EQ(triangulate(square, {3, 0, 1, 2}), (std::vector<int>{3, 0, 1, 2}));
    EXPECT_EQ(triangulate(square, {4, 0, 1, 2, 3}), (std::vector<int>{3, 0, 1, 2, 3, 0, 2, 3}));
}

TEST(TrueTypeTriangulator, DartWhoseDiagonalLiesOutsideIsCutElsewhere)
{
    // B is the reflex corner: the diagonal A-C runs below it, outside the dart.
    const std::vector<Pt> dart = {{0, 0}, {2, 1}, {4, 0}, {2, 3}};
    std::vector<int> t = triangulate(dart, {4, 0, 1, 2, 3});
    EXPECT_NE(t, (std::vector<int>{3, 0, 1, 2, 3, 0, 2, 3}));
    Areas a = areasOf(dart, t);
    EXPECT_NEAR(a.absolute, 4.0, 1e-9);
    EXPECT_NEAR(std::fabs(a.net), 4.0, 1e-9);
}

TEST(TrueTypeTriangulator, SquareHoleStaysEmptyForEveryWinding)
{
    struct Case
    {
        const char* name;
        std::vector<int> group;
    };
    const Case cases[] = {
        {"outer ccw, hole cw", {4, 0, 1, 2, 3, -4, 4, 7, 6, 5}},
        {"outer ccw, hole ccw", {4, 0, 1, 2, 3, -4, 4, 5, 6, 7}},
        {"outer cw, hole ccw", {4, 0, 3, 2, 1, -4, 4, 5, 6, 7}},
        {"outer cw, hole cw", {4, 0, 3, 2, 1, -4, 4, 7, 6, 5}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<int> t = triangulate(kSquareWithHole, c.group);
        Areas a = areasOf(kSquareWithHole, t);
        EXPECT_NEAR(a.absolute, 84.0, 1e-9);
        EXPECT_NEAR(std::fabs(a.net), 84.0, 1e-9);
        for (size_t k = 0; k + 4 <= t.size(); k += 4)
        {
            double cx = 0, cy = 0;
            for (int j = 1; j <= 3; ++j)
            {
                cx += kSquareWithHole[t[k + j]].x / 3;
                cy += kSquareWithHole[t[k + j]].y / 3;
            }
            EXPECT_FALSE(cx > 3 && cx < 7 && cy > 3 && cy < 7) << "triangle " << k / 4 << " lies in the hole";
        }
        EXPECT_EQ(triangulate(kSquareWithHole, c.group, 1000.0), t) << "tolerances follow the size";
    }
}

TEST(TrueTypeTriangulator, DegenerateInputCoversOnlyTheArea)
{
    const std::vector<Pt> pts = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {10, 0}, {0, 0}, {5, 5}, {6, 6}};
    // A hole of two vertices is ignored.
    Areas twoPointHole = areasOf(pts, triangulate(pts, {4, 0, 1, 2, 3, -2, 6, 7}));
    EXPECT_NEAR(twoPointHole.absolute, 100.0, 1e-9);
    // Out and back along the same corners encloses nothing.
    EXPECT_TRUE(triangulate(pts, {6, 0, 1, 2, 3, 2, 1}).empty());
    // A repeated corner and a closing point equal to the first leave no sliver.
    std::vector<int> t = triangulate(pts, {6, 0, 1, 4, 2, 3, 5});
    Areas a = areasOf(pts, t);
    EXPECT_NEAR(a.absolute, 100.0, 1e-9);
    EXPECT_GT(a.smallest, 1.0);
}

TEST(TrueTypeTriangulator, ReflexCornersAreCutIntoConvexPieces)
{
    // Fanned from its first corner (2, 1) without a cut, the L would spill outside.
    const std::vector<Pt> ell = {{2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}, {2, 0}};
    std::vector<int> t = triangulate(ell, {6, 0, 1, 2, 3, 4, 5});
    EXPECT_EQ(t.size(), 16u) << "two quadrilateral pieces";
    Areas a = areasOf(ell, t);
    EXPECT_NEAR(a.absolute, 3.0, 1e-9);
    EXPECT_NEAR(std::fabs(a.net), 3.0, 1e-9);
    EXPECT_EQ(triangulate(ell, {6, 0, 1, 2, 3, 4, 5}, 1000.0), t);
}

TEST(TrueTypeTriangulator, SymmetricHoleWithEquidistantBridgeCandidatesEnds)
{
    // Each probe ray of the diamond hits the middle of an outer edge, halfway between two corners.
    const std::vector<Pt> pts = {{-4, -4}, {4, -4}, {4, 4}, {-4, 4}, {0, -1}, {1, 0}, {0, 1}, {-1, 0},
                                 {-2, -2}, {2, -2}, {2, 2}, {-2, 2}};
    std::vector<int> t = triangulate(pts, {4, 0, 1, 2, 3, -4, 4, 5, 6, 7});
    Areas a = areasOf(pts, t);
    EXPECT_NEAR(a.absolute, 62.0, 1e-9);
    EXPECT_NEAR(std::fabs(a.net), 62.0, 1e-9);
}

TEST(TrueTypeTriangulator, PolygonNormalFollowsTheWinding)
{
    const KcGePoint3d pts[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const int ccw[] = {0, 1, 2, 3};
    const int cw[] = {0, 3, 2, 1};
    EXPECT_NEAR(computePolygonNormal(4, pts, ccw).z, -1.0, 1e-12);
    EXPECT_NEAR(computePolygonNormal(4, pts, cw).z, 1.0, 1e-12);
    EXPECT_TRUE(computePolygonNormal(2, pts, ccw).isZeroLength());
}
