// The point pick: candidates by box around the point, ordered so that what is
// drawn on top is tested first, then the entities of the candidates unit by
// unit until one passes near the point.
#include <cmath>
#include <map>
#include <new>

#include "KcGeMatrix2d.h"
#include "KyBase.h"
#include "KyNumeric.h"
#include "KyViewData.h"
#include "SpaceData.h"
#include "SpaceDataHitTests.h"

namespace
{
using Unit = SpaceData::stuGraphUnit;

// The drawing-order key of a candidate; false for one that is never picked.
// OpenGL objects are ordered by their elevation, truncated; everything else
// is drawn at 0. A hidden viewport frame stays a candidate (and fails later).
bool orderKey(const Unit* unit, int64_t& key)
{
    key = 0;
    switch (unit->kind()) {
    case SpaceData::kOpenGLObject:
        if (KySpaceDataHits::isHidden(unit))
            return false;
        key = int64_t(std::trunc(Unit::elevation(unit)));
        return true;
    case SpaceData::kViewPort:
        return true;
    default:
        return !KySpaceDataHits::isHidden(unit);
    }
}
} // namespace

SpaceDataForGetPoint::SpaceDataForGetPoint(SpaceData* store, double x, double y, double aperture,
                                           const KyViewData& viewData)
    : m_hold(store ? store->displayLock() : nullptr), m_pSpaceData(store)
{
    if (!store)
        return;
    const double angle = viewData.GetViewAng();
    if (KyT::IsZero(angle, KyBase::kDblEpsilon)) {
        store->Get(x - aperture, y - aperture, x + aperture, y + aperture, m_pCandidates, SpaceData::kGetBox, 0);
    } else {
        const KcGeMatrix2d turn = KcGeMatrix2d::rotation(angle, KcGePoint2d(x, y));
        const KcGePoint2d low = turn * KcGePoint2d(x - aperture, y - aperture);
        const KcGePoint2d high = turn * KcGePoint2d(x + aperture, y + aperture);
        store->GetForRotation(low.x, low.y, high.x, high.y, angle, m_pCandidates, SpaceData::kGetBox, 0);
    }
    if (!m_pCandidates)
        return;
    try {
        // Equal keys keep their insertion order; walked backwards, the
        // candidate the grid walk found first comes first.
        std::multimap<int64_t, Unit*> ordered;
        for (Unit* candidate = m_pCandidates; candidate; candidate = candidate->pNext) {
            int64_t key = 0;
            if (orderKey(candidate, key))
                ordered.emplace(key, candidate);
        }
        for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
            for (Unit* unit = SpaceData::getStart(it->second); unit; unit = unit->pNextOfEntity) {
                if (KySpaceDataHits::passesNearPoint(unit, x, y, aperture, viewData)) {
                    m_pData = unit;
                    return;
                }
            }
        }
    } catch (const std::bad_alloc&) {
        // Nothing picked.
        m_pData = nullptr;
    }
}
