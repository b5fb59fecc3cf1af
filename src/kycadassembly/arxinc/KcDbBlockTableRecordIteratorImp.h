#pragma once

#include "KcDbObject.h"
#include "KcDbObjectId.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"

class KcDbBlockTableRecord;
class KcDbBlockTableRecordImp;
class KcDbEntity;
class KyIdList;
struct KyIdListCursor;
struct KyIdListEntry;

// A position in a block's entity store: an entry, or done. Forwards walks
// from the newest entity to the oldest, backwards in the order of appending.
// The done position lies between the last and the first entry: a forward step
// from it goes to the first entry, a backward step to the last. While it
// lives the record counts it, and entities of the record cannot be cleared.
// Not copied. lifetime: the record must outlive it. thread: its database's.
class KYCAD_API KcDbBlockTableRecordIteratorImp
{
public:
    virtual ~KcDbBlockTableRecordIteratorImp();
    KcDbBlockTableRecordIteratorImp(const KcDbBlockTableRecordIteratorImp&) = delete;
    KcDbBlockTableRecordIteratorImp& operator=(const KcDbBlockTableRecordIteratorImp&) = delete;

    // The first (newest) entry, or the last; with `skipErased` past erased
    // entries in the direction of travel.
    void start(bool forward, bool skipErased);
    void step(bool forward, bool skipErased);
    bool done() const;
    // 129 when done.
    Kcad::ErrorStatus getEntityId(KcDbObjectId& id) const;
    // 129 when done; the open status; 46, the object closed again, when it is
    // not an entity. lifetime of `entity`: until it is closed.
    Kcad::ErrorStatus getEntity(KcDbEntity*& entity, KcDb::OpenMode mode, bool openErased) const;
    // 16 for a null id; the entry of the id, erased entries included, or done
    // and 3 when the store has no such entry.
    Kcad::ErrorStatus seek(const KcDbObjectId& id);
    Kcad::ErrorStatus seek(const KcDbEntity* entity);

    const KcDbBlockTableRecord* blockTableRecord() const { return m_record; }

protected:
    friend class KcDbBlockTableRecordImp;
    // Done; counted by the record's implementation.
    KcDbBlockTableRecordIteratorImp(KyIdList* entities, const KcDbBlockTableRecord* record);

private:
    KyIdListEntry* first() const;
    KyIdListEntry* last() const;
    KyIdListEntry* previous(KyIdListEntry* entry) const;
    void skipErased(bool forward);

    KyIdListCursor* m_cursor;
    KyIdList* m_entities;
    const KcDbBlockTableRecord* m_record;
};
