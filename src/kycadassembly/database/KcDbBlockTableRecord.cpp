/*
 * Public block table record: most calls check the open mode, then forward to the
 * KcDbBlockTableRecordImp created in the constructor. Filing runs the base symbol-record fields
 * first, and the block's own fields only if those succeed. deepClone marks the block as pending in
 * the clone mapping before the base clone runs. getMinMaxDrawOrder walks the entities read-only to
 * find the range of draw orders.
 */
#include "KcDbBlockTableRecord.h"

#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecordImp.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbCloneIdMapping.h"
#include "KcDbEntity.h"
#include "KcRxClass.h"
#include "KyIdListDirectObject.h"

namespace
{
KcRxObject* newBlockTableRecord()
{
    return new KcDbBlockTableRecord();
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbBlockTableRecord, "KcDbSymbolTableRecord", &newBlockTableRecord, true)

template class KcDbObjectPointerBase<KcDbBlockTableRecord>;
template class KcDbObjectPointer<KcDbBlockTableRecord>;
template class KcDbSymbolTableRecordPointer<KcDbBlockTableRecord>;

KcDbBlockTableRecord::KcDbBlockTableRecord() : KcDbSymbolTableRecord(new KcDbBlockTableRecordImp(this)) {}

KcDbBlockTableRecord::~KcDbBlockTableRecord() = default;

KcDbBlockTableRecordImp* KcDbBlockTableRecord::getBlockTableRecordImp() const
{
    // The static_cast holds because the constructor always installs a KcDbBlockTableRecordImp.
    return static_cast<KcDbBlockTableRecordImp*>(getImpObject());
}

Kcad::ErrorStatus KcDbBlockTableRecord::dwgOutFields(KcDbDwgFiler* filer) const
{
    // Base fields come first in both directions, so reading consumes fields in the order writing
    // produced them. A base failure stops before the block fields.
    const Kcad::ErrorStatus status = KcDbSymbolTableRecord::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    return getBlockTableRecordImp()->dwgOutFields(filer);
}

Kcad::ErrorStatus KcDbBlockTableRecord::dwgInFields(KcDbDwgFiler* filer)
{
    const Kcad::ErrorStatus status = KcDbSymbolTableRecord::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    return getBlockTableRecordImp()->dwgInFields(filer);
}

Kcad::ErrorStatus KcDbBlockTableRecord::deepClone(KcDbObject*& clone, KcDbCloneIdMapping& mapping) const
{
    // Cleared first, so an early return never leaves a stale pointer.
    clone = nullptr;
    assertReadEnabled();
    // A block already mapped returns eOk with a null clone, so the same source is cloned only once
    // per mapping.
    if (mapping.contains(objectId()))
        return Kcad::eOk;
    // The block goes into pendingBlocks before the base clone is made.
    mapping.pendingBlocks().insert(objectId());
    return KcDbSymbolTableRecord::deepClone(clone, mapping);
}

Kcad::ErrorStatus KcDbBlockTableRecord::appendAcDbEntity(KcDbObjectId& id, KcDbEntity* entity)
{
    assertWriteEnabled(false, false, true, true, true, true);
    return getBlockTableRecordImp()->appendAcDbEntity(id, entity);
}

Kcad::ErrorStatus KcDbBlockTableRecord::appendAcDbEntity(KcDbEntity* entity)
{
    assertWriteEnabled(false, false, true, true, true, true);
    return getBlockTableRecordImp()->appendAcDbEntity(entity);
}

Kcad::ErrorStatus KcDbBlockTableRecord::newIterator(KcDbBlockTableRecordIterator*& iterator, bool atStart,
                                                    bool skipErased) const
{
    assertReadEnabled();
    return getBlockTableRecordImp()->newIterator(iterator, atStart, skipErased);
}

KcGePoint3d KcDbBlockTableRecord::origin() const
{
    assertReadEnabled();
    return getBlockTableRecordImp()->origin();
}

void KcDbBlockTableRecord::setOrigin(const KcGePoint3d& origin)
{
    assertWriteEnabled();
    getBlockTableRecordImp()->setOrigin(origin);
}

Kcad::ErrorStatus KcDbBlockTableRecord::pathName(char*& path) const
{
    assertReadEnabled();
    return getBlockTableRecordImp()->pathName(path);
}

Kcad::ErrorStatus KcDbBlockTableRecord::pathName(const char*& path) const
{
    assertReadEnabled();
    return getBlockTableRecordImp()->pathName(path);
}

Kcad::ErrorStatus KcDbBlockTableRecord::setPathName(const char* path)
{
    assertWriteEnabled();
    return getBlockTableRecordImp()->setPathName(path);
}

bool KcDbBlockTableRecord::isFromExternalReference() const
{
    assertReadEnabled();
    return getBlockTableRecordImp()->isFromExternalReference();
}

bool KcDbBlockTableRecord::isFromOverlayReference() const
{
    assertReadEnabled();
    return getBlockTableRecordImp()->isFromOverlayReference();
}

bool KcDbBlockTableRecord::isInstanceworldDraw() const
{
    // Unlike its neighbours, this getter and its setter run no open-mode check.
    return getBlockTableRecordImp()->isInstanceworldDraw();
}

void KcDbBlockTableRecord::setIsInstanceworldDraw(bool instance)
{
    getBlockTableRecordImp()->setIsInstanceworldDraw(instance);
}

bool KcDbBlockTableRecord::isAnonymous() const
{
    assertReadEnabled();
    // Always reports false, whatever the record's name.
    return false;
}

Kcad::ErrorStatus KcDbBlockTableRecord::getMinMaxDrawOrder(double& minOrder, double& maxOrder) const
{
    assertReadEnabled();
    // Both bounds start at 0, so the range always includes 0. Entities with orders 3 and 7 give
    // min 0 and max 7.
    minOrder = 0.0;
    maxOrder = 0.0;
    KcDbBlockTableRecordIterator* iterator = nullptr;
    getBlockTableRecordImp()->newIterator(iterator, true, true);
    for (; !iterator->done(); iterator->step(true, true)) {
        KcDbObjectId id;
        iterator->getEntityId(id);
        // Each entity is read in place without opening it. Ids whose object is not an entity are
        // skipped.
        KyIdListDirectReadObject reader(id);
        const KcDbEntity* entity = KcDbEntity::cast(reader.object());
        if (!entity)
            continue;
        const double order = Ky::GetEnityDrawOrder(entity);
        if (order < minOrder)
            minOrder = order;
        if (order > maxOrder)
            maxOrder = order;
    }
    // The iterator from newIterator belongs to the caller. Deleting the wrapper also frees its
    // implementation.
    delete iterator;
    return Kcad::eOk;
}
