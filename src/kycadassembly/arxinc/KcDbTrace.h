#pragma once

#include <cstdint>

#include "KcDbEntity.h"
#include "KcGePoint3d.h"
#include "KyExport.h"

// A filled quadrilateral of four corners 0 to 3, always filled in the order
// 0, 1, 3, 2. It shares every behaviour of the solid but its drawing. The
// corners live in the public object beside a plain KcDbEntityImp.
// thread: the thread of its database.
class KYCAD_API KcDbTrace : public KcDbEntity
{
    KCRX_DECLARE_MEMBERS(KcDbTrace);

public:
    // All corners at the origin.
    KcDbTrace();
    KcDbTrace(const KcGePoint3d& first, const KcGePoint3d& second, const KcGePoint3d& third,
              const KcGePoint3d& fourth);
    ~KcDbTrace() override;

    // Corner `index` (0 to 3) into `point`; 3, `point` untouched, for any
    // other index.
    Kcad::ErrorStatus getPointAt(uint16_t index, KcGePoint3d& point) const;
    // Asserts write access and stores corner `index`; 3, nothing changed, for
    // an index above 3.
    Kcad::ErrorStatus setPointAt(uint16_t index, const KcGePoint3d& point);

    // After the common entity fields: the corners in index order.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
    // The Solid primitive of the engine geometry over the corners projected
    // onto XY in the order 0, 1, 3, 2; true. A foreign geometry draws
    // nothing: false.
    bool worldDraw(KcGiWorldDraw* worldDraw) override;
    // The box of the corners whatever `useCache` says; 0.
    Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents, bool useCache) const override;
    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& transform) override;

private:
    KcGePoint3d m_corners[4];
};

extern template class KcDbObjectPointerBase<KcDbTrace>;
extern template class KcDbObjectPointer<KcDbTrace>;
