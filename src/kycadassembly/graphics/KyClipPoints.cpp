/*
 * Holds a clipping boundary and the state used to decide whether entities fall inside it. Boundary
 * loops are heap arrays owned by the object, each with a flag kept in a parallel vector, and
 * getClipPoints exposes only the first loop. Separately, it keeps a rectangle. initMinMax takes
 * the box of a loop and maps it into the In box used for tests, mergeMinMax intersects that box
 * with another boundary's, and mergeFrontBackClip tightens the depth limits.
 * KyT::IsEntityInClipPoints checks this state against an entity's extents. GL draw records and
 * three untyped temporary slots are also stored.
 */
#include "KyClipPoints.h"

#include <algorithm>

#include "KcDbEntity.h"
#include "KcDbExtents.h"
#include "KcGePoint3d.h"
#include "KyExtents.h"

namespace
{
constexpr int32_t kLoopGrowLength = 8;
} // namespace

KyClipPoints::KyClipPoints(uint32_t id) : m_uiId(id) {}

KyClipPoints::~KyClipPoints()
{
    // The loops are owned and deleted here. The temporary slots are only set to null; what they
    // point to is not freed.
    for (KcArray<KcGePoint2d>* loop : m_loops)
        delete loop;
    clearTempDrawData();
}

KcArray<KcGePoint2d>* KyClipPoints::allocData(bool flag)
{
    // Pushing to both vectors keeps m_loops and m_loopFlags the same length. Each loop starts
    // empty and grows by 8.
    auto* loop = new KcArray<KcGePoint2d>(0, kLoopGrowLength);
    m_loops.push_back(loop);
    m_loopFlags.push_back(flag);
    return loop;
}

void KyClipPoints::addData(const KcArray<KcGePoint2d>& loop, bool flag)
{
    allocData(flag)->append(loop);
}

void KyClipPoints::Merge(const KyClipPoints& other)
{
    // Sizes first: merging a boundary into itself copies each loop once.
    const size_t count = other.m_loops.size();
    for (size_t i = 0; i < count; ++i)
        addData(*other.m_loops[i], i < other.m_loopFlags.size() && other.m_loopFlags[i]);
}

const KcArray<KcGePoint2d>* KyClipPoints::getClipPoints() const
{
    // Only the first loop is returned, or null when there are none.
    return m_loops.empty() ? nullptr : m_loops.front();
}

void KyClipPoints::initDraw(const std::vector<stuOpenGLDraw>& draw)
{
    m_bDrawInit = true;
    // The guard skips the copy when the object's own vector is passed back in.
    if (&draw != &m_draw)
        m_draw = draw;
}

void KyClipPoints::clearDraw(bool deleteGLObjects)
{
    if (deleteGLObjects)
        for (const stuOpenGLDraw& draw : m_draw)
            KyClipPoints::deleteGLObjects(draw);
    m_draw.clear();
    m_bDrawInit = false;
}

void* KyClipPoints::getTempDrawData(int slot) const
{
    // Only slots 0 to 2 exist. An index out of range reads as null, and setTempDrawData ignores
    // it.
    return slot >= 0 && slot < 3 ? m_tempDrawData[slot] : nullptr;
}

void KyClipPoints::setTempDrawData(int slot, void* data)
{
    if (slot >= 0 && slot < 3)
        m_tempDrawData[slot] = data;
}

void KyClipPoints::clearTempDrawData()
{
    m_tempDrawData[0] = m_tempDrawData[1] = m_tempDrawData[2] = nullptr;
}

void KyClipPoints::initMinMax(const KcArray<KcGePoint2d>* points, const KcGeMatrix3d& matrix, bool inverted)
{
    // A null loop leaves no box and does not change m_bInverted. Otherwise the box is taken in
    // local coordinates, and any earlier unbounded state is cleared.
    m_bHaveMinMax = false;
    m_bUnbounded = false;
    if (!points)
        return;
    m_bInverted = inverted;
    KyExtents extents;
    for (const KcGePoint2d& point : *points)
        extents.addPoint(point);
    m_minPoint = extents.minPoint();
    m_maxPoint = extents.maxPoint();
    m_bHaveMinMax = true;
    calcInMinMax(matrix);
}

void KyClipPoints::calcInMinMax(const KcGeMatrix3d& matrix)
{
    // Only the two corners are mapped, and the coordinates are then reordered so that a mirroring
    // matrix still gives min ≤ max. Min (0,0) and max (2,1) under an x mirror become (0,0) and
    // (-2,1), so x runs from -2 to 0.
    KcGePoint3d low(m_minPoint.x, m_minPoint.y, 0.0);
    KcGePoint3d high(m_maxPoint.x, m_maxPoint.y, 0.0);
    low.transformBy(matrix);
    high.transformBy(matrix);
    m_dInMinX = std::min(low.x, high.x);
    m_dInMaxX = std::max(low.x, high.x);
    m_dInMinY = std::min(low.y, high.y);
    m_dInMaxY = std::max(low.y, high.y);
}

void KyClipPoints::mergeMinMax(const KyClipPoints& other, const KcGeMatrix3d& matrix)
{
    // Intersects this box with the other's. The result is unbounded, meaning nothing can be
    // inside, when the other is unbounded or the boxes do not overlap; touching edges count as no
    // overlap. The box is dropped when the other has none or the inverted flags differ, and it is
    // copied when this one has none. (0,0)-(4,4) with (2,2)-(6,6) gives (2,2)-(4,4).
    if (other.m_bUnbounded) {
        m_bUnbounded = true;
        return;
    }
    if (!other.m_bHaveMinMax) {
        m_bHaveMinMax = false;
        return;
    }
    if (!m_bHaveMinMax) {
        m_bInverted = other.m_bInverted;
        m_minPoint = other.m_minPoint;
        m_maxPoint = other.m_maxPoint;
        m_bHaveMinMax = true;
        calcInMinMax(matrix);
        return;
    }
    if (m_bInverted != other.m_bInverted) {
        m_bHaveMinMax = false;
        return;
    }
    const bool overlap = m_maxPoint.x > other.m_minPoint.x && other.m_maxPoint.x > m_minPoint.x &&
                         m_maxPoint.y > other.m_minPoint.y && other.m_maxPoint.y > m_minPoint.y;
    if (!overlap) {
        m_bUnbounded = true;
        return;
    }
    m_minPoint.x = std::max(m_minPoint.x, other.m_minPoint.x);
    m_minPoint.y = std::max(m_minPoint.y, other.m_minPoint.y);
    m_maxPoint.x = std::min(m_maxPoint.x, other.m_maxPoint.x);
    m_maxPoint.y = std::min(m_maxPoint.y, other.m_maxPoint.y);
    calcInMinMax(matrix);
}

void KyClipPoints::initFrontBackClip(bool frontOn, bool backOn, double front, double back)
{
    m_bFrontClipOn = frontOn;
    m_bBackClipOn = backOn;
    m_dFrontClip = front;
    m_dBackClip = back;
}

void KyClipPoints::mergeFrontBackClip(const KyClipPoints& other)
{
    // The front limit takes the larger value and the back limit the smaller, so the merged range
    // is the intersection of both. A limit switched on in the other boundary switches on here.
    if (other.m_bFrontClipOn) {
        m_dFrontClip = m_bFrontClipOn ? std::max(m_dFrontClip, other.m_dFrontClip) : other.m_dFrontClip;
        m_bFrontClipOn = true;
    }
    if (other.m_bBackClipOn) {
        m_dBackClip = m_bBackClipOn ? std::min(m_dBackClip, other.m_dBackClip) : other.m_dBackClip;
        m_bBackClipOn = true;
    }
}

KyClipPoints* KyClipPoints::cloneOverlapObject() const
{
    // Only the bounds and depth state are copied. The clone has id 0 and no loops, draws or
    // temporary data, and the caller owns it.
    auto* clone = new KyClipPoints(0);
    clone->m_minPoint = m_minPoint;
    clone->m_maxPoint = m_maxPoint;
    clone->m_dInMinX = m_dInMinX;
    clone->m_dInMinY = m_dInMinY;
    clone->m_dInMaxX = m_dInMaxX;
    clone->m_dInMaxY = m_dInMaxY;
    clone->m_bHaveMinMax = m_bHaveMinMax;
    clone->m_bInverted = m_bInverted;
    clone->m_bUnbounded = m_bUnbounded;
    clone->m_bFrontClipOn = m_bFrontClipOn;
    clone->m_bBackClipOn = m_bBackClipOn;
    clone->m_dFrontClip = m_dFrontClip;
    clone->m_dBackClip = m_dBackClip;
    return clone;
}

void KyClipPoints::getInMinMax(double& minX, double& minY, double& maxX, double& maxY) const
{
    minX = m_dInMinX;
    minY = m_dInMinY;
    maxX = m_dInMaxX;
    maxY = m_dInMaxY;
}

namespace KyT
{
bool IsEntityInClipPoints(const KyClipPoints* clipPoints, const KcDbEntity* entity, bool* whole)
{
    // Returns false only when the entity is known to be outside. That is the case when the
    // boundary is unbounded, when the extents lie wholly beyond the back or front limit, or when
    // they miss a non-inverted In box. A missing boundary, box or extents keeps the entity.
    if (whole)
        *whole = true;
    if (!clipPoints)
        return true;
    if (clipPoints->isUnbounded())
        return false;
    if (!clipPoints->isHaveMinMax())
        return true;
    KcDbExtents extents;
    if (!entity || entity->getGeomExtents(extents, true) != Kcad::eOk)
        return true;
    const KcGePoint3d low = extents.minPoint();
    const KcGePoint3d high = extents.maxPoint();
    if (clipPoints->isBackClipOn() && low.z < clipPoints->getBackClip() && high.z < clipPoints->getBackClip())
        return false;
    if (clipPoints->isFrontClipOn() && low.z > clipPoints->getFrontClip() && high.z > clipPoints->getFrontClip())
        return false;
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    clipPoints->getInMinMax(minX, minY, maxX, maxY);
    // An inverted boundary never rejects; whole is cleared only when the extents lie apart from
    // the box.
    if (clipPoints->isInverted()) {
        const bool apart = maxX < low.x || minX > high.x || low.y > maxY || high.y < minY;
        if (apart && whole)
            *whole = false;
        return true;
    }
    // The overlap test is strict, so an entity whose extents merely touch an edge of the box is
    // rejected.
    return maxX > low.x && high.x > minX && maxY > low.y && minY < high.y;
}
} // namespace KyT
