// The store's region queries: the rectangle walk over the grid, its candidate
// tests, query stamps, result objects and the hide-object guard.
#include <algorithm>
#include <new>

#include "KyBase.h"
#include "KyNumeric.h"
#include "SpaceData.h"

namespace
{
thread_local KyViewData* t_queryViewData = nullptr;

constexpr double kRange = double(SpaceData::c_uiX2);

double clampToRange(double value)
{
    return std::min(std::max(value, 0.0), kRange);
}

bool boxOverlaps(const SpaceData::stuGraphUnit* unit, double minX, double minY, double maxX, double maxY)
{
    return !(minX >= unit->dX + double(unit->fWidth) || unit->dX >= maxX || minY >= unit->dY + double(unit->fHeight) ||
             unit->dY >= maxY);
}
} // namespace

// ---------------------------------------------------------------- view data

KyViewData* SpaceData::queryViewData() const
{
    return t_queryViewData ? t_queryViewData : m_pViewData;
}

SpaceData::QueryViewDataScope::QueryViewDataScope(KyViewData* copy) : m_saved(t_queryViewData)
{
    t_queryViewData = copy;
}

SpaceData::QueryViewDataScope::~QueryViewDataScope()
{
    t_queryViewData = m_saved;
}

// ---------------------------------------------------------------- rectangle walk

template <class Test>
bool SpaceData::walkRect(double minX, double minY, double maxX, double maxY, stuGraphUnit*& head, Test&& test)
{
    stuDiGui* work = nullptr;
    if (!NewDiGui(work))
        return false;
    work->pSearchSpace = &m_searchSpace;
    work->pNext = nullptr;
    // New hits gather here, so that a failure leaves the caller's list alone.
    stuGraphUnit* hits = nullptr;
    stuGraphUnit* lastHit = nullptr;
    auto visit = [&](stuGraphUnit* unit) {
        if (!unit || isStamped(unit))
            return;
        if (!test(unit))
            return;
        unit->pNext = hits;
        hits = unit;
        if (!lastHit)
            lastHit = unit;
    };
    bool ok = true;
    while (work) {
        const stuSearchSpaceUnit& level = *work->pSearchSpace;
        uint32_t firstRow, firstColumn, lastRow, lastColumn;
        uint32_t levelX1 = level.uiX1, levelY1 = level.uiY1, levelX2 = level.uiX2, levelY2 = level.uiY2;
        uint32_t byteNum = level.uiByteNum;
        CalcPosAtSearchSpace(minX, minY, maxX, maxY, levelX1, levelY1, levelX2, levelY2, byteNum, firstRow,
                             firstColumn, lastRow, lastColumn);
        for (uint32_t row = firstRow; ok && row <= lastRow; ++row) {
            for (uint32_t column = firstColumn; column <= lastColumn; ++column) {
                const stuSearchPane& pane = level.panes[row * 8 + column];
                for (stuPublicData* block = pane.pPublic; block; block = block->pNext) {
                    const uint32_t mask = block->pFreeUnit ? block->uiMask : 0xffffffffu;
                    for (uint32_t i = 0; i < 32; ++i) {
                        if (mask & (1u << i))
                            visit(block->units[i].pGraphUnit);
                    }
                }
                if (pane.uiPrivateKind == kPrivateBucket) {
                    auto* bucket = static_cast<stuPrivateData*>(pane.pPrivate);
                    for (uint32_t i = 0; i < 32; ++i) {
                        if (bucket->uiMask & (1u << i))
                            visit(bucket->units[i].pGraphUnit);
                    }
                } else if (pane.uiPrivateKind == kPrivateLevel) {
                    stuDiGui* child = nullptr;
                    if (!NewDiGui(child)) {
                        ok = false;
                        break;
                    }
                    child->pSearchSpace = static_cast<stuSearchSpaceUnit*>(pane.pPrivate);
                    child->pNext = work->pNext;
                    work->pNext = child;
                }
            }
        }
        stuDiGui* next = work->pNext;
        DelDiGui(work);
        work = next;
        if (!ok) {
            while (work) {
                next = work->pNext;
                DelDiGui(work);
                work = next;
            }
            return false;
        }
    }
    if (hits) {
        lastHit->pNext = head;
        head = hits;
    }
    return head != nullptr;
}

void SpaceData::stampChain(stuGraphUnit* unit) const
{
    for (stuGraphUnit* before = unit->pPrevOfEntity; before; before = before->pPrevOfEntity)
        stamp(before);
    for (stuGraphUnit* after = unit; after; after = after->pNextOfEntity)
        stamp(after);
}

bool SpaceData::IsNeedGet(double minX, double minY, double maxX, double maxY, stuGraphUnit* unit, GetFlag mode,
                          bool groupEntity, uint32_t kindFilter)
{
    if (kindFilter != 0 && kindFilter == (unit->uiFlag & c_uiFlagKindMask))
        groupEntity = false;
    stamp(unit);
    if (!boxOverlaps(unit, minX, minY, maxX, maxY))
        return false;
    switch (mode) {
    case kGetBox:
        if (groupEntity)
            stampChain(unit);
        return true;
    case kGetWindow: {
        int32_t state = -1;
        bool inside = false;
        auto decide = [&](stuGraphUnit* member) {
            stamp(member);
            if (state != 0) {
                isNeedGetForWindow(minX, minY, maxX, maxY, member, state);
                inside = inside || state == 1;
            }
        };
        for (stuGraphUnit* before = unit->pPrevOfEntity; before; before = before->pPrevOfEntity)
            decide(before);
        for (stuGraphUnit* after = unit; after; after = after->pNextOfEntity)
            decide(after);
        return state != 0 && inside;
    }
    case kGetCross: {
        const bool crosses = isNeedGetForCross(minX, minY, maxX, maxY, unit);
        if (crosses && groupEntity)
            stampChain(unit);
        return crosses;
    }
    default:
        return false;
    }
}

bool SpaceData::Get(double x1, double y1, double x2, double y2, stuGraphUnit*& head, GetFlag mode,
                    uint32_t kindFilter)
{
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (y1 > y2)
        std::swap(y1, y2);
    if (x2 <= m_searchSpace.uiX1 || x1 >= m_searchSpace.uiX2 || y2 <= m_searchSpace.uiY1 ||
        y1 >= m_searchSpace.uiY2)
        return false;
    IncreaseRetFlagCount();
    const double minX = clampToRange(x1), minY = clampToRange(y1);
    const double maxX = clampToRange(x2), maxY = clampToRange(y2);
    return walkRect(minX, minY, maxX, maxY, head, [&](stuGraphUnit* unit) {
        return IsNeedGet(minX, minY, maxX, maxY, unit, mode, true, kindFilter);
    });
}

SpaceDataForGet* SpaceData::Get(double x1, double y1, double x2, double y2, GetFlag mode, double angle,
                                uint32_t kindFilter)
{
    stuGraphUnit* head = nullptr;
    // Turned queries are not served yet: only an angle of zero is answered.
    if (!KyT::IsZero(angle, KyBase::kDblEpsilon))
        return nullptr;
    if (!Get(x1, y1, x2, y2, head, mode, kindFilter))
        return nullptr;
    return new (std::nothrow) SpaceDataForGet(head, this);
}

// ---------------------------------------------------------------- stamps

void SpaceData::IncreaseRetFlagCount()
{
    if (m_uiRetFlag >= c_uiRetFlagMaxConnt) {
        m_uiRetFlag = c_uiRetFlagMinCount;
        for (stuData* block = m_pDataHead; block; block = block->pNextAll) {
            for (stuGraphUnit& unit : block->units)
                unit.uiFlag &= ~c_uiFlagStampMask;
        }
        return;
    }
    m_uiRetFlag += c_uiRetFlagIncreaseValue;
}

// ---------------------------------------------------------------- hide-object guard

std::atomic<int> SpaceDataGetHideObject::s_liveGuards{0};

SpaceDataGetHideObject::SpaceDataGetHideObject()
{
    s_liveGuards.fetch_add(1, std::memory_order_acq_rel);
}

SpaceDataGetHideObject::~SpaceDataGetHideObject()
{
    s_liveGuards.fetch_sub(1, std::memory_order_acq_rel);
}

bool SpaceDataGetHideObject::IsGetHideObject()
{
    return s_liveGuards.load(std::memory_order_acquire) > 0;
}
