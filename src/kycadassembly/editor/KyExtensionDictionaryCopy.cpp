/*
 * Copies the entries of one extension dictionary into another, going by the exact class of each
 * entry's object. A key the destination already has, even under an erased object, is reused and
 * refilled rather than added twice. A missing key gets a new object, stored through
 * storeOrDeleteCopy. Nested dictionaries are copied by calling copyExtensionDictionaryFun again,
 * so the recursion goes as deep as the source nests.
 */
#include "editor/KyExtensionDictionaryCopy.h"

#include <memory>

#include "KcDbDictionary.h"
#include "KcDbDictionaryImp.h"
#include "KcDbObject.h"
#include "KcDbObjectPointer.h"
#include "KcDbSpatialFilter.h"
#include "KcDbXrecord.h"
#include "KyResbufList.h"

namespace
{
// Stores `object` (outside any database) under `key`; the dictionary takes it
// or it is deleted. The object stays open for write; false when it was
// deleted.
bool storeOrDeleteCopy(KcDbDictionary& destination, const char* key, KcDbObject* object)
{
    KcDbObjectId id;
    // On failure the passed object is deleted here, so a caller must not use it after false.
    if (!object || destination.setAt(key, object, id) != Kcad::eOk) {
        delete object;
        return false;
    }
    return true;
}

// A new xrecord with the list of `source`: the copy filer does not carry an
// xrecord's list, so a clone would come out empty.
KcDbXrecord* xrecordCopy(const KcDbXrecord& source)
{
    resbuf* list = nullptr;
    source.rbChain(&list);
    auto* copy = new KcDbXrecord();
    copy->SetInnerData(list);
    return copy;
}

// The object of an entry, erased or not, opened for write and un-erased;
// null when it does not open.
KcDbObject* openEntryUnerased(const KcDbObjectId& id)
{
    KcDbObject* object = nullptr;
    if (id.isNull() || Ky::kcdbOpenKcDbObject(object, id, KcDb::kForWrite, true) != Kcad::eOk)
        return nullptr;
    // erase(false) un-erases, so a key left by an earlier erase is reused instead of getting a
    // second entry.
    if (object->isErased())
        object->erase(false);
    return object;
}

void copyXrecordEntry(const KcDbXrecord& source, KcDbDictionary& destination, const char* key,
                      const KcDbObjectId& present)
{
    // No entry under the key: a fresh copy is stored, then closed.
    if (present.isNull()) {
        KcDbXrecord* copy = xrecordCopy(source);
        if (storeOrDeleteCopy(destination, key, copy))
            copy->close();
        return;
    }
    KcDbObject* opened = openEntryUnerased(present);
    if (!opened)
        return;
    // An object of another class under the key is only un-erased and closed.
    if (KcDbXrecord* target = KcDbXrecord::cast(opened)) {
        resbuf* list = nullptr;
        source.rbChain(&list);
        target->SetInnerData(list);
    }
    opened->close();
}

void copyDictionaryEntry(const KcDbDictionary& source, KcDbDictionary& destination, const char* key,
                         const KcDbObjectId& present)
{
    if (present.isNull()) {
        auto* copy = new KcDbDictionary();
        // The new dictionary is stored first and filled only if that succeeds, so a failed store
        // has nothing copied into it.
        if (!storeOrDeleteCopy(destination, key, copy))
            return;
        Ky::copyExtensionDictionaryFun(&source, copy);
        copy->close();
        return;
    }
    KcDbObject* opened = openEntryUnerased(present);
    if (!opened)
        return;
    if (KcDbDictionary* target = KcDbDictionary::cast(opened))
        Ky::copyExtensionDictionaryFun(&source, target);
    opened->close();
}
} // namespace

bool Ky::copyExtensionDictionaryFun(const KcDbDictionary* source, KcDbDictionary* destination)
{
    if (!source || !destination)
        return false;
    const std::unique_ptr<KcDbDictionaryIterator> entries(source->newIterator());
    if (!entries)
        return false;
    for (; !entries->done(); entries->next()) {
        const char* key = entries->name();
        KcDbObjectPointer<KcDbObject> entry(entries->objectId(), KcDb::kForRead);
        if (entry.m_openStatus != Kcad::eOk)
            continue;
        // Erased entries are found too, which keeps each key single.
        const KcDbObjectId present = destination->getDictionaryImp()->findErasedIncluded(key);
        const KcRxClass* kind = entry.m_pObject->isA();
        // isA compares exact classes, so a subclass of these matches no branch and is skipped.
        if (kind == KcDbXrecord::desc()) {
            copyXrecordEntry(*KcDbXrecord::cast(entry.m_pObject), *destination, key, present);
        } else if (kind == KcDbSpatialFilter::desc()) {
            // An existing entry under the key is kept as it is.
            if (present.isNull()) {
                KcRxObject* made = entry.m_pObject->clone();
                KcDbObject* copy = KcDbObject::cast(made);
                // A clone that is not a database object is deleted instead of stored.
                if (!copy)
                    delete made;
                else if (storeOrDeleteCopy(*destination, key, copy))
                    copy->close();
            }
        } else if (kind == KcDbDictionary::desc()) {
            copyDictionaryEntry(*KcDbDictionary::cast(entry.m_pObject), *destination, key, present);
        }
    }
    // True even when some entries were skipped.
    return true;
}

bool Ky::copyExtensionDictionary(KcDbObject* from, KcDbObject* to)
{
    // from == to is refused, since the same dictionary would then be opened for read and for write
    // below.
    if (!from || !to || from == to || !from->database() || !to->database())
        return false;
    const KcDbObjectId sourceId = from->extensionDictionary();
    if (sourceId.isNull())
        return false;
    KcDbObjectPointer<KcDbDictionary> source(sourceId, KcDb::kForRead);
    if (source.m_openStatus != Kcad::eOk)
        return false;
    // The destination dictionary is created only when missing, and its id is read again
    // afterwards.
    if (to->extensionDictionary().isNull() && to->createExtensionDictionary() != Kcad::eOk)
        return false;
    KcDbObjectPointer<KcDbDictionary> destination(to->extensionDictionary(), KcDb::kForWrite);
    if (destination.m_openStatus != Kcad::eOk)
        return false;
    return copyExtensionDictionaryFun(source.m_pObject, destination.m_pObject);
}
