#pragma once

#include <functional>

#include "KcadErrorStatus.h"
#include "KyExport.h"

class KcDbExtents;

// Remembers an entity's 2D extents for implementation objects whose extents
// are costly to compute (lightweight polylines, splines, hatches, proxy
// entities): a block of four floats, minimum x, minimum y, maximum x, maximum
// y, or nothing. The owner clears it whenever its geometry changes. Copies
// copy the block. A second base of the implementation objects that use it.
class KYCAD_API KcDbEntityImpExtentsCache
{
public:
    KcDbEntityImpExtentsCache() = default;
    KcDbEntityImpExtentsCache(const KcDbEntityImpExtentsCache& other);
    KcDbEntityImpExtentsCache& operator=(const KcDbEntityImpExtentsCache& other);
    ~KcDbEntityImpExtentsCache();

    // With a cached block and `useCache`: its corners, z 0, widened from
    // float; 0. Otherwise `compute` fills `extents`: a status other than 0 is
    // returned and the cache left as it was; on success the x and y of its
    // corners are cached as floats (z is not cached); 0.
    Kcad::ErrorStatus ExtentsCache_getGeomExtents(KcDbExtents& extents, bool useCache,
                                                  const std::function<Kcad::ErrorStatus(KcDbExtents&)>& compute);
    // Forgets the cached extents.
    void ExtentsCache_clear();
    bool ExtentsCache_isCached() const { return m_extents != nullptr; }

private:
    float* m_extents = nullptr;
};
