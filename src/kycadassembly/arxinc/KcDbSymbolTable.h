#pragma once

#include <cstdint>

#include "KcDbObject.h"
#include "KcDbObjectId.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbSymbolTableImp;
class KcDbSymbolTableIterator;
class KcDbSymbolTableIteratorImp;
class KcDbSymbolTableRecord;
class KcRxClass;

// A database object that owns a set of named records. Every table class
// shares one implementation (KcDbSymbolTableImp); the typed tables differ only
// in the record and iterator classes of their operations (KyTypedSymbolTable).
// Names are compared byte for byte; entries of erased records stay, so their
// names still count. A table files only the object fields: readers rebuild it
// by adding each record after it read its fields. Its undo image also carries
// the name map, so that an undone remove finds its entry again.
// thread: its database's.
class KYCAD_API KcDbSymbolTable : public KcDbObject
{
    KCRX_DECLARE_MEMBERS(KcDbSymbolTable);

public:
    KcDbSymbolTable();
    ~KcDbSymbolTable() override;

    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;

    // Opens the record of the name (erased ones with `openErased`); 22 when
    // there is none, when it cannot be opened, or when it is no record (it is
    // then closed again). lifetime of `record`: until it is closed.
    Kcad::ErrorStatus getAt(const char* name, KcDbSymbolTableRecord*& record, KcDb::OpenMode mode,
                            bool openErased = false) const;
    // The id of the name's record, erased ones only with `getErased`; 22 when
    // there is none. Of several records of one name the first added answers.
    Kcad::ErrorStatus getAt(const char* name, KcDbObjectId& id, bool getErased = false) const;
    // An entry of the name exists, erased records included.
    bool has(const char* name) const;
    // The record can be opened and its name has an entry here (also when the
    // record belongs to another table or to none).
    bool has(const KcDbObjectId& id) const;
    // Asserts write access; see KcDbSymbolTableImp::add. The record stays open
    // for write; the caller closes it.
    Kcad::ErrorStatus add(KcDbSymbolTableRecord* record);
    Kcad::ErrorStatus add(KcDbObjectId& id, KcDbSymbolTableRecord* record);
    // 20051 while another iterator of this table lives. lifetime of
    // `iterator`: the caller deletes it.
    Kcad::ErrorStatus newIterator(KcDbSymbolTableIterator*& iterator, bool atBeginning = true,
                                  bool skipDeleted = true) const;
    // Asserts write access and takes the entry out of the name map; the record
    // object is not touched. By name: the live record's entry; true. By id:
    // the record's own entry; false when the record cannot be opened for read
    // or is no record.
    bool remove(const char* name);
    bool remove(const KcDbObjectId& id);
    // A name no entry has: the prefix ("*UKY" for null) and the next number.
    KyStringA createAnonymityName(const char* prefix = nullptr) const;
    // The records that are not erased.
    int32_t getSize() const;

    // lifetime: as long as the table.
    KcDbSymbolTableImp* getbSymbolTableImp() const;

protected:
    // The record of the name opened as `recordClass`: 22 without an entry,
    // the open status, or 46 (the object closed again) for another class.
    Kcad::ErrorStatus getRecordOf(const char* name, KcDbObject*& object, KcDb::OpenMode mode, bool openErased,
                                  const KcRxClass* recordClass) const;
    Kcad::ErrorStatus addRecord(KcDbObjectId* id, KcDbSymbolTableRecord* record);
    Kcad::ErrorStatus newIteratorImp(KcDbSymbolTableIteratorImp*& iterator, bool atBeginning,
                                     bool skipDeleted) const;
};
