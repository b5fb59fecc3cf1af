/*
 * Implements KcDbCustomEntity, an entity whose own data is a type name plus a value map filed
 * through KcDbCustomEntityDwgFiler. It holds two lists: object ids of preview entities, which it
 * draws and whose ownership it claims, and owned snap entities that supply its object snap points.
 * Filing writes a format number, the type name and the map, after the common entity fields unless
 * the filer is of the custom-data type. It reports its extents as unavailable, and transforming or
 * exploding it does nothing. Preview-list changes run with undo recording suspended on the
 * database's undo controller.
 */
#include "KcDbCustomEntity.h"

#include "KcDbDatabase.h"
#include "KcDbDwgFiler.h"
#include "KcDbObjectImp.h"
#include "KcGiSubEntityTraits.h"
#include "KcGiWorldDraw.h"
#include "KcRxClass.h"
#include "KyIdList.h"
#include "KyIdListDirectObject.h"
#include "KyUndo.h"

namespace
{
// The filer type of extension code that files a custom entity's own data
// without the entity's common fields.
constexpr int kCustomEntityDataFiler = 10;
// The layout of a custom entity's own fields.
constexpr int kCustomEntityFormat = 1;

// Null when the entity belongs to no database.
KyUndo* customEntityUndoOf(const KcDbEntity& entity)
{
    KcDbDatabase* database = entity.database();
    return database ? database->undoController() : nullptr;
}
} // namespace

KcRxClass* KcDbCustomEntity::gpDesc = nullptr;

KcRxClass* KcDbCustomEntity::desc()
{
    // Looked up by name once and kept in gpDesc; later calls return the cached descriptor.
    if (!gpDesc)
        Ky::kcrxKeepDescCache(&gpDesc, Ky::ClassDictionaryAt(KyStringA("KcDbCustomEntity")));
    return gpDesc;
}

KcDbCustomEntity* KcDbCustomEntity::cast(const KcRxObject* object)
{
    return object && object->isKindOf(desc()) ? static_cast<KcDbCustomEntity*>(const_cast<KcRxObject*>(object))
                                              : nullptr;
}

void KcDbCustomEntity::rxInit(const char* dxfName, short, const char* appName, bool dynamicRegen,
                              short entityVersion)
{
    // Registers the class only once; a later call, or one after desc() already found the class,
    // does nothing. Null names fall back to the class name and a default application name.
    if (gpDesc)
        return;
    Ky::kcrxKeepDescCache(&gpDesc, Ky::newKcRxClass(KyStringA("KcDbCustomEntity"), KyStringA("KcDbEntity"), 500,
                                                    201, 3071, nullptr, dxfName ? dxfName : "KcDbCustomEntity",
                                                    appName ? appName : "KcObject KcDbCustomEntity", dynamicRegen,
                                                    entityVersion));
}

KcRxClass* KcDbCustomEntity::isA() const
{
    return desc();
}

KcDbCustomEntity::KcDbCustomEntity() = default;

KcDbCustomEntity::~KcDbCustomEntity()
{
    clearData();
    clearOsnapEntity();
}

void KcDbCustomEntity::clearData()
{
    KcDbCustomEntityDwgFiler(&m_values).clearEmptyMap();
}

void KcDbCustomEntity::clearOsnapEntity()
{
    // The snap entities are owned, so each is deleted here, and the list is emptied so that a
    // later clear does not delete them twice.
    for (KcDbEntity* entity : m_snapEntities)
        delete entity;
    m_snapEntities.clear();
}

void KcDbCustomEntity::setTypeName(const char* name)
{
    if (name)
        m_typeName = name;
}

Kcad::ErrorStatus KcDbCustomEntity::dwgOutFields(KcDbDwgFiler* filer) const
{
    // A filer of the custom-data type files only this entity's own fields, so the common entity
    // fields are skipped; dwgInFields makes the same choice so that reads match writes.
    if (int(filer->filerType()) != kCustomEntityDataFiler) {
        const Kcad::ErrorStatus status = KcDbEntity::dwgOutFields(filer);
        if (status != Kcad::eOk)
            return status;
    }
    filer->writeInt32(kCustomEntityFormat);
    filer->writeString(m_typeName);
    return KcDbCustomEntityDwgFiler(const_cast<KcDbCustomValueMap*>(&m_values)).dwgOutFields(filer);
}

Kcad::ErrorStatus KcDbCustomEntity::dwgInFields(KcDbDwgFiler* filer)
{
    if (int(filer->filerType()) != kCustomEntityDataFiler) {
        const Kcad::ErrorStatus status = KcDbEntity::dwgInFields(filer);
        if (status != Kcad::eOk)
            return status;
    }
    // Old values and snap entities are dropped before anything is read, so a failed read leaves
    // them empty rather than mixed with old data.
    clearData();
    clearOsnapEntity();
    int32_t format = 0;
    // The format number is read but not checked.
    Kcad::ErrorStatus status = filer->readInt32(&format);
    if (status != Kcad::eOk)
        return status;
    KyStringA name;
    // When the name cannot be read, the previous name stays and the values are still read.
    if (filer->readString(name) == Kcad::eOk)
        m_typeName = name;
    return KcDbCustomEntityDwgFiler(&m_values).dwgInFields(filer);
}

bool KcDbCustomEntity::worldDraw(KcGiWorldDraw* worldDraw)
{
    if (!worldDraw)
        return false;
    for (const KcDbObjectId& id : m_previewEntities) {
        // A preview entity that fails to open is skipped, and the draw still returns true.
        KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
        if (entity.m_openStatus != Kcad::eOk)
            continue;
        worldDraw->subEntityTraits().setupFromEntity(entity.m_pObject, KcDbObjectId::kNull);
        entity.m_pObject->worldDraw(worldDraw);
    }
    return true;
}

Kcad::ErrorStatus KcDbCustomEntity::getGeomExtents(KcDbExtents&, bool) const
{
    // Always eInvalidInput, because no extents are computed.
    return Kcad::eInvalidInput;
}

Kcad::ErrorStatus KcDbCustomEntity::transformBy(const KcGeMatrix3d&)
{
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbCustomEntity::explode(KcArray<void*>&) const
{
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbCustomEntity::getOsnapPoints(KcDb::OsnapMode mode, int gsSelectionMark,
                                                   const KcGePoint3d& pickPoint, const KcGePoint3d& lastPoint,
                                                   const KcGeMatrix3d& viewTransform,
                                                   KcArray<KcGePoint3d>& snapPoints, KcArray<int>& geomIds) const
{
    // Every snap entity appends to the same arrays; the status each one returns is ignored.
    for (const KcDbEntity* entity : m_snapEntities)
        entity->getOsnapPoints(mode, gsSelectionMark, pickPoint, lastPoint, viewTransform, snapPoints, geomIds);
    return Kcad::eOk;
}

void* KcDbCustomEntity::GetInnerListId() const
{
    // Hands out the list itself, not a copy, as void*; SetInnerListId accepts a pointer of the
    // same type.
    return const_cast<std::list<KcDbObjectId>*>(&m_previewEntities);
}

void KcDbCustomEntity::SetInnerListId(void* list)
{
    // The list copy and owner changes below happen while noUndo lives, with undo recording
    // suspended.
    const CNoRecordUndoManager noUndo(customEntityUndoOf(*this));
    const auto* ids = static_cast<const std::list<KcDbObjectId>*>(list);
    // A null list, or this entity's own list, keeps the current ids; any other list is copied in.
    if (ids && ids != &m_previewEntities)
        m_previewEntities = *ids;
    const KcDbObjectId self = objectId();
    // Before the entity has an id there is no owner to set, so only the copy takes effect.
    if (self.isNull())
        return;
    for (const KcDbObjectId& id : m_previewEntities) {
        KyIdListDirectWriteObject writer(id);
        if (writer.object())
            writer.object()->getImpObject()->setOwnerId(self, database());
    }
}

std::list<KcDbObjectId>* KcDbCustomEntity::getPreViewEntity()
{
    return &m_previewEntities;
}

void KcDbCustomEntity::createPreViewEntity()
{
    // Without a database nothing is opened, and the list stays as it is.
    if (!database())
        return;
    const CNoRecordUndoManager noUndo(customEntityUndoOf(*this));
    for (const KcDbObjectId& id : m_previewEntities) {
        KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForWrite);
        // Owned by this entity and not by a block, the entity only turns
        // erased and stays in the database's store.
        if (entity.m_openStatus == Kcad::eOk)
            entity.m_pObject->clear();
    }
    // The ids are dropped even for entities that failed to open.
    m_previewEntities.clear();
}

void KcDbCustomEntity::assertWrite(bool first, bool, bool, bool, bool)
{
    const KcDbObjectId id = objectId();
    // A write during a direct write, or to an entity without a valid id, passes with no check.
    if (!id.isValid() || KyIdList::TestFlags(id, KyIdFlag::kDirectWrite))
        return;
    // Once an undo record exists, the check runs only on a first write while write is enabled, and
    // only when the entity's last undo command differs from the controller's current one.
    if (KyIdList::TestFlags(id, KyIdFlag::kUndoRecorded)) {
        if (!first || !isWriteEnabled())
            return;
        const KyUndo* undo = customEntityUndoOf(*this);
        if (undo && getImpObject()->lastUndoCommand() == undo->getCurrentUndoCmdFlagIndex())
            return;
    }
    assertWriteEnabled();
}

// Does nothing, and its argument is ignored.
void KcDbCustomEntity::syncData(bool) {}
