// The geometric selection over a display handle's spatial store: which
// entities lie in or cross a rectangle (kcedSSSelectInRect), whether a block
// reference lies in a window (kcedSSIsBlockInWindow), and whether a fence
// crosses an entity (kcedSSIsOnFence). The selection sets these fill live
// in KySelectionSetImp.cpp; the store itself in the graphics subsystem.
//
// The rectangle is searched twice: the units the store holds for entities,
// then the pick boxes of instanced block drawings, each reported as its
// top-level reference of the current space. The display handle's lock is
// held only while ids and reference paths are copied out of a result, and
// taken before the query reads the view's mapping, so that a re-base of the
// store on the OpenGL thread falls wholly before or after; entities are
// opened and instances tested with no handle lock held. An entity found
// twice counts once.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CKyLogicTree.h"
#include "KcDbBlockReference.h"
#include "KcDbEntity.h"
#include "KcDbEntityImp.h"
#include "KcDbObjectPointer.h"
#include "KcGeMatrix2d.h"
#include "KernelData.h"
#include "KyDisplay.h"
#include "KyDisplayBlockReocrdSpaces.h"
#include "KyIdListDirectObject.h"
#include "KyLayerLock.h"
#include "KyLayoutViewport.h"
#include "KySelectionSetEngine.h"
#include "KySubEntityIdArray.h"
#include "KyViewArx.h"
#include "KyViewData.h"
#include "KyWindowsSelectResult.h"
#include "SpaceData.h"

namespace
{
// A chain of block references from the innermost to the top-level one of the
// current space.
using KySelRefChain = std::vector<KcDbObjectId>;

// One instanced drawing of a block: the innermost reference and the
// transform from its block to the drawing.
struct KySelInstanceRecord
{
    KcDbObjectId innermost;
    KcDbObjectId topLevel;
    KcGeMatrix3d transform;
};

KcDbObjectId kySelIdOfValue(int64_t value)
{
    KcDbObjectId id;
    id.setFromOldId(value);
    return id;
}

// The unit's chain: its own entity followed by the references of its path.
KySelRefChain kySelChainOf(const SpaceData::stuGraphUnit* unit)
{
    KySelRefChain chain;
    chain.push_back(kySelIdOfValue(unit->llEntityId));
    const Ky::KySubEntityIdArray* path = unit->subEntityIds();
    if (path && path->pIds)
        for (uint16_t i = 0; i < path->usCount; ++i)
            chain.push_back(kySelIdOfValue(path->pIds[i]));
    return chain;
}

// The composed transform of a chain whose every id opens as a block
// reference: the innermost reference's flat block transform first, each
// enclosing one's on top. False when one does not open as a reference.
bool kySelComposeChain(const KySelRefChain& chain, KySelInstanceRecord& record)
{
    if (chain.empty())
        return false;
    KcGeMatrix3d transform;
    for (size_t i = 0; i < chain.size(); ++i) {
        if (chain[i].isNull())
            return false;
        KcDbObjectPointer<KcDbBlockReference> reference(chain[i], KcDb::kForRead);
        if (reference.m_openStatus != Kcad::eOk)
            return false;
        const KcGeMatrix3d step = reference.m_pObject->blockTransform(i == 0);
        transform = i == 0 ? step : step * transform;
    }
    record.innermost = chain.front();
    record.topLevel = chain.back();
    record.transform = transform;
    return true;
}

bool kySelIsBlockReference(const KcDbObjectId& id, bool exactly)
{
    const KyIdListDirectReadObject read(id);
    const KcDbObject* object = read.object();
    if (!object)
        return false;
    return exactly ? object->isA() == KcDbBlockReference::desc() : KcDbBlockReference::cast(object) != nullptr;
}

// The instanced display of the display's view; null without one (a view
// without a window has none).
KyDisplayBlockReocrdSpaces* kySelInstancesOf(void* display)
{
    auto* view = dynamic_cast<KyViewArx*>(KyDisplay::TraitsView(display));
    return view ? view->getOpenGLInstanceDraw() : nullptr;
}

KyDisplayLock* kySelLockOf(void* display)
{
    return &static_cast<KyDisplay::stuDisplayHandle*>(display)->lock;
}

SpaceData* kySelStoreOf(void* display)
{
    return static_cast<KyDisplay::stuDisplayHandle*>(display)->pSpaceData;
}

// Calls `visit` with every unit of the entity chain of `unit`.
template <class Visit>
void kySelForEntityUnits(SpaceData::stuGraphUnit* unit, Visit&& visit)
{
    for (SpaceData::stuGraphUnit* before = unit->pPrevOfEntity; before; before = before->pPrevOfEntity)
        visit(before);
    for (SpaceData::stuGraphUnit* after = unit; after; after = after->pNextOfEntity)
        visit(after);
}

// What the display keeps of an entity, copied under the handle's shared
// lock: the chains of the instanced drawings among its units, and the
// answers of `ownTest` for its own unit.
struct KySelEntityUnits
{
    bool hasUnits = false;
    bool onlySelectLines = true;
    bool ownPasses = false;
    std::vector<KySelRefChain> chains;
};

template <class OwnTest>
KySelEntityUnits kySelReadEntityUnits(void* display, const KcDbObjectId& entityId, bool chainsOnlyOfReferences,
                                      OwnTest&& ownTest)
{
    KySelEntityUnits read;
    KyDisplayLock::Shared hold(kySelLockOf(display));
    const KyIdListDirectReadObject direct(entityId);
    const auto* entity = KcDbEntity::cast(direct.object());
    if (!entity)
        return read;
    SpaceData::stuGraphUnit* own = entity->getKcDbEntityImp()->GetGraphUnit();
    if (!own)
        return read;
    read.hasUnits = true;
    read.ownPasses = ownTest(own);
    const bool gather = !chainsOnlyOfReferences || entity->isA() == KcDbBlockReference::desc();
    kySelForEntityUnits(own, [&](SpaceData::stuGraphUnit* unit) {
        if (unit->kind() != SpaceData::kSelectLine) {
            read.onlySelectLines = false;
            return;
        }
        if (gather)
            read.chains.push_back(kySelChainOf(unit));
    });
    return read;
}

// The records of the chains, each once per innermost reference and transform.
std::vector<KySelInstanceRecord> kySelRecordsOf(const std::vector<KySelRefChain>& chains)
{
    std::vector<KySelInstanceRecord> records;
    for (const KySelRefChain& chain : chains) {
        KySelInstanceRecord record;
        if (kySelComposeChain(chain, record))
            records.push_back(record);
    }
    return records;
}

// The box of the four corners of (x1, y1)-(x2, y2) under `transform`.
void kySelTransformedBox(const KcGeMatrix3d& transform, double x1, double y1, double x2, double y2, double out[4])
{
    const KcGePoint3d corners[4] = {KcGePoint3d(x1, y1, 0), KcGePoint3d(x2, y1, 0), KcGePoint3d(x2, y2, 0),
                                    KcGePoint3d(x1, y2, 0)};
    for (int i = 0; i < 4; ++i) {
        const KcGePoint3d p = transform * corners[i];
        out[0] = i == 0 ? p.x : std::min(out[0], p.x);
        out[1] = i == 0 ? p.y : std::min(out[1], p.y);
        out[2] = i == 0 ? p.x : std::max(out[2], p.x);
        out[3] = i == 0 ? p.y : std::max(out[3], p.y);
    }
}

// Whether the first entity-type condition (5020) of the list rules block
// references out: its text, upper-cased, does not name INSERT.
bool kySelFilterRulesOutReferences(const resbuf* filter)
{
    for (const resbuf* node = filter; node; node = node->next) {
        if (node->type != 5020)
            continue;
        std::string text = node->value.string ? node->value.string : "";
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        return text.find("INSERT") == std::string::npos;
    }
    return false;
}

bool kySelPasses(const CKyLogicTree* tree, const KcDbObjectId& id)
{
    return !tree || tree->IsTure(id);
}
} // namespace

namespace Ky
{
KySelectionViewValues::KySelectionViewValues(void* display)
{
    KyViewData* live = display ? KyLayoutViewport::ViewDataOf(display) : nullptr;
    if (!live)
        return;
    if (Ky::isOpenGlThread()) {
        m_view = live;
        return;
    }
    m_copy.reset(new KyViewData(nullptr, 1.0, 1.0, 0));
    live->copySnapshot(*m_copy);
    m_view = m_copy.get();
}

KySelectionViewValues::~KySelectionViewValues() = default;

void kcedSSHighlight(const KcDbObjectId& entityId, void* data, KySelectionHighlight callback)
{
    KcDbObjectPointer<KcDbEntity> entity(entityId, KcDb::kForWrite);
    if (entity.m_openStatus != Kcad::eOk)
        return;
    if (callback && callback(entity.m_pObject, true, data))
        return;
    entity.m_pObject->highlight(KcDbFullSubentPath::kNullSubent, false);
}

bool kcedSSIsBlockInWindow(double x1, double y1, double x2, double y2, void* display,
                           const KcDbObjectId& referenceId, bool wholeReference)
{
    if (!display)
        return false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    if (wholeReference) {
        const KySelectionViewValues view(display);
        if (!view.get())
            return false;
        const KcGePoint3d a = view.get()->DToL(KcGePoint3d(x1, y1, 0));
        const KcGePoint3d b = view.get()->DToL(KcGePoint3d(x2, y2, 0));
        minX = std::min(a.x, b.x);
        minY = std::min(a.y, b.y);
        maxX = std::max(a.x, b.x);
        maxY = std::max(a.y, b.y);
        SpaceData::ProcRangeToMaxSpace(minX, minY, maxX, maxY);
    }
    SpaceData* store = kySelStoreOf(display);
    // A reference drawn only by instancing has nothing but its pick boxes in
    // the view's store: then those boxes must lie in the window.
    bool boxesInside = true;
    const KySelEntityUnits units =
        kySelReadEntityUnits(display, referenceId, true, [&](SpaceData::stuGraphUnit* own) {
            if (!wholeReference)
                return true;
            kySelForEntityUnits(own, [&](SpaceData::stuGraphUnit* unit) {
                if (unit->kind() == SpaceData::kSelectLine)
                    boxesInside = boxesInside && unit->dX >= minX && unit->dY >= minY &&
                                  unit->dX + unit->fWidth <= maxX && unit->dY + unit->fHeight <= maxY;
            });
            return store->IsNeedGetForWindowSelect(minX, minY, maxX, maxY, own);
        });
    if (!units.hasUnits || units.chains.empty())
        return true;
    if (wholeReference && !(units.onlySelectLines ? boxesInside : units.ownPasses))
        return false;
    KyDisplayBlockReocrdSpaces* instances = kySelInstancesOf(display);
    const std::vector<KySelInstanceRecord> records = kySelRecordsOf(units.chains);
    if (records.empty())
        return true;
    if (!instances)
        return false;
    KyWindowsSelectResult counted;
    for (const KySelInstanceRecord& record : records)
        if (!instances->isAllInRectInstance(record.innermost, record.transform, x1, y1, x2, y2, kSelectWindow,
                                            &counted))
            return false;
    return counted.isOne();
}

bool kcedSSIsOnFence(const KcGeMatrix3d& docToSmall, double minX, double minY, double maxX, double maxY,
                     const double box[4], const KcArray<KcGePoint3d>& fence, void* display,
                     const KcDbObjectId& entityId)
{
    if (!display)
        return false;
    SpaceData* store = kySelStoreOf(display);
    const KySelEntityUnits units = kySelReadEntityUnits(display, entityId, false, [&](SpaceData::stuGraphUnit* own) {
        return store->IsNeedGetForFenceSelect(minX, minY, maxX, maxY, &fence, own);
    });
    if (units.ownPasses)
        return true;
    KyDisplayBlockReocrdSpaces* instances = kySelInstancesOf(display);
    if (!instances)
        return false;
    for (const KySelInstanceRecord& record : kySelRecordsOf(units.chains)) {
        const KcGeMatrix2d toView = (docToSmall * record.transform).convertToLocalXYPlane();
        double inBlock[4];
        kySelTransformedBox(record.transform.inverse(), box[0], box[1], box[2], box[3], inBlock);
        if (instances->isFenceSelectInstance(inBlock[0], inBlock[1], inBlock[2], inBlock[3], record.innermost,
                                             toView, fence))
            return true;
    }
    return false;
}

bool kcedSSSelectInRect(double x1, double y1, double x2, double y2, KySelectionFinds& finds, bool highlight,
                        int queryKind, void* display, const CKyLogicTree* tree, const resbuf* filterList,
                        bool& found, bool firstOnly, bool rejectLocked, void* highlightData,
                        KySelectionHighlight highlightCallback)
{
    found = false;
    if (!display)
        return !finds.empty();
    const bool window = queryKind == kSelectWindow;
    const auto mode = SpaceData::GetFlag(window ? kSelectWindow : kSelectCrossing);

    // The entities of the units, copied before the store's lock is let go.
    // The hold begins before the query reads the view's mapping, so that a
    // re-base of the store on the OpenGL thread falls wholly before or after.
    std::vector<KcDbObjectId> ids;
    {
        KyDisplayLock::Exclusive hold(kySelLockOf(display));
        std::unique_ptr<SpaceDataForGet> units(KyDisplay::GetFastSelectData(x1, y1, x2, y2, display, mode, true, 0));
        for (SpaceData::stuGraphUnit* unit = units ? units->Data() : nullptr; unit; unit = unit->pNext) {
            if (!window && unit->kind() == SpaceData::kSelectLine)
                continue;
            const KcDbObjectId id = kySelIdOfValue(SpaceData::getMainEntityId(unit));
            if (!id.isNull())
                ids.push_back(id);
        }
    }
    auto join = [&](const KcDbObjectId& id) {
        finds.insert(id);
        if (highlight)
            kcedSSHighlight(id, highlightData, highlightCallback);
        found = true;
    };
    for (const KcDbObjectId& id : ids) {
        if (finds.count(id))
            continue;
        if (rejectLocked && GetEntityLayerLockValue(id) == 1)
            continue;
        if (!kySelPasses(tree, id))
            continue;
        if (window && kySelIsBlockReference(id, false) && !kcedSSIsBlockInWindow(x1, y1, x2, y2, display, id, false))
            continue;
        join(id);
        if (firstOnly)
            break;
    }
    if (firstOnly && !finds.empty())
        return true;
    if (kySelFilterRulesOutReferences(filterList))
        return !finds.empty();

    // The instance pass: the pick boxes of instanced drawings in the rectangle.
    std::vector<KySelRefChain> chains;
    {
        KyDisplayLock::Exclusive hold(kySelLockOf(display));
        std::unique_ptr<SpaceDataForGet> units(KyDisplay::GetSubEntityData(
            x1, y1, x2, y2, display, SpaceData::kGetBox, true, uint32_t(SpaceData::kSelectLine) << 8));
        for (SpaceData::stuGraphUnit* unit = units ? units->Data() : nullptr; unit; unit = unit->pNext)
            if (unit->kind() == SpaceData::kSelectLine)
                chains.push_back(kySelChainOf(unit));
    }
    if (chains.empty())
        return !finds.empty();
    std::multimap<KcDbObjectId, KySelInstanceRecord> entries;
    for (const KySelInstanceRecord& record : kySelRecordsOf(chains))
        entries.emplace(record.innermost, record);
    KyDisplayBlockReocrdSpaces* instances = kySelInstancesOf(display);
    KySelectionFinds accepted;
    for (const auto& entry : entries) {
        const KySelInstanceRecord& record = entry.second;
        if (finds.count(record.topLevel) || accepted.count(record.topLevel))
            continue;
        if (rejectLocked && GetEntityLayerLockValue(record.topLevel) == 1)
            continue;
        if (!kySelPasses(tree, record.topLevel))
            continue;
        if (!instances || !instances->isAllInRectInstance(record.innermost, record.transform, x1, y1, x2, y2,
                                                          int(mode), nullptr))
            continue;
        accepted.insert(record.topLevel);
    }
    for (const KcDbObjectId& id : accepted) {
        if (finds.count(id))
            continue;
        if (window && !kcedSSIsBlockInWindow(x1, y1, x2, y2, display, id, true))
            continue;
        join(id);
        if (firstOnly)
            break;
    }
    return !finds.empty();
}
} // namespace Ky
