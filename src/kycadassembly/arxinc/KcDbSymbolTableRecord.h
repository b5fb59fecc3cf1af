#pragma once

#include "KcDbObject.h"
#include "KcDbObjectPointer.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbSymbolTable;
class KcDbSymbolTableRecordImp;

// A named record of a symbol table: a block, layer, linetype, text style,
// view, viewport, registered application or dimension style. Records are made
// by callers, handed to their table's add, and owned by the database from then
// on. thread: the thread of its database.
class KYCAD_API KcDbSymbolTableRecord : public KcDbObject
{
    KCRX_DECLARE_MEMBERS(KcDbSymbolTableRecord);

public:
    typedef KcDbSymbolTable TableType;

    // A record with an empty name.
    KcDbSymbolTableRecord();
    ~KcDbSymbolTableRecord() override;

    // The object fields, then the name.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
    // Within one database a record is shared by the copies: it maps to itself
    // and 0. Between two databases it is copied as any object. 0 without
    // change when the mapping already holds it.
    Kcad::ErrorStatus deepClone(KcDbObject*& clone, KcDbCloneIdMapping& mapping) const override;

    // The record's own name; 0. lifetime: while the record is open and its name unchanged.
    Kcad::ErrorStatus getName(const char*& name) const;
    // A copy of the name; 0.
    Kcad::ErrorStatus getName(KyStringA& name) const;
    // Asserts write access. In a table: 3 while an iterator of the table lives
    // (unless the name is byte-identical) or when a live record of the table
    // has the name; "" gives a new anonymous name. In no table: 3 for a null
    // or empty name.
    Kcad::ErrorStatus setName(const char* name);
    // The name is not empty and begins with "*" or is one of the engine's
    // anonymous names ("KyDrawLinetypeShp").
    bool isAnonymity() const;

    // lifetime: as long as the record.
    KcDbSymbolTableRecordImp* getKcDbSymbolTableRecordImp() const;

protected:
    // Takes ownership of a derived implementation object.
    explicit KcDbSymbolTableRecord(KcDbSymbolTableRecordImp* imp);
};

extern template class KcDbObjectPointerBase<KcDbSymbolTableRecord>;
extern template class KcDbObjectPointer<KcDbSymbolTableRecord>;
