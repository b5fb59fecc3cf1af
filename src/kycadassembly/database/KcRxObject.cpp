/*
 * Implements the root runtime object's class identity and kind checks, with its descriptor looked
 * up by name and cached the first time it is found.
 */
#include "KcRxObject.h"

#include "KcRxClass.h"
#include "database/ArxClassHierarchy.h"

KcRxClass* KcRxObject::gpDesc = nullptr;

KcRxObject::~KcRxObject() = default;

KcRxClass* KcRxObject::isA() const
{
    return KcRxObject::desc();
}

KcRxObject* KcRxObject::clone() const
{
    return new KcRxObject();
}

bool KcRxObject::isKindOf(const KcRxClass* cls) const
{
    const KcRxClass* own = isA();
    return own && isClassKindOf(cls, own);
}

bool KcRxObject::isKindOf(const char* className) const
{
    const KcRxClass* cls = Ky::ClassDictionaryAt(KyStringA(className));
    return cls && isKindOf(cls);
}

// While the "KcRxObject" class cannot be found, gpDesc stays null and the lookup is repeated on
// each call.
KcRxClass* KcRxObject::desc()
{
    if (!gpDesc)
        Ky::kcrxKeepDescCache(&gpDesc, Ky::ClassDictionaryAt(KyStringA("KcRxObject")));
    return gpDesc;
}
