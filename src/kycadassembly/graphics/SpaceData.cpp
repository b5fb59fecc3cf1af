// The store's core: construction and reset, the pool of graph units, filing a
// unit's box into the grid of levels and panes (private buckets that grow by
// size class, public blocks for boxes over several panes, a new level when a
// full bucket splits), taking units out again, entity chains and clip
// boundaries. Entry points: the constructor, AddGraphUnit/Add/AddData,
// DelGrapUnit/Del/Free, ReSet and the Static-object list.
// Invariants: filing itself never allocates — reserveForFiling reserves every
// record a filing takes first, so a unit is filed whole or not at all; every
// entry point that changes the grid holds the display lock exclusively.
// The rest of the class: units and their records are built and freed in
// SpaceDataRecords.cpp, the grid's free lists are in SpaceDataFreeLists.cpp,
// segment clipping in SpaceDataClip.cpp, grid geometry and region tests in
// SpaceDataRegions.cpp, queries in SpaceDataQuery.cpp and SpaceDataHitTests.cpp.
#include "SpaceData.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "KyClipPoints.h"
#include "KyDisplayLock.h"
#include "KySubEntityIdArray.h"
#include "SpaceDataChains.h"
#include "SpaceDataGrid.h"

// The unit's seven pointer-sized fields, its box and the flag word with the
// byte-sized fields: no padding on 64-bit targets.
static_assert(sizeof(void*) != 8 || sizeof(SpaceData::stuGraphUnit) == 88, "graphic unit layout");
// Grid records live in slabs and carry no list of all records: a public
// block is four links, its mask, capacity and first free slot before slots of
// two words, a private bucket its mask, capacity, pane and first free slot.
static_assert(sizeof(void*) != 8 || offsetof(SpaceData::stuPublicData, units) == 40, "public block layout");
static_assert(sizeof(void*) != 8 || offsetof(SpaceData::stuPrivateData, units) == 16, "private bucket layout");
// A pane keeps its private record's kind in the record pointer's low bits.
static_assert(sizeof(void*) != 8 || sizeof(SpaceData::stuSearchPane) == 24, "pane layout");
static_assert(alignof(SpaceData::stuPrivateData) > SpaceData::stuSearchPane::c_uiKindMask &&
                  alignof(SpaceData::stuSearchSpaceUnit) > SpaceData::stuSearchPane::c_uiKindMask,
              "a pane's record pointers leave the kind bits free");

namespace
{
using KySpaceDataGrid::bucketOf;
using KySpaceDataGrid::classHolding;
using KySpaceDataGrid::classOf;
using KySpaceDataGrid::dataBlockOf;
using KySpaceDataGrid::fileInSlot;
using KySpaceDataGrid::fullMaskOf;
using KySpaceDataGrid::isOpen;
using KySpaceDataGrid::paneRange;
using KySpaceDataGrid::publicBlockOf;
using KySpaceDataGrid::publicClassHolding;
using KySpaceDataGrid::ListedLinks;
using KySpaceDataGrid::OpenLinks;

constexpr uint32_t kLeafByteNum = 12;

using Unit = SpaceData::stuGraphUnit;

// The far edge of a box side; an extent of nothing or less ends the side
// where it starts, so that the box is filed in the cell of its position.
double spaceDataFarEdge(double low, double extent)
{
    return low + std::max(0.0, extent);
}

void unitPaneRange(const Unit* unit, const SpaceData::stuSearchSpaceUnit& level, uint32_t& firstRow,
                   uint32_t& firstColumn, uint32_t& lastRow, uint32_t& lastColumn)
{
    paneRange(unit->dX, unit->dY, spaceDataFarEdge(unit->dX, unit->fWidth), spaceDataFarEdge(unit->dY, unit->fHeight),
              level, firstRow, firstColumn, lastRow, lastColumn);
}

// Whether a side of a unit's box, from `low` over `extent`, meets the root's
// span: the clipped side is not empty (strict comparisons), or, when the
// extent rounded to nothing, its position lies in the span.
bool spaceDataSideMeetsRoot(double low, float extent, double rootLow, double rootHigh)
{
    const double high = low + double(extent);
    if (high > low)
        return std::min(rootHigh, high) > rootLow && rootHigh > std::max(0.0, low);
    return low >= rootLow && low < rootHigh;
}

bool boxInsideLevel(double x, double y, double width, double height, const SpaceData::stuSearchSpaceUnit& level)
{
    return x >= level.uiX1 && y >= level.uiY1 && x + width <= level.uiX2 && y + height <= level.uiY2;
}

// The child level of a pane as a split would make it.
void setChildBox(SpaceData::stuSearchSpaceUnit& child, const SpaceData::stuSearchSpaceUnit& level, uint32_t row,
                 uint32_t column)
{
    child.uiX1 = level.uiX1 + (column << level.uiByteNum);
    child.uiY1 = level.uiY1 + (row << level.uiByteNum);
    child.uiX2 = child.uiX1 + (1u << level.uiByteNum);
    child.uiY2 = child.uiY1 + (1u << level.uiByteNum);
    child.uiByteNum = level.uiByteNum - 3;
    child.uiIsLeaf = child.uiByteNum <= kLeafByteNum ? 1 : 0;
}

struct Box
{
    double x1, y1, x2, y2;
};

// What filing needs of the free lists.
struct FilingNeed
{
    size_t buckets[SpaceData::c_uiPrivateClasses] = {};
    size_t blocks[SpaceData::c_uiPublicClasses] = {};
    size_t levels = 0;
    size_t items = 0;
};

// The buckets a pane's bucket passes through while `units` units are filed
// into it one by one: one of each class up to the one that holds them.
void planBucketGrowth(uint32_t units, FilingNeed& need)
{
    for (uint32_t sizeClass = 0; sizeClass <= classHolding(units); ++sizeClass)
        ++need.buckets[sizeClass];
}

// The public blocks a fresh pane takes while `units` units are filed into it
// one by one: full blocks of c_uiPublicSlots, each grown through every class,
// and the last one grown to the class that holds the rest.
void planPublicBlocks(uint32_t units, FilingNeed& need)
{
    for (; units > 0; units -= std::min(units, SpaceData::c_uiPublicSlots))
        for (uint32_t sizeClass = 0; sizeClass <= publicClassHolding(units); ++sizeClass)
            ++need.blocks[sizeClass];
}

// The records a fresh level needs for `boxes`, filed in their order; all of
// them in one pane overflow its bucket once more.
void planFreshLevel(const SpaceData::stuSearchSpaceUnit& level, const Box* boxes, size_t boxCount, FilingNeed& need)
{
    uint32_t privateCount[64] = {};
    uint32_t publicCount[64] = {};
    for (const Box* box = boxes; box != boxes + boxCount; ++box) {
        uint32_t r1, c1, r2, c2;
        paneRange(box->x1, box->y1, box->x2, box->y2, level, r1, c1, r2, c2);
        if (!level.uiIsLeaf && r1 == r2 && c1 == c2) {
            ++privateCount[r1 * 8 + c1];
            continue;
        }
        for (uint32_t row = r1; row <= r2; ++row)
            for (uint32_t column = c1; column <= c2; ++column)
                ++publicCount[row * 8 + column];
    }
    for (uint32_t pane = 0; pane < 64; ++pane) {
        planPublicBlocks(publicCount[pane], need);
        if (privateCount[pane] == 0)
            continue;
        planBucketGrowth(std::min(privateCount[pane], SpaceData::c_uiPrivateSlots), need);
        if (privateCount[pane] > SpaceData::c_uiPrivateSlots) {
            ++need.levels;
            ++need.items;
            SpaceData::stuSearchSpaceUnit child{};
            setChildBox(child, level, pane / 8, pane % 8);
            planFreshLevel(child, boxes, boxCount, need);
        }
    }
}

} // namespace

// ---------------------------------------------------------------- construction

SpaceData::SpaceData(KyViewBase* view) : m_pView(view)
{
    std::memset(&m_searchSpace, 0, sizeof(m_searchSpace));
    resetRoot();
    m_pCurSearchSpace = &m_searchSpace;
    std::memset(m_dataTemplate, 0, sizeof(m_dataTemplate));
    std::memset(m_publicTemplate, 0, sizeof(m_publicTemplate));
    for (uint32_t i = 0; i < 32; ++i) {
        m_dataTemplate[i].uiIndex = i;
        m_dataTemplate[i].bPooled = true;
    }
    for (uint32_t i = 0; i < c_uiPublicSlots; ++i)
        m_publicTemplate[i].uiNextAndIndex = i;
    m_uiDataTemplateLength = sizeof(m_dataTemplate);
    m_uiPublicTemplateLength = sizeof(m_publicTemplate);
    m_uiRetFlag = c_uiRetFlagMinCount;
    std::memset(&m_staticObjectHead, 0, sizeof(m_staticObjectHead));
    InitMemPoolsNewDraw();
}

SpaceData::~SpaceData()
{
    FreeAllData();
    FreeAllDiGui();
    FreeAllPrivate();
    FreeAllPublic();
    FreeAllSearchSpace();
    ClearStaticObject();
    ClearClipPoints();
    // The units gave their ranges back above.
    releaseMemPools();
}

void SpaceData::resetRoot()
{
    m_searchSpace.uiX1 = c_uiX1;
    m_searchSpace.uiY1 = c_uiY1;
    m_searchSpace.uiX2 = c_uiX2;
    m_searchSpace.uiY2 = c_uiY2;
    m_searchSpace.uiByteNum = c_uiSpaceByteNum;
    m_searchSpace.uiIsLeaf = 0;
}

size_t SpaceData::dataBlockCount() const
{
    size_t count = 0;
    for (const stuData* block = m_pDataHead; block; block = block->pNextAll)
        ++count;
    return count;
}

size_t SpaceData::privateBucketCount() const
{
    size_t count = 0;
    for (size_t each : m_privateCount)
        count += each;
    return count;
}

size_t SpaceData::freePrivateBucketCount() const
{
    size_t count = 0;
    for (size_t free : m_freePrivateCount)
        count += free;
    return count;
}

// ---------------------------------------------------------------- units

SpaceData::stuGraphUnit* SpaceData::allocUnit(bool usePool)
{
    if (!usePool)
        return static_cast<stuGraphUnit*>(std::calloc(1, sizeof(stuGraphUnit)));
    if (!m_pDataFree) {
        auto* block = static_cast<stuData*>(std::calloc(1, sizeof(stuData)));
        if (!block)
            return nullptr;
        block->pNextAll = m_pDataHead;
        m_pDataHead = block;
        std::memcpy(block->units, m_dataTemplate, sizeof(m_dataTemplate));
        for (int i = 1; i < 31; ++i)
            block->units[i].pPrevOfEntity = &block->units[i + 1];
        block->pFreeUnit = &block->units[1];
        m_pDataFree = block;
        return &block->units[0];
    }
    stuData* block = m_pDataFree;
    stuGraphUnit* unit = block->pFreeUnit;
    block->pFreeUnit = unit->pPrevOfEntity;
    unit->pPrevOfEntity = nullptr;
    if (!block->pFreeUnit) {
        m_pDataFree = block->pNextFree;
        block->pNextFree = nullptr;
    }
    return unit;
}

void SpaceData::freeUnitToPool(stuGraphUnit* unit)
{
    if (unit == m_pReservedFor)
        m_pReservedFor = nullptr;
    forgetUnclippedBox(unit);
    FreePropData(unit);
    const uint32_t index = unit->uiIndex;
    std::memset(static_cast<void*>(unit), 0, sizeof(stuGraphUnit));
    unit->uiIndex = index;
    unit->bPooled = true;
    stuData* block = dataBlockOf(unit);
    const bool hadNoFree = block->pFreeUnit == nullptr;
    unit->pPrevOfEntity = block->pFreeUnit;
    block->pFreeUnit = unit;
    if (hadNoFree) {
        block->pNextFree = m_pDataFree;
        m_pDataFree = block;
    }
}

// ---------------------------------------------------------------- filing

bool SpaceData::reserveForFiling(double x, double y, double width, double height)
{
    // Walks the box down as AddData and Add would, counting the records it
    // takes from the free lists; a split is planned over the bucket's units
    // and the new one.
    FilingNeed need;
    const stuSearchSpaceUnit* level = boxInsideLevel(x, y, width, height, *m_pCurSearchSpace)
                                          ? m_pCurSearchSpace
                                          : &m_searchSpace;
    const Box box{x, y, spaceDataFarEdge(x, width), spaceDataFarEdge(y, height)};
    while (level) {
        uint32_t r1, c1, r2, c2;
        paneRange(box.x1, box.y1, box.x2, box.y2, *level, r1, c1, r2, c2);
        if (level->uiIsLeaf || r1 != r2 || c1 != c2) {
            for (uint32_t row = r1; row <= r2; ++row) {
                for (uint32_t column = c1; column <= c2; ++column) {
                    const stuPublicData* open = level->panes[row * 8 + column].pPublicFree;
                    if (!open)
                        ++need.blocks[0];
                    else if (!open->freeUnit())
                        ++need.blocks[classOf(open) + 1];
                }
            }
            break;
        }
        const stuSearchPane& pane = level->panes[r1 * 8 + c1];
        if (pane.privateKind() == kPrivateNone) {
            ++need.buckets[0];
            break;
        }
        if (pane.privateKind() == kPrivateLevel) {
            ++need.items;
            level = pane.childLevel();
            continue;
        }
        const stuPrivateData* bucket = pane.bucket();
        if (bucket->uiMask != fullMaskOf(bucket))
            break;
        if (bucket->ucCapacity < c_uiPrivateSlots) {
            ++need.buckets[classOf(bucket) + 1];
            break;
        }
        ++need.levels;
        ++need.items;
        stuSearchSpaceUnit child{};
        setChildBox(child, *level, r1, c1);
        // On the stack: planning must not allocate, or a failure would throw.
        Box boxes[33];
        for (size_t i = 0; i < 32; ++i) {
            const stuGraphUnit* unit = bucket->units[i].pGraphUnit;
            boxes[i] = {unit->dX, unit->dY, spaceDataFarEdge(unit->dX, unit->fWidth),
                        spaceDataFarEdge(unit->dY, unit->fHeight)};
        }
        boxes[32] = box;
        planFreshLevel(child, boxes, 33, need);
        break;
    }
    return reserveRecords(need.buckets, need.blocks, need.levels, need.items);
}

SpaceData::stuPrivateData* SpaceData::growBucket(stuPrivateData* bucket, stuSearchPane& pane)
{
    stuPrivateData* larger = nullptr;
    assert(m_pPrivateFree[classOf(bucket) + 1] && "filing takes only reserved buckets");
    NewPrivate(larger, classOf(bucket) + 1);
    // The bucket is full: its units fill slots 0 .. capacity - 1, and the
    // free chain of the larger one goes on from there.
    for (uint32_t i = 0; i < bucket->ucCapacity; ++i) {
        stuGraphUnit* unit = bucket->units[i].pGraphUnit;
        larger->units[i].pGraphUnit = unit;
        unit->pSearchLink = &larger->units[i];
    }
    larger->uiMask = bucket->uiMask;
    larger->setFreeUnit(&larger->units[bucket->ucCapacity]);
    larger->pPane = &pane;
    pane.setBucket(larger);
    DelPrivate(bucket);
    return larger;
}

SpaceData::stuPublicData* SpaceData::growPublicBlock(stuPublicData* block)
{
    stuPublicData* larger = nullptr;
    assert(m_pPublicFree[classOf(block) + 1] && "filing takes only reserved blocks");
    NewPublic(larger, classOf(block) + 1);
    // Every slot is taken: the units fill slots 0 .. capacity - 1, and the
    // free chain of the larger block goes on from there.
    for (uint32_t i = 0; i < block->ucCapacity; ++i) {
        stuPubUnit* slot = &block->units[i];
        stuPubUnit* moved = &larger->units[i];
        moved->pGraphUnit = slot->pGraphUnit;
        moved->setNextOfGraphUnit(slot->nextOfGraphUnit());
        // The unit reaches the slot from its first slot or a slot of another
        // pane of its level; a unit spans at most 64 panes.
        void** link = &slot->pGraphUnit->pSearchLink;
        stuPubUnit* each = static_cast<stuPubUnit*>(*link);
        if (each == slot) {
            *link = moved;
        } else {
            while (each->nextOfGraphUnit() != slot)
                each = each->nextOfGraphUnit();
            each->setNextOfGraphUnit(moved);
        }
    }
    larger->uiMask = block->uiMask;
    larger->setFreeUnit(&larger->units[block->ucCapacity]);
    ListedLinks::replace(block, larger);
    OpenLinks::replace(block, larger);
    DelPublic(block);
    return larger;
}

bool SpaceData::meetsRange(const stuGraphUnit* unit) const
{
    return spaceDataSideMeetsRoot(unit->dX, unit->fWidth, m_searchSpace.uiX1, m_searchSpace.uiX2) &&
           spaceDataSideMeetsRoot(unit->dY, unit->fHeight, m_searchSpace.uiY1, m_searchSpace.uiY2);
}

bool SpaceData::AddGraphUnit(stuGraphUnit* unit)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    if (!meetsRange(unit))
        return true;
    return Add(unit);
}

float SpaceData::coveringExtent(double low, double high)
{
    float extent = float(high - low);
    // One or two steps at most: float(high - low) is the nearest float.
    for (int step = 0; step < 4 && low + double(extent) < high; ++step)
        extent = std::nextafter(extent, std::numeric_limits<float>::infinity());
    return extent;
}

bool SpaceData::unitBoxMisses(const stuGraphUnit* unit, double minX, double minY, double maxX, double maxY)
{
    const auto sideMisses = [](double low, float extent, double queryLow, double queryHigh) {
        if (low >= queryHigh)
            return true;
        const double high = low + double(extent);
        return high > low ? queryLow >= high : queryLow > low;
    };
    return sideMisses(unit->dX, unit->fWidth, minX, maxX) || sideMisses(unit->dY, unit->fHeight, minY, maxY);
}

bool SpaceData::Add(stuGraphUnit* unit)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    // A unit filed right after it was built has its records reserved already;
    // any other filing in between may have used them.
    const bool reserved = unit == m_pReservedFor;
    m_pReservedFor = nullptr;
    if (!reserved && !reserveForFiling(unit->dX, unit->dY, unit->fWidth, unit->fHeight))
        return false;
    return fileInGrid(unit);
}

bool SpaceData::fileInGrid(stuGraphUnit* unit)
{
    if (!boxInsideLevel(unit->dX, unit->dY, unit->fWidth, unit->fHeight, *m_pCurSearchSpace))
        m_pCurSearchSpace = &m_searchSpace;
    stuDiGui work{};
    AddData(unit, m_pCurSearchSpace, &work);
    while (stuDiGui* item = work.pNext) {
        work.pNext = item->pNext;
        item->pNext = nullptr;
        m_pCurSearchSpace = item->pSearchSpace;
        if (stuPrivateData* bucket = item->pPrivate) {
            for (uint32_t i = 0; i < bucket->ucCapacity; ++i)
                AddData(bucket->units[i].pGraphUnit, item->pSearchSpace, &work);
            DelPrivate(bucket);
        }
        AddData(item->pGraphUnit, item->pSearchSpace, &work);
        DelDiGui(item);
    }
    return true;
}

void SpaceData::AddData(stuGraphUnit* unit, stuSearchSpaceUnit* level, stuDiGui* work)
{
    // The free lists hold what this filing needs (reserveForFiling), so the
    // record pools below do not fail.
    unit->pSearchLink = nullptr;
    uint32_t r1, c1, r2, c2;
    unitPaneRange(unit, *level, r1, c1, r2, c2);
    if (!level->uiIsLeaf && r1 == r2 && c1 == c2) {
        unit->uiFlag &= ~c_uiFlagPublic;
        stuSearchPane& pane = level->panes[r1 * 8 + c1];
        if (pane.privateKind() == kPrivateNone) {
            stuPrivateData* bucket = nullptr;
            assert(m_pPrivateFree[0] && "filing takes only reserved buckets");
            NewPrivate(bucket);
            stuPriUnit* slot = bucket->freeUnit();
            bucket->setFreeUnit(slot->pNextFree);
            slot->pNextFree = nullptr;
            slot->pGraphUnit = unit;
            fileInSlot(unit, bucket, slot);
            bucket->pPane = &pane;
            pane.setBucket(bucket);
            return;
        }
        if (pane.privateKind() == kPrivateLevel) {
            stuDiGui* item = nullptr;
            assert(m_pDiGuiFree && "filing takes only reserved work items");
            NewDiGui(item);
            item->pSearchSpace = pane.childLevel();
            item->pGraphUnit = unit;
            item->pNext = work->pNext;
            work->pNext = item;
            return;
        }
        stuPrivateData* bucket = pane.bucket();
        if (!bucket->freeUnit() && bucket->ucCapacity < c_uiPrivateSlots)
            bucket = growBucket(bucket, pane);
        if (stuPriUnit* slot = bucket->freeUnit()) {
            bucket->setFreeUnit(slot->pNextFree);
            slot->pNextFree = nullptr;
            slot->pGraphUnit = unit;
            fileInSlot(unit, bucket, slot);
            return;
        }
        stuDiGui* item = nullptr;
        stuSearchSpaceUnit* child = nullptr;
        assert(m_pDiGuiFree && m_searchSpace.pNextFree && "filing takes only reserved records");
        NewDiGui(item);
        NewSearchSpace(child);
        setChildBox(*child, *level, r1, c1);
        pane.setChildLevel(child);
        item->pSearchSpace = child;
        item->pPrivate = bucket;
        item->pGraphUnit = unit;
        item->pNext = work->pNext;
        work->pNext = item;
        return;
    }
    for (uint32_t row = r1; row <= r2; ++row) {
        for (uint32_t column = c1; column <= c2; ++column) {
            stuSearchPane& pane = level->panes[row * 8 + column];
            stuPublicData* block = pane.pPublicFree;
            if (block && !block->freeUnit())
                block = growPublicBlock(block);
            if (!block) {
                assert(m_pPublicFree[0] && "filing takes only reserved blocks");
                NewPublic(block);
                ListedLinks::push(block, pane.pPublic);
                OpenLinks::push(block, pane.pPublicFree);
            }
            stuPubUnit* slot = block->freeUnit();
            block->setFreeUnit(slot->pNextFree);
            slot->pNextFree = nullptr;
            block->uiMask |= 1u << slot->index();
            slot->pGraphUnit = unit;
            slot->setNextOfGraphUnit(static_cast<stuPubUnit*>(unit->pSearchLink));
            unit->pSearchLink = slot;
            if (!isOpen(block)) {
                OpenLinks::unlink(block);
                block->pPane = &pane;
            }
        }
    }
    unit->uiFlag |= c_uiFlagPublic;
}

void SpaceData::AddStaticObject(stuGraphUnit* unit)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    unit->pNext = m_staticObjectHead.pNext;
    if (unit->pNext)
        unit->pNext->pSearchLink = unit;
    unit->pSearchLink = &m_staticObjectHead;
    m_staticObjectHead.pNext = unit;
}

void SpaceData::DeleteStaticObject(stuGraphUnit* unit)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    auto* previous = static_cast<stuGraphUnit*>(unit->pSearchLink);
    if (!previous)
        return;
    previous->pNext = unit->pNext;
    if (unit->pNext)
        unit->pNext->pSearchLink = previous;
}

void SpaceData::ClearStaticObject()
{
    KyDisplayLock::Exclusive hold(m_pLock);
    m_staticObjectHead.pNext = nullptr;
    m_staticObjectHead.pSearchLink = nullptr;
}

// ---------------------------------------------------------------- removing

void SpaceData::removeFromGrid(stuGraphUnit* unit)
{
    if ((unit->uiFlag & c_uiFlagStatic) || !unit->pSearchLink)
        return;
    void* link = unit->pSearchLink;
    unit->pSearchLink = nullptr;
    if (!(unit->uiFlag & c_uiFlagPublic)) {
        auto* slot = static_cast<stuPriUnit*>(link);
        stuPrivateData* bucket = bucketOf(slot, unit->ucPrivateSlot);
        slot->pGraphUnit = nullptr;
        bucket->uiMask &= ~(1u << unit->ucPrivateSlot);
        if (bucket->uiMask == 0) {
            bucket->pPane->clearPrivate();
            DelPrivate(bucket);
        } else {
            slot->pNextFree = bucket->freeUnit();
            bucket->setFreeUnit(slot);
        }
        return;
    }
    auto* slot = static_cast<stuPubUnit*>(link);
    while (slot) {
        stuPubUnit* next = slot->nextOfGraphUnit();
        slot->pGraphUnit = nullptr;
        slot->setNextOfGraphUnit(nullptr);
        stuPublicData* block = publicBlockOf(slot);
        const uint32_t bit = 1u << slot->index();
        if (!isOpen(block)) {
            // A full block joins its pane's open chain again, first.
            stuSearchPane* pane = block->pPane;
            block->uiMask &= ~bit;
            block->setFreeUnit(slot);
            slot->pNextFree = nullptr;
            OpenLinks::push(block, pane->pPublicFree);
        } else {
            block->uiMask &= ~bit;
            if (block->uiMask == 0) {
                ListedLinks::unlink(block);
                OpenLinks::unlink(block);
                DelPublic(block);
            } else {
                slot->pNextFree = block->freeUnit();
                block->setFreeUnit(slot);
            }
        }
        slot = next;
    }
}

void SpaceData::DelGraphUnitPriPubConnection(stuGraphUnit* unit)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    if (!unit)
        return;
    for (stuGraphUnit* each = unit; each; each = each->pPrevOfEntity)
        removeFromGrid(each);
    for (stuGraphUnit* each = unit->pNextOfEntity; each; each = each->pNextOfEntity)
        removeFromGrid(each);
}

void SpaceData::DelPriPubConnection(stuGraphUnit* first)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    for (stuGraphUnit* chain = first; chain; chain = chain->pNext)
        DelGraphUnitPriPubConnection(chain);
}

void SpaceData::DelGrapUnit(stuGraphUnit*& unit)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    if (!unit || !unit->bPooled)
        return;
    stuGraphUnit* each = getEnd(unit);
    while (each) {
        stuGraphUnit* previous = each->pPrevOfEntity;
        if (each->bPooled) {
            if (each->uiFlag & c_uiFlagStatic)
                DeleteStaticObject(each);
            freeUnitToPool(each);
        }
        each = previous;
    }
    unit = nullptr;
}

void SpaceData::DelGrapUnitAndPriPubConnection(stuGraphUnit*& unit)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    DelGraphUnitPriPubConnection(unit);
    DelGrapUnit(unit);
}

void SpaceData::Del(stuGraphUnit*& first)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    // A list can hold several units of one entity chain: each chain is taken
    // off the grid and freed once, and the list is read whole before anything
    // is freed, since a freed unit's links belong to the pool.
    const std::vector<stuGraphUnit*> chains = entityChainsOf(first);
    for (stuGraphUnit* start : chains)
        DelGraphUnitPriPubConnection(start);
    for (stuGraphUnit* start : chains)
        DelGrapUnit(start);
    first = nullptr;
}

void SpaceData::Free(stuGraphUnit* unit, bool pooled, stuGraphUnit* previous)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    if (!unit)
        return;
    unit->dropPathAndClip();
    if (previous) {
        previous->pNextOfEntity = nullptr;
        unit->pPrevOfEntity = nullptr;
    }
    if (pooled) {
        DelGrapUnit(unit);
        return;
    }
    forgetUnclippedBox(unit);
    FreePropData(unit);
    std::free(unit);
}

// ---------------------------------------------------------------- bulk

void SpaceData::DelAllData()
{
    KyDisplayLock::Exclusive hold(m_pLock);
    for (stuData* block = m_pDataHead; block; block = block->pNextAll) {
        for (stuGraphUnit& unit : block->units)
            FreePropData(&unit);
        block->pNextFree = block->pNextAll;
        block->pReserved = nullptr;
        std::memcpy(block->units, m_dataTemplate, sizeof(m_dataTemplate));
        for (int i = 0; i < 31; ++i)
            block->units[i].pPrevOfEntity = &block->units[i + 1];
        block->pFreeUnit = &block->units[0];
    }
    m_pDataFree = m_pDataHead;
    m_unclippedBoxes.clear();
}
bool SpaceData::ReSet()
{
    KyDisplayLock::Exclusive hold(m_pLock);
    DelAllSearchSpace();
    DelAllPrivate();
    DelAllPublic();
    DelAllDiGui();
    DelAllData();
    resetRoot();
    m_pCurSearchSpace = &m_searchSpace;
    ClearClipPoints();
    ClearStaticObject();
    // The units gave their ranges back above.
    releaseMemPools();
    m_pReservedFor = nullptr;
    return true;
}

void SpaceData::FreeAllData()
{
    stuData* block = m_pDataHead;
    while (block) {
        stuData* next = block->pNextAll;
        for (stuGraphUnit& unit : block->units)
            FreePropData(&unit);
        std::free(block);
        block = next;
    }
    m_pDataHead = m_pDataFree = nullptr;
    m_unclippedBoxes.clear();
}

// ---------------------------------------------------------------- chains

SpaceData::stuGraphUnit* SpaceData::getStart(stuGraphUnit* unit)
{
    if (!unit)
        return nullptr;
    while (unit->pPrevOfEntity)
        unit = unit->pPrevOfEntity;
    return unit;
}

SpaceData::stuGraphUnit* SpaceData::getEnd(stuGraphUnit* unit)
{
    if (!unit)
        return nullptr;
    while (unit->pNextOfEntity)
        unit = unit->pNextOfEntity;
    return unit;
}

int64_t SpaceData::getMainEntityId(const stuGraphUnit* unit)
{
    const Ky::KySubEntityIdArray* path = unit->subEntityIds();
    if (path && path->pIds && path->usCount > 0)
        return path->pIds[path->usCount - 1];
    return unit->llEntityId;
}

void SpaceData::SetEntityDisplayDataVirtualFalg(stuGraphUnit* unit, bool isVirtual)
{
    auto apply = [isVirtual](stuGraphUnit* each) {
        const uint32_t before = each->uiFlag;
        if (isVirtual)
            each->uiFlag |= c_uiFlagVirtual;
        else
            each->uiFlag &= ~c_uiFlagVirtual;
        if (before != each->uiFlag && each->kind() == kOpenGLObject)
            each->markPoolDirty();
    };
    if (!unit)
        return;
    for (stuGraphUnit* each = unit->pNextOfEntity; each; each = each->pNextOfEntity)
        apply(each);
    for (stuGraphUnit* each = unit; each; each = each->pPrevOfEntity)
        apply(each);
}

// ---------------------------------------------------------------- clip boundaries, paths

KyClipPoints* SpaceData::AllocClipPoints()
{
    KyDisplayLock::Exclusive hold(m_pLock);
    // Renderer index lists are keyed by id, so two live boundaries must never
    // share one: after the counter wraps, ids still in use are skipped.
    uint32_t id = m_uiClipIdCount;
    for (;;) {
        ++id;
        if (id == 0)
            id = 1;
        if (id > m_uiClipIdCount || m_clipPoints.empty())
            break;
        const bool inUse = std::any_of(m_clipPoints.begin(), m_clipPoints.end(),
                                       [id](const KyClipPoints* clip) { return clip->getId() == id; });
        if (!inUse)
            break;
    }
    auto* clip = new KyClipPoints(id);
    m_clipPoints.push_back(clip);
    m_uiClipIdCount = id;
    return clip;
}

void SpaceData::ClearClipPoints()
{
    for (KyClipPoints* clip : m_clipPoints) {
        clip->clearDraw(true);
        delete clip;
    }
    m_clipPoints.clear();
}

void SpaceData::clearClipPointsTempDrawData()
{
    KyDisplayLock::Exclusive hold(m_pLock);
    for (KyClipPoints* clip : m_clipPoints)
        clip->clearTempDrawData();
}
