#pragma once

#include "KcArray.h"
#include "KcDbEntity.h"
#include "KcDbObjectPointer.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcDbViewportImp.h"
#include "KyExport.h"

// A paper-space viewport entity. The least the regeneration and the host's
// layout functions need: its runtime class, its extended data (the "ACAD"
// 1003 entries name layers frozen in the viewport), its outline, a point list
// that it draws as a closed polyline, its view transform with the question
// which model-space block references it shows (KcDbViewportImp), and the
// placement fields a host sets: the paper rectangle (centre, width, height),
// the model view (target, view centre, view height, twist), the clipping
// entity and the on and valid switches. The model it shows is not drawn yet,
// nor are its fields filed.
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
    // Getters assert read access; setters assert write access and those
    // with a status answer 0. A new viewport is off and valid, with zero
    // sizes, all points at the origin and no clipping entity.
    double height() const;
    Kcad::ErrorStatus setHeight(double height);
    double width() const;
    Kcad::ErrorStatus setWidth(double width);
    // The height of the model area shown, in model units.
    double viewHeight() const;
    Kcad::ErrorStatus setViewHeight(double height);
    // The view's rotation in radians.
    double twistAngle() const;
    Kcad::ErrorStatus setTwistAngle(double angle);
    // The centre of the rectangle on paper.
    KcGePoint3d centerPoint() const;
    Kcad::ErrorStatus setCenterPoint(const KcGePoint3d& point);
    // The model point the view looks at.
    KcGePoint3d viewTarget() const;
    Kcad::ErrorStatus setViewTarget(const KcGePoint3d& point);
    // The centre of the model area shown, relative to the target.
    KcGePoint2d viewCenter() const;
    Kcad::ErrorStatus setViewCenter(const KcGePoint2d& point);
    // The entity that clips the viewport instead of its rectangle; not owned.
    KcDbObjectId nonRectClipEntityId() const;
    Kcad::ErrorStatus setNonRectClipEntityId(const KcDbObjectId& id);
    bool isOn() const;
    void setOn();
    void setOff();
    bool isValid() const;
    void setIsValid(bool valid);

    // lifetime: the viewport's.
    KcDbViewportImp* getViewportImp() { return &m_imp; }
    const KcDbViewportImp* getViewportImp() const { return &m_imp; }

private:
    KcArray<KcGePoint3d> m_outline;
    double m_height = 0.0;
    double m_width = 0.0;
    double m_viewHeight = 0.0;
    double m_twistAngle = 0.0;
    KcGePoint3d m_centerPoint;
    KcGePoint3d m_viewTarget;
    KcGePoint2d m_viewCenter;
    KcDbObjectId m_nonRectClipEntityId;
    bool m_on = false;
    bool m_valid = true;
    KcDbViewportImp m_imp{this};
};

extern template class KcDbObjectPointerBase<KcDbViewport>;
extern template class KcDbObjectPointer<KcDbViewport>;
