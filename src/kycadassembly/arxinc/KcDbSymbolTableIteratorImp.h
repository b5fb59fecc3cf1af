#pragma once

#include "KcDbObject.h"
#include "KcDbObjectId.h"
#include "KcDbSymbolTableImp.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"

class KcRxClass;

// A position in a table's name map: an entry, or done. The table knows its
// one live iterator and moves it on before it takes out the entry it stands
// on; a table that ends first leaves it done. Iteration follows the order of
// the names. Not copied. thread: as its table.
class KYCAD_API KcDbSymbolTableIteratorImp
{
public:
    // Frees the table for the next iterator.
    virtual ~KcDbSymbolTableIteratorImp();
    KcDbSymbolTableIteratorImp(const KcDbSymbolTableIteratorImp&) = delete;
    KcDbSymbolTableIteratorImp& operator=(const KcDbSymbolTableIteratorImp&) = delete;

    // The first entry, or the last one; with `skipDeleted`, entries of null
    // or erased records are passed in the direction of travel.
    void start(bool atBeginning, bool skipDeleted);
    // One entry forwards or backwards (backwards from the first is done), then
    // the same skipping. A done iterator stays done.
    void step(bool forward, bool skipDeleted);
    bool done() const;
    // 129 when done.
    Kcad::ErrorStatus getRecordId(KcDbObjectId& id) const;
    // 129 when done; the open status; 46, the object closed again, when it is
    // not of `recordClass`. lifetime of `object`: until it is closed.
    Kcad::ErrorStatus getRecord(KcDbObject*& object, KcDb::OpenMode mode, bool openErased,
                                const KcRxClass* recordClass) const;
    // 16 for a null id; the entry holding the id, erased records included, or
    // done and 3 when no entry holds it.
    Kcad::ErrorStatus seek(const KcDbObjectId& id);

    // Called by the table: before the entry goes, and when the table ends.
    void entryRemoved(KcDbSymbolTableImp::NameMap::iterator entry);
    void detach();

private:
    friend class KcDbSymbolTableImp;
    // Made by the table's newIterator only, done until started.
    explicit KcDbSymbolTableIteratorImp(KcDbSymbolTableImp* table);

    bool isDeleted() const;
    void skipDeleted(bool forward);
    void stepBack();

    KcDbSymbolTableImp::NameMap::iterator m_position;
    KcDbSymbolTableImp::NameMap* m_names;
    KcDbSymbolTableImp* m_table;
};
