/*
 * Copies the entries of one dictionary into another, descending into sub-dictionaries.
 * copyDictionaryContents opens both dictionaries and hands them to copyEntries, which walks the
 * source in iterator order. For a sub-dictionary entry it finds or makes the matching destination
 * entry through subDictionaryOf and recurses into it; xrecords and spatial filters become new
 * objects that storeOrDelete gives to the destination. Entries of any other class are skipped.
 */
#include "database/KyDictionaryCopy.h"

#include <memory>

#include "KcDbDictionary.h"
#include "KcDbObjectPointer.h"
#include "KcDbSpatialFilter.h"
#include "KcDbXrecord.h"

namespace
{
// Stores `object` (outside any database) under `key`; the dictionary takes it
// or it is deleted.
void storeOrDelete(KcDbDictionary& destination, const char* key, KcDbObject* object)
{
    // When setAt succeeds the dictionary owns the object, so it is only closed; when it fails the
    // object belongs to no database and must be deleted here, or it would leak.
    KcDbObjectId id;
    if (destination.setAt(key, object, id) == Kcad::eOk)
        object->close();
    else
        delete object;
}

// The destination's sub-dictionary under `key`, made when missing; the null
// id when the key holds a null id or a new one cannot be stored.
KcDbObjectId subDictionaryOf(KcDbDictionary& destination, const char* key)
{
    KcDbObjectId id;
    // An existing entry is returned whatever its class; opening it for write as a dictionary below
    // then decides whether the copy can go on.
    if (destination.getAt(key, id) == Kcad::eOk)
        return id;
    auto* made = new KcDbDictionary();
    if (destination.setAt(key, made, id) != Kcad::eOk) {
        delete made;
        return KcDbObjectId::kNull;
    }
    // The new dictionary is closed at once so that the caller can reopen it for write.
    made->close();
    return id;
}

bool copyEntries(const KcDbDictionary& source, KcDbDictionary& destination)
{
    const std::unique_ptr<KcDbDictionaryIterator> entries(source.newIterator());
    // A source that gives no iterator has nothing to copy and counts as success.
    if (!entries)
        return true;
    for (; !entries->done(); entries->next()) {
        const char* key = entries->name();
        KcDbObjectPointer<KcDbObject> entry(entries->objectId(), KcDb::kForRead);
        // Entries that cannot be opened for read are skipped; the rest of the loop goes on.
        if (entry.m_openStatus != Kcad::eOk)
            continue;
        if (const KcDbDictionary* subSource = KcDbDictionary::cast(entry.m_pObject)) {
            const KcDbObjectId subId = subDictionaryOf(destination, key);
            if (subId.isNull())
                continue;
            // The third argument lets an erased destination sub-dictionary open, and erase(false)
            // then un-erases it, so a deleted entry of the same key is revived and refilled.
            KcDbObjectPointer<KcDbDictionary> subDestination(subId, KcDb::kForWrite, true);
            // Stops the whole copy; entries already stored in the destination stay there.
            if (subDestination.m_openStatus != Kcad::eOk)
                return false;
            subDestination.m_pObject->erase(false);
            // The nested result is ignored, so a failure deep in the tree does not end the copy of
            // this level.
            copyEntries(*subSource, *subDestination.m_pObject);
        } else if (const KcDbXrecord* xrecord = KcDbXrecord::cast(entry.m_pObject)) {
            auto* copy = new KcDbXrecord();
            resbuf* list = nullptr;
            xrecord->rbChain(&list);
            copy->SetInnerData(list);
            storeOrDelete(destination, key, copy);
        } else if (const KcDbSpatialFilter* filter = KcDbSpatialFilter::cast(entry.m_pObject)) {
            // A clone that is not a database object, or no clone at all, stores nothing.
            if (KcDbObject* copy = KcDbObject::cast(filter->clone()))
                storeOrDelete(destination, key, copy);
        }
    }
    return true;
}
} // namespace

bool Ky::copyDictionaryContents(const KcDbObjectId& sourceId, const KcDbObjectId& destinationId)
{
    KcDbObjectPointer<KcDbDictionary> source(sourceId, KcDb::kForRead);
    KcDbObjectPointer<KcDbDictionary> destination(destinationId, KcDb::kForWrite);
    // Either dictionary failing to open makes the call fail before anything is copied.
    if (source.m_openStatus != Kcad::eOk || destination.m_openStatus != Kcad::eOk)
        return false;
    return copyEntries(*source.m_pObject, *destination.m_pObject);
}
