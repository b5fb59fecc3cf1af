#include "KcDbEntityImpExtentsCache.h"

#include <algorithm>

#include "KcDbExtents.h"

namespace
{
constexpr int kCachedValues = 4;
}

KcDbEntityImpExtentsCache::KcDbEntityImpExtentsCache(const KcDbEntityImpExtentsCache& other)
{
    if (other.m_extents) {
        m_extents = new float[kCachedValues];
        std::copy(other.m_extents, other.m_extents + kCachedValues, m_extents);
    }
}

KcDbEntityImpExtentsCache& KcDbEntityImpExtentsCache::operator=(const KcDbEntityImpExtentsCache& other)
{
    if (this == &other)
        return *this;
    if (!other.m_extents) {
        ExtentsCache_clear();
        return *this;
    }
    if (!m_extents)
        m_extents = new float[kCachedValues];
    std::copy(other.m_extents, other.m_extents + kCachedValues, m_extents);
    return *this;
}

KcDbEntityImpExtentsCache::~KcDbEntityImpExtentsCache()
{
    delete[] m_extents;
}

void KcDbEntityImpExtentsCache::ExtentsCache_clear()
{
    delete[] m_extents;
    m_extents = nullptr;
}

Kcad::ErrorStatus KcDbEntityImpExtentsCache::ExtentsCache_getGeomExtents(
    KcDbExtents& extents, bool useCache, const std::function<Kcad::ErrorStatus(KcDbExtents&)>& compute)
{
    if (m_extents && useCache) {
        extents.set(KcGePoint3d(m_extents[0], m_extents[1], 0.0), KcGePoint3d(m_extents[2], m_extents[3], 0.0));
        return Kcad::eOk;
    }
    const Kcad::ErrorStatus status = compute(extents);
    if (status != Kcad::eOk)
        return status;
    if (!m_extents)
        m_extents = new float[kCachedValues]();
    const KcGePoint3d low = extents.minPoint();
    const KcGePoint3d high = extents.maxPoint();
    m_extents[0] = float(low.x);
    m_extents[1] = float(low.y);
    m_extents[2] = float(high.x);
    m_extents[3] = float(high.y);
    return Kcad::eOk;
}
