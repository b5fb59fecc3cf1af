/*
 * Class tests on objects reached by id, and an xdata copy between entities. The tests read the
 * object directly through KyIdListDirectReadObject and apply an exact or a kind-of class check.
 */
#include "KyObjectHelpers.h"

#include "KcDbEntity.h"
#include "KyIdListDirectObject.h"
#include "KyResbufList.h"

namespace
{
// `test` of the object of `id`, read without opening it; false without one.
template <class Test>
bool testIdObject(const KcDbObjectId& id, const KcRxClass* cls, Test test)
{
    // A null id or class answers false without reading anything.
    if (id.isNull() || !cls)
        return false;
    const KyIdListDirectReadObject direct(id);
    return direct.object() && test(*direct.object());
}
} // namespace

bool Ky::isIdType(const KcDbObjectId& id, const KcRxClass* cls)
{
    // Only the exact class, so a derived class gives false here but true in isIdType_KindOf.
    return testIdObject(id, cls, [cls](const KcDbObject& object) { return object.isA() == cls; });
}

bool Ky::isIdType_KindOf(const KcDbObjectId& id, const KcRxClass* cls)
{
    return testIdObject(id, cls, [cls](const KcDbObject& object) { return object.isKindOf(cls); });
}

void Ky::copEntityxData(const KcDbEntity* source, const KcArray<KcDbEntity*>& targets)
{
    if (!source)
        return;
    // One xdata chain is read, set on each non-null target in turn and released after the last; a
    // source without xdata changes nothing.
    resbuf* xdata = source->xData(nullptr);
    if (!xdata)
        return;
    for (KcDbEntity* target : targets)
        if (target)
            target->setXData(xdata);
    Ky::kcutRelRb(xdata);
}
