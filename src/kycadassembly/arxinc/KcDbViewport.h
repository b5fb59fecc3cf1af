#pragma once

#include "KcArray.h"
#include "KcDbEntity.h"
#include "KcDbObjectPointer.h"
#include "KcGePoint3d.h"
#include "KcDbViewportImp.h"
#include "KyExport.h"

// A paper-space viewport entity. The least the regeneration needs: its
// runtime class, its extended data (the "ACAD" 1003 entries name layers
// frozen in the viewport) and its outline, a point list that it draws as a
// closed polyline, and its view transform with the question which model-space
// block references it shows (KcDbViewportImp); the model it shows is not
// drawn yet, nor filed.
// thread: its database's.
class KYCAD_API KcDbViewport : public KcDbEntity
{
    KCRX_DECLARE_MEMBERS(KcDbViewport);

public:
    KcDbViewport();
    ~KcDbViewport() override;

    // Asserts write access.
    void setOutline(const KcArray<KcGePoint3d>& points);
    const KcArray<KcGePoint3d>& outline() const { return m_outline; }
    // The outline, closed; nothing for fewer than two points.
    bool worldDraw(KcGiWorldDraw* worldDraw) override;
    // lifetime: the viewport's.
    KcDbViewportImp* getViewportImp() { return &m_imp; }
    const KcDbViewportImp* getViewportImp() const { return &m_imp; }

private:
    KcArray<KcGePoint3d> m_outline;
    KcDbViewportImp m_imp{this};
};

extern template class KcDbObjectPointerBase<KcDbViewport>;
extern template class KcDbObjectPointer<KcDbViewport>;
