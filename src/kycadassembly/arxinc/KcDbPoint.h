#pragma once

#include "KcDbEntity.h"
#include "KcGePoint3d.h"
#include "KyExport.h"

class KcDbPointImp;

// A point marker at a position P, drawn in the style that the drawing's
// PDMODE and PDSIZE select (a dot, a plus, a cross or a tick, with a circle
// or a square around it or both). Its fields live in KcDbPointImp. The ECS
// rotation is kept and filed but takes no part in drawing, snapping or
// transforming. thread: the thread of its database.
class KYCAD_API KcDbPoint : public KcDbEntity
{
    KCRX_DECLARE_MEMBERS(KcDbPoint);

public:
    // At the origin.
    KcDbPoint();
    explicit KcDbPoint(const KcGePoint3d& position);
    ~KcDbPoint() override;

    KcGePoint3d position() const;
    // Asserts write access; 0.
    Kcad::ErrorStatus setPosition(const KcGePoint3d& position);
    // The rotation, stored as a float.
    double ecsRotation() const;
    // Asserts write access and stores the rotation narrowed to float; 0.
    Kcad::ErrorStatus setEcsRotation(double rotation);

    // After the common entity fields: P and the rotation.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
    // The geometry's point primitive for this entity, which calls back the
    // display routine; its answer.
    bool worldDraw(KcGiWorldDraw* worldDraw) override;
    // P.
    Kcad::ErrorStatus getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>& osnapModes,
                                    KcArray<int>& geomIds) const override;
    // Index 0 moves P by `offset`; other indices change nothing. 0.
    Kcad::ErrorStatus moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset) override;
    // Both forms: P, grown by the reach of its marker when the drawing's
    // PDSIZE gives the marker a size in drawing units (above 0); 0.
    Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents, bool useCache) const override;
    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& transform) override;
    // The node mode gives P; other modes nothing. Always 0.
    Kcad::ErrorStatus getOsnapPoints(KcDb::OsnapMode mode, int gsSelectionMark, const KcGePoint3d& pickPoint,
                                     const KcGePoint3d& lastPoint, const KcGeMatrix3d& viewTransform,
                                     KcArray<KcGePoint3d>& snapPoints, KcArray<int>& geomIds) const override;
    // P through the mirror about the line first-second; 3 when the two points
    // coincide.
    Kcad::ErrorStatus Mirror(KcGePoint3d first, KcGePoint3d second) override;

    // lifetime: as long as the point.
    KcDbPointImp* getKcDbPointImp() const;
};

extern template class KcDbObjectPointerBase<KcDbPoint>;
extern template class KcDbObjectPointer<KcDbPoint>;
