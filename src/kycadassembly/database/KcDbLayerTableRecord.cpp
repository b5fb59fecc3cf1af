/*
 * Layer table record. Each getter checks read access and each setter checks write access, then
 * reads or changes the KcDbLayerTableRecordImp created in the constructor. That imp holds the
 * flags, color, line weight, linetype, plottable state and text. dwgOutFields and dwgInFields file
 * these fields after the base record's fields in one fixed order, so the two must change together.
 * Closing a changed record marks the database's layer state the same way KcDbLayerTable does.
 */
#include "KcDbLayerTableRecord.h"

#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbDwgFiler.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecordImp.h"
#include "KcRxClass.h"
#include "KyResbufList.h"

namespace
{
KcRxObject* newLayerRecord()
{
    return new KcDbLayerTableRecord();
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbLayerTableRecord, "KcDbSymbolTableRecord", &newLayerRecord, true)

template class KcDbObjectPointerBase<KcDbLayerTableRecord>;
template class KcDbObjectPointer<KcDbLayerTableRecord>;
template class KcDbSymbolTableRecordPointer<KcDbLayerTableRecord>;

// The imp is created here and handed to the base, and getLayerTableRecordImp depends on this to
// cast it back.
KcDbLayerTableRecord::KcDbLayerTableRecord() : KcDbSymbolTableRecord(new KcDbLayerTableRecordImp(this)) {}

KcDbLayerTableRecord::~KcDbLayerTableRecord() = default;

KcDbLayerTableRecordImp* KcDbLayerTableRecord::getLayerTableRecordImp() const
{
    // The static_cast holds because the constructor always installs a KcDbLayerTableRecordImp.
    return static_cast<KcDbLayerTableRecordImp*>(getImpObject());
}

bool KcDbLayerTableRecord::isFrozen() const
{
    assertReadEnabled();
    // The masked bit converts to true whenever it is set.
    return getLayerTableRecordImp()->flags() & KcDbLayerTableRecordImp::kFrozen;
}

Kcad::ErrorStatus KcDbLayerTableRecord::setIsFrozen(bool frozen)
{
    assertWriteEnabled(true, true, true, true, true, true);
    // Only this one bit changes; the other flags keep their values.
    getLayerTableRecordImp()->setFlag(KcDbLayerTableRecordImp::kFrozen, frozen);
    return Kcad::eOk;
}

bool KcDbLayerTableRecord::isOff() const
{
    assertReadEnabled();
    return getLayerTableRecordImp()->flags() & KcDbLayerTableRecordImp::kOff;
}

void KcDbLayerTableRecord::setIsOff(bool off)
{
    assertWriteEnabled(true, true, true, true, true, true);
    // Through setFlag, the display's on value follows this bit: setting off makes it 0.
    getLayerTableRecordImp()->setFlag(KcDbLayerTableRecordImp::kOff, off);
}

bool KcDbLayerTableRecord::isLocked() const
{
    assertReadEnabled();
    return getLayerTableRecordImp()->flags() & KcDbLayerTableRecordImp::kLocked;
}

void KcDbLayerTableRecord::setIsLocked(bool locked)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getLayerTableRecordImp()->setFlag(KcDbLayerTableRecordImp::kLocked, locked);
}

bool KcDbLayerTableRecord::isPlottable() const
{
    assertReadEnabled();
    return getLayerTableRecordImp()->isPlottable();
}

Kcad::ErrorStatus KcDbLayerTableRecord::setIsPlottable(bool plottable)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getLayerTableRecordImp()->setPlottable(plottable);
    return Kcad::eOk;
}

const KcCmColor& KcDbLayerTableRecord::color() const
{
    assertReadEnabled();
    return getLayerTableRecordImp()->color();
}

void KcDbLayerTableRecord::setColor(const KcCmColor& color)
{
    assertWriteEnabled(true, true, true, true, true, true);
    // ByLayer and ByBlock colors are replaced by index 7 in the imp, so color() may not return
    // what was set.
    getLayerTableRecordImp()->setColor(color);
}

KcDb::LineWeight KcDbLayerTableRecord::lineWeight() const
{
    assertReadEnabled();
    return getLayerTableRecordImp()->lineWeight();
}

Kcad::ErrorStatus KcDbLayerTableRecord::setLineWeight(KcDb::LineWeight weight)
{
    assertWriteEnabled(true, true, true, true, true, true);
    // Always answers eOk and makes no range check. The negative codes keep their value here while
    // the display copy gets 0.
    getLayerTableRecordImp()->setLineWeight(weight);
    return Kcad::eOk;
}

KcDbObjectId KcDbLayerTableRecord::linetypeObjectId() const
{
    assertReadEnabled();
    return getLayerTableRecordImp()->linetype();
}

void KcDbLayerTableRecord::setLinetypeObjectId(const KcDbObjectId& id)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getLayerTableRecordImp()->setLinetype(id);
}

Kcad::ErrorStatus KcDbLayerTableRecord::dwgOutFields(KcDbDwgFiler* filer) const
{
    // The base fields go first; a failure there stops before any layer field is written.
    const Kcad::ErrorStatus status = KcDbSymbolTableRecord::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    const KcDbLayerTableRecordImp* imp = getLayerTableRecordImp();
    // The order is flags, color, line weight, linetype, plottable as 0 or 1, then text, and
    // dwgInFields reads them in that same order.
    filer->writeLong(imp->flags());
    imp->color().dwgOut(filer);
    filer->writeLong(imp->lineWeight());
    // When filerType() is 0, the linetype is neither written nor read, so both sides skip it
    // together.
    if (filer->filerType() != 0)
        filer->writeHardPointerId(imp->linetype());
    filer->writeInt(imp->isPlottable() ? 1 : 0);
    filer->writeString(imp->text().c_str());
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbLayerTableRecord::dwgInFields(KcDbDwgFiler* filer)
{
    const Kcad::ErrorStatus status = KcDbSymbolTableRecord::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    KcDbLayerTableRecordImp* imp = getLayerTableRecordImp();
    int32_t flags = 0;
    // The flags pass through setFlags, which drops every bit except frozen, off and locked.
    filer->readLong(&flags);
    imp->setFlags(uint32_t(flags));
    KcCmColor color;
    color.dwgIn(filer);
    imp->setColor(color);
    int32_t weight = 0;
    filer->readLong(&weight);
    imp->setLineWeight(KcDb::LineWeight(weight));
    if (filer->filerType() != 0) {
        KcDbHardPointerId linetype;
        filer->readHardPointerId(&linetype);
        imp->setLinetype(linetype);
    }
    // Starts at 1, so a read that leaves the value untouched gives a plottable layer.
    int plottable = 1;
    filer->readInt(&plottable);
    imp->setPlottable(plottable != 0);
    char* text = nullptr;
    // The filer's buffer is released with Ky::kcutDelString after setText has been given it.
    filer->readString(&text);
    imp->setText(text);
    Ky::kcutDelString(text);
    return Kcad::eOk;
}

void KcDbLayerTableRecord::OnObjectCloseEvent()
{
    KcDbSymbolTableRecord::OnObjectCloseEvent();
    // Uses the same skip test as the layer table: nothing is marked while the layer state is
    // already dirty.
    if (isModifyState([](KcDbDatabase* db) { return db->getImpDatabase()->isDirtyLayerState(); }))
        database()->getImpDatabase()->SetLayerState(true);
}
