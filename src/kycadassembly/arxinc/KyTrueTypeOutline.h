#pragma once

#include "KcArray.h"
#include "KcGePoint3d.h"

#include <vector>

class KcGeBoundBlock2d;

namespace Ky
{
// The filled outline of one TrueType character as a font hands it out: every
// pointer points into the font's glyph cache.
// lifetime: until the font's FreeGlyphs or its destruction.
struct stuTrueTypeOutline
{
    // Four ints per triangle: 3, then three indices into `points`.
    const std::vector<int>* triangles = nullptr;
    // The flattened outline in scaled font units (z is 0).
    const KcArray<KcGePoint3d>* points = nullptr;
    const KcGeBoundBlock2d* box = nullptr;
    // x, then y, in scaled font units.
    const double* advance = nullptr;
    // The character code; the caller fills it in.
    int code = 0;
};
} // namespace Ky
