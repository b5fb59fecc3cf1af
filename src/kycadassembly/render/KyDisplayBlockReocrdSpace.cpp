// One block as its instances draw it: its references, its instances, its own
// display store, and the per-frame instance buffers of its two draw sets
// (KyDisplayBlockReocrdSpace); the pick store that sorts instances into the
// visible and small lists of a frame (KyDisplayBlockReocrdInstanceSearchSpace)
// and the frame's draw of KyDisplayBlockReocrdSpaces, whose regen, edits and
// hit tests are in KyDisplayBlockReocrdSpaces.cpp.
// Invariants: GL buffers are made, drawn and deleted on the OpenGL thread
// with the view's context current; a block without instances keeps no
// buffer of an earlier frame. Set 0 holds instances whose layer is on, set 1
// those whose layer is off, and set 1 skips the pools of layer "0". Past the
// first 100 instances below 6 pixels the small ones are drawn as points; a
// list of more than 200 clip buckets is drawn unclipped, all of it. A
// block's entities are drawn into its store only when it is instanced and
// has instances or is forced, asking `stop` every 31 entities.
#include <glad/gl.h>

#include <algorithm>
#include <memory>

#include "EntityWorldDrawOption.h"
#include "GraphUnitOpt.h"
#include "KcDbAttributeDefinition.h"
#include "KcDbBlockReference.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbDatabase.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLayerTableRecordImp.h"
#include "KcDbObjectPointer.h"
#include "KcGiSubEntityTraitsImp.h"
#include "KyClipPoints.h"
#include "KyDatabaseBound.h"
#include "KyDispalyTable.h"
#include "KyDisplay.h"
#include "KyDisplayBlockReocrdSpaces.h"
#include "KyDocBase.h"
#include "KyGL.h"
#include "KyGLVBOMemPools.h"
#include "KyIdListDirectObject.h"
#include "KySubEntityIdArray.h"
#include "KyTempSetRegneBlockInstance.h"
#include "KyVBOFormats.h"
#include "KyVBOObject.h"
#include "KyViewData.h"

namespace
{
// Draw sets: 0 for instances whose layer is on, 1 for those whose layer is off.
constexpr int kLayerOnSet = 0;
constexpr int kLayerOffSet = 1;
// Small instances drawn in full before the rest become points.
constexpr int kFullSmallInstances = 100;
// Small: below this many pixels.
constexpr double kSmallPixels = 6.0;
// Clip buckets drawn through the stencil at most, per list.
constexpr size_t kMostClipBuckets = 200;
// Entities walked between two stop tests.
constexpr int kEntitiesPerStopTest = 31;

// The display handle is opaque everywhere else; this is the one cast to its record.
KyDisplay::stuDisplayHandle* recordOf(void* handle)
{
    return static_cast<KyDisplay::stuDisplayHandle*>(handle);
}

// When the extents cannot be read, out is left as it was and extentsValid is not set.
void fillExtents(const KcDbBlockReference* reference, const KcGeMatrix3d* placement, KyDisplayBlockReference& out)
{
    KcDbExtents extents;
    if (reference->getGeomExtents(extents, true) != Kcad::eOk)
        return;
    KcGePoint3d low = extents.minPoint();
    KcGePoint3d high = extents.maxPoint();
    // Only the two corners are mapped, then reordered per axis: a mirror taking x 1 and 3 to -1
    // and -3 gives min -3, max -1.
    if (placement) {
        low = *placement * low;
        high = *placement * high;
    }
    out.extentsMin[0] = std::min(low.x, high.x);
    out.extentsMin[1] = std::min(low.y, high.y);
    out.extentsMin[2] = std::min(low.z, high.z);
    out.extentsMax[0] = std::max(low.x, high.x);
    out.extentsMax[1] = std::max(low.y, high.y);
    out.extentsMax[2] = std::max(low.z, high.z);
    out.extentsValid = true;
}

// Returns a new reference the caller must own; it is put into the references map right after.
KyDisplayBlockReference* newReference(const KcDbBlockReference* reference, const KcGeMatrix3d& transform,
                                      const KyLayerDisplayBlock* layerColour)
{
    auto* made = new KyDisplayBlockReference();
    made->transform = transform;
    made->colour = KyBlockInstance::colourWordOf(reference->color());
    made->layerColour = layerColour;
    made->entityId = reference->objectId();
    made->blockRecordId = reference->blockTableRecord();
    made->layerId = reference->layerId();
    made->drawOrder = reference->DrawOrder();
    KcArray<KcGePoint2d> boundary;
    bool inverted = false;
    reference->getKcDbSpatialFilterBoundary(boundary, inverted);
    made->setClipBoundary(boundary, inverted);
    return made;
}

// Colour words of both layouts as red, green, blue and alpha bytes.
void bytesOfColourWord(uint32_t word, uint8_t rgba[4])
{
    rgba[0] = uint8_t(word);
    rgba[1] = uint8_t(word >> 8);
    rgba[2] = uint8_t(word >> 16);
    rgba[3] = uint8_t(word >> 24);
}
// The layer layout puts red in bits 16 to 23, so 0x00FF0000 gives red 255, green 0, blue 0.
void bytesOfLayerWord(uint32_t word, uint8_t rgba[4])
{
    rgba[0] = uint8_t(word >> 16);
    rgba[1] = uint8_t(word >> 8);
    rgba[2] = uint8_t(word);
    rgba[3] = uint8_t(word >> 24);
}
// Packs color[0] into the low byte, so bytesOfLayerWord reads color[2] as red and color[0] as
// blue; a null block gives 0, which toFloats in mode 0 turns white.
uint32_t layerWordOf(const KyLayerDisplayBlock* block)
{
    if (!block)
        return 0;
    return uint32_t(block->color[0]) | (uint32_t(block->color[1]) << 8) | (uint32_t(block->color[2]) << 16) |
           (uint32_t(block->color[3]) << 24);
}
// Changes the caller's bytes: in mode 0 pure black becomes opaque white, in mode 1 pure white
// becomes opaque black, and any other colour is scaled, e.g. 128 gives about 0.502.
void toFloats(uint8_t rgba[4], int mode, float out[4])
{
    if (mode == 0 && rgba[0] == 0 && rgba[1] == 0 && rgba[2] == 0) {
        rgba[0] = rgba[1] = rgba[2] = rgba[3] = 255;
    } else if (mode == 1 && rgba[0] == 255 && rgba[1] == 255 && rgba[2] == 255) {
        rgba[0] = rgba[1] = rgba[2] = 0;
        rgba[3] = 255;
    }
    for (int i = 0; i < 4; ++i)
        out[i] = float(rgba[i]) / 255.0f;
}

// The array buffer is unbound after the upload so later GL code does not inherit this binding.
uint32_t makeBuffer(const std::vector<stuInstanceRecord>& records)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(records.size() * sizeof(stuInstanceRecord)), records.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return buffer;
}
// A buffer of the records, when there are any.
void fillBuffer(const std::vector<stuInstanceRecord>& records, uint32_t& buffer, int& count)
{
    // On empty input the buffer and count are left untouched; every caller deletes them first, so
    // they stay 0.
    if (records.empty())
        return;
    buffer = makeBuffer(records);
    count = int(records.size());
}
void deleteBuffer(uint32_t& buffer, int& count)
{
    // Zeroing both lets the call repeat harmlessly and is what hasBuffers tests.
    if (buffer)
        glDeleteBuffers(1, &buffer);
    buffer = 0;
    count = 0;
}
// Buckets own their stuClipInstances, which addInstanceRecord creates with new.
void deleteBuckets(KyDisplayBlockReocrdSpace::ClipBuckets& buckets)
{
    for (auto& entry : buckets) {
        deleteBuffer(entry.second->buffer, entry.second->count);
        delete entry.second;
    }
    buckets.clear();
}

// Every bucket with records gets a buffer of its own; beyond the most
// buckets the stencil draws, their records join the unclipped ones.
void bufferBuckets(KyDisplayBlockReocrdSpace::ClipBuckets& buckets, std::vector<stuInstanceRecord>& unclipped)
{
    // With 201 buckets, every record moves into unclipped and the buckets are freed; callers
    // therefore fill the unclipped buffer only after this call.
    if (buckets.size() > kMostClipBuckets) {
        for (auto& entry : buckets)
            unclipped.insert(unclipped.end(), entry.second->records.begin(), entry.second->records.end());
        deleteBuckets(buckets);
        return;
    }
    for (auto& entry : buckets) {
        KyDisplayBlockReocrdSpace::stuClipInstances& bucket = *entry.second;
        fillBuffer(bucket.records, bucket.buffer, bucket.count);
    }
}

void addInstanceRecord(const KcGeMatrix3d& docToSmall, const KyDisplayBlockReocrdInstance& instance,
                       std::vector<stuInstanceRecord>& records, KyDisplayBlockReocrdSpace::ClipBuckets& buckets,
                       std::vector<stuInstanceRecord>& highlighted,
                       KyDisplayBlockReocrdSpace::ClipBuckets& highlightBuckets, KyVBO::stuDrawParam* param)
{
    // storeToBlock takes stored geometry back to block space, the instance transform places it in
    // the document, and the current docToSmall maps it to the frame.
    const KcGeMatrix3d matrix = docToSmall * instance.transform * instance.recordSpace->storeToBlock;
    // Bits 24 and 25 equal to 2 mark a colour taken from the by-layer block instead of the
    // instance's own word.
    const bool byLayer = ((instance.colour >> 24) & 3u) == 2;
    const uint32_t block = byLayer ? layerWordOf(instance.byLayerColour) : instance.colour;
    const stuInstanceRecord record = KyBlockInstance::makeInstanceRecord(
        matrix, block, byLayer, layerWordOf(instance.layerColour), instance.drawOrder, param ? param->mode : 0);
    // Highlighted instances get their own list and buckets, so their draw is kept apart from the
    // plain one.
    std::vector<stuInstanceRecord>& side = instance.highlighted ? highlighted : records;
    KyDisplayBlockReocrdSpace::ClipBuckets& sideBuckets = instance.highlighted ? highlightBuckets : buckets;
    if (!instance.clip) {
        side.push_back(record);
        return;
    }
    // operator[] inserts a null entry on first use, so all instances sharing a clip id share one
    // bucket, and a bucket is made only when it receives a record.
    KyDisplayBlockReocrdSpace::stuClipInstances*& bucket = sideBuckets[instance.clip->getId()];
    if (!bucket) {
        bucket = new KyDisplayBlockReocrdSpace::stuClipInstances();
        bucket->clip = instance.clip;
    }
    bucket->records.push_back(record);
}
} // namespace

namespace KyBlockInstance
{
// A block colour from a layer was packed by layerWordOf, so it is read back in the layer layout;
// the matrix is written column by column, putting entry (row 0, column 3) at index 12.
stuInstanceRecord makeInstanceRecord(const KcGeMatrix3d& matrix, uint32_t blockColour, bool blockFromLayer,
                                     uint32_t layerColour, float drawOrder, int mode)
{
    stuInstanceRecord record{};
    uint8_t bytes[4];
    if (blockFromLayer)
        bytesOfLayerWord(blockColour, bytes);
    else
        bytesOfColourWord(blockColour, bytes);
    toFloats(bytes, mode, record.blockColour);
    bytesOfLayerWord(layerColour, bytes);
    toFloats(bytes, mode, record.layerColour);
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            record.matrix[column * 4 + row] = float(matrix(unsigned(row), unsigned(column)));
    record.drawOrder = drawOrder;
    return record;
}
} // namespace KyBlockInstance

// ------------------------------------------------------------- record space

KyDisplayBlockReocrdSpace::KyDisplayBlockReocrdSpace(const KcDbObjectId& id, bool isInstanced)
    : recordId(id), instanced(isInstanced)
{
    // Each set keeps its owner and its index; draw uses the index to drop zero-layer pools from
    // set 1.
    drawSets[kLayerOnSet] = new stuDrawSet(this, kLayerOnSet);
    drawSets[kLayerOffSet] = new stuDrawSet(this, kLayerOffSet);
}

KyDisplayBlockReocrdSpace::~KyDisplayBlockReocrdSpace()
{
    for (auto& entry : instances)
        delete entry.second;
    for (auto& entry : references)
        delete entry.second;
    delete drawSets[kLayerOnSet];
    delete drawSets[kLayerOffSet];
}

KyDisplayBlockReference* KyDisplayBlockReocrdSpace::addBlockReference(const KcDbBlockReference* reference,
                                                                      const KyLayerDisplayBlock* layerColour)
{
    // Deduplicated by object id: a second call returns the existing reference with its first
    // transform, colour and extents.
    const auto found = references.find(reference->objectId());
    if (found != references.end())
        return found->second;
    KyDisplayBlockReference* made = newReference(reference, reference->blockTransform(true), layerColour);
    fillExtents(reference, nullptr, *made);
    references.emplace(made->entityId, made);
    return made;
}

KyDisplayBlockReference* KyDisplayBlockReocrdSpace::addViewportBlockReference(const KcDbBlockReference* reference,
                                                                              const KyLayerDisplayBlock* layerColour,
                                                                              const KcGeMatrix3d& viewTransform,
                                                                              const KcArray<KcGePoint2d>& outline)
{
    // viewTransform is applied after the block transform, and the extents are mapped through it as
    // well.
    KyDisplayBlockReference* made =
        newReference(reference, viewTransform * reference->blockTransform(true), layerColour);
    // A by-layer colour is turned into a fixed RGB word now, with the layer bytes passed in
    // reverse order.
    if (((made->colour >> 24) & 3u) == 2 && layerColour)
        made->colour = KyBlockInstance::rgbColourWord(layerColour->color[2], layerColour->color[1],
                                                      layerColour->color[0]);
    for (int32_t i = 0; i < outline.length(); ++i)
        made->viewportBoundary.emplace_back(outline[i].x, outline[i].y, 0.0);
    fillExtents(reference, &viewTransform, *made);
    references.emplace(made->entityId, made);
    return made;
}

void KyDisplayBlockReocrdSpace::removeBlockReference(const KcDbObjectId& entityId,
                                                     KyDisplayBlockReocrdInstanceSearchSpace* searchSpace)
{
    // Instances are a multimap on the old id; each is taken out of the pick store and both sets'
    // frame lists before deletion, so no list keeps a freed pointer.
    const auto range = instances.equal_range(entityId.asOldId());
    for (auto it = range.first; it != range.second; ++it) {
        KyDisplayBlockReocrdInstance* instance = it->second;
        if (instance->pickUnit && searchSpace && searchSpace->displayHandle)
            KyDisplay::RemoveSpaceData(instance->pickUnit, searchSpace->displayHandle);
        for (stuDrawSet* set : drawSets) {
            set->visible.erase(std::remove(set->visible.begin(), set->visible.end(), instance), set->visible.end());
            set->small.erase(std::remove(set->small.begin(), set->small.end(), instance), set->small.end());
        }
        delete instance;
    }
    instances.erase(range.first, range.second);
    const auto found = references.find(entityId);
    if (found != references.end()) {
        delete found->second;
        references.erase(found);
    }
}

void KyDisplayBlockReocrdSpace::regenDisplay(KyDocBase* document, const std::function<bool()>& stop, bool force)
{
    // Cleared first, so any early return leaves the space undrawn, and the frame draw then frees
    // its buffers.
    drawn = false;
    if (!instanced || (!force && instances.empty()) || !document || !document->DispalyTable())
        return;
    KyDispalyTable* table = document->DispalyTable();
    const uint64_t key = uint64_t(recordId.asOldId());
    // An existing handle from the table is reused with its store reset; otherwise a new one is
    // made for the view.
    if (!displayHandle)
        displayHandle = table->GetBlockRecordDisplayHandle(key);
    if (displayHandle)
        KyDisplay::ReSetSpaceData(displayHandle);
    else
        displayHandle = table->CreateBlockRecordDisplayHandle(key, document->GetView());
    if (!displayHandle)
        return;
    KyViewData* viewData = recordOf(displayHandle)->pViewData;
    bool drewAny = false;
    {
        KyTempSetRegneBlockInstance blockInstances(0.3);
        KcDbObjectPointer<KcDbBlockTableRecord> record(recordId, KcDb::kForRead);
        KcDbDatabase* database = record.m_openStatus == Kcad::eOk ? record.m_pObject->database() : nullptr;
        double low[3] = {0.0, 0.0, 0.0};
        double high[3] = {0.0, 0.0, 0.0};
        // The view is zoomed onto the block bounds and recalculated before drawing, so the
        // docToSmall read at the end matches the stored coordinates.
        if (database && Ky::GetKcDbDatabaseBound(database, low[0], low[1], low[2], high[0], high[1], high[2], recordId)) {
            extentsMin[0] = low[0];
            extentsMin[1] = low[1];
            extentsMax[0] = high[0];
            extentsMax[1] = high[1];
            extentsMin[2] = extentsMax[2] = 0.0;
            bool regenNeeded = false;
            viewData->ZoomW(KcGePoint3d(low[0], low[1], 0.0), KcGePoint3d(high[0], high[1], 0.0), regenNeeded);
            viewData->ReCalcData(-1.0);

            GraphUnitOptForSearchSpace builder(displayHandle);
            EntityWorldDrawOption option(&builder, database, false, KcDbObjectId::kNull, recordId, 1.0, false,
                                         nullptr, kKcGiRegenForDisplay, 0);
            KcGiSubEntityTraitsImp& traits = *option.GetEntityTraitsImp();
            traits.setBlockInstanceColorMode(true);
            traits.setDrawOrderMode(document->isMapbox() ? 2 : 1);
            traits.m_bForceColor = document->getIsBlackWhiteDisplay();
            const KcDbObjectId zeroLayer = database->zeroLayerId();

            KcDbBlockTableRecordIterator* iterator = nullptr;
            if (record.m_pObject->newIterator(iterator, true, true) == Kcad::eOk && iterator) {
                int walked = 0;
                // stop is asked on entity 31, 62 and so on; a break leaves a partial store that
                // still counts as drawn if anything was drawn.
                for (iterator->start(true, true); !iterator->done(); iterator->step(true, true)) {
                    if (++walked % kEntitiesPerStopTest == 0 && stop && stop())
                        break;
                    KcDbObjectId id;
                    if (iterator->getEntityId(id) != Kcad::eOk)
                        continue;
                    const KyIdListDirectReadObject read(id);
                    KcDbEntity* entity = KcDbEntity::cast(read.object());
                    // Nested references and attribute definitions are not drawn into the block's
                    // store.
                    if (!entity || entity->isA() == KcDbBlockReference::desc() ||
                        entity->isA() == KcDbAttributeDefinition::desc())
                        continue;
                    const KcDbObjectId layerId = entity->layerId();
                    // Only layers other than layer "0" are checked, so entities on "0" or with no
                    // layer are drawn even when that layer is frozen.
                    if (!layerId.isNull() && layerId != zeroLayer) {
                        const KyIdListDirectReadObject readLayer(layerId);
                        const auto* layer = KcDbLayerTableRecord::cast(readLayer.object());
                        if (layer && layer->isFrozen())
                            continue;
                    }
                    option.WorldDraw(entity, KcDbObjectId::kNull);
                    drewAny = true;
                }
            }
            delete iterator;
        }
    }
    // Inverse of the zoom set above; addInstanceRecord uses it to bring stored coordinates back to
    // block space. dirty makes the next frame reload the GL buffers.
    storeToBlock = viewData->getDocToSmallCoordinates().inverse();
    dirty = true;
    drawn = drewAny;
}

// Each instance becomes a pick unit whose id is the instance pointer; collectVisible casts it
// back, and removeBlockReference uses pickUnit to remove it.
void KyDisplayBlockReocrdSpace::addPickUnits(GraphUnitOpt& builder)
{
    if (!drawn)
        return;
    const KcGePoint3d corners[4] = {
        KcGePoint3d(extentsMin[0], extentsMin[1], 0.0), KcGePoint3d(extentsMax[0], extentsMax[1], 0.0),
        KcGePoint3d(extentsMin[0], extentsMax[1], 0.0), KcGePoint3d(extentsMax[0], extentsMin[1], 0.0)};
    for (auto& entry : instances) {
        KyDisplayBlockReocrdInstance* instance = entry.second;
        KcGePoint3d low = instance->transform * corners[0];
        KcGePoint3d high = low;
        // All four block corners are mapped because a rotation can move any of them to the box
        // edge; the box diagonal becomes size, which is compared with the 6-pixel limit.
        for (const KcGePoint3d& corner : corners) {
            const KcGePoint3d p = instance->transform * corner;
            low.set(std::min(low.x, p.x), std::min(low.y, p.y), 0.0);
            high.set(std::max(high.x, p.x), std::max(high.y, p.y), 0.0);
        }
        instance->size = low.distanceTo(high);
        builder.ReInitOpt(reinterpret_cast<int64_t>(instance));
        builder.SelectLine(low, high);
        instance->pickUnit = builder.GetLastGraphUnitData();
    }
}

// Rebuilds the store's GL buffers from units that have no clip and whose layer flag is not 0;
// units sharing the zero layer's flag are always kept.
void KyDisplayBlockReocrdSpace::reloadDisplay(const uint32_t* zeroLayerOn)
{
    if (!drawn || instances.empty() || !displayHandle)
        return;
    dirty = false;
    SpaceData* store = recordOf(displayHandle)->pSpaceData;
    store->clearGlBuffer(false);
    std::vector<SpaceData::stuGraphUnit*> units;
    store->GetAllOpenGLObject(units);
    for (SpaceData::stuGraphUnit* unit : units) {
        if (unit->clipPoints())
            continue;
        const auto* property = static_cast<const SpaceData::stuOpenGLObjectPropery*>(unit->pData);
        const auto* on = property ? static_cast<const uint32_t*>(property->data) : nullptr;
        if (on && on != zeroLayerOn && *on == 0)
            continue;
        KyGL::drawEBOIndex(unit, false, KyVBO::KYGLVAOD_SOLID, 0);
        KyGL::drawEBOIndex(unit, false, KyVBO::KYGLVAOD_POINT, 0);
    }
    store->reLoadAllGlBuffer(false, true);
}

// ---------------------------------------------------------------- draw sets

bool KyDisplayBlockReocrdSpace::stuDrawSet::hasBuffers() const
{
    // True while any name is live, whether in a plain buffer or a clip bucket.
    auto anyBuffer = [](const ClipBuckets& buckets) {
        return std::any_of(buckets.begin(), buckets.end(), [](const auto& e) { return e.second->buffer != 0; });
    };
    return instanceBuffer || pointBuffer || highlightBuffer || anyBuffer(clipBuckets) ||
           anyBuffer(pointClipBuckets) || anyBuffer(highlightClipBuckets);
}

// Clears the frame lists as well, so no instance pointer outlives the buffers built from it.
void KyDisplayBlockReocrdSpace::stuDrawSet::releaseGlBuffers()
{
    deleteBuffer(instanceBuffer, instanceCount);
    deleteBuffer(pointBuffer, pointCount);
    deleteBuffer(highlightBuffer, highlightCount);
    deleteBuckets(clipBuckets);
    deleteBuckets(pointClipBuckets);
    deleteBuckets(highlightClipBuckets);
    visible.clear();
    small.clear();
}

// Runs every frame from visible, since docToSmall and highlight state may change between frames;
// point buffers are rebuilt separately from small.
void KyDisplayBlockReocrdSpace::stuDrawSet::rebuildBuffers(KyViewData* viewData, KyVBO::stuDrawParam* param)
{
    deleteBuffer(instanceBuffer, instanceCount);
    deleteBuffer(highlightBuffer, highlightCount);
    deleteBuckets(clipBuckets);
    deleteBuckets(highlightClipBuckets);
    if (recordSpace->instances.empty())
        return;
    const KcGeMatrix3d& docToSmall = viewData->getDocToSmallCoordinates();
    std::vector<stuInstanceRecord> records;
    std::vector<stuInstanceRecord> highlighted;
    for (const KyDisplayBlockReocrdInstance* instance : visible)
        addInstanceRecord(docToSmall, *instance, records, clipBuckets, highlighted, highlightClipBuckets, param);
    bufferBuckets(clipBuckets, records);
    fillBuffer(records, instanceBuffer, instanceCount);
    bufferBuckets(highlightClipBuckets, highlighted);
    fillBuffer(highlighted, highlightBuffer, highlightCount);
}

void KyDisplayBlockReocrdSpace::stuDrawSet::rebuildPointBuffers(KyViewData* viewData, KyVBO::stuDrawParam* param)
{
    deleteBuffer(pointBuffer, pointCount);
    deleteBuckets(pointClipBuckets);
    if (recordSpace->instances.empty())
        return;
    const KcGeMatrix3d& docToSmall = viewData->getDocToSmallCoordinates();
    std::vector<stuInstanceRecord> records;
    for (const KyDisplayBlockReocrdInstance* instance : small)
        addInstanceRecord(docToSmall, *instance, records, pointClipBuckets, records, pointClipBuckets, param);
    bufferBuckets(pointClipBuckets, records);
    fillBuffer(records, pointBuffer, pointCount);
}

void KyDisplayBlockReocrdSpace::stuDrawSet::draw(KyOpenGLRenderingManage* manager, KyDocBase*, KyViewData* viewData,
                                                 KyVBO::stuDrawParam* param, const KcDbObjectId& zeroLayerId)
{
    // Buffers are built before drawing; plain instances come first, then clipped ones, then
    // points, and highlighted instances last.
    rebuildBuffers(viewData, param);
    rebuildPointBuffers(viewData, param);
    SpaceData* store = recordOf(recordSpace->displayHandle)->pSpaceData;
    std::vector<KyVBO::KyGLVBOMemPoolsBase*> pools;
    // Set 1, with layer off, skips every pool keyed to layer "0"; set 0 draws them all.
    for (KyVBO::KyGLVBOMemPoolsBase* collection : store->getVboMemPools())
        if (index == kLayerOnSet || collection->layerKey() != uint64_t(zeroLayerId.asOldId()))
            pools.push_back(collection);
    if (instanceBuffer)
        for (KyVBO::KyGLVBOMemPoolsBase* collection : pools)
            collection->drawInstance(manager, instanceBuffer, uint32_t(instanceCount), param, false);
    for (auto& entry : clipBuckets)
        if (entry.second->buffer)
            KyGL::drawInstanceClip(manager, entry.second->clip, entry.second->buffer, entry.second->count, pools,
                                   viewData, param, false);
    if (pointBuffer)
        for (KyVBO::KyGLVBOMemPoolsBase* collection : pools)
            collection->drawInstancePoints(manager, pointBuffer, uint32_t(pointCount), param);
    for (auto& entry : pointClipBuckets)
        if (entry.second->buffer)
            KyGL::drawInstanceClip_point(manager, entry.second->clip, entry.second->buffer, entry.second->count,
                                         pools, viewData, param);
    if (highlightBuffer)
        for (KyVBO::KyGLVBOMemPoolsBase* collection : pools)
            collection->drawInstance(manager, highlightBuffer, uint32_t(highlightCount), param, true);
    for (auto& entry : highlightClipBuckets)
        if (entry.second->buffer)
            KyGL::drawInstanceClip(manager, entry.second->clip, entry.second->buffer, entry.second->count, pools,
                                   viewData, param, true);
}

// ------------------------------------------------------------- search space

KyDisplayBlockReocrdInstanceSearchSpace::KyDisplayBlockReocrdInstanceSearchSpace()
{
    // Points at its own member, so the parameter block needs no storage elsewhere.
    displayParam.pLineGraphProperty = &displayParam.lineGraphProperty;
}

void KyDisplayBlockReocrdInstanceSearchSpace::collectVisible(const KcGePoint3d& lowerLeft,
                                                             const KcGePoint3d& upperRight, KyViewData* viewData)
{
    if (!displayHandle)
        return;
    std::vector<SpaceData::stuGraphUnit*> units;
    SpaceData::stuGraphUnit* virtualHead = nullptr;
    KyDisplay::GetDisplayDataAndVirtual(lowerLeft, upperRight, units, virtualHead, displayHandle);
    // smallCount follows the order the units are met: the first 100 instances under the limit
    // still go to visible, and the 101st onward go to small.
    const double smallLimit = viewData->VlongToDlong(kSmallPixels);
    int smallCount = 0;
    for (SpaceData::stuGraphUnit* head : units) {
        for (SpaceData::stuGraphUnit* unit = head; unit; unit = unit->pNext) {
            const Ky::KySubEntityIdArray* path = unit->subEntityIds();
            // The first sub-entity id is the owner when there is a path; otherwise llEntityId
            // holds the instance pointer set by addPickUnits.
            const int64_t owner = path && path->usCount > 0 ? path->pIds[0] : unit->llEntityId;
            auto* instance = reinterpret_cast<KyDisplayBlockReocrdInstance*>(owner);
            if (!instance)
                continue;
            // Read through the layer's flag each frame, so turning a layer off moves its instances
            // to set 1 with no regen.
            KyDisplayBlockReocrdSpace::stuDrawSet* set = instance->recordSpace->drawSets[*instance->layerOn != 0 ? kLayerOnSet : kLayerOffSet];
            if (instance->size < smallLimit && ++smallCount > kFullSmallInstances)
                set->small.push_back(instance);
            else
                set->visible.push_back(instance);
        }
    }
}

// ------------------------------------------------------------------- frame

void KyDisplayBlockReocrdSpaces::draw(KyOpenGLRenderingManage* manager, KyViewData* viewData,
                                      KyVBO::stuDrawParam* param)
{
    // A shared lock, so frames can draw while model edits wait for the exclusive lock.
    std::shared_lock<std::shared_mutex> model(m_modelMutex);
    if (!isBuilt() || !viewData)
        return;
    KyVBO::KyGlTmpDrawLineWeight noLineWeights(false);
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    viewData->GetVisibleDocOrthRect(minX, minY, maxX, maxY, true);
    // collectVisible only appends, so last frame's lists are cleared first.
    for (auto& entry : m_recordSpaces)
        for (KyDisplayBlockReocrdSpace::stuDrawSet* set : entry.second->drawSets) {
            set->visible.clear();
            set->small.clear();
        }
    m_searchSpace->collectVisible(KcGePoint3d(minX, minY, 0.0), KcGePoint3d(maxX, maxY, 0.0), viewData);
    // The static default stands when the zero layer cannot be read; otherwise its own display flag
    // is used.
    const uint32_t* zeroLayerOn = &Ky::stuLineGraphProperty::s_dwLayerIsShowFromEmptyLayerRec;
    {
        const KyIdListDirectReadObject read(m_zeroLayerId);
        if (const auto* layer = KcDbLayerTableRecord::cast(read.object()))
            if (const KcDbLayerTableRecordImp* imp = layer->getLayerTableRecordImp())
                zeroLayerOn = imp->displayOnRef();
    }
    for (auto& entry : m_recordSpaces) {
        KyDisplayBlockReocrdSpace* space = entry.second;
        if (space->instances.empty() || !space->drawn || !space->displayHandle) {
            // A block left without instances (or drawn empty) keeps no
            // buffer of an earlier frame.
            for (KyDisplayBlockReocrdSpace::stuDrawSet* set : space->drawSets)
                set->releaseGlBuffers();
            continue;
        }
        // Set by regenDisplay, so the store's GL buffers are reloaded once after each regen.
        if (space->dirty)
            space->reloadDisplay(zeroLayerOn);
        space->drawSets[0]->draw(manager, m_document, viewData, param, m_zeroLayerId);
        space->drawSets[1]->draw(manager, m_document, viewData, param, m_zeroLayerId);
    }
}
