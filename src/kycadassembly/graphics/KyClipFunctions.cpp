/*
 * Clips lines and polygons against axis-aligned rectangles, and tests points against segments and
 * infinite lines. Clip runs outcode (Cohen–Sutherland) clipping on one segment. RegionClip passes
 * a polygon through clipByEdge once per rectangle edge (Sutherland–Hodgman). Each edge is written
 * by lineThrough as A x + B y + C with the inside positive, and crossing solves for where an edge
 * meets a polygon side. SpaceData::RegionClip applies this to its search space.
 */
#include "KyClipFunctions.h"

#include <cmath>

#include "SpaceData.h"

namespace
{
// Outcode bits of KyT::Clip.
constexpr int kBelow = 2;
constexpr int kAbove = 1;
constexpr int kRight = 8;
constexpr int kLeft = 4;

// Y and x are tested independently, so a point below and to the left gets 2|4 = 6. A point exactly
// on the boundary counts as inside.
int outcode(double x, double y, double minX, double minY, double maxX, double maxY)
{
    int code = 0;
    if (y < minY)
        code |= kBelow;
    else if (y > maxY)
        code |= kAbove;
    if (x < minX)
        code |= kLeft;
    else if (x > maxX)
        code |= kRight;
    return code;
}

// The line A x + B y + C = 0 through two points.
struct LineEq
{
    double a, b, c;
};

// The coefficients are chosen so that both points satisfy the equation. For (0,0) to (2,0): a = 0,
// b = -2, c = 0, which is -2y = 0. The positive side lies to the right of travel from the first
// point to the second.
LineEq lineThrough(double x1, double y1, double x2, double y2)
{
    const double a = y2 - y1;
    const double b = x1 - x2;
    return {a, b, -(x1 * a) - b * y1};
}

KcGePoint2d crossing(const LineEq& edge, const KcGePoint2d& p, const KcGePoint2d& q)
{
    // The intersection is solved by Cramer's rule. clipByEdge calls this only when p and q lie on
    // opposite sides of the edge, so the two lines are not parallel.
    const LineEq other = lineThrough(p.x, p.y, q.x, q.y);
    const double det = edge.a * other.b - other.a * edge.b;
    return KcGePoint2d((edge.b * other.c - other.b * edge.c) / det, (other.a * edge.c - edge.a * other.c) / det);
}

// Keeps what lies strictly on the positive side of `edge`.
void clipByEdge(const std::vector<KcGePoint2d>& input, const LineEq& edge, std::vector<KcGePoint2d>& output)
{
    output.clear();
    if (input.size() < 2)
        return;
    auto inside = [&](const KcGePoint2d& p) { return edge.a * p.x + edge.b * p.y + edge.c > 0.0; };
    // Starting with the last vertex as previous means the closing side of the polygon is clipped
    // too. Fewer than two vertices give an empty output.
    KcGePoint2d previous = input.back();
    bool previousIn = inside(previous);
    for (const KcGePoint2d& current : input) {
        const bool currentIn = inside(current);
        // There are four cases: in to in keeps current; out to in adds the crossing and then
        // current; in to out adds only the crossing; out to out adds nothing.
        if (currentIn) {
            if (!previousIn)
                output.push_back(crossing(edge, previous, current));
            output.push_back(current);
        } else if (previousIn) {
            output.push_back(crossing(edge, previous, current));
        }
        previous = current;
        previousIn = currentIn;
    }
}
} // namespace

namespace KyT
{
// Returns false when no part of the segment lies in the rectangle; otherwise it writes the clipped
// endpoints. For the rectangle 0..10 and the segment (-5,5) to (5,5): the first end has code 4,
// moves to (0,5), and gets code 0, giving (0,5) to (5,5).
bool Clip(double minX, double minY, double maxX, double maxY, double x1, double y1, double x2, double y2,
          double& outX1, double& outY1, double& outX2, double& outY2)
{
    int code1 = outcode(x1, y1, minX, minY, maxX, maxY);
    int code2 = outcode(x2, y2, minX, minY, maxX, maxY);
    while (code1 | code2) {
        // Both ends lie beyond the same side, so the whole segment is rejected at once.
        if (code1 & code2)
            return false;
        // The first end is moved if it is outside, otherwise the second. One boundary is cut per
        // pass, in the order below, above, right, left. The ends are not both past the chosen
        // side, so the denominator is nonzero.
        const int code = code1 ? code1 : code2;
        double x = 0.0, y = 0.0;
        if (code & kBelow) {
            y = minY;
            x = x1 + (x2 - x1) * (minY - y1) / (y2 - y1);
        } else if (code & kAbove) {
            y = maxY;
            x = x1 + (x2 - x1) * (maxY - y1) / (y2 - y1);
        } else if (code & kRight) {
            x = maxX;
            y = y1 + (y2 - y1) * (maxX - x1) / (x2 - x1);
        } else {
            x = minX;
            y = y1 + (y2 - y1) * (minX - x1) / (x2 - x1);
        }
        // A NaN crossing would loop for ever; nothing of such a segment is kept.
        if (!(x == x) || !(y == y))
            return false;
        if (code == code1) {
            x1 = x;
            y1 = y;
            code1 = outcode(x1, y1, minX, minY, maxX, maxY);
        } else {
            x2 = x;
            y2 = y;
            code2 = outcode(x2, y2, minX, minY, maxX, maxY);
        }
    }
    outX1 = x1;
    outY1 = y1;
    outX2 = x2;
    outY2 = y2;
    return true;
}

// True when the infinite line through (x3,y3) and (x4,y4) crosses or touches the rectangle with
// corners (x1,y1) and (x2,y2). The signed corner distances must not all share a sign, and a corner
// exactly on the line counts. A zero-length line gives true. For the line y = 5 against 0..10, the
// corners give +5 and -5, so the result is true.
bool LineIntersectsRectangle(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    const double a = y4 - y3;
    const double b = x3 - x4;
    const double c = y3 * x4 - x3 * y4;
    const double length = std::sqrt(a * a + b * b);
    if (!(length > 0.0))
        return true;
    const double corners[4][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    int positive = 0, negative = 0;
    for (const auto& corner : corners) {
        const double distance = (a * corner[0] + b * corner[1] + c) / length;
        if (distance == 0.0)
            return true;
        if (distance > 0.0)
            ++positive;
        else
            ++negative;
    }
    return positive != 0 && negative != 0;
}

bool PointOnLine(double x1, double y1, double x2, double y2, double x, double y, double tolerance)
{
    const double t = tolerance;
    // A bounding-box test with tolerance comes first. Then the code takes the corner opposite the
    // longest side of the triangle p1, p2, p and measures its perpendicular distance to that side.
    // When p lies between the ends, the segment is the longest side, so this is p's distance from
    // it.
    const bool inX = (x >= x1 - t && x <= x2 + t) || (x >= x2 - t && x <= x1 + t);
    const bool inY = (y >= y1 - t && y <= y2 + t) || (y >= y2 - t && y <= y1 + t);
    if (!inX || !inY)
        return false;
    const KcGePoint2d p1(x1, y1), p2(x2, y2), p(x, y);
    const double segment = (p2 - p1).lengthSqrd();
    const double fromSecond = (p - p2).lengthSqrd();
    const double fromPoint = (p1 - p).lengthSqrd();
    // The longest side of the triangle and the corner opposite it.
    KcGePoint2d a = p1, b = p2, opposite = p;
    if (!(segment >= fromSecond && segment >= fromPoint)) {
        if (fromSecond >= fromPoint) {
            a = p2;
            b = p;
            opposite = p1;
        } else {
            a = p;
            b = p1;
            opposite = p2;
        }
    }
    const KcGeVector2d side = b - a;
    const double length = side.length();
    const KcGeVector2d offset = opposite - a;
    // If that side has zero length, all three points coincide in pairs, and the plain distance to
    // the opposite corner is used.
    const double distance = length > 0.0 ? std::fabs(side.x * offset.y - side.y * offset.x) / length
                                         : offset.length();
    return distance <= t;
}

// Tests collinearity with the infinite line through the two points. The cross product divided by
// both lengths is the sine of the angle between the direction and the offset, and it must be at
// most 1e-10.
bool PointOnXLine(double x1, double y1, double x2, double y2, double x, double y)
{
    constexpr double kTolerance = 1e-10;
    const double dx = x2 - x1, dy = y2 - y1;
    const double ox = x - x1, oy = y - y1;
    const double d = std::sqrt(dx * dx + dy * dy);
    // A degenerate line accepts only points at the first point. A point at the first point is
    // accepted for any line.
    if (d < kTolerance)
        return std::fabs(ox) <= kTolerance && std::fabs(oy) <= kTolerance;
    const double e = std::sqrt(ox * ox + oy * oy);
    if (e < kTolerance)
        return true;
    return std::fabs(dx * oy - dy * ox) / (d * e) <= kTolerance;
}

bool RegionClip(std::vector<KcGePoint2d>& polygon, double minX, double minY, double maxX, double maxY)
{
    // At least three vertices are needed. If fewer than three survive the four passes, the result
    // is false and the polygon is left untouched; otherwise the polygon is replaced by the clipped
    // one.
    if (polygon.size() < 3)
        return false;
    // Clockwise, so that the inside lies on the positive side of each edge.
    const LineEq edges[4] = {lineThrough(maxX, minY, minX, minY), lineThrough(maxX, maxY, maxX, minY),
                             lineThrough(minX, maxY, maxX, maxY), lineThrough(minX, minY, minX, maxY)};
    std::vector<KcGePoint2d> working = polygon;
    std::vector<KcGePoint2d> output;
    // Each pass reads working and writes output, and the swap makes the result the next pass's
    // input.
    for (const LineEq& edge : edges) {
        clipByEdge(working, edge, output);
        working.swap(output);
    }
    if (working.size() < 3)
        return false;
    polygon.swap(working);
    return true;
}
} // namespace KyT

bool SpaceData::RegionClip(std::vector<KcGePoint2d>& polygon) const
{
    // Clips against the search space from the origin to (uiX2, uiY2).
    return KyT::RegionClip(polygon, 0.0, 0.0, double(m_searchSpace.uiX2), double(m_searchSpace.uiY2));
}
