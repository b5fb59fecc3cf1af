/*
 * Implements the base symbol table record: it keeps its name in KcDbSymbolTableRecordImp and files
 * that name after the base object fields. Reading goes through the implementation's setName, or
 * restoreName for undo filers, so that a record in a table moves its entry; the table can refuse
 * the change. Deep cloning within one database maps the record to itself instead of copying it.
 */
#include "KcDbSymbolTableRecord.h"

#include "ArxData.h"
#include "KcDbCloneIdMapping.h"
#include "KcDbSymbolTableRecordImp.h"
#include "KcRxClass.h"

namespace
{
KcRxObject* newRecord()
{
    return new KcDbSymbolTableRecord();
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbSymbolTableRecord, "KcDbObject", &newRecord, true)

template class KcDbObjectPointerBase<KcDbSymbolTableRecord>;
template class KcDbObjectPointer<KcDbSymbolTableRecord>;

KcDbSymbolTableRecord::KcDbSymbolTableRecord() : KcDbObject(new KcDbSymbolTableRecordImp(this)) {}

// Lets derived records install their own implementation subtype.
KcDbSymbolTableRecord::KcDbSymbolTableRecord(KcDbSymbolTableRecordImp* imp) : KcDbObject(imp) {}

KcDbSymbolTableRecord::~KcDbSymbolTableRecord() = default;

KcDbSymbolTableRecordImp* KcDbSymbolTableRecord::getKcDbSymbolTableRecordImp() const
{
    return static_cast<KcDbSymbolTableRecordImp*>(getImpObject());
}

Kcad::ErrorStatus KcDbSymbolTableRecord::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbObject::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    return filer->writeString(getKcDbSymbolTableRecordImp()->name().c_str());
}

Kcad::ErrorStatus KcDbSymbolTableRecord::dwgInFields(KcDbDwgFiler* filer)
{
    Kcad::ErrorStatus status = KcDbObject::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    const char* name = nullptr;
    status = filer->readString(name);
    // Through setName, so that a record in a table moves its entry; a filer
    // without a name leaves the name as it is. Undo takes back the name even
    // while another record holds it, as when two names were swapped: that
    // record's own unit names it back.
    if (status == Kcad::eOk && name) {
        if (filer->filerType() == KcDb::kUndoFiler)
            getKcDbSymbolTableRecordImp()->restoreName(name);
        else
            getKcDbSymbolTableRecordImp()->setName(name);
    }
    return status;
}

Kcad::ErrorStatus KcDbSymbolTableRecord::deepClone(KcDbObject*& clone, KcDbCloneIdMapping& mapping) const
{
    clone = nullptr;
    const KcDbObjectId id = objectId();
    // The record is already mapped, so nothing more is done and clone stays null.
    if (mapping.contains(id))
        return Kcad::eOk;
    const KcDbCloneOperation* operation = mapping.operation();
    // Cloning into a different database copies the record as an ordinary object. Otherwise,
    // including when no operation is set, the record's id is paired with itself.
    if (operation && operation->sourceDatabase != operation->destinationDatabase)
        return KcDbObject::deepClone(clone, mapping);
    mapping.assign(KcDbCloneIdPair(id, id));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbSymbolTableRecord::getName(const char*& name) const
{
    assertReadEnabled();
    // The pointer refers to the implementation's string, so it stays valid only until the name
    // changes.
    name = getKcDbSymbolTableRecordImp()->name().c_str();
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbSymbolTableRecord::getName(KyStringA& name) const
{
    assertReadEnabled();
    name = getKcDbSymbolTableRecordImp()->name();
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbSymbolTableRecord::setName(const char* name)
{
    assertWriteEnabled();
    return getKcDbSymbolTableRecordImp()->setName(name);
}

bool KcDbSymbolTableRecord::isAnonymity() const
{
    const KyStringA& name = getKcDbSymbolTableRecordImp()->name();
    // A leading '*' is enough; any other name is checked with arxData's isAnonymousName.
    return !name.empty() && (name[0] == '*' || Ky::arxData().isAnonymousName(name));
}
