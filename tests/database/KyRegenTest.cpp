#include <gtest/gtest.h>

#include <string>

#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecordImp.h"
#include "KcDbLayerTable.h"
#include "KcDbLayout.h"
#include "KyIdList.h"
#include "KyDocumentFixture.h"
#include "KyLayoutViewportComponent.h"
#include "KyRegen.h"
#include "KyTempDisableInstanceWorldDraw.h"
#include "KyViewArx.h"

namespace
{
int colorNothing(const KcDbEntity*, KcCmColor*, int64_t)
{
    return 0;
}

constexpr double kLogicSide = 1073741824.0;
constexpr double kLogicMiddle = 536870912.0;

// Whether the view's document-to-logic mapping gives `scale` logic units per
// unit and puts `center` in the middle of the grid.
void expectLogicMapping(const KyViewData& view, double scale, const KcGePoint2d& center)
{
    EXPECT_NEAR(view.GetMatDToL().entry[0][0], scale, scale * 1e-12);
    const KcGePoint2d middle = view.DToL(center);
    EXPECT_NEAR(middle.x, kLogicMiddle, 1e-3);
    EXPECT_NEAR(middle.y, kLogicMiddle, 1e-3);
}

// A document whose layouts are drawn into `view`.
class Regen : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        modelLayout = doc->GetCurLayoutId();
        showInView(modelLayout);
    }

    void TearDown() override
    {
        KyBulidSpaceDataOpt::SetDoObserver(nullptr);
        DocumentTest::TearDown();
    }

    void showInView(const KcDbObjectId& layoutId)
    {
        KyLayoutViewportComponent* component = KcDbLayoutImp::GetViewprotComponent(layoutId);
        ASSERT_NE(component, nullptr);
        component->SetDisplayHandle(display.handle);
    }

    // A new block record of that name.
    KcDbObjectId addBlock(const char* name)
    {
        auto* record = new KcDbBlockTableRecord();
        record->setName(name);
        KcDbSymbolTablePointer<KcDbBlockTable> table(&database(), KcDb::kForWrite);
        EXPECT_EQ(table.m_openStatus, Kcad::eOk);
        KcDbObjectId id;
        EXPECT_EQ(table.m_pObject->add(id, record), Kcad::eOk);
        record->close();
        return id;
    }

    // A paper-space layout over a new block record, shown in `view`.
    KcDbObjectId addPaperLayout(bool linetypeScaling)
    {
        const std::string name = "*Paper_Space" + std::to_string(paperLayouts++);
        paperSpace = addBlock(name.c_str());
        auto* layout = new KcDbLayout();
        KcDbObjectId id;
        EXPECT_EQ(database().addKcDbObject(id, layout), Kcad::eOk);
        layout->setLayoutName("Layout1");
        layout->setBlockTableRecordId(paperSpace);
        layout->setPSLTSCALE(linetypeScaling);
        layout->close();
        showInView(id);
        return id;
    }

    static bool instanced(const KcDbObjectId& blockId)
    {
        KcDbObjectPointer<KcDbBlockTableRecord> block(blockId, KcDb::kForRead);
        return block.m_openStatus == Kcad::eOk && block.m_pObject->isInstanceworldDraw();
    }

    KyViewArx& viewArx() { return *doc->GetViewArx(); }

    KcDbObjectId modelLayout;
    KcDbObjectId paperSpace;
    int paperLayouts = 0;
};

TEST_F(Regen, CurrentLayoutIsDrawnAfterTheViewDroppedItsDataAndBeforeItsInstancesAreRebuilt)
{
    const KcDbObjectId background = addBlock("Background");
    KcDbLayoutImp::GetViewprotComponent(modelLayout)->SetDwgBackgroundId(background);
    int droppedBeforeDrawing = -1;
    size_t rebuiltBeforeDrawing = 1;
    KyBulidSpaceDataOpt::SetDoObserver([&](const KyBulidSpaceDataOpt::stuDoCall&) {
        droppedBeforeDrawing = viewArx().ClearOpenGLCount();
        rebuiltBeforeDrawing = viewArx().RegenInstanceCalls().size();
    });

    Ky::Regen(nullptr, 16.0, KcDbObjectId::kNull, true, &colorNothing);

    ASSERT_EQ(KyBulidSpaceDataOpt::DoCalls().size(), 1u);
    const KyBulidSpaceDataOpt::stuDoCall& call = KyBulidSpaceDataOpt::DoCalls()[0];
    EXPECT_EQ(droppedBeforeDrawing, 1);
    EXPECT_EQ(rebuiltBeforeDrawing, 0u);
    EXPECT_EQ(call.displayHandle, display.handle);
    EXPECT_EQ(call.blockId, database().modelSpace());
    EXPECT_EQ(call.ownerSpaceId, database().modelSpace());
    EXPECT_TRUE(call.linkUnitsToEntities);
    EXPECT_EQ(call.parent, nullptr);
    EXPECT_EQ(call.paperSpaceLinetype, -1.0);
    EXPECT_EQ(call.drawOrderMode, 1);
    ASSERT_TRUE(call.hasBackgrounds);
    EXPECT_EQ(call.backgrounds, std::vector<KcDbObjectId>{background});
    EXPECT_EQ(call.colorCallback, &colorNothing);
    EXPECT_TRUE(call.unsorted);
    EXPECT_FALSE(call.forcedColor);
    // The view was re-based: its 200 x 100 units fill a sixteenth of the grid.
    expectLogicMapping(view, kLogicSide / (200.0 * 16.0), KcGePoint2d(0, 0));
    ASSERT_EQ(viewArx().RegenInstanceCalls().size(), 1u);
    EXPECT_EQ(viewArx().RegenInstanceCalls()[0], std::make_pair(database().modelSpace(), false));

    // Without a view recalculation the view data stays as it is.
    view.ZoomOffset(30, 0);
    const KcGeMatrix3d mapping = view.GetMatDToL();
    Ky::Regen(doc->KcApDoc(), 4.0, modelLayout, false);
    EXPECT_EQ(view.GetMatDToL(), mapping);
    EXPECT_EQ(KyBulidSpaceDataOpt::DoCalls().size(), 2u);
}

TEST_F(Regen, PaperSpaceTakesTheLayoutsLinetypeScalingAndTheDocumentsDisplayModes)
{
    struct
    {
        bool linetypeScaling;
        bool mapbox;
        bool blackWhite;
        double paperSpaceLinetype;
        int drawOrderMode;
    } cases[] = {
        {false, false, false, 0.0, 1},
        {true, true, true, 1.0, 2},
    };
    for (const auto& c : cases) {
        KyBulidSpaceDataOpt::ClearCalls();
        const KcDbObjectId layout = addPaperLayout(c.linetypeScaling);
        doc->setMabBox(c.mapbox);
        doc->setBlackWhiteDisplay(c.blackWhite);
        Ky::Regen(nullptr, -1.0, layout, true);
        ASSERT_EQ(KyBulidSpaceDataOpt::DoCalls().size(), 1u);
        const KyBulidSpaceDataOpt::stuDoCall& call = KyBulidSpaceDataOpt::DoCalls()[0];
        EXPECT_EQ(call.blockId, paperSpace);
        EXPECT_EQ(call.paperSpaceLinetype, c.paperSpaceLinetype);
        EXPECT_EQ(call.drawOrderMode, c.drawOrderMode);
        EXPECT_FALSE(call.unsorted) << "paper space is drawn in draw order";
        EXPECT_EQ(call.forcedColor, c.blackWhite);
        EXPECT_EQ(viewArx().RegenInstanceCalls().back(), std::make_pair(paperSpace, false));
    }
}

TEST_F(Regen, ALayoutThatDoesNotOpenRegeneratesNothing)
{
    const KcGeMatrix3d mapping = view.GetMatDToL();
    KcDbObjectId layer;
    {
        KcDbSymbolTablePointer<KcDbLayerTable> layers(&database(), KcDb::kForRead);
        ASSERT_EQ(layers.m_pObject->getAt("0", layer), Kcad::eOk);
    }
    Ky::Regen(nullptr, -1.0, layer, true);
    // A layout without a display handle cannot be drawn either.
    KcDbLayoutImp::GetViewprotComponent(modelLayout)->SetDisplayHandle(nullptr);
    Ky::BulidSpaceData(modelLayout, -1.0, true, -1.0, nullptr, 1, nullptr, false);
    EXPECT_TRUE(KyBulidSpaceDataOpt::DoCalls().empty());
    EXPECT_EQ(viewArx().ClearOpenGLCount(), 0);
    EXPECT_TRUE(viewArx().RegenInstanceCalls().empty());
    EXPECT_EQ(view.GetMatDToL(), mapping);

    // Nor without a document.
    Ky::SetActiveDoc(nullptr);
    Ky::Regen(nullptr, -1.0, KcDbObjectId::kNull, true);
    EXPECT_EQ(viewArx().ClearOpenGLCount(), 0);
}

TEST_F(Regen, ViewportFrozenLayersDrawPaperSpaceWithoutSharedInstances)
{
    const KcDbObjectId shared = addBlock("Shared");
    KcDbBlockTableRecord::cast(KyIdList::GetObjectPointer(shared))->setIsInstanceworldDraw(true);
    const KcDbObjectId layout = addPaperLayout(false);
    KyBulidSpaceDataOpt::SetViewportFreezesLayers(paperSpace, true);
    KyBulidSpaceDataOpt::SetViewportFreezesLayers(database().modelSpace(), true);
    std::vector<bool> instancedWhileDrawing;
    KyBulidSpaceDataOpt::SetDoObserver(
        [&](const KyBulidSpaceDataOpt::stuDoCall&) { instancedWhileDrawing.push_back(instanced(shared)); });

    Ky::Regen(nullptr, -1.0, layout, true);
    Ky::Regen(nullptr, -1.0, modelLayout, true);

    // Model space has no viewports whose layers it would have to hide.
    EXPECT_EQ(instancedWhileDrawing, (std::vector<bool>{false, true}));
    EXPECT_TRUE(instanced(shared));
}

TEST_F(Regen, InstanceGuardPutsBackExactlyTheFlagsItCleared)
{
    const KcDbObjectId shared = addBlock("Shared");
    const KcDbObjectId plain = addBlock("Plain");
    KcDbBlockTableRecord::cast(KyIdList::GetObjectPointer(shared))->setIsInstanceworldDraw(true);
    {
        KyTempDisableInstanceWorldDraw guard(&database());
        EXPECT_FALSE(instanced(shared));
        EXPECT_FALSE(instanced(plain));
        // A record that takes the flag meanwhile is not the guard's to clear.
        KcDbBlockTableRecord::cast(KyIdList::GetObjectPointer(plain))->setIsInstanceworldDraw(true);
    }
    EXPECT_TRUE(instanced(shared));
    EXPECT_TRUE(instanced(plain));
    KyTempDisableInstanceWorldDraw none(nullptr);
}

TEST_F(Regen, SearchSpaceRebuildCarriesOldLogicCoordinatesToTheNewOnes)
{
    // Far from where the view's logic mapping was made, 3 units per pixel.
    bool regen = false;
    view.ZoomW(KcGePoint3d(1e6 - 300, -2e6 - 150, 0), KcGePoint3d(1e6 + 300, -2e6 + 150, 0), regen);
    const KcGeMatrix3d oldDrawingToLogic = view.GetMatDToL();

    Ky::RegenSearchSapce(nullptr, -1.0);

    // The window's 600 units take a thirty-second of the grid.
    expectLogicMapping(view, kLogicSide / (600.0 * 32.0), KcGePoint2d(1e6, -2e6));
    ASSERT_EQ(KyBulidSpaceDataOpt::RebuildCalls().size(), 1u);
    const KyBulidSpaceDataOpt::stuRebuildCall& call = KyBulidSpaceDataOpt::RebuildCalls()[0];
    EXPECT_EQ(call.displayHandle, display.handle);
    ASSERT_NE(view.GetMatDToL(), oldDrawingToLogic);
    for (const KcGePoint3d& drawing : {KcGePoint3d(1e6, -2e6, 0), KcGePoint3d(1e6 + 250, -2e6 - 90, 0)}) {
        KcGePoint3d oldLogic = drawing;
        oldLogic.transformBy(oldDrawingToLogic);
        KcGePoint3d newLogic = drawing;
        newLogic.transformBy(view.GetMatDToL());
        KcGePoint2d moved(oldLogic.x, oldLogic.y);
        moved.transformBy(call.transform);
        EXPECT_NEAR(moved.x, newLogic.x, 1e-3);
        EXPECT_NEAR(moved.y, newLogic.y, 1e-3);
    }
    EXPECT_EQ(viewArx().ClearOpenGLCount(), 1);
    ASSERT_EQ(viewArx().RegenInstanceCalls().size(), 1u);
    EXPECT_EQ(viewArx().RegenInstanceCalls()[0], std::make_pair(database().modelSpace(), false));
    EXPECT_TRUE(KyBulidSpaceDataOpt::DoCalls().empty()) << "nothing is drawn again";
}
} // namespace
