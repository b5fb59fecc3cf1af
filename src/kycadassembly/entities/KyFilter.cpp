/*
 * Keeps a clip region for entities: a box and a boundary polygon in the coordinates of a clip
 * matrix, an inverted flag, and front and back clip planes. setData stores them and, for a polygon
 * of three or more points, enlarges it by 0.1% about the centre of its box. getBoundary maps the
 * stored polygon back through the matrix's inverse. isEntityInside brings an entity's extents
 * through the caller's transform and the clip matrix and tests them against the box, never the
 * polygon.
 */
#include "KyFilter.h"

#include <memory>

#include "KcDbEntity.h"
#include "KcDbExtents.h"
#include "KcDbLine.h"
#include "KcGeMatrix2d.h"
#include "KcRxClass.h"
#include "KyExtents.h"

namespace
{
// Geometry lying exactly on the boundary must stay: the polygon grows by this about its centre.
constexpr double kBoundaryEnlargement = 1.001;
// Boxes that touch the clip box within this overlap it.
constexpr double kOverlapTolerance = 1e-6;

KyExtents boxOf(const KcArray<KcGePoint2d>& points)
{
    KyExtents box;
    for (const KcGePoint2d& point : points)
        box.addPoint(point);
    return box;
}

// Lines and polylines are tested by the box of their own transformed copy:
// the transformed box of a slanted segment would be far too large.
bool isTestedByCopy(const KcDbEntity& entity)
{
    // The polyline class is known by name until it is built.
    static const KyStringA polylineName("KcDbPolyline");
    // A null class gives false; the polyline class is looked up by name on each call.
    const KcRxClass* cls = entity.isA();
    return cls && (cls == KcDbLine::desc() || cls == Ky::ClassDictionaryAt(polylineName));
}

// Both corners of the box through `transform`, as a new box.
KcDbExtents transformedCorners(const KcDbExtents& box, const KcGeMatrix3d& transform)
{
    KcGePoint3d low = box.minPoint();
    KcGePoint3d high = box.maxPoint();
    low.transformBy(transform);
    high.transformBy(transform);
    return KcDbExtents(low, high);
}
} // namespace

KyFilter::KyFilter(const KcGePoint2d& boxMin, const KcGePoint2d& boxMax, const KcGeMatrix3d& clipMatrix,
                   const KcArray<KcGePoint2d>& boundary, int inverted, KcDbSpatialFilterImp* source)
{
    setData(boxMin, boxMax, clipMatrix, boundary, inverted, source);
}

KyFilter::~KyFilter() = default;

void KyFilter::setData(const KcGePoint2d& boxMin, const KcGePoint2d& boxMax, const KcGeMatrix3d& clipMatrix,
                       const KcArray<KcGePoint2d>& boundary, int inverted, KcDbSpatialFilterImp* source)
{
    // Every field is replaced before the size check, so a boundary of fewer than three points is
    // stored as given and hasBoundary then reports false.
    m_boxMin = boxMin;
    m_boxMax = boxMax;
    m_clipMatrix = clipMatrix;
    m_inverted = inverted;
    m_source = source;
    m_boundary = boundary;
    if (m_boundary.length() < 3)
        return;
    // Example: a boundary box from (0,0) to (10,10) has centre (5,5), so the point (10,10) moves
    // to (10.005,10.005) and (0,0) to (-0.005,-0.005).
    const KyExtents box = boxOf(m_boundary);
    const KcGePoint2d low = box.minPoint();
    const KcGePoint2d high = box.maxPoint();
    const KcGeMatrix2d enlarge =
        KcGeMatrix2d::scaling(kBoundaryEnlargement, KcGePoint2d((low.x + high.x) / 2.0, (low.y + high.y) / 2.0));
    for (KcGePoint2d& point : m_boundary)
        point.transformBy(enlarge);
}

void KyFilter::setClipPlanes(bool frontOn, bool backOn, double frontDistance, double backDistance)
{
    m_frontClipOn = frontOn;
    m_backClipOn = backOn;
    m_frontDistance = frontDistance;
    m_backDistance = backDistance;
}

void KyFilter::getClipPlanes(bool& frontOn, bool& backOn, double& frontDistance, double& backDistance) const
{
    frontOn = m_frontClipOn;
    backOn = m_backClipOn;
    frontDistance = m_frontDistance;
    backDistance = m_backDistance;
}

bool KyFilter::hasBoundary() const
{
    return m_boundary.length() >= 3;
}

bool KyFilter::getBoundary(KcArray<KcGePoint2d>& points, bool withCorners) const
{
    if (!hasBoundary())
        return false;
    // The stored points are in clip coordinates: each is lifted to z 0, sent through the inverse
    // clip matrix, and its z is dropped.
    const KcGeMatrix3d toWorld = m_clipMatrix.inverse();
    KyExtents box;
    // Points go after whatever the caller's array already holds; `first` marks where this ring
    // starts, so the closing test compares with its own first point.
    const int32_t first = points.length();
    for (const KcGePoint2d& point : m_boundary) {
        KcGePoint3d mapped(point.x, point.y, 0.0);
        mapped.transformBy(toWorld);
        const KcGePoint2d flat(mapped.x, mapped.y);
        points.append(flat);
        box.addPoint(flat);
    }
    const KcGePoint2d start = points[first];
    if (!start.isEqualTo(points.last()))
        points.append(start);
    // The two corner points follow the closed ring, min then max of the box of the world-space
    // boundary.
    if (withCorners) {
        points.append(box.minPoint());
        points.append(box.maxPoint());
    }
    return true;
}

bool KyFilter::isEntityInside(const KcDbEntity* entity, const KcGeMatrix3d& toWorld, bool fullyInside) const
{
    // An inverted filter passes every entity, a null one included, before any extents are
    // computed.
    if (m_inverted)
        return true;
    if (!entity)
        return false;
    KcDbExtents box;
    // The clone is moved into clip space and measured by its own extents; the unique_ptr deletes
    // it on every return. Clearing fullyInside sends lines and polylines to the overlap test.
    if (isTestedByCopy(*entity)) {
        const std::unique_ptr<KcRxObject> made(entity->clone());
        KcDbEntity* copy = KcDbEntity::cast(made.get());
        if (!copy)
            return false;
        copy->transformBy(toWorld);
        copy->transformBy(m_clipMatrix);
        if (copy->getGeomExtents(box, true) != Kcad::eOk)
            return false;
        fullyInside = false;
    } else {
        if (entity->getGeomExtents(box, true) != Kcad::eOk)
            return false;
        box = transformedCorners(transformedCorners(box, toWorld), m_clipMatrix);
    }
    const KcGePoint3d low = box.minPoint();
    const KcGePoint3d high = box.maxPoint();
    if (fullyInside)
        return low.x >= m_boxMin.x && high.x <= m_boxMax.x && low.y >= m_boxMin.y && high.y <= m_boxMax.y;
    // The boxes count as apart only when a gap on some axis exceeds 1e-6; low.x = m_boxMax.x +
    // 5e-7 still overlaps.
    return !(low.x - kOverlapTolerance > m_boxMax.x || m_boxMin.x > high.x + kOverlapTolerance ||
             low.y - kOverlapTolerance > m_boxMax.y || m_boxMin.y > high.y + kOverlapTolerance);
}

namespace KyT
{
// `box`, when given, always receives the box of the input points; any count other than two, empty
// included, returns the boundary unchanged.
KcArray<KcGePoint2d> ClipPolygonOf(const KcArray<KcGePoint2d>& boundary, KyExtents* box)
{
    const KyExtents pointsBox = boxOf(boundary);
    if (box)
        *box = pointsBox;
    if (boundary.length() != 2)
        return boundary;
    const KcGePoint2d low = pointsBox.minPoint();
    const KcGePoint2d high = pointsBox.maxPoint();
    // Example: the points (4,1) and (0,3) give (0,1), (0,3), (4,3), (4,1): up the left side,
    // across the top, down the right.
    KcArray<KcGePoint2d> rectangle(4);
    rectangle.append(KcGePoint2d(low.x, low.y));
    rectangle.append(KcGePoint2d(low.x, high.y));
    rectangle.append(KcGePoint2d(high.x, high.y));
    rectangle.append(KcGePoint2d(high.x, low.y));
    return rectangle;
}
} // namespace KyT
