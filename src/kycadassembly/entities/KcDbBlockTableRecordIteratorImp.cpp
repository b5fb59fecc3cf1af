/*
 * Walks a block record's id list with a cursor, forward or backward, and can skip erased entries
 * on the way. A null cursor entry means done. Stepping from done starts again at the first or last
 * entry, so a walk can be restarted without start. Making an iterator raises the record's iterator
 * count and destroying it lowers the count again, so the record has to outlive the iterator. Ids
 * are built straight from list entries, and seek finds an entry by a linear scan from the front.
 */
#include "KcDbBlockTableRecordIteratorImp.h"

#include <cstddef>

#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordImp.h"
#include "KcDbEntity.h"
#include "KcDbObjectPointer.h"
#include "KyIdList.h"
#include "database/KyUncheckedObjectId.h"

KcDbBlockTableRecordIteratorImp::KcDbBlockTableRecordIteratorImp(KyIdList* entities,
                                                                 const KcDbBlockTableRecord* record)
    : m_cursor(entities->NewIterator()), m_entities(entities), m_record(record)
{
    m_record->getBlockTableRecordImp()->IncrementIteratorCount();
}

KcDbBlockTableRecordIteratorImp::~KcDbBlockTableRecordIteratorImp()
{
    m_record->getBlockTableRecordImp()->DecrementIteratorCount();
    delete m_cursor;
}

KyIdListEntry* KcDbBlockTableRecordIteratorImp::first() const
{
    return m_cursor->store->First();
}

KyIdListEntry* KcDbBlockTableRecordIteratorImp::last() const
{
    // The last entry is found by walking forward from the first, so its cost grows with the list
    // length.
    KyIdListEntry* entry = first();
    while (entry && entry->next)
        entry = KyIdList::Next(entry);
    return entry;
}

KyIdListEntry* KcDbBlockTableRecordIteratorImp::previous(KyIdListEntry* entry) const
{
    return m_cursor->store->Previous(entry);
}

// Leaves the cursor on the first entry that is not erased in the given direction, or null when
// none is left.
void KcDbBlockTableRecordIteratorImp::skipErased(bool forward)
{
    KyIdListEntry*& current = m_cursor->current;
    while (current && (current->flags & KyIdFlag::kErased))
        current = forward ? KyIdList::Next(current) : previous(current);
}

void KcDbBlockTableRecordIteratorImp::start(bool forward, bool skip)
{
    m_cursor->current = forward ? first() : last();
    if (skip)
        skipErased(forward);
}

// When the cursor is already done, a step does not stay done: it restarts at the first or last
// entry.
void KcDbBlockTableRecordIteratorImp::step(bool forward, bool skip)
{
    KyIdListEntry*& current = m_cursor->current;
    if (!current)
        current = forward ? first() : last();
    else
        current = forward ? KyIdList::Next(current) : previous(current);
    if (skip)
        skipErased(forward);
}

bool KcDbBlockTableRecordIteratorImp::done() const
{
    return m_cursor->current == nullptr;
}

// Returns eIteratorDone and leaves id unchanged when the walk is over.
Kcad::ErrorStatus KcDbBlockTableRecordIteratorImp::getEntityId(KcDbObjectId& id) const
{
    if (done())
        return Kcad::eIteratorDone;
    // The current entry is in its store, so its id needs no registry test.
    id = KyUncheckedObjectId(int64_t(reinterpret_cast<intptr_t>(m_cursor->current)));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbBlockTableRecordIteratorImp::getEntity(KcDbEntity*& entity, KcDb::OpenMode mode,
                                                             bool openErased) const
{
    entity = nullptr;
    KcDbObjectId id;
    if (getEntityId(id) != Kcad::eOk)
        return Kcad::eIteratorDone;
    KcDbObject* object = nullptr;
    const Kcad::ErrorStatus status = Ky::kcdbOpenKcDbObject(object, id, mode, openErased);
    // An open error is passed on as it is, and entity stays null.
    if (status != Kcad::eOk)
        return status;
    entity = KcDbEntity::cast(object);
    // An object that is not an entity is closed before the error is returned, so it is not left
    // open.
    if (!entity) {
        object->close();
        return Kcad::eWrongObjectType;
    }
    return Kcad::eOk;
}

// Searches from the first entry and does not skip erased ones. If the id is not in this list, the
// cursor becomes done and the result is eInvalidInput.
Kcad::ErrorStatus KcDbBlockTableRecordIteratorImp::seek(const KcDbObjectId& id)
{
    if (id.isNull())
        return Kcad::eNullObjectId;
    const KyIdListEntry* sought = KyIdList::Entry(id);
    for (KyIdListEntry* entry = first(); entry; entry = KyIdList::Next(entry)) {
        if (entry == sought) {
            m_cursor->current = entry;
            return Kcad::eOk;
        }
    }
    m_cursor->current = nullptr;
    return Kcad::eInvalidInput;
}

Kcad::ErrorStatus KcDbBlockTableRecordIteratorImp::seek(const KcDbEntity* entity)
{
    // A null entity turns into a null id and so gives eNullObjectId.
    return seek(entity ? entity->objectId() : KcDbObjectId::kNull);
}
