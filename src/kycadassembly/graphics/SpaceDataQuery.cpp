// The store's region queries: the rectangle walk over the grid, its candidate
// tests, the display walks of a paint, query stamps, result objects and the
// hide-object guard.
// Entry points: SpaceData's Get, GetForRotation, GetSubEntity and their
// polygon forms (stamped, linking hits through pNext), the fast-exit queries
// (GetForFastExitWhenMessage), GetWithExdata and the GetForDisplay* walks.
// The per-unit tests are in SpaceDataHitTests.cpp, the store's core in
// SpaceData.cpp.
// Invariants: a stamped query starts a new stamp (IncreaseRetFlagCount) and
// stamps every unit it decides, so a unit met in several panes is decided
// once; window queries decide a whole entity chain at once. Stamped queries
// run under the exclusive display lock and relink units; the fast-exit
// queries take the lock shared, stamp nothing and track what they saw in a
// set of their own. New hits are gathered apart and put in front of the
// caller's list only when the walk succeeds.
#include <algorithm>
#include <cstdlib>
#include <new>
#include <unordered_set>
#include <vector>

#include "KyBase.h"
#include "KyDisplayLock.h"
#include "KcGePoint2d.h"
#include "KyNumeric.h"
#include "KyWindowsSelectResult.h"
#include "SpaceData.h"

namespace
{
// Per-thread override of the view data that queries read. QueryViewDataScope sets it and
// queryViewData falls back to m_pViewData while it is null, so a copy set on one thread never
// reaches queries running on another.
thread_local KyViewData* t_queryViewData = nullptr;

// Upper bound for clamping query rectangles. Coordinates below zero become 0 and those above
// become this value before any pane is looked up.
constexpr double kRange = double(SpaceData::c_uiX2);

// Pins a coordinate into [0, kRange]. For example, -5 becomes 0 and kRange + 3 becomes kRange, so
// pane lookups never see a rectangle reaching past the grid.
double clampToRange(double value)
{
    return std::min(std::max(value, 0.0), kRange);
}

// The cheap candidate test run before any exact geometry: true unless unitBoxMisses reports that
// the unit's box lies apart from the rectangle.
bool boxOverlaps(const SpaceData::stuGraphUnit* unit, double minX, double minY, double maxX, double maxY)
{
    return !SpaceData::unitBoxMisses(unit, minX, minY, maxX, maxY);
}

// The panes of `level` that the rectangle reaches.
void paneRangeOf(const SpaceData::stuSearchSpaceUnit& level, double minX, double minY, double maxX, double maxY,
                 uint32_t& firstRow, uint32_t& firstColumn, uint32_t& lastRow, uint32_t& lastColumn)
{
    // The level's bounds and uiByteNum are copied into locals and passed with the rectangle. The
    // call writes the first and last row and column of the panes reached. Callers index the panes
    // as row * 8 + column.
    uint32_t levelX1 = level.uiX1, levelY1 = level.uiY1, levelX2 = level.uiX2, levelY2 = level.uiY2;
    uint32_t byteNum = level.uiByteNum;
    SpaceData::CalcPosAtSearchSpace(minX, minY, maxX, maxY, levelX1, levelY1, levelX2, levelY2, byteNum, firstRow,
                                    firstColumn, lastRow, lastColumn);
}
// Visits the units of the entity of `unit`: those built before it, nearest
// first, then the unit and those built after it.
template <class Visit>
void forChain(SpaceData::stuGraphUnit* unit, Visit&& visit)
{
    // Walks pPrevOfEntity from the unit's predecessor back to the start of the chain, then
    // pNextOfEntity from the unit itself to the end. Every member of the entity is visited exactly
    // once.
    for (SpaceData::stuGraphUnit* before = unit->pPrevOfEntity; before; before = before->pPrevOfEntity)
        visit(before);
    for (SpaceData::stuGraphUnit* after = unit; after; after = after->pNextOfEntity)
        visit(after);
}

// Every pooled unit of a live kind, block by block, slot by slot, until
// `visit` answers true; true then.
template <class Visit>
bool anyPooledUnit(SpaceData::stuData* first, Visit&& visit)
{
    // Follows the pNextAll chain of blocks rather than the grid, so a unit is met once however
    // many panes it reaches. Slots whose kind() is 0 are passed over, and the walk stops at the
    // first slot where visit answers true.
    for (SpaceData::stuData* block = first; block; block = block->pNextAll) {
        for (SpaceData::stuGraphUnit& unit : block->units) {
            if (unit.kind() != 0 && visit(&unit))
                return true;
        }
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------- view data

KyViewData* SpaceData::queryViewData() const
{
    // Prefers the copy installed on this thread by a live QueryViewDataScope and otherwise uses
    // the store's own view data.
    return t_queryViewData ? t_queryViewData : m_pViewData;
}

// Saves whatever copy was installed before, so scopes nest: the inner scope's destructor puts the
// outer copy back, and the outermost one restores null.
SpaceData::QueryViewDataScope::QueryViewDataScope(KyViewData* copy) : m_saved(t_queryViewData)
{
    t_queryViewData = copy;
}

SpaceData::QueryViewDataScope::~QueryViewDataScope()
{
    // Restores the copy saved by the constructor, not null, which is what lets nested scopes
    // unwind correctly.
    t_queryViewData = m_saved;
}

// ---------------------------------------------------------------- rectangle walk

template <class Test>
bool SpaceData::walkRect(double minX, double minY, double maxX, double maxY, stuGraphUnit*& head, Test&& test)
{
    // The work list is a stack of grid levels, seeded with the root m_searchSpace. Each pass pops
    // the head, scans the panes the rectangle reaches and pushes any child level met. If NewDiGui
    // fails, nothing is walked and the caller's list is untouched.
    stuDiGui* work = nullptr;
    if (!NewDiGui(work))
        return false;
    work->pSearchSpace = &m_searchSpace;
    work->pNext = nullptr;
    // New hits gather here, so that a failure leaves the caller's list alone.
    stuGraphUnit* hits = nullptr;
    stuGraphUnit* lastHit = nullptr;
    // Units that are null or already stamped are passed over; `test` decides the rest, and the
    // callers' tests stamp what they decide. Hits are pushed onto the front of `hits`, so they end
    // up in reverse order of meeting. lastHit stays the first unit taken, which is the tail used
    // when splicing.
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
        paneRangeOf(level, minX, minY, maxX, maxY, firstRow, firstColumn, lastRow, lastColumn);
        // ok is checked only in the row loop. The break after a failed allocation leaves the
        // column loop, and this check then ends the row loop too.
        for (uint32_t row = firstRow; ok && row <= lastRow; ++row) {
            for (uint32_t column = firstColumn; column <= lastColumn; ++column) {
                // Panes are stored row by row, eight to a row; for example, row 2 column 3 is
                // index 19.
                const stuSearchPane& pane = level.panes[row * 8 + column];
                for (stuPublicData* block = pane.pPublic; block; block = block->pNext) {
                    const uint32_t mask = block->uiMask;
                    for (uint32_t i = 0; i < c_uiPublicSlots; ++i) {
                        // Bit i of the mask marks slot i of this public block as occupied; slots
                        // whose bit is clear are skipped even if they hold a stale pointer.
                        if (mask & (1u << i))
                            visit(block->units[i].pGraphUnit);
                    }
                }
                // A pane's private part is either a bucket of up to 32 slots, scanned like a
                // public block, or a whole child level, which is queued for a later pass.
                if (pane.privateKind() == kPrivateBucket) {
                    stuPrivateData* bucket = pane.bucket();
                    for (uint32_t i = 0; i < 32; ++i) {
                        if (bucket->uiMask & (1u << i))
                            visit(bucket->units[i].pGraphUnit);
                    }
                } else if (pane.privateKind() == kPrivateLevel) {
                    stuDiGui* child = nullptr;
                    // An allocation failure stops the walk. The work list left over is freed
                    // below, and false is returned before any hit reaches the caller's list.
                    if (!NewDiGui(child)) {
                        ok = false;
                        break;
                    }
                    child->pSearchSpace = pane.childLevel();
                    // The child is linked right after the current node, so it is walked on the
                    // very next pass, before levels queued earlier.
                    child->pNext = work->pNext;
                    work->pNext = child;
                }
            }
        }
        // Pops the finished level. On failure the rest of the stack is freed too, so no node
        // leaks.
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
    // Splices the new hits in front of the caller's list. For example, meeting A then B gives B →
    // A, and A's pNext becomes the old head.
    if (hits) {
        lastHit->pNext = head;
        head = hits;
    }
    // True whenever the list is non-empty, including when it held units before the call and this
    // walk added none.
    return head != nullptr;
}

template <class Test>
bool SpaceData::walkQuery(double x1, double y1, double x2, double y2, stuGraphUnit*& head, Test&& test)
{
    // A rectangle wholly outside the range is rejected before any stamp is spent. Otherwise a
    // fresh stamp is started, so units stamped by earlier queries count as unseen again.
    if (!orderAndMeetRange(x1, y1, x2, y2))
        return false;
    IncreaseRetFlagCount();
    // The test is handed the clamped rectangle, so exact tests and box tests see the same bounds
    // the pane lookup used.
    const double minX = clampToRange(x1), minY = clampToRange(y1);
    const double maxX = clampToRange(x2), maxY = clampToRange(y2);
    return walkRect(minX, minY, maxX, maxY, head,
                    [&](stuGraphUnit* unit) { return test(minX, minY, maxX, maxY, unit); });
}

// Stamps every member of the unit's entity, in forChain's order. This keeps the other members from
// being taken again when they are met in later panes.
void SpaceData::stampChain(stuGraphUnit* unit) const
{
    for (stuGraphUnit* before = unit->pPrevOfEntity; before; before = before->pPrevOfEntity)
        stamp(before);
    for (stuGraphUnit* after = unit; after; after = after->pNextOfEntity)
        stamp(after);
}

template <class Cross, class Window>
bool SpaceData::decideCandidate(bool boxOverlap, stuGraphUnit* unit, GetFlag mode, bool groupEntity,
                                uint32_t kindFilter, Cross&& cross, Window&& window)
{
    // When a kind filter is given and the unit is of exactly that kind, grouping is dropped, so
    // only this unit is decided. With a filter of 0, grouping stays as the caller passed it.
    if (kindFilter != 0 && kindFilter == (unit->uiFlag & c_uiFlagKindMask))
        groupEntity = false;
    // The stamp is set before the box test, so a unit that misses is not tested again in the next
    // pane that lists it.
    stamp(unit);
    if (!boxOverlap)
        return false;
    switch (mode) {
    // Overlapping boxes are enough. With grouping, the entity is reported once, through the first
    // member met.
    case kGetBox:
        if (groupEntity)
            stampChain(unit);
        return true;
    case kGetWindow: {
        // The whole chain is stamped whatever the answer: the entity is decided once.
        int32_t state = -1;
        bool inside = false;
        auto decide = [&](stuGraphUnit* member) {
            stamp(member);
            if (state != 0) {
                window(member, state);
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
        // Only this unit's own geometry is tested. On a miss its siblings stay unstamped and can
        // still be taken on their own when met.
        const bool crosses = cross(unit);
        if (crosses && groupEntity)
            stampChain(unit);
        return crosses;
    }
    default:
        return false;
    }
}

bool SpaceData::IsNeedGet(double minX, double minY, double maxX, double maxY, stuGraphUnit* unit, GetFlag mode,
                          bool groupEntity, uint32_t kindFilter)
{
    // Binds the axis-aligned cross and window tests to the shared decision logic; the rotated
    // variant below differs only in these two tests.
    return decideCandidate(
        boxOverlaps(unit, minX, minY, maxX, maxY), unit, mode, groupEntity, kindFilter,
        [&](stuGraphUnit* u) { return isNeedGetForCross(minX, minY, maxX, maxY, u); },
        [&](stuGraphUnit* u, int32_t& state) { isNeedGetForWindow(minX, minY, maxX, maxY, u, state); });
}

bool SpaceData::IsNeedGetForRotation(double minX, double minY, double maxX, double maxY, double turnedMinX,
                                     double turnedMinY, double turnedMaxX, double turnedMaxY,
                                     const KcGeMatrix2d& rotation, stuGraphUnit* unit, GetFlag mode,
                                     bool groupEntity, uint32_t kindFilter)
{
    // The box test uses the walk rectangle, which is axis-aligned and contains the turned
    // rectangle. The exact tests use the turned rectangle and the matrix, so the cheap test never
    // drops a unit the exact test would keep.
    return decideCandidate(
        boxOverlaps(unit, minX, minY, maxX, maxY), unit, mode, groupEntity, kindFilter,
        [&](stuGraphUnit* u) {
            return isNeedGetForCrossForRotation(turnedMinX, turnedMinY, turnedMaxX, turnedMaxY, rotation, u);
        },
        [&](stuGraphUnit* u, int32_t& state) {
            isNeedGetForWindowForRotation(turnedMinX, turnedMinY, turnedMaxX, turnedMaxY, rotation, u, state);
        });
}

bool SpaceData::orderAndMeetRange(double& x1, double& y1, double& x2, double& y2) const
{
    // If x is reversed, the y values are swapped along with it, and then y is ordered on its own.
    // For example, (10,5)-(2,8) becomes (2,8)-(10,5) and then (2,5)-(10,8), the same rectangle.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (y1 > y2)
        std::swap(y1, y2);
    // Touching the range only at an edge counts as missing it: for instance x2 equal to uiX1 is
    // rejected.
    return !(x2 <= m_searchSpace.uiX1 || x1 >= m_searchSpace.uiX2 || y2 <= m_searchSpace.uiY1 ||
             y1 >= m_searchSpace.uiY2);
}

bool SpaceData::Get(double x1, double y1, double x2, double y2, stuGraphUnit*& head, GetFlag mode,
                    uint32_t kindFilter, const std::unordered_set<const stuGraphUnit*>* skip)
{
    return walkQuery(x1, y1, x2, y2, head, [&](double minX, double minY, double maxX, double maxY, stuGraphUnit* unit) {
        // Grouping is always on here. The skip set is consulted after IsNeedGet, so a unit already
        // in the caller's list is still stamped and its chain marked, but it is not linked a
        // second time.
        return IsNeedGet(minX, minY, maxX, maxY, unit, mode, true, kindFilter) && !(skip && skip->count(unit));
    });
}

SpaceData::TurnedQuery SpaceData::turnQuery(double x1, double y1, double x2, double y2, double angle)
{
    // unturn rotates by -angle about the origin. The two given corners are mapped into the turned
    // frame and their box becomes the turned rectangle that the exact tests use.
    TurnedQuery query;
    // The rectangle as the turned view shows it...
    query.unturn = KcGeMatrix2d::rotation(-angle, KcGePoint2d::kOrigin);
    const KcGePoint2d a = query.unturn * KcGePoint2d(x1, y1);
    const KcGePoint2d b = query.unturn * KcGePoint2d(x2, y2);
    const double tx1 = std::min(a.x, b.x), ty1 = std::min(a.y, b.y);
    const double tx2 = std::max(a.x, b.x), ty2 = std::max(a.y, b.y);
    query.turned[0] = tx1, query.turned[1] = ty1, query.turned[2] = tx2, query.turned[3] = ty2;
    // ...and the box of its four corners turned back, which the walk visits.
    const KcGeMatrix2d turn = KcGeMatrix2d::rotation(angle, KcGePoint2d::kOrigin);
    const KcGePoint2d corners[4] = {turn * KcGePoint2d(tx1, ty1), turn * KcGePoint2d(tx2, ty1),
                                    turn * KcGePoint2d(tx2, ty2), turn * KcGePoint2d(tx1, ty2)};
    query.walk[0] = query.walk[2] = corners[0].x;
    query.walk[1] = query.walk[3] = corners[0].y;
    for (const KcGePoint2d& corner : corners) {
        query.walk[0] = std::min(query.walk[0], corner.x);
        query.walk[1] = std::min(query.walk[1], corner.y);
        query.walk[2] = std::max(query.walk[2], corner.x);
        query.walk[3] = std::max(query.walk[3], corner.y);
    }
    return query;
}

bool SpaceData::GetForRotation(double x1, double y1, double x2, double y2, double angle, stuGraphUnit*& head,
                               GetFlag mode, uint32_t kindFilter)
{
    // The grid is walked over q.walk, while q.turned and q.unturn are captured for the exact
    // rotated tests on each candidate.
    TurnedQuery q = turnQuery(x1, y1, x2, y2, angle);
    const double* t = q.turned;
    return walkQuery(q.walk[0], q.walk[1], q.walk[2], q.walk[3], head,
                     [&](double minX, double minY, double maxX, double maxY, stuGraphUnit* unit) {
                         return IsNeedGetForRotation(minX, minY, maxX, maxY, t[0], t[1], t[2], t[3], q.unturn, unit,
                                                     mode, true, kindFilter);
                     });
}

// ---------------------------------------------------------------- polygons

bool SpaceData::IsNeedGet(double minX, double minY, double maxX, double maxY, const std::vector<KcGePoint2d>& polygon,
                          stuGraphUnit* unit, GetFlag mode)
{
    // Polygon queries take no kind filter and always decide whole entities. The stamp comes before
    // the box test for the same reason as in the rectangle form.
    stamp(unit);
    if (!boxOverlaps(unit, minX, minY, maxX, maxY))
        return false;
    switch (mode) {
    case kGetWindowPolyline: {
        // The whole chain is stamped whatever the answer: the entity is decided once.
        bool inside = true;
        forChain(unit, [&](stuGraphUnit* member) {
            stamp(member);
            inside = inside && isNeedGetForWindowPolyline(polygon, member);
        });
        return inside;
    }
    case kGetCrossPolyline: {
        // Only this unit's geometry is tested against the polygon. The chain is stamped only on a
        // hit, so that the entity is reported once.
        const bool crosses = isNeedGetForCrossPolyline(polygon, unit);
        if (crosses)
            stampChain(unit);
        return crosses;
    }
    default:
        return false;
    }
}

bool SpaceData::Get(const std::vector<KcGePoint2d>& polygon, stuGraphUnit*& head, GetFlag mode)
{
    // With fewer than three points nothing is walked or stamped, and the answer only says whether
    // the caller's list was already non-empty.
    if (polygon.size() < 3)
        return head != nullptr;
    // The polygon's bounding box becomes the query rectangle. walkQuery then orders it, checks it
    // against the range and clamps it like any other.
    double x1 = polygon[0].x, y1 = polygon[0].y, x2 = x1, y2 = y1;
    for (const KcGePoint2d& point : polygon) {
        x1 = std::min(x1, point.x);
        y1 = std::min(y1, point.y);
        x2 = std::max(x2, point.x);
        y2 = std::max(y2, point.y);
    }
    return walkQuery(x1, y1, x2, y2, head, [&](double minX, double minY, double maxX, double maxY, stuGraphUnit* unit) {
        return IsNeedGet(minX, minY, maxX, maxY, polygon, unit, mode);
    });
}

SpaceDataForGet* SpaceData::Get(const std::vector<KcGePoint2d>& polygon, GetFlag mode)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    // Only the two polyline modes are served; any other mode, or fewer than three points, gives
    // null.
    if (polygon.size() < 3 || (mode != kGetCrossPolyline && mode != kGetWindowPolyline))
        return nullptr;
    stuGraphUnit* head = nullptr;
    // head starts empty, so true means at least one hit. The result object may still be null if
    // the nothrow allocation fails.
    return Get(polygon, head, mode) ? new (std::nothrow) SpaceDataForGet(head, this) : nullptr;
}

// ---------------------------------------------------------------- single units

template <class Cross, class Window>
bool SpaceData::decideUnit(bool boxOverlap, stuGraphUnit* unit, GetFlag mode, Cross&& cross, Window&& window)
{
    // Decides the unit alone, without its entity chain. Unlike the chained form, the window state
    // starts at 0, so true needs the test to set it to 1.
    stamp(unit);
    if (!boxOverlap)
        return false;
    switch (mode) {
    case kGetBox:
        return true;
    case kGetWindow: {
        int32_t state = 0;
        window(unit, state);
        return state == 1;
    }
    case kGetCross:
        return cross(unit);
    default:
        return false;
    }
}

bool SpaceData::IsNeedGetSubEntity(double minX, double minY, double maxX, double maxY, stuGraphUnit* unit,
                                   GetFlag mode)
{
    // Same axis-aligned tests as the entity form, routed through the single-unit decision.
    return decideUnit(
        boxOverlaps(unit, minX, minY, maxX, maxY), unit, mode,
        [&](stuGraphUnit* u) { return isNeedGetForCross(minX, minY, maxX, maxY, u); },
        [&](stuGraphUnit* u, int32_t& state) { isNeedGetForWindow(minX, minY, maxX, maxY, u, state); });
}

bool SpaceData::IsNeedGetForRotationSubEntity(double minX, double minY, double maxX, double maxY,
                                              double turnedMinX, double turnedMinY, double turnedMaxX,
                                              double turnedMaxY, const KcGeMatrix2d& rotation, stuGraphUnit* unit,
                                              GetFlag mode)
{
    // Same split as the entity form: the box test uses the walk rectangle, the exact tests use the
    // turned rectangle and matrix.
    return decideUnit(
        boxOverlaps(unit, minX, minY, maxX, maxY), unit, mode,
        [&](stuGraphUnit* u) {
            return isNeedGetForCrossForRotation(turnedMinX, turnedMinY, turnedMaxX, turnedMaxY, rotation, u);
        },
        [&](stuGraphUnit* u, int32_t& state) {
            isNeedGetForWindowForRotation(turnedMinX, turnedMinY, turnedMaxX, turnedMaxY, rotation, u, state);
        });
}

bool SpaceData::GetSubEntity(double x1, double y1, double x2, double y2, stuGraphUnit*& head, GetFlag mode,
                             uint32_t kindFilter)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    return walkQuery(x1, y1, x2, y2, head, [&](double minX, double minY, double maxX, double maxY, stuGraphUnit* unit) {
        // Units of other kinds are passed over unstamped.
        if (kindFilter != 0 && kindFilter != (unit->uiFlag & c_uiFlagKindMask))
            return false;
        return IsNeedGetSubEntity(minX, minY, maxX, maxY, unit, mode);
    });
}

bool SpaceData::GetForRotationSubEntity(double x1, double y1, double x2, double y2, double angle,
                                        stuGraphUnit*& head, GetFlag mode, uint32_t kindFilter)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    // The rotated sub-entity query, walked over the covering box of the turned rectangle.
    TurnedQuery q = turnQuery(x1, y1, x2, y2, angle);
    const double* t = q.turned;
    return walkQuery(q.walk[0], q.walk[1], q.walk[2], q.walk[3], head,
                     [&](double minX, double minY, double maxX, double maxY, stuGraphUnit* unit) {
                         // Same kind rule as GetSubEntity: units of other kinds are refused before
                         // IsNeedGetForRotationSubEntity can stamp them.
                         if (kindFilter != 0 && kindFilter != (unit->uiFlag & c_uiFlagKindMask))
                             return false;
                         return IsNeedGetForRotationSubEntity(minX, minY, maxX, maxY, t[0], t[1], t[2], t[3],
                                                              q.unturn, unit, mode);
                     });
}

SpaceDataForGet* SpaceData::Get(double x1, double y1, double x2, double y2, GetFlag mode, double angle,
                                uint32_t kindFilter)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    stuGraphUnit* head = nullptr;
    // Angles within kDblEpsilon of zero use the plain axis-aligned query; any other angle takes
    // the rotated path.
    const bool found = KyT::IsZero(angle, KyBase::kDblEpsilon)
                           ? Get(x1, y1, x2, y2, head, mode, kindFilter)
                           : GetForRotation(x1, y1, x2, y2, angle, head, mode, kindFilter);
    // As with the polygon form, null means either no hit or a failed nothrow allocation.
    return found ? new (std::nothrow) SpaceDataForGet(head, this) : nullptr;
}

SpaceDataForGet* SpaceData::GetSubEntity(double x1, double y1, double x2, double y2, GetFlag mode, double angle,
                                         uint32_t kindFilter)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    stuGraphUnit* head = nullptr;
    // Same angle choice as Get, with units decided one by one instead of by entity.
    const bool found = KyT::IsZero(angle, KyBase::kDblEpsilon)
                           ? GetSubEntity(x1, y1, x2, y2, head, mode, kindFilter)
                           : GetForRotationSubEntity(x1, y1, x2, y2, angle, head, mode, kindFilter);
    return found ? new (std::nothrow) SpaceDataForGet(head, this) : nullptr;
}

// ---------------------------------------------------------------- fast-exit query

bool SpaceData::IsNeedGetMultiThread(double minX, double minY, double maxX, double maxY, stuGraphUnit* unit,
                                     GetFlag mode, std::set<stuGraphUnit*>* seen)
{
    // Runs under the shared lock and stamps nothing, so several threads can query at once. The
    // `seen` set records which units are already decided.
    KyDisplayLock::Shared hold(m_pLock);
    if (!boxOverlaps(unit, minX, minY, maxX, maxY))
        return false;
    auto insertChain = [&] { forChain(unit, [&](stuGraphUnit* member) { seen->insert(member); }); };
    switch (mode) {
    case kGetBox:
        // Without a set, nothing beyond the box test is recorded and the unit is simply reported.
        if (seen)
            insertChain();
        return true;
    case kGetWindow: {
        // Every member is marked seen. Testing stops after the first member left at state 0, and
        // the answer needs no such member and at least one member at 1.
        int32_t state = -1;
        bool inside = false;
        bool outside = false;
        forChain(unit, [&](stuGraphUnit* member) {
            if (seen)
                seen->insert(member);
            if (outside)
                return;
            isNeedGetForWindow(minX, minY, maxX, maxY, member, state);
            inside = inside || state == 1;
            outside = state == 0;
        });
        return !outside && inside;
    }
    case kGetCross: {
        // As in the stamped form, only this unit is tested, and its chain is marked seen only on a
        // hit.
        const bool crosses = isNeedGetForCross(minX, minY, maxX, maxY, unit);
        if (crosses && seen)
            insertChain();
        return crosses;
    }
    default:
        return false;
    }
}

bool SpaceData::GetForFastExitWhenMessageHelp(double x1, double y1, double x2, double y2, GetFlag mode,
                                              const std::function<bool()>& exit,
                                              const std::function<void(stuGraphUnit*)>& hit,
                                              std::set<stuGraphUnit*>& seen, bool groupEntity, uint32_t kindFilter,
                                              stuDiGui*& work)
{
    KyDisplayLock::Shared hold(m_pLock);
    // Cleared first, so that an early return leaves the owner nothing to free.
    work = nullptr;
    if (!orderAndMeetRange(x1, y1, x2, y2))
        return false;
    // A missing exit callback never asks to stop. The callback is polled between slots, blocks,
    // panes and rows, and any stop returns false with the remaining work list left to the owner.
    auto leave = [&] { return exit && exit(); };
    if (leave())
        return false;
    // Nodes come from NewDiGuiMultiThread, and the code below releases them with std::free.
    if (!NewDiGuiMultiThread(work))
        return false;
    work->pSearchSpace = &m_searchSpace;
    const double minX = clampToRange(x1), minY = clampToRange(y1);
    const double maxX = clampToRange(x2), maxY = clampToRange(y2);
    auto visit = [&](stuGraphUnit* unit) {
        // Units of another kind are skipped without being marked seen. The set insertion then
        // drops any unit met before, whether here or as part of a grouped chain.
        if (!unit || (kindFilter != 0 && kindFilter != (unit->uiFlag & c_uiFlagKindMask)))
            return;
        if (!seen.insert(unit).second)
            return;
        // Hits are handed straight to the callback, not linked. With grouping, the whole chain
        // goes into `seen` on a hit, so its siblings are not reported again.
        if (IsNeedGetMultiThread(minX, minY, maxX, maxY, unit, mode, groupEntity ? &seen : nullptr) && hit)
            hit(unit);
    };
    while (work) {
        if (leave())
            return false;
        const stuSearchSpaceUnit& level = *work->pSearchSpace;
        uint32_t firstRow, firstColumn, lastRow, lastColumn;
        paneRangeOf(level, minX, minY, maxX, maxY, firstRow, firstColumn, lastRow, lastColumn);
        for (uint32_t row = firstRow; row <= lastRow; ++row) {
            for (uint32_t column = firstColumn; column <= lastColumn; ++column) {
                const stuSearchPane& pane = level.panes[row * 8 + column];
                for (stuPublicData* block = pane.pPublic; block; block = block->pNext) {
                    const uint32_t mask = block->uiMask;
                    // The loop ends once no higher bit is set. For example, a mask of 0b101 visits
                    // slots 0 and 2 and stops at i = 3.
                    for (uint32_t i = 0; i < c_uiPublicSlots && (mask >> i) != 0; ++i) {
                        if (mask & (1u << i))
                            visit(block->units[i].pGraphUnit);
                        if (leave())
                            return false;
                    }
                    if (leave())
                        return false;
                }
                // Panes with no private part go straight to the next column.
                if (pane.privateKind() == kPrivateNone)
                    continue;
                if (pane.privateKind() == kPrivateBucket) {
                    stuPrivateData* bucket = pane.bucket();
                    for (uint32_t i = 0; i < 32; ++i) {
                        if (bucket->uiMask & (1u << i))
                            visit(bucket->units[i].pGraphUnit);
                        if (leave())
                            return false;
                    }
                } else if (pane.privateKind() == kPrivateLevel) {
                    // A failed allocation ends the walk with false. The nodes still queued are
                    // freed by the owner in GetForFastExitWhenMessage.
                    stuDiGui* child = nullptr;
                    if (!NewDiGuiMultiThread(child))
                        return false;
                    child->pSearchSpace = pane.childLevel();
                    child->pNext = work->pNext;
                    work->pNext = child;
                }
                if (leave())
                    return false;
            }
            if (leave())
                return false;
        }
        // The current node is popped and freed only after its level is done, so an early return
        // still leaves it on the list the owner frees.
        stuDiGui* next = work->pNext;
        std::free(work);
        work = next;
    }
    // True means the walk ran to the end, whether or not anything was hit.
    return true;
}

bool SpaceData::GetForFastExitWhenMessage(double x1, double y1, double x2, double y2, GetFlag mode,
                                          const std::function<bool()>& exit,
                                          const std::function<void(stuGraphUnit*)>& hit,
                                          std::set<stuGraphUnit*>& seen, bool groupEntity, uint32_t kindFilter)
{
    // The helper receives work.head by reference, so whatever nodes it leaves behind are freed
    // when `work` is destroyed.
    KyDisplayLock::Shared hold(m_pLock);
    // What is left of the work list is freed however the walk ends, also
    // when the caller's callback throws.
    struct OwnWorkList
    {
        // Starts null, so an early return before any allocation frees nothing.
        stuDiGui* head = nullptr;
        ~OwnWorkList()
        {
            while (head) {
                stuDiGui* next = head->pNext;
                std::free(head);
                head = next;
            }
        }
    } work;
    return GetForFastExitWhenMessageHelp(x1, y1, x2, y2, mode, exit, hit, seen, groupEntity, kindFilter, work.head);
}

bool SpaceData::GetForFastExitWhenMessage(double x1, double y1, double x2, double y2, GetFlag mode, double,
                                          const std::function<bool()>& exit,
                                          const std::function<void(stuGraphUnit*)>& hit, bool groupEntity,
                                          uint32_t kindFilter)
{
    // The angle argument is ignored. Each call starts from an empty set, so no unit is skipped
    // because of an earlier call.
    std::set<stuGraphUnit*> seen;
    return GetForFastExitWhenMessage(x1, y1, x2, y2, mode, exit, hit, seen, groupEntity, kindFilter);
}

// ---------------------------------------------------------------- whole-entity window tests

bool SpaceData::IsNeedGetForWindowSelect(double minX, double minY, double maxX, double maxY, stuGraphUnit* unit)
{
    // Decides the entity without stamping anything. Members of kind kSelectLine are passed over,
    // and each tested member starts from state 0.
    if (!boxOverlaps(unit, minX, minY, maxX, maxY))
        return false;
    bool inside = false;
    bool outside = false;
    forChain(unit, [&](stuGraphUnit* member) {
        if (outside || member->kind() == kSelectLine)
            return;
        int32_t state = 0;
        isNeedGetForWindow(minX, minY, maxX, maxY, member, state);
        // The first member left at 0 stops further tests. True needs no such member and at least
        // one member at 1.
        outside = state == 0;
        inside = inside || state == 1;
    });
    return !outside && inside;
}

int SpaceData::IsNeedGet_New_WindowsSelectResult(double minX, double minY, double maxX, double maxY,
                                                 stuGraphUnit* unit, bool, uint32_t, KyWindowsSelectResult* result)
{
    // Stamps the unit and, past the box test, its whole chain. The answer is 0 for a miss or any
    // member at 0, 1 if some member was inside, and -1 otherwise.
    stamp(unit);
    if (!boxOverlaps(unit, minX, minY, maxX, maxY))
        return 0;
    int32_t state = -1;
    bool inside = false;
    forChain(unit, [&](stuGraphUnit* member) {
        stamp(member);
        if (state == 0)
            return;
        isNeedGetForWindow(minX, minY, maxX, maxY, member, state);
        inside = inside || state == 1;
        // result, when given, receives the state of each member actually tested, in chain order;
        // members after a 0 add nothing.
        if (result)
            result->addRet(state);
    });
    if (state == 0)
        return 0;
    return inside ? 1 : -1;
}

// ---------------------------------------------------------------- whole-store tests

bool SpaceData::IsAllInRect(double x1, double y1, double x2, double y2, KyWindowsSelectResult* result)
{
    // Out of range gives false. Otherwise every pooled unit of kind kOpenGLObject is checked, and
    // the answer is true only if none of them returns 0, which includes having a box that misses
    // the rectangle. Units of other kinds do not count.
    KyDisplayLock::Exclusive hold(m_pLock);
    if (!orderAndMeetRange(x1, y1, x2, y2))
        return false;
    const double minX = clampToRange(x1), minY = clampToRange(y1);
    const double maxX = clampToRange(x2), maxY = clampToRange(y2);
    // No new stamp is started here, although IsNeedGet_New_WindowsSelectResult does stamp the
    // units it tests.
    return !anyPooledUnit(m_pDataHead, [&](stuGraphUnit* unit) {
        return unit->kind() == kOpenGLObject &&
               IsNeedGet_New_WindowsSelectResult(minX, minY, maxX, maxY, unit, false, 0, result) == 0;
    });
}

bool SpaceData::IsAllFenceSelect(const KcGeMatrix2d* rotation, const KcArray<KcGePoint3d>* fence)
{
    KyDisplayLock::Shared hold(m_pLock);
    // Answers true as soon as any one pooled unit passes IsFenceSelect, and false only if none
    // does.
    return anyPooledUnit(m_pDataHead, [&](stuGraphUnit* unit) { return IsFenceSelect(unit, rotation, fence); });
}

bool SpaceData::IsNeedGetForFenceSelect(double minX, double minY, double maxX, double maxY,
                                        const KcArray<KcGePoint3d>* fence, stuGraphUnit* unit)
{
    if (!boxOverlaps(unit, minX, minY, maxX, maxY))
        return false;
    bool crosses = false;
    // True once any chain member crosses the fence; after that, || skips the remaining tests.
    forChain(unit, [&](stuGraphUnit* member) { crosses = crosses || isNeedGetForFenceSelectImp(fence, member); });
    return crosses;
}

// ---------------------------------------------------------------- lookups by entity id

SpaceDataForGetWithExdata* SpaceData::GetWithExdata(int64_t entityId)
{
    // Held exclusively because the unit found has its pNext rewritten. The match taken is the
    // first in block order, not in grid order.
    KyDisplayLock::Exclusive hold(m_pLock);
    stuGraphUnit* found = nullptr;
    anyPooledUnit(m_pDataHead, [&](stuGraphUnit* unit) {
        if (getMainEntityId(unit) != entityId)
            return false;
        found = unit;
        return true;
    });
    if (!found)
        return nullptr;
    // Cut off so the result object sees a list of this one unit.
    found->pNext = nullptr;
    return new (std::nothrow) SpaceDataForGetWithExdata(found, this);
}

bool SpaceData::GetWithExdata(double x1, double y1, double x2, double y2, int64_t entityId, stuGraphUnit*& head)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    if (!orderAndMeetRange(x1, y1, x2, y2))
        return false;
    const double minX = clampToRange(x1), minY = clampToRange(y1);
    const double maxX = clampToRange(x2), maxY = clampToRange(y2);
    stuGraphUnit* found = nullptr;
    // Keeps the first matching unit met; the walk below stops as soon as one is kept.
    auto match = [&](stuGraphUnit* unit) {
        if (!found && unit && getMainEntityId(unit) == entityId)
            found = unit;
    };
    stuDiGui* work = nullptr;
    if (!NewDiGui(work))
        return false;
    work->pSearchSpace = &m_searchSpace;
    work->pNext = nullptr;
    bool ok = true;
    // Only one pane per level is examined: the one at the first row and column the rectangle
    // reaches.
    while (work && !found && ok) {
        const stuSearchSpaceUnit& level = *work->pSearchSpace;
        uint32_t firstRow, firstColumn, lastRow, lastColumn;
        paneRangeOf(level, minX, minY, maxX, maxY, firstRow, firstColumn, lastRow, lastColumn);
        const stuSearchPane& pane = level.panes[firstRow * 8 + firstColumn];
        // A box that fits one pane is filed in its private bucket or further
        // down, except on a leaf level, where every unit is public.
        const bool onePane = firstRow == lastRow && firstColumn == lastColumn;
        if (!onePane || level.uiIsLeaf) {
            for (stuPublicData* block = pane.pPublic; block && !found; block = block->pNext) {
                const uint32_t mask = block->uiMask;
                for (uint32_t i = 0; i < c_uiPublicSlots; ++i) {
                    if (mask & (1u << i))
                        match(block->units[i].pGraphUnit);
                }
            }
        } else if (pane.privateKind() == kPrivateBucket) {
            const stuPrivateData* bucket = pane.bucket();
            for (uint32_t i = 0; i < 32; ++i) {
                if (bucket->uiMask & (1u << i))
                    match(bucket->units[i].pGraphUnit);
            }
        } else if (pane.privateKind() == kPrivateLevel) {
            // When a child level cannot be allocated, the search stops and false is returned even
            // if units had been scanned.
            stuDiGui* child = nullptr;
            if (NewDiGui(child)) {
                child->pSearchSpace = pane.childLevel();
                child->pNext = work->pNext;
                work->pNext = child;
            } else {
                ok = false;
            }
        }
        stuDiGui* next = work->pNext;
        DelDiGui(work);
        work = next;
    }
    // Frees the nodes left when the loop ended early on a match or an allocation failure.
    while (work) {
        stuDiGui* next = work->pNext;
        DelDiGui(work);
        work = next;
    }
    if (!found || !ok)
        return false;
    // The match becomes a one-unit list, replacing whatever head held before.
    found->pNext = nullptr;
    head = found;
    return true;
}

SpaceDataForGetWithExdata* SpaceData::GetWithExdata(double x1, double y1, double x2, double y2, int64_t entityId)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    stuGraphUnit* head = nullptr;
    if (!GetWithExdata(x1, y1, x2, y2, entityId, head))
        return nullptr;
    // null means no match, a failed walk or a failed allocation.
    return new (std::nothrow) SpaceDataForGetWithExdata(head, this);
}

// ---------------------------------------------------------------- stamps

void SpaceData::IncreaseRetFlagCount()
{
    KyDisplayLock::Exclusive hold(m_pLock);
    // At or past the maximum, the stamp wraps to the minimum and every unit's ucStamp is zeroed,
    // so no unit carries a stamp left over from before the wrap.
    if (m_uiRetFlag >= c_uiRetFlagMaxConnt) {
        m_uiRetFlag = c_uiRetFlagMinCount;
        for (stuData* block = m_pDataHead; block; block = block->pNextAll) {
            for (stuGraphUnit& unit : block->units)
                unit.ucStamp = 0;
        }
        return;
    }
    // The usual case: step by c_uiRetFlagIncreaseValue.
    m_uiRetFlag += c_uiRetFlagIncreaseValue;
}

// ---------------------------------------------------------------- hide-object guard

std::atomic<int> SpaceDataGetHideObject::s_liveGuards{0};

SpaceDataGetHideObject::SpaceDataGetHideObject()
{
    // Counts live guards across all threads, so IsGetHideObject answers true while any guard
    // exists anywhere, not only on the current thread.
    s_liveGuards.fetch_add(1, std::memory_order_acq_rel);
}

SpaceDataGetHideObject::~SpaceDataGetHideObject()
{
    // Paired with the constructor; the count returns to zero once every guard is destroyed.
    s_liveGuards.fetch_sub(1, std::memory_order_acq_rel);
}

bool SpaceDataGetHideObject::IsGetHideObject()
{
    return s_liveGuards.load(std::memory_order_acquire) > 0;
}

// ---------------------------------------------------------------- result objects

SpaceData::stuGraphUnit* SpaceDataForGet::Get(double x1, double y1, double x2, double y2, SpaceData::GetFlag mode,
                                              bool clear)
{
    // clear forgets the current list without releasing anything, so the new query starts from
    // empty.
    if (clear)
        m_pData = nullptr;
    // Without a store, the current list is returned unchanged.
    if (!m_pSpaceData)
        return m_pData;
    // Current members are put in a skip set, so running again with another rectangle adds only new
    // units in front of the list.
    std::unordered_set<const SpaceData::stuGraphUnit*> members;
    for (const SpaceData::stuGraphUnit* unit = m_pData; unit; unit = unit->pNext)
        members.insert(unit);
    m_pSpaceData->Get(x1, y1, x2, y2, m_pData, mode, 0, members.empty() ? nullptr : &members);
    return m_pData;
}

void SpaceDataForGet::Del()
{
    // The whole list is handed to the store's Del and then forgotten here either way.
    if (m_pSpaceData)
        m_pSpaceData->Del(m_pData);
    m_pData = nullptr;
}

void SpaceDataForGet::Move(double dx, double dy)
{
    // The store's Move takes the list head and moves the units of every entity that the list
    // reaches.
    if (m_pSpaceData)
        m_pSpaceData->Move(m_pData, dx, dy);
}

void SpaceDataForGetWithExdata::Del()
{
    // Same as SpaceDataForGet::Del, for the single-unit list.
    if (m_pSpaceData)
        m_pSpaceData->Del(m_pData);
    m_pData = nullptr;
}

// ---------------------------------------------------------------- display walks

template <class Decide>
bool SpaceData::walkForDisplay(double x1, double y1, double x2, double y2, stuGraphUnit*& drawHead,
                               stuGraphUnit*& virtualHead, Decide&& decide)
{
    // Both heads are reset first. The return is false only when the rectangle misses the range;
    // the walk's own result is not used.
    drawHead = nullptr;
    virtualHead = nullptr;
    if (!orderAndMeetRange(x1, y1, x2, y2))
        return false;
    // The grid walk collects the draw list; virtual units are put in front
    // of their own list on the way. Every unit met is stamped, taken or not.
    walkQuery(x1, y1, x2, y2, drawHead, [&](double minX, double minY, double maxX, double maxY, stuGraphUnit* unit) {
        // Every unit is stamped before the box test, taken or not, so a unit filed in several
        // panes is decided once.
        stamp(unit);
        if (!boxOverlaps(unit, minX, minY, maxX, maxY))
            return false;
        // kDraw makes the test answer true, so walkRect links the unit into the draw list.
        // kVirtual links it into the virtual list here and answers false, so the two lists never
        // share a unit.
        switch (decide(unit)) {
        case DisplayTake::kDraw:
            return true;
        case DisplayTake::kVirtual:
            unit->pNext = virtualHead;
            virtualHead = unit;
            return false;
        default:
            return false;
        }
    });
    return true;
}

namespace
{
void putDrawList(std::vector<SpaceData::stuGraphUnit*>& units, SpaceData::stuGraphUnit* drawHead)
{
    // The vector always ends with four entries: the draw list head and three nulls.
    units.assign({drawHead, nullptr, nullptr, nullptr});
}

bool isVirtualUnit(const SpaceData::stuGraphUnit* unit)
{
    return (unit->uiFlag & SpaceData::c_uiFlagVirtual) != 0;
}

bool isNotDisplayed(const SpaceData::stuGraphUnit* unit)
{
    return (unit->uiFlag & SpaceData::c_uiFlagNotDisplay) != 0;
}
} // namespace

bool SpaceData::GetForDisplayAndVirtual(double x1, double y1, double x2, double y2,
                                        std::vector<stuGraphUnit*>& units, stuGraphUnit*& virtualHead,
                                        bool allVirtual)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    units.clear();
    stuGraphUnit* drawHead = nullptr;
    const bool inRange = walkForDisplay(x1, y1, x2, y2, drawHead, virtualHead, [&](const stuGraphUnit* unit) {
        // Images and owner-drawn units stay on screen while only part of the
        // drawing is shown as virtual.
        const uint32_t kind = unit->kind();
        // Only when allVirtual is false do images and owner-drawn units keep drawing despite the
        // virtual flag; with allVirtual true, every virtual unit goes to the virtual list.
        const bool drawnAnyway = !allVirtual && (kind == kImage || kind == kOwnerDraw);
        // A virtual unit goes to the virtual list even if it is also marked not to display. For
        // example, a virtual image with allVirtual false falls through to the not-display check
        // instead.
        if (isVirtualUnit(unit) && !drawnAnyway)
            return DisplayTake::kVirtual;
        return isNotDisplayed(unit) ? DisplayTake::kNone : DisplayTake::kDraw;
    });
    putDrawList(units, drawHead);
    return inRange;
}

bool SpaceData::GetForDisplayNoVirtual(double x1, double y1, double x2, double y2, std::vector<stuGraphUnit*>& units)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    units.clear();
    stuGraphUnit* drawHead = nullptr;
    stuGraphUnit* virtualHead = nullptr;
    const bool inRange = walkForDisplay(x1, y1, x2, y2, drawHead, virtualHead, [](const stuGraphUnit* unit) {
        // Virtual units and those marked not to display are left out. Nothing is ever put in
        // virtualHead, which is local here.
        return isVirtualUnit(unit) || isNotDisplayed(unit) ? DisplayTake::kNone : DisplayTake::kDraw;
    });
    putDrawList(units, drawHead);
    return inRange;
}

bool SpaceData::GetForDisplayOnlyVirtual(double x1, double y1, double x2, double y2, stuGraphUnit*& virtualHead)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    stuGraphUnit* drawHead = nullptr;
    walkForDisplay(x1, y1, x2, y2, drawHead, virtualHead, [](const stuGraphUnit* unit) {
        // Nothing is marked kDraw, so the local draw list stays empty.
        return isVirtualUnit(unit) ? DisplayTake::kVirtual : DisplayTake::kNone;
    });
    // The answer is whether any virtual unit was found; a rectangle outside the range also gives
    // false.
    return virtualHead != nullptr;
}
