#include "KcDbDwgBackground.h"

#include "KcRxClass.h"

namespace
{
KcRxObject* newDwgBackground()
{
    return new KcDbDwgBackground();
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbDwgBackground, "KcDbEntity", &newDwgBackground, true)

template class KcDbObjectPointerBase<KcDbDwgBackground>;
template class KcDbObjectPointer<KcDbDwgBackground>;

KcDbDwgBackground::KcDbDwgBackground() = default;

KcDbDwgBackground::~KcDbDwgBackground() = default;

bool KcDbDwgBackground::isEmpty() const
{
    return true;
}

bool KcDbDwgBackground::worldDraw(KcGiWorldDraw*)
{
    return true;
}
