// The instanced display of block references (KyDisplayBlockReocrdSpaces,
// declared in arxinc/KyDisplayBlockReocrdSpaces.h): regen collects the block
// records reachable from the shown space, draws each instanced block once
// into its own store and makes one instance per top-level reference,
// carrying the clips of nested references and viewports down (addInstance);
// the edits (upBlockRef, deleteBlockRef, highlightBlockRef) and the hit tests
// of instances for snaps and selection; the colour words and draw-order steps
// of KyBlockInstance. One block's references, instances, store and per-frame
// draw sets, and the frame's draw, are in KyDisplayBlockReocrdSpace.cpp.
// Invariants: the threading and model-lock rules of the class comment (a
// reader meets an empty or a finished model; the model lock before a display
// handle's lock, never the reverse). Clip boundaries are owned here until
// clear and their ids stay unique among live ones. A block met again on its
// own way down, nested past the engine's depth or past its top-level
// reference's budget is left out (KyBlockCallPath), so a block that holds
// itself cannot recurse and a deep one cannot exhaust the stack.
#include "KyDisplayBlockReocrdSpaces.h"

#include <algorithm>
#include <memory>

#include "GraphUnitOpt.h"
#include "KcDbBlockReference.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordImp.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbDatabase.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLayerTableRecordImp.h"
#include "KcDbObjectPointer.h"
#include "KcDbViewport.h"
#include "KyArxScopeGuards.h"
#include "KyClipPoints.h"
#include "KyDispalyTable.h"
#include "KyDisplay.h"
#include "KyDocBase.h"
#include "KyIdListDirectObject.h"
#include "KySubEntityIdArray.h"
#include "KyLineGraphProperty.h"
#include "KyViewData.h"
#include "entities/KyBlockCallPath.h"

namespace
{
// The largest clip id before the counter wraps: ids stay unique among live
// boundaries, so the counter runs on instead of restarting.
constexpr uint32_t kLastClipId = 0xFFFFFFFFu;

// The layer of an entity read without opening it: frozen, its show word and
// its display block (both null when the layer cannot be read).
struct LayerState
{
    // Stays false when the layer cannot be read, so a reference on an unreadable layer is treated
    // as not frozen and is still gathered.
    bool frozen = false;
    // Points into the layer's own record, not a copy; addInstance swaps a null here for the shared
    // show word of a layer with no record.
    const uint32_t* on = nullptr;
    const KyLayerDisplayBlock* display = nullptr;
};
// The ids of the database's block records.
std::vector<KcDbObjectId> blockRecordIdsOf(KcDbDatabase* database)
{
    // An empty list comes back when the database is null or its block table cannot be opened for
    // read.
    std::vector<KcDbObjectId> ids;
    KcDbBlockTable* table = nullptr;
    if (!database || database->getBlockTable(table, KcDb::kForRead) != Kcad::eOk || !table)
        return ids;
    KcDbBlockTableIterator* iterator = nullptr;
    // Records are collected only when the iterator could be made; a failed iterator leaves the
    // list empty but still reaches the close below.
    if (table->newIterator(iterator, true, true) == Kcad::eOk && iterator) {
        for (iterator->start(true, true); !iterator->done(); iterator->step(true, true)) {
            KcDbObjectId id;
            if (iterator->getRecordId(id) == Kcad::eOk)
                ids.push_back(id);
        }
    }
    // The iterator stays null when newIterator failed, and deleting a null pointer does nothing.
    delete iterator;
    // The table was opened for read above and is closed on every path that got this far.
    table->close();
    return ids;
}

// Whether some block record of the database draws its references as
// instances.
bool anyInstancedRecord(KcDbDatabase* database)
{
    // Returns at the first instanced record, so at worst each record is read once.
    for (const KcDbObjectId& id : blockRecordIdsOf(database)) {
        const KyIdListDirectReadObject read(id);
        const auto* record = KcDbBlockTableRecord::cast(read.object());
        if (record && record->isInstanceworldDraw())
            return true;
    }
    return false;
}

// Every field keeps its default when the id does not read as a layer record, and both pointers
// stay null when the layer has no implementation object.
LayerState readLayer(const KcDbObjectId& layerId)
{
    LayerState state;
    const KyIdListDirectReadObject read(layerId);
    if (const auto* layer = KcDbLayerTableRecord::cast(read.object())) {
        state.frozen = layer->isFrozen();
        if (const KcDbLayerTableRecordImp* imp = layer->getLayerTableRecordImp()) {
            state.on = imp->displayOnRef();
            state.display = imp->displayColorRef();
        }
    }
    return state;
}

// The block display that stands for a missing colour block: all zero.
const KyLayerDisplayBlock* zeroColourBlock()
{
    // A function-local static, so the returned pointer stays valid for the whole run; instances
    // hold it in place of a missing colour block.
    static const KyLayerDisplayBlock zero{};
    return &zero;
}

// Returns -1 when the record or its implementation cannot be read; childDrawOrderStep then keeps
// factor 1.0, because -1 is not above 2.
int32_t appendedEntityCount(const KcDbObjectId& recordId)
{
    const KyIdListDirectReadObject read(recordId);
    const auto* record = KcDbBlockTableRecord::cast(read.object());
    const KcDbBlockTableRecordImp* imp = record ? record->getBlockTableRecordImp() : nullptr;
    return imp ? imp->getAppendAcDbEntityCount() : -1;
}

// Each point is transformed in 3D and then loses its z. For example, with a translation of (5, 0,
// 7), the point (1, 1, 0) becomes (6, 1).
KcArray<KcGePoint2d> mapped2d(const std::vector<KcGePoint3d>& points, const KcGeMatrix3d& matrix)
{
    KcArray<KcGePoint2d> out;
    for (const KcGePoint3d& point : points) {
        const KcGePoint3d p = matrix * point;
        out.append(KcGePoint2d(p.x, p.y));
    }
    return out;
}

// Where a nested reference lies against a clip's box (x and y only).
enum class BoxPlace
{
    kApart,
    kInside,
    kCrossing,
};
// With a box from 0 to 10 on both axes, extents 2..8 give kInside and 5..12 give kCrossing.
// Extents 10..12 in x give kApart, because touching an edge counts as apart. Inside needs a strict
// margin on all four sides.
BoxPlace placeInBox(const KyDisplayBlockReference& reference, double minX, double minY, double maxX, double maxY)
{
    const double* low = reference.extentsMin;
    const double* high = reference.extentsMax;
    if (high[0] <= minX || low[0] >= maxX || low[1] >= maxY || high[1] <= minY)
        return BoxPlace::kApart;
    if (low[0] > minX && high[0] < maxX && low[1] > minY && high[1] < maxY)
        return BoxPlace::kInside;
    return BoxPlace::kCrossing;
}
// Uses strict comparisons, unlike placeInBox. Extents 10..12 against a box ending at 10 are
// therefore not apart here, so a reference touching an inverted clip keeps that clip.
bool strictlyApart(const KyDisplayBlockReference& reference, double minX, double minY, double maxX, double maxY)
{
    const double* low = reference.extentsMin;
    const double* high = reference.extentsMax;
    return high[0] < minX || low[0] > maxX || low[1] > maxY || high[1] < minY;
}

// Adds the visible references in the record `recordId`, and those in
// model space that its viewports show, to `space`; returns their blocks in
// the record's order.
std::vector<KcDbObjectId> gatherBlockReferences(const KcDbObjectId& recordId, KyDisplayBlockReocrdSpace& space)
{
    // Holds the block record of each accepted reference, in iteration order, with duplicates kept;
    // collectBlockReferences removes repeats through its visited set.
    std::vector<KcDbObjectId> nested;
    KcDbObjectPointer<KcDbBlockTableRecord> record(recordId, KcDb::kForRead);
    KcDbBlockTableRecordIterator* iterator = nullptr;
    // Nothing is gathered when the record fails to open or gives no iterator; the empty list then
    // adds no blocks to walk.
    if (record.m_openStatus == Kcad::eOk && record.m_pObject->newIterator(iterator, true, true) == Kcad::eOk &&
        iterator) {
        for (iterator->start(true, true); !iterator->done(); iterator->step(true, true)) {
            KcDbObjectId id;
            if (iterator->getEntityId(id) != Kcad::eOk)
                continue;
            const KyIdListDirectReadObject read(id);
            const KcDbObject* object = read.object();
            if (!object)
                continue;
            // The isA comparison matches only that exact class, not classes derived from it, so
            // derived reference types are not gathered here.
            if (object->isA() == KcDbBlockReference::desc()) {
                const auto* reference = static_cast<const KcDbBlockReference*>(object);
                const LayerState layer = readLayer(reference->layerId());
                // An invisible reference, or one on a frozen layer, is skipped, and its block is
                // not walked from this record either.
                if (reference->visibility() == KcDb::kVisible && !layer.frozen) {
                    space.addBlockReference(reference, layer.display);
                    nested.push_back(reference->blockTableRecord());
                }
            } else if (object->isA() == KcDbViewport::desc()) {
                const auto* viewport = static_cast<const KcDbViewport*>(object);
                KcGeMatrix3d view;
                KcArray<KcDbObjectId> ids;
                KcArray<KcGePoint2d> outline;
                // Fills the view matrix, the ids of the model entities that the viewport shows,
                // and the viewport outline, all in one call.
                viewport->getViewportImp()->collectVisibleModelEntities(view, ids, outline);
                // The inverse view matrix, flattened to the XY plane, takes the outline from the
                // viewport's coordinates into model coordinates.
                const KcGeMatrix2d toModel = view.inverse().convertToLocalXYPlane();
                for (int32_t i = 0; i < ids.length(); ++i) {
                    const KyIdListDirectReadObject readReference(ids[i]);
                    const auto* reference = KcDbBlockReference::cast(readReference.object());
                    if (!reference)
                        continue;
                    const LayerState layer = readLayer(reference->layerId());
                    if (layer.frozen || reference->visibility() != KcDb::kVisible)
                        continue;
                    // The order matters: the outline goes into model space first and then into the
                    // reference's block coordinates, where the later clip test of the block's
                    // contents is done.
                    const KcGeMatrix2d toBlock = reference->blockTransform(false).inverse().convertToLocalXYPlane();
                    KcArray<KcGePoint2d> local = outline;
                    for (int32_t k = 0; k < local.length(); ++k) {
                        local[k].transformBy(toModel);
                        local[k].transformBy(toBlock);
                    }
                    // The local outline is stored as the reference's viewport boundary, which
                    // clipOfReference turns into a clip loop.
                    space.addViewportBlockReference(reference, layer.display, view, local);
                    nested.push_back(reference->blockTableRecord());
                }
            }
        }
    }
    // The iterator may be null when the record failed to open; deleting it is then a no-op.
    delete iterator;
    return nested;
}
} // namespace

namespace KyBlockInstance
{
// The two special words differ in bits 24 and 25: 1 for by-block and 2 for by-layer. Plain colours
// carry 0xFF in the top byte, so those bits read 3. The by-block test ((colour >> 24) & 3) == 1
// elsewhere in this file relies on this.
uint32_t colourWordOf(const KcCmColor& colour)
{
    if (colour.isByBlock())
        return 0x1000000u;
    if (colour.isByLayer())
        return 0x2000000u;
    return rgbColourWord(colour.red(), colour.green(), colour.blue());
}

uint32_t rgbColourWord(uint8_t red, uint8_t green, uint8_t blue)
{
    // All-zero RGB returns 0xFFFFFFFF instead of 0xFF000000, the value the packing below would
    // give.
    if (red == 0 && green == 0 && blue == 0)
        return 0xFFFFFFFFu;
    // Red goes into the low byte. For example, (1, 2, 3) gives 0xFF030201, whose bits 24 and 25
    // are 3, so it is never taken for by-block.
    return uint32_t(red) | (uint32_t(green) << 8) | (uint32_t(blue) << 16) | 0xFF000000u;
}

// Worked examples: 500 entities with parent step 1.0 give 0.01. One level deeper, 0.01 × 0.01 =
// 0.0001 is raised to the 0.001 floor. A block with two or fewer entities, or an unreadable one
// (-1), keeps the parent's step.
double childDrawOrderStep(int32_t appendedEntities, double parentStep)
{
    double factor = 1.0;
    if (appendedEntities > 1000)
        factor = 0.001;
    else if (appendedEntities > 10)
        factor = 0.01;
    else if (appendedEntities > 2)
        factor = 0.1;
    return std::max(0.001, factor * parentStep);
}
} // namespace KyBlockInstance

// ------------------------------------------------------------ the references

void KyDisplayBlockReference::setClipBoundary(const KcArray<KcGePoint2d>& points, bool invertedClip)
{
    // An empty list leaves both the existing boundary and the inverted flag as they were.
    if (points.isEmpty())
        return;
    // A non-empty list replaces the boundary; it does not append to it.
    clipBoundary.clear();
    for (int32_t i = 0; i < points.length(); ++i)
        clipBoundary.emplace_back(points[i].x, points[i].y, 0.0);
    inverted = invertedClip;
}

// ------------------------------------------------------------------ the model

KyDisplayBlockReocrdSpaces::KyDisplayBlockReocrdSpaces(KyDocBase* document)
    : m_document(document), m_searchSpace(new KyDisplayBlockReocrdInstanceSearchSpace())
{
}

// clear takes the model lock before freeing anything, so a reader holding the lock is waited for.
// The search space is deleted only after clearModel has released its display handle.
KyDisplayBlockReocrdSpaces::~KyDisplayBlockReocrdSpaces()
{
    clear();
    delete m_searchSpace;
}

void KyDisplayBlockReocrdSpaces::setBuilt(bool built)
{
    // m_built has its own mutex, apart from the model lock, so isBuilt can be called while the
    // model lock is held in either mode.
    std::lock_guard<std::mutex> hold(m_builtMutex);
    m_built = built;
}

bool KyDisplayBlockReocrdSpaces::isBuilt()
{
    std::lock_guard<std::mutex> hold(m_builtMutex);
    return m_built;
}

KyDisplayBlockReocrdSpace* KyDisplayBlockReocrdSpaces::findBlockRecordSpace(const KcDbObjectId& recordId) const
{
    // Looks up an existing space only; unlike getBlockRecordSpace, it never creates one.
    const auto found = m_recordSpaces.find(recordId);
    return found == m_recordSpaces.end() ? nullptr : found->second;
}

KyDisplayBlockReocrdSpace* KyDisplayBlockReocrdSpaces::getBlockRecordSpace(const KcDbObjectId& recordId)
{
    // Spaces are created lazily. A record that cannot be read gets a space that is not instanced,
    // so its references are still walked but it gets no instances.
    if (KyDisplayBlockReocrdSpace* space = findBlockRecordSpace(recordId))
        return space;
    bool instanced = false;
    {
        const KyIdListDirectReadObject read(recordId);
        if (const auto* record = KcDbBlockTableRecord::cast(read.object()))
            instanced = record->isInstanceworldDraw();
    }
    // The map owns the space until clearModel deletes it.
    auto* space = new KyDisplayBlockReocrdSpace(recordId, instanced);
    m_recordSpaces.emplace(recordId, space);
    return space;
}

KyClipPoints* KyDisplayBlockReocrdSpaces::allocClipPoints()
{
    // Starts after the last id handed out and wraps from kLastClipId to 1, so 0 is never issued.
    // For example, with the counter at 5 and 6 still live, the new clip gets 7.
    uint32_t id = m_clipIdCounter;
    do {
        id = id == kLastClipId ? 1 : id + 1;
    } while (m_clipIdsInUse.count(id) != 0);
    auto* clip = new KyClipPoints(id);
    // m_clips owns every allocated clip until clearModel. Instances keep raw pointers to these
    // clips.
    m_clips.push_back(clip);
    m_clipIdsInUse.insert(id);
    m_clipIdCounter = id;
    return clip;
}

// Callers hold the model lock exclusively. Spaces are deleted first; then the search space's
// display goes back through the document's display table when there is one, and is released
// directly otherwise.
void KyDisplayBlockReocrdSpaces::clearModel()
{
    for (auto& entry : m_recordSpaces)
        delete entry.second;
    m_recordSpaces.clear();
    m_ownerSpaceId = KcDbObjectId::kNull;
    if (m_searchSpace->displayHandle) {
        if (m_searchSpace->document && m_searchSpace->document->DispalyTable())
            m_searchSpace->document->DispalyTable()->RemoveRcord(m_searchSpace->displayHandle);
        else
            KyDisplay::Release(m_searchSpace->displayHandle);
        m_searchSpace->displayHandle = nullptr;
    }
    // Cleared together with the model, so readers refuse the now-empty model.
    setBuilt(false);
    m_zeroLayerId = KcDbObjectId::kNull;
    m_database = nullptr;
    if (m_document && m_document->DispalyTable())
        m_document->DispalyTable()->ClearBlockRecordDisplayHandle();
    // Each clip's drawing is cleared before the clip itself is deleted.
    for (KyClipPoints* clip : m_clips) {
        clip->clearDraw(true);
        delete clip;
    }
    m_clips.clear();
    m_clipIdsInUse.clear();
    // With the counter at 0, the next clip gets id 1.
    m_clipIdCounter = 0;
}

void KyDisplayBlockReocrdSpaces::clear()
{
    // Takes the model lock exclusively, which waits out shared readers such as the hit tests.
    std::unique_lock<std::shared_mutex> model(m_modelMutex);
    clearModel();
}

// Returns false when it is stopped or the owner cannot be opened; the model is then left cleared
// and not built. Only a full pass ends with setBuilt(true).
bool KyDisplayBlockReocrdSpaces::regen(const KcDbObjectId& ownerSpaceId, const StopTest& stop, bool all)
{
    {
        // Clearing happens under the exclusive lock, and the lock is released at the end of this
        // block.
        std::unique_lock<std::shared_mutex> model(m_modelMutex);
        clearModel();
        m_ownerSpaceId = ownerSpaceId;
    }
    // From here on every reader refuses the model, which is not built: it
    // is built without the model lock.
    auto stopped = [&stop] { return stop && stop(); };
    // A local guard, so it stays in place for the rest of regen, early returns included.
    CDisableCloseOption noCloseEvents;
    // Shared by the owner's walk and the extra records, so each record is gathered at most once
    // per regen.
    std::set<KcDbObjectId> visited;
    {
        KcDbObjectPointer<KcDbBlockTableRecord> owner(ownerSpaceId, KcDb::kForRead);
        // On failure nothing has been gathered, and the model stays cleared and not built.
        if (owner.m_openStatus != Kcad::eOk)
            return false;
        m_database = owner.m_pObject->database();
        m_zeroLayerId = m_database ? m_database->zeroLayerId() : KcDbObjectId::kNull;
    }
    // When no block record draws as instances, the references are not
    // gathered (a drawing can hold millions of them): the model stays empty
    // with its pick store, which later edits fill as they would have.
    if (anyInstancedRecord(m_database)) {
        // collectBlockReferences returns false only when the record was already visited; visited
        // is still empty at this point.
        if (!collectBlockReferences(ownerSpaceId, visited))
            return false;
        // With all set, every non-layout record is gathered as well. The shared visited set skips
        // records the owner's walk already reached, and their results are not checked.
        if (all && m_database) {
            std::set<KcDbObjectId> layouts;
            m_database->GetAllLayoutBlockRecordId(layouts);
            for (const KcDbObjectId& id : blockRecordIdsOf(m_database))
                if (layouts.count(id) == 0)
                    collectBlockReferences(id, visited);
        }
        if (stopped())
            return false;
        // Top-level references have no parent to take a by-block colour from, so they are given
        // 0xFFFFFFFF, the same word upBlockRef passes.
        regenBlockRecordInstances(ownerSpaceId, 0xFFFFFFFFu);
        if (stopped())
            return false;
        // A scoped setting that stays in place while every record's store is drawn below.
        GraphUnitOptTempSetDisperseCircleMaxRadius circles(300);
        for (auto& entry : m_recordSpaces) {
            // The stop test is checked before each record, so a stop leaves the rest of the stores
            // undrawn and regen returns false just after the loop.
            if (stopped())
                break;
            entry.second->regenDisplay(m_document, stop, all);
        }
    }
    if (stopped())
        return false;
    // Built before m_built is set, so no reader ever sees a built model without its pick store.
    buildInstanceSearchSpace();
    // setBuilt is done under the exclusive lock, so no reader holds the shared lock while the flag
    // flips.
    std::unique_lock<std::shared_mutex> model(m_modelMutex);
    setBuilt(true);
    return true;
}

bool KyDisplayBlockReocrdSpaces::collectBlockReferences(const KcDbObjectId& recordId, std::set<KcDbObjectId>& visited)
{
    // Returns false only for an already-visited start record; cycles further down are skipped
    // quietly.
    if (visited.count(recordId))
        return false;
    // Depth first, each record's blocks in its order, as a recursion would
    // go, but on a stack of its own: blocks nest as deep as a file makes them.
    std::vector<KcDbObjectId> pending{recordId};
    while (!pending.empty()) {
        const KcDbObjectId id = pending.back();
        pending.pop_back();
        // A record already walked, whether through a cycle or through a block shared by several
        // others, is skipped here.
        if (!visited.insert(id).second)
            continue;
        // The space is created on first visit, so every walked record has one, even a record
        // without references.
        const std::vector<KcDbObjectId> nested = gatherBlockReferences(id, *getBlockRecordSpace(id));
        // The blocks are pushed in reverse, so the first one is popped first. For nested [A, B,
        // C], A and all of its blocks are walked before B.
        pending.insert(pending.end(), nested.rbegin(), nested.rend());
    }
    return true;
}

// Builds one clip from the clip boundary and the viewport boundary. When both are set, the clip
// gets two loops; when neither is set, it returns null. Clips come from allocClipPoints, so
// m_clips owns them.
KyClipPoints* KyDisplayBlockReocrdSpaces::clipOfReference(const KyDisplayBlockReference& reference,
                                                          const KcGeMatrix3d& matrix, const KcGeMatrix3d& inverse)
{
    KyClipPoints* clip = nullptr;
    if (!reference.clipBoundary.empty()) {
        clip = allocClipPoints();
        KcArray<KcGePoint2d>* loop = clip->allocData(reference.inverted);
        *loop = mapped2d(reference.clipBoundary, matrix);
        clip->initMinMax(loop, inverse, reference.inverted);
    }
    if (!reference.viewportBoundary.empty()) {
        const KcArray<KcGePoint2d> outline = mapped2d(reference.viewportBoundary, matrix);
        if (clip) {
            // A temporary clip with id 0, used only to compute the outline's min/max.
            // allocClipPoints never hands out 0, and this clip is not registered.
            KyClipPoints box(0);
            box.initMinMax(&outline, inverse, false);
            // The viewport outline joins the existing clip as a further loop that is not inverted.
            clip->addData(outline, false);
            clip->mergeMinMax(box, inverse);
        } else {
            clip = allocClipPoints();
            KcArray<KcGePoint2d>* loop = clip->allocData(false);
            *loop = outline;
            clip->initMinMax(loop, inverse, false);
        }
    }
    return clip;
}

bool KyDisplayBlockReocrdSpaces::regenBlockRecordInstances(const KcDbObjectId& recordId, uint32_t byBlockColour)
{
    KyDisplayBlockReocrdSpace* space = findBlockRecordSpace(recordId);
    // Returns false when the record was never gathered, for example when regen skipped gathering
    // because no record draws as instances.
    if (!space)
        return false;
    // A fresh clip stack for each call, seeded with at most one clip per top-level reference.
    std::deque<KyClipPoints*> clipStack;
    for (auto& entry : space->references) {
        const KyDisplayBlockReference& reference = *entry.second;
        const KcGeMatrix3d& matrix = reference.transform;
        const KcGeMatrix3d inverse = matrix.inverse();
        // A by-block reference (bits 24 and 25 equal to 1, as for 0x1000000) takes byBlockColour;
        // any other word is kept as it is.
        const uint32_t colour = ((reference.colour >> 24) & 3u) == 1 ? byBlockColour : reference.colour;
        KyClipPoints* clip = clipOfReference(reference, matrix, inverse);
        std::unique_ptr<KyTempPushClipPointsStack> pushed;
        // The push object's lifetime ends with this iteration, so each top-level reference starts
        // from its own clip only.
        if (clip)
            pushed.reset(new KyTempPushClipPointsStack(&clipStack, clip));
        // A null search space means no pick units are made here; buildInstanceSearchSpace adds
        // them after the whole model is built. The draw-order step starts at 1.0.
        addInstance(clipStack, reference.entityId.asOldId(), reference.blockRecordId, matrix, colour,
                    reference.layerId, reference.layerColour, double(reference.drawOrder), nullptr, 1.0);
    }
    return true;
}

// Recurses through nested references with the accumulated matrix, colour, layer and draw order.
// Instances go only to instanced spaces, but non-instanced blocks are still walked so that
// instanced blocks inside them are found.
bool KyDisplayBlockReocrdSpaces::addInstance(std::deque<KyClipPoints*>& clipStack, int64_t topEntityId,
                                             const KcDbObjectId& recordId, const KcGeMatrix3d& matrix,
                                             uint32_t colour, const KcDbObjectId& layerId,
                                             const KyLayerDisplayBlock* byLayerColour, double order,
                                             KyDisplayBlockReocrdInstanceSearchSpace* searchSpace, double step)
{
    // A block met again on the way down holds itself; past the nesting
    // depth, or the budget of its top-level reference, the rest of that
    // reference is left out.
    const KyBlockCallPath path(recordId);
    // The path object's lifetime spans the whole recursion below it, so the path holds every
    // record on the current way down.
    if (!path.entered() || !KyBlockCallPath::expand())
        return false;
    KyDisplayBlockReocrdSpace* space = getBlockRecordSpace(recordId);
    // The step handed to this block's own references shrinks with this block's entity count.
    const double childStep = KyBlockInstance::childDrawOrderStep(appendedEntityCount(recordId), step);
    // The parent clip is the stack top. It is null when the stack is empty or when a null was
    // pushed for a reference lying wholly inside its clip.
    KyClipPoints* parentClip = clipStack.empty() ? nullptr : clipStack.back();
    const KcGeMatrix3d inverse = matrix.inverse();
    std::unique_ptr<KyClipPoints> workClip;
    if (parentClip) {
        // A copy used only for the containment tests below, moved into this block's coordinates by
        // the inverse matrix and freed when the call returns.
        workClip.reset(parentClip->cloneOverlapObject());
        workClip->calcInMinMax(inverse);
    }

    if (space->instanced) {
        auto* instance = new KyDisplayBlockReocrdInstance();
        instance->transform = matrix;
        instance->colour = colour;
        // A null by-layer block falls back to the zero block, so draw code never meets a null
        // here.
        instance->byLayerColour = byLayerColour ? byLayerColour : zeroColourBlock();
        const LayerState layer = readLayer(layerId);
        // An unreadable layer shares the show word for layers without a record.
        instance->layerOn = layer.on ? layer.on : &Ky::stuLineGraphProperty::s_dwLayerIsShowFromEmptyLayerRec;
        instance->layerColour = layer.display ? layer.display : zeroColourBlock();
        // Clamped to ±10240 before narrowing to float; for example, 12000 is stored as 10240.
        instance->drawOrder = float(std::min(10240.0, std::max(-10240.0, order)));
        // A raw pointer into m_clips, which stays valid until clearModel.
        instance->clip = parentClip;
        instance->recordSpace = space;
        instance->layerId = layerId;
        // A multimap keyed by the top-level reference, so one reference can leave several
        // instances in one space; highlightBlockRef uses equal_range on this key.
        space->instances.emplace(topEntityId, instance);
        // Pick units are made only for edits, which pass a search space, and only when the block's
        // store is drawn and the search space has a display.
        if (searchSpace && space->drawn && searchSpace->displayHandle) {
            GraphUnitOptForSearchSpace builder(searchSpace->displayHandle);
            builder.SetDisplayParam(&searchSpace->displayParam);
            // The instance's address serves as the unit's id.
            builder.ReInitOpt(reinterpret_cast<int64_t>(instance));
            // The pick unit is the transformed diagonal of the block's extents. For example,
            // extents (0,0)–(3,4) under the identity give size 5.
            const KcGePoint3d low = matrix * KcGePoint3d(space->extentsMin[0], space->extentsMin[1], 0.0);
            const KcGePoint3d high = matrix * KcGePoint3d(space->extentsMax[0], space->extentsMax[1], 0.0);
            builder.SelectLine(low, high);
            instance->pickUnit = builder.GetLastGraphUnitData();
            instance->size = low.distanceTo(high);
        }
    }

    for (auto& entry : space->references) {
        const KyDisplayBlockReference& nested = *entry.second;
        KyClipPoints* passedClip = parentClip;
        bool pushNull = false;
        if (workClip) {
            // When the work clip reports unbounded, every nested reference of this block is
            // skipped.
            if (workClip->isUnbounded())
                continue;
            // Without min/max on the clip or valid extents on the reference, no test is made, and
            // the reference is passed the parent clip unchanged.
            if (workClip->isHaveMinMax() && nested.extentsValid) {
                double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
                workClip->getInMinMax(minX, minY, maxX, maxY);
                const BoxPlace place = placeInBox(nested, minX, minY, maxX, maxY);
                // A normal clip hides references lying apart. One lying wholly inside needs no
                // clip, so a null is pushed, and a crossing one keeps the clip.
                if (!workClip->isInverted()) {
                    if (place == BoxPlace::kApart)
                        continue;
                    if (place == BoxPlace::kInside)
                        pushNull = true;
                } else {
                    // An inverted clip hides references lying inside; one strictly apart needs no
                    // clip.
                    if (place == BoxPlace::kInside)
                        continue;
                    if (strictlyApart(nested, minX, minY, maxX, maxY))
                        pushNull = true;
                }
            }
        }
        if (pushNull)
            passedClip = nullptr;
        std::unique_ptr<KyTempPushClipPointsStack> nullPushed;
        // Pushing a null makes the stack top null, so deeper levels see no parent clip for this
        // branch.
        if (pushNull)
            nullPushed.reset(new KyTempPushClipPointsStack(&clipStack, nullptr));

        // A by-block nested reference takes both the parent's colour word and the parent's
        // by-layer block.
        const bool byBlock = ((nested.colour >> 24) & 3u) == 1;
        const uint32_t nestedColour = byBlock ? colour : nested.colour;
        const KyLayerDisplayBlock* nestedByLayer = byBlock ? byLayerColour : nested.layerColour;
        // Parent times child, so the nested block's coordinates map straight to world coordinates.
        const KcGeMatrix3d nestedMatrix = matrix * nested.transform;
        const KcGeMatrix3d nestedInverse = nestedMatrix.inverse();
        KyClipPoints* ownClip = clipOfReference(nested, nestedMatrix, nestedInverse);
        // The parent clip's loops and flags are copied into the nested reference's own clip. Only
        // the stack top is read as the parent clip, so this keeps the outer clip in force below.
        if (ownClip && passedClip) {
            const std::vector<KcArray<KcGePoint2d>*>& loops = passedClip->getAllClipPoints();
            const std::vector<bool>& flags = passedClip->getLoopFlags();
            for (size_t i = 0; i < loops.size(); ++i)
                ownClip->addData(*loops[i], flags[i]);
            ownClip->mergeMinMax(*passedClip, nestedInverse);
        }
        std::unique_ptr<KyTempPushClipPointsStack> ownPushed;
        if (ownClip)
            ownPushed.reset(new KyTempPushClipPointsStack(&clipStack, ownClip));
        // An entity on the zero layer inherits its parent's layer, unless the parent layer is
        // null.
        const KcDbObjectId nestedLayer = (nested.layerId == m_zeroLayerId && !layerId.isNull()) ? layerId : nested.layerId;
        // For example, parent order 5, child step 0.1 and nested draw order 3 give 5.3.
        const double nestedOrder = double(nested.drawOrder) * childStep + order;
        // The result is ignored; a branch that the call path refuses simply adds nothing.
        addInstance(clipStack, topEntityId, nested.blockRecordId, nestedMatrix, nestedColour, nestedLayer,
                    nestedByLayer, nestedOrder, searchSpace, childStep);
    }
    return true;
}

void KyDisplayBlockReocrdSpaces::buildInstanceSearchSpace()
{
    m_searchSpace->document = m_document;
    KyDispalyTable* table = m_document ? m_document->DispalyTable() : nullptr;
    if (!table)
        return;
    // Any earlier search display is removed before a new one is created.
    if (m_searchSpace->displayHandle)
        table->RemoveRcord(m_searchSpace->displayHandle);
    m_searchSpace->displayHandle = table->CreateRecord(m_document->GetView());
    // When no display can be made, no pick units are built; the null handle also makes addInstance
    // skip pick units during later edits.
    if (!m_searchSpace->displayHandle)
        return;
    auto* own = static_cast<KyDisplay::stuDisplayHandle*>(m_searchSpace->displayHandle);
    // The current view data is copied into the search display, so picks use the view that is on
    // screen.
    if (auto* current = static_cast<KyDisplay::stuDisplayHandle*>(m_document->DisplayHandle()))
        current->pViewData->copyTo(own->pViewData);
    GraphUnitOptForSearchSpace builder(m_searchSpace->displayHandle);
    builder.SetDisplayParam(&m_searchSpace->displayParam);
    // Only spaces that hold instances add pick units.
    for (auto& entry : m_recordSpaces)
        if (!entry.second->instances.empty())
            entry.second->addPickUnits(builder);
}

// ------------------------------------------------------------------- edits

bool KyDisplayBlockReocrdSpaces::isOwnTopLevelReference(const KcDbObject* object) const
{
    // Only a block reference owned directly by the shown space counts. With no space shown, every
    // call is refused.
    return object && !m_ownerSpaceId.isNull() && object->isA() == KcDbBlockReference::desc() &&
           object->ownerId() == m_ownerSpaceId;
}

// Removes the reference's old instances and then adds it back as a top-level reference, with pick
// units made right away.
bool KyDisplayBlockReocrdSpaces::upBlockRef(KcDbEntity* entity)
{
    std::unique_lock<std::shared_mutex> model(m_modelMutex);
    if (!isBuilt() || !isOwnTopLevelReference(entity))
        return false;
    const auto* reference = static_cast<const KcDbBlockReference*>(entity);
    const KcDbObjectId entityId = reference->objectId();
    for (auto& entry : m_recordSpaces)
        entry.second->removeBlockReference(entityId, m_searchSpace);
    const LayerState layer = readLayer(reference->layerId());
    // Returns true after the removal, so a reference that became invisible or frozen stays
    // removed.
    if (reference->visibility() != KcDb::kVisible || layer.frozen)
        return true;
    KyDisplayBlockReocrdSpace* owner = getBlockRecordSpace(m_ownerSpaceId);
    KyDisplayBlockReference* added = owner->addBlockReference(reference, layer.display);
    if (!added)
        return true;
    std::deque<KyClipPoints*> clipStack;
    KyClipPoints* clip = clipOfReference(*added, added->transform, added->transform.inverse());
    std::unique_ptr<KyTempPushClipPointsStack> pushed;
    if (clip)
        pushed.reset(new KyTempPushClipPointsStack(&clipStack, clip));
    // Same by-block rule as at regen: a top-level by-block reference gets 0xFFFFFFFF.
    const uint32_t colour = ((added->colour >> 24) & 3u) == 1 ? 0xFFFFFFFFu : added->colour;
    // Passing m_searchSpace makes addInstance build pick units for the new instances right away.
    addInstance(clipStack, entityId.asOldId(), added->blockRecordId, added->transform, colour, added->layerId,
                added->layerColour, double(added->drawOrder), m_searchSpace, 1.0);
    return true;
}

bool KyDisplayBlockReocrdSpaces::deleteBlockRef(KcDbObject* object)
{
    std::unique_lock<std::shared_mutex> model(m_modelMutex);
    if (!isBuilt() || !isOwnTopLevelReference(object))
        return false;
    for (auto& entry : m_recordSpaces)
        entry.second->removeBlockReference(object->objectId(), m_searchSpace);
    return true;
}

bool KyDisplayBlockReocrdSpaces::highlightBlockRef(KcDbObject* object, bool on)
{
    std::unique_lock<std::shared_mutex> model(m_modelMutex);
    if (!isBuilt() || !isOwnTopLevelReference(object))
        return false;
    // The same key that regen and upBlockRef store, as the top-level reference's old id.
    const int64_t key = object->objectId().asOldId();
    for (auto& entry : m_recordSpaces) {
        const auto range = entry.second->instances.equal_range(key);
        for (auto it = range.first; it != range.second; ++it)
            it->second->highlighted = on;
    }
    return true;
}

bool KyDisplayBlockReocrdSpaces::reRegenOneBlockRecord(const KcDbObjectId& recordId)
{
    std::unique_lock<std::shared_mutex> model(m_modelMutex);
    KyDisplayBlockReocrdSpace* space = isBuilt() ? findBlockRecordSpace(recordId) : nullptr;
    if (!space)
        return false;
    // Redraws only this record's store, with a stop test that never fires and with all set to
    // false.
    space->regenDisplay(m_document, [] { return false; }, false);
    return true;
}

void KyDisplayBlockReocrdSpaces::invalidVboVaoEbo()
{
    std::unique_lock<std::shared_mutex> model(m_modelMutex);
    if (!isBuilt())
        return;
    for (auto& entry : m_recordSpaces) {
        KyDisplayBlockReocrdSpace* space = entry.second;
        // Only drawn stores with a display are touched; the rest are left as they are.
        if (!space->drawn || !space->displayHandle)
            continue;
        static_cast<KyDisplay::stuDisplayHandle*>(space->displayHandle)->pSpaceData->invalidVboVaoEbo();
        // Marked dirty after its buffers are invalidated.
        space->dirty = true;
    }
    // Clip drawings are cleared as well.
    for (KyClipPoints* clip : m_clips)
        clip->clearDraw(true);
}

// ------------------------------------------------------------ snap, select

KcDbObjectId KyDisplayBlockReocrdSpaces::recordOfReference(const KcDbObjectId& referenceId) const
{
    // Gathered references are searched first; a reference not in the model falls back to reading
    // its block from the database.
    for (const auto& entry : m_recordSpaces) {
        const auto found = entry.second->references.find(referenceId);
        if (found != entry.second->references.end())
            return found->second->blockRecordId;
    }
    const KyIdListDirectReadObject read(referenceId);
    const auto* reference = KcDbBlockReference::cast(read.object());
    return reference ? reference->blockTableRecord() : KcDbObjectId::kNull;
}

const KyDisplayBlockReocrdSpace* KyDisplayBlockReocrdSpaces::blockStoreOfReference(const KcDbObjectId& referenceId)
{
    // Callers hold the model lock; null comes back unless the model is built and the store has a
    // display.
    if (!isBuilt())
        return nullptr;
    const KyDisplayBlockReocrdSpace* space = findBlockRecordSpace(recordOfReference(referenceId));
    return space && space->displayHandle ? space : nullptr;
}

void KyDisplayBlockReocrdSpaces::hitTestForOsnap(const KcDbObjectId& referenceId, const KcGeMatrix3d& transform,
                                                 const KcGePoint3d& point, const StopTest& stop,
                                                 const OsnapHit& hit, double aperture)
{
    std::vector<KcDbObjectId> hits;
    {
        // Held only while hits are collected. The hit callback runs after the lock is released, so
        // it is never called under the model lock.
        std::shared_lock<std::shared_mutex> model(m_modelMutex);
        const KyDisplayBlockReocrdSpace* space = blockStoreOfReference(referenceId);
        if (!space)
            return;
        const KcGeMatrix3d inverse = transform.inverse();
        // The point goes into block coordinates, and the aperture becomes the distance between the
        // transformed centre and edge. Under a uniform scale of 2 in the transform, an aperture of
        // 4 becomes 2.
        const KcGePoint3d centre = inverse * KcGePoint3d(point.x, point.y, 0.0);
        const KcGePoint3d edge = inverse * KcGePoint3d(point.x + aperture, point.y, 0.0);
        std::vector<int64_t> unitIds;
        // An empty stop test is replaced by one that never fires.
        KyDisplay::GetDataFromPointForFastExitWhenMessage(
            centre.x, centre.y, space->displayHandle, stop ? stop : [] { return false; },
            [&unitIds](SpaceData::stuGraphUnit* unit) {
                const Ky::KySubEntityIdArray* path = unit->subEntityIds();
                // A unit with a sub-entity path gives the path's first id; other units give their
                // own entity id.
                unitIds.push_back(path && path->usCount > 0 ? path->pIds[0] : unit->llEntityId);
            },
            centre.distanceTo(edge), false, 0, SpaceData::kGetCross);
        for (int64_t raw : unitIds) {
            KcDbObjectId id;
            id.setFromOldId(raw);
            const KyIdListDirectReadObject read(id);
            // Nested block references and ids that cannot be read are left out of the hits.
            if (read.object() && read.object()->isA() != KcDbBlockReference::desc())
                hits.push_back(id);
        }
    }
    if (!hit)
        return;
    for (const KcDbObjectId& id : hits)
        hit(transform, id);
}

bool KyDisplayBlockReocrdSpaces::isFenceSelectInstance(double x1, double y1, double x2, double y2,
                                                       const KcDbObjectId& referenceId, const KcGeMatrix2d& matrix,
                                                       const KcArray<KcGePoint3d>& fence)
{
    std::shared_lock<std::shared_mutex> model(m_modelMutex);
    const KyDisplayBlockReocrdSpace* space = blockStoreOfReference(referenceId);
    if (!space)
        return false;
    auto* handle = static_cast<KyDisplay::stuDisplayHandle*>(space->displayHandle);
    // The given matrix is composed with the store's small-coordinates-to-doc matrix, flattened to
    // XY, before the fence test.
    const KcGeMatrix2d rotation = matrix * handle->pViewData->getSmallCoordinatesToDoc().convertToLocalXYPlane();
    // The unit list belongs to the unique_ptr and is freed on every return.
    std::unique_ptr<SpaceDataForGet> units(KyDisplay::GetFastSelectData(x1, y1, x2, y2, space->displayHandle,
                                                                        SpaceData::GetFlag(1), true, 0));
    // Returns true at the first unit the fence selects.
    for (SpaceData::stuGraphUnit* unit = units ? units->Data() : nullptr; unit; unit = unit->pNext)
        if (handle->pSpaceData->IsFenceSelect(unit, &rotation, &fence))
            return true;
    return false;
}

bool KyDisplayBlockReocrdSpaces::isAllInRectInstance(const KcDbObjectId& referenceId, const KcGeMatrix3d& transform,
                                                     double x1, double y1, double x2, double y2, int mode,
                                                     KyWindowsSelectResult* result)
{
    std::shared_lock<std::shared_mutex> model(m_modelMutex);
    const KyDisplayBlockReocrdSpace* space = blockStoreOfReference(referenceId);
    if (!space)
        return false;
    const KcGeMatrix3d inverse = transform.inverse();
    // The rectangle corners are moved into block coordinates before the test.
    const KcGePoint3d a = inverse * KcGePoint3d(x1, y1, 0.0);
    const KcGePoint3d b = inverse * KcGePoint3d(x2, y2, 0.0);
    // Mode 2 asks whether everything is inside the rectangle and fills result. Every other mode
    // returns true when the fast select finds any unit at all.
    if (mode == 2)
        return KyDisplay::IsAllInRect(a.x, a.y, b.x, b.y, space->displayHandle, result);
    std::unique_ptr<SpaceDataForGet> units(KyDisplay::GetFastSelectData(a.x, a.y, b.x, b.y, space->displayHandle,
                                                                        SpaceData::GetFlag(mode), false, 0));
    return units && units->Data();
}
