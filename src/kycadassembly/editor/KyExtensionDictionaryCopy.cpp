#include "editor/KyExtensionDictionaryCopy.h"

#include "KcDbObject.h"
#include "database/KyDictionaryCopy.h"

bool Ky::copyExtensionDictionary(KcDbObject* from, KcDbObject* to)
{
    if (!from || !to || from == to || !from->database() || !to->database())
        return false;
    const KcDbObjectId source = from->extensionDictionary();
    if (source.isNull())
        return false;
    if (to->createExtensionDictionary() != Kcad::eOk)
        return false;
    return Ky::copyDictionaryContents(source, to->extensionDictionary());
}
