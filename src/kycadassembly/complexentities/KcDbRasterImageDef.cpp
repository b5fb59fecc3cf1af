#include "KcDbRasterImageDef.h"

#include "KcRxClass.h"

namespace
{
KcRxObject* newRasterImageDef()
{
    return new KcDbRasterImageDef();
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbRasterImageDef, "KcDbObject", &newRasterImageDef, true)

template class KcDbObjectPointerBase<KcDbRasterImageDef>;
template class KcDbObjectPointer<KcDbRasterImageDef>;

KcDbRasterImageDef::KcDbRasterImageDef() = default;

KcDbRasterImageDef::~KcDbRasterImageDef() = default;
