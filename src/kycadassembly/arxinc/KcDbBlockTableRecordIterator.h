#pragma once

#include "KcDbObject.h"
#include "KcDbObjectId.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"

class KcDbBlockTableRecord;
class KcDbBlockTableRecordIteratorImp;
class KcDbEntity;

// Walks the entities of a block (see KcDbBlockTableRecordIteratorImp): the
// newest first forwards, in the order of appending backwards. Made by
// KcDbBlockTableRecord::newIterator; the caller deletes it. Not copied.
// lifetime: the block must outlive it. thread: its database's.
class KYCAD_API KcDbBlockTableRecordIterator
{
public:
    // Takes ownership of `imp`.
    explicit KcDbBlockTableRecordIterator(KcDbBlockTableRecordIteratorImp* imp);
    virtual ~KcDbBlockTableRecordIterator();
    KcDbBlockTableRecordIterator(const KcDbBlockTableRecordIterator&) = delete;
    KcDbBlockTableRecordIterator& operator=(const KcDbBlockTableRecordIterator&) = delete;

    void start(bool forward = true, bool skipErased = true);
    void step(bool forward = true, bool skipErased = true);
    bool done() const;
    // 129 when done; the open status; 46 when the object is not an entity.
    // lifetime of `entity`: until it is closed.
    Kcad::ErrorStatus getEntity(KcDbEntity*& entity, KcDb::OpenMode mode, bool openErased = false) const;
    // 129 when done.
    Kcad::ErrorStatus getEntityId(KcDbObjectId& id) const;
    // 16 for a null id; 3, done, when the block has no such entity.
    Kcad::ErrorStatus seek(const KcDbEntity* entity);
    Kcad::ErrorStatus seek(KcDbObjectId id);
    const KcDbBlockTableRecord* blockTableRecord() const;

private:
    KcDbBlockTableRecordIteratorImp* m_pImp;
};
