#pragma once

#include <cstdint>

#include "KcGePoint3d.h"
#include "KcadErrorStatus.h"

class KcDbDwgFiler;
class KcDbExtents;
class KcGeMatrix3d;
class KcGiWorldDraw;

// What solids and traces do with their four corners, over the plain array
// both keep.
namespace KyQuadCorners
{
typedef KcGePoint3d Corners[4];
// A filling order: the corner indices in the order the fill visits them.
typedef int Order[4];

// Corner `index` into `point`; 3, `point` untouched, for an index above 3.
Kcad::ErrorStatus pointAt(const Corners& corners, uint16_t index, KcGePoint3d& point);
// Corner `index` takes `point`; 3, nothing changed, for an index above 3.
Kcad::ErrorStatus setPointAt(Corners& corners, uint16_t index, const KcGePoint3d& point);
// The corners in index order.
void fileIn(KcDbDwgFiler* filer, Corners& corners);
void fileOut(KcDbDwgFiler* filer, const Corners& corners);
// The box of the four corners.
void extents(const Corners& corners, KcDbExtents& box);
void transform(Corners& corners, const KcGeMatrix3d& matrix);
// The engine geometry's Solid primitive over the corners projected onto XY,
// visited in `order`; false, nothing drawn, for any other world geometry.
bool drawFilled(KcGiWorldDraw& worldDraw, const Corners& corners, const Order& order);
} // namespace KyQuadCorners
