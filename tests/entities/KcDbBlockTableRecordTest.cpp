/*
 * Tests a block table record: how appending numbers draw orders and refuses bad input, how its
 * iterators walk, seek and skip erased entries, how geometric extents are cached and recomputed,
 * the draw-order queries, record flags, copying through a filer, and deep cloning for wblock and
 * insert. Every test uses the EntityTest fixture's database with model space and its helpers
 * appendWithOrder, addBlock and blockImp. visit drains an iterator into a list of ids so that
 * whole walk orders can be compared, and box builds extents for seeding the cache.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "KcDbBlockTableRecordIterator.h"
#include "KyEntityTestSupport.h"
#include "KyIdList.h"
#include "KyResbufList.h"

namespace
{
using BlockTableRecord = EntityTest;

// Direction and the erased-entry filter are passed through, so one helper covers forward,
// backward, and with or without erased entries.
std::vector<KcDbObjectId> visit(KcDbBlockTableRecordIterator& iterator, bool forward, bool skipErased)
{
    return visitIds(iterator, forward, skipErased,
                    [](KcDbBlockTableRecordIterator& at, KcDbObjectId& id) { at.getEntityId(id); });
}

// A failed ASSERT here returns only from this helper, not from the calling test.
void eraseEntity(const KcDbObjectId& id)
{
    KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForWrite);
    ASSERT_EQ(entity.m_openStatus, Kcad::eOk);
    entity.m_pObject->erase();
}

// The first point has z 3 and the second z -3; the tests below compare only x or y of these boxes.
KcDbExtents box(double x0, double y0, double x1, double y1)
{
    return KcDbExtents(KcGePoint3d(x0, y0, 3.0), KcGePoint3d(x1, y1, -3.0));
}

TEST_F(BlockTableRecord, AppendNumbersDrawOrders)
{
    // Expected results: zeros in a fresh block get 1 then 2; a zero after 20 and 500, in either
    // order, gets 501, following the largest order rather than the last; a zero after 10241 or
    // after -4 gets 1.
    struct Case
    {
        std::vector<int32_t> given;
        std::vector<int32_t> expected;
    } cases[] = {
        {{0, 0}, {1, 2}},
        {{10241, 0}, {10241, 1}},
        {{20, 500, 0}, {20, 500, 501}},
        {{500, 20, 0}, {500, 20, 501}},
        {{-4, 0}, {-4, 1}},
    };
    int blockNumber = 0;
    for (const Case& c : cases) {
        const KcDbObjectId block = addBlock(("Block" + std::to_string(++blockNumber)).c_str());
        for (size_t i = 0; i < c.given.size(); ++i)
            EXPECT_EQ(drawOrderOf(appendWithOrder(block, c.given[i])), c.expected[i]) << i;
    }
    // After 10241 zero-order appends, the append count is 10241 and the next append is numbered 1
    // again.
    const KcDbObjectId block = addBlock("Counter");
    for (int i = 0; i < 10241; ++i)
        appendWithOrder(block, 0);
    EXPECT_EQ(blockImp(block)->getAppendAcDbEntityCount(), 10241);
    EXPECT_EQ(drawOrderOf(appendWithOrder(block, 0)), 1);
}

// A record outside any database returns eNotInDatabase, leaves the entity without an id, and keeps
// its cached box (max y 4 from box(1,2,3,4)).
TEST_F(BlockTableRecord, AppendIsRefusedOutsideADatabaseAndForNullEntities)
{
    KcDbBlockTableRecord loose;
    const KcDbExtents cached = box(1, 2, 3, 4);
    loose.getBlockTableRecordImp()->setExtents(&cached);
    KcDbEntity entity;
    EXPECT_EQ(loose.appendAcDbEntity(&entity), Kcad::eNotInDatabase);
    EXPECT_TRUE(entity.objectId().isNull());
    KcDbExtents extents;
    EXPECT_EQ(loose.getBlockTableRecordImp()->getGeomExtents(extents, true), Kcad::eOk);
    EXPECT_EQ(extents.maxPoint().y, 4.0);

    KcDbObjectPointer<KcDbBlockTableRecord> model(modelSpaceId, KcDb::kForWrite);
    EXPECT_EQ(model.m_pObject->appendAcDbEntity(nullptr), Kcad::eInvalidInput);
    // An entity already in the database is refused, and the cache dropped all the same.
    model.m_pObject->getBlockTableRecordImp()->setExtents(&cached);
    auto* resident = new KcDbEntity();
    KcDbObjectId id;
    // This first append succeeds, so the entity now has an id in this database.
    ASSERT_EQ(model.m_pObject->appendAcDbEntity(id, resident), Kcad::eOk);
    resident->close();
    model.m_pObject->getBlockTableRecordImp()->setExtents(&cached);
    // Appending the same entity again gives eInvalidInput, and the cached read that follows gives
    // eNotApplicable instead of the box stored just before.
    EXPECT_EQ(model.m_pObject->appendAcDbEntity(resident), Kcad::eInvalidInput);
    EXPECT_EQ(model.m_pObject->getBlockTableRecordImp()->getGeomExtents(extents, true), Kcad::eNotApplicable);
}

TEST_F(BlockTableRecord, AppendedEntitiesBelongToTheBlock)
{
    // Appending gives the entity the block as owner, the fixture's database, and a non-null
    // handle.
    const KcDbObjectId id = appendWithOrder(modelSpaceId, 0);
    KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
    EXPECT_EQ(entity.m_pObject->ownerId(), modelSpaceId);
    EXPECT_EQ(entity.m_pObject->database(), database.get());
    KcDbHandle handle;
    entity.m_pObject->getAcDbHandle(handle);
    EXPECT_FALSE(handle.isNull());
}

TEST_F(BlockTableRecord, IteratorsWalkNewestFirstForwards)
{
    const KcDbObjectId a = appendWithOrder(modelSpaceId, 0);
    const KcDbObjectId b = appendWithOrder(modelSpaceId, 0);
    const KcDbObjectId c = appendWithOrder(modelSpaceId, 0);
    KcDbObjectPointer<KcDbBlockTableRecord> model(modelSpaceId, KcDb::kForRead);
    KcDbBlockTableRecordIterator* iterator = nullptr;
    ASSERT_EQ(model.m_pObject->newIterator(iterator), Kcad::eOk);
    EXPECT_EQ(iterator->blockTableRecord(), model.m_pObject);
    // A forward walk gives c, b, a, newest first; start(false, true) then resets for a backward
    // walk, which gives a, b, c.
    EXPECT_EQ(visit(*iterator, true, true), (std::vector<KcDbObjectId>{c, b, a}));
    iterator->start(false, true);
    EXPECT_EQ(visit(*iterator, false, true), (std::vector<KcDbObjectId>{a, b, c}));
    // From done a forward step goes to the first entry, a backward one to the last.
    iterator->step(true, true);
    KcDbObjectId id;
    iterator->getEntityId(id);
    EXPECT_EQ(id, c);
    // c is the first forward entry, so a backward step from it reaches done; the next backward
    // step lands on the last entry, a.
    iterator->step(false, true);
    EXPECT_TRUE(iterator->done());
    iterator->step(false, true);
    iterator->getEntityId(id);
    EXPECT_EQ(id, a);
    // The test deletes the iterator itself after newIterator returns it.
    delete iterator;
}

TEST_F(BlockTableRecord, IteratorsSeekAndSkipErasedEntities)
{
    const KcDbObjectId a = appendWithOrder(modelSpaceId, 0);
    const KcDbObjectId b = appendWithOrder(modelSpaceId, 0);
    const KcDbObjectId c = appendWithOrder(modelSpaceId, 0);
    const KcDbObjectId foreign = appendWithOrder(addBlock("Other"), 0);
    eraseEntity(b);
    eraseEntity(c);
    KcDbObjectPointer<KcDbBlockTableRecord> model(modelSpaceId, KcDb::kForRead);
    // With b and c erased, Count is 1, so only live entries are counted.
    EXPECT_EQ(model.m_pObject->getBlockTableRecordImp()->Count(), 1);

    KcDbBlockTableRecordIterator* iterator = nullptr;
    // The flags start a forward walk that skips erased entries, giving only a; start(true, false)
    // includes them, giving c, b, a.
    model.m_pObject->newIterator(iterator, true, true);
    EXPECT_EQ(visit(*iterator, true, true), (std::vector<KcDbObjectId>{a}));
    iterator->start(true, false);
    EXPECT_EQ(visit(*iterator, true, false), (std::vector<KcDbObjectId>{c, b, a}));

    // seek lands on erased b; getEntity then refuses it with eWasErased unless its third argument
    // is true.
    EXPECT_EQ(iterator->seek(b), Kcad::eOk);
    KcDbEntity* entity = nullptr;
    EXPECT_EQ(iterator->getEntity(entity, KcDb::kForRead), Kcad::eWasErased);
    EXPECT_EQ(iterator->getEntity(entity, KcDb::kForRead, true), Kcad::eOk);
    EXPECT_EQ(entity->objectId(), b);
    entity->close();
    // A null id or null entity gives eNullObjectId; an entity owned by another block gives
    // eInvalidInput and leaves the iterator done, after which both getters report eIteratorDone.
    EXPECT_EQ(iterator->seek(KcDbObjectId::kNull), Kcad::eNullObjectId);
    EXPECT_EQ(iterator->seek(static_cast<const KcDbEntity*>(nullptr)), Kcad::eNullObjectId);
    EXPECT_EQ(iterator->seek(foreign), Kcad::eInvalidInput);
    EXPECT_TRUE(iterator->done());
    EXPECT_EQ(iterator->getEntity(entity, KcDb::kForRead), Kcad::eIteratorDone);
    KcDbObjectId id;
    EXPECT_EQ(iterator->getEntityId(id), Kcad::eIteratorDone);
    delete iterator;
}

TEST_F(BlockTableRecord, IteratorsReportObjectsThatAreNoEntities)
{
    KcDbBlockTableRecordImp* imp = blockImp(modelSpaceId);
    auto* stranger = new KcDbSymbolTableRecord();
    // The record is placed straight into the block's id list without appendAcDbEntity, so the
    // block holds an object that is not an entity.
    ASSERT_EQ(database->addKcDbObject(stranger, imp->GetIdList()), Kcad::eOk);
    stranger->close();
    KcDbBlockTableRecordIterator* iterator = nullptr;
    imp->newIterator(iterator, true, true);
    EXPECT_EQ(imp->GetIteratorCount(), 1);
    KcDbEntity* entity = nullptr;
    // getEntity reports eWrongObjectType, leaves the pointer null and leaves the object closed;
    // GetIteratorCount is 1 while the iterator exists and 0 after it is deleted.
    EXPECT_EQ(iterator->getEntity(entity, KcDb::kForRead), Kcad::eWrongObjectType);
    EXPECT_EQ(entity, nullptr);
    EXPECT_EQ(KyIdList::GetOpenState(stranger->objectId()), KyOpenState::kClosed);
    delete iterator;
    EXPECT_EQ(imp->GetIteratorCount(), 0);
}

TEST_F(BlockTableRecord, ExtentsComeFromTheCacheOrFromEveryEntity)
{
    append(modelSpaceId, new KyBoxEntity(KcGePoint3d(0, 0, 5), KcGePoint3d(2, 1, 5)));
    append(modelSpaceId, new KyBoxEntity(KcGePoint3d(-1, -3, 0), KcGePoint3d(1, 1, 0)));
    append(modelSpaceId, new KyBoxEntity());
    KcDbBlockTableRecordImp* imp = blockImp(modelSpaceId);

    KcDbExtents extents;
    // The first read measures all three boxes (3 calls); the union of (0,0,5)-(2,1,5) and
    // (-1,-3,0)-(1,1,0) is (-1,-3,0)-(2,1,5).
    ASSERT_EQ(imp->getGeomExtents(extents, true), Kcad::eOk);
    EXPECT_EQ(KyBoxEntity::s_extentsCalls, 3);
    EXPECT_EQ(extents.minPoint(), KcGePoint3d(-1, -3, 0));
    EXPECT_EQ(extents.maxPoint(), KcGePoint3d(2, 1, 5));

    KcDbExtents cached;
    // The second read is served from the cache: no new calls, and the max corner reads z 0, not 5.
    ASSERT_EQ(imp->getGeomExtents(cached, true), Kcad::eOk);
    EXPECT_EQ(KyBoxEntity::s_extentsCalls, 3);
    EXPECT_EQ(cached.minPoint(), KcGePoint3d(-1, -3, 0));
    EXPECT_EQ(cached.maxPoint(), KcGePoint3d(2, 1, 0));

    const KcDbExtents stored = box(0.1, 0, 1, 1);
    imp->setExtents(&stored);
    imp->getGeomExtents(cached, true);
    // Kept as floats rounded outwards: 0.1 as a low corner is the float below it.
    EXPECT_EQ(cached.minPoint().x, double(std::nextafter(0.1f, 0.0f)));
    // Passing false measures all three entities again (6 calls in total), and the next cached read
    // gives -1 instead of the stored 0.1, so the recompute replaced the cache.
    ASSERT_EQ(imp->getGeomExtents(cached, false), Kcad::eOk);
    EXPECT_EQ(KyBoxEntity::s_extentsCalls, 6);
    imp->getGeomExtents(cached, true);
    EXPECT_EQ(cached.minPoint().x, -1.0);

    // After this append, the cached read reaches x 6 from the new box.
    append(modelSpaceId, new KyBoxEntity(KcGePoint3d(5, 5, 0), KcGePoint3d(6, 6, 0)));
    imp->getGeomExtents(cached, true);
    EXPECT_EQ(cached.maxPoint().x, 6.0);
}

TEST_F(BlockTableRecord, ExtentsLeaveOutHiddenErasedAndRunawayEntities)
{
    KcDbBlockTableRecordImp* imp = blockImp(modelSpaceId);
    const KcDbExtents stored = box(7, 7, 8, 8);
    imp->setExtents(&stored);
    KcDbExtents extents = box(-1, -1, -1, -1);
    // Empty model space: recomputing gives eNotApplicable despite a stored cache.
    EXPECT_EQ(imp->getGeomExtents(extents, false), Kcad::eNotApplicable);

    auto* hidden = new KyBoxEntity(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0));
    hidden->setVisibility(KcDb::kInvisible);
    append(modelSpaceId, hidden);
    imp->setExtents(&stored);
    // An invisible entity does not count: the call fails and leaves extents at -1, and the cached
    // read still returns 7, so a failed recompute keeps the stored box.
    EXPECT_EQ(imp->getGeomExtents(extents, false), Kcad::eNotApplicable);
    EXPECT_EQ(extents.minPoint().x, -1.0);
    imp->getGeomExtents(extents, true);
    EXPECT_EQ(extents.minPoint().x, 7.0);

    // Boxes reaching 2e19 in x or y and an erased box are left out; only (2,2)-(3,3) remains.
    append(modelSpaceId, new KyBoxEntity(KcGePoint3d(-2e19, 0, 0), KcGePoint3d(0, 1, 0)));
    append(modelSpaceId, new KyBoxEntity(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 2e19, 0)));
    eraseEntity(append(modelSpaceId, new KyBoxEntity(KcGePoint3d(-9, -9, 0), KcGePoint3d(9, 9, 0))));
    append(modelSpaceId, new KyBoxEntity(KcGePoint3d(2, 2, 0), KcGePoint3d(3, 3, 0)));
    ASSERT_EQ(imp->getGeomExtents(extents, false), Kcad::eOk);
    EXPECT_EQ(extents.minPoint(), KcGePoint3d(2, 2, 0));
    EXPECT_EQ(extents.maxPoint(), KcGePoint3d(3, 3, 0));
}

TEST_F(BlockTableRecord, MinMaxDrawOrderStartsFromZero)
{
    struct Case
    {
        std::vector<int32_t> orders;
        double min;
        double max;
    } cases[] = {{{}, 0, 0}, {{3, 9}, 0, 9}, {{-4, 2}, -4, 2}};
    int blockNumber = 0;
    for (const Case& c : cases) {
        const KcDbObjectId block = addBlock(("Orders" + std::to_string(++blockNumber)).c_str());
        for (int32_t order : c.orders)
            appendWithOrder(block, order);
        eraseEntity(appendWithOrder(block, -100));
        KcDbObjectPointer<KcDbBlockTableRecord> record(block, KcDb::kForRead);
        double min = 5;
        double max = -5;
        EXPECT_EQ(record.m_pObject->getMinMaxDrawOrder(min, max), Kcad::eOk);
        EXPECT_EQ(min, c.min);
        EXPECT_EQ(max, c.max);
    }
}

TEST_F(BlockTableRecord, DrawOrderListingKeepsTheStoreOrderForEqualOrders)
{
    const KcDbObjectId first = appendWithOrder(modelSpaceId, 5);
    const KcDbObjectId low = appendWithOrder(modelSpaceId, 2);
    const KcDbObjectId second = appendWithOrder(modelSpaceId, 5);
    // Orders 5, 2, 5 and an erased 1: the listing sorts by order and leaves out the erased entry,
    // and within order 5 second comes before first.
    eraseEntity(appendWithOrder(modelSpaceId, 1));
    std::multimap<int32_t, KcDbObjectId> listing;
    EXPECT_EQ(blockImp(modelSpaceId)->getOrderDrawEntity(listing), Kcad::eOk);
    std::vector<KcDbObjectId> order;
    for (const auto& entry : listing)
        order.push_back(entry.second);
    EXPECT_EQ(order, (std::vector<KcDbObjectId>{low, second, first}));
}

TEST_F(BlockTableRecord, AnonymityInstanceDrawingAndThreeDimensionalMode)
{
    const KcDbObjectId anonymous = addBlock("*U1");
    // Both model space and "*U1" report isAnonymous false and isAnonymity true.
    for (const KcDbObjectId& id : {modelSpaceId, anonymous}) {
        KcDbObjectPointer<KcDbBlockTableRecord> record(id, KcDb::kForRead);
        EXPECT_FALSE(record.m_pObject->isAnonymous());
        EXPECT_TRUE(record.m_pObject->isAnonymity());
    }
    KcDbObjectPointer<KcDbBlockTableRecord> record(anonymous, KcDb::kForRead);
    EXPECT_FALSE(record.m_pObject->isInstanceworldDraw());
    record.m_pObject->setIsInstanceworldDraw(true);
    EXPECT_TRUE(record.m_pObject->isInstanceworldDraw());
    // Setting the global 3D flag makes isInstanceworldDraw read false despite the set flag; the
    // global is restored because it is shared with other tests.
    Ky3d::_ky_is3D = true;
    EXPECT_FALSE(record.m_pObject->isInstanceworldDraw());
    Ky3d::_ky_is3D = false;
    record.m_pObject->setIsInstanceworldDraw(false);
    EXPECT_FALSE(record.m_pObject->isInstanceworldDraw());
}

TEST_F(BlockTableRecord, CopyFilerCarriesTheRecordFieldsButNotTheEntities)
{
    const KcDbObjectId block = addBlock("Part");
    appendWithOrder(block, 0);
    {
        KcDbObjectPointer<KcDbBlockTableRecord> record(block, KcDb::kForWrite);
        record.m_pObject->setOrigin(KcGePoint3d(1, 2, 3));
        record.m_pObject->setPathName("C:\\drawings\\part.dwg");
        KcDbBlockTableRecordImp* imp = record.m_pObject->getBlockTableRecordImp();
        imp->setComments("a comment");
        imp->setIsFromExternalReference(true);
        imp->setIsUnloaded(true);
        imp->setExplodable(false);
    }
    KcDbObjectPointer<KcDbBlockTableRecord> source(block, KcDb::kForRead);
    KcDbBlockTableRecord copy;
    // Name, origin, path, comments, the external-reference, unloaded and explodable flags all
    // survive the filer copy; the appended entity does not (Count 0).
    ASSERT_EQ(copyThroughFiler(*source.m_pObject, copy), Kcad::eOk);

    KyStringA name;
    copy.getName(name);
    EXPECT_EQ(name, "Part");
    EXPECT_EQ(copy.origin(), KcGePoint3d(1, 2, 3));
    const char* path = nullptr;
    copy.pathName(path);
    EXPECT_STREQ(path, "C:\\drawings\\part.dwg");
    // The char* overload returns a separate string that the caller frees with kcutDelString; the
    // const char* string is not freed here.
    char* ownPath = nullptr;
    copy.pathName(ownPath);
    EXPECT_STREQ(ownPath, path);
    EXPECT_NE(ownPath, path);
    Ky::kcutDelString(ownPath);
    KcDbBlockTableRecordImp* imp = copy.getBlockTableRecordImp();
    const char* comments = nullptr;
    imp->comments(comments);
    EXPECT_STREQ(comments, "a comment");
    EXPECT_TRUE(copy.isFromExternalReference());
    EXPECT_FALSE(copy.isFromOverlayReference());
    EXPECT_TRUE(imp->isUnloaded());
    EXPECT_FALSE(imp->explodable());
    EXPECT_EQ(imp->Count(), 0);
}

TEST_F(BlockTableRecord, EmptyTextsReadAsEmpty)
{
    KcDbBlockTableRecord record;
    KcDbBlockTableRecordImp* imp = record.getBlockTableRecordImp();
    const char* text = nullptr;
    // Unset comments, and a path reset to nullptr, both read back as "" rather than null; a new
    // record is explodable.
    imp->comments(text);
    EXPECT_STREQ(text, "");
    record.setPathName("x");
    record.setPathName(nullptr);
    record.pathName(text);
    EXPECT_STREQ(text, "");
    EXPECT_TRUE(imp->explodable());
}

TEST_F(BlockTableRecord, DeepCloneWithinADatabaseQueuesTheBlockAndSharesIt)
{
    const KcDbObjectId block = addBlock("Part");
    KcDbObjectPointer<KcDbBlockTableRecord> record(block, KcDb::kForRead);
    KySameDatabaseClone wblock(database.get(), KcDb::kDcWblock);
    KcDbCloneIdMapping& mapping = wblock.mapping;
    KcDbObject* clone = nullptr;
    // Within one database, a wblock deep clone returns no object, queues the block once in
    // pendingBlocks and maps the block to itself.
    EXPECT_EQ(record.m_pObject->deepClone(clone, mapping), Kcad::eOk);
    EXPECT_EQ(clone, nullptr);
    EXPECT_EQ(mapping.pendingBlocks().count(block), 1u);
    ASSERT_EQ(mapping.pairs().count(block), 1u);
    EXPECT_EQ(mapping.pairs().at(block).cloneId(), block);

    mapping.pendingBlocks().clear();
    // With the block already mapped, cloning again after clearing the queue neither queues it nor
    // adds a pair.
    EXPECT_EQ(record.m_pObject->deepClone(clone, mapping), Kcad::eOk);
    EXPECT_TRUE(mapping.pendingBlocks().empty());
    EXPECT_EQ(mapping.pairs().size(), 1u);
}

TEST_F(BlockTableRecord, InsertAppendsOnlyClonesOfTheSourceBlocksEntities)
{
    const KcDbObjectId source = addBlock("Source");
    const KcDbObjectId other = addBlock("Other");
    const KcDbObjectId target = addBlock("Target");
    const KcDbObjectId mine = appendWithOrder(source, 7);
    const KcDbObjectId theirs = appendWithOrder(other, 0);

    KcDbObjectPointer<KcDbBlockTableRecord> destination(target, KcDb::kForWrite);
    KySameDatabaseClone insert(database.get(), KcDb::kDcInsert);
    KcDbCloneIdMapping& mapping = insert.mapping;
    mapping.setDestinationBlock(destination.m_pObject, target);
    mapping.setSourceBlockId(source);

    KcDbObjectPointer<KcDbEntity> ours(mine, KcDb::kForRead);
    KcDbObjectPointer<KcDbEntity> foreign(theirs, KcDb::kForRead);
    KcDbEntity copy;
    // The insert mapping targets Target with Source as source: an entity from Other is refused,
    // and the copy gets no id.
    EXPECT_FALSE(mapping.appendClonedEntity(foreign.m_pObject, &copy));
    EXPECT_TRUE(copy.objectId().isNull());

    KcDbObject* clone = nullptr;
    EXPECT_EQ(foreign.m_pObject->deepClone(clone, mapping), Kcad::eInvalidInput);
    // The entity from Source is cloned into Target, keeps draw order 7, is recorded in the pairs,
    // and makes Target's Count 1.
    ASSERT_EQ(ours.m_pObject->deepClone(clone, mapping), Kcad::eOk);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->ownerId(), target);
    EXPECT_EQ(mapping.pairs().at(mine).cloneId(), clone->objectId());
    EXPECT_EQ(Ky::GetEnityDrawOrder(KcDbEntity::cast(clone)), 7);
    clone->close();
    EXPECT_EQ(destination.m_pObject->getBlockTableRecordImp()->Count(), 1);

    // A wblock copies whatever it is given.
    insert.operation.deepCloneType = KcDb::kDcWblock;
    auto* loose = new KcDbEntity();
    EXPECT_TRUE(mapping.appendClonedEntity(foreign.m_pObject, loose));
    loose->close();
    // With no destination block, appendClonedEntity returns false even for a wblock.
    mapping.setDestinationBlock(nullptr, KcDbObjectId::kNull);
    KcDbEntity stray;
    EXPECT_FALSE(mapping.appendClonedEntity(foreign.m_pObject, &stray));
}
} // namespace
