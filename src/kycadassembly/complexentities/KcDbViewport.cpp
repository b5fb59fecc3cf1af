#include "KcDbViewport.h"

#include "KcGiWorldDraw.h"
#include "KcGiWorldGeometry.h"
#include "KcRxClass.h"

namespace
{
KcRxObject* newViewport()
{
    return new KcDbViewport();
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbViewport, "KcDbEntity", &newViewport, true)

template class KcDbObjectPointerBase<KcDbViewport>;
template class KcDbObjectPointer<KcDbViewport>;

KcDbViewport::KcDbViewport() = default;

KcDbViewport::~KcDbViewport() = default;

void KcDbViewport::setOutline(const KcArray<KcGePoint3d>& points)
{
    assertWriteEnabled();
    m_outline = points;
}

bool KcDbViewport::worldDraw(KcGiWorldDraw* worldDraw)
{
    assertReadEnabled();
    if (!worldDraw || m_outline.length() < 2)
        return true;
    KcArray<KcGePoint3d> closed = m_outline;
    closed.append(m_outline.at(0));
    worldDraw->geometry().lines3d(closed);
    return true;
}

double KcDbViewport::height() const
{
    assertReadEnabled();
    return m_height;
}

Kcad::ErrorStatus KcDbViewport::setHeight(double height)
{
    assertWriteEnabled();
    m_height = height;
    return Kcad::eOk;
}

double KcDbViewport::width() const
{
    assertReadEnabled();
    return m_width;
}

Kcad::ErrorStatus KcDbViewport::setWidth(double width)
{
    assertWriteEnabled();
    m_width = width;
    return Kcad::eOk;
}

double KcDbViewport::viewHeight() const
{
    assertReadEnabled();
    return m_viewHeight;
}

Kcad::ErrorStatus KcDbViewport::setViewHeight(double height)
{
    assertWriteEnabled();
    m_viewHeight = height;
    return Kcad::eOk;
}

double KcDbViewport::twistAngle() const
{
    assertReadEnabled();
    return m_twistAngle;
}

Kcad::ErrorStatus KcDbViewport::setTwistAngle(double angle)
{
    assertWriteEnabled();
    m_twistAngle = angle;
    return Kcad::eOk;
}

KcGePoint3d KcDbViewport::centerPoint() const
{
    assertReadEnabled();
    return m_centerPoint;
}

Kcad::ErrorStatus KcDbViewport::setCenterPoint(const KcGePoint3d& point)
{
    assertWriteEnabled();
    m_centerPoint = point;
    return Kcad::eOk;
}

KcGePoint3d KcDbViewport::viewTarget() const
{
    assertReadEnabled();
    return m_viewTarget;
}

Kcad::ErrorStatus KcDbViewport::setViewTarget(const KcGePoint3d& point)
{
    assertWriteEnabled();
    m_viewTarget = point;
    return Kcad::eOk;
}

KcGePoint2d KcDbViewport::viewCenter() const
{
    assertReadEnabled();
    return m_viewCenter;
}

Kcad::ErrorStatus KcDbViewport::setViewCenter(const KcGePoint2d& point)
{
    assertWriteEnabled();
    m_viewCenter = point;
    return Kcad::eOk;
}

KcDbObjectId KcDbViewport::nonRectClipEntityId() const
{
    assertReadEnabled();
    return m_nonRectClipEntityId;
}

Kcad::ErrorStatus KcDbViewport::setNonRectClipEntityId(const KcDbObjectId& id)
{
    assertWriteEnabled();
    m_nonRectClipEntityId = id;
    return Kcad::eOk;
}

bool KcDbViewport::isOn() const
{
    assertReadEnabled();
    return m_on;
}

void KcDbViewport::setOn()
{
    assertWriteEnabled();
    m_on = true;
}

void KcDbViewport::setOff()
{
    assertWriteEnabled();
    m_on = false;
}

bool KcDbViewport::isValid() const
{
    assertReadEnabled();
    return m_valid;
}

void KcDbViewport::setIsValid(bool valid)
{
    assertWriteEnabled();
    m_valid = valid;
}
