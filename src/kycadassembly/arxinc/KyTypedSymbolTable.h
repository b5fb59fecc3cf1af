#pragma once

#include "KcDbObjectId.h"
#include "KcDbSymbolTable.h"
#include "KcDbSymbolTableIterator.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"

// The typed operations of one table family, written once over the family's
// record and iterator classes: the same behaviour as KcDbSymbolTable, with
// the record class in the signatures. Typed lookups answer the open status or
// 46 where the base form answers 22. Use as the base of a table class:
//   class KcDbBlockTable : public KyTypedSymbolTable<KcDbBlockTableRecord, KcDbBlockTableIterator> {...};
// `Base` is the table class the family derives from.
template <class Record, class Iterator, class Base = KcDbSymbolTable>
class KyTypedSymbolTable : public Base
{
public:
    // The record of the name: 22 without an entry (erased ones only with
    // `openErased`), the open status, or 46 (the object closed again) when it
    // is not a `Record`. lifetime of `record`: until it is closed.
    Kcad::ErrorStatus getAt(const char* name, Record*& record, KcDb::OpenMode mode, bool openErased = false) const
    {
        KcDbObject* object = nullptr;
        const Kcad::ErrorStatus status = this->getRecordOf(name, object, mode, openErased, Record::desc());
        record = static_cast<Record*>(object);
        return status;
    }
    Kcad::ErrorStatus getAt(const char* name, KcDbObjectId& id, bool getErased = false) const
    {
        return KcDbSymbolTable::getAt(name, id, getErased);
    }
    bool has(const char* name) const { return KcDbSymbolTable::has(name); }
    bool has(const KcDbObjectId& id) const { return KcDbSymbolTable::has(id); }
    Kcad::ErrorStatus add(Record* record) { return this->addRecord(nullptr, record); }
    Kcad::ErrorStatus add(KcDbObjectId& id, Record* record) { return this->addRecord(&id, record); }
    // 20051 while another iterator of the table lives. lifetime of
    // `iterator`: the caller deletes it.
    Kcad::ErrorStatus newIterator(Iterator*& iterator, bool atBeginning = true, bool skipDeleted = true) const
    {
        iterator = nullptr;
        KcDbSymbolTableIteratorImp* imp = nullptr;
        const Kcad::ErrorStatus status = this->newIteratorImp(imp, atBeginning, skipDeleted);
        if (status == Kcad::eOk)
            iterator = new Iterator(imp);
        return status;
    }

protected:
    KyTypedSymbolTable() = default;
};

// The typed iterator of one table family: the records it opens are `Record`s.
template <class Record, class Base = KcDbSymbolTableIterator>
class KyTypedSymbolTableIterator : public Base
{
public:
    // Takes ownership of `imp`.
    explicit KyTypedSymbolTableIterator(KcDbSymbolTableIteratorImp* imp) : Base(imp) {}

    // 129 when done; the open status; 46 (the object closed again) when the
    // entry's object is not a `Record`. lifetime of `record`: until it is closed.
    Kcad::ErrorStatus getRecord(Record*& record, KcDb::OpenMode mode, bool openErased = false) const
    {
        KcDbObject* object = nullptr;
        const Kcad::ErrorStatus status = this->getRecordOf(object, mode, openErased, Record::desc());
        record = static_cast<Record*>(object);
        return status;
    }
    Kcad::ErrorStatus seek(const KcDbObjectId& id) { return KcDbSymbolTableIterator::seek(id); }
    Kcad::ErrorStatus seek(const Record* record)
    {
        return KcDbSymbolTableIterator::seek(record ? record->objectId() : KcDbObjectId::kNull);
    }
};
