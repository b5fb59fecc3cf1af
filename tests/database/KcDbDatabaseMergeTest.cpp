/*
 * Tests for KcDbDatabase::Marge, which copies the source's model-space entities into the
 * destination's model space, optionally filtered by a layer-name list and moved by a matrix. The
 * Merge fixture builds the source described below in SetUp and snapshots the destination's block
 * names. Tests compare the sorted x positions of the merged entities, the blocks and layer records
 * that arrive, refusals that change nothing, cleanup after a failure, and undo and GL instance
 * behaviour.
 */
#include <algorithm>

#include "KcDbObjectIterator.h"
#include "KyCopyFixture.h"
#include "KyDocArx.h"
#include "KyFilesFixture.h"
#include "KyDisplayBlockReocrdSpaces.h"
#include "KyGlTestSupport.h"
#include "KyRequireDisplay.h"
#include "KyViewArx.h"

namespace
{
// A source whose model space holds a line on "Walls" at x = 1, one on
// "Pipes" at x = 2, one on "0" at x = 3 and a reference at x = 10 (on
// "Walls") to the block "Door", whose own line at x = 5 is on "0"; and a
// paper space holding a line at x = 4.
class Merge : public CopyTest
{
protected:
    // The reference at x = 10 is placed on Walls, so a Walls filter brings both it and the Walls
    // line.
    void SetUp() override
    {
        CopyTest::SetUp();
        walls = addLayer(*source, "Walls");
        pipes = addLayer(*source, "Pipes");
        addLine(source->modelSpace(), 1.0, walls);
        addLine(source->modelSpace(), 2.0, pipes);
        addLine(source->modelSpace(), 3.0);
        const KcDbObjectId door = addBlock(*source, "Door");
        addLine(door, 5.0);
        const KcDbObjectId reference = addReference(source->modelSpace(), door, 10.0);
        {
            KcDbObjectPointer<KcDbEntity> entity(reference, KcDb::kForWrite);
            entity.m_pObject->setLayer(walls);
        }
        addLine(addPaperSpace(*source, "*Paper_Space"), 4.0);
        // The snapshot is taken after the source is built, so expectNothingMerged compares against
        // the untouched destination.
        destinationBlocks = blockNames(*destination);
    }

    // The sorted start X of the lines, and position X of the references, in
    // the destination's model space.
    std::vector<double> modelSpaceXs()
    {
        std::vector<double> xs;
        for (const KcDbObjectId& id : entitiesOf(destination->modelSpace())) {
            if (const KcDbLine* line = peek<KcDbLine>(id))
                xs.push_back(line->startPoint().x);
            else if (const KcDbBlockReference* reference = peek<KcDbBlockReference>(id))
                xs.push_back(reference->position().x);
        }
        std::sort(xs.begin(), xs.end());
        return xs;
    }
    void expectNothingMerged()
    {
        EXPECT_TRUE(entitiesOf(destination->modelSpace()).empty());
        EXPECT_EQ(blockNames(*destination), destinationBlocks);
        // An absent Walls record shows that no layer was copied either.
        EXPECT_TRUE(recordNamed<KcDbLayerTable>(*destination, "Walls").isNull());
    }

    KcDbObjectId walls;
    KcDbObjectId pipes;
    std::vector<std::string> destinationBlocks;
};

TEST_F(Merge, LayerListsChooseTheModelSpaceEntities)
{
    struct Case
    {
        const char* name;
        std::vector<KyStringA> layers;
        bool nullList;
        std::vector<double> expected;
    };
    // Null and empty lists both take everything. "Walls" gives 1 and 10. Unknown names are
    // ignored. Matching is case-sensitive, so "WALLS" takes nothing and "0" takes only x = 3: the
    // Door line on "0" sits inside a block, not in model space.
    const Case cases[] = {
        {"null list", {}, true, {1.0, 2.0, 3.0, 10.0}},
        {"empty list", {}, false, {1.0, 2.0, 3.0, 10.0}},
        {"Walls", {"Walls"}, false, {1.0, 10.0}},
        {"Pipes and one the source lacks", {"Pipes", "Roof"}, false, {2.0}},
        {"names differ in case", {"WALLS", "0"}, false, {3.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh destination per case keeps earlier merges from adding up.
        destination.reset(new KcDbDatabase());
        // Copied into a non-const vector because Marge takes a pointer to one.
        std::vector<KyStringA> layers = c.layers;
        ASSERT_EQ(destination->Marge(source.get(), nullptr, c.nullList ? nullptr : &layers), Kcad::eOk);
        EXPECT_EQ(modelSpaceXs(), c.expected);
        // The block a copied reference uses comes whole, whatever its entities' layers.
        const KcDbObjectId door = blockNamed(*destination, "Door");
        ASSERT_FALSE(door.isNull());
        EXPECT_EQ(lineXs(door), std::vector<double>{5.0});
        // Never anything of paper space.
        EXPECT_TRUE(blockNamed(*destination, "*Paper_Space").isNull());
        for (const KcDbObjectId& id : entitiesOf(destination->modelSpace()))
            for (KcDbDatabase* db : referencedDatabases(id))
                EXPECT_TRUE(db == nullptr || db == destination.get());
    }
}

TEST_F(Merge, LayerListOfUnknownLayersLogsAndCopiesNothing)
{
    CapturedLog log;
    // Log output is enabled at every level so the message can be captured.
    Ky::setLogLevel(Ky::kLogOutAll);
    std::vector<KyStringA> layers = {"Roof", "Cellar"};
    EXPECT_EQ(destination->Marge(source.get(), nullptr, &layers), Kcad::eOk);
    expectNothingMerged();
    bool logged = false;
    for (const auto& line : log.lines())
        logged = logged || line.second.find("get marge layer empty") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(Merge, TransformMovesModelSpaceCopiesOnly)
{
    KcDbObjectId sourceReference;
    for (const KcDbObjectId& id : entitiesOf(source->modelSpace()))
        if (peek<KcDbBlockReference>(id))
            sourceReference = id;
    // An attribute added to the source reference; its position before the merge is the base for
    // the shifted copy.
    const KcGePoint3d sourceAttribute = peek<KcDbAttribute>(addAttribute(sourceReference, "D-1"))->position();
    KcGeMatrix3d shift;
    shift.setToTranslation(KcGeVector3d(100, 0, 0));
    ASSERT_EQ(destination->Marge(source.get(), &shift, nullptr), Kcad::eOk);
    // A translation of 100 in x moves 1, 2, 3 and 10 to 101, 102, 103 and 110.
    EXPECT_EQ(modelSpaceXs(), (std::vector<double>{101.0, 102.0, 103.0, 110.0}));
    // The attributes of a moved reference move with it.
    for (const KcDbObjectId& id : entitiesOf(destination->modelSpace())) {
        const KcDbBlockReference* reference = peek<KcDbBlockReference>(id);
        if (!reference)
            continue;
        EXPECT_EQ(attributeTexts(id), std::vector<std::string>{"D-1"});
        const std::unique_ptr<KcDbObjectIterator> attributes(reference->attributeIterator());
        ASSERT_TRUE(attributes && !attributes->done());
        EXPECT_EQ(peek<KcDbAttribute>(attributes->objectId())->position(), sourceAttribute + KcGeVector3d(100, 0, 0));
    }
    // Block content is not transformed: the Door block line stays at 5.
    EXPECT_EQ(lineXs(blockNamed(*destination, "Door")), std::vector<double>{5.0});
    // The source stays where it was.
    EXPECT_EQ(lineXs(source->modelSpace()), (std::vector<double>{1.0, 2.0, 3.0}));
}

TEST_F(Merge, RefusesItselfAndANullSourceChangingNothing)
{
    addLine(destination->modelSpace(), 9.0);
    EXPECT_EQ(destination->Marge(destination.get(), nullptr, nullptr), Kcad::eInvalidInput);
    EXPECT_EQ(destination->Marge(nullptr, nullptr, nullptr), Kcad::eInvalidInput);
    EXPECT_EQ(lineXs(destination->modelSpace()), std::vector<double>{9.0});
    EXPECT_EQ(blockNames(*destination), destinationBlocks);
}

// With its model space open elsewhere the merge fails; the blocks it placed
// before refer only to the destination, and no copy is left over.
TEST_F(Merge, FailureLeavesNoPendingCopyAndNoForeignReference)
{
    addPointing(blockNamed(*source, "Door"), addClosed(*source, 1));
    const int alive = KyTestObject::s_alive;
    {
        // Holding the destination model space open for write makes Marge fail. The Door block it
        // copied before that still arrives, holding only destination references.
        KcDbObjectPointer<KcDbBlockTableRecord> busy(destination->modelSpace(), KcDb::kForWrite);
        ASSERT_EQ(busy.m_openStatus, Kcad::eOk);
        EXPECT_EQ(destination->Marge(source.get(), nullptr, nullptr), Kcad::eInvalidInput);
    }
    // An unchanged count of live test objects shows the closed object's pending copy was
    // discarded.
    EXPECT_EQ(KyTestObject::s_alive, alive);
    EXPECT_TRUE(entitiesOf(destination->modelSpace()).empty());
    const KcDbObjectId door = blockNamed(*destination, "Door");
    ASSERT_FALSE(door.isNull());
    for (const KcDbObjectId& id : entitiesOf(door))
        for (KcDbDatabase* db : referencedDatabases(id))
            EXPECT_TRUE(db == nullptr || db == destination.get());
}

TEST_F(Merge, RecordsNothingForUndoAndRebuildsSharedGlInstances)
{
    KY_REQUIRE_DISPLAY();
    KyDocArx document;
    KcDbDatabase& target = document.DataBase();
    KyGlViewWindow window(document.GetViewArx());
    ASSERT_TRUE(window.ready());
    KyDisplayBlockReocrdSpaces* instances = document.GetViewArx()->getOpenGLInstanceDraw();
    ASSERT_NE(instances, nullptr);
    target.undoController()->EnableRecordUndo(true);
    target.undoController()->InCmdFlag("MERGE", 0);
    const size_t units = target.undoController()->UndoUnits().size();

    ASSERT_EQ(target.Marge(source.get(), nullptr, nullptr), Kcad::eOk);
    EXPECT_EQ(target.undoController()->UndoUnits().size(), units);
    // Door is not yet drawn as a shared instance, so nothing is built.
    EXPECT_FALSE(instances->isBuilt());

    // A reused block drawn as one shared instance.
    peek<KcDbBlockTableRecord>(blockNamed(target, "Door"))->setIsInstanceworldDraw(true);
    ASSERT_EQ(target.Marge(source.get(), nullptr, nullptr), Kcad::eOk);
    EXPECT_TRUE(instances->isBuilt());
    EXPECT_EQ(instances->ownerSpaceId(), target.currentSpaceId());
    EXPECT_EQ(target.undoController()->UndoUnits().size(), units);
}
} // namespace
