#include "KcDbOle2Frame.h"

#include "KcRxClass.h"

namespace
{
KcRxObject* newOle2Frame()
{
    return new KcDbOle2Frame();
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbOle2Frame, "KcDbEntity", &newOle2Frame, true)

KcDbOle2Frame::KcDbOle2Frame() = default;

KcDbOle2Frame::~KcDbOle2Frame() = default;

void KcDbOle2Frame::position(KcRectangle3d& rectangle) const
{
    assertReadEnabled();
    rectangle = m_position;
}

void KcDbOle2Frame::setPosition(const KcRectangle3d& rectangle)
{
    assertWriteEnabled();
    m_position = rectangle;
}
