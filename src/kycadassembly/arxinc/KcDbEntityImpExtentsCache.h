#pragma once

#include <cstdint>
#include <functional>

#include "KcadErrorStatus.h"
#include "KyExport.h"

class KcDbExtents;

// Remembers an entity's 2D extents for implementation objects whose extents
// are costly to compute (lightweight polylines, splines, hatches, proxy
// entities, texts): minimum x, minimum y, maximum x, maximum y as floats, or
// nothing. The floats are rounded outwards, so the kept box holds the
// computed one. The owner clears it whenever its geometry changes; a box of
// what texts draw is kept with the fonts generation it was measured at and
// no longer holds once that has moved on (KyFontsGeneration). Copies copy
// the box. A second base of the implementation objects that use it.
class KYCAD_API KcDbEntityImpExtentsCache
{
public:
    KcDbEntityImpExtentsCache() = default;
    KcDbEntityImpExtentsCache(const KcDbEntityImpExtentsCache& other);
    KcDbEntityImpExtentsCache& operator=(const KcDbEntityImpExtentsCache& other);
    ~KcDbEntityImpExtentsCache();

    // With a kept box and `useCache`: its corners, z 0, widened from float;
    // 0. Otherwise `compute` fills `extents`: a status other than 0 is
    // returned and the cache left as it was; on success the x and y of its
    // corners are kept (z is not); 0. `followsFonts` says the box depends on
    // fonts and text styles: a box kept under another fonts generation is
    // computed again.
    Kcad::ErrorStatus ExtentsCache_getGeomExtents(KcDbExtents& extents, bool useCache,
                                                  const std::function<Kcad::ErrorStatus(KcDbExtents&)>& compute,
                                                  bool followsFonts = false);
    // Forgets the kept extents.
    void ExtentsCache_clear();
    bool ExtentsCache_isCached() const { return m_extents != nullptr; }

private:
    struct KeptBox
    {
        float low[2];
        float high[2];
        // The fonts generation the box was measured at, for a box that follows fonts.
        uint32_t fontsGeneration;
    };
    KeptBox* m_extents = nullptr;
};
