/*
 * Removes near-repeated points from a polygon loop, finds a loop's orientation and convexity, and
 * triangulates a loop with KyPolygonTriangulator, each for double (Ky2dPoint) and float
 * (Ky2dPointGL) points. Repeat removal and triangulation are templates shared by both point types;
 * orientation and convexity are written out per type. Triangulation first calls
 * KyPolygonOrientation, so that a clockwise loop is fed to the triangulator reversed. The
 * triangulator's vertices and triangles are then copied into new malloc blocks, with its 1-based
 * vertex ids turned into 0-based indices.
 */
#include "render/KyPolygonHelpers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "render/KyPolygonTriangulator.h"

namespace
{
// Absolute tolerances, not scaled by the size of the coordinates.
constexpr double kRepeatToleranceDouble = 1e-15;
constexpr double kRepeatToleranceFloat = 1e-10;

bool IsFinite(const Ky2dPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool IsFinite(const Ky2dPointGL& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool WithinTolerance(double d, double tolerance)
{
    return d >= -tolerance && d <= tolerance;
}

// Kept minus visited, in the precision of the point type.
bool NearPoint(const Ky2dPoint& kept, const Ky2dPoint& visited)
{
    return WithinTolerance(kept.x - visited.x, kRepeatToleranceDouble) &&
           WithinTolerance(kept.y - visited.y, kRepeatToleranceDouble);
}

bool NearPoint(const Ky2dPointGL& kept, const Ky2dPointGL& visited)
{
    const float dx = kept.x - visited.x;
    const float dy = kept.y - visited.y;
    // The differences are rounded to float before they are compared with the double tolerance.
    return WithinTolerance(dx, kRepeatToleranceFloat) && WithinTolerance(dy, kRepeatToleranceFloat);
}

// Every point is tested against all points kept before it. Rather than a scan
// of all of them, only those whose x lies in a window around the visited x are
// looked at: `reach` is wide enough that no point outside the window can pass
// the test, whatever the rounding of the differences (`unitRoundoff` is that
// of the point type), so the result is the same.
template <class Point>
void RemoveRepeated(Point*& points, int& count, double tolerance, double unitRoundoff)
{
    if (points == nullptr || count < 2) {
        return;
    }
    const int n = count;
    std::vector<int> byX;
    byX.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (IsFinite(points[i])) {
            byX.push_back(i);
        }
    }
    // Ties are broken by index, so the order is fully determined. Non-finite points were left out
    // of byX, so the comparison stays a strict ordering and such points are never candidates.
    std::sort(byX.begin(), byX.end(), [points](int a, int b) {
        return points[a].x < points[b].x || (points[a].x == points[b].x && a < b);
    });
    std::vector<double> xs(byX.size());
    for (std::size_t k = 0; k < byX.size(); ++k) {
        xs[k] = points[byX[k]].x;
    }

    std::vector<char> keep(static_cast<std::size_t>(n), 1);
    int kept = n;
    for (int i = 0; i < n; ++i) {
        const Point& visited = points[i];
        if (!IsFinite(visited)) {
            continue;
        }
        const double x = visited.x;
        // The window is wider than twice the tolerance to cover rounding in the differences. For a
        // float point at x = 1000, reach = 2e-10 + 4 * 1.19e-7 * 1000, about 4.8e-4. For a double
        // point at the same x it is about 8.9e-13.
        const double reach = 2.0 * tolerance + 4.0 * unitRoundoff * std::fabs(x);
        const auto from = std::lower_bound(xs.begin(), xs.end(), x - reach);
        const auto to = std::upper_bound(from, xs.end(), x + reach);
        for (auto it = from; it != to; ++it) {
            const int j = byX[static_cast<std::size_t>(it - xs.begin())];
            // Only earlier points that were kept count. With A, B and C in a row, where B is near
            // A and C is near B but not near A, B is dropped and C stays.
            if (j < i && keep[j] && NearPoint(points[j], visited)) {
                keep[i] = 0;
                --kept;
                break;
            }
        }
    }
    if (kept == n) {
        return;
    }

    Point* cleaned = static_cast<Point*>(std::malloc(sizeof(Point) * static_cast<std::size_t>(kept)));
    // Without memory for a fitted block, the kept points close up in the old one.
    Point* target = cleaned != nullptr ? cleaned : points;
    int k = 0;
    for (int i = 0; i < n; ++i) {
        if (keep[i]) {
            target[k++] = points[i];
        }
    }
    if (cleaned != nullptr) {
        std::free(points);
        points = cleaned;
    }
    count = kept;
}

template <class Point>
bool TriangulateLoop(const Point* points, int count, Point*& outPoints, uint16_t*& outIndices, int& outIndexCount,
                     int& outPointCount)
{
    if (points == nullptr || count < 3) {
        return false;
    }
    // Orientation 1 means clockwise. The triangulator needs a counterclockwise outer contour, so
    // the points are fed in reverse, and outPoints later comes out in that reversed order.
    const bool reversed = KyPolygonOrientation(points, count) == 1;

    // Resetting the counter makes each boundary edge's id equal its first vertex's id. The steps
    // below must run in this order; the triangulator is used once.
    KyPolygonTriangulator::ResetEdgeIds();
    KyPolygonTriangulator triangulator;
    triangulator.BeginContour(static_cast<unsigned>(count));
    for (int k = 0; k < count; ++k) {
        const Point& p = points[reversed ? count - 1 - k : k];
        triangulator.AddPoint(p.x, p.y);
    }
    triangulator.EndContour();
    triangulator.BuildEdges();
    triangulator.ClassifyVertices();
    if (!triangulator.Triangulate()) {
        return false;
    }

    // The vertex map is ordered by id, 1 to N. So output slot k holds vertex id k + 1, which is
    // why each index below is id - 1.
    const auto& vertices = triangulator.Vertices();
    const auto& triangles = triangulator.Triangles();
    Point* pointsOut = static_cast<Point*>(std::malloc(sizeof(Point) * vertices.size()));
    // A success with no triangles gives a null index array and an index count of 0. The null check
    // that follows only fails when triangles exist.
    uint16_t* indicesOut =
        triangles.empty() ? nullptr : static_cast<uint16_t*>(std::malloc(sizeof(uint16_t) * 3 * triangles.size()));
    if (pointsOut == nullptr || (indicesOut == nullptr && !triangles.empty())) {
        std::free(pointsOut);
        std::free(indicesOut);
        return false;
    }
    std::size_t k = 0;
    for (const auto& entry : vertices) {
        pointsOut[k].x = static_cast<decltype(Point::x)>(entry.second.x);
        pointsOut[k].y = static_cast<decltype(Point::y)>(entry.second.y);
        ++k;
    }
    k = 0;
    for (const KyPolygonTriangulator::Triangle& triangle : triangles) {
        for (const uint32_t id : triangle) {
            // The cast keeps the low 16 bits, so ids above 65,536 wrap.
            indicesOut[k++] = static_cast<uint16_t>(id - 1);
        }
    }
    outPoints = pointsOut;
    outIndices = indicesOut;
    outIndexCount = static_cast<int>(3 * triangles.size());
    outPointCount = static_cast<int>(vertices.size());
    return true;
}
} // namespace

void KyRemoveRepeatedPoints(Ky2dPoint*& points, int& count)
{
    RemoveRepeated(points, count, kRepeatToleranceDouble, DBL_EPSILON);
}

void KyRemoveRepeatedPoints(Ky2dPointGL*& points, int& count)
{
    RemoveRepeated(points, count, kRepeatToleranceFloat, FLT_EPSILON);
}

// Twice the signed area, summed as a fan from the first point: the same
// shoelace sum, but the products stay small for loops far from the origin.
int KyPolygonOrientation(const Ky2dPoint* points, int count)
{
    if (points == nullptr || count < 3) {
        return 0;
    }
    const Ky2dPoint& o = points[0];
    double area2 = 0.0;
    for (int i = 1; i + 1 < count; ++i) {
        const Ky2dPoint& a = points[i];
        const Ky2dPoint& b = points[i + 1];
        // Worked example: the square (0,0), (1,0), (1,1), (0,1) adds 1 + 1, giving area2 = 2 > 0,
        // so it returns -1 (counterclockwise).
        area2 += (a.x - o.x) * (b.y - o.y) - (b.x - o.x) * (a.y - o.y);
    }
    return area2 > 0.0 ? -1 : (area2 < 0.0 ? 1 : 0);
}

int KyPolygonOrientation(const Ky2dPointGL* points, int count)
{
    if (points == nullptr || count < 3) {
        return 0;
    }
    const Ky2dPointGL& o = points[0];
    double area2 = 0.0;
    for (int i = 1; i + 1 < count; ++i) {
        const float ax = points[i].x - o.x;
        const float ay = points[i].y - o.y;
        const float bx = points[i + 1].x - o.x;
        const float by = points[i + 1].y - o.y;
        const float left = ax * by;
        const float right = bx * ay;
        // The differences and products are rounded to float; only their difference and the running
        // sum are taken in double.
        area2 += static_cast<double>(left) - static_cast<double>(right);
    }
    return area2 > 0.0 ? -1 : (area2 < 0.0 ? 1 : 0);
}

int KyIsConvexPolygon(const Ky2dPointGL* points, int count)
{
    if (points == nullptr || count < 3) {
        return 0;
    }
    bool turnsLeft = false;
    bool turnsRight = false;
    for (int k = 0; k < count; ++k) {
        const Ky2dPointGL& a = points[k];
        // The indices wrap with %, so each of the count corners is tested, including the two that
        // close the loop.
        const Ky2dPointGL& b = points[(k + 1) % count];
        const Ky2dPointGL& c = points[(k + 2) % count];
        const float left = (b.x - a.x) * (c.y - b.y);
        const float right = (b.y - a.y) * (c.x - b.x);
        // A zero cross product is a straight corner and sets neither flag. The function returns -1
        // as soon as both turn directions have been seen.
        const double cross = static_cast<double>(left) - static_cast<double>(right);
        if (cross < 0.0) {
            turnsRight = true;
        } else if (cross > 0.0) {
            turnsLeft = true;
        }
        if (turnsLeft && turnsRight) {
            return -1;
        }
    }
    return (turnsLeft || turnsRight) ? 1 : 0;
}

bool KyTriangulatePolygon(const Ky2dPoint* points, int count, Ky2dPoint*& outPoints, uint16_t*& outIndices,
                          int& outIndexCount, int& outPointCount)
{
    return TriangulateLoop(points, count, outPoints, outIndices, outIndexCount, outPointCount);
}

bool KyTriangulatePolygon(const Ky2dPointGL* points, int count, Ky2dPointGL*& outPoints,
                          uint16_t*& outIndices, int& outIndexCount, int& outPointCount)
{
    return TriangulateLoop(points, count, outPoints, outIndices, outIndexCount, outPointCount);
}
