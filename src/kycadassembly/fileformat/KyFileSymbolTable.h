#pragma once

#include <cstdint>

#include "KcadErrorStatus.h"
#include "fileformat/KyFileObject.h"

class KcDbBlockTable;
class KcDbBlockTableRecord;
class KcDbDimStyleTable;
class KcDbDimStyleTableRecord;
class KcDbLayerTable;
class KcDbLayerTableRecord;
class KcDbLinetypeTable;
class KcDbLinetypeTableRecord;
class KcDbRegAppTable;
class KcDbRegAppTableRecord;
class KcDbSymbolTable;
class KcDbSymbolTableRecord;
class KcDbTextStyleTable;
class KcDbTextStyleTableRecord;
class KcDbViewportTable;
class KcDbViewportTableRecord;
class KcRxClass;

// A symbol table section: the "SymTabl" class tag, the table's own record,
// the number of its live records (uint32; uint16 in bodies before version 5),
// then per record the "TablRec" class tag, its name, its record and what
// writeRecordTail adds. Reading fills the current reader's key table of the
// table's kind, and takes a record of an existing name into that record
// (un-erased) instead of making a second one.
// thread: the one that reads or writes the file.
class KyFileSymbolTable : public KyFileObject
{
public:
    // `table` is open for read when writing, for write when reading.
    KyFileSymbolTable(KcDbSymbolTable* table, KcRxClass* recordClass);
    ~KyFileSymbolTable() override;

    // eKyWebNoIterator without an iterator, eCannotOpen for a record that
    // cannot be opened, else the first failing record's status.
    virtual Kcad::ErrorStatus write();
    // eKyWebTableClass for a table of another class, eMemoryFilerExhausted
    // for a count that cannot be read or is more than the body holds, else the
    // first failing record's status.
    virtual Kcad::ErrorStatus read();
    // What follows a record of this table; nothing for most tables.
    virtual Kcad::ErrorStatus writeRecordTail(KcDbSymbolTableRecord* record);
    // Reads that and notes the record's key.
    virtual Kcad::ErrorStatus readRecordTail(KcDbSymbolTableRecord* record, int64_t key);

protected:
    // Reads one record, inside whatever scope the table needs.
    virtual Kcad::ErrorStatus readRecord(class KyFileSymbolTableRecord& record, int64_t& key);

    KcDbSymbolTable* m_table;
    KcRxClass* m_recordClass;
};

// Text styles: their SHX font files are loaded as the records come.
class KyFileTextStyleTable : public KyFileSymbolTable
{
public:
    using KyFileSymbolTable::KyFileSymbolTable;
    Kcad::ErrorStatus readRecordTail(KcDbSymbolTableRecord* record, int64_t key) override;

    // Loads an SHX font file into the font manager: a name without '.' or
    // ending in ".shx" (any case); other names and the empty name are left.
    static void loadFont(const char* fileName, bool bigFont);
};

// Linetypes: each record's references are resolved as soon as it is read.
class KyFileLinetypeTable : public KyFileSymbolTable
{
public:
    using KyFileSymbolTable::KyFileSymbolTable;
    Kcad::ErrorStatus readRecordTail(KcDbSymbolTableRecord* record, int64_t key) override;

protected:
    Kcad::ErrorStatus readRecord(KyFileSymbolTableRecord& record, int64_t& key) override;
};

// Layers: each record is followed by the key of its linetype.
class KyFileLayerTable : public KyFileSymbolTable
{
public:
    using KyFileSymbolTable::KyFileSymbolTable;
    Kcad::ErrorStatus writeRecordTail(KcDbSymbolTableRecord* record) override;
    Kcad::ErrorStatus readRecordTail(KcDbSymbolTableRecord* record, int64_t key) override;
};

class KyFileBlockTable : public KyFileSymbolTable
{
public:
    using KyFileSymbolTable::KyFileSymbolTable;
    Kcad::ErrorStatus readRecordTail(KcDbSymbolTableRecord* record, int64_t key) override;
};

class KyFileDimStyleTable : public KyFileSymbolTable
{
public:
    using KyFileSymbolTable::KyFileSymbolTable;
    Kcad::ErrorStatus readRecordTail(KcDbSymbolTableRecord* record, int64_t key) override;
};

class KyFileViewportTable : public KyFileSymbolTable
{
public:
    using KyFileSymbolTable::KyFileSymbolTable;
    Kcad::ErrorStatus readRecordTail(KcDbSymbolTableRecord* record, int64_t key) override;
};

// Calls `visit.template table<Table, Record, Section>(cannotOpen)` for the
// seven symbol tables in body order (registered applications, text styles,
// linetypes, layers, blocks, dimension styles, viewports), with the status a
// table that cannot be opened gives (eKyWebRegAppTable to
// eKyWebViewportTable, in that order), and stops at the first status that is
// not eOk.
template <class Visitor>
Kcad::ErrorStatus forEachSymbolTable(Visitor& visit)
{
    Kcad::ErrorStatus status =
        visit.template table<KcDbRegAppTable, KcDbRegAppTableRecord, KyFileSymbolTable>(Kcad::eKyWebRegAppTable);
    if (status == Kcad::eOk)
        status = visit.template table<KcDbTextStyleTable, KcDbTextStyleTableRecord, KyFileTextStyleTable>(
            Kcad::eKyWebTextStyleTable);
    if (status == Kcad::eOk)
        status = visit.template table<KcDbLinetypeTable, KcDbLinetypeTableRecord, KyFileLinetypeTable>(
            Kcad::eKyWebLinetypeTable);
    if (status == Kcad::eOk)
        status =
            visit.template table<KcDbLayerTable, KcDbLayerTableRecord, KyFileLayerTable>(Kcad::eKyWebLayerTable);
    if (status == Kcad::eOk)
        status =
            visit.template table<KcDbBlockTable, KcDbBlockTableRecord, KyFileBlockTable>(Kcad::eKyWebBlockTable);
    if (status == Kcad::eOk)
        status = visit.template table<KcDbDimStyleTable, KcDbDimStyleTableRecord, KyFileDimStyleTable>(
            Kcad::eKyWebDimStyleTable);
    if (status == Kcad::eOk)
        status = visit.template table<KcDbViewportTable, KcDbViewportTableRecord, KyFileViewportTable>(
            Kcad::eKyWebViewportTable);
    return status;
}

// One record of a symbol table section.
class KyFileSymbolTableRecord : public KyFileObject
{
public:
    explicit KyFileSymbolTableRecord(KcDbSymbolTableRecord* record = nullptr);
    ~KyFileSymbolTableRecord() override;

    // The class tag, the name and the record (open for read).
    Kcad::ErrorStatus write();
    // Reads a record of `recordClass` into `table`; on success record() is it,
    // open for write, and `key` its key. eMemoryFilerExhausted when the tag
    // cannot be read, eKyWebRecordClass for a record of another class, else the
    // record's status (a new record is then deleted, an existing one closed).
    Kcad::ErrorStatus read(KcDbSymbolTable* table, KcRxClass* recordClass, int64_t& key);

    KcDbSymbolTableRecord* record() const { return m_record; }

private:
    KcDbSymbolTableRecord* m_record;
};
