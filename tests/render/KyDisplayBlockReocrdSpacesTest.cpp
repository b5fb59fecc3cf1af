// The instanced block display built from a drawing: references, instances,
// clips, layers, draw orders, edits, snap, and the instance records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "KyEngineFixture.h"
#include "KcDbLayerTableRecordImp.h"
#include "KcDbLayout.h"
#include "KcDbViewport.h"
#include "KyBlockInstanceDrawing.h"
#include "KyClipPoints.h"
#include "KyDebugText.h"
#include "KyDispalyTable.h"
#include "KyDisplay.h"
#include "KyDocArx.h"
#include "KyLayoutViewportComponent.h"
#include "KyRegen.h"
#include "KyStoredUnits.h"
#include "KyViewData.h"
#include "entities/KyBlockCallPath.h"

namespace
{
using Instance = KyDisplayBlockReocrdInstance;

// Each test gets a display record made for the view, set current and zoomed to (-200, -200)-(200,
// 200). The instance display works over the document, and tests reach the drawing through d().
class BlockInstances : public EngineTest, public KyBlockInstanceDrawing
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        drawing = std::make_unique<KyBlockInstanceDrawing>();
        handle = document.DispalyTable()->CreateRecord(view);
        document.DispalyTable()->SetCurDisplayData(handle);
        // CreateRecord returns an opaque handle; it is cast to the display's record type to reach
        // its view data.
        auto* record = static_cast<KyDisplay::stuDisplayHandle*>(handle);
        bool regen = false;
        record->pViewData->ZoomW(KcGePoint3d(-200, -200, 0), KcGePoint3d(200, 200, 0), regen);
        record->pViewData->ReCalcData(-1.0);
    }
    void TearDown() override
    {
        // The instance display goes first, before the display table it stores pick units in is
        // cleared and before the drawing it was built from is released.
        spaces.reset();
        document.DispalyTable()->Clear();
        drawing.reset();
        EngineTest::TearDown();
    }
    KyBlockInstanceDrawing& d() { return *drawing; }

    bool regen(const KcDbObjectId& owner, bool all = false)
    {
        // The stop test always answers false, so this regeneration is never interrupted; all is
        // passed through as given.
        return spaces->regen(owner, [] { return false; }, all);
    }
    std::vector<Instance*> instancesOf(const KcDbObjectId& block) const
    {
        // The result is empty when the block has no record space, and holds one entry for each
        // instance keyed in that space.
        std::vector<Instance*> found;
        if (KyDisplayBlockReocrdSpace* space = spaces->findBlockRecordSpace(block))
            for (auto& entry : space->instances)
                found.push_back(entry.second);
        return found;
    }
    Instance* onlyInstanceOf(const KcDbObjectId& block) const
    {
        const std::vector<Instance*> found = instancesOf(block);
        // Exactly one instance is expected. On an empty result the helper returns null, and
        // callers assert on that before using it.
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? nullptr : found[0];
    }
    // The count is of pick units stored for the search space's display handle; the tests expect
    // one per instance.
    size_t pickUnitCount() const { return storedUnits(spaces->searchSpace()->displayHandle).size(); }
    // `count` new blocks, each holding a line from (0, 0) to (1, 0).
    std::vector<KcDbObjectId> addLinedBlocks(int count)
    {
        std::vector<KcDbObjectId> blocks;
        for (int i = 0; i < count; ++i) {
            blocks.push_back(d().addBlock());
            d().addLine(blocks.back(), KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0));
        }
        return blocks;
    }
    // Regenerates for model space; `said` receives the debugger output's
    // lines meanwhile.
    bool regenSaying(std::vector<std::string>& said)
    {
        const KyT::DebugOutputSink previous =
            KyT::SetDebugOutputSink([&](const char* text) { said.push_back(text); });
        const bool built = regen(d().model());
        KyT::SetDebugOutputSink(previous);
        return built;
    }

    // Members start in declaration order, so view exists before document is built on it, and
    // document before spaces takes its address.
    KyInstanceTestView* view = new KyInstanceTestView();
    KyTestDocBase document{view};
    void* handle = nullptr;
    std::unique_ptr<KyBlockInstanceDrawing> drawing;
    std::unique_ptr<KyDisplayBlockReocrdSpaces> spaces = std::make_unique<KyDisplayBlockReocrdSpaces>(&document);
};

TEST_F(BlockInstances, FrozenOrInvisibleReferencesGiveNoReferenceAndNoInstance)
{
    const KcDbObjectId block = d().addBlock();
    d().addLine(block, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0));
    const KcDbObjectId frozen = d().addLayer("Frozen", true);
    const KcDbObjectId shown = d().addReference(d().model(), block, KcGePoint3d(0, 0, 0));
    // The reference on the frozen layer and the invisible one must add neither a model-space
    // reference nor an instance.
    d().addReference(d().model(), block, KcGePoint3d(20, 0, 0), frozen);
    const KcDbObjectId hidden = d().addReference(d().model(), block, KcGePoint3d(40, 0, 0));
    {
        KcDbObjectPointer<KcDbEntity> open(hidden, KcDb::kForWrite);
        open.m_pObject->setVisibility(KcDb::kInvisible);
    }
    ASSERT_TRUE(regen(d().model()));
    const KyDisplayBlockReocrdSpace* model = spaces->findBlockRecordSpace(d().model());
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->references.size(), 1u);
    EXPECT_EQ(model->references.begin()->first, shown);
    ASSERT_EQ(instancesOf(block).size(), 1u);
    // The instance's x translation is 0, the position of the visible reference rather than 20 or
    // 40.
    EXPECT_EQ(instancesOf(block)[0]->transform.entry[0][3], 0.0);
    EXPECT_EQ(pickUnitCount(), 1u);
}

TEST_F(BlockInstances, WithoutAnInstancedBlockTheModelStaysEmptyUntilOneIs)
{
    const KcDbObjectId block = d().addBlock(false);
    d().addLine(block, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0));
    const KcDbObjectId container = d().addBlock(false);
    d().addReference(container, block, KcGePoint3d(5, 0, 0));
    const KcDbObjectId top = d().addReference(d().model(), container, KcGePoint3d(0, 0, 0));
    d().addReference(d().model(), block, KcGePoint3d(20, 0, 0));

    // A stop test that always says stop makes the regeneration fail and leaves the model unbuilt.
    EXPECT_FALSE(spaces->regen(d().model(), [] { return true; }, false)) << "a stop is still heard";
    EXPECT_FALSE(spaces->isBuilt());
    // With all set, the build completes even though no block is instanced, yet model space gets no
    // record space and no pick units.
    ASSERT_TRUE(regen(d().model(), true));
    EXPECT_TRUE(spaces->isBuilt());
    EXPECT_EQ(spaces->findBlockRecordSpace(d().model()), nullptr);
    EXPECT_TRUE(instancesOf(block).empty());
    EXPECT_EQ(pickUnitCount(), 0u);
    {
        KcDbObjectPointer<KcDbBlockReference> open(top, KcDb::kForWrite);
        open.m_pObject->setPosition(KcGePoint3d(1, 0, 0));
        // The update is accepted but adds no instance, since nothing in the chain is instanced
        // yet.
        EXPECT_TRUE(spaces->upBlockRef(open.m_pObject));
    }
    EXPECT_TRUE(instancesOf(block).empty());
    EXPECT_EQ(pickUnitCount(), 0u);

    // Once the nested block draws as instances, both of its references do.
    {
        KcDbObjectPointer<KcDbBlockTableRecord> open(block, KcDb::kForWrite);
        // Once the nested block is marked for instanced drawing, it gets two instances, one
        // through the container and one referenced directly, each with its own pick unit.
        open.m_pObject->setIsInstanceworldDraw(true);
    }
    ASSERT_TRUE(regen(d().model()));
    EXPECT_EQ(instancesOf(block).size(), 2u);
    EXPECT_EQ(pickUnitCount(), 2u);
}

TEST_F(BlockInstances, NestedInstancesHangOnTheTopReferenceAndGoWithIt)
{
    // top -> middle (not instanced) -> inner -> leaf, each with a line.
    const KcDbObjectId leaf = d().addBlock();
    const KcDbObjectId inner = d().addBlock();
    const KcDbObjectId middle = d().addBlock(false);
    const KcDbObjectId top = d().addBlock();
    for (const KcDbObjectId& block : {leaf, inner, middle, top})
        d().addLine(block, KcGePoint3d(0, 0, 0), KcGePoint3d(5, 5, 0));
    d().addReference(inner, leaf, KcGePoint3d(1, 0, 0));
    d().addReference(middle, inner, KcGePoint3d(0, 2, 0));
    d().addReference(top, middle, KcGePoint3d(0, 0, 3));
    const KcDbObjectId reference = d().addReference(d().model(), top, KcGePoint3d(100, 0, 0));
    const KcDbObjectId other = d().addReference(d().model(), top, KcGePoint3d(-100, 0, 0));

    // Each instanced block gets one instance per model-space reference, keyed by that top
    // reference's old id. Three instanced blocks times two references gives 6 pick units.
    ASSERT_TRUE(regen(d().model()));
    for (const KcDbObjectId& block : {top, inner, leaf}) {
        const std::vector<Instance*> found = instancesOf(block);
        ASSERT_EQ(found.size(), 2u);
        const KyDisplayBlockReocrdSpace* space = spaces->findBlockRecordSpace(block);
        EXPECT_EQ(space->instances.count(reference.asOldId()), 1u);
        EXPECT_EQ(space->instances.count(other.asOldId()), 1u);
    }
    EXPECT_TRUE(instancesOf(middle).empty()) << "a block that is not instanced has no instance of its own";
    const auto& leafInstances = spaces->findBlockRecordSpace(leaf)->instances;
    const Instance* leafOfReference = leafInstances.find(reference.asOldId())->second;
    // The leaf's x translation is 100 from top plus 1 from inner's reference, which gives 101. Its
    // y translation is 2 from middle's reference; the z offset of 3 does not touch x or y.
    EXPECT_DOUBLE_EQ(leafOfReference->transform.entry[0][3], 101.0);
    EXPECT_DOUBLE_EQ(leafOfReference->transform.entry[1][3], 2.0);
    EXPECT_EQ(pickUnitCount(), 6u);

    KcDbObjectPointer<KcDbBlockReference> open(reference, KcDb::kForRead);
    // Deleting a top reference removes the instance keyed by it from each nested block as well,
    // leaving the other reference's 3 pick units.
    EXPECT_TRUE(spaces->deleteBlockRef(open.m_pObject));
    for (const KcDbObjectId& block : {top, inner, leaf}) {
        const KyDisplayBlockReocrdSpace* space = spaces->findBlockRecordSpace(block);
        EXPECT_EQ(space->instances.count(reference.asOldId()), 0u);
        EXPECT_EQ(space->instances.count(other.asOldId()), 1u);
    }
    EXPECT_EQ(pickUnitCount(), 3u);
    EXPECT_EQ(spaces->findBlockRecordSpace(d().model())->references.count(reference), 0u);
}

TEST_F(BlockInstances, AModelReferenceSeenThroughTwoViewportsIsClippedByEach)
{
    // A document's drawing, its model space drawn into the model layout's
    // display, and a paper layout shown.
    KyDocArx arxDoc;
    KyBlockInstanceDrawing drawing(&arxDoc.DataBase());
    const KcDbObjectId block = drawing.addBlock();
    drawing.addLine(block, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0));
    // Its pick line, (5, 5)-(15, 5), lies inside the model area both
    // viewports show: one on that area's edge would only touch it, and a
    // touching box is not found.
    const KcDbObjectId reference = drawing.addReference(drawing.model(), block, KcGePoint3d(5, 5, 0));
    // The model layout gets a display handle and its space data is built before the paper layout
    // is made current.
    KcDbLayoutImp::GetViewprotComponent(arxDoc.DataBase().modelSpaceLayoutId())->CreateDisplayHandle();
    Ky::BulidSpaceData(arxDoc.DataBase().modelSpaceLayoutId(), -1.0, true, -1.0, nullptr, 0, nullptr, false);
    const KcDbObjectId paper = drawing.addBlock(false);
    auto* layout = new KcDbLayout();
    layout->setLayoutName("Sheet");
    ASSERT_EQ(layout->addToLayoutDict(&arxDoc.DataBase(), paper), Kcad::eOk);
    const KcDbObjectId sheet = layout->objectId();
    layout->close();
    arxDoc.DispalyTable()->SetCurDisplayData(KcDbLayoutImp::GetViewprotComponent(sheet)->DisplayHandle());

    const double shifts[2] = {0.0, 50.0};
    for (double shift : shifts) {
        // Model space at full scale moved right by the shift: the rectangle
        // (shift, 0)-(shift + 20, 10) shows the model area (0, 0)-(20, 10).
        auto* viewport = new KcDbViewport();
        // With a width of 20 and a view height equal to the height of 10, the scale is 1. Centred
        // at shift + 10, each viewport spans x from shift to shift + 20 and shows model (0,
        // 0)-(20, 10).
        viewport->setCenterPoint(KcGePoint3d(shift + 10, 5, 0));
        viewport->setWidth(20);
        viewport->setHeight(10);
        viewport->setViewHeight(10);
        viewport->setViewTarget(KcGePoint3d(0, 0, 0));
        viewport->setViewCenter(KcGePoint2d(10, 5));
        viewport->setOn();
        appendTo(paper, viewport);
    }
    KyDisplayBlockReocrdSpaces paperSpaces(&arxDoc);
    ASSERT_TRUE(paperSpaces.regen(paper, [] { return false; }, false));
    const KyDisplayBlockReocrdSpace* space = paperSpaces.findBlockRecordSpace(paper);
    ASSERT_NE(space, nullptr);
    // One model reference seen through two viewports is recorded twice in paper space, once for
    // each viewport.
    ASSERT_EQ(space->references.count(reference), 2u);
    std::set<double> clipLefts;
    const KyDisplayBlockReocrdSpace* blockSpace = paperSpaces.findBlockRecordSpace(block);
    ASSERT_NE(blockSpace, nullptr);
    for (const auto& entry : blockSpace->instances) {
        const Instance* instance = entry.second;
        ASSERT_NE(instance->clip, nullptr);
        const KcArray<KcGePoint2d>* loop = instance->clip->getClipPoints();
        ASSERT_NE(loop, nullptr);
        ASSERT_EQ(loop->length(), 4);
        EXPECT_FALSE(instance->clip->isInverted());
        // The outline is in paper coordinates again once placed.
        clipLefts.insert((*loop)[0].x);
        // Each clip is a 4-point, not inverted rectangle 20 units wide. Its left edge is the
        // viewport's paper left edge, 0 or 50.
        EXPECT_DOUBLE_EQ((*loop)[2].x - (*loop)[0].x, 20.0);
    }
    EXPECT_EQ(clipLefts, (std::set<double>{0.0, 50.0}));
}

TEST_F(BlockInstances, NestedReferencesOnLayerZeroTakeTheirContainersLayer)
{
    const KcDbObjectId red = d().addLayer("Red");
    const KcDbObjectId blue = d().addLayer("Blue");
    const KcDbObjectId onZero = d().addBlock();
    const KcDbObjectId onBlue = d().addBlock();
    const KcDbObjectId outer = d().addBlock();
    for (const KcDbObjectId& block : {onZero, onBlue, outer})
        d().addLine(block, KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0));
    d().addReference(outer, onZero, KcGePoint3d(0, 0, 0));
    d().addReference(outer, onBlue, KcGePoint3d(0, 0, 0), blue);
    d().addReference(d().model(), outer, KcGePoint3d(0, 0, 0), red);
    ASSERT_TRUE(regen(d().model()));
    struct Case
    {
        KcDbObjectId block;
        KcDbObjectId layer;
    };
    // The outer block takes its reference's red. The block referenced on layer 0 inherits that
    // red, while the one referenced on blue keeps blue. Each instance's on state matches its layer
    // record.
    for (const Case& c : {Case{outer, red}, Case{onZero, red}, Case{onBlue, blue}}) {
        const Instance* instance = onlyInstanceOf(c.block);
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->layerId, c.layer);
        KcDbObjectPointer<KcDbLayerTableRecord> layer(c.layer, KcDb::kForRead);
        EXPECT_EQ(instance->layerOn, layer.m_pObject->getLayerTableRecordImp()->displayOnRef());
    }
}

TEST_F(BlockInstances, NestedDrawOrdersScaleByTheContainersEntityCount)
{
    const KcDbObjectId inner = d().addBlock();
    const KcDbObjectId deepest = d().addBlock();
    const KcDbObjectId outer = d().addBlock();
    d().addLine(deepest, KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0));
    d().addLine(inner, KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0));
    d().addReference(inner, deepest, KcGePoint3d(0, 0, 0), KcDbObjectId::kNull, 2);
    for (int i = 0; i < 20; ++i)
        d().addLine(inner, KcGePoint3d(0, 0, 0), KcGePoint3d(1, i, 0));
    // Five appended entities: a line, the reference and three more lines.
    d().addLine(outer, KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0));
    d().addReference(outer, inner, KcGePoint3d(0, 0, 0), KcDbObjectId::kNull, 3);
    for (int i = 0; i < 3; ++i)
        d().addLine(outer, KcGePoint3d(0, 0, 0), KcGePoint3d(2, i, 0));
    d().addReference(d().model(), outer, KcGePoint3d(0, 0, 0), KcDbObjectId::kNull, 7);
    ASSERT_TRUE(regen(d().model()));
    // The outer reference's own order of 7 stands. Inner's order of 3 inside outer, with its 5
    // appended entities, gets a step of 0.1, so 7 + 3 * 0.1 = 7.3.
    EXPECT_FLOAT_EQ(onlyInstanceOf(outer)->drawOrder, 7.0f);
    EXPECT_FLOAT_EQ(onlyInstanceOf(inner)->drawOrder, 7.3f);
    // Inner has 22 appended entities: f = 0.01 times the step 0.1 is below
    // the least step, 0.001.
    EXPECT_FLOAT_EQ(onlyInstanceOf(deepest)->drawOrder, 7.302f);
}

TEST(BlockInstanceOrder, ChildStepsFollowTheAppendedEntityCount)
{
    struct Case
    {
        int32_t count;
        double parent;
        double step;
    };
    // In this table a count of 2 or less, including -1, keeps the parent step; 3..10 divides it by
    // 10; 11..1000 by 100; above 1000 by 1000. No step drops below 0.001, so (1001, 0.01) gives
    // 0.001.
    const Case cases[] = {{1001, 1.0, 0.001}, {1000, 1.0, 0.01}, {11, 1.0, 0.01}, {10, 1.0, 0.1},
                          {3, 1.0, 0.1},      {2, 1.0, 1.0},     {-1, 1.0, 1.0},  {3, 0.1, 0.01},
                          {11, 0.1, 0.001},   {2, 0.5, 0.5},     {1001, 0.01, 0.001}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(KyBlockInstance::childDrawOrderStep(c.count, c.parent), c.step) << c.count << " " << c.parent;
}

TEST_F(BlockInstances, NestedReferencesMeetTheClipBoxOfTheirContainer)
{
    struct Case
    {
        bool inverted;
        KcGePoint3d position;
        // 0 dropped, 1 unclipped, 2 clipped.
        int result;
    };
    // The clip is the box (0, 0) - (10, 10); the nested block spans 2 x 2.
    const Case cases[] = {
        {false, KcGePoint3d(4, 4, 0), 1},  {false, KcGePoint3d(20, 20, 0), 0}, {false, KcGePoint3d(9, 4, 0), 2},
        {false, KcGePoint3d(10, 4, 0), 0}, {true, KcGePoint3d(4, 4, 0), 0},    {true, KcGePoint3d(20, 20, 0), 1},
        {true, KcGePoint3d(9, 4, 0), 2},
    };
    for (const Case& c : cases) {
        KyBlockInstanceDrawing local;
        const KcDbObjectId nested = local.addBlock();
        local.addLine(nested, KcGePoint3d(0, 0, 0), KcGePoint3d(2, 2, 0));
        const KcDbObjectId outer = local.addBlock();
        local.addLine(outer, KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0));
        local.addReference(outer, nested, c.position);
        const KcDbObjectId reference = local.addReference(local.model(), outer, KcGePoint3d(0, 0, 0));
        local.clip(reference, rectangle(0, 0, 10, 10), c.inverted);
        ASSERT_TRUE(spaces->regen(local.model(), nullptr, false));
        const KyDisplayBlockReocrdSpace* space = spaces->findBlockRecordSpace(nested);
        ASSERT_NE(space, nullptr);
        const std::string label = std::string(c.inverted ? "inverted " : "") + std::to_string(c.position.x);
        if (c.result == 0) {
            EXPECT_TRUE(space->instances.empty()) << label;
            continue;
        }
        ASSERT_EQ(space->instances.size(), 1u) << label;
        EXPECT_EQ(space->instances.begin()->second->clip != nullptr, c.result == 2) << label;
        spaces->clear();
    }
}

TEST_F(BlockInstances, ClipIdsRunOnPastTheSixteenBitRangeAndClearFreesThem)
{
    KyClipPoints* last = nullptr;
    for (int i = 0; i < 65537; ++i)
        last = spaces->allocClipPoints();
    // Ids start at 1 and keep counting past 65535, so the 65537th allocation gets id 65537.
    // Clearing frees every clip and starts the ids at 1 again.
    EXPECT_EQ(last->getId(), 65537u);
    EXPECT_EQ(spaces->clipCount(), 65537u);
    spaces->clear();
    EXPECT_EQ(spaces->clipCount(), 0u);
    EXPECT_EQ(spaces->allocClipPoints()->getId(), 1u);
}

TEST_F(BlockInstances, UpdatingAReferenceOfAnotherBlockChangesNothing)
{
    const KcDbObjectId block = d().addBlock();
    d().addLine(block, KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0));
    const KcDbObjectId container = d().addBlock();
    d().addLine(container, KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0));
    const KcDbObjectId nested = d().addReference(container, block, KcGePoint3d(3, 0, 0));
    const KcDbObjectId top = d().addReference(d().model(), container, KcGePoint3d(0, 0, 0));
    ASSERT_TRUE(regen(d().model()));
    const size_t units = pickUnitCount();
    {
        KcDbObjectPointer<KcDbBlockReference> open(nested, KcDb::kForWrite);
        open.m_pObject->setPosition(KcGePoint3d(50, 0, 0));
        // The nested reference lives inside the container, not in model space, so update, delete
        // and highlight all refuse it and its instance keeps its x translation of 3.
        EXPECT_FALSE(spaces->upBlockRef(open.m_pObject));
        EXPECT_FALSE(spaces->deleteBlockRef(open.m_pObject));
        EXPECT_FALSE(spaces->highlightBlockRef(open.m_pObject, true));
    }
    ASSERT_EQ(instancesOf(block).size(), 1u);
    EXPECT_DOUBLE_EQ(instancesOf(block)[0]->transform.entry[0][3], 3.0);
    EXPECT_FALSE(instancesOf(block)[0]->highlighted);
    EXPECT_EQ(pickUnitCount(), units);

    // The top reference moves with its nested instance, with pick units.
    KcDbObjectPointer<KcDbBlockReference> open(top, KcDb::kForWrite);
    open.m_pObject->setPosition(KcGePoint3d(10, 0, 0));
    EXPECT_TRUE(spaces->upBlockRef(open.m_pObject));
    ASSERT_EQ(instancesOf(block).size(), 1u);
    // Moving the top reference to 10 carries the nested instance to 10 + 3 = 13. Its pick unit is
    // updated in place, so the count does not change.
    EXPECT_DOUBLE_EQ(instancesOf(block)[0]->transform.entry[0][3], 13.0);
    EXPECT_EQ(pickUnitCount(), units);
    EXPECT_NE(instancesOf(block)[0]->pickUnit, nullptr);
}

TEST_F(BlockInstances, NothingAnswersWhileTheModelIsNotBuilt)
{
    const KcDbObjectId block = d().addBlock();
    d().addLine(block, KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0));
    const KcDbObjectId reference = d().addReference(d().model(), block, KcGePoint3d(0, 0, 0));
    // Every query and edit must refuse, and the snap callback must never run, while the model is
    // unbuilt; clearing the GPU objects must still be callable.
    auto checkRefused = [&](const char* when) {
        KcDbObjectPointer<KcDbBlockReference> open(reference, KcDb::kForWrite);
        EXPECT_FALSE(spaces->isBuilt()) << when;
        EXPECT_FALSE(spaces->upBlockRef(open.m_pObject)) << when;
        EXPECT_FALSE(spaces->deleteBlockRef(open.m_pObject)) << when;
        EXPECT_FALSE(spaces->highlightBlockRef(open.m_pObject, true)) << when;
        EXPECT_FALSE(spaces->reRegenOneBlockRecord(block)) << when;
        EXPECT_FALSE(spaces->isFenceSelectInstance(-5, -5, 5, 5, reference, KcGeMatrix2d(), KcArray<KcGePoint3d>()))
            << when;
        EXPECT_FALSE(spaces->isAllInRectInstance(reference, KcGeMatrix3d(), -5, -5, 5, 5, 1, nullptr)) << when;
        int hits = 0;
        spaces->hitTestForOsnap(reference, KcGeMatrix3d(), KcGePoint3d(0, 0, 0), nullptr,
                                [&](const KcGeMatrix3d&, const KcDbObjectId&) { ++hits; }, 1.0);
        EXPECT_EQ(hits, 0) << when;
        spaces->invalidVboVaoEbo();
    };
    checkRefused("before any regeneration");
    // A stop test that says stop at the first question.
    EXPECT_FALSE(spaces->regen(d().model(), [] { return true; }, false));
    checkRefused("after a stopped regeneration");
    // The zero layer is not a block record, so the regeneration fails and the model stays unbuilt.
    EXPECT_FALSE(spaces->regen(d().zeroLayer(), nullptr, false)) << "no block record";
    checkRefused("after a failed regeneration");
    ASSERT_TRUE(regen(d().model()));
    EXPECT_TRUE(spaces->isBuilt());
    EXPECT_TRUE(spaces->reRegenOneBlockRecord(block));
}

TEST_F(BlockInstances, SnapAndSelectionMeetTheBlocksOwnEntities)
{
    const KcDbObjectId nested = d().addBlock();
    d().addLine(nested, KcGePoint3d(0, 0, 0), KcGePoint3d(0, 10, 0));
    const KcDbObjectId block = d().addBlock();
    // In drawing coordinates, the reference at x 20 puts the block's horizontal line at x 20..30
    // and the nested vertical line at x 20.
    const KcDbObjectId line = d().addLine(block, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0));
    d().addReference(block, nested, KcGePoint3d(0, 0, 0));
    const KcDbObjectId reference = d().addReference(d().model(), block, KcGePoint3d(20, 0, 0));
    ASSERT_TRUE(regen(d().model()));
    KcGeMatrix3d transform;
    transform.setToTranslation(KcGeVector3d(20, 0, 0));
    std::vector<KcDbObjectId> hits;
    // The snap at (25, 0.1) lies 0.1 from the block's own line, within the 1.0 tolerance, so that
    // line is the only hit, reported with the reference's translation of 20.
    spaces->hitTestForOsnap(
        reference, transform, KcGePoint3d(25, 0.1, 0), nullptr,
        [&](const KcGeMatrix3d& m, const KcDbObjectId& id) {
            EXPECT_DOUBLE_EQ(m.entry[0][3], 20.0);
            hits.push_back(id);
        },
        1.0);
    EXPECT_EQ(hits, std::vector<KcDbObjectId>{line});
    hits.clear();
    // The point (25, 5) is 5 units from both lines, beyond the tolerance, so nothing is hit.
    spaces->hitTestForOsnap(reference, transform, KcGePoint3d(25, 5, 0), nullptr,
                            [&](const KcGeMatrix3d&, const KcDbObjectId& id) { hits.push_back(id); }, 1.0);
    EXPECT_TRUE(hits.empty());

    EXPECT_TRUE(spaces->isAllInRectInstance(reference, transform, 24, -1, 26, 1, 1, nullptr));
    // The rectangle at y 3..4 misses the horizontal line, and it misses the nested line at x 20 as
    // well.
    EXPECT_FALSE(spaces->isAllInRectInstance(reference, transform, 24, 3, 26, 4, 1, nullptr));

    // The fence is in drawing coordinates, the rectangle in the block's.
    const KcGeMatrix2d toDrawing = transform.convertToLocalXYPlane();
    for (double x : {25.0, 35.0}) {
        KcArray<KcGePoint3d> fence;
        fence.append(KcGePoint3d(x, -1, 0));
        fence.append(KcGePoint3d(x, 1, 0));
        // The block-space rectangle (-1, -1)-(11, 1) holds the line, and the fence at x 25 crosses
        // it. The fence at x 35 lies past the line's end at 30.
        EXPECT_EQ(spaces->isFenceSelectInstance(-1, -1, 11, 1, reference, toDrawing, fence), x == 25.0) << x;
    }
}

TEST(BlockInstanceColours, ColourWordsOfEachMethod)
{
    struct Case
    {
        uint8_t method;
        uint8_t red, green, blue;
        uint32_t word;
    };
    // By-block and by-layer colours give fixed words whatever their RGB. A by-colour value packs
    // alpha 0xFF high, then blue, green and red low, except that black becomes 0xFFFFFFFF. An ACI
    // value packs its RGB the same way.
    const Case cases[] = {
        {KcCmColor::kByBlock, 1, 2, 3, 0x1000000u},   {KcCmColor::kByLayer, 1, 2, 3, 0x2000000u},
        {KcCmColor::kByColor, 255, 0, 0, 0xFF0000FFu}, {KcCmColor::kByColor, 0, 0x80, 0x40, 0xFF408000u},
        {KcCmColor::kByColor, 0, 0, 0, 0xFFFFFFFFu},   {KcCmColor::kByACI, 0x10, 0x20, 0x30, 0xFF302010u},
    };
    for (const Case& c : cases) {
        KcCmColor colour;
        colour.setRGB(c.red, c.green, c.blue);
        colour.setColorMethod(c.method);
        EXPECT_EQ(KyBlockInstance::colourWordOf(colour), c.word) << int(c.method);
    }
}

TEST(BlockInstanceRecords, TheRecordLaysOutColoursMatrixAndOrder)
{
    // The record holds four floats of block colour at 0, four of layer colour at 16, a 4 x 4 float
    // matrix at 32 and the draw order at 96.
    EXPECT_EQ(offsetof(stuInstanceRecord, blockColour), 0u);
    EXPECT_EQ(offsetof(stuInstanceRecord, layerColour), 16u);
    EXPECT_EQ(offsetof(stuInstanceRecord, matrix), 32u);
    EXPECT_EQ(offsetof(stuInstanceRecord, drawOrder), 96u);

    KcGeMatrix3d matrix;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            matrix.entry[r][c] = 10 * r + c;
    // Red layer colour as a layer display block (blue low), green block colour.
    const stuInstanceRecord record =
        KyBlockInstance::makeInstanceRecord(matrix, 0xFF00FF00u, false, 0xFFFF0000u, 2.5f, 0);
    unsigned char bytes[sizeof record];
    std::memcpy(bytes, &record, sizeof record);
    auto floatAt = [&](size_t offset) {
        float value = 0;
        std::memcpy(&value, bytes + offset, 4);
        return value;
    };
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(floatAt(32 + 16 * c + 4 * r), float(10 * r + c)) << r << "," << c;
    EXPECT_EQ(floatAt(96), 2.5f);
    const float green[4] = {0, 1, 0, 1};
    const float red[4] = {1, 0, 0, 1};
    for (int i = 0; i < 4; ++i) {
        // The block word 0xFF00FF00 gives green (0, 1, 0, 1). The layer word 0xFFFF0000, read with
        // blue in the low byte, gives red (1, 0, 0, 1).
        EXPECT_EQ(floatAt(4 * i), green[i]);
        EXPECT_EQ(floatAt(16 + 4 * i), red[i]) << "a_topLayerColor";
    }
}

TEST(BlockInstanceRecords, BackgroundModesTurnBlackAndWhite)
{
    struct Case
    {
        uint32_t block;
        bool blockFromLayer;
        uint32_t layer;
        int mode;
        float blockRed, layerRed;
    };
    // Mode 0 turns an all-zero block colour white and keeps grey. Mode 1 turns a white layer
    // colour black. Mode 2 changes neither. With blockFromLayer set, the block word is read in
    // layer order, so 0xFF0000FF is blue and its red is 0.
    const Case cases[] = {
        // Black block colour (all zero bytes) on a dark background: white.
        {0x00000000u, false, 0xFF808080u, 0, 1.0f, 128 / 255.0f},
        // White layer colour on a light background: black.
        {0xFF0000FFu, false, 0xFFFFFFFFu, 1, 1.0f, 0.0f},
        // The same colours in a mode that changes nothing.
        {0x00000000u, false, 0xFFFFFFFFu, 2, 0.0f, 1.0f},
        // A by-layer block colour read as a layer block (blue low).
        {0xFF0000FFu, true, 0xFF0000FFu, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const stuInstanceRecord record =
            KyBlockInstance::makeInstanceRecord(KcGeMatrix3d(), c.block, c.blockFromLayer, c.layer, 0.0f, c.mode);
        EXPECT_FLOAT_EQ(record.blockColour[0], c.blockRed) << c.mode;
        EXPECT_FLOAT_EQ(record.layerColour[0], c.layerRed) << c.mode;
    }
    const stuInstanceRecord white =
        KyBlockInstance::makeInstanceRecord(KcGeMatrix3d(), 0u, false, 0xFFFFFFFFu, 0.0f, 1);
    // White turned black in mode 1 keeps an alpha of 1 and a blue of 0.
    EXPECT_FLOAT_EQ(white.layerColour[3], 1.0f);
    EXPECT_FLOAT_EQ(white.layerColour[2], 0.0f);
}

TEST_F(BlockInstances, ByLayerInstanceColoursComeFromTheirLayerBlocks)
{
    const KcDbObjectId red = d().addLayer("Red");
    d().setLayerColour(red, 255, 0, 0);
    const KcDbObjectId block = d().addBlock();
    d().addLine(block, KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0));
    d().addReference(d().model(), block, KcGePoint3d(0, 0, 0), red);
    ASSERT_TRUE(regen(d().model()));
    const Instance* instance = onlyInstanceOf(block);
    ASSERT_NE(instance, nullptr);
    // A by-layer reference keeps the by-layer word 0x2000000 as its colour, and both of its layer
    // colours equal the red layer's display colour.
    EXPECT_EQ(instance->colour, 0x2000000u);
    KcDbObjectPointer<KcDbLayerTableRecord> layer(red, KcDb::kForRead);
    EXPECT_EQ(instance->byLayerColour, layer.m_pObject->getLayerTableRecordImp()->displayColorRef());
    EXPECT_EQ(instance->layerColour, instance->byLayerColour);
}
// Twenty blocks, each with a line and two references to the next, the last
// one referring back to the first: the instances of the top reference stop at
// the budget of expanded entities, the cycle ends its walk, and the debugger
// output names the block that was cut.
TEST_F(BlockInstances, AFanOfBlocksStopsAtItsBudgetAndABlockHoldingItselfEndsItsWalk)
{
    const std::vector<KcDbObjectId> blocks = addLinedBlocks(20);
    for (size_t i = 0; i + 1 < blocks.size(); ++i) {
        // Each block refers twice to the next one, so the number of expanded entities roughly
        // doubles at every level, far beyond the budget.
        d().addReference(blocks[i], blocks[i + 1], KcGePoint3d(0, 0, 0));
        d().addReference(blocks[i], blocks[i + 1], KcGePoint3d(2, 0, 0));
    }
    d().addReference(blocks.back(), blocks.front(), KcGePoint3d(0, 1, 0));
    d().addReference(d().model(), blocks.front(), KcGePoint3d(0, 0, 0));

    std::vector<std::string> said;
    ASSERT_TRUE(regenSaying(said));
    size_t instances = 0;
    for (const KcDbObjectId& block : blocks)
        instances += instancesOf(block).size();
    // The instances across all the blocks add up to exactly the expansion budget. The cut is
    // reported once, naming the top reference's block.
    EXPECT_EQ(instances, KyBlockCallPath::kExpansionBudget);
    EXPECT_EQ(said, std::vector<std::string>{"a reference to block \"B1\" expands to more than " +
                                             std::to_string(KyBlockCallPath::kExpansionBudget) +
                                             " entities: the rest is left out of drawing, extents and explode"});
}

// A chain of instanced blocks far deeper than the engine nests them, each a
// line and a reference to the next: the model is built, the top reference's
// instances reach down to the nesting depth and no further, and the
// debugger output names the chain's first block once, though each instanced
// block's own drawing walks down the same chain.
TEST_F(BlockInstances, AChainDeeperThanTheNestingDepthHasInstancesDownToItAndSaysSoOnce)
{
    constexpr int kDepth = KyBlockCallPath::kMaxNestingDepth;
    const std::vector<KcDbObjectId> blocks = addLinedBlocks(20000);
    // Each block refers once to the next, 20000 levels deep, well past the nesting depth.
    for (size_t i = 0; i + 1 < blocks.size(); ++i)
        d().addReference(blocks[i], blocks[i + 1], KcGePoint3d(0, 1, 0));
    d().addReference(d().model(), blocks.front(), KcGePoint3d(0, 0, 0));

    std::vector<std::string> said;
    ASSERT_TRUE(regenSaying(said));
    // The block at index kDepth - 1 is the deepest to get an instance; the one at kDepth gets
    // none. The depth message comes once, for the first block.
    EXPECT_EQ(instancesOf(blocks[kDepth - 1]).size(), 1u);
    EXPECT_TRUE(instancesOf(blocks[kDepth]).empty());
    EXPECT_EQ(said, std::vector<std::string>{"a reference to block \"B1\" nests blocks more than " +
                                             std::to_string(kDepth) +
                                             " deep: the deeper ones are left out of drawing, extents and explode"});
}
} // namespace
