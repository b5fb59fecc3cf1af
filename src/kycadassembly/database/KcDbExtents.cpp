/*
 * Keeps an axis-aligned 3D box as separate minimum and maximum coordinates. set sorts two corners
 * component by component, and addPoint and addExt widen the box. transformBy maps all eight
 * corners and rebuilds the box around the results, so a rotated box grows to enclose its image and
 * does not stay tight.
 */
#include "KcDbExtents.h"

#include <algorithm>

#include "KcGeMatrix3d.h"

KcDbExtents::KcDbExtents(const KcGePoint3d& first, const KcGePoint3d& second)
{
    set(first, second);
}

Kcad::ErrorStatus KcDbExtents::set(const KcGePoint3d& first, const KcGePoint3d& second)
{
    m_minX = std::min(first.x, second.x);
    m_minY = std::min(first.y, second.y);
    m_minZ = std::min(first.z, second.z);
    m_maxX = std::max(first.x, second.x);
    m_maxY = std::max(first.y, second.y);
    m_maxZ = std::max(first.z, second.z);
    return Kcad::eOk;
}

void KcDbExtents::addPoint(const KcGePoint3d& point)
{
    m_minX = std::min(m_minX, point.x);
    m_minY = std::min(m_minY, point.y);
    m_minZ = std::min(m_minZ, point.z);
    m_maxX = std::max(m_maxX, point.x);
    m_maxY = std::max(m_maxY, point.y);
    m_maxZ = std::max(m_maxZ, point.z);
}

void KcDbExtents::addExt(const KcDbExtents& other)
{
    addPoint(other.minPoint());
    addPoint(other.maxPoint());
}

void KcDbExtents::transformBy(const KcGeMatrix3d& transform)
{
    const KcGePoint3d low = minPoint();
    const KcGePoint3d high = maxPoint();
    // Bits 0, 1 and 2 of corner choose high or low for x, y and z. Corner 0 is the min corner and
    // corner 7 the max; corner 5 is (high.x, low.y, high.z).
    for (int corner = 0; corner < 8; ++corner) {
        const KcGePoint3d point = transform * KcGePoint3d((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y,
                                                          (corner & 4) ? high.z : low.z);
        // The first transformed point replaces the box, so the old bounds do not carry over into
        // the result.
        if (corner == 0)
            set(point, point);
        else
            addPoint(point);
    }
}
