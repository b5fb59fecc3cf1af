/*
 * Checks the store's queries over filed units: rectangle walks in box, cross and window modes,
 * turned and polygon forms, sub-entity and fast-exit walks, lookups by entity id, moves, deletes
 * and the store-wide tests of OpenGL objects. Units are built with BulidGraphUnitNew, chained
 * behind an earlier unit of the same entity when one is given, and filed with AddGraphUnit. A
 * query answers a SpaceDataForGet whose list runs through pNext with the last found first, or null
 * when it finds nothing. Box queries stamp the units they visit from a counter whose wrap is
 * tested separately.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "KyDisplayParam.h"
#include "KyLineGraphProperty.h"
#include "KyOpenGLObjectUnits.h"
#include "KyWindowsSelectResult.h"
#include "SpaceData.h"

namespace
{
using Unit = SpaceData::stuGraphUnit;

class StoreQueries : public ::testing::Test
{
protected:
    // Builds a unit of the given entity id over the box and files it; if the build fails, nothing
    // is filed and null comes back.
    Unit* file(double x1, double y1, double x2, double y2, int64_t id)
    {
        Unit* unit = nullptr;
        if (!store.BulidGraphUnitNew(&param, 0, unit, x1, y1, x2, y2, id, true, nullptr, false, false, 1))
            return nullptr;
        EXPECT_TRUE(store.AddGraphUnit(unit));
        return unit;
    }

    // A line unit from (x1, y1) to (x2, y2) of `id`, behind `previous` in its chain.
    Unit* line(double x1, double y1, double x2, double y2, int64_t id, Unit* previous = nullptr,
               Ky::stuLineGraphProperty* property = nullptr)
    {
        Unit* unit = nullptr;
        if (!store.BulidGraphUnitNew(&param, 0, unit, x1, y1, x2, y2, id, true, previous, false, false, 1))
            return nullptr;
        // Makes the unit a line over the caller's property, or over shown when none is given.
        SpaceData::BulidLine(unit, property ? property : &shown);
        EXPECT_TRUE(store.AddGraphUnit(unit));
        return unit;
    }

    // The units of a result list, in list order; a loop shows as a long list.
    static std::vector<Unit*> listOf(const SpaceDataForGet* result)
    {
        std::vector<Unit*> units;
        for (Unit* unit = result ? result->Data() : nullptr; unit && units.size() < 1000; unit = unit->pNext)
            units.push_back(unit);
        return units;
    }

    std::vector<Unit*> query(double x1, double y1, double x2, double y2, SpaceData::GetFlag mode,
                             uint32_t kindFilter = 0, double angle = 0.0)
    {
        std::unique_ptr<SpaceDataForGet> result(store.Get(x1, y1, x2, y2, mode, angle, kindFilter));
        if (result) {
            // A non-null result always holds at least one unit.
            EXPECT_NE(result->Data(), nullptr);
        }
        return listOf(result.get());
    }

    // The store frees its vertex pools without a GL context.
    KyVBO::KyVBODisableAssert noContext;
    // Declared after noContext, so the store is destroyed first, while that guard still lives.
    SpaceData store{nullptr};
    Ky::stuDisplayParam param;
    Ky::stuLineGraphProperty shown;
};

TEST_F(StoreQueries, TheRectangleWalkFindsOverlappingBoxesNewestFirstInAnyCornerOrder)
{
    Unit* a = file(10, 10, 20, 20, 1);
    Unit* b = file(30, 10, 40, 20, 2);
    Unit* far = file(5.0e8, 5.0e8, 5.1e8, 5.1e8, 3);
    ASSERT_TRUE(a && b && far);
    struct Case
    {
        double x1, y1, x2, y2;
        std::vector<Unit*> expected;
    };
    const Case cases[] = {
        {20, 0, 30, 100, {}},         // touches a's right and b's left edge only
        {0, 20, 100, 30, {}},         // touches both top edges only
        {0, 0, 100, 100, {b, a}},     // last found first
        {100, 100, 0, 0, {b, a}},     // both corners exchanged
        {0, 100, 100, 0, {b, a}},     // y exchanged only
        {19, 19, 31, 11, {b, a}},
        {4.9e8, 4.9e8, 2.0e9, 2.0e9, {far}},
        {-5, -5, -1, -1, {}},
    };
    // Only real overlap counts: a rectangle that meets a box along an edge, as x 20..30 does,
    // takes nothing.
    for (const Case& c : cases)
        EXPECT_EQ(query(c.x1, c.y1, c.x2, c.y2, SpaceData::kGetBox), c.expected) << c.x1 << "," << c.y1;
}

TEST_F(StoreQueries, UnitsWhoseBoxRoundsToNothingAreFiledAndFoundWhereTheyLie)
{
    // From far outside to just past the range's low border: the float width
    // alone would end the box on or before the border.
    Unit* reaching = file(-1.0e8 - 2, 50, 1, 60, 1);
    // Property units keep whole units, so these lose their width or all of their box.
    const auto property = [&](double x1, double y1, double x2, double y2, int64_t id) -> Unit* {
        Unit* unit = nullptr;
        if (!store.BulidGraphUnit(&param, false, nullptr, 0, nullptr, nullptr, 0, unit, x1, y1, x2, y2, id, true,
                                  nullptr, false, 0, false, false))
            return nullptr;
        EXPECT_TRUE(store.AddGraphUnit(unit));
        return unit;
    };
    Unit* firstColumn = property(-3, 70, 0.6, 80, 2);
    Unit* cornerPoint = property(0.4, 0.4, 0.4, 0.4, 3);
    Unit* innerPoint = property(500.5, 500.2, 500.7, 500.9, 4);
    ASSERT_TRUE(reaching && firstColumn && cornerPoint && innerPoint);
    const struct
    {
        double x1, y1, x2, y2;
        std::vector<Unit*> expected;
    } cases[] = {
        {0, 40, 0.5, 65, {reaching}},
        {0, 65, 0.5, 85, {firstColumn}},
        {0, 0, 1, 1, {cornerPoint}},
        {500, 500, 501, 501, {innerPoint}},
        {499, 499, 500, 500, {}},
    };
    // Each case holds the one unit filed where it lies: the reaching unit at y 50..60, firstColumn
    // at 70..80, the point at 0.4 and innerPoint within 500..501.
    for (const auto& c : cases) {
        EXPECT_EQ(query(c.x1, c.y1, c.x2, c.y2, SpaceData::kGetBox), c.expected) << c.x1 << "," << c.y1;
        // The draw list of a paint of the rectangle, each case holding one unit at most.
        std::vector<Unit*> drawn;
        // GetForDisplayNoVirtual fills a draw list for the same rectangle, whose first entry must
        // be the same unit, or nothing when the query found none.
        store.GetForDisplayNoVirtual(c.x1, c.y1, c.x2, c.y2, drawn);
        EXPECT_EQ(drawn.empty() ? nullptr : drawn[0], c.expected.empty() ? nullptr : c.expected[0])
            << c.x1 << "," << c.y1;
    }
}

TEST_F(StoreQueries, EntitiesAreDecidedOnceUnlessTheKindFilterNamesTheirUnits)
{
    // Three lines of entity 7, each chained behind the one before; all three pass through (30,
    // 30).
    Unit* first = line(10, 10, 50, 50, 7);
    Unit* second = line(10, 50, 50, 10, 7, first);
    Unit* third = line(10, 30, 50, 30, 7, second);
    ASSERT_TRUE(first && second && third);

    // The cross query takes the entity once, reported by its first unit.
    const std::vector<Unit*> once = query(25, 25, 35, 35, SpaceData::kGetCross);
    ASSERT_EQ(once.size(), 1u);
    EXPECT_EQ(once[0], first);
    // Naming the line kind in the filter lists every unit on its own, newest first.
    EXPECT_EQ(query(25, 25, 35, 35, SpaceData::kGetCross, uint32_t(SpaceData::kLine) << 8),
              (std::vector<Unit*>{third, second, first}));
    // A rectangle the boxes overlap but no segment crosses.
    EXPECT_TRUE(query(11, 44, 13, 46, SpaceData::kGetCross).empty());
}

TEST_F(StoreQueries, AWindowTakesAnEntityOnlyWhenNoUnitIsOutsideAndOneIsInside)
{
    Unit* inside = line(10, 10, 20, 20, 1);
    Unit* in = line(30, 10, 40, 20, 2);
    Unit* out = line(30, 10, 400, 20, 2, in);
    Ky::stuLineGraphProperty hidden;
    hidden.uiIsVisible = 0;
    Unit* ignored = line(50, 10, 60, 20, 3, nullptr, &hidden);
    Unit* ignoredToo = line(60, 10, 70, 20, 3, ignored, &hidden);
    Unit* partlyIgnored = line(80, 10, 90, 20, 4, nullptr, &hidden);
    Unit* shownPart = line(80, 10, 85, 15, 4, partlyIgnored);
    ASSERT_TRUE(inside && in && out && ignored && ignoredToo && partlyIgnored && shownPart);

    // Entity 1 lies inside. Entity 2 has a unit out to x 400. Entity 3 is wholly hidden, and
    // ignored units alone do not take it. Entity 4 has a hidden unit and a shown one inside, so it
    // is taken. The newest entity comes first: 4, then 1.
    const std::vector<Unit*> hits = query(0, 0, 100, 100, SpaceData::kGetWindow);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(SpaceData::getMainEntityId(hits[0]), 4);
    EXPECT_EQ(SpaceData::getMainEntityId(hits[1]), 1);
}

TEST_F(StoreQueries, AfterTheStampWrapsAQueryVisitsUnitsStampedLongBefore)
{
    Unit* a = file(10, 10, 20, 20, 1);
    Unit* b = file(5.0e8, 5.0e8, 5.1e8, 5.1e8, 2);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(query(0, 0, 1.0e9, 1.0e9, SpaceData::kGetBox).size(), 2u); // both stamped 0x2000000
    // Brings the counter one step below its maximum; the first query below takes it to the maximum
    // and the second wraps it to the minimum.
    while (store.retFlagCount() < SpaceData::c_uiRetFlagMaxConnt - SpaceData::c_uiRetFlagIncreaseValue)
        store.IncreaseRetFlagCount();
    EXPECT_EQ(query(0, 0, 100, 100, SpaceData::kGetBox), std::vector<Unit*>{a});
    EXPECT_EQ(query(0, 0, 100, 100, SpaceData::kGetBox), std::vector<Unit*>{a}); // the wrap
    EXPECT_EQ(store.retFlagCount(), SpaceData::c_uiRetFlagMinCount);
    // The wrap cleared every stamp, so b, stamped only by the first query, is visited again.
    EXPECT_EQ(query(0, 0, 1.0e9, 1.0e9, SpaceData::kGetBox).size(), 2u);
}

// The draw thread reads a unit's flag word while a query on another thread
// stamps the unit: the stamp has a field of its own, so the word the draw
// thread reads never changes under it.
TEST_F(StoreQueries, AQueryStampsUnitsWithoutRewritingTheirFlagWord)
{
    Unit* a = file(10, 10, 20, 20, 1);
    ASSERT_TRUE(a);
    // The stamp lives in ucStamp, apart from uiFlag; after a query, its value shifted left by 24
    // equals the counter.
    const uint32_t flags = a->uiFlag;
    EXPECT_EQ(query(0, 0, 100, 100, SpaceData::kGetBox), std::vector<Unit*>{a});
    EXPECT_EQ(a->uiFlag, flags);
    EXPECT_EQ(uint32_t(a->ucStamp) << 24, store.retFlagCount());

    std::atomic<bool> done{false};
    // Runs 2000 queries on another thread while this one keeps reading uiFlag; any rewrite of the
    // word would show as a change.
    std::thread queries([&] {
        for (int i = 0; i < 2000; ++i)
            query(0, 0, 100, 100, SpaceData::kGetBox);
        done = true;
    });
    int changed = 0;
    while (!done)
        changed += a->uiFlag != flags;
    queries.join();
    EXPECT_EQ(changed, 0);
}

TEST_F(StoreQueries, TheStampWrapsAfter254AdvancesAndClearsEveryPooledStamp)
{
    Unit* a = file(10, 10, 20, 20, 1);
    Unit* b = file(3.0e8, 3.0e8, 3.1e8, 3.1e8, 2);
    ASSERT_TRUE(a && b);
    const uint32_t flags = a->uiFlag;

    EXPECT_EQ(store.retFlagCount(), SpaceData::c_uiRetFlagMinCount);
    for (int i = 0; i < 254; ++i)
        store.IncreaseRetFlagCount();
    EXPECT_EQ(store.retFlagCount(), SpaceData::c_uiRetFlagMaxConnt);

    // Stamps set by hand; the advance past the maximum must clear them all and leave uiFlag
    // untouched.
    a->ucStamp = 0x7f;
    b->ucStamp = 0xff;
    store.IncreaseRetFlagCount();
    EXPECT_EQ(store.retFlagCount(), SpaceData::c_uiRetFlagMinCount);
    EXPECT_EQ(a->ucStamp, 0);
    EXPECT_EQ(b->ucStamp, 0);
    EXPECT_EQ(a->uiFlag, flags);

    // After the wrap, advances resume from the minimum by the usual step.
    store.IncreaseRetFlagCount();
    EXPECT_EQ(store.retFlagCount(), SpaceData::c_uiRetFlagMinCount + SpaceData::c_uiRetFlagIncreaseValue);
}

TEST(HideObjectGuard, NestedGuardsKeepTheFlagUntilTheLastEnds)
{
    EXPECT_FALSE(SpaceDataGetHideObject::IsGetHideObject());
    {
        SpaceDataGetHideObject outer;
        EXPECT_TRUE(SpaceDataGetHideObject::IsGetHideObject());
        {
            // The inner guard's end does not clear the flag while outer lives, so guards nest.
            SpaceDataGetHideObject inner;
            EXPECT_TRUE(SpaceDataGetHideObject::IsGetHideObject());
        }
        EXPECT_TRUE(SpaceDataGetHideObject::IsGetHideObject());
    }
    EXPECT_FALSE(SpaceDataGetHideObject::IsGetHideObject());
}
} // namespace

namespace
{
TEST_F(StoreQueries, ATurnedRectangleTestsUnitsInTheViewsFrame)
{
    // Turned by 45 degrees, the corners (0, 0) and (100, 0) span the diamond
    // (0, 0), (50, 50), (100, 0), (50, -50).
    Unit* inDiamond = line(50, 40, 52, 42, 1);
    Unit* besideIt = line(5, 40, 7, 42, 2);
    Unit* acrossEdge = line(20, 10, 22, 35, 3);
    ASSERT_TRUE(inDiamond && besideIt && acrossEdge);
    // Pi over 4, that is 45 degrees, in radians.
    const double quarter = std::atan(1.0);
    // Entity ids of the units that a query with corners (0, 0) and (100, 0) returns, newest first.
    auto hits = [&](SpaceData::GetFlag mode, double angle) {
        std::vector<int64_t> ids;
        for (Unit* unit : query(0, 0, 100, 0, mode, 0, angle))
            ids.push_back(SpaceData::getMainEntityId(unit));
        return ids;
    };
    // acrossEdge runs from (20, 10), inside the diamond, to (22, 35), beyond its edge y = x, so it
    // crosses. inDiamond lies wholly inside. besideIt at (5, 40) lies beyond the same edge.
    EXPECT_EQ(hits(SpaceData::kGetCross, quarter), (std::vector<int64_t>{3, 1}));
    EXPECT_EQ(hits(SpaceData::kGetWindow, quarter), (std::vector<int64_t>{1}));
    // All three boxes lie within the diamond's box, 0..100 by -50..50, and box mode takes them
    // all.
    EXPECT_EQ(hits(SpaceData::kGetBox, quarter), (std::vector<int64_t>{3, 2, 1}));
}
} // namespace

namespace
{
TEST_F(StoreQueries, AResultListGrowsWithoutRepeatingItsUnits)
{
    Unit* a = file(10, 10, 20, 20, 1);
    Unit* b = file(30, 10, 40, 20, 2);
    Unit* c = file(60, 10, 70, 20, 3);
    ASSERT_TRUE(a && b && c);
    // The box query over 0..50 lists b, then a.
    std::unique_ptr<SpaceDataForGet> result(store.Get(0, 0, 50, 50, SpaceData::kGetBox, 0.0, 0));
    ASSERT_TRUE(result);
    // a stands in the list already; c is new and goes in front.
    EXPECT_EQ(result->Get(15, 0, 65, 50, SpaceData::kGetBox, false), c);
    EXPECT_EQ(listOf(result.get()), (std::vector<Unit*>{c, b, a}));
    // With its last argument true, the call answers a, which already stands at the list's end with
    // nothing after it.
    EXPECT_EQ(result->Get(0, 0, 15, 15, SpaceData::kGetBox, true), a);
    EXPECT_EQ(a->pNext, nullptr);
}

TEST_F(StoreQueries, DeletingAListFreesEachChainOnceAndTakesItOffTheGrid)
{
    Unit* first = line(10, 10, 50, 50, 7);
    Unit* second = line(10, 50, 50, 10, 7, first);
    Unit* other = line(60, 10, 70, 20, 8);
    ASSERT_TRUE(first && second && other);
    std::unique_ptr<SpaceDataForGet> result(
        store.Get(0, 0, 100, 100, SpaceData::kGetCross, 0.0, uint32_t(SpaceData::kLine) << 8));
    ASSERT_TRUE(result);
    result->Del();
    EXPECT_EQ(result->Data(), nullptr);
    EXPECT_TRUE(query(0, 0, 100, 100, SpaceData::kGetBox).empty());
    // The freed units are reused for new ones, each once: a unit freed
    // twice would be handed out twice.
    std::set<Unit*> made;
    for (int i = 0; i < 40; ++i) {
        Unit* unit = line(10 + i, 10, 11 + i, 11, 100 + i);
        ASSERT_TRUE(unit);
        made.insert(unit);
    }
    EXPECT_EQ(made.size(), 40u);
    EXPECT_EQ(query(0, 0, 100, 100, SpaceData::kGetBox).size(), 40u);
}

TEST_F(StoreQueries, TheStoresDeleteFreesAChainListedTwiceOnce)
{
    Unit* first = line(10, 10, 50, 50, 7);
    Unit* second = line(10, 50, 50, 10, 7, first);
    Unit* other = line(60, 10, 70, 20, 8);
    ASSERT_TRUE(first && second && other);
    // Both units of one chain and a unit of another, as a sub-entity query lists them.
    second->pNext = other;
    other->pNext = first;
    first->pNext = nullptr;
    Unit* list = second;
    // Del walks the list and clears the caller's pointer; first and second share one chain, which
    // must be freed only once.
    store.Del(list);
    EXPECT_EQ(list, nullptr);
    EXPECT_TRUE(query(0, 0, 100, 100, SpaceData::kGetBox).empty());
    std::set<Unit*> made;
    for (int i = 0; i < 40; ++i) {
        Unit* unit = line(10 + i, 10, 11 + i, 11, 100 + i);
        ASSERT_TRUE(unit);
        made.insert(unit);
    }
    EXPECT_EQ(made.size(), 40u);
}
} // namespace

namespace
{
TEST_F(StoreQueries, SubEntityQueriesTestEachUnitOnItsOwn)
{
    Unit* inside = line(10, 10, 20, 20, 7);
    // All three units belong to entity 7: inside lies within 0..100, crossing runs out to x 200
    // and away lies beyond the rectangle.
    Unit* crossing = line(10, 10, 200, 20, 7, inside);
    Unit* away = line(300, 300, 310, 310, 7, crossing);
    ASSERT_TRUE(inside && crossing && away);
    auto sub = [&](SpaceData::GetFlag mode, uint32_t kindFilter, double angle) {
        std::unique_ptr<SpaceDataForGet> result(store.GetSubEntity(0, 0, 100, 100, mode, angle, kindFilter));
        return listOf(result.get());
    };
    const uint32_t lineKind = uint32_t(SpaceData::kLine) << 8;
    // Testing unit by unit, the cross query takes inside and crossing and leaves away, though all
    // three share an entity.
    EXPECT_EQ(sub(SpaceData::kGetCross, 0, 0.0), (std::vector<Unit*>{crossing, inside}));
    // The window takes only inside, because crossing leaves the rectangle.
    EXPECT_EQ(sub(SpaceData::kGetWindow, lineKind, 0.0), std::vector<Unit*>{inside});
    // A whole turn walks the turned form and finds the same units.
    EXPECT_EQ(sub(SpaceData::kGetCross, 0, 8.0 * std::atan(1.0)), (std::vector<Unit*>{crossing, inside}));
    // Units of another kind are passed over without being stamped.
    EXPECT_TRUE(sub(SpaceData::kGetBox, uint32_t(SpaceData::kShxText) << 8, 0.0).empty());
    EXPECT_NE(uint32_t(inside->ucStamp) << 24, store.retFlagCount());
}
} // namespace

namespace
{
TEST_F(StoreQueries, TheFastExitQueryReportsEachHitOnceAndStopsWhenAsked)
{
    Unit* first = line(10, 10, 50, 50, 7);
    Unit* second = line(10, 50, 50, 10, 7, first);
    Unit* other = line(60, 10, 70, 20, 8);
    Unit* far = line(5.0e8, 5.0e8, 5.1e8, 5.1e8, 9);
    ASSERT_TRUE(first && second && other && far);
    const uint32_t stampsBefore = first->uiFlag;

    std::vector<Unit*> reported;
    auto report = [&](Unit* unit) { reported.push_back(unit); };
    auto never = [] { return false; };

    // An exit function that answers true at once stops the walk before any hit, and the call
    // answers false.
    EXPECT_FALSE(store.GetForFastExitWhenMessage(0, 0, 100, 100, SpaceData::kGetCross, 0.0, [] { return true; },
                                                 report, true, 0));
    EXPECT_TRUE(reported.empty());

    // With the corners reversed, entity 7 is reported once through first and entity 8 through
    // other, and the far unit is not reached; the call answers true when the walk runs to its end.
    EXPECT_TRUE(store.GetForFastExitWhenMessage(100, 100, 0, 0, SpaceData::kGetCross, 0.0, never, report, true, 0));
    EXPECT_EQ(reported, (std::vector<Unit*>{first, other}));
    EXPECT_EQ(first->uiFlag, stampsBefore); // nothing stamped

    reported.clear();
    std::set<Unit*> seen;
    // This overload collects its hits in seen and, with the line kind in its filter, reports each
    // unit of entity 7 on its own.
    EXPECT_TRUE(store.GetForFastExitWhenMessage(0, 0, 100, 100, SpaceData::kGetCross, never, report, seen, false,
                                                uint32_t(SpaceData::kLine) << 8));
    EXPECT_EQ(reported, (std::vector<Unit*>{first, second, other}));
    EXPECT_EQ(seen.size(), 3u);

    // Empty functions: never exit, report nothing.
    EXPECT_TRUE(store.GetForFastExitWhenMessage(0, 0, 100, 100, SpaceData::kGetBox, 0.0, nullptr, nullptr, true, 0));

    // Asked again and again during the walk; the third answer stops it.
    int asked = 0;
    reported.clear();
    // The walk asks the exit function again and again; its third answer is true, which ends the
    // walk and makes the call answer false.
    EXPECT_FALSE(store.GetForFastExitWhenMessage(0, 0, 100, 100, SpaceData::kGetBox, 0.0,
                                                 [&] { return ++asked >= 3; }, report, true, 0));
    EXPECT_EQ(asked, 3);
    EXPECT_LE(reported.size(), 1u);
}

TEST_F(StoreQueries, AHitCallbackThatThrowsLeavesNoWorkItemsBehind)
{
    // Thirty-three units in one small place split their buckets down to
    // child levels: the callback throws while the walk holds the work item
    // of one of them.
    for (int i = 0; i < 33; ++i)
        ASSERT_TRUE(line(1000 + i, 1000, 1001 + i, 1001, 100 + i));
    int calls = 0;
    auto throwing = [&](Unit*) {
        ++calls;
        throw std::runtime_error("callback failed");
    };
    // The exception leaves the walk at its first hit, so the callback runs only once.
    EXPECT_THROW(store.GetForFastExitWhenMessage(0, 0, 2000, 2000, SpaceData::kGetBox, 0.0, nullptr, throwing, true, 0),
                 std::runtime_error);
    EXPECT_EQ(calls, 1);
}
} // namespace

namespace
{
TEST_F(StoreQueries, WholeEntityWindowTestsReportTheStatesTheyMet)
{
    Ky::stuLineGraphProperty hidden;
    hidden.uiIsVisible = 0;
    Unit* in = line(10, 10, 20, 20, 1);
    Unit* ignored = line(12, 12, 18, 18, 1, in, &hidden);
    Unit* lone = line(30, 30, 40, 40, 2, nullptr, &hidden);
    Unit* part = line(50, 50, 60, 60, 3);
    Unit* out = line(50, 50, 600, 60, 3, part);
    ASSERT_TRUE(in && ignored && lone && part && out);
    struct Case
    {
        Unit* unit;
        int answer;
        uint8_t notInside, inside, ignored;
        bool windowSelect;
    };
    // ignored is hidden, but its entity holds in, which lies inside: answer 1, with one unit
    // inside and one ignored. lone is hidden and alone: answer -1, with one ignored. part is
    // inside while out reaches x 600: answer 0, with one unit not inside and one inside.
    const Case cases[] = {
        {ignored, 1, 0, 1, 1, true},
        {lone, -1, 0, 0, 1, false},
        {part, 0, 1, 1, 0, false},
    };
    for (const Case& c : cases) {
        KyWindowsSelectResult result;
        EXPECT_EQ(store.IsNeedGet_New_WindowsSelectResult(0, 0, 100, 100, c.unit, false, 0, &result), c.answer);
        EXPECT_EQ(result.m_notInside, c.notInside);
        EXPECT_EQ(result.m_inside, c.inside);
        EXPECT_EQ(result.m_ignored, c.ignored);
        // IsNeedGetForWindowSelect is true only where the entity's answer was 1.
        EXPECT_EQ(store.IsNeedGetForWindowSelect(0, 0, 100, 100, c.unit), c.windowSelect);
    }
    // A box that misses the rectangle decides nothing.
    EXPECT_EQ(store.IsNeedGet_New_WindowsSelectResult(200, 200, 300, 300, in, false, 0, nullptr), 0);
}
} // namespace

namespace
{
// Sorts entity ids ascending, so the checks depend neither on list order nor on which unit of an
// entity is listed.
std::vector<int64_t> sortedIds(const std::vector<Unit*>& units)
{
    std::vector<int64_t> ids;
    for (Unit* unit : units)
        ids.push_back(SpaceData::getMainEntityId(unit));
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST_F(StoreQueries, PolygonQueriesTestUnitsAgainstTheClosedPolygon)
{
    // The view lets entity 5's OpenGL object be filed and tested.
    KyViewData view(nullptr, 800, 600, 0);
    placeSmallOriginAtLogicOrigin(view);
    store.InitViewData(&view);
    ASSERT_TRUE(line(40, 40, 60, 60, 1));  // inside
    ASSERT_TRUE(line(20, 10, 80, 10, 2));  // through two edges, both ends outside
    ASSERT_TRUE(line(5, 5, 15, 15, 3));    // in the polygon's box only
    Unit* in = line(45, 45, 55, 55, 4);
    ASSERT_TRUE(in && line(45, 45, 200, 45, 4, in)); // one unit leaves the polygon
    // Lies inside the diamond, yet both polygon answers below leave it out, because OpenGL objects
    // never answer polygon tests.
    ASSERT_TRUE(fileOpenGLLines(store, view, {KcGePoint2d(40, 50), KcGePoint2d(60, 50)}, 5));
    // The diamond is |x - 50| + |y - 50| <= 50. Entity 3's end (15, 15) gives 35 + 35 = 70, so it
    // lies outside. Entity 2 runs along y 10 from x 20 to 80, while the diamond spans only 40..60
    // there, so it crosses two edges.
    const std::vector<KcGePoint2d> diamond = {KcGePoint2d(50, 0), KcGePoint2d(100, 50), KcGePoint2d(50, 100),
                                              KcGePoint2d(0, 50)};
    auto polygonQuery = [&](const std::vector<KcGePoint2d>& polygon, SpaceData::GetFlag mode) {
        std::unique_ptr<SpaceDataForGet> result(store.Get(polygon, mode));
        return sortedIds(listOf(result.get()));
    };
    EXPECT_EQ(polygonQuery(diamond, SpaceData::kGetCrossPolyline), (std::vector<int64_t>{1, 2, 4}));
    EXPECT_EQ(polygonQuery(diamond, SpaceData::kGetWindowPolyline), (std::vector<int64_t>{1}));
    // The OpenGL object crosses a rectangle query of the same place.
    EXPECT_EQ(sortedIds(query(39, 49, 61, 51, SpaceData::kGetCross)), (std::vector<int64_t>{1, 4, 5}));
    // Modes of the rectangle queries and polygons of fewer than three points select nothing.
    EXPECT_TRUE(polygonQuery(diamond, SpaceData::kGetCross).empty());
    // Two points make no polygon.
    EXPECT_TRUE(polygonQuery({KcGePoint2d(0, 0), KcGePoint2d(100, 100)}, SpaceData::kGetCrossPolyline).empty());
    // A polygon mode passed to the rectangle form selects nothing.
    EXPECT_TRUE(query(0, 0, 100, 100, SpaceData::kGetCrossPolyline).empty());
}

TEST_F(StoreQueries, LookupsByEntityIdFindTheUnitFiledForItsBox)
{
    // A large box spanning 1e8..3e8 on both axes.
    Unit* spanning = line(1.0e8, 1.0e8, 3.0e8, 3.0e8, 2);
    ASSERT_TRUE(spanning);
    // Thirty-three units in one small place split their buckets down to the
    // leaf level, where every unit is public.
    std::vector<Unit*> crowd;
    for (int i = 0; i < 33; ++i) {
        crowd.push_back(line(1000 + i, 1000, 1001 + i, 1001, 100 + i));
        ASSERT_TRUE(crowd.back());
    }
    // A small unit far out, at 5e8.
    Unit* own = line(5.0e8, 5.0e8, 5.0e8 + 10, 5.0e8 + 10, 3);
    ASSERT_TRUE(own);
    for (Unit* unit : {spanning, crowd[0], crowd[32], own}) {
        const int64_t id = SpaceData::getMainEntityId(unit);
        // By id alone, the lookup answers that single unit, with no unit after it.
        std::unique_ptr<SpaceDataForGetWithExdata> byId(store.GetWithExdata(id));
        ASSERT_TRUE(byId) << id;
        EXPECT_EQ(byId->Data(), unit);
        EXPECT_EQ(unit->pNext, nullptr);
        std::unique_ptr<SpaceDataForGetWithExdata> byBox(
            store.GetWithExdata(unit->dX + unit->fWidth, unit->dY + unit->fHeight, unit->dX, unit->dY, id));
        ASSERT_TRUE(byBox) << id;
        EXPECT_EQ(byBox->Data(), unit);
    }
    // No entity 99; a box that misses entity 2's unit; own's box with the wrong id 2: each answers
    // null.
    EXPECT_EQ(store.GetWithExdata(99), nullptr);
    EXPECT_EQ(store.GetWithExdata(-10, -10, -1, -1, 2), nullptr);
    EXPECT_EQ(store.GetWithExdata(own->dX, own->dY, own->dX + 10, own->dY + 10, 2), nullptr);

    std::unique_ptr<SpaceDataForGetWithExdata> found(store.GetWithExdata(3));
    ASSERT_TRUE(found);
    // Del removes the unit, so a second lookup of id 3 fails.
    found->Del();
    EXPECT_EQ(found->Data(), nullptr);
    EXPECT_EQ(store.GetWithExdata(3), nullptr);
}

TEST_F(StoreQueries, MovedUnitsAreFiledAtTheirNewPlaceOrDroppedWhenOutOfRange)
{
    Unit* first = line(100, 100, 200, 200, 1);
    Unit* second = line(200, 200, 300, 100, 1, first);
    Unit* other = line(1000, 1000, 1100, 1100, 2);
    ASSERT_TRUE(first && second && other);
    {
        std::unique_ptr<SpaceDataForGet> result(store.Get(0, 0, 500, 500, SpaceData::kGetBox, 0.0, 0));
        ASSERT_TRUE(result);
        // Moves every unit of the result, both units of entity 1, by (1000, 2000); other lies
        // outside 0..500 and stays where it is.
        result->Move(1000, 2000);
    }
    EXPECT_TRUE(query(0, 0, 500, 500, SpaceData::kGetBox).empty());
    EXPECT_EQ(sortedIds(query(1000, 2000, 1500, 2500, SpaceData::kGetBox)), std::vector<int64_t>{1});
    // second started at (200, 100) with width 100, so it ends at (1200, 2100) with its width
    // unchanged.
    EXPECT_DOUBLE_EQ(second->dX, 1200);
    EXPECT_DOUBLE_EQ(second->dY, 2100);
    EXPECT_EQ(second->fWidth, 100.0f);
    EXPECT_EQ(query(1000, 1000, 1100, 1100, SpaceData::kGetBox), std::vector<Unit*>{other});

    // Half out of the range: clipped and marked so.
    store.Move(other, -1050, 0);
    // other's box 1000..1100 moved by -1050 spans -50..50; clipped at 0, it keeps 0..50.
    EXPECT_DOUBLE_EQ(other->dX, 0);
    EXPECT_EQ(other->fWidth, 50.0f);
    EXPECT_NE(other->uiFlag & SpaceData::c_uiFlagClipped, 0u);
    EXPECT_EQ(query(0, 0, 60, 1200, SpaceData::kGetBox), std::vector<Unit*>{other});
    // A whole range width to the left: out of the grid and of the static list.
    store.Move(other, -double(SpaceData::c_uiX2), 0);
    // Out of range, both coordinates become 4294967295.0 and the width becomes 0.
    EXPECT_DOUBLE_EQ(other->dX, 4294967295.0);
    EXPECT_DOUBLE_EQ(other->dY, 4294967295.0);
    EXPECT_EQ(other->fWidth, 0.0f);
    EXPECT_EQ(store.GetStaticObject(), nullptr);
    // Only entity 1 is left to find.
    EXPECT_TRUE(query(0, 0, 1.0e9, 1.0e9, SpaceData::kGetBox).size() == 1u);
}
} // namespace

namespace
{
// OpenGL-object units tested through the view data of the store or of the call.
class OpenGLObjectQueries : public StoreQueries
{
protected:
    // Places the small coordinates' origin at the logic origin and gives the view to the store
    // before each test.
    void SetUp() override
    {
        placeSmallOriginAtLogicOrigin(view);
        store.InitViewData(&view);
    }
    // Converts logic points into the view's small coordinates, the frame the fences below are
    // given in when no matrix is passed.
    KcArray<KcGePoint3d> smallFence(std::initializer_list<KcGePoint2d> logicPoints) const
    {
        KcArray<KcGePoint3d> fence;
        for (const KcGePoint2d& p : logicPoints) {
            const KcGePoint2d small = view.logicToSmallCoordinates(p);
            fence.append(KcGePoint3d(small.x, small.y, 0));
        }
        return fence;
    }

    KyViewData view{nullptr, 800, 600, 0};
};

TEST_F(OpenGLObjectQueries, TheWholeStoreIsInARectangleOnlyWhenEveryOpenGLObjectIs)
{
    uint32_t off = 0;
    ASSERT_TRUE(fileOpenGLLines(store, view, {KcGePoint2d(100, 100), KcGePoint2d(200, 100)}, 1));
    // Entity 2 reaches out to x 900, and its layer word is 0.
    ASSERT_TRUE(fileOpenGLLines(store, view, {KcGePoint2d(150, 120), KcGePoint2d(900, 120)}, 2, 0.0f, &off));
    ASSERT_TRUE(line(5000, 5000, 6000, 6000, 3)); // not an OpenGL object: never asked
    struct Case
    {
        double x1, y1, x2, y2;
        bool all;
        uint8_t notInside, inside, ignored;
    };
    const Case cases[] = {
        {50, 50, 300, 300, true, 0, 1, 1},   // the hidden one reaches out: ignored
        {300, 300, 50, 50, true, 0, 1, 1},   // corners in any order
        {50, 50, 180, 300, false, 1, 0, 0},  // the shown one reaches out
        {-10, -10, -1, -1, false, 0, 0, 0},  // outside the range
    };
    // The result counts what the walk met; a hidden object that leaves the rectangle only adds to
    // ignored, while a shown one that leaves it makes the answer false.
    for (const Case& c : cases) {
        KyWindowsSelectResult result;
        EXPECT_EQ(store.IsAllInRect(c.x1, c.y1, c.x2, c.y2, &result), c.all) << c.x2;
        EXPECT_EQ(result.m_notInside, c.notInside) << c.x2;
        EXPECT_EQ(result.m_inside, c.inside) << c.x2;
        EXPECT_EQ(result.m_ignored, c.ignored) << c.x2;
    }
    // One outside wherever it lies, its box away from the rectangle too.
    ASSERT_TRUE(fileOpenGLLines(store, view, {KcGePoint2d(4.0e8, 4.0e8), KcGePoint2d(4.0e8 + 10, 4.0e8)}, 4));
    // The far object makes the answer false even though its box misses the rectangle.
    EXPECT_FALSE(store.IsAllInRect(50, 50, 300, 300, nullptr));
}

TEST_F(OpenGLObjectQueries, FencesCrossShownOpenGLObjectsOnly)
{
    uint32_t off = 0;
    Unit* plain = line(100, 300, 200, 300, 1);
    // The OpenGL object belongs to entity 1 and is chained behind plain.
    Unit* object = fileOpenGLLines(store, view, {KcGePoint2d(100, 100), KcGePoint2d(200, 100)}, 1, 0.0f, nullptr, plain);
    Unit* hidden = fileOpenGLLines(store, view, {KcGePoint2d(100, 500), KcGePoint2d(200, 500)}, 2, 0.0f, &off);
    ASSERT_TRUE(plain && object && hidden);
    const KcArray<KcGePoint3d> across = smallFence({KcGePoint2d(150, 50), KcGePoint2d(150, 150)});
    const KcArray<KcGePoint3d> acrossHidden = smallFence({KcGePoint2d(150, 450), KcGePoint2d(150, 550)});
    const KcArray<KcGePoint3d> beside = smallFence({KcGePoint2d(250, 50), KcGePoint2d(250, 150)});

    EXPECT_TRUE(store.IsFenceSelect(object, nullptr, &across));
    EXPECT_FALSE(store.IsFenceSelect(object, nullptr, &beside));
    // plain is no OpenGL object, so IsFenceSelect answers false for it; the hidden object is
    // passed over too.
    EXPECT_FALSE(store.IsFenceSelect(plain, nullptr, &across));
    EXPECT_FALSE(store.IsFenceSelect(hidden, nullptr, &acrossHidden));
    // The entity crosses through its OpenGL object, whichever unit is asked.
    EXPECT_TRUE(store.IsNeedGetForFenceSelect(0, 0, 1000, 1000, &across, plain));
    EXPECT_FALSE(store.IsNeedGetForFenceSelect(0, 0, 1000, 1000, &beside, plain));
    EXPECT_FALSE(store.IsNeedGetForFenceSelect(0, 0, 50, 50, &across, plain)) << "the box misses the rectangle";
    EXPECT_TRUE(store.IsAllFenceSelect(nullptr, &across));
    EXPECT_FALSE(store.IsAllFenceSelect(nullptr, &acrossHidden));
    // With a matrix the vertices go into the fence's frame first.
    KcArray<KcGePoint3d> logicFence;
    logicFence.append(KcGePoint3d(150, 50, 0));
    logicFence.append(KcGePoint3d(150, 150, 0));
    // Given the small-to-logic matrix, the logic fence crosses the object; without the matrix, the
    // same logic points are compared as small coordinates and miss.
    EXPECT_TRUE(store.IsAllFenceSelect(&view.getMatrixSmallCoordinatesToLogic(), &logicFence));
    EXPECT_FALSE(store.IsAllFenceSelect(nullptr, &logicFence));
}

TEST_F(OpenGLObjectQueries, AViewDataCopyInstalledForTheCallIsWhatTheOpenGLObjectTestsRead)
{
    ASSERT_TRUE(fileOpenGLLines(store, view, {KcGePoint2d(100, 100), KcGePoint2d(200, 100)}, 1));
    // The store's own view data places small coordinates elsewhere.
    KyViewData elsewhere(nullptr, 800, 600, 0);
    store.InitViewData(&elsewhere);
    KyViewData copy(nullptr, 800, 600, 0);
    // The copy takes a snapshot of view, the frame the object was filed in.
    view.copySnapshot(copy);

    std::vector<int64_t> reported;
    auto fastExit = [&](SpaceData::GetFlag mode) {
        reported.clear();
        store.GetForFastExitWhenMessage(50, 50, 250, 150, mode, 0.0, nullptr,
                                        [&](Unit* unit) { reported.push_back(SpaceData::getMainEntityId(unit)); },
                                        true, 0);
        return reported;
    };
    const std::vector<int64_t> none, one{1};
    for (SpaceData::GetFlag mode : {SpaceData::kGetCross, SpaceData::kGetWindow}) {
        // Without the scope, both the plain query and the fast-exit walk read elsewhere and find
        // nothing.
        EXPECT_EQ(sortedIds(query(50, 50, 250, 150, mode)), none) << mode;
        EXPECT_EQ(fastExit(mode), none) << mode;
        {
            // While the scope lives, queryViewData answers the copy and both walks find entity 1;
            // once it ends, the store's own data is back.
            SpaceData::QueryViewDataScope scope(&copy);
            EXPECT_EQ(store.queryViewData(), &copy);
            EXPECT_EQ(sortedIds(query(50, 50, 250, 150, mode)), one) << mode;
            EXPECT_EQ(fastExit(mode), one) << mode;
        }
        EXPECT_EQ(store.queryViewData(), &elsewhere);
    }
}
} // namespace

namespace
{
TEST_F(StoreQueries, AnAngleWithinTheEpsilonOfZeroRunsThePlainWalk)
{
    // The plain window test truncates a permanent grid's corner, the turned
    // one does not: the corner 10.7 is outside [10.5, 20] only when truncated.
    Unit* grid = nullptr;
    // A grid at the single point 10.7.
    ASSERT_TRUE(store.BulidGraphUnitNew(&param, 0, grid, 10.7, 10.7, 10.7, 10.7, 1, true, nullptr, false, false, 1));
    // A zeroed record, filled in by BulidPermanentGrid.
    auto* record = static_cast<SpaceData::stuPermanentGridPropery*>(std::calloc(1, sizeof(SpaceData::stuPermanentGridPropery)));
    SpaceData::BulidPermanentGrid(grid, &shown, record);
    ASSERT_TRUE(store.AddGraphUnit(grid));
    const struct
    {
        double angle;
        size_t hits;
    } cases[] = {{0.0, 0}, {1e-11, 0}, {-1e-11, 0}, {1e-9, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(query(10.5, 10.5, 20, 20, SpaceData::kGetWindow, 0, c.angle).size(), c.hits) << c.angle;
}
} // namespace
