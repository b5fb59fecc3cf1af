/*
 * Public iterator over a block's entities. It forwards every call to its implementation object,
 * which it owns and deletes, and keeps no state of its own.
 */
#include "KcDbBlockTableRecordIterator.h"

#include "KcDbBlockTableRecordIteratorImp.h"

// Takes ownership of `imp`. Every member dereferences it unchecked, so it must not be null.
KcDbBlockTableRecordIterator::KcDbBlockTableRecordIterator(KcDbBlockTableRecordIteratorImp* imp) : m_pImp(imp) {}

KcDbBlockTableRecordIterator::~KcDbBlockTableRecordIterator()
{
    delete m_pImp;
}

void KcDbBlockTableRecordIterator::start(bool forward, bool skipErased)
{
    m_pImp->start(forward, skipErased);
}

void KcDbBlockTableRecordIterator::step(bool forward, bool skipErased)
{
    m_pImp->step(forward, skipErased);
}

bool KcDbBlockTableRecordIterator::done() const
{
    return m_pImp->done();
}

Kcad::ErrorStatus KcDbBlockTableRecordIterator::getEntity(KcDbEntity*& entity, KcDb::OpenMode mode,
                                                          bool openErased) const
{
    return m_pImp->getEntity(entity, mode, openErased);
}

Kcad::ErrorStatus KcDbBlockTableRecordIterator::getEntityId(KcDbObjectId& id) const
{
    return m_pImp->getEntityId(id);
}

Kcad::ErrorStatus KcDbBlockTableRecordIterator::seek(const KcDbEntity* entity)
{
    return m_pImp->seek(entity);
}

Kcad::ErrorStatus KcDbBlockTableRecordIterator::seek(KcDbObjectId id)
{
    return m_pImp->seek(id);
}

const KcDbBlockTableRecord* KcDbBlockTableRecordIterator::blockTableRecord() const
{
    return m_pImp->blockTableRecord();
}
