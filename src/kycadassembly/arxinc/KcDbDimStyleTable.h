#pragma once

#include "KcCmColor.h"
#include "KcDbDimVarList.h"
#include "KcDbObjectId.h"
#include "KcDbObjectPointer.h"
#include "KcDbSymbolTableRecord.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"
#include "KyStringA.h"
#include "KyTypedSymbolTable.h"

class KcDbDatabase;
class KcDbDimStyleTable;
class KcDbDimStyleTableRecordImp;
class KcDbDwgFiler;

// A dimension style: a name and one value for every dimension variable,
// which a dimension of the style uses for each variable it does not
// override. The values live in KcDbDimStyleTableRecordImp (defaults, access
// by group code, filing order). thread: its database's.
class KYCAD_API KcDbDimStyleTableRecord : public KcDbSymbolTableRecord
{
    KCRX_DECLARE_MEMBERS(KcDbDimStyleTableRecord);

public:
    typedef KcDbDimStyleTable TableType;

    // A style with the record defaults, in no database.
    KcDbDimStyleTableRecord();
    ~KcDbDimStyleTableRecord() override;

    // The symbol-table-record fields, then (when they filed with 0) the
    // dimension variables; the status of the last step that ran.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;

    // One getter and one setter per variable, in the slot order dimensions
    // share. Getters assert read access, setters write access; setters
    // answer 0.
    KCDB_DIMVAR_DECLARE_ACCESSORS()

    // lifetime: while the record is open and the text unchanged.
    const char* dimapost() const;
    const char* dimpost() const;
    // A null text stores an empty one; 0.
    Kcad::ErrorStatus setDimapost(const char* text);
    char dimdsep() const;
    Kcad::ErrorStatus setDimdsep(char separator);
    int dimfit() const;
    Kcad::ErrorStatus setDimfit(int fit);
    int dimunit() const;
    Kcad::ErrorStatus setDimunit(int unit);
    // The arrowhead block names, plain texts beside the block ids: setting
    // one does not bind the id, nor the other way round. lifetime: while the
    // record is open and the name unchanged.
    const char* getDimblk() const;
    const char* getDimblk1() const;
    const char* getDimblk2() const;
    const char* getDimldrblk() const;
    // A null name stores an empty one; 0.
    Kcad::ErrorStatus setDimblk(const char* name);
    Kcad::ErrorStatus setDimblk1(const char* name);
    Kcad::ErrorStatus setDimblk2(const char* name);
    Kcad::ErrorStatus setDimldrblk(const char* name);

    // The variables by DXF group code, as KcDbDimStyleTableRecordImp
    // describes; getters assert read access, setters write access.
    double GetDimVarDouble(int code) const;
    int GetDimVarInt(int code) const;
    KcDbObjectId GetDimVarObjectId(int code) const;
    KyStringA GetDimVarString(int code) const;
    void SetDimVarDouble(int code, double value);
    void SetDimVarInt(int code, int value);
    void SetDimVarObjectId(int code, KcDbObjectId value);
    void SetDimVarString(int code, const char* value);

    // Asserts write access and takes every variable from the DIM system
    // variables of `database` (KcDbDimStyleTableRecordImp::initFromSysVars);
    // 0, or 3 with nothing changed for a null database.
    Kcad::ErrorStatus ReadSysVar(KcDbDatabase* database);

    // lifetime: as long as the record.
    KcDbDimStyleTableRecordImp* getDimStyleTableRecordImp() const;
};

// Walks the dimension style table's records in the order of their names;
// made by KcDbDimStyleTable::newIterator.
class KYCAD_API KcDbDimStyleTableIterator : public KyTypedSymbolTableIterator<KcDbDimStyleTableRecord>
{
public:
    ~KcDbDimStyleTableIterator() override;

protected:
    // Takes ownership of `imp`.
    explicit KcDbDimStyleTableIterator(KcDbSymbolTableIteratorImp* imp);

    friend class KyTypedSymbolTable<KcDbDimStyleTableRecord, KcDbDimStyleTableIterator>;
};

// The table of a drawing's dimension styles. thread: its database's.
class KYCAD_API KcDbDimStyleTable : public KyTypedSymbolTable<KcDbDimStyleTableRecord, KcDbDimStyleTableIterator>
{
    KCRX_DECLARE_MEMBERS(KcDbDimStyleTable);

public:
    KcDbDimStyleTable();
    ~KcDbDimStyleTable() override;

    // A new record whose DIMTXSTY is null first takes the current text style
    // (TEXTSTYLE) of the table's database; then the symbol table's add, whose
    // status is answered (the second form also gives the new id). A record
    // already in a database is refused by that add and not changed.
    Kcad::ErrorStatus add(KcDbDimStyleTableRecord* record);
    Kcad::ErrorStatus add(KcDbObjectId& id, KcDbDimStyleTableRecord* record);
};

extern template class KcDbObjectPointerBase<KcDbDimStyleTable>;
extern template class KcDbObjectPointer<KcDbDimStyleTable>;
extern template class KcDbSymbolTablePointer<KcDbDimStyleTable>;
extern template class KcDbObjectPointerBase<KcDbDimStyleTableRecord>;
extern template class KcDbObjectPointer<KcDbDimStyleTableRecord>;
extern template class KcDbSymbolTableRecordPointer<KcDbDimStyleTableRecord>;
