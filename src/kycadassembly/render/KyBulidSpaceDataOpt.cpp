/*
 * Fills a view's space data with the graphics of one block table record. Each pass opens the
 * record, resets the space data of the display handle, and drives an EntityWorldDrawOption over a
 * search-space builder; DirectEntity reads each entity and its layer without opening them, and
 * EntityRules decides whether the entity is drawn. walk either draws the entities in the record's
 * own order or first sorts them by draw order, and in both cases draws the given background
 * entities after them. DoEntitys draws a given list of ids instead, and IsViewportHaveFreezeLaye
 * scans the record for viewports with frozen layers.
 */
#include "KyBulidSpaceDataOpt.h"

#include <map>
#include <memory>

#include "EntityWorldDrawOption.h"
#include "GraphUnitOpt.h"
#include "KcDbAttributeDefinition.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbDwgBackground.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbObjectPointer.h"
#include "KcDbViewport.h"
#include "KcGiSubEntityTraitsGuards.h"
#include "KcGiSubEntityTraitsImp.h"
#include "KyArxScopeGuards.h"
#include "KyDisplay.h"
#include "KyIdList.h"
#include "KyIdListDirectObject.h"
#include "KyTmpGraphUnitCount.h"
#include "resbuf.h"

namespace
{
// Extended data type of a layer name frozen in a viewport.
constexpr int16_t kFrozenLayerName = 1003;

// The block record `blockId` opened for read; null when it does not open or
// is no block table record (whatever opened is closed again).
KcDbBlockTableRecord* openRecord(const KcDbObjectId& blockId)
{
    KcDbObject* object = nullptr;
    if (Ky::kcdbOpenKcDbObject(object, blockId, KcDb::kForRead, false) != Kcad::eOk || !object)
        return nullptr;
    if (KcDbBlockTableRecord* record = KcDbBlockTableRecord::cast(object))
        return record;
    object->close();
    return nullptr;
}

// Closes the record at the end of a call; an object that has no database id
// is deleted instead.
struct RecordCloser
{
    void operator()(KcDbBlockTableRecord* record) const
    {
        if (record->objectId().isNull())
            delete record;
        else
            record->close();
    }
};
typedef std::unique_ptr<KcDbBlockTableRecord, RecordCloser> OpenRecord;

// The entities of `record` from the start, erased ones skipped; null when the
// iterator cannot be made.
std::unique_ptr<KcDbBlockTableRecordIterator> entitiesOf(const KcDbBlockTableRecord& record)
{
    KcDbBlockTableRecordIterator* iterator = nullptr;
    // An iterator handed back with a failing status is deleted here, so the failure leaks nothing.
    if (record.newIterator(iterator, true, true) != Kcad::eOk)
    {
        delete iterator;
        return nullptr;
    }
    return std::unique_ptr<KcDbBlockTableRecordIterator>(iterator);
}

// The builder over the display handle and the drawing option over it for one
// regeneration; the builder outlives the option.
struct Pass
{
    Pass(void* displayHandle, KcDbDatabase* database, bool linkUnitsToEntities, const KcDbObjectId& ownerSpaceId,
         const KcDbObjectId& blockId, double linetypeScale, bool useDatabase, KyDrawTextureManager* textures)
        : builder(displayHandle),
          option(&builder, database, linkUnitsToEntities, ownerSpaceId, blockId, linetypeScale, useDatabase, textures,
                 kKcGiRegenForDisplay, 0)
    {
    }
    // Members are built in declaration order, so the builder exists before the option takes its
    // address and is destroyed after it.
    GraphUnitOptForSearchSpace builder;
    EntityWorldDrawOption option;
};

// Reads an entity and its layer without opening them, for the rules of one
// entity; the open states are put back when it ends.
class DirectEntity
{
public:
    explicit DirectEntity(const KcDbObjectId& id)
    {
        // DirectOpenRead fills m_savedState, which the destructor hands back to SetOpenState for
        // this id.
        KcDbObject* object = KyIdList::DirectOpenRead(id, m_savedState);
        m_id = id;
        m_entity = KcDbEntity::cast(object);
        // An id that is no entity leaves the layer unread: layerFrozen stays false and layerId
        // unset.
        if (!m_entity)
            return;
        const KcDbObjectId layerId = m_entity->layerId();
        uint8_t layerState = 0;
        const KcDbLayerTableRecord* layer = KcDbLayerTableRecord::cast(KyIdList::DirectOpenRead(layerId, layerState));
        m_layerFrozen = layer && layer->isFrozen();
        // The layer's state is put back at once, as only its frozen flag is needed; the entity's
        // waits for the destructor.
        KyIdList::SetOpenState(layerId, layerState);
        m_layerId = layerId;
    }
    ~DirectEntity() { KyIdList::SetOpenState(m_id, m_savedState); }
    // Copying is deleted so the saved state is restored exactly once.
    DirectEntity(const DirectEntity&) = delete;
    DirectEntity& operator=(const DirectEntity&) = delete;

    KcDbEntity* entity() const { return m_entity; }
    bool layerFrozen() const { return m_layerFrozen; }
    const KcDbObjectId& layerId() const { return m_layerId; }

private:
    KcDbObjectId m_id;
    KcDbObjectId m_layerId;
    uint8_t m_savedState = 0;
    KcDbEntity* m_entity = nullptr;
    bool m_layerFrozen = false;
};

// The rules that decide whether one entity of a walk shows.
struct EntityRules
{
    bool asBlock;
    KcDbObjectId zeroLayerId;

    bool shows(const DirectEntity& read) const
    {
        const KcDbEntity* entity = read.entity();
        if (!entity)
            return false;
        // Viewports ignore a frozen layer and are drawn even when marked invisible.
        const bool viewport = entity->isA() == KcDbViewport::desc();
        bool frozen = read.layerFrozen() && !viewport;
        // Inside a block, attribute definitions never show and layer-0 entities show even when
        // layer 0 is frozen; a frozen layer-0 line shows inside a block but not in its owner
        // space.
        if (asBlock) {
            if (entity->isA() == KcDbAttributeDefinition::desc())
                return false;
            if (read.layerId() == zeroLayerId)
                frozen = false;
        }
        if (frozen)
            return false;
        return viewport || entity->visibility() != KcDb::kInvisible;
    }
};

// Draws the background entities of the list in order: ids that do not open
// as entities and empty drawing backgrounds are passed over.
void drawBackgrounds(EntityWorldDrawOption& option, const KcArray<KcDbObjectId>* backgrounds)
{
    // A null list draws no backgrounds.
    if (!backgrounds)
        return;
    for (int32_t i = 0; i < backgrounds->length(); ++i) {
        KcDbObjectPointer<KcDbEntity> entity(backgrounds->at(i), KcDb::kForRead);
        // Ids that fail to open for read are skipped.
        if (entity.m_openStatus != Kcad::eOk)
            continue;
        const KcDbDwgBackground* dwg = KcDbDwgBackground::cast(entity.m_pObject);
        if (dwg && dwg->isEmpty())
            continue;
        option.WorldDrawForBackground(entity.m_pObject);
    }
}
} // namespace

bool KyBulidSpaceDataOpt::Do(void* displayHandle, const KcDbObjectId& blockId, const KcDbObjectId& ownerSpaceId,
                             bool linkUnitsToEntities, const CDisplayParam* parent, bool reserved,
                             double paperSpaceLinetype, KyDrawTextureManager* textures, int drawOrderMode,
                             KcArray<KcDbObjectId>* backgrounds, KcGiColorCallback colorCallback, bool unsorted,
                             bool forcedColor)
{
    // Sorting is the default: only a set `unsorted` walks the record in its own order. `reserved`
    // is not passed on.
    if (!unsorted)
        return SortDo(displayHandle, blockId, ownerSpaceId, linkUnitsToEntities, parent, reserved,
                      paperSpaceLinetype, textures, drawOrderMode, backgrounds, colorCallback, forcedColor);
    return walk(displayHandle, blockId, ownerSpaceId, linkUnitsToEntities, parent, paperSpaceLinetype, textures,
                drawOrderMode, backgrounds, colorCallback, forcedColor, false);
}

bool KyBulidSpaceDataOpt::SortDo(void* displayHandle, const KcDbObjectId& blockId, const KcDbObjectId& ownerSpaceId,
                                 bool linkUnitsToEntities, const CDisplayParam* parent, bool /*reserved*/,
                                 double paperSpaceLinetype, KyDrawTextureManager* textures, int drawOrderMode,
                                 KcArray<KcDbObjectId>* backgrounds, KcGiColorCallback colorCallback,
                                 bool forcedColor)
{
    return walk(displayHandle, blockId, ownerSpaceId, linkUnitsToEntities, parent, paperSpaceLinetype, textures,
                drawOrderMode, backgrounds, colorCallback, forcedColor, true);
}

bool KyBulidSpaceDataOpt::walk(void* displayHandle, const KcDbObjectId& blockId, const KcDbObjectId& ownerSpaceId,
                               bool linkUnitsToEntities, const CDisplayParam* parent, double paperSpaceLinetype,
                               KyDrawTextureManager* textures, int drawOrderMode,
                               KcArray<KcDbObjectId>* backgrounds, KcGiColorCallback colorCallback,
                               bool forcedColor, bool sorted)
{
    // A block other than the owner space is drawn as a block, which changes the rules for
    // attribute definitions and layer 0.
    const bool asBlock = blockId != ownerSpaceId;
    // Both guards stay in scope for the whole walk, background drawing included.
    CDisableCloseOption noCloseEvents;
    CDisableAssertRead readAnyway;
    OpenRecord record(openRecord(blockId));
    if (!record)
        return false;
    KcDbDatabase* database = record->database();
    // A record with no database compares layers against the null id.
    const EntityRules rules{asBlock, database ? database->zeroLayerId() : KcDbObjectId::kNull};

    // The reset comes before the builder is made over the same handle.
    KyDisplay::ReSetSpaceData(displayHandle);
    // The linetype scale is fixed at 1.0 here; the paper-space value goes on the traits below,
    // which are set before any entity is drawn.
    Pass pass(displayHandle, database, linkUnitsToEntities, ownerSpaceId, blockId, 1.0, true, textures);
    KcGiSubEntityTraitsImp& traits = *pass.option.GetEntityTraitsImp();
    traits.setDrawOrderMode(drawOrderMode);
    traits.m_dPaperSpaceLinetype = paperSpaceLinetype;
    traits.setParentDisplayParam(parent);
    traits.setColorCallback(colorCallback);
    traits.m_bForceColor = forcedColor;

    std::unique_ptr<KcDbBlockTableRecordIterator> entities = entitiesOf(*record);
    // An iterator failure returns false after the space data has already been reset.
    if (!entities)
        return false;

    if (!sorted) {
        KyTmpGraphUnitCount counting;
        for (entities->start(true, true); !entities->done(); entities->step(true, true)) {
            KcDbObjectId id;
            if (entities->getEntityId(id) != Kcad::eOk)
                continue;
            const DirectEntity read(id);
            if (rules.shows(read))
                pass.option.WorldDraw(read.entity(), KcDbObjectId::kNull);
        }
        // The iterator is released before the backgrounds are opened, and they are drawn after
        // every record entity.
        entities.reset();
        drawBackgrounds(pass.option, backgrounds);
        return true;
    }

    // Equal keys keep the order of the walk: a new entry goes after them.
    std::multimap<int32_t, KcDbObjectId> byDrawOrder;
    for (entities->start(true, true); !entities->done(); entities->step(true, true)) {
        KcDbObjectId id;
        if (entities->getEntityId(id) != Kcad::eOk)
            continue;
        // GetObjectPointer is read only for the draw order; ids that give no entity stay out of
        // the sort. Orders A 5, B 2, C 5 give B, A, C, drawn with orders 1, 2 and 3.
        const KcDbEntity* entity = KcDbEntity::cast(KyIdList::GetObjectPointer(id));
        if (entity)
            byDrawOrder.emplace_hint(byDrawOrder.upper_bound(entity->DrawOrder()), entity->DrawOrder(), id);
    }
    entities.reset();

    KyTmpGraphUnitCount counting;
    double order = 1.0;
    for (const auto& entry : byDrawOrder) {
        {
            // The braces end each DirectEntity, restoring its open state, before the next one is
            // read.
            const DirectEntity read(entry.second);
            if (rules.shows(read))
                pass.option.WorldDraw_DrawOrder(read.entity(), KcDbObjectId::kNull, order);
        }
        // The order advances for hidden entities too, so a number is the place in the sort: with B
        // hidden, A still gets 2.
        order += 1.0;
    }
    drawBackgrounds(pass.option, backgrounds);
    return true;
}

bool KyBulidSpaceDataOpt::DoEntitys(void* displayHandle, KcArray<KcDbObjectId> entityIds,
                                    const KcDbObjectId& blockId, const KcDbObjectId& ownerSpaceId,
                                    bool linkUnitsToEntities, double linetypeScale, double viewportLinetypeScale)
{
    // The ids are the call's own copy: their storage goes with the call.
    const KcArray<KcDbObjectId>& ids = entityIds;
    // DoEntitys keeps its own rule: a frozen layer hides any entity, viewports included, layer 0
    // gets no exception and visibility is not checked; attribute definitions are still left out
    // inside a block.
    const bool asBlock = blockId != ownerSpaceId;
    CDisableCloseOption noCloseEvents;
    OpenRecord record(openRecord(blockId));
    if (!record)
        return false;
    KyDisplay::ReSetSpaceData(displayHandle);
    // Takes the caller's linetype scale, with no database use and no texture manager.
    Pass pass(displayHandle, record->database(), linkUnitsToEntities, ownerSpaceId, blockId, linetypeScale, false,
              nullptr);
    // Kept in scope through the whole loop, so every entity is drawn with the viewport linetype
    // scale on the traits.
    KySetViewPortLinetypeSclae viewportScale(pass.option.GetEntityTraitsImp(), viewportLinetypeScale);
    for (int32_t i = 0; i < ids.length(); ++i) {
        const DirectEntity read(ids.at(i));
        const KcDbEntity* entity = read.entity();
        if (!entity || read.layerFrozen() || (asBlock && entity->isA() == KcDbAttributeDefinition::desc()))
            continue;
        pass.option.WorldDraw(read.entity(), KcDbObjectId::kNull);
    }
    return true;
}

bool KyBulidSpaceDataOpt::DoRebuildSearchSpace(void* displayHandle, const KcGeMatrix2d& transform)
{
    // Always reports success.
    KyDisplay::RebuildSearchSpace(displayHandle, transform);
    return true;
}

bool KyBulidSpaceDataOpt::IsViewportHaveFreezeLaye(const KcDbObjectId& blockId)
{
    // False when the record or its iterator cannot be had, as when no viewport qualifies.
    OpenRecord record(openRecord(blockId));
    if (!record)
        return false;
    std::unique_ptr<KcDbBlockTableRecordIterator> entities = entitiesOf(*record);
    if (!entities)
        return false;
    for (entities->start(true, true); !entities->done(); entities->step(true, true)) {
        KcDbObjectId id;
        if (entities->getEntityId(id) != Kcad::eOk)
            continue;
        const KyIdListDirectReadObject read(id);
        if (!read.object() || read.object()->isA() != KcDbViewport::desc())
            continue;
        // Looks through the viewport's xdata under the application name "ACAD": any non-empty
        // string of type 1003 counts as a frozen layer name, and one is enough.
        for (const resbuf* entry = read.object()->getConstXData("ACAD"); entry; entry = entry->next)
            if (entry->type == kFrozenLayerName && entry->value.string && entry->value.string[0])
                return true;
    }
    return false;
}
