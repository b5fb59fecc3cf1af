#pragma once

#include "KcDbObject.h"
#include "KcDbObjectId.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"

class KcDbSymbolTableIteratorImp;
class KcDbSymbolTableRecord;
class KcRxClass;

// Walks the records of a table in the order of their names. A table has at
// most one live iterator: while it lives the table refuses another and
// refuses renames. Made by the table's newIterator; the caller deletes it.
// Not copied. lifetime: the table must outlive its use; a table that ends
// first leaves it done. thread: as its table.
class KYCAD_API KcDbSymbolTableIterator
{
public:
    // Takes ownership of `imp`.
    explicit KcDbSymbolTableIterator(KcDbSymbolTableIteratorImp* imp);
    virtual ~KcDbSymbolTableIterator();
    KcDbSymbolTableIterator(const KcDbSymbolTableIterator&) = delete;
    KcDbSymbolTableIterator& operator=(const KcDbSymbolTableIterator&) = delete;

    // The first entry, or the last; with `skipDeleted` past erased records.
    void start(bool atBeginning = true, bool skipDeleted = true);
    // A done iterator stays done.
    void step(bool forward = true, bool skipDeleted = true);
    bool done() const;
    // 129 when done.
    Kcad::ErrorStatus getRecordId(KcDbObjectId& id) const;
    // 129 when done; the open status; 46 (the object closed again) when the
    // entry's object is not a symbol table record.
    // lifetime of `record`: until it is closed.
    Kcad::ErrorStatus getRecord(KcDbSymbolTableRecord*& record, KcDb::OpenMode mode, bool openErased = false) const;
    // 16 for a null id (or record); 3, done, when no entry of this table holds it.
    Kcad::ErrorStatus seek(const KcDbObjectId& id);
    Kcad::ErrorStatus seek(const KcDbSymbolTableRecord* record);

    // lifetime: as long as the iterator.
    KcDbSymbolTableIteratorImp* getImp() const { return m_pImp; }

protected:
    // The record of the current entry when it is a kind of `recordClass`.
    Kcad::ErrorStatus getRecordOf(KcDbObject*& object, KcDb::OpenMode mode, bool openErased,
                                  const KcRxClass* recordClass) const;

private:
    KcDbSymbolTableIteratorImp* m_pImp;
};
