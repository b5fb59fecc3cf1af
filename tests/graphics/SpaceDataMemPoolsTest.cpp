/*
 * Checks how SpaceData keeps vertex pool collections in seven layer maps, one per vertex format;
 * each map takes a layer to a colour map of collections. The GetMemPoolForLayerNew lookups create
 * a collection on first use and return it afterwards. The tests follow ranges allocated from those
 * collections through the store's passes over every collection (dirty and draw-stamp status,
 * memory use) and through freeing a unit's OpenGL object chain. They also cover each way
 * collections are dropped: ReSet, clearAllVBO, freeing one format and destroying the store.
 * getAlllMemPoolsForDraw lists the maps in a fixed order, with the line format at index 1, points
 * at 2 and triangles at 3.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "KyDisplayParam.h"
#include "KyGLVBOMemPools.h"
#include "KyVBOObject.h"
#include "KyTestViews.h"
#include "KyViewBase.h"
#include "SpaceData.h"

using namespace KyVBO;

namespace
{
// Fills one range of every format's collection for layer 4.
void fillEveryFormat(SpaceData& store)
{
    // One range pointer is reused, since each allocation only has to succeed. Each lookup files a
    // collection under layer 4 with colour 0, giving seven collections, one per format.
    stuPoolRange* range = nullptr;
    const Ky::stuPixel layer{0xFF000000u};
    EXPECT_NE(store.GetMemPoolForLayerNew_kyV3F_LINE(4, 0, &layer)->allocVertices(2, &range, 3), nullptr);
    EXPECT_NE(store.GetMemPoolForLayerNew_kyV3F_POINT(4, 0, &layer)->allocVertices(2, &range, 0), nullptr);
    EXPECT_NE(store.GetMemPoolForLayerNew_kyV3F_TRIANGLE(4, 0, &layer)->allocVertices(3, &range, 0), nullptr);
    EXPECT_NE(store.GetMemPoolForLayerNew_kyV3F_LINE_FILL(4, 0, &layer)->allocVertices(2, &range, 0), nullptr);
    EXPECT_NE(store.GetMemPoolForLayerNew_kyV3F_T2F(4, 0, &layer)->allocVertices(4, &range, 0), nullptr);
    EXPECT_NE(store.GetMemPoolForLayerNew_kyV3F_XLINE(4, 0, &layer)->allocVertices(2, &range, 0), nullptr);
    EXPECT_NE(store.GetMemPoolForLayerNew_kyV2F_LINE(4, 0, &layer)->allocVertices(2, &range, 0), nullptr);
}
} // namespace

TEST(SpaceDataMemPools, CollectionsByFormatLayerAndColour)
{
    SpaceData store(nullptr);
    EXPECT_FALSE(store.isHaveDirtyDataInMemPools());
    // An empty store has no dirty data, and reSetDrawStatus answers false.
    EXPECT_FALSE(store.reSetDrawStatus());
    ASSERT_EQ(store.getAlllMemPoolsForDraw().size(), 7u);

    auto* lines = store.GetMemPoolForLayerNew_kyV3F_LINE(1, 0x3FF0000u, nullptr);
    // The same format, layer and colour return the same collection; a new colour or a new format
    // makes a new one, so three exist after these lookups.
    EXPECT_EQ(store.GetMemPoolForLayerNew_kyV3F_LINE(1, 0x3FF0000u, nullptr), lines);
    auto* blue = store.GetMemPoolForLayerNew_kyV3F_LINE(1, 0x30000FFu, nullptr);
    EXPECT_NE(blue, lines);
    auto* points = store.GetMemPoolForLayerNew_kyV3F_POINT(1, 0x3FF0000u, nullptr);
    EXPECT_NE(static_cast<KyGLVBOMemPoolsBase*>(points), static_cast<KyGLVBOMemPoolsBase*>(lines));
    EXPECT_EQ(store.getVboMemPools().size(), 3u);
    const SpaceData::MemPoolLayerMap& lineMap = *store.getAlllMemPoolsForDraw()[1];
    ASSERT_EQ(lineMap.size(), 1u);
    // Layer 1 of the line map holds both colours.
    EXPECT_EQ(lineMap.at(1)->size(), 2u);
    EXPECT_EQ(store.getAlllMemPoolsForDraw()[2]->at(1)->at(0x3FF0000u), points);

    stuPoolRange* range = nullptr;
    // Allocating a range marks its pool dirty.
    ASSERT_NE(lines->allocVertices(2, &range, 0), nullptr);
    EXPECT_TRUE(store.isHaveDirtyDataInMemPools());
    range->pool->drawStamp = 9;
    // reSetDrawStatus sets each pool's draw stamp back to 0, here from 9.
    store.reSetDrawStatus();
    EXPECT_EQ(range->pool->drawStamp, 0);
    uint32_t used = 0;
    store.getMemPoolsUseMemory(used);
    // Two vertices of this format use 24 bytes, 12 each, out of a capacity of 480, and the
    // uploaded count stays 0.
    EXPECT_EQ(used, 24u);
    uint32_t capacity = 0, usedAgain = 0, uploaded = 0;
    store.getMemPoolsTestParam(capacity, usedAgain, uploaded);
    EXPECT_EQ(capacity, 480u);
    EXPECT_EQ(usedAgain, 24u);
    EXPECT_EQ(uploaded, 0u);

    // The range is given back before ReSet; afterwards the seven maps remain, each of them empty.
    range->pool->freeVertices(range);
    store.ReSet();
    EXPECT_TRUE(store.getVboMemPools().empty());
    ASSERT_EQ(store.getAlllMemPoolsForDraw().size(), 7u);
    for (const SpaceData::MemPoolLayerMap* layers : store.getAlllMemPoolsForDraw())
        EXPECT_TRUE(layers->empty());
}

TEST(SpaceDataMemPools, FreeingAUnitGivesItsChainsRangesBack)
{
    // Lets the pools be used and freed without a GL context.
    KyVBODisableAssert noContext;
    SpaceData store(nullptr);
    Ky::stuDisplayParam param;
    SpaceData::stuGraphUnit* unit = nullptr;
    ASSERT_TRUE(store.BulidGraphUnitNew(&param, 0, unit, 0, 0, 10, 10, 1, false, nullptr, false, false, 0));
    ASSERT_NE(unit, nullptr);

    // Two VBO objects, each given a range under layer 1: two vertices for the lines and three for
    // the points.
    auto* head = CreateLinesObject();
    auto* follower = CreatePointObject();
    {
        KyVBOObjectAssistSetValue scope(nullptr, head, 0.0f, nullptr, 0);
        ASSERT_NE(scope.allocate(2, &store, 0x3FF0000u, 1), nullptr);
    }
    {
        KyVBOObjectAssistSetValue scope(nullptr, follower, 0.0f, nullptr, 0);
        ASSERT_NE(scope.allocate(3, &store, 0x3FF0000u, 1), nullptr);
    }
    // Joins the point object behind the line head, so freeing the head's record must walk the
    // chain to reach the point range.
    InsertAfterHead(head, follower);
    KyGLVBOMemPoolBase* linePool = head->range->pool;
    KyGLVBOMemPoolBase* pointPool = follower->range->pool;
    // Dirty is cleared here so the checks below see only what Free sets.
    linePool->dirty = 0;
    pointPool->dirty = 0;

    auto* record = SpaceData::NewOpenGLObjectRecord();
    record->pObject = head;
    // Hangs the chain on the unit through an OpenGL object record before the unit is freed.
    SpaceData::BulidOpenGLObject(unit, nullptr, record, false, false);
    store.Free(unit, false, nullptr);

    EXPECT_EQ(linePool->dirty, 1);
    EXPECT_EQ(pointPool->dirty, 1);
    // Lines at z 0 have two-float records.
    EXPECT_EQ(linePool->freeBytes, 16u);
    // The points give back 36 bytes, 12 for each of three vertices; the lines' 16 bytes are 8 for
    // each of two.
    EXPECT_EQ(pointPool->freeBytes, 36u);
}

TEST(SpaceDataMemPools, DestroyingOrResettingAStoreFreesEveryCollection)
{
    // Leaks show under LeakSanitizer.
    {
        SpaceData store(nullptr);
        // Seven collections, one per format, which the store's destructor must free.
        fillEveryFormat(store);
        EXPECT_EQ(store.getVboMemPools().size(), 7u);
    }
    SpaceData store(nullptr);
    fillEveryFormat(store);
    // After ReSet the maps take new collections again.
    store.ReSet();
    EXPECT_TRUE(store.getVboMemPools().empty());
    fillEveryFormat(store);
}

TEST(SpaceDataMemPools, ResettingAStoreWithAViewKeepsTheSevenMapsEmpty)
{
    KyTestView view(nullptr); // a view without a window
    SpaceData store(&view);
    fillEveryFormat(store);
    ASSERT_EQ(store.getVboMemPools().size(), 7u);
    const std::vector<SpaceData::MemPoolLayerMap*> maps = store.getAlllMemPoolsForDraw();
    // With a view, ReSet answers true and keeps the same seven map objects, emptied rather than
    // replaced, so the pointers taken before it still compare equal.
    EXPECT_TRUE(store.ReSet());
    EXPECT_TRUE(store.getVboMemPools().empty());
    EXPECT_EQ(store.getAlllMemPoolsForDraw(), maps);
    for (const SpaceData::MemPoolLayerMap* layers : store.getAlllMemPoolsForDraw())
        EXPECT_TRUE(layers->empty());
    // The store files into new collections afterwards.
    fillEveryFormat(store);
    EXPECT_EQ(store.getVboMemPools().size(), 7u);
    // Layer 4 of the line map holds a single colour again.
    EXPECT_EQ(store.getAlllMemPoolsForDraw()[1]->at(4)->size(), 1u);
}

TEST(SpaceDataMemPools, LayerMapsAreSharedByEveryFormOfTheLookup)
{
    SpaceData store(nullptr);
    // The one-argument lookup answers the layer's colour map; for a new layer it makes an empty
    // map without making any collection.
    SpaceData::MemPoolColorMap* colours = store.GetMemPoolForLayerNew_kyV3F_TRIANGLE(5);
    ASSERT_NE(colours, nullptr);
    EXPECT_TRUE(colours->empty());
    EXPECT_EQ(store.GetMemPoolForLayerNew_kyV3F_TRIANGLE(5), colours);
    // The lookup for all triangle layers answers the fourth map of the draw list.
    EXPECT_EQ(store.GetMemPoolsForLayerNew_kyV3F_TRIANGLE(), store.getAlllMemPoolsForDraw()[3]);
    // An empty colour map creates no collection; the full lookup fills it.
    EXPECT_TRUE(store.getVboMemPools().empty());
    auto* fills = store.GetMemPoolForLayerNew_kyV3F_TRIANGLE(5, 0x3000000u, nullptr);
    // The full lookup files its new collection in that same colour map.
    EXPECT_EQ(colours->at(0x3000000u), fills);
    EXPECT_TRUE(store.GetMemPoolsForLayerNew_kyV2F_LINE()->empty());
}

TEST(SpaceDataMemPools, ClearAllVboAnswersByViewAndWindow)
{
    {
        SpaceData store(nullptr);
        store.GetMemPoolForLayerNew_kyV3F_LINE(1, 0, nullptr);
        // Without a view, clearAllVBO answers true and leaves the collection in place.
        EXPECT_TRUE(store.clearAllVBO());
        EXPECT_EQ(store.getVboMemPools().size(), 1u); // no view: nothing done
    }
    KyTestView view(nullptr); // a view without a window
    SpaceData store(&view);
    // With a view and no collections it also answers true; with collections filed it answers false
    // and frees them all.
    EXPECT_TRUE(store.clearAllVBO());
    fillEveryFormat(store);
    ASSERT_EQ(store.getVboMemPools().size(), 7u);
    EXPECT_FALSE(store.clearAllVBO());
    EXPECT_TRUE(store.getVboMemPools().empty());
    for (const SpaceData::MemPoolLayerMap* layers : store.getAlllMemPoolsForDraw())
        EXPECT_TRUE(layers->empty());
}

TEST(SpaceDataMemPools, InvalidatingGlObjectsMarksEveryPoolChanged)
{
    SpaceData store(nullptr);
    KyVBODisableAssert noContext;
    stuPoolRange* range = nullptr;
    ASSERT_NE(store.GetMemPoolForLayerNew_kyV3F_POINT(1, 0, nullptr)->allocVertices(2, &range, 0), nullptr);
    // Dirty is cleared so the store starts with nothing to report.
    range->pool->dirty = 0;
    EXPECT_FALSE(store.isHaveDirtyDataInMemPools());
    // invalidVboVaoEbo marks the pool dirty again.
    store.invalidVboVaoEbo();
    EXPECT_TRUE(store.isHaveDirtyDataInMemPools());
    EXPECT_EQ(range->pool->dirty, 1);
    range->pool->freeVertices(range);
}

TEST(SpaceDataMemPools, FreeingOneFormatLeavesTheOthersListed)
{
    SpaceData store(nullptr);
    KyVBODisableAssert noContext;
    // Two line collections (layers 1 and 2) and one point collection; the line range is given back
    // before the line collections are freed.
    auto* lines = store.GetMemPoolForLayerNew_kyV3F_LINE(1, 0, nullptr);
    store.GetMemPoolForLayerNew_kyV3F_LINE(2, 0x3FF0000u, nullptr);
    auto* points = store.GetMemPoolForLayerNew_kyV3F_POINT(1, 0, nullptr);
    stuPoolRange* range = nullptr;
    ASSERT_NE(lines->allocVertices(2, &range, 0), nullptr);
    range->pool->freeVertices(range);
    ASSERT_NE(points->allocVertices(3, &range, 0), nullptr);
    range->pool->dirty = 0;

    // Removes every line collection; the point collection stays and is still listed.
    store.FreeMemPoolForLayerNew_kyV3F_LINE();
    // The fan-outs walk only the collections that still exist.
    ASSERT_EQ(store.getVboMemPools().size(), 1u);
    EXPECT_EQ(store.getVboMemPools()[0], static_cast<KyGLVBOMemPoolsBase*>(points));
    EXPECT_TRUE(store.getAlllMemPoolsForDraw()[1]->empty());
    // The point pool's dirty flag was cleared, and no line pool is left to report one.
    EXPECT_FALSE(store.isHaveDirtyDataInMemPools());
    uint32_t used = 0;
    store.getMemPoolsUseMemory(used);
    // Only the three point vertices remain: 36 bytes.
    EXPECT_EQ(used, 36u);
    range->pool->freeVertices(range);
}
