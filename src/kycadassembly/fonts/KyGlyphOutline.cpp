/*
 * Turns contours of on-curve and control points into closed point lists for filling.
 * closedContourFrom rotates a contour to a starting point and closes it. flattenOutlineContour
 * then walks runs of one on-curve point followed by control points and samples each run as a
 * Bezier curve through PointOnBez and AllBernstein. appendSmoothOutlineContour instead keeps the
 * control points and records where each curve starts. Both functions append to the caller's array
 * with x shifted by 10.
 */
#include "KyGlyphOutline.h"

#include <vector>

namespace KyTTF
{
namespace
{
constexpr double kShiftX = 10.0;
constexpr int kSamplesPerCurve = 5;

// A point whose tag has its low two bits zero is a control point.
bool isOnCurve(const KYPOINT& p) { return (p.tag & 3) != 0; }

void appendPoint(KcArray<KcGePoint3d>& out, double x, double y) { out.append(KcGePoint3d(x + kShiftX, y, 0.0)); }
} // namespace

std::vector<KYPOINT> closedContourFrom(const KYPOINT* points, int count, bool (*isStart)(const KYPOINT&))
{
    int start = 0;
    while (start < count && !isStart(points[start]))
        ++start;
    // When no point qualifies, the contour keeps its own order from point 0.
    if (start == count)
        start = 0;
    std::vector<KYPOINT> ring(points + start, points + count);
    ring.insert(ring.end(), points, points + start);
    if (!ring.empty() && (ring.front().x != ring.back().x || ring.front().y != ring.back().y))
        ring.push_back(ring.front());
    return ring;
}

// Builds each degree from the last in place with B(k,j) = (1-t) B(k,j-1) + t B(k-1,j-1). For
// example, n = 2 and t = 0.5 gives 0.25, 0.5, 0.25.
void AllBernstein(int n, double t, double* b)
{
    b[0] = 1.0;
    for (int j = 1; j <= n; ++j)
    {
        double previous = 0.0;
        for (int k = 0; k < j; ++k)
        {
            const double old = b[k];
            b[k] = old * (1 - t) + previous * t;
            previous = old;
        }
        b[j] = previous * t;
    }
}

void PointOnBez(const KYPOINT* p, int n, double t, KYPOINT* result)
{
    double b[kMaxBezierDegree + 1];
    AllBernstein(n, t, b);
    result->x = 0;
    result->y = 0;
    for (int i = 0; i <= n; ++i)
    {
        result->x += b[i] * p[i].x;
        result->y += b[i] * p[i].y;
    }
}

int flattenOutlineContour(const KYPOINT* points, int count, KcArray<KcGePoint3d>& out)
{
    if (!points || count < 3)
        return 0;
    const std::vector<KYPOINT> ring = closedContourFrom(points, count, isOnCurve);
    const int m = static_cast<int>(ring.size());
    const int before = out.length();
    for (int i = 0; i < m;)
    {
        int controls = 0;
        if (isOnCurve(ring[i]))
            while (i + 1 + controls < m && !isOnCurve(ring[i + 1 + controls]))
                ++controls;
        const int degree = controls + 1;
        // A curve needs its end point; a run too long for the coefficient array is taken point by point.
        if (controls == 0 || i + degree >= m || degree > kMaxBezierDegree)
        {
            appendPoint(out, ring[i].x, ring[i].y);
            ++i;
            continue;
        }
        // t runs 0, 0.25, 0.5, 0.75, 1. The end point is sampled at t = 1, and i then lands on it,
        // so it is appended again as the next run begins.
        for (int s = 0; s < kSamplesPerCurve; ++s)
        {
            KYPOINT sample;
            PointOnBez(&ring[i], degree, s / double(kSamplesPerCurve - 1), &sample);
            appendPoint(out, sample.x, sample.y);
        }
        i += degree;
    }
    return out.length() - before;
}

int appendSmoothOutlineContour(const KYPOINT* points, int count, KcArray<KcGePoint3d>& out, KcArray<int>& curveStarts)
{
    if (!points || count < 3)
        return 0;
    const std::vector<KYPOINT> ring =
        closedContourFrom(points, count, [](const KYPOINT& p) { return (p.tag & 3) == 1; });
    const int before = out.length();
    out.append(KcGePoint3d(ring[0].x + kShiftX, ring[0].y, 0.0));
    const int m = static_cast<int>(ring.size());
    for (int i = 1; i < m; ++i)
    {
        const KYPOINT& p = ring[i];
        const KcGePoint3d q(p.x + kShiftX, p.y, 0.0);
        // The last point, the ring's closing repeat, is always treated as on the curve.
        if (isOnCurve(p) || i == m - 1)
        {
            if (q != out.last())
                out.append(q);
            continue;
        }
        curveStarts.append(out.length() - 1);
        out.append(q);
        // Two control points in a row get the on-curve midpoint that quadratic outlines imply
        // between them.
        if (i + 1 < m && !isOnCurve(ring[i + 1]))
            appendPoint(out, (p.x + ring[i + 1].x) / 2, (p.y + ring[i + 1].y) / 2);
    }
    return out.length() - before;
}
} // namespace KyTTF
