#include "editor/KyExtensionDictionaryCopy.h"

#include <memory>

#include "KcDbDictionary.h"
#include "KcDbObject.h"
#include "KcDbObjectPointer.h"
#include "KcDbSpatialFilter.h"
#include "KcDbXrecord.h"
#include "KyResbufList.h"

namespace
{
// Stores `object` (outside any database) under `key`; the dictionary takes it
// or it is deleted. The object's id, or the null id.
KcDbObjectId storeOrDelete(KcDbDictionary& destination, const char* key, KcDbObject* object)
{
    KcDbObjectId id;
    if (destination.setAt(key, object, id) != Kcad::eOk) {
        delete object;
        return KcDbObjectId::kNull;
    }
    object->close();
    return id;
}

// Copies the entries of `source` into `destination`, a key the destination
// has staying single: an xrecord there takes the source's list, a spatial
// filter there is kept, a dictionary there is merged into.
void copyEntries(const KcDbDictionary& source, KcDbDictionary& destination)
{
    const std::unique_ptr<KcDbDictionaryIterator> entries(source.newIterator());
    for (; entries && !entries->done(); entries->next()) {
        const char* key = entries->name();
        KcDbObjectPointer<KcDbObject> entry(entries->objectId(), KcDb::kForRead);
        if (entry.m_openStatus != Kcad::eOk)
            continue;
        KcDbObjectId present;
        if (destination.getAt(key, present) != Kcad::eOk)
            present.setNull();
        if (const KcDbXrecord* xrecord = KcDbXrecord::cast(entry.m_pObject)) {
            resbuf* list = nullptr;
            xrecord->rbChain(&list);
            if (present.isNull()) {
                auto* copy = new KcDbXrecord();
                copy->SetInnerData(list);
                storeOrDelete(destination, key, copy);
                continue;
            }
            KcDbObjectPointer<KcDbXrecord> target(present, KcDb::kForWrite);
            if (target.m_openStatus == Kcad::eOk)
                target.m_pObject->SetInnerData(list);
            else
                Ky::kcutRelRb(list);
        } else if (const KcDbSpatialFilter* filter = KcDbSpatialFilter::cast(entry.m_pObject)) {
            if (!present.isNull())
                continue;
            KcRxObject* made = filter->clone();
            if (KcDbObject* copy = KcDbObject::cast(made))
                storeOrDelete(destination, key, copy);
            else
                delete made;
        } else if (const KcDbDictionary* subSource = KcDbDictionary::cast(entry.m_pObject)) {
            if (present.isNull())
                present = storeOrDelete(destination, key, new KcDbDictionary());
            KcDbObjectPointer<KcDbDictionary> subDestination(present, KcDb::kForWrite);
            if (subDestination.m_openStatus == Kcad::eOk)
                copyEntries(*subSource, *subDestination.m_pObject);
        }
    }
}
} // namespace

bool Ky::copyExtensionDictionary(KcDbObject* from, KcDbObject* to)
{
    if (!from || !to || from == to || !from->database() || !to->database())
        return false;
    const KcDbObjectId sourceId = from->extensionDictionary();
    if (sourceId.isNull() || to->createExtensionDictionary() != Kcad::eOk)
        return false;
    KcDbObjectPointer<KcDbDictionary> source(sourceId, KcDb::kForRead);
    KcDbObjectPointer<KcDbDictionary> destination(to->extensionDictionary(), KcDb::kForWrite);
    if (source.m_openStatus != Kcad::eOk || destination.m_openStatus != Kcad::eOk)
        return false;
    copyEntries(*source.m_pObject, *destination.m_pObject);
    return true;
}
