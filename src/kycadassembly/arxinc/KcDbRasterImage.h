#pragma once

#include <cstdint>

#include "KcArray.h"
#include "KcDbEntity.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcGeVector2d.h"
#include "KcGeVector3d.h"
#include "KyExport.h"

class KcDbRasterImageImp;

// A picture placed in the drawing: the parallelogram with corners O, O + u,
// O + u + v and O + v, showing the picture its definition
// (KcDbRasterImageDef) names, optionally clipped by a polygon. Display
// options, brightness, contrast, fade and the picture size are kept and
// filed only. Getters assert read access, setters write access.
// thread: its database's.
class KYCAD_API KcDbRasterImage : public KcDbEntity
{
    KCRX_DECLARE_MEMBERS(KcDbRasterImage);

public:
    // Origin and edges zero, no definition, size (1, 1), display options 1,
    // brightness and contrast 50, fade 0, not clipped.
    KcDbRasterImage();
    ~KcDbRasterImage() override;

    // After the common fields: origin, u, v, definition, clip type and
    // points, vertices, display options, brightness, contrast, fade and,
    // above entity file version 9, the picture size. A negative count, or
    // one the data cannot hold, gives 360.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
    bool worldDraw(KcGiWorldDraw* worldDraw) override;
    Kcad::ErrorStatus getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>& osnapModes,
                                    KcArray<int>& geomIds) const override;
    Kcad::ErrorStatus moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset) override;
    // 3 when the picture cannot be found.
    Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents, bool useCache) const override;
    // The corners, the clip points (in XY) and the vertices; 0.
    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& transform) override;
    Kcad::ErrorStatus getOsnapPoints(KcDb::OsnapMode mode, int gsSelectionMark, const KcGePoint3d& pickPoint,
                                     const KcGePoint3d& lastPoint, const KcGeMatrix3d& viewTransform,
                                     KcArray<KcGePoint3d>& snapPoints, KcArray<int>& geomIds) const override;
    // Sets the type and copies the points; 0.
    virtual Kcad::ErrorStatus setClipBoundary(int32_t type, const KcArray<KcGePoint2d>& points);
    virtual const KcArray<KcGePoint2d>& clipBoundary() const;
    virtual int32_t clipBoundaryType() const;

    void getOrientation(KcGePoint3d& origin, KcGeVector3d& u, KcGeVector3d& v) const;
    // True.
    bool setOrientation(const KcGePoint3d& origin, const KcGeVector3d& u, const KcGeVector3d& v);
    KcDbObjectId imageDefId() const;
    // 0.
    Kcad::ErrorStatus setImageDefId(const KcDbObjectId& id);
    KcGeVector2d getImageSize() const;
    void setImageSize(const KcGeVector2d& size);
    const KcArray<KcGePoint3d>& getVertices() const;
    void setVertices(const KcArray<KcGePoint3d>& vertices);
    void setClipBoundaryType(int32_t type);
    // The clip type is not 0.
    bool isClipped() const;
    // Sets (`on`) or clears the bits of `option`.
    void setDisplayOpt(int32_t option, bool on);
    // True when any bit of `option` is set.
    bool isSetDisplayOpt(int32_t option) const;
    int32_t brightness() const;
    void setBrightness(int32_t value);
    int32_t contrast() const;
    void setContrast(int32_t value);
    int32_t fade() const;
    void setFade(int32_t value);

    KcDbRasterImageImp* getKcDbRasterImageImp() const;

protected:
    // Takes ownership of a derived object's implementation.
    explicit KcDbRasterImage(KcDbRasterImageImp* imp);
};
