#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Ky2dPoint.h"

// Loops and measures shared by the triangulation tests.
namespace KyPolygonTestShapes
{
using Loop = std::vector<Ky2dPoint>;

// Counterclockwise crescent: 4 points of the circle of radius 10 from -90 to
// 90 degrees, then 9 points of the circle centred at (-6, 0) through (0, +-10),
// on the way back down. 4 convex corners, 9 reflex ones.
inline Loop Crescent()
{
    const double pi = 3.14159265358979323846;
    Loop loop;
    for (int k = 0; k < 4; ++k) {
        const double a = -pi / 2 + k * pi / 3;
        loop.push_back({10 * std::cos(a), 10 * std::sin(a)});
    }
    const double r = std::sqrt(136.0);
    const double top = std::atan2(10.0, 6.0);
    for (int k = 1; k <= 9; ++k) {
        const double a = top - k * (2 * top) / 10;
        loop.push_back({-6 + r * std::cos(a), r * std::sin(a)});
    }
    return loop;
}

// Counterclockwise comb 9 wide and 6 high with three teeth; the bottom of each
// of its two gaps is a half circle of 8 points. 8 convex corners, 16 reflex.
inline Loop Comb()
{
    const double pi = 3.14159265358979323846;
    Loop loop{{0, 0}, {9, 0}, {9, 6}, {8, 6}};
    auto gap = [&](double centre) {
        for (int k = 0; k < 8; ++k) {
            const double a = -k * pi / 7;
            loop.push_back({centre + 1.5 * std::cos(a), 3 + 1.5 * std::sin(a)});
        }
    };
    gap(6.5);
    loop.push_back({5, 6});
    loop.push_back({4, 6});
    gap(2.5);
    loop.push_back({1, 6});
    loop.push_back({0, 6});
    return loop;
}

inline Loop Reversed(Loop loop)
{
    return Loop(loop.rbegin(), loop.rend());
}

// A malloc'd copy, as the entry points that take a loop over want it.
template <class Point>
Point* HeapCopy(const std::vector<Point>& loop)
{
    auto* copy = static_cast<Point*>(std::malloc(sizeof(Point) * (loop.empty() ? 1 : loop.size())));
    for (std::size_t i = 0; i < loop.size(); ++i) {
        copy[i] = loop[i];
    }
    return copy;
}

inline std::vector<Ky2dPointGL> Narrowed(const Loop& loop)
{
    std::vector<Ky2dPointGL> out;
    for (const Ky2dPoint& p : loop) {
        out.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    }
    return out;
}

// Unsigned area of a simple loop.
template <class Point>
double LoopArea(const std::vector<Point>& loop)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const Point& a = loop[i];
        const Point& b = loop[(i + 1) % loop.size()];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::fabs(sum) / 2;
}

template <class Point>
double TriangleArea(const Point& a, const Point& b, const Point& c)
{
    return std::fabs((static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
                     (static_cast<double>(c.x) - a.x) * (static_cast<double>(b.y) - a.y)) /
           2;
}

// Summed unsigned area of indexed triangles.
template <class Point>
double TrianglesArea(const Point* points, const uint16_t* indices, int indexCount)
{
    double sum = 0.0;
    for (int i = 0; i + 2 < indexCount; i += 3) {
        sum += TriangleArea(points[indices[i]], points[indices[i + 1]], points[indices[i + 2]]);
    }
    return sum;
}

// Even-odd containment.
template <class Point>
bool Inside(const std::vector<Point>& loop, double x, double y)
{
    bool inside = false;
    for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
        const double xi = loop[i].x, yi = loop[i].y, xj = loop[j].x, yj = loop[j].y;
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) {
            inside = !inside;
        }
    }
    return inside;
}

// True when the centroid of every indexed triangle lies inside the loop.
template <class Point, class LoopPoint>
bool CentroidsInside(const std::vector<LoopPoint>& loop, const Point* points, const uint16_t* indices,
                     int indexCount)
{
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const Point& a = points[indices[i]];
        const Point& b = points[indices[i + 1]];
        const Point& c = points[indices[i + 2]];
        if (!Inside(loop, (a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0)) {
            return false;
        }
    }
    return true;
}
} // namespace KyPolygonTestShapes
