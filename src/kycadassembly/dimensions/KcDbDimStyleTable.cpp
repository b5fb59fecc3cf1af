/*
 * Registers the dimension style table and its records with the runtime class system, and forwards
 * every record property to a KcDbDimStyleTableRecordImp. Each getter asserts read access and each
 * setter write access before handing on. The open-mode check therefore happens in the record,
 * while the values live in the implementation. Filing handles the symbol-record fields first and
 * the style fields only if those succeeded. Adding a record with no text style fills in the
 * database's current one.
 */
#include "KcDbDimStyleTable.h"

#include "KcDbDatabase.h"
#include "KcDbDimStyleTableRecordImp.h"
#include "KcRxClass.h"

namespace
{
// These factories are handed to KCRX_DEFINE_MEMBERS so the class system can create empty tables
// and records by class.
KcRxObject* newDimStyleTable()
{
    return new KcDbDimStyleTable();
}

KcRxObject* newDimStyleRecord()
{
    return new KcDbDimStyleTableRecord();
}
} // namespace

// The table is registered under the parent name KcDbSymbolTable and the record under
// KcDbSymbolTableRecord, each with its factory above.
KCRX_DEFINE_MEMBERS(KcDbDimStyleTable, "KcDbSymbolTable", &newDimStyleTable, true)
KCRX_DEFINE_MEMBERS(KcDbDimStyleTableRecord, "KcDbSymbolTableRecord", &newDimStyleRecord, true)

template class KcDbObjectPointerBase<KcDbDimStyleTable>;
// These explicit instantiations give the table's and record's pointer templates one definition
// here.
template class KcDbObjectPointer<KcDbDimStyleTable>;
template class KcDbSymbolTablePointer<KcDbDimStyleTable>;
template class KcDbObjectPointerBase<KcDbDimStyleTableRecord>;
template class KcDbObjectPointer<KcDbDimStyleTableRecord>;
template class KcDbSymbolTableRecordPointer<KcDbDimStyleTableRecord>;

// The record builds its own implementation and hands it to the base class, which getImpObject
// later returns.
KcDbDimStyleTableRecord::KcDbDimStyleTableRecord() : KcDbSymbolTableRecord(new KcDbDimStyleTableRecordImp(this)) {}

KcDbDimStyleTableRecord::~KcDbDimStyleTableRecord() = default;

KcDbDimStyleTableRecordImp* KcDbDimStyleTableRecord::getDimStyleTableRecordImp() const
{
    // The static_cast is unchecked and depends on the implementation being the one the constructor
    // passed.
    return static_cast<KcDbDimStyleTableRecordImp*>(getImpObject());
}

Kcad::ErrorStatus KcDbDimStyleTableRecord::dwgInFields(KcDbDwgFiler* filer)
{
    // Base fields are read first to keep the stream in order. On failure the style fields are
    // skipped, and the base status is returned.
    const Kcad::ErrorStatus status = KcDbSymbolTableRecord::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    return getDimStyleTableRecordImp()->dwgInFields(filer);
}

Kcad::ErrorStatus KcDbDimStyleTableRecord::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbSymbolTableRecord::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    return getDimStyleTableRecordImp()->dwgOutFields(filer);
}

// Getters assert read access, setters write access, and both hand on to
// the implementation's member of the same name.
#define KY_DIMSTYLE_RECORD_READ(Type, name)                      \
    Type KcDbDimStyleTableRecord::name() const                   \
    {                                                            \
        assertReadEnabled();                                     \
        return getDimStyleTableRecordImp()->name();              \
    }
// assertWriteEnabled gets every flag true here, as it does in the SetDimVar members and in
// ReadSysVar.
#define KY_DIMSTYLE_RECORD_WRITE(name, Param)                    \
    Kcad::ErrorStatus KcDbDimStyleTableRecord::name(Param value) \
    {                                                            \
        assertWriteEnabled(true, true, true, true, true, true);  \
        return getDimStyleTableRecordImp()->name(value);         \
    }
// KCDB_DIMVARS hands each dimension variable over as getter, setter, type, parameter and code.
// These adapters keep only the getter or only the setter, so one list yields both families.
#define KY_DIMSTYLE_RECORD_GETTER(getter, setter, Type, Param, code) KY_DIMSTYLE_RECORD_READ(Type, getter)
#define KY_DIMSTYLE_RECORD_SETTER(getter, setter, Type, Param, code) KY_DIMSTYLE_RECORD_WRITE(setter, Param)
// The first expansion defines every getter and the second every setter. The string, char and int
// members after them are not in the list and are spelled out one by one.
KCDB_DIMVARS(KY_DIMSTYLE_RECORD_GETTER)
KCDB_DIMVARS(KY_DIMSTYLE_RECORD_SETTER)
KY_DIMSTYLE_RECORD_WRITE(setDimpost, const char*)
KY_DIMSTYLE_RECORD_READ(const char*, dimapost)
KY_DIMSTYLE_RECORD_READ(const char*, dimpost)
KY_DIMSTYLE_RECORD_WRITE(setDimapost, const char*)
KY_DIMSTYLE_RECORD_READ(char, dimdsep)
KY_DIMSTYLE_RECORD_WRITE(setDimdsep, char)
KY_DIMSTYLE_RECORD_READ(int, dimfit)
KY_DIMSTYLE_RECORD_WRITE(setDimfit, int)
KY_DIMSTYLE_RECORD_READ(int, dimunit)
KY_DIMSTYLE_RECORD_WRITE(setDimunit, int)
KY_DIMSTYLE_RECORD_READ(const char*, getDimblk)
KY_DIMSTYLE_RECORD_READ(const char*, getDimblk1)
KY_DIMSTYLE_RECORD_READ(const char*, getDimblk2)
KY_DIMSTYLE_RECORD_READ(const char*, getDimldrblk)
KY_DIMSTYLE_RECORD_WRITE(setDimblk, const char*)
KY_DIMSTYLE_RECORD_WRITE(setDimblk1, const char*)
KY_DIMSTYLE_RECORD_WRITE(setDimblk2, const char*)
KY_DIMSTYLE_RECORD_WRITE(setDimldrblk, const char*)
#undef KY_DIMSTYLE_RECORD_GETTER
#undef KY_DIMSTYLE_RECORD_SETTER
#undef KY_DIMSTYLE_RECORD_READ
#undef KY_DIMSTYLE_RECORD_WRITE

double KcDbDimStyleTableRecord::GetDimVarDouble(int code) const
{
    // These code-based accessors pass through the same read and write checks as the named ones.
    assertReadEnabled();
    return getDimStyleTableRecordImp()->GetDimVarDouble(code);
}

int KcDbDimStyleTableRecord::GetDimVarInt(int code) const
{
    assertReadEnabled();
    return getDimStyleTableRecordImp()->GetDimVarInt(code);
}

KcDbObjectId KcDbDimStyleTableRecord::GetDimVarObjectId(int code) const
{
    assertReadEnabled();
    return getDimStyleTableRecordImp()->GetDimVarObjectId(code);
}

KyStringA KcDbDimStyleTableRecord::GetDimVarString(int code) const
{
    assertReadEnabled();
    return getDimStyleTableRecordImp()->GetDimVarString(code);
}

void KcDbDimStyleTableRecord::SetDimVarDouble(int code, double value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getDimStyleTableRecordImp()->SetDimVarDouble(code, value);
}

void KcDbDimStyleTableRecord::SetDimVarInt(int code, int value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getDimStyleTableRecordImp()->SetDimVarInt(code, value);
}

void KcDbDimStyleTableRecord::SetDimVarObjectId(int code, KcDbObjectId value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getDimStyleTableRecordImp()->SetDimVarObjectId(code, value);
}

void KcDbDimStyleTableRecord::SetDimVarString(int code, const char* value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getDimStyleTableRecordImp()->SetDimVarString(code, value);
}

Kcad::ErrorStatus KcDbDimStyleTableRecord::ReadSysVar(KcDbDatabase* database)
{
    // A null database is refused before the write assertion, so the record is not touched.
    if (!database)
        return Kcad::eInvalidInput;
    // Every variable may change: a write, so that undo keeps the values before.
    assertWriteEnabled(true, true, true, true, true, true);
    getDimStyleTableRecordImp()->initFromSysVars(database);
    return Kcad::eOk;
}

KcDbDimStyleTableIterator::KcDbDimStyleTableIterator(KcDbSymbolTableIteratorImp* imp)
    : KyTypedSymbolTableIterator<KcDbDimStyleTableRecord>(imp)
{
}

KcDbDimStyleTableIterator::~KcDbDimStyleTableIterator() = default;

KcDbDimStyleTable::KcDbDimStyleTable() = default;

KcDbDimStyleTable::~KcDbDimStyleTable() = default;

// The id-less add passes a local id, and the new record's id is discarded.
Kcad::ErrorStatus KcDbDimStyleTable::add(KcDbDimStyleTableRecord* record)
{
    KcDbObjectId id;
    return add(id, record);
}

Kcad::ErrorStatus KcDbDimStyleTable::add(KcDbObjectId& id, KcDbDimStyleTableRecord* record)
{
    // A resident record is refused below; setting its text style here could
    // throw when it is open for read.
    KcDbDatabase* owner = database();
    // Only a record with no valid id and a null dimtxsty is filled in, so a resident record is
    // left alone. Example: a new record with an empty text style, added to a table that belongs to
    // a database, gets that database's textstyle().
    if (record && owner && !record->objectId().isValid() && record->dimtxsty().isNull())
        record->setDimtxsty(owner->textstyle());
    return KyTypedSymbolTable<KcDbDimStyleTableRecord, KcDbDimStyleTableIterator>::add(id, record);
}
