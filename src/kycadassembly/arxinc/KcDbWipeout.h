#pragma once

#include "KcDbRasterImage.h"
#include "KyExport.h"

// Masks what lies behind a polygon: a raster image that uses only its vertex
// array (the polygon, in world coordinates), drawn as a filled mask with a
// frame while "WIPEOUTFRAME" is not 0. Polygons of more than 50 vertices
// have no grips. thread: its database's.
class KYCAD_API KcDbWipeout : public KcDbRasterImage
{
    KCRX_DECLARE_MEMBERS(KcDbWipeout);

public:
    KcDbWipeout();
    ~KcDbWipeout() override;

    // The mask; during drags only the closed outline. False without the
    // engine's geometry.
    bool worldDraw(KcGiWorldDraw* worldDraw) override;
    // The grip array becomes the vertices (at most 50; more leave it as it
    // was). 0.
    Kcad::ErrorStatus getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>& osnapModes,
                                    KcArray<int>& geomIds) const override;
    // The first index names the vertex that moves; nothing for more than 50
    // vertices or an index outside the polygon. 0.
    Kcad::ErrorStatus moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset) override;
    // The box of the vertices; 335 without one.
    Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents, bool useCache) const override;
};
