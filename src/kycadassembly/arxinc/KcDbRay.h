#pragma once

#include "KcDbCurve.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KyExport.h"

// The half-infinite line from a base point B along a direction U:
// P(t) = B + t U, t >= 0. U is stored as given (a default ray has none).
// The ray answers no curve query (291, or 3 for offsets and splits) and
// cannot be transformed, mirrored or snapped to (3).
// thread: the thread of its database.
class KYCAD_API KcDbRay : public KcDbCurve
{
    KCRX_DECLARE_MEMBERS(KcDbRay);

public:
    // Base point at the origin, direction (0, 0, 0).
    KcDbRay();
    ~KcDbRay() override;

    KcGePoint3d basePoint() const;
    KcGeVector3d unitDir() const;
    // Assert write access.
    void setBasePoint(const KcGePoint3d& point);
    void setUnitDir(const KcGeVector3d& direction);

    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
    // One xline primitive of kind 1; true.
    bool worldDraw(KcGiWorldDraw* worldDraw) override;
    // The base point.
    Kcad::ErrorStatus getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>& osnapModes,
                                    KcArray<int>& geomIds) const override;
    // The first index counts: 0 moves the base point; others nothing. 0.
    Kcad::ErrorStatus moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset) override;

private:
    KcGePoint3d m_basePoint;
    KcGeVector3d m_direction;
};
