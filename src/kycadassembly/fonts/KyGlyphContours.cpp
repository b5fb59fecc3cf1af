/*
 * Prepares glyph outlines for filling. groupGlyphContours first splits every contour at its
 * self-crossings and writes the grown sizes back. It then takes each contour's signed area, sorts
 * the contours largest first, and inverts the winding flags if needed so the largest counts as
 * filled. Each contour then gets its smallest enclosing contour as parent, found with the even-odd
 * test of isPointInClosedContour. Outer contours, each followed by its direct holes, go into the
 * index list, which triangulateContourGroups cuts back into groups for triangulation.
 */
#include "KyGlyphContours.h"

#include "KyTrueTypeTriangulator.h"

#include "KcGeLineSeg2d.h"
#include "KcGeTol.h"

#include <algorithm>
#include <cmath>

namespace KyTTF
{
namespace
{
constexpr double kItalicSlant = 0.3490658503988659; // 20 degrees
// A contour whose doubled area is at or below this is left out of the grouping.
constexpr double kNoArea = 1e-10;
constexpr double kOnEdge = 1e-10;
// With at most this many contours, every contour is nested with a thorough point test that
// rewrites the flags. With more, only flagged contours look for a parent, using two sample points.
constexpr int kFewContours = 8;

KcGePoint2d flat(const KcGePoint3d& p) { return KcGePoint2d(p.x, p.y); }

// area is the absolute doubled signed area. firstPoint points into the shared points array, and
// start is its index there. parent is an index into the sorted records, or -1.
struct ContourRecord
{
    double area;
    bool flag; // wound negatively; after orientation and nesting: a hole
    const KcGePoint3d* firstPoint;
    int count;
    int start;
    int parent;
};

// Segments whose boxes lie apart by more than the point tolerance cannot meet;
// this spares the full intersection for most pairs of a contour.
bool boxesApart(const KcGePoint2d& a, const KcGePoint2d& b, const KcGePoint2d& c, const KcGePoint2d& d)
{
    // The margin is twice the point tolerance, so segments that touch within tolerance still reach
    // intersectWith.
    const double margin = 2 * KcGeContext::gTol.equalPoint();
    return std::max(a.x, b.x) + margin < std::min(c.x, d.x) || std::max(c.x, d.x) + margin < std::min(a.x, b.x) ||
           std::max(a.y, b.y) + margin < std::min(c.y, d.y) || std::max(c.y, d.y) + margin < std::min(a.y, b.y);
}

bool inside(const ContourRecord& m, const KcGePoint3d& p) { return isPointInClosedContour(m.count, m.firstPoint, p); }

// A contour of more than 5 points is judged by three samples: its first, middle and third point.
// For example, 9 points tests indices 0, 4 and 3. A smaller contour must have every point and
// every edge midpoint inside.
bool liesInFewContours(const ContourRecord& k, const ContourRecord& m)
{
    const KcGePoint3d* p = k.firstPoint;
    if (k.count > 5)
        return inside(m, p[0]) && inside(m, p[k.count / 2]) && inside(m, p[k.count / 3]);
    for (int i = 0; i < k.count; ++i)
    {
        if (!inside(m, p[i]))
            return false;
        if (i + 1 < k.count && !inside(m, KcGePoint3d((p[i].x + p[i + 1].x) / 2, (p[i].y + p[i + 1].y) / 2, 0)))
            return false;
    }
    return true;
}

// Writes the count, negated for a hole, then the consecutive indices from start to start + count -
// 1.
void appendRecord(std::vector<int>& list, const ContourRecord& r, bool hole)
{
    list.push_back(hole ? -r.count : r.count);
    for (int i = 0; i < r.count; ++i)
        list.push_back(r.start + i);
}
} // namespace

void GlyphExtents::add(const KcGePoint3d& p)
{
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
}

void slantGlyphPoints(KcArray<KcGePoint3d>& points)
{
    const double shear = std::tan(kItalicSlant);
    for (int i = 0; i < points.length(); ++i)
        points[i].x += shear * points[i].y;
}

int insertSelfIntersections(KcArray<KcGePoint3d>& points, int start, int count)
{
    // Fewer than 3 points, or a range outside the array, returns the count unchanged.
    if (count < 3 || start < 0 || start + count > points.length())
        return count;
    // Real glyphs cross themselves a few times; a damaged outline can cross itself
    // about n^2 / 4 times, which would grow the contour without bound. Splitting
    // stops once the contour has doubled.
    const int mostPoints = 2 * count;
    int end = start + count;
    for (int k = start; k < end - 2 && count + 2 <= mostPoints; ++k)
    {
        const KcGePoint2d a = flat(points[k]), b = flat(points[k + 1]);
        if (a.isEqualTo(b))
            continue;
        const KcGeLineSeg2d first(a, b);
        // j starts two segments on, so neighbouring segments, which share a point, are never
        // tested.
        for (int j = k + 2; j < end - 1 && count + 2 <= mostPoints; ++j)
        {
            const KcGePoint2d c = flat(points[j]), d = flat(points[j + 1]);
            if (boxesApart(a, b, c, d) || c.isEqualTo(d))
                continue;
            KcGePoint2d x;
            if (!first.intersectWith(KcGeLineSeg2d(c, d), x))
                continue;
            // Segments meeting only at a shared end, as the closing segment meets the first, do not cross.
            const bool sharedEnd = (x.isEqualTo(a) && (x.isEqualTo(c) || x.isEqualTo(d))) ||
                                   (x.isEqualTo(b) && (x.isEqualTo(c) || x.isEqualTo(d)));
            if (sharedEnd)
                continue;
            const KcGePoint3d crossing(x.x, x.y, 0.0);
            // The later index is filled first so that k + 1 still names the same slot. The second
            // insert shifts everything after k by one. ++k and j += 2 then move both indices past
            // the two points just added.
            points.insertAt(j + 1, crossing);
            points.insertAt(k + 1, crossing);
            ++k;
            j += 2;
            end += 2;
            count += 2;
        }
    }
    return count;
}

// Each edge whose y range, half open, holds point.y toggles the result when it meets that height
// to the right of the point. The half-open range counts a vertex shared by two edges once, leaves
// out horizontal edges and keeps the division from reaching zero. For example, in the unit square
// the point (0.5, 0.5) meets only the right edge, at x = 1, so it is inside.
bool isPointInClosedContour(int count, const KcGePoint3d* p, const KcGePoint3d& point)
{
    bool result = false;
    for (int i = 0; i + 1 < count; ++i)
    {
        const double y0 = p[i].y, y1 = p[i + 1].y;
        const bool spans = y0 <= y1 ? (point.y >= y0 && point.y < y1) : (point.y >= y1 && point.y < y0);
        if (!spans)
            continue;
        const double x = p[i + 1].x + (p[i].x - p[i + 1].x) * (point.y - y1) / (y0 - y1);
        if (std::fabs(point.x - x) <= kOnEdge)
            return true;
        if (x > point.x)
            result = !result;
    }
    return result;
}

int groupGlyphContours(KcArray<KcGePoint3d>& points, KcArray<int>& sizes, std::vector<int>& indexList,
                       GlyphExtents& extents)
{
    indexList.clear();
    const int contours = sizes.length();
    int start = 0;
    for (int c = 0; c < contours; ++c)
    {
        // start follows the grown sizes, so each contour is read at its new position.
        sizes[c] = insertSelfIntersections(points, start, sizes[c]);
        start += sizes[c];
    }
    // A single contour is always written as an outer contour, without an area test, and extents
    // stays unchanged.
    if (contours == 1)
    {
        const ContourRecord only{0, false, nullptr, sizes[0], 0, -1};
        appendRecord(indexList, only, false);
        return sizes[0];
    }

    std::vector<ContourRecord> records;
    start = 0;
    for (int c = 0; c < contours; ++c)
    {
        const int n = sizes[c];
        const KcGePoint3d* p = points.asArrayPtr() + start;
        // a2 is the shoelace sum with the last point wrapping to point 0. For example, the
        // counterclockwise triangle (0,0), (1,0), (0,1) gives a2 = -1, so its flag is set.
        double a2 = 0;
        for (int k = 0; k < n; ++k)
        {
            const KcGePoint3d& q = p[k];
            const KcGePoint3d& r = p[k + 1 < n ? k + 1 : 0];
            a2 += r.x * q.y - q.x * r.y;
            extents.add(q);
        }
        if (std::fabs(a2) > kNoArea)
        {
            const ContourRecord record{std::fabs(a2), a2 < 0, p, n, start, -1};
            // Inserting before the first strictly smaller area keeps the order descending and
            // keeps equal areas in input order.
            auto at = std::find_if(records.begin(), records.end(),
                                   [&](const ContourRecord& r) { return r.area < record.area; });
            records.insert(at, record);
        }
        start += n;
    }
    if (records.empty())
        return start;

    // After this step the largest contour is unflagged, whichever way the font winds its contours.
    if (records.front().flag)
        for (ContourRecord& r : records)
            r.flag = !r.flag;

    const int count = static_cast<int>(records.size());
    // Contours are walked from smallest to largest. Each takes as parent the first larger contour
    // that contains it, searched from the nearest in size, and stops there.
    for (int k = count - 1; k >= 1; --k)
    {
        ContourRecord& rk = records[k];
        if (count > kFewContours && !rk.flag)
            continue;
        for (int m = k - 1; m >= 0; --m)
        {
            ContourRecord& rm = records[m];
            if (count <= kFewContours)
            {
                if (!liesInFewContours(rk, rm))
                    continue;
                rk.parent = m;
                rk.flag = true;
                rm.flag = false;
            }
            else
            {
                if (!inside(rm, rk.firstPoint[0]) || !inside(rm, rk.firstPoint[rk.count / 2]))
                    continue;
                rk.parent = m;
            }
            break;
        }
    }
    std::vector<bool> hole(count, false);
    for (int k = 0; k < count; ++k)
        hole[k] = records[k].flag && records[k].parent >= 0 && !records[records[k].parent].flag;

    // Each outer contour, in area order, is followed only by the holes whose parent it is.
    for (int k = 0; k < count; ++k)
    {
        if (hole[k])
            continue;
        appendRecord(indexList, records[k], false);
        for (int h = k + 1; h < count; ++h)
            if (hole[h] && records[h].parent == k)
                appendRecord(indexList, records[h], true);
    }
    // The total includes the points of contours left out for having no area.
    return start;
}

// A group is one positive block plus the negative blocks that follow it. For example,
// [4,0,1,2,3,-3,4,5,6,5,...] gives a first group of 9 entries.
void triangulateContourGroups(const std::vector<int>& indexList, const KcGePoint3d* points, int pointCount,
                              std::vector<int>& triangles)
{
    triangles.clear();
    TriangulationContext context;
    context.triangles = &triangles;
    context.pointCount = pointCount;
    context.points = points;
    const KcGeVector3d up(0, 0, 1);
    const int total = static_cast<int>(indexList.size());
    int at = 0;
    while (at < total)
    {
        int end = at + 1 + std::abs(indexList[at]);
        while (end < total && indexList[end] < 0)
            end += 1 + std::abs(indexList[end]);
        // The clamp keeps a truncated list from being read past its end.
        end = std::min(end, total);
        triangulateGroup(context, end - at, indexList.data() + at, &up);
        at = end;
    }
}
} // namespace KyTTF
