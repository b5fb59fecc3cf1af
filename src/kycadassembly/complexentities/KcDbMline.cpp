#include "KcDbMline.h"

#include "KcRxClass.h"

namespace
{
KcRxObject* newMline()
{
    return new KcDbMline();
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbMline, "KcDbEntity", &newMline, true)

KcDbMline::KcDbMline() = default;

KcDbMline::~KcDbMline() = default;
