/*
 * Checks the polygon helpers against fixed cases and against a plain reference: repeated-point
 * removal for double and float points, orientation, convexity and the simple triangulation entry
 * point. Cleaned passes a malloc'd copy to KyRemoveRepeatedPoints and reads back the shortened
 * array. Same compares results and counts two NaN coordinates as equal. ReferenceCleaned restates
 * the removal rule as a quadratic scan over the points kept so far. The caller supplies the
 * subtraction, so the float form's differences can be rounded to float.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include "KyPolygonTestShapes.h"
#include "render/KyPolygonHelpers.h"

using namespace KyPolygonTestShapes;

namespace
{
template <class Point>
std::vector<Point> Cleaned(const std::vector<Point>& loop)
{
    // The call takes the array and its count by reference and lowers the count, so it works on a
    // heap copy, released with std::free to match the malloc in HeapCopy.
    Point* points = HeapCopy(loop);
    int count = static_cast<int>(loop.size());
    KyRemoveRepeatedPoints(points, count);
    std::vector<Point> out(points, points + count);
    std::free(points);
    return out;
}

template <class Point>
bool Same(const std::vector<Point>& a, const std::vector<Point>& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // NaN coordinates compare by their bits' meaning: both NaN is the same.
        auto eq = [](double u, double v) { return u == v || (std::isnan(u) && std::isnan(v)); };
        if (!eq(a[i].x, b[i].x) || !eq(a[i].y, b[i].y)) {
            return false;
        }
    }
    return true;
}

// The rule stated plainly: a point goes when some point kept before it lies
// within the tolerance in x and in y.
template <class Point, class Diff>
std::vector<Point> ReferenceCleaned(const std::vector<Point>& loop, double tolerance, Diff diff)
{
    std::vector<Point> kept;
    for (const Point& p : loop) {
        bool near = false;
        for (const Point& k : kept) {
            const double dx = diff(k.x, p.x);
            const double dy = diff(k.y, p.y);
            // Every kept point is tested, not just the last, so a repeat of a point several places
            // back is still caught. The bounds are inclusive, and a NaN difference fails all four
            // comparisons, so a NaN point is never near anything.
            near = near || (dx >= -tolerance && dx <= tolerance && dy >= -tolerance && dy <= tolerance);
        }
        if (!near) {
            kept.push_back(p);
        }
    }
    return kept;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

TEST(KyRemoveRepeatedPoints, DoubleFormDropsPointsNearAnyKeptPoint)
{
    struct Case
    {
        const char* what;
        Loop in;
        Loop out;
    };
    // Against the double tolerance of 1e-15, (5e-16, -5e-16) is near (0, 0) and goes, while
    // (2e-15, 0) is not and stays. A group keeps its first point because later points are judged
    // only against what was kept before them.
    const Case cases[] = {
        {"a repeat of a non-neighbour goes", {{0, 0}, {1, 0}, {1, 1}, {5e-16, -5e-16}}, {{0, 0}, {1, 0}, {1, 1}}},
        {"the first of a group stays", {{1, 1}, {1 + 4e-16, 1}, {1, 1 - 4e-16}, {2, 2}}, {{1, 1}, {2, 2}}},
        {"closing repeat goes", {{0, 0}, {1, 0}, {0, 1}, {0, 0}}, {{0, 0}, {1, 0}, {0, 1}}},
        {"beyond the tolerance stays", {{0, 0}, {2e-15, 0}, {0, 2e-15}}, {{0, 0}, {2e-15, 0}, {0, 2e-15}}},
        // (14e-16, 0) is near the dropped (7e-16, 0) but not near the kept (0, 0).
        {"only kept points count", {{0, 0}, {7e-16, 0}, {14e-16, 0}}, {{0, 0}, {14e-16, 0}}},
        {"a NaN point is near nothing", {{kNaN, 0}, {kNaN, 0}, {0, 0}}, {{kNaN, 0}, {kNaN, 0}, {0, 0}}},
        {"one point is left alone", {{3, 3}}, {{3, 3}}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Same(Cleaned(c.in), c.out)) << c.what;
    }
}

TEST(KyRemoveRepeatedPoints, FloatFormUsesItsOwnTolerance)
{
    using Gl = std::vector<Ky2dPointGL>;
    struct Case
    {
        const char* what;
        Gl in;
        Gl out;
    };
    // The float form's tolerance is 1e-10, so 5e-11 falls inside and 3e-10 outside. Near 1e6,
    // neighbouring floats are 0.0625 apart, far above it, so both points stay.
    const Case cases[] = {
        {"within 1e-10", {{0, 0}, {1, 0}, {5e-11f, -5e-11f}}, {{0, 0}, {1, 0}}},
        {"beyond 1e-10", {{0, 0}, {1, 0}, {3e-10f, 0}}, {{0, 0}, {1, 0}, {3e-10f, 0}}},
        {"neighbouring floats far out are distinct", {{1e6f, 0}, {std::nextafter(1e6f, 2e6f), 0}},
         {{1e6f, 0}, {std::nextafter(1e6f, 2e6f), 0}}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Same(Cleaned(c.in), c.out)) << c.what;
    }
}

TEST(KyRemoveRepeatedPoints, NothingDroppedKeepsTheArray)
{
    // A loop with no repeats: the pointer and count are unchanged afterwards, so nothing is moved
    // or reallocated when nothing is dropped.
    Ky2dPoint* points = HeapCopy(Loop{{0, 0}, {1, 0}, {0, 1}});
    Ky2dPoint* before = points;
    int count = 3;
    KyRemoveRepeatedPoints(points, count);
    EXPECT_EQ(points, before);
    EXPECT_EQ(count, 3);
    std::free(points);
}

// Clusters of nearly equal points, near the origin and far from it, checked
// against the rule applied to every kept point in turn.
TEST(KyRemoveRepeatedPoints, AgreesWithComparingEveryKeptPoint)
{
    std::mt19937_64 random(99);
    std::uniform_int_distribution<int> centre(0, 5);
    std::uniform_int_distribution<int> offset(-3, 3);
    const double origins[] = {0.0, 1.0, 12345.678, -1e6};
    for (const double origin : origins) {
        Loop doubles;
        std::vector<Ky2dPointGL> floats;
        for (int i = 0; i < 400; ++i) {
            // Centres fall on a 6 by 6 integer grid shifted by the origin, so the 400 points
            // cluster heavily. Near the origin, offsets of up to three steps of 4e-16 put cluster
            // members on either side of the 1e-15 tolerance. At the larger origins the offsets are
            // below the spacing of doubles, so the points repeat exactly.
            const double x = origin + centre(random);
            const double y = origin - centre(random);
            doubles.push_back({x + offset(random) * 4e-16, y + offset(random) * 4e-16});
            floats.push_back({static_cast<float>(x + offset(random) * 4e-11),
                              static_cast<float>(y + offset(random) * 4e-11)});
        }
        const auto doubleDiff = [](double a, double b) { return a - b; };
        // Subtracting in float makes the reference judge each difference as float arithmetic would
        // round it, not as the exact double difference.
        const auto floatDiff = [](double a, double b) {
            return static_cast<double>(static_cast<float>(a) - static_cast<float>(b));
        };
        EXPECT_TRUE(Same(Cleaned(doubles), ReferenceCleaned(doubles, 1e-15, doubleDiff))) << origin;
        EXPECT_TRUE(Same(Cleaned(floats), ReferenceCleaned(floats, 1e-10, floatDiff))) << origin;
    }
}

TEST(KyPolygonOrientation, SignOfTheAreaInBothPrecisions)
{
    struct Case
    {
        const char* what;
        Loop loop;
        int orientation;
    };
    // The expected value is -1 for counterclockwise, 1 for clockwise and 0 when no area is
    // enclosed. The crescent and comb have more reflex than convex corners, so a majority of
    // corner turns would give the opposite sign; the expectations follow the sign of the area
    // instead.
    const Case cases[] = {
        {"counterclockwise triangle", {{0, 0}, {1, 0}, {0, 1}}, -1},
        {"clockwise triangle", {{0, 0}, {0, 1}, {1, 0}}, 1},
        {"crescent, more reflex than convex corners", Crescent(), -1},
        {"clockwise crescent", Reversed(Crescent()), 1},
        {"comb", Comb(), -1},
        {"clockwise comb", Reversed(Comb()), 1},
        {"points on one line", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 0},
        {"two points", {{0, 0}, {1, 1}}, 0},
        {"unit square far from the origin", {{1e4, 1e4}, {1e4 + 1, 1e4}, {1e4 + 1, 1e4 + 1}, {1e4, 1e4 + 1}}, -1},
    };
    // Each case runs on the double points and again narrowed to float, so both point forms must
    // give the same answer.
    for (const Case& c : cases) {
        EXPECT_EQ(KyPolygonOrientation(c.loop.data(), static_cast<int>(c.loop.size())), c.orientation) << c.what;
        const std::vector<Ky2dPointGL> narrowed = Narrowed(c.loop);
        EXPECT_EQ(KyPolygonOrientation(narrowed.data(), static_cast<int>(narrowed.size())), c.orientation)
            << c.what << " (float)";
    }
}

TEST(KyIsConvexPolygon, TurnsOfTheCorners)
{
    struct Case
    {
        const char* what;
        std::vector<Ky2dPointGL> loop;
        int convex;
    };
    // Convexity is 1 in either direction. It is -1 when corners turn both ways, as at the L's
    // inner corner (1,1). It is 0 with fewer than three points or no turn at all. A
    // straight-through point such as (1,0) does not break convexity.
    const Case cases[] = {
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, 1},
        {"clockwise triangle", {{0, 0}, {0, 1}, {1, 0}}, 1},
        {"square with a point in the middle of a side", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, 1},
        {"points on one line", {{0, 0}, {1, 1}, {2, 2}}, 0},
        {"L-shaped hexagon", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, -1},
        {"two points", {{0, 0}, {1, 0}}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KyIsConvexPolygon(c.loop.data(), static_cast<int>(c.loop.size())), c.convex) << c.what;
    }
}

TEST(KyTriangulatePolygon, ClockwiseLoopComesOutReversed)
{
    const std::vector<Ky2dPointGL> square{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    Ky2dPointGL* points = nullptr;
    uint16_t* indices = nullptr;
    int indexCount = 0;
    int pointCount = 0;
    // The input square is clockwise. The outputs are new arrays owned by the caller and freed with
    // std::free; the points come back reversed, and two triangles (six indices) cover the unit
    // area.
    ASSERT_TRUE(KyTriangulatePolygon(square.data(), 4, points, indices, indexCount, pointCount));
    ASSERT_EQ(pointCount, 4);
    const std::vector<Ky2dPointGL> out(points, points + 4);
    EXPECT_TRUE(Same(out, std::vector<Ky2dPointGL>{{1, 0}, {1, 1}, {0, 1}, {0, 0}}));
    EXPECT_EQ(indexCount, 6);
    EXPECT_DOUBLE_EQ(TrianglesArea(points, indices, indexCount), 1.0);
    std::free(points);
    std::free(indices);
}

TEST(KyTriangulatePolygon, FewerThanThreePointsWriteNothing)
{
    const Loop two{{0, 0}, {1, 0}};
    // Sentinels in every output show that a two-point loop returns false without writing anything.
    Ky2dPoint sentinelPoint;
    Ky2dPoint* points = &sentinelPoint;
    uint16_t sentinelIndex = 0;
    uint16_t* indices = &sentinelIndex;
    int indexCount = -7;
    int pointCount = -8;
    EXPECT_FALSE(KyTriangulatePolygon(two.data(), 2, points, indices, indexCount, pointCount));
    EXPECT_EQ(points, &sentinelPoint);
    EXPECT_EQ(indices, &sentinelIndex);
    EXPECT_EQ(indexCount, -7);
    EXPECT_EQ(pointCount, -8);
}
