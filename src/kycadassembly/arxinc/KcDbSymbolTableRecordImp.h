#pragma once

#include "KcDbObjectImp.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbSymbolTableImp;
class KcDbSymbolTableRecord;

// The implementation object of a symbol table record: its name and the table
// it was added to. Copying copies the object fields, the name and the table.
class KYCAD_API KcDbSymbolTableRecordImp : public KcDbObjectImp
{
public:
    explicit KcDbSymbolTableRecordImp(KcDbSymbolTableRecord* record);
    KcDbSymbolTableRecordImp(const KcDbSymbolTableRecordImp&) = default;
    KcDbSymbolTableRecordImp& operator=(const KcDbSymbolTableRecordImp&) = default;
    ~KcDbSymbolTableRecordImp() override;

    // lifetime: until the name changes.
    const KyStringA& name() const { return m_name; }
    // In a table the table renames the record's entry: 3 when it refuses (an
    // iterator of the table lives, or a live record has the name), the name
    // unchanged; an empty name becomes a new anonymous name. In no table a
    // null or empty name gives 3. Otherwise 0. The caller asserts write access.
    Kcad::ErrorStatus setName(const char* name);
    // Undo's setName: in a table the record takes a name that a live record
    // holds for now, or that an iterator would refuse, all the same (the
    // units still to undo name that record back), and takes it also while
    // the table lists it under no name (the table's unit lists it again). An
    // empty name, or a record in no table, goes through setName.
    Kcad::ErrorStatus restoreName(const char* name);

    // Null until the record is added to a table. lifetime: the table's.
    KcDbSymbolTableImp* symbolTable() const { return m_table; }
    void SetSymbolTable(KcDbSymbolTableImp* table) { m_table = table; }

private:
    KyStringA m_name;
    KcDbSymbolTableImp* m_table = nullptr;
};
