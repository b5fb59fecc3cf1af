/*
 * Hit tests for a simplified line whose vertices sit in a range of a shared vertex pool. Each
 * vertex is read straight from the pool's memory using the range offset and the pool stride,
 * keeping only its x and y. Vertices are taken in pairs (0-1, 2-3, ...) as separate segments,
 * optionally moved by a matrix, and then tested against a point, a fence, a rectangle, a polygon
 * or a window. The line can also mark its pool dirty, which the pools' dirty-only reload and index
 * building rely on.
 */
#include "KyGraphUnitBaseSimplify.h"

#include "CKyGeometry.h"
#include "KyClipFunctions.h"
#include "KyPointInPolyline.h"

namespace
{
// Crossing of the segment (z 0) with the segment f1 f2, neither extended.
bool segmentsCross(const KcGePoint2d& s1, const KcGePoint2d& s2, const KcGePoint3d& f1, const KcGePoint3d& f2)
{
    // The 2D segment is lifted to z 0 so the 3D line intersection can be used. The crossing point
    // found is thrown away.
    KcGePoint3d crossing;
    return CKyGeometry::intersecLineAndLine(KcGePoint3d(s1.x, s1.y, 0.0), KcGePoint3d(s2.x, s2.y, 0.0), f1, f2, 0,
                                            crossing, 15);
}
} // namespace

KyGraphUnitBaseSimplify::~KyGraphUnitBaseSimplify() = default;

uint32_t KyGraphUnitBaseSimplify_Line::vertexCount() const
{
    // A missing range or pool, or a zero stride, gives no vertices, which also avoids dividing by
    // zero.
    if (!m_range || !m_range->pool || m_range->pool->stride == 0)
        return 0;
    // For example, a size of 48 with a stride of 12 gives 4 vertices, which is two segments.
    return m_range->size / m_range->pool->stride;
}

KcGePoint2d KyGraphUnitBaseSimplify_Line::point(uint32_t i, const KcGeMatrix2d* matrix) const
{
    // The range is not checked here. Callers first go through vertexCount, which returns 0 when
    // there is no range or pool.
    const KyVBO::KyGLVBOMemPoolBase* pool = m_range->pool;
    const float* record = reinterpret_cast<const float*>(pool->vertices + m_range->offset + size_t(i) * pool->stride);
    // Only the first two floats of each record are read. The z value is ignored by the 2D tests.
    KcGePoint2d p(record[0], record[1]);
    if (matrix)
        p.transformBy(*matrix);
    return p;
}

void KyGraphUnitBaseSimplify_Line::addEBOIndex(bool onlyIfDirty, KyVBO::KYGLVAODTYPE type, unsigned clipKey)
{
    if (m_range && m_range->pool && (!onlyIfDirty || m_range->pool->dirty))
        m_range->pool->addEBOIndex(m_range, type, clipKey);
}

bool KyGraphUnitBaseSimplify_Line::isNearPoint(double x, double y, double tolerance, const KcGeMatrix2d* matrix)
{
    const uint32_t n = vertexCount();
    // With an odd count, the last vertex belongs to no segment. For n = 5, k takes the values 0
    // and 1 (segments 0-1 and 2-3), and vertex 4 is skipped.
    for (uint32_t k = 0; 2 * k + 1 < n; ++k) {
        const KcGePoint2d a = point(2 * k, matrix);
        const KcGePoint2d b = point(2 * k + 1, matrix);
        if (KyT::PointOnLine(a.x, a.y, b.x, b.y, x, y, tolerance))
            return true;
    }
    return false;
}

bool KyGraphUnitBaseSimplify_Line::isFenceSelect(const KcArray<KcGePoint3d>* fence, const KcGeMatrix2d* matrix)
{
    const uint32_t n = vertexCount();
    // A fence with fewer than two points has no segment to cross.
    if (!fence || fence->length() < 2)
        return false;
    for (uint32_t k = 0; 2 * k + 1 < n; ++k) {
        const KcGePoint2d a = point(2 * k, matrix);
        const KcGePoint2d b = point(2 * k + 1, matrix);
        // Fence points are joined in order, and the last point is not joined back to the first.
        for (int j = 1; j < fence->length(); ++j)
            if (segmentsCross(a, b, fence->at(j - 1), fence->at(j)))
                return true;
    }
    return false;
}

bool KyGraphUnitBaseSimplify_Line::isCrossRect(double* minX, double* minY, double* maxX, double* maxY,
                                               const KcGeMatrix2d* matrix)
{
    const uint32_t n = vertexCount();
    for (uint32_t k = 0; 2 * k + 1 < n; ++k) {
        const KcGePoint2d a = point(2 * k, matrix);
        const KcGePoint2d b = point(2 * k + 1, matrix);
        double x1, y1, x2, y2;
        // The clipped end points are discarded. The test only asks whether some part of the
        // segment lies in the rectangle. The four bound pointers must not be null.
        if (KyT::Clip(*minX, *minY, *maxX, *maxY, a.x, a.y, b.x, b.y, x1, y1, x2, y2))
            return true;
    }
    return false;
}

bool KyGraphUnitBaseSimplify_Line::isCrossPolygon(const std::vector<KcGePoint2d>& polygon)
{
    const uint32_t n = vertexCount();
    const size_t count = polygon.size();
    for (uint32_t k = 0; 2 * k + 1 < n; ++k) {
        // No matrix is applied here, so the polygon must be in the same coordinates as the stored
        // vertices.
        const KcGePoint2d a = point(2 * k, nullptr);
        const KcGePoint2d b = point(2 * k + 1, nullptr);
        // An endpoint inside the polygon counts, which catches segments lying wholly inside it
        // with no edge crossing.
        if (KyT::PointInPolyline(polygon, a.x, a.y) || KyT::PointInPolyline(polygon, b.x, b.y))
            return true;
        // j % count closes the polygon: when j equals count, the last point is paired with the
        // first. Polygons with fewer than two points are never tested edge by edge.
        for (size_t j = 1; j <= count && count >= 2; ++j) {
            const KcGePoint2d& p = polygon[j - 1];
            const KcGePoint2d& q = polygon[j % count];
            if (segmentsCross(a, b, KcGePoint3d(p.x, p.y, 0.0), KcGePoint3d(q.x, q.y, 0.0)))
                return true;
        }
    }
    return false;
}

bool KyGraphUnitBaseSimplify_Line::isInWindow(double* minX, double* minY, double* maxX, double* maxY,
                                              const KcGeMatrix2d* matrix)
{
    const uint32_t n = vertexCount();
    // Without this check, a line with no vertices would pass the test vacuously.
    if (n == 0)
        return false;
    // Every vertex, including an unpaired last one, must lie within the inclusive bounds.
    for (uint32_t i = 0; i < n; ++i) {
        const KcGePoint2d p = point(i, matrix);
        if (p.x < *minX || p.x > *maxX || p.y < *minY || p.y > *maxY)
            return false;
    }
    return true;
}

void KyGraphUnitBaseSimplify_Line::markPoolDirty()
{
    if (m_range && m_range->pool)
        m_range->pool->dirty = 1;
}

double KyGraphUnitBaseSimplify_Line::elevation()
{
    if (vertexCount() == 0)
        return 0.0;
    // The elevation is the z value of the first record in the range.
    return KyVBO::recordZ(m_range, 0);
}
