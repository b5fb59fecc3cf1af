#pragma once

#include <cstdint>

#include "KcArray.h"
#include "KcDbEntityImp.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcGeVector2d.h"
#include "KcGeVector3d.h"
#include "KyExport.h"

class KcDbDwgFiler;
class KcDbRasterImage;
class KcGiWorldDraw;

// The fields and work of a raster image (and of a wipeout, which uses only
// the vertices): the parallelogram O, O + u, O + u + v, O + v, the clip
// boundary in drawing XY, the vertices (the clip polygon in world
// coordinates), the picture size and the display settings it files. Copies
// copy every field, the arrays into storage of their own.
class KYCAD_API KcDbRasterImageImp : public KcDbEntityImp
{
public:
    // Origin and edges zero, size (1, 1), display options 1, brightness and
    // contrast 50, fade 0, not clipped.
    explicit KcDbRasterImageImp(KcDbRasterImage* image);
    KcDbRasterImageImp(const KcDbRasterImageImp&) = default;
    KcDbRasterImageImp& operator=(const KcDbRasterImageImp&) = default;
    ~KcDbRasterImageImp() override;

    // The definition opens as a KcDbRasterImageDef whose source file name is
    // no network path ("\\\\...") and names an existing file.
    bool isHaveImage() const;
    // The box of the four corners; 3 without a definition or a picture.
    Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents) const;
    // Origin, O + u, O + u + v, O + v; 0.
    Kcad::ErrorStatus getGripPoints(KcArray<KcGePoint3d>& points) const;
    // Moves the first grip: the origin; the u or v corner along its edge;
    // the far corner scales the picture about O keeping its proportions.
    // Corners are rebuilt at z 0. 0.
    Kcad::ErrorStatus moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset);
    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& transform);
    // The origin for insertion snaps; 0.
    Kcad::ErrorStatus getOsnapPoints(KcDb::OsnapMode mode, KcArray<KcGePoint3d>& snapPoints) const;
    // The outline during drags; else the picture, clipped by the vertices
    // for clip types 1 and 2. True also when nothing can be drawn.
    bool worldDraw(KcGiWorldDraw* worldDraw) const;
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer);
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const;

    KcGePoint3d m_origin;
    KcGeVector3d m_u;
    KcGeVector3d m_v;
    KcArray<KcGePoint2d> m_clipBoundary;
    KcArray<KcGePoint3d> m_vertices;
    KcGeVector2d m_imageSize{1.0, 1.0};
    KcDbObjectId m_imageDefId;
    int32_t m_displayOptions = 1;
    int32_t m_brightness = 50;
    int32_t m_contrast = 50;
    int32_t m_fade = 0;
    int32_t m_clipBoundaryType = 0;
};
