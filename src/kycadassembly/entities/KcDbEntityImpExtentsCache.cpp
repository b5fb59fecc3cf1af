/*
 * Keeps one entity's geometric extents as a heap box of floats, so later extent queries can skip
 * the computation. ExtentsCache_getGeomExtents answers from the box when the caller allows the
 * cache and the stored font generation matches. Otherwise it runs compute and stores its x and y
 * bounds. Copies duplicate the box, and clear frees it.
 */
#include "KcDbEntityImpExtentsCache.h"

#include "KcDbExtents.h"
#include "KyFontsGeneration.h"
#include "KyNumeric.h"

namespace
{
// Kept boxes that do not follow fonts carry this generation, which no
// generation check sees.
constexpr uint32_t kNoFontsGeneration = 0;
} // namespace

KcDbEntityImpExtentsCache::KcDbEntityImpExtentsCache(const KcDbEntityImpExtentsCache& other)
{
    if (other.m_extents)
        m_extents = new KeptBox(*other.m_extents);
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
        m_extents = new KeptBox;
    *m_extents = *other.m_extents;
    return *this;
}

KcDbEntityImpExtentsCache::~KcDbEntityImpExtentsCache()
{
    delete m_extents;
}

void KcDbEntityImpExtentsCache::ExtentsCache_clear()
{
    delete m_extents;
    m_extents = nullptr;
}

Kcad::ErrorStatus KcDbEntityImpExtentsCache::ExtentsCache_getGeomExtents(
    KcDbExtents& extents, bool useCache, const std::function<Kcad::ErrorStatus(KcDbExtents&)>& compute,
    bool followsFonts)
{
    // A box kept while fonts are not followed stores generation 0, and only a later call that also
    // passes false matches it.
    const uint32_t generation = followsFonts ? KyFontsGeneration::current() : kNoFontsGeneration;
    if (m_extents && useCache && m_extents->fontsGeneration == generation) {
        // Only x and y are kept, so a cached answer has z 0 at both corners, whatever compute
        // returned.
        extents.set(KcGePoint3d(m_extents->low[0], m_extents->low[1], 0.0),
                    KcGePoint3d(m_extents->high[0], m_extents->high[1], 0.0));
        return Kcad::eOk;
    }
    // On failure any older box stays as it was, and extents holds whatever compute left in it.
    const Kcad::ErrorStatus status = compute(extents);
    if (status != Kcad::eOk)
        return status;
    if (!m_extents)
        m_extents = new KeptBox();
    const KcGePoint3d low = extents.minPoint();
    const KcGePoint3d high = extents.maxPoint();
    // Low corners are narrowed to float through FloatBelow and high corners through FloatAbove,
    // then stamped with the generation they were computed under.
    m_extents->low[0] = KyT::FloatBelow(low.x);
    m_extents->low[1] = KyT::FloatBelow(low.y);
    m_extents->high[0] = KyT::FloatAbove(high.x);
    m_extents->high[1] = KyT::FloatAbove(high.y);
    m_extents->fontsGeneration = generation;
    return Kcad::eOk;
}
