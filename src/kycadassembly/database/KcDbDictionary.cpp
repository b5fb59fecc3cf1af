/*
 * Implements the dictionary object over KcDbDictionaryImp, which keeps its entries as pairs of key
 * and object id. Each public method first asserts read or write access and then works on the imp's
 * entries. setAt adds the object to the database, makes the dictionary its owner and files it
 * under the given key or a new anonymous one. Key lookups and getSize pass over entries whose ids
 * are erased, and iterators walk the entries in place. The undo filer alone carries the entries,
 * the hard flag and the merge style, in that order.
 */
#include "KcDbDictionary.h"

#include "KcDbDatabase.h"
#include "KcDbDictionaryImp.h"
#include "KcDbObjectPointer.h"
#include "KcDbSymbolTableImp.h"
#include "KcRxClass.h"
#include "database/KyUndoEntryFiling.h"

namespace
{
// Factory handed to the class registration below for creating an empty dictionary.
KcRxObject* newDictionary()
{
    return new KcDbDictionary();
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbDictionaryIterator, "KcRxObject", nullptr, true)

KcDbDictionaryIterator::~KcDbDictionaryIterator() = default;

KCRX_DEFINE_MEMBERS(KcDbDictionary, "KcDbObject", &newDictionary, true)

template class KcDbObjectPointerBase<KcDbDictionary>;
template class KcDbObjectPointer<KcDbDictionary>;

KcDbDictionary::KcDbDictionary() : KcDbObject(new KcDbDictionaryImp(this)) {}

KcDbDictionary::~KcDbDictionary() = default;

KcDbDictionaryImp* KcDbDictionary::getDictionaryImp() const
{
    return static_cast<KcDbDictionaryImp*>(getImpObject());
}

// The checks run in this order: a null object gives eInvalidInput, an object that already has an
// id gives eAlreadyInDb, no database gives eNotInDatabase, and a failed addKcDbObject returns its
// own status. In all four cases nothing is inserted. A key that is already present is not refused:
// setting "A" twice leaves two entries, and getAt finds the earlier one while it is live.
Kcad::ErrorStatus KcDbDictionary::setAt(const char* key, KcDbObject* object, KcDbObjectId& id)
{
    assertWriteEnabled();
    if (!object)
        return Kcad::eInvalidInput;
    if (!object->objectId().isNull())
        return Kcad::eAlreadyInDb;
    KcDbDictionaryImp* imp = getDictionaryImp();
    // A null or empty key gets a fresh anonymous key, for example "*UKY1" in a dictionary that has
    // no anonymous keys yet.
    const KyStringA entryKey = key && *key ? KyStringA(key) : imp->newAnonymousKey();
    KcDbDatabase* db = database();
    if (!db)
        return Kcad::eNotInDatabase;
    const Kcad::ErrorStatus status = db->addKcDbObject(id, object);
    if (status != Kcad::eOk)
        return status;
    // The owner is set only after addKcDbObject has given the object an id, and the entry is
    // inserted last.
    object->setOwnerId(objectId(), db);
    imp->insert(entryKey, id);
    return Kcad::eOk;
}

// Returns the first live entry under an equivalent key; on a miss, `id` is left untouched.
Kcad::ErrorStatus KcDbDictionary::getAt(const char* key, KcDbObjectId& id) const
{
    assertReadEnabled();
    const KcDbDictionaryImp* imp = getDictionaryImp();
    const auto entry = imp->find(key);
    if (entry == imp->entries().end())
        return Kcad::eKeyNotFound;
    id = entry->second;
    return Kcad::eOk;
}

// A missing key and a failed open both report eKeyNotFound; `object` is reset first, so a missing
// key leaves it null.
Kcad::ErrorStatus KcDbDictionary::getAt(const char* key, KcDbObject*& object, KcDb::OpenMode mode) const
{
    object = nullptr;
    KcDbObjectId id;
    if (getAt(key, id) != Kcad::eOk)
        return Kcad::eKeyNotFound;
    if (KcDbSymbolTableImp::openRecord(id, object, mode, false, KcDbObject::desc()) != Kcad::eOk)
        return Kcad::eKeyNotFound;
    return Kcad::eOk;
}

bool KcDbDictionary::has(const char* key) const
{
    assertReadEnabled();
    return getDictionaryImp()->find(key) != getDictionaryImp()->entries().end();
}

// Unlike has(key), this searches every entry, so the id of an erased entry that has not yet been
// purged still counts.
bool KcDbDictionary::has(KcDbObjectId id) const
{
    assertReadEnabled();
    KcDbDictionaryImp* imp = getDictionaryImp();
    return imp->findId(id) != imp->entries().end();
}

Kcad::ErrorStatus KcDbDictionary::remove(const char* key)
{
    KcDbObjectId id;
    return remove(key, id);
}

// A missing key gives eInvalidInput, not eKeyNotFound. Only the map entry is removed: the object
// stays in the database, and its owner id is not touched here.
Kcad::ErrorStatus KcDbDictionary::remove(const char* key, KcDbObjectId& id)
{
    assertWriteEnabled();
    KcDbDictionaryImp* imp = getDictionaryImp();
    const auto entry = imp->find(key);
    if (entry == imp->entries().end())
        return Kcad::eInvalidInput;
    id = entry->second;
    imp->entries().erase(entry);
    return Kcad::eOk;
}

// Removes the first entry that holds `id`, dead entries included.
Kcad::ErrorStatus KcDbDictionary::remove(KcDbObjectId id)
{
    assertWriteEnabled();
    KcDbDictionaryImp* imp = getDictionaryImp();
    const auto entry = imp->findId(id);
    if (entry == imp->entries().end())
        return Kcad::eInvalidInput;
    imp->entries().erase(entry);
    return Kcad::eOk;
}

// The new key is worked out before the old entry is looked up. An empty key, or one starting with
// '*', is replaced by a fresh anonymous key; for example, renaming "A" to "*X" beside "*UKY3"
// gives "*UKY4". A missing old key then returns eInvalidInput. The id is re-inserted under the new
// key, which may match an existing one.
Kcad::ErrorStatus KcDbDictionary::setName(const KyStringA& oldKey, const KyStringA& newKey)
{
    assertWriteEnabled();
    KcDbDictionaryImp* imp = getDictionaryImp();
    const KyStringA key = !newKey.empty() && newKey[0] != '*' ? newKey : imp->newAnonymousKey();
    const auto entry = imp->find(oldKey.c_str());
    if (entry == imp->entries().end())
        return Kcad::eInvalidInput;
    const KcDbObjectId id = entry->second;
    imp->entries().erase(entry);
    imp->insert(key, id);
    return Kcad::eOk;
}

// Counts live entries alone, so erased entries awaiting purge don't add to the size.
int32_t KcDbDictionary::getSize() const
{
    assertReadEnabled();
    int32_t live = 0;
    for (const auto& entry : getDictionaryImp()->entries())
        if (!KcDbDictionaryImp::isDeadEntry(entry.second))
            ++live;
    return live;
}

// The iterator holds a pointer to the imp's map, so the dictionary must outlive it; the caller
// receives the newly allocated iterator.
KcDbDictionaryIterator* KcDbDictionary::newIterator() const
{
    assertReadEnabled();
    return new KcDbDictionaryIteratorImp(&getDictionaryImp()->entries());
}

bool KcDbDictionary::isTreatElementsAsHard() const
{
    assertReadEnabled();
    return getDictionaryImp()->isTreatElementsAsHard();
}

void KcDbDictionary::setTreatElementsAsHard(bool hard)
{
    assertWriteEnabled();
    getDictionaryImp()->setTreatElementsAsHard(hard);
}

KcDb::DuplicateRecordCloning KcDbDictionary::mergeStyle() const
{
    assertReadEnabled();
    return getDictionaryImp()->mergeStyle();
}

void KcDbDictionary::setMergeStyle(KcDb::DuplicateRecordCloning style)
{
    assertWriteEnabled();
    getDictionaryImp()->setMergeStyle(style);
}

// The base fields come first, and for any filer other than the undo filer nothing more is read.
// The reads mirror dwgOutFields: entries, then the hard flag, then the merge style.
Kcad::ErrorStatus KcDbDictionary::dwgInFields(KcDbDwgFiler* filer)
{
    const Kcad::ErrorStatus status = KcDbObject::dwgInFields(filer);
    if (status != Kcad::eOk || filer->filerType() != KcDb::kUndoFiler)
        return status;
    KcDbDictionaryImp::EntryMap entries;
    readUndoEntries(filer, [&entries](const char* key, const KcDbObjectId& id) {
        entries.insert(KcDbDictionaryImp::EntryMap::value_type(key, id));
    });
    // Swapping replaces the whole entry set with the undo image in one step.
    getDictionaryImp()->entries().swap(entries);
    bool hard = false;
    // These defaults stand if the filer leaves a value unread.
    int32_t style = int32_t(KcDb::kDrcNotApplicable);
    filer->readBool(&hard);
    filer->readInt32(&style);
    getDictionaryImp()->setTreatElementsAsHard(hard);
    getDictionaryImp()->setMergeStyle(KcDb::DuplicateRecordCloning(style));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDictionary::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbObject::dwgOutFields(filer);
    if (status != Kcad::eOk || filer->filerType() != KcDb::kUndoFiler)
        return status;
    writeUndoEntries(filer, getDictionaryImp()->entries());
    filer->writeBool(getDictionaryImp()->isTreatElementsAsHard());
    filer->writeInt32(int32_t(getDictionaryImp()->mergeStyle()));
    return Kcad::eOk;
}
