#pragma once

#include "KcArray.h"
#include "KcDbObjectId.h"
#include "KcGePoint3d.h"
#include "KyExport.h"

class KcDbExtents;
class KcDbHatch;

namespace Ky
{
// Which loops of the region around the point become hatch loops: 0 its outer
// loop only; any other value all its loops, islands included, with 1 every
// island marked outermost and any other value only the first island.
enum IslandOption : int
{
    kIslandOuterOnly = 0,
    kIslandAllOutermost = 1,
};

// A new hatch from the boundary around `point` (x and y used), the way a user
// fills an area by clicking inside it. The candidates are the lines,
// lightweight polylines, circles, arcs, ellipses and splines of the current
// space crossing the search box (by default the visible area of the active
// document's view), narrowed to `layerName` and to `candidates` when given
// (null or empty: no narrowing). More than 8000 candidates without a search
// box are too many. Entities smaller than 30 times the tolerance are left
// out; a negative tolerance asks for 2e-9 times the box's diagonal.
// Returns the hatch, owned by the caller, outside any database, carrying
// only its loops (pattern "SOLID" and the other defaults); null when the
// point, a box corner or the tolerance is not finite, the box has no size,
// there is no or too many candidates, no closed region holds the point, or
// tracing or a loop fails.
// thread: any; two calls whose results must repeat must not run at once (the
// engine's pseudo-random generator is reseeded and drawn from).
KYCAD_API KcDbHatch* BuilderHatchFromPoint(const KcGePoint3d& point, IslandOption islandOption,
                                           const KcDbExtents* searchBox, const KcArray<KcDbObjectId>* candidates,
                                           const char* layerName, double tolerance);
} // namespace Ky
