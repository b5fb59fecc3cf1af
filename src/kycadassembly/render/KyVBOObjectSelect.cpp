// Picking, crossing, window and fence tests of vertex-buffer objects, read
// back from the pools' CPU copies.
#include <algorithm>
#include <cmath>

#include "CKyGeometry.h"
#include "KyClipFunctions.h"
#include "KcGeVector2d.h"
#include "KyPointInPolyline.h"
#include "KyVBOObject.h"

namespace
{
// Tests whether a vertex-buffer object's geometry, read from the CPU copy of its pool range and
// optionally passed through a 2D matrix, is picked by a point, crosses or lies within a rectangle,
// crosses a fence polyline or touches a polygon. shapeOf classifies the object by its dynamic
// type. VertexReader resolves the base pointer, stride, vertex count and any index list or stroke
// table. Its anyEdge walks the edges for each shape, so every edge-based test supplies only a
// per-edge predicate. Point and construction-line objects have no edges there, so each test that
// handles them does so before or instead of anyEdge.
enum class Shape { Segments, IndexedSegments, Strokes, Triangles, Points, XLines };

// The first matching cast wins, so an object that derives from several of these types takes the
// earliest one; anything unmatched is read as plain vertex pairs.
Shape shapeOf(KyVBOObject* object)
{
    if (dynamic_cast<KyVBOV3F_XLINE*>(object))
        return Shape::XLines;
    if (dynamic_cast<KyVBOV3F_POINT*>(object))
        return Shape::Points;
    if (dynamic_cast<KyVBOV3F_TRIANGLE*>(object) || dynamic_cast<KyVBOV3F_T2F_IMAGE*>(object))
        return Shape::Triangles;
    if (dynamic_cast<KyVBOStrokesObject*>(object))
        return Shape::Strokes;
    if (dynamic_cast<KyVBOIndexedObject*>(object) || dynamic_cast<KyVBOChainObject*>(object))
        return Shape::IndexedSegments;
    return Shape::Segments;
}

// The vertices of one object's range, with its index list when it has one.
class VertexReader
{
public:
    VertexReader(KyVBOObject* object, const KcGeMatrix2d* matrix) : m_matrix(matrix), m_shape(shapeOf(object))
    {
        const KyVBO::stuPoolRange* range = object->range;
        // An object with no range, no pool, zero stride or no CPU vertex copy keeps a count of
        // zero, so every walk finds nothing; the zero-stride check also guards the division below.
        if (!range || !range->pool || range->pool->stride == 0 || !range->pool->vertices)
            return;
        m_base = range->pool->vertices + range->offset;
        m_stride = range->pool->stride;
        // Only whole records count: a range of 50 bytes with stride 12 gives 4 vertices, and the
        // trailing partial record is ignored.
        m_count = range->size / m_stride;
        if (auto* indexed = dynamic_cast<KyVBOIndexedObject*>(object)) {
            m_indices = indexed->indices;
            // A null index pointer forces an index count of zero, so the indexed and triangle
            // walks do nothing.
            m_indexCount = indexed->indices ? indexed->indexCount : 0;
        } else if (auto* chain = dynamic_cast<KyVBOChainObject*>(object)) {
            // Chain objects share one static index list, of which each uses its own
            // chainIndexCount entries.
            m_indices = KyVBOChainObject::chainIndices();
            m_indexCount = chain->chainIndexCount();
        } else if (auto* strokes = dynamic_cast<KyVBOStrokesObject*>(object)) {
            m_strokes = strokes;
        }
    }

    Shape shape() const { return m_shape; }
    uint32_t count() const { return m_count; }

    KcGePoint2d vertex(uint32_t i) const
    {
        // Only the first two floats of a record, x and y, are read here.
        const float* record = reinterpret_cast<const float*>(m_base + size_t(i) * m_stride);
        KcGePoint2d p(record[0], record[1]);
        if (m_matrix)
            p.transformBy(*m_matrix);
        return p;
    }

    // Vertex `at` moved by `scale` times the direction of construction-line
    // record `dir`, in small coordinates, then through the matrix.
    KcGePoint2d along(uint32_t at, uint32_t dir, double scale) const
    {
        const float* p = reinterpret_cast<const float*>(m_base + size_t(at) * m_stride);
        const float* d = reinterpret_cast<const float*>(m_base + size_t(dir) * m_stride);
        KcGePoint2d q(p[0] + scale * d[3], p[1] + scale * d[4]);
        if (m_matrix)
            q.transformBy(*m_matrix);
        return q;
    }

    // Calls edge(a, b) for every segment, or every triangle edge (a-b, c-b,
    // c-a), until it answers true. An index outside the range ends the walk
    // without a hit.
    template <class Fn> bool anyEdge(Fn&& edge) const
    {
        switch (m_shape) {
        case Shape::Segments:
            // Vertices pair as 0-1, 2-3 and so on; an odd last vertex is dropped.
            for (uint32_t i = 1; i < m_count; i += 2)
                if (edge(vertex(i - 1), vertex(i)))
                    return true;
            return false;
        case Shape::IndexedSegments:
            for (uint32_t i = 1; i < m_indexCount; i += 2) {
                if (m_indices[i - 1] >= m_count || m_indices[i] >= m_count)
                    return false;
                if (edge(vertex(m_indices[i - 1]), vertex(m_indices[i])))
                    return true;
            }
            return false;
        case Shape::Strokes:
            // Each stroke is an open polyline over records first up to end (exclusive);
            // consecutive strokes are not joined.
            for (uint32_t k = 0; m_strokes && k < m_strokes->strokeCount(); ++k) {
                uint32_t first = 0, end = 0;
                m_strokes->strokeRecords(k, first, end);
                for (uint32_t i = first + 1; i < end; ++i)
                    if (edge(vertex(i - 1), vertex(i)))
                        return true;
            }
            return false;
        case Shape::Triangles:
            // Triangle edges come only from the index list, taken in triples; a triangle object
            // without indices yields no edges, and a trailing partial triple is ignored.
            for (uint32_t k = 2; k < m_indexCount; k += 3) {
                if (m_indices[k - 2] >= m_count || m_indices[k - 1] >= m_count || m_indices[k] >= m_count)
                    return false;
                const KcGePoint2d a = vertex(m_indices[k - 2]);
                const KcGePoint2d b = vertex(m_indices[k - 1]);
                const KcGePoint2d c = vertex(m_indices[k]);
                if (edge(a, b) || edge(c, b) || edge(c, a))
                    return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    const KcGeMatrix2d* m_matrix;
    Shape m_shape;
    const uint8_t* m_base = nullptr;
    uint32_t m_stride = 0;
    uint32_t m_count = 0;
    const unsigned short* m_indices = nullptr;
    uint32_t m_indexCount = 0;
    const KyVBOStrokesObject* m_strokes = nullptr;
};

// Lifts the 2D segment to z = 0 and asks CKyGeometry for an intersection with the fence segment;
// only the boolean result is used and the crossing point is discarded.
bool segmentsCross(const KcGePoint2d& s1, const KcGePoint2d& s2, const KcGePoint3d& f1, const KcGePoint3d& f2)
{
    KcGePoint3d crossing;
    return CKyGeometry::intersecLineAndLine(KcGePoint3d(s1.x, s1.y, 0.0), KcGePoint3d(s2.x, s2.y, 0.0), f1, f2, 0,
                                            crossing, 15);
}

bool inRect(const KcGePoint2d& p, double minX, double minY, double maxX, double maxY)
{
    // Bounds are inclusive, so a point on the rectangle's edge counts as inside.
    return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY;
}

// (x, y) within `tolerance` of the infinite line through a and b; a line of
// coinciding points holds only its own point.
bool nearInfiniteLine(const KcGePoint2d& a, const KcGePoint2d& b, double x, double y, double tolerance)
{
    constexpr double kCoincident = 1e-10;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length < kCoincident)
        return std::fabs(x - a.x) <= kCoincident && std::fabs(y - a.y) <= kCoincident;
    // The distance is the cross product of b-a and p-a divided by the length: for a=(0,0), b=(2,0)
    // and point (1,0.5), |2*0.5 - 0|/2 = 0.5.
    return std::fabs(dx * (y - a.y) - dy * (x - a.x)) / length <= tolerance;
}

} // namespace

// Points match inside a square of half-side tolerance around (x, y). Construction lines match by
// distance to their infinite line, and every other shape matches when PointOnLine accepts any of
// its edges.
bool KyVBOObject::isNearPoint(double x, double y, double tolerance, const KcGeMatrix2d* matrix)
{
    const VertexReader reader(this, matrix);
    switch (reader.shape()) {
    case Shape::Points:
        for (uint32_t i = 0; i < reader.count(); ++i) {
            const KcGePoint2d p = reader.vertex(i);
            if (p.x >= x - tolerance && p.x <= x + tolerance && p.y >= y - tolerance && p.y <= y + tolerance)
                return true;
        }
        return false;
    // Records pair as base then direction; the second point is the direction record's own vertex
    // pushed 100 units along its direction.
    case Shape::XLines:
        // A ray is picked along its whole line.
        for (uint32_t i = 1; i < reader.count(); i += 2)
            if (nearInfiniteLine(reader.vertex(i - 1), reader.along(i, i, 100.0), x, y, tolerance))
                return true;
        return false;
    default:
        return reader.anyEdge([&](const KcGePoint2d& a, const KcGePoint2d& b) {
            return KyT::PointOnLine(a.x, a.y, b.x, b.y, x, y, tolerance);
        });
    }
}

// The bounds are read through pointers and never written. Points hit when inside, construction
// lines when LineIntersectsRectangle accepts a long stretch of them, and other shapes when Clip
// accepts any edge.
bool KyVBOObject::isCrossRect(double* minX, double* minY, double* maxX, double* maxY, const KcGeMatrix2d* matrix)
{
    const VertexReader reader(this, matrix);
    switch (reader.shape()) {
    case Shape::Points:
        for (uint32_t i = 0; i < reader.count(); ++i)
            if (inRect(reader.vertex(i), *minX, *minY, *maxX, *maxY))
                return true;
        return false;
    case Shape::XLines: {
        // Points this far out along the line lie on both sides of the
        // rectangle whatever the base. A rectangle shrunk to a point still
        // needs two distinct points to define the line.
        const double span = 2.0 * std::max(std::fabs(*minX - *maxX), std::fabs(*minY - *maxY));
        const double reach = span > 0.0 ? span : 1.0;
        for (uint32_t i = 1; i < reader.count(); i += 2) {
            // The stretch runs from the base record moved back along the direction to the
            // direction record moved forward.
            const KcGePoint2d p = reader.along(i - 1, i, -reach);
            const KcGePoint2d q = reader.along(i, i, reach);
            if (KyT::LineIntersectsRectangle(*minX, *minY, *maxX, *maxY, p.x, p.y, q.x, q.y))
                return true;
        }
        return false;
    }
    default:
        return reader.anyEdge([&](const KcGePoint2d& a, const KcGePoint2d& b) {
            double x1, y1, x2, y2;
            // Only Clip's answer matters; the clipped end points are discarded.
            return KyT::Clip(*minX, *minY, *maxX, *maxY, a.x, a.y, b.x, b.y, x1, y1, x2, y2);
        });
    }
}

// True when any object edge crosses any fence segment. Fence points are used as given, while only
// object vertices go through the matrix. Point and construction-line objects have no edges in
// anyEdge, so they never match.
bool KyVBOObject::isFenceSelect(const KcArray<KcGePoint3d>* fence, const KcGeMatrix2d* matrix)
{
    if (!fence || fence->length() < 2)
        return false;
    const VertexReader reader(this, matrix);
    // The chain stays open even when its ends coincide.
    return reader.anyEdge([&](const KcGePoint2d& a, const KcGePoint2d& b) {
        for (int j = 1; j < fence->length(); ++j)
            if (segmentsCross(a, b, fence->at(j - 1), fence->at(j)))
                return true;
        return false;
    });
}

// Every vertex of the range must lie inside the inclusive rectangle, including records that no
// index refers to. An object with no readable vertices, or a construction line, never counts.
bool KyVBOObject::isInWindow(double* minX, double* minY, double* maxX, double* maxY, const KcGeMatrix2d* matrix)
{
    const VertexReader reader(this, matrix);
    if (reader.shape() == Shape::XLines || reader.count() == 0)
        return false;
    for (uint32_t i = 0; i < reader.count(); ++i)
        if (!inRect(reader.vertex(i), *minX, *minY, *maxX, *maxY))
            return false;
    return true;
}

// Works in raw buffer coordinates, since no matrix is applied. A point object needs one vertex
// inside the polygon; an edge counts when either end lies inside or it crosses any polygon side.
bool KyVBOObject::isCrossPolygon(const std::vector<KcGePoint2d>& polygon)
{
    const VertexReader reader(this, nullptr);
    if (reader.shape() == Shape::XLines)
        return false;
    if (reader.shape() == Shape::Points) {
        for (uint32_t i = 0; i < reader.count(); ++i) {
            const KcGePoint2d p = reader.vertex(i);
            if (KyT::PointInPolyline(polygon, p.x, p.y))
                return true;
        }
        return false;
    }
    // With fewer than two corners, the side loop is skipped and only the inside tests run.
    const size_t corners = polygon.size();
    return reader.anyEdge([&](const KcGePoint2d& a, const KcGePoint2d& b) {
        if (KyT::PointInPolyline(polygon, a.x, a.y) || KyT::PointInPolyline(polygon, b.x, b.y))
            return true;
        // The closing edge counts.
        for (size_t j = 1; corners >= 2 && j <= corners; ++j) {
            const KcGePoint2d& p = polygon[j - 1];
            // The modulo wraps the last side back to the first corner: with 4 corners, j = 4 joins
            // corner 3 to corner 0.
            const KcGePoint2d& q = polygon[j % corners];
            if (segmentsCross(a, b, KcGePoint3d(p.x, p.y, 0.0), KcGePoint3d(q.x, q.y, 0.0)))
                return true;
        }
        return false;
    });
}
