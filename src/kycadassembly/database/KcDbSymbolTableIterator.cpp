/*
 * Implements the public symbol table iterator as a thin wrapper that owns a
 * KcDbSymbolTableIteratorImp and forwards each call to it; the typed getRecord narrows the result
 * to symbol table records.
 */
#include "KcDbSymbolTableIterator.h"

#include "KcDbSymbolTableIteratorImp.h"
#include "KcDbSymbolTableRecord.h"

KcDbSymbolTableIterator::KcDbSymbolTableIterator(KcDbSymbolTableIteratorImp* imp) : m_pImp(imp) {}

// Deleting the implementation unregisters it from its table, after which the table will open a new
// iterator.
KcDbSymbolTableIterator::~KcDbSymbolTableIterator()
{
    delete m_pImp;
}

void KcDbSymbolTableIterator::start(bool atBeginning, bool skipDeleted)
{
    m_pImp->start(atBeginning, skipDeleted);
}

void KcDbSymbolTableIterator::step(bool forward, bool skipDeleted)
{
    m_pImp->step(forward, skipDeleted);
}

bool KcDbSymbolTableIterator::done() const
{
    return m_pImp->done();
}

Kcad::ErrorStatus KcDbSymbolTableIterator::getRecordId(KcDbObjectId& id) const
{
    return m_pImp->getRecordId(id);
}

Kcad::ErrorStatus KcDbSymbolTableIterator::getRecordOf(KcDbObject*& object, KcDb::OpenMode mode, bool openErased,
                                                       const KcRxClass* recordClass) const
{
    return m_pImp->getRecord(object, mode, openErased, recordClass);
}

Kcad::ErrorStatus KcDbSymbolTableIterator::getRecord(KcDbSymbolTableRecord*& record, KcDb::OpenMode mode,
                                                     bool openErased) const
{
    KcDbObject* object = nullptr;
    const Kcad::ErrorStatus status = getRecordOf(object, mode, openErased, KcDbSymbolTableRecord::desc());
    record = static_cast<KcDbSymbolTableRecord*>(object);
    // Unlike the table's getAt, this passes the underlying status through unchanged.
    return status;
}

Kcad::ErrorStatus KcDbSymbolTableIterator::seek(const KcDbObjectId& id)
{
    return m_pImp->seek(id);
}

Kcad::ErrorStatus KcDbSymbolTableIterator::seek(const KcDbSymbolTableRecord* record)
{
    // A null record seeks the null id, which the implementation rejects with eNullObjectId.
    return m_pImp->seek(record ? record->objectId() : KcDbObjectId::kNull);
}
