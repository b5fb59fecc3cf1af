#include "database/KyReferencePass.h"

#include "KcDbDeepCloneFiler.h"
#include "KcDbObject.h"
#include "KyIdList.h"
#include "KyIdListDirectObject.h"

void KyReferencePass::translate(const KcDbObjectId& id,
                                const std::function<bool(KcDbDwgFilerImplement&)>& replace)
{
    KyIdListDirectWriteObject writer(id);
    KcDbObject* object = writer.object();
    if (!object)
        return;
    KcDbDeepCloneFiler filer;
    if (object->dwgOut(&filer) != Kcad::eOk || !replace(filer))
        return;
    filer.seek(0, 0);
    // The object reads what it wrote a moment ago, only its references
    // changed, one for one: its own fields in its own form, which it reads.
    (void)object->dwgIn(&filer);
}

bool KyReferencePass::belongsTo(const KcDbObjectId& id, const KcDbDatabase* database)
{
    if (id.isNull() || !database)
        return false;
    const KcDbObject* object = KyIdList::GetObjectPointer(id);
    return object && object->database() == database;
}
