// KcDbProxyEntity and KcDbProxyEntityImp: the stand-in for an entity this
// engine cannot make itself. The file holds its record, deep clone, drawing,
// extents, transform and explode, all of which pass to its sub-entities, and
// the Imp's custom-entity data, class, entity-data chain and sub-entity list.
//
// Sub-entities are database objects the proxy owns by id: AddEnt and the
// setters make the proxy their owner once it is in a database; the deep
// clone copies each one into the copy. Drawing prefers the cached render
// data and else draws the pieces in their draw order, putting the order back
// after. The record is the type, the original class name (type 1), the
// render data from entity file version 12; in-memory filers also carry the
// class, handles (two 32-bit halves each), data and entity-data chain, and
// the undo filer the sub-entity ids. Anything that changes the pieces must
// drop the cached extents. The proxy owns its entity-data chain.
#include "KcDbProxyEntity.h"

#include <cstdlib>
#include <utility>

#include "KcDbCloneIdMapping.h"
#include "KcDbDatabase.h"
#include "KcDbDwgFiler.h"
#include "KcDbObjectImp.h"
#include "KcDbObjectPointer.h"
#include "KcDbProxyEntityImp.h"
#include "KcGiSubEntityTraitsImp.h"
#include "KcGiWorldDrawImp.h"
#include "KcRxClass.h"
#include "KyDisplayParam.h"
#include "KyIdListDirectObject.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"

namespace
{
// Factory given to the class registration below, so the runtime can make an empty proxy from its
// class description.
KcRxObject* newProxyEntity()
{
    return new KcDbProxyEntity();
}

// The proxy writes its render data from this entity file version on.
constexpr int kProxyRenderDataVersion = 12;
// The name under which the carried fields keep the entity data.
const char kProxyEntityDataKey[] = "KcDbProxyEntity";

// Reads a count written by the carrying filers; 360 for a negative one.
Kcad::ErrorStatus readProxyCount(KcDbDwgFiler* filer, int32_t& count)
{
    const Kcad::ErrorStatus status = filer->readInt32(&count);
    if (status != Kcad::eOk)
        return status;
    // A negative count is turned into eMemoryFilerExhausted, so the callers' loops never start
    // with a negative bound. A count of zero is eOk and means no entries follow.
    return count < 0 ? Kcad::eMemoryFilerExhausted : Kcad::eOk;
}
} // namespace

// Registers the proxy as a KcDbEntity subclass with newProxyEntity as its factory.
KCRX_DEFINE_MEMBERS(KcDbProxyEntity, "KcDbEntity", &newProxyEntity, true)

KcDbProxyEntity::KcDbProxyEntity() : KcDbEntity(new KcDbProxyEntityImp(this)) {}

KcDbProxyEntity::~KcDbProxyEntity() = default;

KcDbProxyEntityImp* KcDbProxyEntity::getProxyEntityImp() const
{
    // The cast holds because the constructor gives the base a KcDbProxyEntityImp.
    return static_cast<KcDbProxyEntityImp*>(getImpObject());
}

Kcad::ErrorStatus KcDbProxyEntity::dwgOutFields(KcDbDwgFiler* filer) const
{
    Kcad::ErrorStatus status = KcDbEntity::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    const KcDbProxyEntityImp* imp = getProxyEntityImp();
    // The type is held in 8 bits but filed in 16. dwgInFields keeps only the low byte of what it
    // reads.
    if ((status = filer->writeUInt16(uint16_t(imp->GetProxyType()))) != Kcad::eOk)
        return status;
    // The class name is written only for the kProxyEntity type. The reader tests the type it has
    // just stored, so the two sides stay in step.
    if (imp->GetProxyType() == KcDbProxyEntityImp::kProxyEntity &&
        (status = filer->writeString(imp->OdOriginalClassName())) != Kcad::eOk)
        return status;
    // Both sides test the same version before the render data, so a stream from an older version
    // has no render block to skip.
    if (filer->getEntityFileVersion() >= kProxyRenderDataVersion &&
        (status = dwgOutFieldsForExDrawingEntity(filer, 3)) != Kcad::eOk)
        return status;
    // File filers stop after the render data. Every other filer also gets the class, handles, data
    // and entity-data chain.
    if (filer->filerType() != KcDb::kFileFiler)
        return imp->dwgOutCarriedFields(filer);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbProxyEntity::dwgInFields(KcDbDwgFiler* filer)
{
    Kcad::ErrorStatus status = KcDbEntity::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    KcDbProxyEntityImp* imp = getProxyEntityImp();
    // The cache is dropped before anything is read, because the pieces and render data may differ
    // from what the cached extents describe.
    imp->ExtentsCache_clear();
    uint16_t type = 0;
    if ((status = filer->readUInt16(&type)) != Kcad::eOk)
        return status;
    // Only the low byte is kept: a filed 0x0102 becomes type 2.
    imp->setProxyType(uint8_t(type & 0xFF));
    if (imp->GetProxyType() == KcDbProxyEntityImp::kProxyEntity) {
        KyStringA name;
        if ((status = filer->readString(name)) != Kcad::eOk)
            return status;
        imp->setOdOriginalClassName(name.c_str());
    }
    if (filer->getEntityFileVersion() >= kProxyRenderDataVersion &&
        (status = dwgInFieldsForExDrawingEntity(filer, 3)) != Kcad::eOk)
        return status;
    if (filer->filerType() != KcDb::kFileFiler)
        return imp->dwgInCarriedFields(filer);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbProxyEntity::deepClone(KcDbObject*& clone, KcDbCloneIdMapping& mapping) const
{
    const Kcad::ErrorStatus status = KcDbEntity::deepClone(clone, mapping);
    KcDbProxyEntity* copy = KcDbProxyEntity::cast(clone);
    // Returns early when the base clone failed, produced no proxy, or handed back this same
    // object. Clearing the copy's list below would then empty the source's own list.
    if (status != Kcad::eOk || !copy || copy == this)
        return status;
    KcDbProxyEntityImp* copyImp = copy->getProxyEntityImp();
    // Cleared so that whatever ids the base clone left in the copy are replaced only by the ids of
    // pieces cloned for it.
    copyImp->subEntities().clear();
    KcDbProxyEntityImp::deepClonePieces(getProxyEntityImp()->subEntities(), *copyImp, mapping);
    return status;
}

bool KcDbProxyEntity::worldDraw(KcGiWorldDraw* worldDraw)
{
    assertReadEnabled();
    if (!worldDraw)
        return false;
    // Cached render data is drawn when present, and the pieces are then not drawn at all.
    if (worldDrawForODDrawingEntity(worldDraw, 2, -0.1))
        return true;
    KcGiWorldDrawImp* draw = KcGiWorldDrawImp::cast(worldDraw);
    KcGiSubEntityTraitsImp* traits = draw ? draw->subEntityTraitsImp() : nullptr;
    // The base is the draw order set for the proxy, or 0 without traits. Each piece's order is
    // offset from it below.
    const double base = traits ? traits->getDisplayParam()->m_displayParam.dDrawOrder : 0.0;
    for (const KcDbObjectId& id : getProxyEntityImp()->subEntities()) {
        KcDbObjectPointer<KcDbEntity> piece(id, KcDb::kForRead);
        // A piece that cannot be opened is skipped, and the others are still drawn.
        if (piece.m_openStatus != Kcad::eOk)
            continue;
        worldDraw->subEntityTraits().setupFromEntity(piece.m_pObject, KcDbObjectId::kNull);
        if (traits)
            traits->setDrawOrderValue(piece.m_pObject->DrawOrder() / 100.0 + base);
        piece.m_pObject->worldDraw(worldDraw);
    }
    // What is drawn after the proxy gets the order it had before.
    if (traits)
        traits->setDrawOrderValue(base);
    return true;
}

Kcad::ErrorStatus KcDbProxyEntity::getGeomExtents(KcDbExtents& extents, bool useCache) const
{
    assertReadEnabled();
    KcDbProxyEntityImp* imp = getProxyEntityImp();
    // The cache returns stored extents when allowed; otherwise it runs this lambda to build the
    // union of the pieces' boxes.
    return imp->ExtentsCache_getGeomExtents(extents, useCache, [imp](KcDbExtents& box) {
        // With no pieces there is nothing to bound, and eNotApplicable is returned.
        if (imp->subEntities().empty())
            return Kcad::eNotApplicable;
        bool found = false;
        for (const KcDbObjectId& id : imp->subEntities()) {
            KcDbObjectPointer<KcDbEntity> piece(id, KcDb::kForRead);
            KcDbExtents own;
            // Pieces that fail to open or report no extents are left out of the union.
            if (piece.m_openStatus != Kcad::eOk || piece.m_pObject->getGeomExtents(own, true) != Kcad::eOk)
                continue;
            // The first box found replaces whatever box held; later ones widen it. Pieces A and B
            // give box = A, then box.addExt(B).
            if (found)
                box.addExt(own);
            else
                box = own;
            found = true;
        }
        // If every piece was skipped, the result is eNotApplicable, as with an empty list.
        return found ? Kcad::eOk : Kcad::eNotApplicable;
    });
}

Kcad::ErrorStatus KcDbProxyEntity::transformBy(const KcGeMatrix3d& transform)
{
    assertWriteEnabled();
    KcDbProxyEntityImp* imp = getProxyEntityImp();
    // The cache is cleared before the pieces move, so the next extents call rebuilds from the
    // moved pieces.
    imp->ExtentsCache_clear();
    for (const KcDbObjectId& id : imp->subEntities()) {
        KcDbObjectPointer<KcDbEntity> piece(id, KcDb::kForWrite);
        // Pieces that fail to open keep their place, and the call still reports eOk.
        if (piece.m_openStatus == Kcad::eOk)
            piece.m_pObject->transformBy(transform);
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbProxyEntity::explode(KcArray<void*>& pieces) const
{
    assertReadEnabled();
    for (const KcDbObjectId& id : getProxyEntityImp()->subEntities()) {
        KcDbObjectPointer<KcDbEntity> piece(id, KcDb::kForRead);
        if (piece.m_openStatus != Kcad::eOk)
            continue;
        // Each piece is cloned, not moved, so the proxy keeps its pieces. The caller owns what is
        // appended.
        KcRxObject* made = piece.m_pObject->clone();
        if (KcDbEntity::cast(made))
            pieces.append(made);
        else
            delete made;
    }
    return Kcad::eOk;
}

void* KcDbProxyEntity::GetInnerListId() const
{
    return getProxyEntityImp()->GetInnerListId();
}

void KcDbProxyEntity::SetInnerListId(void* list)
{
    getProxyEntityImp()->SetInnerListId(list);
}

Kcad::ErrorStatus KcDbProxyEntity::setSubEntityColor(const KcCmColor& color)
{
    assertWriteEnabled();
    // Only the pieces are recoloured; the proxy's own color is left as it was.
    for (const KcDbObjectId& id : getProxyEntityImp()->subEntities()) {
        KcDbObjectPointer<KcDbEntity> piece(id, KcDb::kForWrite);
        if (piece.m_openStatus == Kcad::eOk)
            piece.m_pObject->setColor(color, true);
    }
    return Kcad::eOk;
}

KcDbProxyEntityImp::KcDbProxyEntityImp(KcDbProxyEntity* proxy) : KcDbEntityImpODDrawing(proxy)
{
    // The class file id starts from the registered class, and SetProxyClass or the carried fields
    // can replace it.
    if (const KcRxClass* cls = KcDbProxyEntity::desc())
        m_classFileId = cls->GetFileId();
}

KcDbProxyEntityImp::~KcDbProxyEntityImp()
{
    // The proxy owns its entity-data chain, so the chain is released with the proxy.
    kcutRelRb(m_entityData);
}

resbuf* KcDbProxyEntityImp::kcutNewRb(int type)
{
    return Ky::kcutNewRb(type);
}

int KcDbProxyEntityImp::kcutRelRb(resbuf* chain)
{
    // A null chain does nothing, and kNorm is still returned.
    while (chain) {
        // The next link is saved before the node is freed, since it cannot be read afterwards.
        resbuf* next = chain->next;
        const int kind = Ky::DXFToType(chain->type);
        // The type is first mapped through DXFToType. The kinds in this test own a string, and
        // those in the next test own a chunk buffer, so each payload is released the right way
        // before its node.
        if ((kind == KyRb::kString || kind == 5020 || kind == -4) && chain->value.string)
            Ky::kcutDelString(chain->value.string);
        else if ((kind == 1004 || (kind >= 310 && kind <= 319)) && chain->value.chunk.buf)
            std::free(chain->value.chunk.buf);
        std::free(chain);
        chain = next;
    }
    return KyRb::kNorm;
}

Kcad::ErrorStatus KcDbProxyEntityImp::AddEnt(KcDbEntity* entity)
{
    KcDbDatabase* owner = database();
    // Checked in this order: no database gives eNotInDatabase, even when the entity is also null,
    // and a database with a null entity gives eInvalidInput.
    if (!owner || !entity)
        return owner ? Kcad::eInvalidInput : Kcad::eNotInDatabase;
    KcDbObjectId id;
    const Kcad::ErrorStatus status = owner->addKcDbObject(id, entity);
    // If the database refuses the entity, the proxy does not take it, and the caller still owns
    // it. deepClonePieces deletes it in that case.
    if (status != Kcad::eOk)
        return status;
    entity->setOwnerId(objectId(), owner);
    // New pieces go to the end of the list, which is the order they are drawn, exploded and filed
    // in.
    m_subEntities.push_back(id);
    ExtentsCache_clear();
    return Kcad::eOk;
}

void* KcDbProxyEntityImp::GetInnerListId() const
{
    // Only the kProxyEntity type exposes its list, and the others get null. The pointer refers to
    // the Imp's own list and lives as long as the Imp.
    return m_proxyType == kProxyEntity ? const_cast<std::list<KcDbObjectId>*>(&m_subEntities) : nullptr;
}

void KcDbProxyEntityImp::SetInnerListId(void* list)
{
    // Other types and a null list leave the pieces alone. Passing back the Imp's own list skips
    // the copy but still resets the cache and owners.
    if (m_proxyType != kProxyEntity || !list)
        return;
    const auto* ids = static_cast<const std::list<KcDbObjectId>*>(list);
    if (ids != &m_subEntities)
        m_subEntities = *ids;
    ExtentsCache_clear();
    adoptSubEntities(objectId(), database());
}

void KcDbProxyEntityImp::adoptSubEntities(const KcDbObjectId& owner, KcDbDatabase* database) const
{
    // Outside a database there is no owner to give: the pieces keep theirs
    // (and their database) until the proxy is placed.
    if (owner.isNull())
        return;
    for (const KcDbObjectId& id : m_subEntities) {
        // Each piece is opened directly, and a piece that cannot be opened keeps its old owner.
        KyIdListDirectWriteObject writer(id);
        if (writer.object())
            writer.object()->getImpObject()->setOwnerId(owner, database);
    }
}

Kcad::ErrorStatus KcDbProxyEntityImp::GetKyCustomEntityData(std::vector<KcDbHandle>& handles,
                                                            std::list<KcDbObjectId>& ids, const uint8_t*& data,
                                                            uint32_t& size) const
{
    handles = m_handles;
    ids = m_subEntities;
    // data points into the Imp's own vector. It is null when the vector is empty and stays valid
    // only until the data is next set or read in.
    data = m_data.empty() ? nullptr : m_data.data();
    size = static_cast<uint32_t>(m_data.size());
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbProxyEntityImp::SetKyCustomEntityData(std::vector<KcDbHandle> handles,
                                                            std::list<KcDbObjectId> ids, std::vector<uint8_t> data)
{
    // The type changes to custom data, so GetInnerListId and SetInnerListId stop working on the
    // list even though the ids are stored.
    m_proxyType = kProxyCustomEntityData;
    m_handles = std::move(handles);
    m_data = std::move(data);
    m_subEntities = std::move(ids);
    ExtentsCache_clear();
    adoptSubEntities(objectId(), database());
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbProxyEntityImp::SetKySystemEntityData()
{
    // Only the type changes; the handles, data and pieces already held are kept.
    m_proxyType = kProxySystemEntityData;
    return Kcad::eOk;
}

void KcDbProxyEntityImp::GetProxyClass(KyStringA& name, int16_t& number) const
{
    name = m_className;
    number = m_classFileId;
}

void KcDbProxyEntityImp::SetProxyClass(const KyStringA& name, int16_t number)
{
    m_className = name;
    m_classFileId = number;
}

void KcDbProxyEntityImp::SetEntData(resbuf* chain)
{
    // Passing the held chain again must not release it, or the proxy would keep a freed chain.
    if (chain == m_entityData)
        return;
    // The old chain is released and the new one adopted. A null argument simply clears the chain.
    kcutRelRb(m_entityData);
    m_entityData = chain;
}

void KcDbProxyEntityImp::deepClonePieces(const std::list<KcDbObjectId>& sources, KcDbProxyEntityImp& target,
                                         KcDbCloneIdMapping& mapping)
{
    // As a block reference's attributes: each piece is copied through the
    // plain object's deep clone (no block takes it) and placed in the target.
    for (const KcDbObjectId& id : sources) {
        KcDbObjectPointer<KcDbEntity> source(id, KcDb::kForRead);
        if (source.m_openStatus != Kcad::eOk)
            continue;
        KcDbObject* made = nullptr;
        source.m_pObject->KcDbObject::deepClone(made, mapping);
        // The pair is first recorded with a null destination. Once AddEnt has placed the piece and
        // given it an id, the pair is changed to that id.
        mapping.change(KcDbCloneIdPair(id, KcDbObjectId::kNull));
        KcDbEntity* piece = KcDbEntity::cast(made);
        // A clone that is not an entity, or that the target cannot add, is deleted, and its
        // mapping stays null.
        if (!piece || target.AddEnt(piece) != Kcad::eOk) {
            delete made;
            continue;
        }
        const KcDbObjectId pieceId = piece->objectId();
        // The new piece was opened when it was made, so it is closed once its id has been taken.
        piece->close();
        mapping.change(KcDbCloneIdPair(id, pieceId));
    }
}

Kcad::ErrorStatus KcDbProxyEntityImp::dwgOutCarriedFields(KcDbDwgFiler* filer) const
{
    // The field order here is the record layout, and dwgInCarriedFields reads the fields back in
    // the same order.
    filer->writeString(m_className);
    filer->writeInt16(m_classFileId);
    filer->writeInt16(m_entityVersion);
    // The handle count is filed first, as a signed 32-bit value, so the reader knows how many
    // pairs follow.
    filer->writeInt32(int32_t(m_handles.size()));
    // Two 32-bit halves: the in-memory filers take a 64-bit value for an id.
    for (const KcDbHandle& handle : m_handles) {
        filer->writeUInt32(uint32_t(handle.value()));
        // Low half first, then high: handle 0x100000002 is written as 2, then 1.
        filer->writeUInt32(uint32_t(handle.value() >> 32));
    }
    // The chunk refers to the vector's own bytes, and an empty vector gives a zero length.
    mds_binary data{uint32_t(m_data.size()), reinterpret_cast<char*>(const_cast<uint8_t*>(m_data.data()))};
    filer->writeBChunk(data);
    KyXdataMap entityData;
    // The chain is filed under kProxyEntityDataKey only when present; otherwise an empty map is
    // written.
    if (m_entityData)
        entityData.emplace(kProxyEntityDataKey, m_entityData);
    filer->writeXdata(entityData);
    // Only undo filers carry the sub-entity ids, as hard-ownership ids after their count.
    if (filer->filerType() != KcDb::kUndoFiler)
        return Kcad::eOk;
    filer->writeInt32(int32_t(m_subEntities.size()));
    for (const KcDbObjectId& id : m_subEntities)
        filer->writeHardOwnershipId(id);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbProxyEntityImp::dwgInCarriedFields(KcDbDwgFiler* filer)
{
    Kcad::ErrorStatus status = filer->readString(m_className);
    // Each read runs only if the one before it succeeded, so the first failure stops the rest. The
    // status is carried to the end.
    if (status == Kcad::eOk)
        status = filer->readInt16(&m_classFileId);
    if (status == Kcad::eOk)
        status = filer->readInt16(&m_entityVersion);
    int32_t count = 0;
    if (status == Kcad::eOk)
        status = readProxyCount(filer, count);
    // Old handles are dropped even when an earlier read failed.
    m_handles.clear();
    for (int32_t i = 0; status == Kcad::eOk && i < count; ++i) {
        uint32_t low = 0, high = 0;
        if ((status = filer->readUInt32(&low)) == Kcad::eOk && (status = filer->readUInt32(&high)) == Kcad::eOk)
            m_handles.emplace_back(uint64_t(high) << 32 | low);
    }
    mds_binary data{0, nullptr};
    if (status == Kcad::eOk)
        status = filer->readBChunk(&data);
    // m_data is set even on failure; a null buffer gives an empty vector. The buffer read in is
    // freed once copied, and freeing null does nothing.
    m_data.assign(data.buf, data.buf + (data.buf ? data.clen : 0));
    std::free(data.buf);
    KyXdataMap entityData;
    if (status == Kcad::eOk)
        status = filer->readXdata(entityData);
    resbuf* chain = nullptr;
    for (auto& entry : entityData) {
        // Only the first chain under the proxy's key is kept. Every other chain is released so
        // none is left unowned.
        if (entry.first == kProxyEntityDataKey && !chain)
            chain = entry.second;
        else
            Ky::kcutRelRb(entry.second);
    }
    // A record without the key also clears the stored chain, because SetEntData is given null.
    SetEntData(chain);
    // Errors and non-undo filers stop here, before any sub-entity ids are read.
    if (status != Kcad::eOk || filer->filerType() != KcDb::kUndoFiler)
        return status;
    if ((status = readProxyCount(filer, count)) != Kcad::eOk)
        return status;
    // The old ids are replaced, not merged. A failure partway through returns with the ids read so
    // far.
    m_subEntities.clear();
    for (int32_t i = 0; i < count; ++i) {
        KcDbHardOwnershipId id;
        if ((status = filer->readHardOwnershipId(&id)) != Kcad::eOk)
            return status;
        m_subEntities.push_back(id);
    }
    // The cache is cleared only after a complete list has been read.
    ExtentsCache_clear();
    return Kcad::eOk;
}
