/*
 * Implements the public symbol table object: each call checks read or write access, then forwards
 * to the KcDbSymbolTableImp installed by the constructor, which holds the name-to-id entries.
 * Lookups by name resolve an id with getAt and then open it through openRecord, which also checks
 * the record's class. Only for the undo filer does the table file its entries after the base
 * fields, and on reading it replaces its whole entry map with them. Only one iterator can be open
 * at a time, because the implementation refuses a second one.
 */
#include "KcDbSymbolTable.h"

#include "KcDbObjectPointer.h"
#include "KcDbSymbolTableImp.h"
#include "KcDbSymbolTableIterator.h"
#include "KcDbSymbolTableRecord.h"
#include "KcDbSymbolTableRecordImp.h"
#include "KcRxClass.h"
#include "KyIdList.h"
#include "database/KyUndoEntryFiling.h"

// Passes no factory function, unlike the record classes.
KCRX_DEFINE_MEMBERS(KcDbSymbolTable, "KcDbObject", nullptr, true)

KcDbSymbolTable::KcDbSymbolTable() : KcDbObject(new KcDbSymbolTableImp(this)) {}

KcDbSymbolTable::~KcDbSymbolTable() = default;

// The static_cast relies on the constructor always installing a KcDbSymbolTableImp.
KcDbSymbolTableImp* KcDbSymbolTable::getbSymbolTableImp() const
{
    return static_cast<KcDbSymbolTableImp*>(getImpObject());
}

Kcad::ErrorStatus KcDbSymbolTable::dwgInFields(KcDbDwgFiler* filer)
{
    const Kcad::ErrorStatus status = KcDbObject::dwgInFields(filer);
    // Other filers get only the base fields; the entry list belongs to undo images alone.
    if (status != Kcad::eOk || filer->filerType() != KcDb::kUndoFiler)
        return status;
    // The image gives the records the table holds. A record's name is the
    // record's own, which its own units take back: the table's image may
    // have been taken after a rename in the same command, and the record's
    // unit may have run before this one or may still come.
    KcDbSymbolTableImp::NameMap entries;
    readUndoEntries(filer, [&entries](const char* name, const KcDbObjectId& id) {
        // If the id does not open to a symbol table record, the cast yields null and the entry
        // falls back to the name stored in the image.
        const auto* record = KcDbSymbolTableRecord::cast(KyIdList::GetObjectPointer(id));
        entries.emplace(record ? record->getKcDbSymbolTableRecordImp()->name() : KyStringA(name), id);
    });
    // Goes through replaceEntries so that an open iterator is moved off each old entry before that
    // entry disappears.
    getbSymbolTableImp()->replaceEntries(entries);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbSymbolTable::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbObject::dwgOutFields(filer);
    if (status != Kcad::eOk || filer->filerType() != KcDb::kUndoFiler)
        return status;
    writeUndoEntries(filer, getbSymbolTableImp()->nameMap());
    return Kcad::eOk;
}

// Both failure paths leave object null: a failed lookup returns getAt's status, and a class
// mismatch returns eWrongObjectType from openRecord.
Kcad::ErrorStatus KcDbSymbolTable::getRecordOf(const char* name, KcDbObject*& object, KcDb::OpenMode mode,
                                               bool openErased, const KcRxClass* recordClass) const
{
    object = nullptr;
    KcDbObjectId id;
    const Kcad::ErrorStatus status = getAt(name, id, openErased);
    if (status != Kcad::eOk)
        return status;
    return KcDbSymbolTableImp::openRecord(id, object, mode, openErased, recordClass);
}

Kcad::ErrorStatus KcDbSymbolTable::getAt(const char* name, KcDbSymbolTableRecord*& record, KcDb::OpenMode mode,
                                         bool openErased) const
{
    KcDbObject* object = nullptr;
    const Kcad::ErrorStatus status =
        getRecordOf(name, object, mode, openErased, KcDbSymbolTableRecord::desc());
    record = static_cast<KcDbSymbolTableRecord*>(object);
    // Every failure, whether a missing name, an open error or the wrong class, is reported as
    // eKeyNotFound; record is null in those cases because openRecord clears it.
    return status == Kcad::eOk ? Kcad::eOk : Kcad::eKeyNotFound;
}

Kcad::ErrorStatus KcDbSymbolTable::getAt(const char* name, KcDbObjectId& id, bool getErased) const
{
    assertReadEnabled();
    KcDbSymbolTableImp* imp = getbSymbolTableImp();
    // With getErased false, entries whose id is null or erased are passed over, so a live record
    // that shares its name with an erased one is still found.
    const auto entry = imp->find(name, !getErased);
    if (entry == imp->nameMap().end())
        return Kcad::eKeyNotFound;
    id = entry->second;
    return Kcad::eOk;
}

bool KcDbSymbolTable::has(const char* name) const
{
    assertReadEnabled();
    KcDbSymbolTableImp* imp = getbSymbolTableImp();
    // Counts erased entries as well, unlike getAt's default.
    return imp->find(name, false) != imp->nameMap().end();
}

bool KcDbSymbolTable::has(const KcDbObjectId& id) const
{
    assertReadEnabled();
    // Opens the record even when it is erased, only to read its name; the table then checks that
    // name alone, so any entry under it counts.
    KcDbObjectPointer<KcDbSymbolTableRecord> record(id, KcDb::kForRead, true);
    if (record.m_openStatus != Kcad::eOk)
        return false;
    KyStringA name;
    record.m_pObject->getName(name);
    return getbSymbolTableImp()->hasName(name);
}

Kcad::ErrorStatus KcDbSymbolTable::addRecord(KcDbObjectId* id, KcDbSymbolTableRecord* record)
{
    assertWriteEnabled();
    const Kcad::ErrorStatus status = getbSymbolTableImp()->add(record);
    // The id is written only on success and only when a pointer was given; add(record) passes
    // none.
    if (status == Kcad::eOk && id)
        *id = record->objectId();
    return status;
}

Kcad::ErrorStatus KcDbSymbolTable::add(KcDbSymbolTableRecord* record)
{
    return addRecord(nullptr, record);
}

Kcad::ErrorStatus KcDbSymbolTable::add(KcDbObjectId& id, KcDbSymbolTableRecord* record)
{
    return addRecord(&id, record);
}

Kcad::ErrorStatus KcDbSymbolTable::newIteratorImp(KcDbSymbolTableIteratorImp*& iterator, bool atBeginning,
                                                  bool skipDeleted) const
{
    assertReadEnabled();
    // The implementation returns eTableIteratorOpen while another iterator is still open on this
    // table.
    return getbSymbolTableImp()->newIterator(iterator, atBeginning, skipDeleted);
}

Kcad::ErrorStatus KcDbSymbolTable::newIterator(KcDbSymbolTableIterator*& iterator, bool atBeginning,
                                               bool skipDeleted) const
{
    iterator = nullptr;
    KcDbSymbolTableIteratorImp* imp = nullptr;
    const Kcad::ErrorStatus status = newIteratorImp(imp, atBeginning, skipDeleted);
    // The public iterator takes ownership of the implementation; on failure the caller gets null.
    if (status == Kcad::eOk)
        iterator = new KcDbSymbolTableIterator(imp);
    return status;
}

bool KcDbSymbolTable::remove(const char* name)
{
    assertWriteEnabled();
    return getbSymbolTableImp()->remove(name);
}

bool KcDbSymbolTable::remove(const KcDbObjectId& id)
{
    assertWriteEnabled();
    return getbSymbolTableImp()->remove(id);
}

// Returns the prefix, or the default prefix when it is null, followed by a number that no entry in
// the table uses yet.
KyStringA KcDbSymbolTable::createAnonymityName(const char* prefix) const
{
    assertReadEnabled();
    return getbSymbolTableImp()->createAnonymityName(prefix);
}

int32_t KcDbSymbolTable::getSize() const
{
    // Counts only entries whose id is neither null nor erased.
    assertReadEnabled();
    return getbSymbolTableImp()->getSize();
}
