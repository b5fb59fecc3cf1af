/*
 * Gives solids and traces their four-corner operations over a plain array of four points:
 * bounds-checked reads and writes of one corner, filing all four in index order, their extents,
 * transformation, and a filled draw through the engine geometry's Solid primitive.
 */
#include "entities/KyQuadCorners.h"

#include "KcDbDwgFiler.h"
#include "KcDbExtents.h"
#include "KcGeMatrix3d.h"
#include "KcGePlane.h"
#include "KcGiWorldDraw.h"
#include "KcGiWorldGeometryImp.h"

namespace KyQuadCorners
{
namespace
{
constexpr uint16_t kCornerCount = 4;
} // namespace

Kcad::ErrorStatus pointAt(const Corners& corners, uint16_t index, KcGePoint3d& point)
{
    // The index is unsigned, so only the upper bound needs checking; 4 or more fails.
    if (index >= kCornerCount)
        return Kcad::eInvalidInput;
    point = corners[index];
    return Kcad::eOk;
}

Kcad::ErrorStatus setPointAt(Corners& corners, uint16_t index, const KcGePoint3d& point)
{
    if (index >= kCornerCount)
        return Kcad::eInvalidInput;
    corners[index] = point;
    return Kcad::eOk;
}

void fileIn(KcDbDwgFiler* filer, Corners& corners)
{
    for (KcGePoint3d& corner : corners)
        filer->readPoint3d(&corner);
}

void fileOut(KcDbDwgFiler* filer, const Corners& corners)
{
    for (const KcGePoint3d& corner : corners)
        filer->writePoint3d(corner);
}

void extents(const Corners& corners, KcDbExtents& box)
{
    // set starts the box from the first two corners; the other two then widen it.
    box.set(corners[0], corners[1]);
    box.addPoint(corners[2]);
    box.addPoint(corners[3]);
}

void transform(Corners& corners, const KcGeMatrix3d& matrix)
{
    for (KcGePoint3d& corner : corners)
        corner.transformBy(matrix);
}

bool drawFilled(KcGiWorldDraw& worldDraw, const Corners& corners, const Order& order)
{
    KcGiWorldGeometryImp* geometry = KcGiWorldGeometryImp::cast(&worldDraw.geometry());
    if (!geometry)
        return false;
    // Each corner is projected onto XY, dropping z; `order` must hold indices 0 to 3, since it
    // indexes the corner array directly.
    KcGePoint2d flat[kCornerCount];
    for (uint16_t i = 0; i < kCornerCount; ++i)
        flat[i] = corners[order[i]].convert2d(KcGePlane::kXYPlane);
    geometry->Solid(flat[0], flat[1], flat[2], flat[3]);
    return true;
}
} // namespace KyQuadCorners
