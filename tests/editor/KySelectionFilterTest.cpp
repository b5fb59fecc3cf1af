/*
 * Checks how CKyLogicTree builds a condition tree from a filter list and tests entities against
 * it, and how copies of the KrxDbgSelSetFilter wrapper share one tree. The SelectionFilter fixture
 * adds layers, blocks and entities to a new drawing and returns their ids. A test builds a filter
 * with kcutBuildList, passes it to Init, and reads through passing() which ids IsTure lets
 * through. Because a tree points into its list, every filter goes through keep() and is released
 * only in TearDown. Init may be called again on the same tree to replace its conditions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CKyLogicTree.h"
#include "KcDbBlockReference.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbCircle.h"
#include "KcDbDatabase.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KrxDbgSelSetFilter.h"
#include "KyEngineFixture.h"
#include "KyLayerLock.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"

// A drawing with named layers and entities to filter: every entity is
// reached by the name the test gives it.
class SelectionFilter : public NewDrawingTest
{
protected:
    // Lists are released before the base teardown; the trees are locals of each test body and are
    // already gone by then.
    void TearDown() override
    {
        for (resbuf* list : lists)
            Ky::kcutRelRb(list);
        NewDrawingTest::TearDown();
    }

    KcDbObjectId layer(const char* name, bool locked = false)
    {
        // The layer table is opened for write, the record is added, and both are closed again
        // before the id is returned.
        KcDbLayerTable* layers = nullptr;
        EXPECT_EQ(database->getLayerTable(layers, KcDb::kForWrite), Kcad::eOk);
        auto* record = new KcDbLayerTableRecord();
        record->setName(name);
        record->setIsLocked(locked);
        KcDbObjectId id;
        EXPECT_EQ(layers->add(id, record), Kcad::eOk);
        record->close();
        layers->close();
        return id;
    }
    KcDbObjectId block(const char* name)
    {
        // Same pattern for a block record, so that block references can be matched by block name.
        KcDbBlockTable* blocks = nullptr;
        EXPECT_EQ(database->getBlockTable(blocks, KcDb::kForWrite), Kcad::eOk);
        auto* record = new KcDbBlockTableRecord();
        record->setName(name);
        KcDbObjectId id;
        EXPECT_EQ(blocks->add(id, record), Kcad::eOk);
        record->close();
        blocks->close();
        return id;
    }
    // Adds the entity to model space, on `layerId` unless it is null.
    KcDbObjectId add(KcDbEntity* entity, const KcDbObjectId& layerId = KcDbObjectId(), uint16_t color = 256)
    {
        // Model space is closed when `space` leaves scope. The entity stays open after appending,
        // so its layer and colour are set on it before the explicit close.
        KcDbObjectPointer<KcDbBlockTableRecord> space(database->modelSpace(), KcDb::kForWrite);
        EXPECT_EQ(space.m_openStatus, Kcad::eOk);
        KcDbObjectId id;
        EXPECT_EQ(space.m_pObject->appendAcDbEntity(id, entity), Kcad::eOk);
        // A null id leaves the entity on the drawing's default layer, which the filters match as
        // "0".
        if (!layerId.isNull())
            entity->setLayer(layerId);
        // The default 256 is the index that the colour test filters for in its byLayer case.
        entity->setColorIndex(color);
        entity->close();
        return id;
    }
    KcDbObjectId line(const KcDbObjectId& layerId = KcDbObjectId(), uint16_t color = 256)
    {
        return add(new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0)), layerId, color);
    }
    KcDbObjectId circle(const KcDbObjectId& layerId = KcDbObjectId())
    {
        return add(new KcDbCircle(KcGePoint3d(0, 0, 0), KcGeVector3d::kZAxis, 1), layerId);
    }
    KcDbObjectId reference(const KcDbObjectId& blockId)
    {
        return add(new KcDbBlockReference(KcGePoint3d(0, 0, 0), blockId));
    }
    void giveXData(const KcDbObjectId& id, const char* application)
    {
        // One 1001 application name followed by one 1000 text; the list is released as soon as
        // setXData returns.
        resbuf* xdata = Ky::kcutBuildList(1001, application, 1000, "value", 0);
        KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForWrite);
        ASSERT_EQ(entity.m_openStatus, Kcad::eOk);
        EXPECT_EQ(entity.m_pObject->setXData(xdata), Kcad::eOk);
        Ky::kcutRelRb(xdata);
    }
    // Keeps the list for the fixture's end: a tree points into it.
    const resbuf* keep(resbuf* list)
    {
        lists.push_back(list);
        return list;
    }
    // The entities of `ids` that pass `tree`, in order.
    static std::vector<KcDbObjectId> passing(const CKyLogicTree& tree, const std::vector<KcDbObjectId>& ids)
    {
        // The order of `ids` is kept, so comparing with an expected vector also checks order.
        std::vector<KcDbObjectId> passed;
        for (const KcDbObjectId& id : ids)
            if (tree.IsTure(id))
                passed.push_back(id);
        return passed;
    }

    std::vector<resbuf*> lists;
};

namespace
{
// A chain of `count` -4 "<OR" items.
resbuf* openOrGroups(int count)
{
    // Appending through a pointer to the last link keeps a million-item chain linear to build,
    // with no walk to the end for each item.
    resbuf* head = nullptr;
    resbuf** link = &head;
    for (int i = 0; i < count; ++i) {
        *link = Ky::kcutBuildList(-4, "<OR", 0);
        link = &(*link)->next;
    }
    return head;
}

// `depth` nested OR groups around a layer condition, closed again.
resbuf* nestedOrGroups(int depth)
{
    // For depth 2 the result is <OR <OR (8 . "0") OR> OR>: `depth` openers, one layer condition,
    // then `depth` closers, each appended at the running tail.
    resbuf* list = openOrGroups(depth);
    resbuf* last = Ky::GetLastResBuf(list);
    last->next = Ky::kcutBuildList(8, "0", 0);
    last = last->next;
    for (int i = 0; i < depth; ++i) {
        last->next = Ky::kcutBuildList(-4, "OR>", 0);
        last = last->next;
    }
    return list;
}
} // namespace

TEST_F(SelectionFilter, NameConditionsListLiteralAlternatives)
{
    // Five entities: lines on layer 0, wall and WALL2, a circle on 0, and a reference to block
    // Door on 0.
    const KcDbObjectId zero = line();
    const KcDbObjectId wall = line(layer("wall"));
    const KcDbObjectId wall2 = line(layer("WALL2"));
    const KcDbObjectId aCircle = circle();
    const KcDbObjectId insert = reference(block("Door"));
    const std::vector<KcDbObjectId> all{zero, wall, wall2, aCircle, insert};

    // Commas separate alternatives and names match regardless of case, so "wall" passes WALL but
    // WALL2 does not. Codes 0 and 40 impose nothing, and 5020 compares the entity type. Code 2
    // matches only a reference's block name, so *MODEL_SPACE does not catch the lines in model
    // space. Two conditions at the top level must both hold.
    const struct
    {
        resbuf* filter;
        std::vector<KcDbObjectId> passed;
    } cases[] = {
        {Ky::kcutBuildList(8, "0,WALL", 0), {zero, wall, aCircle, insert}},
        // The blank after the comma is part of the second name.
        {Ky::kcutBuildList(8, "0, WALL", 0), {zero, aCircle, insert}},
        {Ky::kcutBuildList(0, "LINE", 0), all},
        {Ky::kcutBuildList(5020, "LINE", 0), {zero, wall, wall2}},
        {Ky::kcutBuildList(5020, "circle,insert", 0), {aCircle, insert}},
        // Only block references have a block name.
        {Ky::kcutBuildList(2, "DOOR,0,*MODEL_SPACE", 0), {insert}},
        {Ky::kcutBuildList(2, "WINDOW", 0), {}},
        {Ky::kcutBuildList(40, 2.5, 0), all},
        {Ky::kcutBuildList(8, "0", 5020, "LINE", 0), {zero}},
    };
    for (const auto& c : cases) {
        // A new tree for each case, so no condition from the previous case remains.
        CKyLogicTree tree;
        EXPECT_TRUE(tree.Init(keep(c.filter), false));
        // The filter's first code is streamed so failing cases can be told apart.
        EXPECT_EQ(passing(tree, all), c.passed) << c.filter->type;
    }
}

TEST_F(SelectionFilter, ColourConditionComparesTheIndex)
{
    // Colour index 1 on one line; the other keeps 256.
    const KcDbObjectId red = line(KcDbObjectId(), 1);
    const KcDbObjectId byLayer = line();
    CKyLogicTree tree;
    ASSERT_TRUE(tree.Init(keep(Ky::kcutBuildList(62, 1, 0)), false));
    EXPECT_EQ(passing(tree, {red, byLayer}), std::vector<KcDbObjectId>{red});
    // Calling Init on the same tree replaces the colour-1 condition rather than adding to it.
    ASSERT_TRUE(tree.Init(keep(Ky::kcutBuildList(62, 256, 0)), false));
    EXPECT_EQ(passing(tree, {red, byLayer}), std::vector<KcDbObjectId>{byLayer});
}

TEST_F(SelectionFilter, GroupsCombineConditions)
{
    // A line on A, a circle on B and a line on C.
    const KcDbObjectId onA = line(layer("A"));
    const KcDbObjectId onB = circle(layer("B"));
    const KcDbObjectId onC = line(layer("C"));
    const std::vector<KcDbObjectId> all{onA, onB, onC};

    // Group markers match regardless of case ("<and", "oR>"). An empty OR passes everything, and
    // an AND group nests inside an OR. An operator such as "<=" that opens no group is skipped
    // while the rest still applies. Conditions after a closed group combine with it at the top
    // level, so only C's line passes the last case.
    const struct
    {
        resbuf* filter;
        std::vector<KcDbObjectId> passed;
    } cases[] = {
        {Ky::kcutBuildList(-4, "<OR", 8, "A", 8, "B", -4, "OR>", 0), {onA, onB}},
        {Ky::kcutBuildList(-4, "<OR", -4, "OR>", 0), all},
        {Ky::kcutBuildList(-4, "<and", 8, "A,B", 5020, "LINE", -4, "and>", 0), {onA}},
        {Ky::kcutBuildList(-4, "<Or", -4, "<AND", 8, "A", 5020, "CIRCLE", -4, "AND>", 8, "B,C", -4, "oR>", 0),
         {onB, onC}},
        // An operator that is no group marker is left out.
        {Ky::kcutBuildList(-4, "<=", 8, "C", 0), {onC}},
        // Conditions after a closed group still count at the top level.
        {Ky::kcutBuildList(-4, "<OR", 8, "A", 8, "C", -4, "OR>", 5020, "LINE", 8, "C", 0), {onC}},
    };
    for (const auto& c : cases) {
        CKyLogicTree tree;
        EXPECT_TRUE(tree.Init(keep(c.filter), false));
        EXPECT_EQ(passing(tree, all), c.passed);
    }
}

TEST_F(SelectionFilter, MalformedGroupsDoNotBuild)
{
    // Each list is refused: an OR never closed, an OR closed by AND>, groups closed in crossed
    // order, a closer with no opener, and a lone opener.
    resbuf* malformed[] = {
        Ky::kcutBuildList(-4, "<OR", 8, "A", 8, "B", 0),
        Ky::kcutBuildList(-4, "<OR", 8, "A", -4, "AND>", 0),
        Ky::kcutBuildList(-4, "<AND", -4, "<OR", 8, "A", -4, "AND>", -4, "OR>", 0),
        Ky::kcutBuildList(8, "A", -4, "OR>", 0),
        Ky::kcutBuildList(-4, "<AND", 0),
    };
    for (resbuf* filter : malformed) {
        CKyLogicTree tree;
        EXPECT_FALSE(tree.Init(keep(filter), false));
    }
    // The wrapper's Init refuses the unclosed OR just as the tree does.
    KrxDbgSelSetFilter wrapper;
    EXPECT_FALSE(wrapper.Init(malformed[0]));
}

TEST_F(SelectionFilter, NestingIsBounded)
{
    const KcDbObjectId onZero = line();
    CKyLogicTree tree;
    // A filter nested exactly kMaxNesting groups deep is still built, and its inner layer
    // condition reaches the entity on layer 0; one level more is refused.
    EXPECT_TRUE(tree.Init(keep(nestedOrGroups(CKyLogicTree::kMaxNesting)), false));
    EXPECT_TRUE(tree.IsTure(onZero));
    EXPECT_FALSE(tree.Init(keep(nestedOrGroups(CKyLogicTree::kMaxNesting + 1)), false));
    // Without a bound this recursion would overflow the stack.
    EXPECT_FALSE(tree.Init(keep(openOrGroups(1000000)), false));
    // After failed inits, a null list still builds a tree that passes every entity.
    EXPECT_TRUE(tree.Init(nullptr, false));
    EXPECT_TRUE(tree.IsTure(onZero));
}

TEST_F(SelectionFilter, ExtendedDataConditionNamesApplications)
{
    // Two lines carry extended data for applications App and OTHER; the third has none.
    const KcDbObjectId tagged = line();
    const KcDbObjectId other = line();
    const KcDbObjectId plain = line();
    giveXData(tagged, "App");
    giveXData(other, "OTHER");
    const std::vector<KcDbObjectId> all{tagged, other, plain};

    CKyLogicTree tree;
    // -3 followed by 1001 names the applications an entity must carry; names match regardless of
    // case and split at commas.
    ASSERT_TRUE(tree.Init(keep(Ky::kcutBuildList(-3, 1001, "APP", 0)), false));
    EXPECT_EQ(passing(tree, all), std::vector<KcDbObjectId>{tagged});
    ASSERT_TRUE(tree.Init(keep(Ky::kcutBuildList(-3, 1001, "app,other", 0)), false));
    EXPECT_EQ(passing(tree, all), (std::vector<KcDbObjectId>{tagged, other}));
    // With no application named, nothing is asked of the extended data.
    ASSERT_TRUE(tree.Init(keep(Ky::kcutBuildList(8, "0", -3, 0)), false));
    EXPECT_EQ(passing(tree, all), all);
}

TEST_F(SelectionFilter, LockedLayersAndEntitiesThatDoNotOpen)
{
    // The lock value is 1 for an entity on a locked layer and 0 for one on layer 0, for a null id
    // and for a non-entity id.
    const KcDbObjectId lockedLayer = layer("Locked", true);
    const KcDbObjectId onLocked = line(lockedLayer);
    const KcDbObjectId onZero = line();
    EXPECT_EQ(Ky::GetEntityLayerLockValue(onLocked), 1);
    EXPECT_EQ(Ky::GetEntityLayerLockValue(onZero), 0);
    EXPECT_EQ(Ky::GetEntityLayerLockValue(KcDbObjectId()), 0);
    // A layer record is no entity.
    EXPECT_EQ(Ky::GetEntityLayerLockValue(lockedLayer), 0);
    {
        // Read without opening: an entity open for write still answers.
        KcDbObjectPointer<KcDbEntity> open(onLocked, KcDb::kForWrite);
        ASSERT_EQ(open.m_openStatus, Kcad::eOk);
        EXPECT_EQ(Ky::GetEntityLayerLockValue(onLocked), 1);
    }

    CKyLogicTree tree;
    // With no conditions and the lock flag off, every id passes, even a null one.
    ASSERT_TRUE(tree.Init(nullptr, false));
    EXPECT_EQ(passing(tree, {onLocked, onZero, KcDbObjectId()}),
              (std::vector<KcDbObjectId>{onLocked, onZero, KcDbObjectId()}));
    // With the second Init argument true, entities on locked layers are rejected even when there
    // is no other condition.
    ASSERT_TRUE(tree.Init(nullptr, true));
    EXPECT_EQ(passing(tree, {onLocked, onZero}), std::vector<KcDbObjectId>{onZero});

    // With conditions the entity is opened; one open for write elsewhere fails.
    ASSERT_TRUE(tree.Init(keep(Ky::kcutBuildList(8, "0", 0)), false));
    EXPECT_TRUE(tree.IsTure(onZero));
    // The pointer keeps onZero open for write until the end of the test, so the next IsTure cannot
    // open it and answers false.
    KcDbObjectPointer<KcDbEntity> open(onZero, KcDb::kForWrite);
    ASSERT_EQ(open.m_openStatus, Kcad::eOk);
    EXPECT_FALSE(tree.IsTure(onZero));
}

TEST_F(SelectionFilter, WrapperCopiesShareOneTree)
{
    const KcDbObjectId onA = line(layer("A"));
    const KcDbObjectId onZero = line();
    const resbuf* filter = keep(Ky::kcutBuildList(8, "A", 0));
    // Both release orders are tried: in one pass the original goes first, in the other the
    // assigned copy.
    for (bool firstGoesFirst : {true, false}) {
        auto first = std::make_unique<KrxDbgSelSetFilter>();
        ASSERT_TRUE(first->Init(filter));
        auto second = std::make_unique<KrxDbgSelSetFilter>();
        *second = *first;
        // `third` is copy-constructed from the assigned copy, so all three share the tree built by
        // first's Init.
        KrxDbgSelSetFilter third(*second);
        if (firstGoesFirst)
            first.reset();
        else
            second.reset();
        const KrxDbgSelSetFilter& survivor = firstGoesFirst ? *second : *first;
        // The survivor still filters by layer A after the other wrapper is destroyed, and the
        // copy-constructed one agrees.
        EXPECT_TRUE(survivor.IsTure(onA));
        EXPECT_FALSE(survivor.IsTure(onZero));
        EXPECT_FALSE(third.IsTure(onZero));
    }
}
