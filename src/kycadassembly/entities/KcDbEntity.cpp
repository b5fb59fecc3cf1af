// KcDbEntity, the base of every drawing entity: clear (erase and drop from
// its block at once), the record, deep clone into the mapping's destination
// block, the close processing that marks the current space's extents stale,
// the property accessors over KcDbEntityImp (KcDbEntityImp.cpp), the
// defaults of the virtual geometry members, draw order, the drawing's
// current properties and the custom properties-window mark. Intersection
// lives in KcDbEntityIntersect.cpp, the foreign-drawing records in
// KcDbEntityImpODDrawing.cpp.
//
// The record is the object's fields, then the entity's. clear refuses while
// an iterator walks the owner block (eNotApplicable), so no iterator is left
// on a freed entity. A deep-cloned copy that the destination block does not
// take is deleted; its source is still entered in the mapping, with a null
// clone, before the references are followed.
#include "KcDbEntity.h"

#include "ArxData.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordImp.h"
#include "KcDbCloneIdMapping.h"
#include "KcDbDatabase.h"
#include "KcDbDeepCloneFiler.h"
#include "KcDbEntityImp.h"
#include "KcRxClass.h"
#include "KyIdList.h"
#include "KyIdListDirectObject.h"
#include "KyResbufList.h"

namespace
{
// The extended-data application that marks a custom properties window.
const char kPropertiesWindowApp[] = "KyWebProWinCustom";
// Group code of the extended data's application name; 1071 below is the 32-bit integer group code
// that holds the window mark.
constexpr int kAppNameCode = 1001;
constexpr int kLongCode = 1071;

KcRxObject* newEntity()
{
    return new KcDbEntity();
}
} // namespace

// Registers the entity with "KcDbObject" as its parent and newEntity as the factory of a bare
// entity.
KCRX_DEFINE_MEMBERS(KcDbEntity, "KcDbObject", &newEntity, true)

template class KcDbObjectPointerBase<KcDbEntity>;
template class KcDbObjectPointer<KcDbEntity>;

// The shared empty subentity path, defined once here.
const KcDbFullSubentPath KcDbFullSubentPath::kNullSubent;

// The default entity builds its own KcDbEntityImp, while subclasses pass theirs through the other
// constructor.
KcDbEntity::KcDbEntity() : KcDbObject(new KcDbEntityImp(this)) {}

KcDbEntity::KcDbEntity(KcDbEntityImp* imp) : KcDbObject(imp) {}

KcDbEntity::~KcDbEntity() = default;

KcDbEntityImp* KcDbEntity::getKcDbEntityImp() const
{
    return static_cast<KcDbEntityImp*>(getImpObject());
}

Kcad::ErrorStatus KcDbEntity::clear()
{
    // The object is erased before any check. Even a clear that fails with eNotInDatabase,
    // eInvalidInput or eNotApplicable leaves it erased.
    KcDbObjectImp* imp = getImpObject();
    imp->erase(true);
    const KcDbObjectId id = objectId();
    if (id.isNull() || !database() || ownerId().isNull())
        return Kcad::eNotInDatabase;
    // The owner is opened directly and must be a block table record; any other owner gives
    // eInvalidInput.
    KyIdListDirectReadObject owner(ownerId());
    const KcDbBlockTableRecord* block = KcDbBlockTableRecord::cast(owner.object());
    if (!block)
        return Kcad::eInvalidInput;
    KcDbBlockTableRecordImp* blockImp = block->getBlockTableRecordImp();
    if (blockImp->GetIteratorCount() > 0)
        return Kcad::eNotApplicable;
    // The id store is taken while the owner is still open, and the owner is closed before this
    // entity is closed out of the store. Nothing of this object is read after that call.
    KyIdList* store = blockImp->GetIdList();
    owner.Close();
    // Closing with the store takes the entry out and deletes this entity.
    imp->closeRemovingFrom(store);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEntity::dwgInFields(KcDbDwgFiler* filer)
{
    // Object fields come first and then the entity's; dwgOutFields keeps the same order, and both
    // stop at the first failure.
    const Kcad::ErrorStatus status = KcDbObject::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    return getKcDbEntityImp()->dwgInFields(filer);
}

Kcad::ErrorStatus KcDbEntity::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbObject::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    return getKcDbEntityImp()->dwgOutFields(filer);
}

Kcad::ErrorStatus KcDbEntity::deepClone(KcDbObject*& clone, KcDbCloneIdMapping& mapping) const
{
    // clone is cleared first so that every failure path leaves it null.
    clone = nullptr;
    // The clone is rejected before anything is made if the mapping has no destination block, if
    // the id is already mapped, or if only the source block is copied and another block owns this
    // entity.
    if (!mapping.destinationBlock())
        return Kcad::eInvalidInput;
    const KcDbObjectId id = objectId();
    if (mapping.contains(id))
        return Kcad::eAlreadyInCloneMapping;
    if (mapping.copiesOnlySourceBlock() && ownerId() != mapping.sourceBlockId())
        return Kcad::eInvalidInput;
    Kcad::ErrorStatus status = Kcad::eOk;
    // The copy is a new object of this entity's class. It is filled by writing this entity to a
    // deep-clone filer, rewinding to its start and reading it back, and a failure at either end
    // deletes the copy.
    KcDbObject* copy = newObjectOfClass(*this, status);
    if (!copy)
        return status;

    KcDbDeepCloneFiler filer;
    status = dwgOut(&filer);
    if (status == Kcad::eOk) {
        filer.seek(0, 0);
        status = copy->dwgIn(&filer);
    }
    if (status != Kcad::eOk) {
        delete copy;
        return status;
    }

    KcDbEntity* copiedEntity = KcDbEntity::cast(copy);
    KcDbObjectId cloneId;
    // The copy is kept only when it is an entity and the destination block takes it; clone then
    // points at it and cloneId holds its id.
    if (copiedEntity && mapping.appendClonedEntity(this, copiedEntity)) {
        clone = copy;
        cloneId = copy->objectId();
    } else {
        delete copy;
    }
    // The source is mapped even when the copy was dropped, with cloneId still null. The references
    // recorded in the same filer are followed next, and eOk is returned either way.
    mapping.assign(KcDbCloneIdPair(id, cloneId));
    deepCloneReferences(filer, mapping);
    return Kcad::eOk;
}

void KcDbEntity::OnObjectCloseEvent()
{
    getKcDbEntityImp()->OnObjectCloseEvent();
}

void KcDbEntity::OnObjectAttributeModiftEvent(uint32_t flags)
{
    getKcDbEntityImp()->OnObjectAttributeModiftEvent(flags);
}

void KcDbEntity::objectClose(const KcDbObject*)
{
    KcDbDatabase* db = database();
    // Only an entity in a database, open for write while the close option is on, goes on to mark
    // extents stale.
    if (objectId().isNull() || !db || !Ky::arxData().closeOption || !isWriteEnabled())
        return;
    // An owner whose extents are already invalid (as appending leaves them)
    // has nothing to invalidate: no need to find the current space.
    const KcDbObjectId owner = ownerId();
    if (owner.isValid()) {
        const auto* ownerBlock = KcDbBlockTableRecord::cast(KyIdList::GetObjectPointer(owner));
        if (ownerBlock && !ownerBlock->getBlockTableRecordImp()->getValidExtents())
            return;
    }
    const KcDbObjectId space = db->currentSpaceId();
    // Only an entity owned by the current space marks that space's extents invalid; any other
    // owner changes nothing.
    if (space.isNull() || ownerId() != space)
        return;
    // The current space is opened for write directly so its valid-extents state can be cleared.
    KyIdListDirectWriteObject writer(space);
    if (KcDbBlockTableRecord* block = KcDbBlockTableRecord::cast(writer.object()))
        block->getBlockTableRecordImp()->inValidExtents();
}

// Defaults for entities without geometry are no grips, grip moves that change nothing, and
// eNoExtents for extents.
Kcad::ErrorStatus KcDbEntity::getGripPoints(KcArray<KcGePoint3d>&, KcArray<int>&, KcArray<int>&) const
{
    assertReadEnabled();
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEntity::moveGripPointsAt(const KcArray<int>&, const KcGeVector3d&)
{
    assertWriteEnabled();
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEntity::getGeomExtents(KcDbExtents&, bool) const
{
    assertReadEnabled();
    return Kcad::eNoExtents;
}

Kcad::ErrorStatus KcDbEntity::setColor(const KcCmColor& color, bool doSubents)
{
    assertWriteEnabled();
    return getKcDbEntityImp()->setColor(color, doSubents);
}

Kcad::ErrorStatus KcDbEntity::setColorIndex(uint16_t colorIndex, bool doSubents)
{
    assertWriteEnabled();
    return getKcDbEntityImp()->setColorIndex(colorIndex, doSubents);
}

Kcad::ErrorStatus KcDbEntity::setLayer(KcDbObjectId layerId, bool doSubents)
{
    assertWriteEnabled();
    return getKcDbEntityImp()->setLayer(layerId, doSubents);
}

Kcad::ErrorStatus KcDbEntity::setLinetype(KcDbObjectId linetypeId, bool doSubents)
{
    assertWriteEnabled();
    return getKcDbEntityImp()->setLinetype(linetypeId, doSubents);
}

Kcad::ErrorStatus KcDbEntity::setLinetypeScale(double scale, bool doSubents)
{
    assertWriteEnabled();
    return getKcDbEntityImp()->setLinetypeScale(scale, doSubents);
}

Kcad::ErrorStatus KcDbEntity::setVisibility(KcDb::Visibility visibility, bool doSubents)
{
    // A visibility change keeps the entity's cached render data.
    assertWriteEnabled(true, true, true, true, true, false);
    return getKcDbEntityImp()->setVisibility(visibility, doSubents);
}

Kcad::ErrorStatus KcDbEntity::setLineWeight(KcDb::LineWeight weight, bool doSubents)
{
    assertWriteEnabled();
    return getKcDbEntityImp()->setLineWeight(weight, doSubents);
}

bool KcDbEntity::cloneMeForDragging()
{
    return true;
}

Kcad::ErrorStatus KcDbEntity::setNormal(const KcGeVector3d& normal)
{
    assertWriteEnabled();
    getKcDbEntityImp()->setNormal(normal);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEntity::highlight(const KcDbFullSubentPath&, bool)
{
    // Only the last flag of the write check is on. The path and the second argument are ignored,
    // so the whole entity's flags are set.
    assertWriteEnabled(false, false, false, false, false, true);
    KyIdList::SetFlags(objectId(), KyIdFlag::kHighlightChanged, true);
    KyIdList::SetFlags(objectId(), KyIdFlag::kHighlighted, true);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEntity::unhighlight(const KcDbFullSubentPath&, bool)
{
    assertWriteEnabled(false, false, false, false, false, true);
    KyIdList::SetFlags(objectId(), KyIdFlag::kHighlightChanged, true);
    KyIdList::SetFlags(objectId(), KyIdFlag::kHighlighted, false);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEntity::intersectWith(const KcDbEntity* other, KcDb::Intersect type, const KcGePlane&,
                                            KcArray<KcGePoint3d>& points, int64_t thisGsMarker,
                                            int64_t otherGsMarker, int extendMask) const
{
    // The plane is ignored, and the 64-bit markers are narrowed to int before the shared
    // intersection path is called.
    return intersectWith(other, type, points, int(thisGsMarker), int(otherGsMarker), extendMask);
}

Kcad::ErrorStatus KcDbEntity::intersectWith(const KcDbEntity* other, KcDb::Intersect type,
                                            KcArray<KcGePoint3d>& points, int thisGsMarker, int otherGsMarker,
                                            int extendMask) const
{
    return intersectWithImp(other, type, points, thisGsMarker, otherGsMarker, extendMask);
}

// Entities that do not override transformBy, explode, getOsnapPoints or Mirror get eInvalidInput;
// transformBy and Mirror still assert write access first.
Kcad::ErrorStatus KcDbEntity::transformBy(const KcGeMatrix3d&)
{
    assertWriteEnabled();
    return Kcad::eInvalidInput;
}

Kcad::ErrorStatus KcDbEntity::explode(KcArray<void*>&) const
{
    return Kcad::eInvalidInput;
}

Kcad::ErrorStatus KcDbEntity::getOsnapPoints(KcDb::OsnapMode, int, const KcGePoint3d&, const KcGePoint3d&,
                                             const KcGeMatrix3d&, KcArray<KcGePoint3d>&, KcArray<int>&) const
{
    return Kcad::eInvalidInput;
}

Kcad::ErrorStatus KcDbEntity::Mirror(KcGePoint3d, KcGePoint3d)
{
    assertWriteEnabled();
    return Kcad::eInvalidInput;
}

// Entities without an inner object report a null id and null lists and ignore the setters.
KcDbObjectId KcDbEntity::GetInnerId() const
{
    return KcDbObjectId::kNull;
}

void KcDbEntity::SetInnerId(KcDbObjectId) {}

void* KcDbEntity::GetInnerListId() const
{
    return nullptr;
}

void KcDbEntity::SetInnerListId(void*) {}

void* KcDbEntity::GetInnerFileListId() const
{
    return nullptr;
}

void KcDbEntity::SetInnerFileListId(void*) {}

// No preview entities by default; callers get a null list.
std::list<KcDbObjectId>* KcDbEntity::getPreViewEntity()
{
    return nullptr;
}

// These getters read the implementation without a read check; only the layer and linetype name
// getters below assert read access.
KcCmColor KcDbEntity::color() const
{
    return getKcDbEntityImp()->color();
}

uint16_t KcDbEntity::colorIndex() const
{
    return getKcDbEntityImp()->colorIndex();
}

KcDbObjectId KcDbEntity::layerId() const
{
    return getKcDbEntityImp()->layerId();
}

KcDbObjectId KcDbEntity::linetypeId() const
{
    return getKcDbEntityImp()->linetypeId();
}

const char* KcDbEntity::layer() const
{
    assertReadEnabled();
    return getKcDbEntityImp()->layer();
}

const char* KcDbEntity::linetype() const
{
    assertReadEnabled();
    return getKcDbEntityImp()->linetype();
}

Kcad::ErrorStatus KcDbEntity::setLayer(const char* name, bool doSubents)
{
    assertWriteEnabled();
    return getKcDbEntityImp()->setLayer(name, doSubents);
}

Kcad::ErrorStatus KcDbEntity::setLinetype(const char* name, bool doSubents)
{
    assertWriteEnabled();
    return getKcDbEntityImp()->setLinetype(name, doSubents);
}

double KcDbEntity::linetypeScale() const
{
    return getKcDbEntityImp()->linetypeScale();
}

KcDb::Visibility KcDbEntity::visibility() const
{
    return getKcDbEntityImp()->visibility();
}

KcDb::LineWeight KcDbEntity::lineWeight() const
{
    return getKcDbEntityImp()->lineWeight();
}

KcGeVector3d KcDbEntity::normal() const
{
    return getKcDbEntityImp()->normal();
}

KcDbObjectId KcDbEntity::textStyle() const
{
    return getKcDbEntityImp()->textStyle();
}

Kcad::ErrorStatus KcDbEntity::setTextStyle(KcDbObjectId textStyleId)
{
    assertWriteEnabled();
    getKcDbEntityImp()->setTextStyle(textStyleId);
    return Kcad::eOk;
}

int32_t KcDbEntity::DrawOrder() const
{
    return getKcDbEntityImp()->DrawOrder();
}

void KcDbEntity::SetDrawOrder(int32_t drawOrder)
{
    assertWriteEnabled();
    getKcDbEntityImp()->SetDrawOrder(drawOrder);
}

bool KcDbEntity::is2d() const
{
    return getKcDbEntityImp()->is2d();
}

void KcDbEntity::applyDatabaseCurrentyProperties(KcDbDatabase* database)
{
    assertWriteEnabled();
    KcDbDatabase* own = this->database();
    // A database passed in must be the entity's own when it has one. With none passed, the
    // entity's own is used, and with neither nothing changes. An entity outside any database takes
    // the properties of the database passed in.
    KcDbDatabase* source = database ? database : own;
    if (!source || (database && own && database != own))
        return;
    // The current layer, linetype, text style, colour and line weight go straight to the
    // implementation, with doSubents on wherever a setter takes it.
    KcDbEntityImp* imp = getKcDbEntityImp();
    imp->setLayer(source->clayer(), true);
    imp->setLinetype(source->celtype(), true);
    imp->setTextStyle(source->textstyle());
    imp->setColor(source->cecolor(), true);
    imp->setLineWeight(source->celweight(), true);
}

void KcDbEntity::setPropertiesWindowCustom(bool custom)
{
    if (custom) {
        // The chain is the application name followed by the integer 1. setXData stores it, and the
        // built chain is released afterwards.
        resbuf* chain = Ky::kcutBuildList(kAppNameCode, kPropertiesWindowApp, kLongCode, 1, 0);
        setXData(chain);
        Ky::kcutRelRb(chain);
    } else if (isPropertiesWindowCustom()) {
        delXData(kPropertiesWindowApp);
    }
}

bool KcDbEntity::isPropertiesWindowCustom() const
{
    if (!isHaveExData(kPropertiesWindowApp))
        return false;
    const resbuf* chain = getConstXData(kPropertiesWindowApp);
    // The first resbuf holds the application name, so the mark is the next one, which must be a
    // 1071 integer other than 0.
    const resbuf* first = chain ? chain->next : nullptr;
    return first && first->type == kLongCode && first->value.longValue != 0;
}

void KcDbEntity::startTempDisableUpdateGraphics()
{
    // Starting the suspension needs no write access, while ending it asserts write access before
    // clearing the flag.
    KyIdList::SetFlags(objectId(), KyIdFlag::kGraphicsUpdateSuspended, true);
}

void KcDbEntity::endTempDisableUpdateGraphics()
{
    assertWriteEnabled();
    KyIdList::SetFlags(objectId(), KyIdFlag::kGraphicsUpdateSuspended, false);
}

void KcDbEntity::callUpdateGraphics()
{
    // An entity with a null id gets no display update.
    if (!objectId().isNull())
        getKcDbEntityImp()->UpDisplay();
}

namespace Ky
{
// A null entity reads as draw order 0 and is skipped when setting. Setting goes through
// SetDrawOrder and so asserts write access.
int32_t GetEnityDrawOrder(const KcDbEntity* entity)
{
    return entity ? entity->getKcDbEntityImp()->DrawOrder() : 0;
}

void SetEnityDrawOrder(KcDbEntity* entity, int32_t drawOrder)
{
    if (entity)
        entity->SetDrawOrder(drawOrder);
}
} // namespace Ky
