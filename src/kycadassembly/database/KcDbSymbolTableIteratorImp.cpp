/*
 * Walks a symbol table's name entries in map order, forward or backward, optionally skipping
 * entries whose id is null or erased. It holds a position in the table's map, a pointer to that
 * map and the table itself. The table moves the position past any entry it erases, and nulls both
 * pointers when it is destroyed, after which the iterator reports done.
 */
#include "KcDbSymbolTableIteratorImp.h"

#include "KyIdList.h"

KcDbSymbolTableIteratorImp::KcDbSymbolTableIteratorImp(KcDbSymbolTableImp* table)
    : m_position(table->nameMap().end()), m_names(&table->nameMap()), m_table(table)
{
}

KcDbSymbolTableIteratorImp::~KcDbSymbolTableIteratorImp()
{
    if (m_table)
        m_table->iteratorDestroyed(this);
}

void KcDbSymbolTableIteratorImp::detach()
{
    m_table = nullptr;
    m_names = nullptr;
}

bool KcDbSymbolTableIteratorImp::done() const
{
    return !m_names || m_position == m_names->end();
}

bool KcDbSymbolTableIteratorImp::isDeleted() const
{
    return KyIdList::IsNullOrErased(m_position->second);
}

// Stepping back from the first entry lands on end(), so a backward walk also finishes through
// done().
void KcDbSymbolTableIteratorImp::stepBack()
{
    if (m_position == m_names->begin())
        m_position = m_names->end();
    else
        --m_position;
}

// Moves in the walk's direction until it reaches a live entry or the walk is done.
void KcDbSymbolTableIteratorImp::skipDeleted(bool forward)
{
    while (!done() && isDeleted()) {
        if (forward)
            ++m_position;
        else
            stepBack();
    }
}

void KcDbSymbolTableIteratorImp::start(bool atBeginning, bool skipErased)
{
    if (!m_names)
        return;
    // Starting from the end places the position on the last entry, or on end() when the map is
    // empty.
    if (atBeginning)
        m_position = m_names->begin();
    else
        m_position = m_names->empty() ? m_names->end() : std::prev(m_names->end());
    if (skipErased)
        skipDeleted(atBeginning);
}

void KcDbSymbolTableIteratorImp::step(bool forward, bool skipErased)
{
    // A finished or detached iterator does not move.
    if (done())
        return;
    if (forward)
        ++m_position;
    else
        stepBack();
    if (skipErased)
        skipDeleted(forward);
}

Kcad::ErrorStatus KcDbSymbolTableIteratorImp::getRecordId(KcDbObjectId& id) const
{
    if (done())
        return Kcad::eIteratorDone;
    id = m_position->second;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbSymbolTableIteratorImp::getRecord(KcDbObject*& object, KcDb::OpenMode mode, bool openErased,
                                                        const KcRxClass* recordClass) const
{
    object = nullptr;
    if (done())
        return Kcad::eIteratorDone;
    return KcDbSymbolTableImp::openRecord(m_position->second, object, mode, openErased, recordClass);
}

Kcad::ErrorStatus KcDbSymbolTableIteratorImp::seek(const KcDbObjectId& id)
{
    if (id.isNull())
        return Kcad::eNullObjectId;
    if (!m_names)
        return Kcad::eInvalidInput;
    // A linear search over all entries, erased ones included. When nothing matches, the position
    // is left at end(), so done() becomes true.
    for (m_position = m_names->begin(); m_position != m_names->end(); ++m_position)
        if (m_position->second == id)
            return Kcad::eOk;
    return Kcad::eInvalidInput;
}

// Runs before the entry is erased; advancing keeps the position valid, and it becomes end() if the
// entry was the last one.
void KcDbSymbolTableIteratorImp::entryRemoved(KcDbSymbolTableImp::NameMap::iterator entry)
{
    if (m_names && m_position == entry)
        ++m_position;
}
