#include "SpaceData.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "KyClipPoints.h"
#include "KyDisplay.h"
#include "KyDisplayLock.h"
#include "KyDisplayParam.h"
#include "KySubEntityIdArray.h"
#include "KyViewData.h"
#include "SpaceDataChains.h"

namespace
{
constexpr uint32_t kFullMask = 0xFFFFFFFFu;
constexpr uint32_t kLeafByteNum = 12;
constexpr uint16_t kMaxPathIds = 65534;

using Unit = SpaceData::stuGraphUnit;

template <typename Block, typename Slot>
Block* blockOf(Slot* slot, size_t slotsOffset)
{
    // Slots sit in their block's array at their index: step back to slot 0,
    // then to the block's start.
    return reinterpret_cast<Block*>(reinterpret_cast<char*>(slot - slot->uiIndex) - slotsOffset);
}

SpaceData::stuData* dataBlockOf(Unit* unit)
{
    return blockOf<SpaceData::stuData>(unit, offsetof(SpaceData::stuData, units));
}

SpaceData::stuPrivateData* bucketOf(SpaceData::stuPriUnit* slot)
{
    return blockOf<SpaceData::stuPrivateData>(slot, offsetof(SpaceData::stuPrivateData, units));
}

SpaceData::stuPublicData* publicBlockOf(SpaceData::stuPubUnit* slot)
{
    return blockOf<SpaceData::stuPublicData>(slot, offsetof(SpaceData::stuPublicData, units));
}

template <typename Slot>
void chainSlots(Slot* slots, size_t count)
{
    for (size_t i = 0; i + 1 < count; ++i)
        slots[i].pNextFree = &slots[i + 1];
    slots[count - 1].pNextFree = nullptr;
}

template <typename Slot, size_t Count>
void chainSlots(Slot (&slots)[Count])
{
    chainSlots(&slots[0], Count);
}

// Slots of a private bucket of the class, and the class that holds `units`.
uint32_t slotsOfClass(uint32_t sizeClass)
{
    return 4u << sizeClass;
}

uint32_t classHolding(uint32_t units)
{
    uint32_t sizeClass = 0;
    while (slotsOfClass(sizeClass) < units && sizeClass + 1 < SpaceData::c_uiPrivateClasses)
        ++sizeClass;
    return sizeClass;
}

uint32_t classOf(const SpaceData::stuPrivateData* bucket)
{
    return classHolding(bucket->uiCapacity);
}

// The mask of a bucket whose slots are all taken.
uint32_t fullMaskOf(const SpaceData::stuPrivateData* bucket)
{
    return bucket->uiCapacity >= 32 ? kFullMask : (1u << bucket->uiCapacity) - 1;
}

size_t bucketBytes(uint32_t sizeClass)
{
    return offsetof(SpaceData::stuPrivateData, units) + slotsOfClass(sizeClass) * sizeof(SpaceData::stuPriUnit);
}

// A bucket with no unit in any pane, its slots chained free.
void emptyBucket(SpaceData::stuPrivateData* bucket)
{
    chainSlots(bucket->units, bucket->uiCapacity);
    bucket->pPane = nullptr;
    bucket->uiMask = 0;
    bucket->pFreeUnit = &bucket->units[0];
}

// No buckets, for the reservations of the other records.
constexpr size_t kNoBuckets[SpaceData::c_uiPrivateClasses] = {};

void freeRuns(SpaceData::stuProperyUnit* run)
{
    while (run) {
        SpaceData::stuProperyUnit* next = run->pNext;
        std::free(run->puiX);
        std::free(run->puiY);
        std::free(run);
        run = next;
    }
}

void freeDashPieces(SpaceData::stuPlDashedFillUnit* piece)
{
    while (piece) {
        SpaceData::stuPlDashedFillUnit* next = piece->pNext;
        std::free(piece->pdX);
        std::free(piece->pdY);
        std::free(piece);
        piece = next;
    }
}

// Frees a record of `kind` with its owned parts; `unit` is the unit that
// carries it, when there is one (a GPU object is released through it).
void freeRecord(void* record, uint32_t kind, Unit* unit)
{
    using S = SpaceData;
    switch (kind) {
    case S::kLine:
    case S::kOwnerDraw:
        return;
    case S::kShxText:
        freeRuns(static_cast<S::stuShxTextPropery*>(record)->pUnit);
        break;
    case S::kShxTextEx:
        freeRuns(static_cast<S::stuShxTextProperyEx*>(record)->pUnit);
        break;
    case S::kDisperseCircle:
        freeRuns(static_cast<S::stuDisperseCirclePropery*>(record)->pUnit);
        break;
    case S::kDisperseArc:
        S::FreePropDataDisperseArc(static_cast<S::stuDisperseArcPropery*>(record));
        return;
    case S::kDisperseEllipse:
        S::FreePropDataDisperseEllipse(static_cast<S::stuDisperseEllipsePropery*>(record));
        return;
    case S::kQuarteredDisperseCircle:
        S::FreeQuarteredDisperseCircle(static_cast<S::stuQuarteredDisperseCirclePropery*>(record));
        return;
    case S::kQuarteredDisperseEllipse: {
        auto* quartered = static_cast<S::stuQuarteredDisperseEllipsePropery*>(record);
        std::free(quartered->piX);
        std::free(quartered->piY);
        break;
    }
    case S::kThickLines:
        freeRuns(static_cast<S::stuThickLinesPropery*>(record)->pUnit);
        break;
    case S::kLines:
        freeRuns(static_cast<S::stuLinesPropery*>(record)->pUnit);
        break;
    case S::kTempDrawLines:
        freeRuns(static_cast<S::stuTempDrawLinesPropery*>(record)->pUnit);
        break;
    case S::kPatternFill:
        freeRuns(static_cast<S::stuPatternFillPropery*>(record)->pUnit);
        break;
    case S::kSolidFill: {
        S::stuSolidFillLoop* loop = static_cast<S::stuSolidFillPropery*>(record)->pLoop;
        while (loop) {
            S::stuSolidFillLoop* next = loop->pNext;
            std::free(loop->pdX);
            std::free(loop->pdY);
            std::free(loop);
            loop = next;
        }
        break;
    }
    case S::kDashedLine:
        S::FreePropDataDashedLine(static_cast<S::stuDashedLinePropery*>(record));
        return;
    case S::kPlLineFill:
        S::FreePropPlLineFill(static_cast<S::stuPlLineFillPropery*>(record));
        return;
    case S::kPlDashedLineFill:
        S::FreePlDashedLineFill(static_cast<S::stuPlDashedLineFillPropery*>(record));
        return;
    case S::kPlArcFill:
        S::FreePropPlArcFill(static_cast<S::stuPlArcFillPropery*>(record));
        return;
    case S::kPlDashedArcFill:
        freeDashPieces(static_cast<S::stuPlDashedArcFillPropery*>(record)->pUnit);
        break;
    case S::kTrueTypeFill: {
        auto* trueType = static_cast<S::stuTrueTypePropery*>(record);
        std::free(trueType->pdExtra);
        S::stuTrueTypeLoop* loop = trueType->pLoop;
        while (loop) {
            S::stuTrueTypeLoop* next = loop->pNext;
            std::free(loop->pdX);
            std::free(loop->pdY);
            std::free(loop->pucFlags);
            std::free(loop);
            loop = next;
        }
        break;
    }
    case S::kImage: {
        auto* image = static_cast<S::stuImagePropery*>(record);
        if (image->pdX) {
            std::free(image->pdX);
            std::free(image->pdY);
        }
        break;
    }
    case S::kViewPort: {
        auto* viewport = static_cast<S::stuViewPortPropery*>(record);
        if (viewport->uiCount > 0) {
            std::free(viewport->pdX);
            std::free(viewport->pdY);
        }
        if (viewport->pDisplayHandle)
            KyDisplay::Release(viewport->pDisplayHandle);
        break;
    }
    case S::kOpenGLObject:
        if (unit) {
            unit->freeDrawData();
        } else {
            Unit carrier{};
            carrier.pData = record;
            carrier.uiFlag = uint32_t(S::kOpenGLObject) << 8;
            carrier.freeDrawData();
        }
        break;
    default:
        break;
    }
    std::free(record);
}

// The pane range of a box on a level, with the box clamped to the level
// first; an edge on a pane border counts in both panes.
template <typename T>
void paneRange(T x1, T y1, T x2, T y2, const SpaceData::stuSearchSpaceUnit& level, uint32_t& firstRow,
               uint32_t& firstColumn, uint32_t& lastRow, uint32_t& lastColumn)
{
    auto clamp = [](T value, uint32_t low, uint32_t high) {
        if (!(value > T(low)))
            return low;
        if (!(value < T(high)))
            return high;
        return uint32_t(value);
    };
    const uint32_t cx1 = clamp(x1, level.uiX1, level.uiX2);
    const uint32_t cx2 = clamp(x2, level.uiX1, level.uiX2);
    const uint32_t cy1 = clamp(y1, level.uiY1, level.uiY2);
    const uint32_t cy2 = clamp(y2, level.uiY1, level.uiY2);
    const uint32_t shift = level.uiByteNum;
    firstColumn = cx1 > level.uiX1 ? (cx1 - level.uiX1 - 1) >> shift : 0;
    lastColumn = cx2 < level.uiX2 ? (cx2 - level.uiX1) >> shift : 7;
    firstRow = cy1 > level.uiY1 ? (cy1 - level.uiY1 - 1) >> shift : 0;
    lastRow = cy2 < level.uiY2 ? (cy2 - level.uiY1) >> shift : 7;
}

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
    size_t blocks = 0;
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
        need.blocks += (publicCount[pane] + SpaceData::c_uiPublicSlots - 1) / SpaceData::c_uiPublicSlots;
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

bool isFinite4(double a, double b, double c, double d)
{
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// The value of b where a segment from (a1, b1) to (a2, b2) reaches a =
// border, from the fraction of the segment on halved values, which cannot
// overflow for finite ends.
template <typename T>
T crossingByFraction(T a1, T a2, T border, T b1, T b2)
{
    const T half = T(0.5);
    const T t = (border * half - a1 * half) / (a2 * half - a1 * half);
    return b1 * (T(1) - t) + b2 * t;
}

// Cohen-Sutherland against [0, xMax] x [0, yMax], computing in T. The end
// points move onto the borders in place; the scratch keeps the working code
// and crossing point.
template <typename T>
bool clipInPlace(T& x1, T& y1, T& x2, T& y2, double xMax, double yMax, uint8_t& code1, uint8_t& code2,
                 uint8_t& scratchCode, double& scratchX, double& scratchY)
{
    auto outcode = [&](T x, T y) {
        uint8_t code = 0;
        if (x < 0)
            code |= 1;
        else if (x > T(xMax))
            code |= 2;
        if (y < 0)
            code |= 4;
        else if (y > T(yMax))
            code |= 8;
        return code;
    };
    uint8_t c1 = outcode(x1, y1);
    uint8_t c2 = outcode(x2, y2);
    code1 = c1;
    code2 = c2;
    if (!isFinite4(double(x1), double(y1), double(x2), double(y2)))
        return false;
    while (c1 | c2) {
        if (c1 & c2)
            return false;
        scratchCode = c1 ? c1 : c2;
        T x, y;
        if (scratchCode & 1) {
            x = 0;
            y = y1 - (y2 - y1) * x1 / (x2 - x1);
        } else if (scratchCode & 2) {
            x = T(xMax);
            y = y1 + (T(xMax) - x1) * (y2 - y1) / (x2 - x1);
        } else if (scratchCode & 4) {
            y = 0;
            x = x1 - (x2 - x1) * y1 / (y2 - y1);
        } else {
            y = T(yMax);
            x = x1 + (T(yMax) - y1) * (x2 - x1) / (y2 - y1);
        }
        if (!std::isfinite(double(x)) || !std::isfinite(double(y))) {
            // Ends far out (beyond about 1e154) overflow the products above.
            if (scratchCode & 1)
                y = crossingByFraction(x1, x2, T(0), y1, y2);
            else if (scratchCode & 2)
                y = crossingByFraction(x1, x2, T(xMax), y1, y2);
            else if (scratchCode & 4)
                x = crossingByFraction(y1, y2, T(0), x1, x2);
            else
                x = crossingByFraction(y1, y2, T(yMax), x1, x2);
        }
        scratchX = double(x);
        scratchY = double(y);
        if (c1) {
            x1 = x;
            y1 = y;
            c1 = outcode(x1, y1);
        } else {
            x2 = x;
            y2 = y;
            c2 = outcode(x2, y2);
        }
    }
    return true;
}

template <typename Out>
void writeInvalid(Out& x1, Out& y1, Out& x2, Out& y2)
{
    x1 = y1 = x2 = y2 = Out(SpaceData::c_uiInvalid);
}
} // namespace

// ---------------------------------------------------------------- construction

SpaceData::SpaceData(KyViewBase* view) : m_pView(view)
{
    std::memset(&m_searchSpace, 0, sizeof(m_searchSpace));
    resetRoot();
    m_pCurSearchSpace = &m_searchSpace;
    std::memset(m_dataTemplate, 0, sizeof(m_dataTemplate));
    std::memset(m_privateTemplate, 0, sizeof(m_privateTemplate));
    std::memset(m_publicTemplate, 0, sizeof(m_publicTemplate));
    for (uint32_t i = 0; i < 32; ++i) {
        m_dataTemplate[i].uiIndex = i;
        m_dataTemplate[i].bPooled = true;
        m_privateTemplate[i].uiIndex = i;
    }
    for (uint32_t i = 0; i < c_uiPublicSlots; ++i)
        m_publicTemplate[i].uiIndex = i;
    m_uiDataTemplateLength = sizeof(m_dataTemplate);
    m_uiPrivateTemplateLength = sizeof(m_privateTemplate);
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
    for (const stuPrivateData* bucket = m_pPrivateHead; bucket; bucket = bucket->pNextAll)
        ++count;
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

void SpaceData::linkChain(stuGraphUnit* unit, stuGraphUnit* previous)
{
    if (!previous)
        return;
    unit->pPrevOfEntity = previous;
    previous->pNextOfEntity = unit;
}

void SpaceData::takeSubEntityPath(stuGraphUnit* unit, const Ky::stuDisplayParam* param, int64_t subEntityId)
{
    unit->pSubEntityIds = nullptr;
    if (!param)
        return;
    Ky::KySubEntityIdArray* path = param->pSubEntityIdArray;
    if (path && path->isValid(unit->llEntityId)) {
        path->addRef();
        unit->pSubEntityIds = path;
        unit->llEntityId = subEntityId;
    }
}

bool SpaceData::BulidGraphUnitNew(const Ky::stuDisplayParam* param, int64_t subEntityId, stuGraphUnit*& unit,
                                  double x1, double y1, double x2, double y2, int64_t entityId, bool usePool,
                                  stuGraphUnit* previous, bool clipToRange, bool, int addMode)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    unit = nullptr;
    m_pReservedFor = nullptr;
    if (!isFinite4(x1, y1, x2, y2))
        return false;
    bool isStatic = addMode == 2;
    bool moved = false;
    const double wholeX1 = std::min(x1, x2), wholeY1 = std::min(y1, y2);
    const double wholeX2 = std::max(x1, x2), wholeY2 = std::max(y1, y2);
    if (!isStatic) {
        bool inside = false;
        if (clipToRange) {
            double cx1 = x1, cy1 = y1, cx2 = x2, cy2 = y2, ox1, oy1, ox2, oy2;
            uint8_t code1 = 0, code2 = 0;
            if (LineClipDouble(cx1, cy1, cx2, cy2, m_searchSpace.uiX2, m_searchSpace.uiY2, ox1, oy1, ox2, oy2,
                               code1, code2)) {
                x1 = ox1;
                y1 = oy1;
                x2 = ox2;
                y2 = oy2;
                moved = code1 != 0 || code2 != 0;
                inside = true;
            } else if (addMode == 0) {
                return false;
            }
        }
        if (!inside) {
            // Corners in any order: a line drawn right to left is still inside.
            const double lowX = std::min(x1, x2), highX = std::max(x1, x2);
            const double lowY = std::min(y1, y2), highY = std::max(y1, y2);
            const bool outside = !(highX > m_searchSpace.uiX1) || !(lowX < m_searchSpace.uiX2) ||
                                 !(highY > m_searchSpace.uiY1) || !(lowY < m_searchSpace.uiY2);
            if (outside) {
                if (addMode == 0)
                    return false;
                isStatic = true;
            }
        }
    }
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    if (!isStatic && usePool && !reserveForFiling(x1, y1, coveringExtent(x1, x2), coveringExtent(y1, y2)))
        return false;
    stuGraphUnit* made = allocUnit(usePool);
    if (!made)
        return false;
    if (isStatic)
        made->uiFlag |= c_uiFlagStatic;
    linkChain(made, previous);
    made->dX = x1;
    made->dY = y1;
    made->fWidth = coveringExtent(x1, x2);
    made->fHeight = coveringExtent(y1, y2);
    made->llEntityId = entityId;
    if (moved) {
        made->uiFlag |= c_uiFlagClipped;
        keepUnclippedBox(made, wholeX1, wholeY1, wholeX2, wholeY2);
    }
    if (param && param->bVirtual)
        made->uiFlag |= c_uiFlagVirtual;
    made->pClipPoints = param ? param->pClipPoints : nullptr;
    takeSubEntityPath(made, param, subEntityId);
    if (!isStatic && usePool)
        m_pReservedFor = made;
    unit = made;
    return true;
}

bool SpaceData::BulidGraphUnit(const Ky::stuDisplayParam* param, bool notDisplay, const std::deque<int64_t>*,
                               int64_t subEntityId, KyClipPoints* clip, KyViewData* viewData, int64_t,
                               stuGraphUnit*& unit, double x1, double y1, double x2, double y2, int64_t entityId,
                               bool usePool, stuGraphUnit* previous, bool clipAsSegment, uint32_t, bool marker,
                               bool keepClip)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    unit = nullptr;
    m_pReservedFor = nullptr;
    uint32_t flags = 0;
    uint32_t ix1, iy1, ix2, iy2;
    const double wholeX1 = std::min(x1, x2), wholeY1 = std::min(y1, y2);
    const double wholeX2 = std::max(x1, x2), wholeY2 = std::max(y1, y2);
    if (clipAsSegment) {
        uint8_t code1 = 0, code2 = 0;
        if (!LineClip(x1, y1, x2, y2, m_searchSpace.uiX2, m_searchSpace.uiY2, ix1, iy1, ix2, iy2, code1, code2))
            return false;
        if (code1 || code2)
            flags |= c_uiFlagClipped;
        if (ix1 > ix2) {
            std::swap(ix1, ix2);
            std::swap(iy1, iy2);
        }
        if (iy1 > iy2) {
            std::swap(iy1, iy2);
            flags |= c_uiFlagDescending;
        }
    } else {
        if (!isFinite4(x1, y1, x2, y2))
            return false;
        if (x1 > x2)
            std::swap(x1, x2);
        if (y1 > y2)
            std::swap(y1, y2);
        const double rootX2 = m_searchSpace.uiX2, rootY2 = m_searchSpace.uiY2;
        if (!(x2 > m_searchSpace.uiX1 && x1 < rootX2 && y2 > m_searchSpace.uiY1 && y1 < rootY2))
            return false;
        if (x1 < 0 || y1 < 0 || x2 > rootX2 || y2 > rootY2)
            flags |= c_uiFlagClipped;
        ix1 = uint32_t(std::max(0.0, x1));
        ix2 = uint32_t(std::min(rootX2, x2));
        iy1 = uint32_t(std::max(0.0, y1));
        iy2 = uint32_t(std::min(rootY2, y2));
    }
    if (usePool && !reserveForFiling(ix1, iy1, coveringExtent(ix1, ix2), coveringExtent(iy1, iy2)))
        return false;
    stuGraphUnit* made = allocUnit(usePool);
    if (!made)
        return false;
    linkChain(made, previous);
    made->dX = ix1;
    made->dY = iy1;
    made->fWidth = coveringExtent(ix1, ix2);
    made->fHeight = coveringExtent(iy1, iy2);
    made->llEntityId = entityId;
    made->uiFlag |= flags;
    if (notDisplay)
        made->uiFlag |= c_uiFlagNotDisplay;
    if (marker)
        made->uiFlag |= c_uiFlagMarker;
    made->pClipPoints = clip;
    const KcArray<KcGePoint2d>* loop = clip ? clip->getClipPoints() : nullptr;
    if (loop && loop->length() >= 6 && !keepClip && viewData) {
        // A unit inside the outline's bounding box needs no clipping.
        double dx1 = viewData->LxToDxDouble(ix1), dx2 = viewData->LxToDxDouble(ix2);
        double dy1 = viewData->LyToDyDouble(iy1), dy2 = viewData->LyToDyDouble(iy2);
        if (dx1 > dx2)
            std::swap(dx1, dx2);
        if (dy1 > dy2)
            std::swap(dy1, dy2);
        const KcGePoint2d& low = loop->at(loop->length() - 2);
        const KcGePoint2d& high = loop->at(loop->length() - 1);
        if (dx1 >= low.x && dy1 >= low.y && dx2 <= high.x && dy2 <= high.y)
            made->pClipPoints = nullptr;
    }
    if (keepClip)
        made->uiFlag |= c_uiFlagKeepClip;
    if (flags & c_uiFlagClipped)
        keepUnclippedBox(made, wholeX1, wholeY1, wholeX2, wholeY2);
    takeSubEntityPath(made, param, subEntityId);
    if (usePool)
        m_pReservedFor = made;
    unit = made;
    return true;
}

// ---------------------------------------------------------------- kind setters

namespace
{
template <typename Record>
void setKind(Unit* unit, void* data, Record* record, uint32_t kind)
{
    unit->uiFlag |= kind << 8;
    unit->pData = record;
    record->data = data;
}
} // namespace

void SpaceData::BulidLine(stuGraphUnit* unit, void* data)
{
    unit->uiFlag |= uint32_t(kLine) << 8;
    unit->pData = data;
}

void SpaceData::BulidShxText(stuGraphUnit* u, void* d, stuShxTextPropery* r) { setKind(u, d, r, kShxText); }
void SpaceData::BulidCircle(stuGraphUnit* u, void* d, stuCirclePropery* r) { setKind(u, d, r, kCircle); }
void SpaceData::BulidDisperseCircle(stuGraphUnit* u, void* d, stuDisperseCirclePropery* r)
{
    setKind(u, d, r, kDisperseCircle);
}
void SpaceData::BulidQuarteredDisperseCircle(stuGraphUnit* u, void* d, stuQuarteredDisperseCirclePropery* r)
{
    setKind(u, d, r, kQuarteredDisperseCircle);
}
void SpaceData::BulidArc(stuGraphUnit* u, void* d, stuArcPropery* r) { setKind(u, d, r, kArc); }
void SpaceData::BulidDisperseArc(stuGraphUnit* u, void* d, stuDisperseArcPropery* r)
{
    setKind(u, d, r, kDisperseArc);
}
void SpaceData::BulidEllipse(stuGraphUnit* u, void* d, stuEllipsePropery* r) { setKind(u, d, r, kEllipse); }
void SpaceData::BulidDisperseEllipse(stuGraphUnit* u, void* d, stuDisperseEllipsePropery* r)
{
    setKind(u, d, r, kDisperseEllipse);
}
void SpaceData::BulidQuarteredDisperseEllipse(stuGraphUnit* u, void* d, stuQuarteredDisperseEllipsePropery* r)
{
    setKind(u, d, r, kQuarteredDisperseEllipse);
}
void SpaceData::BulidThickLine(stuGraphUnit* u, void* d, stuThickLinePropery* r) { setKind(u, d, r, kThickLine); }
void SpaceData::BulidThickLines(stuGraphUnit* u, void* d, stuThickLinesPropery* r)
{
    setKind(u, d, r, kThickLines);
}
void SpaceData::BulidLines(stuGraphUnit* u, void* d, stuLinesPropery* r) { setKind(u, d, r, kLines); }
void SpaceData::BulidThicksLine(stuGraphUnit* u, void* d, stuThicksLinePropery* r)
{
    setKind(u, d, r, kThicksLine);
}
void SpaceData::BulidSolidFill(stuGraphUnit* u, void* d, stuSolidFillPropery* r) { setKind(u, d, r, kSolidFill); }
void SpaceData::BulidDashedLine(stuGraphUnit* u, void* d, stuDashedLinePropery* r)
{
    setKind(u, d, r, kDashedLine);
}
void SpaceData::BulidPatternFill(stuGraphUnit* u, void* d, stuPatternFillPropery* r)
{
    setKind(u, d, r, kPatternFill);
}
void SpaceData::BulidPlLineFill(stuGraphUnit* u, void* d, stuPlLineFillPropery* r)
{
    setKind(u, d, r, kPlLineFill);
}
void SpaceData::BulidPlDashedLineFill(stuGraphUnit* u, void* d, stuPlDashedLineFillPropery* r)
{
    setKind(u, d, r, kPlDashedLineFill);
}
void SpaceData::BulidPlArcFill(stuGraphUnit* u, void* d, stuPlArcFillPropery* r) { setKind(u, d, r, kPlArcFill); }
void SpaceData::BulidPlDashedArcFill(stuGraphUnit* u, void* d, stuPlDashedArcFillPropery* r)
{
    setKind(u, d, r, kPlDashedArcFill);
}
void SpaceData::BulidTrueTypeFill(stuGraphUnit* u, void* d, stuTrueTypePropery* r)
{
    setKind(u, d, r, kTrueTypeFill);
}
void SpaceData::BulidImage(stuGraphUnit* u, void* d, stuImagePropery* r) { setKind(u, d, r, kImage); }
void SpaceData::BulidViewPort(stuGraphUnit* u, void* d, stuViewPortPropery* r) { setKind(u, d, r, kViewPort); }
void SpaceData::BulidShxTextEx(stuGraphUnit* u, void* d, stuShxTextProperyEx* r) { setKind(u, d, r, kShxTextEx); }
void SpaceData::BulidPermanentGrid(stuGraphUnit* u, void* d, stuPermanentGridPropery* r)
{
    setKind(u, d, r, kPermanentGrid);
}
void SpaceData::BulidOwnerDrawPropery(stuGraphUnit* u, void* d, stuOwnerDrawPropery* r)
{
    setKind(u, d, r, kOwnerDraw);
}
void SpaceData::BulidOle(stuGraphUnit* u, void* d, stuOlePropery* r) { setKind(u, d, r, kOle); }
void SpaceData::BulidSelectLine(stuGraphUnit* u, void* d, stuSelectLinePropery* r) { setKind(u, d, r, kSelectLine); }
void SpaceData::BulidTempDrawLines(stuGraphUnit* u, void* d, stuTempDrawLinesPropery* r)
{
    setKind(u, d, r, kTempDrawLines);
}

void SpaceData::BulidOpenGLObject(stuGraphUnit* unit, void* data, stuOpenGLObjectPropery* record, bool area,
                                  bool noPoint)
{
    setKind(unit, data, record, kOpenGLObject);
    if (area)
        unit->uiFlag |= c_uiFlagArea;
    if (noPoint)
        unit->uiFlag |= c_uiFlagNoPoint;
}

// ---------------------------------------------------------------- filing

bool SpaceData::reserveRecords(const size_t (&buckets)[c_uiPrivateClasses], size_t blocks, size_t levels,
                               size_t items)
{
    for (uint32_t sizeClass = 0; sizeClass < c_uiPrivateClasses; ++sizeClass) {
        while (m_freePrivateCount[sizeClass] < buckets[sizeClass]) {
            auto* bucket = static_cast<stuPrivateData*>(std::calloc(1, bucketBytes(sizeClass)));
            if (!bucket)
                return false;
            bucket->pNextAll = m_pPrivateHead;
            m_pPrivateHead = bucket;
            bucket->uiCapacity = slotsOfClass(sizeClass);
            std::memcpy(bucket->units, m_privateTemplate, bucket->uiCapacity * sizeof(stuPriUnit));
            DelPrivate(bucket);
        }
    }
    while (m_freePublicCount < blocks) {
        auto* block = static_cast<stuPublicData*>(std::calloc(1, sizeof(stuPublicData)));
        if (!block)
            return false;
        block->pNextAll = m_pPublicHead;
        m_pPublicHead = block;
        std::memcpy(block->units, m_publicTemplate, sizeof(m_publicTemplate));
        DelPublic(block);
    }
    while (m_freeLevelCount < levels) {
        auto* level = static_cast<stuSearchSpaceUnit*>(std::calloc(1, sizeof(stuSearchSpaceUnit)));
        if (!level)
            return false;
        level->pNextAll = m_searchSpace.pNextAll;
        m_searchSpace.pNextAll = level;
        level->pNextFree = m_searchSpace.pNextFree;
        m_searchSpace.pNextFree = level;
        ++m_freeLevelCount;
    }
    while (m_freeDiGuiCount < items) {
        auto* item = static_cast<stuDiGui*>(std::calloc(1, sizeof(stuDiGui)));
        if (!item)
            return false;
        item->pNextAll = m_pDiGuiHead;
        m_pDiGuiHead = item;
        DelDiGui(item);
    }
    return true;
}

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
            for (uint32_t row = r1; row <= r2; ++row)
                for (uint32_t column = c1; column <= c2; ++column)
                    if (!level->panes[row * 8 + column].pPublicFree)
                        ++need.blocks;
            break;
        }
        const stuSearchPane& pane = level->panes[r1 * 8 + c1];
        if (pane.uiPrivateKind == kPrivateNone) {
            ++need.buckets[0];
            break;
        }
        if (pane.uiPrivateKind == kPrivateLevel) {
            ++need.items;
            level = static_cast<const stuSearchSpaceUnit*>(pane.pPrivate);
            continue;
        }
        const auto* bucket = static_cast<const stuPrivateData*>(pane.pPrivate);
        if (bucket->uiMask != fullMaskOf(bucket))
            break;
        if (bucket->uiCapacity < c_uiPrivateSlots) {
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
    for (uint32_t i = 0; i < bucket->uiCapacity; ++i) {
        stuGraphUnit* unit = bucket->units[i].pGraphUnit;
        larger->units[i].pGraphUnit = unit;
        unit->pSearchLink = &larger->units[i];
    }
    larger->uiMask = bucket->uiMask;
    larger->pFreeUnit = &larger->units[bucket->uiCapacity];
    larger->pPane = &pane;
    pane.pPrivate = larger;
    DelPrivate(bucket);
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
            for (uint32_t i = 0; i < bucket->uiCapacity; ++i)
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
        if (pane.uiPrivateKind == kPrivateNone) {
            stuPrivateData* bucket = nullptr;
            assert(m_pPrivateFree[0] && "filing takes only reserved buckets");
            NewPrivate(bucket);
            stuPriUnit* slot = bucket->pFreeUnit;
            bucket->pFreeUnit = slot->pNextFree;
            slot->pNextFree = nullptr;
            slot->pGraphUnit = unit;
            bucket->uiMask = 1u << slot->uiIndex;
            bucket->pPane = &pane;
            pane.pPrivate = bucket;
            pane.uiPrivateKind = kPrivateBucket;
            unit->pSearchLink = slot;
            return;
        }
        if (pane.uiPrivateKind == kPrivateLevel) {
            stuDiGui* item = nullptr;
            assert(m_pDiGuiFree && "filing takes only reserved work items");
            NewDiGui(item);
            item->pSearchSpace = static_cast<stuSearchSpaceUnit*>(pane.pPrivate);
            item->pGraphUnit = unit;
            item->pNext = work->pNext;
            work->pNext = item;
            return;
        }
        auto* bucket = static_cast<stuPrivateData*>(pane.pPrivate);
        if (!bucket->pFreeUnit && bucket->uiCapacity < c_uiPrivateSlots)
            bucket = growBucket(bucket, pane);
        if (stuPriUnit* slot = bucket->pFreeUnit) {
            bucket->pFreeUnit = slot->pNextFree;
            slot->pNextFree = nullptr;
            slot->pGraphUnit = unit;
            bucket->uiMask |= 1u << slot->uiIndex;
            unit->pSearchLink = slot;
            return;
        }
        stuDiGui* item = nullptr;
        stuSearchSpaceUnit* child = nullptr;
        assert(m_pDiGuiFree && m_searchSpace.pNextFree && "filing takes only reserved records");
        NewDiGui(item);
        NewSearchSpace(child);
        setChildBox(*child, *level, r1, c1);
        pane.pPrivate = child;
        pane.uiPrivateKind = kPrivateLevel;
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
            if (!block) {
                assert(m_pPublicFree && "filing takes only reserved blocks");
                NewPublic(block);
                block->pPane = &pane;
                block->pNext = pane.pPublic;
                if (pane.pPublic)
                    pane.pPublic->pPrev = block;
                block->pPrev = nullptr;
                pane.pPublic = block;
                block->pNextFree = nullptr;
                block->pPrevFree = nullptr;
                pane.pPublicFree = block;
            }
            stuPubUnit* slot = block->pFreeUnit;
            block->pFreeUnit = slot->pNextFree;
            slot->pNextFree = nullptr;
            block->uiMask |= 1u << slot->uiIndex;
            slot->pGraphUnit = unit;
            slot->pNextOfGraphUnit = static_cast<stuPubUnit*>(unit->pSearchLink);
            unit->pSearchLink = slot;
            if (!block->pFreeUnit) {
                pane.pPublicFree = block->pNextFree;
                if (block->pNextFree)
                    block->pNextFree->pPrevFree = nullptr;
                block->pNextFree = nullptr;
                block->pPrevFree = nullptr;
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
        stuPrivateData* bucket = bucketOf(slot);
        slot->pGraphUnit = nullptr;
        bucket->uiMask &= ~(1u << slot->uiIndex);
        if (bucket->uiMask == 0) {
            bucket->pPane->pPrivate = nullptr;
            bucket->pPane->uiPrivateKind = kPrivateNone;
            DelPrivate(bucket);
        } else {
            slot->pNextFree = bucket->pFreeUnit;
            bucket->pFreeUnit = slot;
        }
        return;
    }
    auto* slot = static_cast<stuPubUnit*>(link);
    while (slot) {
        stuPubUnit* next = slot->pNextOfGraphUnit;
        slot->pGraphUnit = nullptr;
        slot->pNextOfGraphUnit = nullptr;
        stuPublicData* block = publicBlockOf(slot);
        stuSearchPane* pane = block->pPane;
        const uint32_t bit = 1u << slot->uiIndex;
        if (!block->pFreeUnit) {
            block->uiMask = c_uiPublicFullMask & ~bit;
            block->pFreeUnit = slot;
            slot->pNextFree = nullptr;
            block->pNextFree = pane->pPublicFree;
            if (pane->pPublicFree)
                pane->pPublicFree->pPrevFree = block;
            block->pPrevFree = nullptr;
            pane->pPublicFree = block;
        } else {
            block->uiMask &= ~bit;
            if (block->uiMask == 0) {
                if (block->pPrev)
                    block->pPrev->pNext = block->pNext;
                else
                    pane->pPublic = block->pNext;
                if (block->pNext)
                    block->pNext->pPrev = block->pPrev;
                if (block->pPrevFree)
                    block->pPrevFree->pNextFree = block->pNextFree;
                else
                    pane->pPublicFree = block->pNextFree;
                if (block->pNextFree)
                    block->pNextFree->pPrevFree = block->pPrevFree;
                DelPublic(block);
            } else {
                slot->pNextFree = block->pFreeUnit;
                block->pFreeUnit = slot;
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
    if (unit->pSubEntityIds) {
        unit->pSubEntityIds->freeRef();
        unit->pSubEntityIds = nullptr;
    }
    unit->pClipPoints = nullptr;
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

// The free lists below run in the order of the lists of all records, so that
// the records are handed out again in that order.

void SpaceData::DelAllPrivate()
{
    // Each class's free list follows the order of the list of all buckets.
    stuPrivateData** tails[c_uiPrivateClasses];
    for (uint32_t sizeClass = 0; sizeClass < c_uiPrivateClasses; ++sizeClass) {
        m_pPrivateFree[sizeClass] = nullptr;
        m_freePrivateCount[sizeClass] = 0;
        tails[sizeClass] = &m_pPrivateFree[sizeClass];
    }
    for (stuPrivateData* bucket = m_pPrivateHead; bucket; bucket = bucket->pNextAll) {
        emptyBucket(bucket);
        const uint32_t sizeClass = classOf(bucket);
        bucket->pNextFreeBucket = nullptr;
        *tails[sizeClass] = bucket;
        tails[sizeClass] = &bucket->pNextFreeBucket;
        ++m_freePrivateCount[sizeClass];
    }
}

void SpaceData::DelAllPublic()
{
    m_pPublicFree = nullptr;
    m_freePublicCount = 0;
    for (stuPublicData* block = m_pPublicHead; block; block = block->pNextAll) {
        DelPublic(block);
        block->pNextFreeBlock = block->pNextAll;
    }
    m_pPublicFree = m_pPublicHead;
}

void SpaceData::DelAllDiGui()
{
    m_pDiGuiFree = nullptr;
    m_freeDiGuiCount = 0;
    for (stuDiGui* item = m_pDiGuiHead; item; item = item->pNextAll) {
        DelDiGui(item);
        item->pNext = item->pNextAll;
    }
    m_pDiGuiFree = m_pDiGuiHead;
}

void SpaceData::DelAllSearchSpace()
{
    m_freeLevelCount = 0;
    for (stuSearchSpaceUnit* level = m_searchSpace.pNextAll; level; level = level->pNextAll) {
        stuSearchSpaceUnit* next = level->pNextAll;
        std::memset(static_cast<void*>(level), 0, sizeof(stuSearchSpaceUnit));
        level->pNextAll = next;
        level->pNextFree = next;
        ++m_freeLevelCount;
    }
    stuSearchSpaceUnit* all = m_searchSpace.pNextAll;
    std::memset(static_cast<void*>(&m_searchSpace), 0, sizeof(m_searchSpace));
    m_searchSpace.pNextAll = all;
    m_searchSpace.pNextFree = all;
    m_pCurSearchSpace = &m_searchSpace;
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

namespace
{
// Frees every record of a chain of all records and empties both list heads.
template <typename Record>
void freeAll(Record*& head, Record*& freeHead, size_t& freeCount)
{
    while (head) {
        Record* next = head->pNextAll;
        std::free(head);
        head = next;
    }
    freeHead = nullptr;
    freeCount = 0;
}
} // namespace

void SpaceData::FreeAllPrivate()
{
    for (uint32_t sizeClass = 1; sizeClass < c_uiPrivateClasses; ++sizeClass) {
        m_pPrivateFree[sizeClass] = nullptr;
        m_freePrivateCount[sizeClass] = 0;
    }
    freeAll(m_pPrivateHead, m_pPrivateFree[0], m_freePrivateCount[0]);
}

void SpaceData::FreeAllPublic()
{
    freeAll(m_pPublicHead, m_pPublicFree, m_freePublicCount);
}

void SpaceData::FreeAllDiGui()
{
    freeAll(m_pDiGuiHead, m_pDiGuiFree, m_freeDiGuiCount);
}

void SpaceData::FreeAllSearchSpace()
{
    stuSearchSpaceUnit* unusedFree = nullptr;
    freeAll(m_searchSpace.pNextAll, unusedFree, m_freeLevelCount);
    std::memset(static_cast<void*>(&m_searchSpace), 0, sizeof(m_searchSpace));
    m_pCurSearchSpace = &m_searchSpace;
}

// ---------------------------------------------------------------- record pools

bool SpaceData::NewPrivate(stuPrivateData*& bucket, uint32_t sizeClass)
{
    size_t buckets[c_uiPrivateClasses] = {};
    buckets[sizeClass] = 1;
    if (!m_pPrivateFree[sizeClass] && !reserveRecords(buckets, 0, 0, 0)) {
        bucket = nullptr;
        return false;
    }
    bucket = m_pPrivateFree[sizeClass];
    m_pPrivateFree[sizeClass] = bucket->pNextFreeBucket;
    bucket->pNextFreeBucket = nullptr;
    bucket->uiMask = 0;
    --m_freePrivateCount[sizeClass];
    return true;
}

bool SpaceData::NewPublic(stuPublicData*& block)
{
    if (!m_pPublicFree && !reserveRecords(kNoBuckets, 1, 0, 0)) {
        block = nullptr;
        return false;
    }
    block = m_pPublicFree;
    m_pPublicFree = block->pNextFreeBlock;
    block->pNextFreeBlock = nullptr;
    block->pFreeUnit = &block->units[0];
    --m_freePublicCount;
    return true;
}

bool SpaceData::NewSearchSpace(stuSearchSpaceUnit*& level)
{
    if (!m_searchSpace.pNextFree && !reserveRecords(kNoBuckets, 0, 1, 0)) {
        level = nullptr;
        return false;
    }
    level = m_searchSpace.pNextFree;
    m_searchSpace.pNextFree = level->pNextFree;
    level->pNextFree = nullptr;
    --m_freeLevelCount;
    return true;
}

bool SpaceData::NewDiGui(stuDiGui*& item)
{
    if (!m_pDiGuiFree && !reserveRecords(kNoBuckets, 0, 0, 1)) {
        item = nullptr;
        return false;
    }
    item = m_pDiGuiFree;
    m_pDiGuiFree = item->pNext;
    item->pNext = nullptr;
    --m_freeDiGuiCount;
    return true;
}

bool SpaceData::NewDiGuiMultiThread(stuDiGui*& item)
{
    item = static_cast<stuDiGui*>(std::calloc(1, sizeof(stuDiGui)));
    return item != nullptr;
}

void SpaceData::DelPrivate(stuPrivateData* bucket)
{
    emptyBucket(bucket);
    const uint32_t sizeClass = classOf(bucket);
    bucket->pNextFreeBucket = m_pPrivateFree[sizeClass];
    m_pPrivateFree[sizeClass] = bucket;
    ++m_freePrivateCount[sizeClass];
}

void SpaceData::DelPublic(stuPublicData* block)
{
    for (stuPubUnit& slot : block->units) {
        slot.pGraphUnit = nullptr;
        slot.pNextOfGraphUnit = nullptr;
    }
    chainSlots(block->units);
    block->pNext = block->pNextFree = block->pPrev = block->pPrevFree = nullptr;
    block->pPane = nullptr;
    block->uiMask = 0;
    block->pFreeUnit = &block->units[0];
    block->pNextFreeBlock = m_pPublicFree;
    m_pPublicFree = block;
    ++m_freePublicCount;
}

void SpaceData::DelDiGui(stuDiGui* item)
{
    item->pReserved = nullptr;
    item->pSearchSpace = nullptr;
    item->pPrivate = nullptr;
    item->pGraphUnit = nullptr;
    item->pNext = m_pDiGuiFree;
    m_pDiGuiFree = item;
    ++m_freeDiGuiCount;
}

// ---------------------------------------------------------------- property data

void SpaceData::FreePropData(stuGraphUnit* unit)
{
    if (unit->pSubEntityIds) {
        unit->pSubEntityIds->freeRef();
        unit->pSubEntityIds = nullptr;
    }
    unit->pClipPoints = nullptr;
    const uint32_t kind = unit->kind();
    if (kind == 0 || !unit->pData)
        return;
    freeRecord(unit->pData, kind, unit);
}

void SpaceData::FreePropDataEx(void* record, uint32_t kind)
{
    if (record)
        freeRecord(record, kind, nullptr);
}

void SpaceData::FreePropDataDashedLine(stuDashedLinePropery* record)
{
    if (!record)
        return;
    freeRuns(record->pUnit);
    freeRuns(record->pTextUnit);
    std::free(record);
}

void SpaceData::FreePropDataDisperseArc(stuDisperseArcPropery* record)
{
    if (!record)
        return;
    freeRuns(record->pUnit);
    std::free(record);
}

void SpaceData::FreePropDataDisperseEllipse(stuDisperseEllipsePropery* record)
{
    if (!record)
        return;
    freeRuns(record->pUnit);
    std::free(record);
}

void SpaceData::FreeQuarteredDisperseCircle(stuQuarteredDisperseCirclePropery* record)
{
    if (!record)
        return;
    std::free(record->piX);
    std::free(record->piY);
    std::free(record);
}

void SpaceData::FreePropPlLineFill(stuPlLineFillPropery* record)
{
    if (!record)
        return;
    std::free(record->pdX);
    std::free(record->pdY);
    std::free(record);
}

void SpaceData::FreePropPlArcFill(stuPlArcFillPropery* record)
{
    if (!record)
        return;
    std::free(record->pdX);
    std::free(record->pdY);
    FreePropDataDisperseArc(record->pDisperseArc);
    std::free(record);
}

void SpaceData::FreePlDashedLineFill(stuPlDashedLineFillPropery* record)
{
    if (!record)
        return;
    freeDashPieces(record->pUnit);
    FreeUnitDoubleArray(record->pDoubleArray);
    std::free(record);
}

void SpaceData::FreeUnitDoubleArray(stuUnitDoubleArray* first)
{
    while (first) {
        stuUnitDoubleArray* next = first->pNext;
        std::free(first->pdX);
        std::free(first->pdY);
        std::free(first);
        first = next;
    }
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
    const Ky::KySubEntityIdArray* path = unit->pSubEntityIds;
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

Ky::KySubEntityIdArray* SpaceData::AllocSubEntityId(const std::deque<int64_t>* ids)
{
    if (!ids || ids->empty() || ids->size() > kMaxPathIds)
        return nullptr;
    if (std::find(ids->begin(), ids->end(), int64_t(0)) != ids->end())
        return nullptr;
    auto* path = new Ky::KySubEntityIdArray();
    const size_t count = ids->size();
    path->pIds = new int64_t[count];
    size_t i = 0;
    for (auto id = ids->rbegin(); id != ids->rend(); ++id)
        path->pIds[i++] = *id;
    path->usCount = uint16_t(count);
    path->uiRefCount = 1;
    return path;
}

// ---------------------------------------------------------------- segment clipping

void SpaceData::ClipCode(const double& x, const double& y, const uint32_t& xMax, const uint32_t& yMax,
                         uint8_t& code) const
{
    code = 0;
    if (x < 0)
        code |= 1;
    else if (x > xMax)
        code |= 2;
    if (y < 0)
        code |= 4;
    else if (y > yMax)
        code |= 8;
}

namespace
{
// Clips in the inputs' type and writes the ends (truncated for unsigned
// outputs), or the invalid coordinate when nothing is left.
template <typename In, typename Out>
bool clipAndWrite(In& x1, In& y1, In& x2, In& y2, uint32_t xMax, uint32_t yMax, Out& outX1, Out& outY1,
                  Out& outX2, Out& outY2, uint8_t& code1, uint8_t& code2, uint8_t& scratchCode, double& scratchX,
                  double& scratchY)
{
    if (!clipInPlace(x1, y1, x2, y2, xMax, yMax, code1, code2, scratchCode, scratchX, scratchY)) {
        writeInvalid(outX1, outY1, outX2, outY2);
        return false;
    }
    outX1 = Out(x1);
    outY1 = Out(y1);
    outX2 = Out(x2);
    outY2 = Out(y2);
    return true;
}
} // namespace

bool SpaceData::LineClip(double& x1, double& y1, double& x2, double& y2, const uint32_t& xMax,
                         const uint32_t& yMax, uint32_t& outX1, uint32_t& outY1, uint32_t& outX2, uint32_t& outY2,
                         uint8_t& code1, uint8_t& code2)
{
    return clipAndWrite(x1, y1, x2, y2, xMax, yMax, outX1, outY1, outX2, outY2, code1, code2, m_ucClipCode,
                        m_dClipX, m_dClipY);
}

bool SpaceData::LineClipDouble(double& x1, double& y1, double& x2, double& y2, const uint32_t& xMax,
                               const uint32_t& yMax, double& outX1, double& outY1, double& outX2, double& outY2,
                               uint8_t& code1, uint8_t& code2)
{
    return clipAndWrite(x1, y1, x2, y2, xMax, yMax, outX1, outY1, outX2, outY2, code1, code2, m_ucClipCode,
                        m_dClipX, m_dClipY);
}

bool SpaceData::LineClipDouble(double& x1, double& y1, double& x2, double& y2, const uint32_t& xMax,
                               const uint32_t& yMax, float& outX1, float& outY1, float& outX2, float& outY2,
                               uint8_t& code1, uint8_t& code2)
{
    return clipAndWrite(x1, y1, x2, y2, xMax, yMax, outX1, outY1, outX2, outY2, code1, code2, m_ucClipCode,
                        m_dClipX, m_dClipY);
}

bool SpaceData::LineClipFloat(float& x1, float& y1, float& x2, float& y2, const uint32_t& xMax,
                              const uint32_t& yMax, double& outX1, double& outY1, double& outX2, double& outY2,
                              uint8_t& code1, uint8_t& code2)
{
    return clipAndWrite(x1, y1, x2, y2, xMax, yMax, outX1, outY1, outX2, outY2, code1, code2, m_ucClipCode,
                        m_dClipX, m_dClipY);
}

bool SpaceData::LineClip(double& x1, double& y1, double& x2, double& y2, uint32_t& outX1, uint32_t& outY1,
                         uint32_t& outX2, uint32_t& outY2, uint8_t& code1, uint8_t& code2)
{
    return LineClip(x1, y1, x2, y2, m_searchSpace.uiX2, m_searchSpace.uiY2, outX1, outY1, outX2, outY2, code1,
                    code2);
}

bool SpaceData::LineClipDouble(double& x1, double& y1, double& x2, double& y2, double& outX1, double& outY1,
                               double& outX2, double& outY2, uint8_t& code1, uint8_t& code2)
{
    return LineClipDouble(x1, y1, x2, y2, m_searchSpace.uiX2, m_searchSpace.uiY2, outX1, outY1, outX2, outY2,
                          code1, code2);
}

bool SpaceData::LineClipNoModifyParam(double x1, double y1, double x2, double y2, uint32_t& outX1,
                                      uint32_t& outY1, uint32_t& outX2, uint32_t& outY2, uint8_t& code1,
                                      uint8_t& code2)
{
    return LineClip(x1, y1, x2, y2, outX1, outY1, outX2, outY2, code1, code2);
}

bool SpaceData::LineClipDoubleNoModifyParam(double x1, double y1, double x2, double y2, double& outX1,
                                            double& outY1, double& outX2, double& outY2, uint8_t& code1,
                                            uint8_t& code2)
{
    return LineClipDouble(x1, y1, x2, y2, outX1, outY1, outX2, outY2, code1, code2);
}

bool SpaceData::LineClip_Tmp(double& x1, double& y1, double& x2, double& y2, double& outX1, double& outY1,
                             double& outX2, double& outY2, uint8_t& code1, uint8_t& code2)
{
    outX1 = x1;
    outY1 = y1;
    outX2 = x2;
    outY2 = y2;
    code1 = code2 = 0;
    return true;
}

// ---------------------------------------------------------------- grid geometry

void SpaceData::CalcPosAtSearchSpace(double& x1, double& y1, double& x2, double& y2, uint32_t& levelX1,
                                     uint32_t& levelY1, uint32_t& levelX2, uint32_t& levelY2, uint32_t& byteNum,
                                     uint32_t& firstRow, uint32_t& firstColumn, uint32_t& lastRow,
                                     uint32_t& lastColumn)
{
    stuSearchSpaceUnit level{};
    level.uiX1 = levelX1;
    level.uiY1 = levelY1;
    level.uiX2 = levelX2;
    level.uiY2 = levelY2;
    level.uiByteNum = byteNum;
    paneRange(x1, y1, x2, y2, level, firstRow, firstColumn, lastRow, lastColumn);
}

void SpaceData::CalcPosAtSearchSpace(float& x1, float& y1, float& x2, float& y2, uint32_t& levelX1,
                                     uint32_t& levelY1, uint32_t& levelX2, uint32_t& levelY2, uint32_t& byteNum,
                                     uint32_t& firstRow, uint32_t& firstColumn, uint32_t& lastRow,
                                     uint32_t& lastColumn)
{
    double dx1 = x1, dy1 = y1, dx2 = x2, dy2 = y2;
    CalcPosAtSearchSpace(dx1, dy1, dx2, dy2, levelX1, levelY1, levelX2, levelY2, byteNum, firstRow, firstColumn,
                         lastRow, lastColumn);
}

void SpaceData::GetCorrectionRangeNew(double x1, double y1, double x2, double y2, uint32_t levelX1,
                                      uint32_t levelY1, uint32_t levelX2, uint32_t levelY2, uint32_t& outX1,
                                      uint32_t& outX2, uint32_t& outY1, uint32_t& outY2)
{
    auto clamp = [](double value, uint32_t low, uint32_t high) {
        if (!(value > low))
            return low;
        if (!(value < high))
            return high;
        return uint32_t(value);
    };
    outX1 = clamp(x1, levelX1, levelX2);
    outX2 = clamp(x2, levelX1, levelX2);
    outY1 = clamp(y1, levelY1, levelY2);
    outY2 = clamp(y2, levelY1, levelY2);
}

int SpaceData::CorrectionRange(double& x1, double& y1, double& x2, double& y2, double levelX1, double levelY1,
                               double levelX2, double levelY2)
{
    if (x1 > levelX2)
        x1 = levelX2;
    if (x2 < levelX1)
        x2 = levelX1;
    if (y1 > levelY2)
        y1 = levelY2;
    if (y2 < levelY1)
        y2 = levelY1;
    return 0;
}

void SpaceData::ProcRangeToMaxSpace(double& x1, double& y1, double& x2, double& y2)
{
    auto clamp = [](double& value) { value = std::min(std::max(value, 0.0), double(c_uiX2)); };
    clamp(x1);
    clamp(y1);
    clamp(x2);
    clamp(y2);
}

namespace
{
template <typename T>
void orderRegion(T& x1, T& y1, T& x2, T& y2, bool* swappedY)
{
    if (swappedY)
        *swappedY = false;
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (y2 < y1) {
        std::swap(y1, y2);
        if (swappedY)
            *swappedY = true;
    }
}
} // namespace

void SpaceData::ProcRegionCoord(double& x1, double& y1, double& x2, double& y2, bool* swappedY)
{
    orderRegion(x1, y1, x2, y2, swappedY);
}

void SpaceData::ProcRegionCoord(uint32_t& x1, uint32_t& y1, uint32_t& x2, uint32_t& y2, bool* swappedY)
{
    orderRegion(x1, y1, x2, y2, swappedY);
}

bool SpaceData::RectIntersectSpace(double x1, double y1, double x2, double y2, uint32_t& outX1, uint32_t& outY1,
                                   uint32_t& outX2, uint32_t& outY2)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    const double high = c_uiX2;
    if (!(x2 > 0 && x1 < high && y2 > 0 && y1 < high))
        return false;
    outX1 = uint32_t(std::max(0.0, x1));
    outX2 = uint32_t(std::min(high, x2));
    outY1 = uint32_t(std::max(0.0, y1));
    outY2 = uint32_t(std::min(high, y2));
    return true;
}

bool SpaceData::RectIsCrossOrWithinSpace(double x1, double y1, double x2, double y2)
{
    return x2 > 0 && x1 < c_uiX2 && y2 > 0 && y1 < c_uiY2;
}

bool SpaceData::RectIsCrossOrWithinSpaceEx(double x1, double y1, double x2, double y2)
{
    orderRegion(x1, y1, x2, y2, nullptr);
    return RectIsCrossOrWithinSpace(x1, y1, x2, y2);
}

bool SpaceData::RectIsCrossSpace(double x1, double y1, double x2, double y2)
{
    return RectIsCrossOrWithinSpace(x1, y1, x2, y2) && (x1 < 0 || x2 > c_uiX2 || y1 < 0 || y2 > c_uiY2);
}

bool SpaceData::RectIswithinSpace(double x1, double y1, double x2, double y2)
{
    return x1 >= 0 && x2 <= c_uiX2 && y1 >= 0 && y2 <= c_uiY2;
}

bool SpaceData::RectIswithoutSpace(double x1, double y1, double x2, double y2)
{
    return x2 <= 0 || x1 >= c_uiX2 || y2 <= 0 || y1 >= c_uiY2;
}

bool SpaceData::RegionIsCross(double ax1, double ay1, double ax2, double ay2, double bx1, double by1, double bx2,
                              double by2)
{
    return bx1 < ax2 && ax1 < bx2 && by1 < ay2 && ay1 < by2;
}

bool SpaceData::RegionIsNoCross(double ax1, double ay1, double ax2, double ay2, double bx1, double by1, double bx2,
                                double by2)
{
    return !RegionIsCross(ax1, ay1, ax2, ay2, bx1, by1, bx2, by2);
}

bool SpaceData::RegionIswithin(double ax1, double ay1, double ax2, double ay2, double bx1, double by1, double bx2,
                               double by2)
{
    return bx1 <= ax1 && ax2 <= bx2 && by1 <= ay1 && ay2 <= by2;
}

bool SpaceData::RegionIswithinForRotation(double ax1, double ay1, double ax2, double ay2, double bx1, double by1,
                                          double bx2, double by2, const KcGeMatrix2d& matrix)
{
    const double mx1 = matrix(0, 0) * ax1 + matrix(0, 1) * ay1;
    const double my1 = matrix(1, 0) * ax1 + matrix(1, 1) * ay1;
    const double mx2 = matrix(0, 0) * ax2 + matrix(0, 1) * ay2;
    const double my2 = matrix(1, 0) * ax2 + matrix(1, 1) * ay2;
    return RegionIswithin(std::min(mx1, mx2), std::min(my1, my2), std::max(mx1, mx2), std::max(my1, my2), bx1, by1,
                          bx2, by2);
}

bool SpaceData::PointIswithin(double x, double y, double x1, double y1, double x2, double y2)
{
    return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}

bool SpaceData::PointIswithinForRotation(double x, double y, double x1, double y1, double x2, double y2,
                                         const KcGeMatrix2d& matrix)
{
    return PointIswithin(matrix(0, 0) * x + matrix(0, 1) * y, matrix(1, 0) * x + matrix(1, 1) * y, x1, y1, x2, y2);
}
