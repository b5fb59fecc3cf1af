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
