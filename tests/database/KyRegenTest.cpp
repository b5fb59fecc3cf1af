#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecordImp.h"
#include "KcDbLayerTable.h"
#include "KcDbLayout.h"
#include "KyIdList.h"
#include "KyStoredUnits.h"
#include "KyDocumentFixture.h"
#include "KyLayoutViewportComponent.h"
#include "KyProbeEntity.h"
#include "KyResbufList.h"
#include "KcDbViewport.h"
#include "KyRegen.h"
#include "KyTempDisableInstanceWorldDraw.h"
#include "KyDisplayBlockReocrdSpaces.h"
#include "KyGlTestSupport.h"
#include "KyRequireDisplay.h"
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

// A document whose layouts are drawn into their own display handles.
class Regen : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        modelLayout = doc->GetCurLayoutId();
        showInView(modelLayout);
    }

    // The layout's own display handle becomes the document's current one,
    // 200 by 100 pixels at one unit per pixel about the origin.
    void showInView(const KcDbObjectId& layoutId)
    {
        KyLayoutViewportComponent* component = KcDbLayoutImp::GetViewprotComponent(layoutId);
        ASSERT_NE(component, nullptr);
        component->CreateDisplayHandle();
        handle = component->DisplayHandle();
        ASSERT_NE(handle, nullptr);
        layoutView = KyLayoutViewport::ViewDataOf(handle);
        bool regen = false;
        layoutView->setViewSize(200.0, 100.0, regen);
        layoutView->ZoomW(KcGePoint3d(-100, -50, 0), KcGePoint3d(100, 50, 0), regen);
        doc->DispalyTable()->SetCurDisplayData(handle);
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

    static KcDbObjectId addProbe(const KcDbObjectId& blockId) { return appendTo(blockId, new KyProbeEntity()); }

    // A viewport entity in the block that freezes the layer named.
    void addViewportFreezing(const KcDbObjectId& blockId, const char* layer)
    {
        auto* viewport = new KcDbViewport();
        resbuf* xdata = Ky::kcutBuildList(1001, "ACAD", 1003, layer, 0);
        EXPECT_EQ(viewport->setXData(xdata), Kcad::eOk);
        Ky::kcutRelRb(xdata);
        KcDbObjectPointer<KcDbBlockTableRecord> block(blockId, KcDb::kForWrite);
        EXPECT_EQ(block.m_pObject->appendAcDbEntity(viewport), Kcad::eOk);
        viewport->close();
    }

    static bool instanced(const KcDbObjectId& blockId)
    {
        KcDbObjectPointer<KcDbBlockTableRecord> block(blockId, KcDb::kForRead);
        return block.m_openStatus == Kcad::eOk && block.m_pObject->isInstanceworldDraw();
    }

    KyViewArx& viewArx() { return *doc->GetViewArx(); }

    KcDbObjectId modelLayout;
    KcDbObjectId paperSpace;
    void* handle = nullptr;
    KyViewData* layoutView = nullptr;
    int paperLayouts = 0;
};

TEST_F(Regen, CurrentLayoutIsDrawnWithTheCallersSettingsIntoARebasedView)
{
    const KcDbObjectId probe = addProbe(database().modelSpace());
    {
        KcDbObjectPointer<KcDbEntity> entity(probe, KcDb::kForWrite);
        entity.m_pObject->SetDrawOrder(7);
    }
    Ky::Regen(nullptr, 16.0, KcDbObjectId::kNull, true, &colorNothing);

    ASSERT_EQ(KyProbeEntity::s_seen.size(), 1u);
    EXPECT_EQ(KyProbeEntity::s_seen[0].id, probe);
    const KyProbeEntity::Seen& seen = KyProbeEntity::s_seen[0];
    EXPECT_EQ(storedEntityIds(handle), std::vector<int64_t>{probe.asOldId()});
    EXPECT_EQ(seen.parent, nullptr);
    EXPECT_EQ(seen.paperSpaceLinetype, -1.0);
    EXPECT_EQ(seen.drawOrderMode, 1);
    EXPECT_EQ(seen.drawOrder, 7.0) << "model space keeps the entities' own order";
    EXPECT_EQ(seen.colorCallback, &colorNothing);
    EXPECT_FALSE(seen.forcedColor);
    ASSERT_NE(viewArx().GetTextureManager(), nullptr);
    EXPECT_EQ(seen.textures, viewArx().GetTextureManager()) << "images and textured fills find the view's textures";
    // The view was re-based: its 200 x 100 units fill a sixteenth of the grid.
    expectLogicMapping(*layoutView, kLogicSide / (200.0 * 16.0), KcGePoint2d(0, 0));
    // Without a view recalculation the view data stays as it is.
    layoutView->ZoomOffset(30, 0);
    const KcGeMatrix3d mapping = layoutView->GetMatDToL();
    Ky::Regen(doc->KcApDoc(), 4.0, modelLayout, false);
    EXPECT_EQ(layoutView->GetMatDToL(), mapping);
    EXPECT_EQ(KyProbeEntity::s_seen.size(), 2u);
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
        KyProbeEntity::s_seen.clear();
        const KcDbObjectId layout = addPaperLayout(c.linetypeScaling);
        const KcDbObjectId probe = addProbe(paperSpace);
        doc->setMabBox(c.mapbox);
        doc->setBlackWhiteDisplay(c.blackWhite);
        Ky::Regen(nullptr, -1.0, layout, true);
        ASSERT_EQ(KyProbeEntity::s_seen.size(), 1u);
        const KyProbeEntity::Seen& seen = KyProbeEntity::s_seen[0];
        EXPECT_EQ(seen.id, probe);
        EXPECT_EQ(seen.paperSpaceLinetype, c.paperSpaceLinetype);
        EXPECT_EQ(seen.drawOrderMode, c.drawOrderMode);
        // Paper space is drawn in draw order: mode 1 hands the first entity 1.
        EXPECT_EQ(seen.drawOrder, c.drawOrderMode == 1 ? 1.0 : 0.0);
        EXPECT_EQ(seen.forcedColor, c.blackWhite);
    }
}

TEST_F(Regen, ViewDropsItsGlInstancesBeforeTheLayoutIsDrawnAndRebuildsThemAfter)
{
    KY_REQUIRE_DISPLAY();
    KyGlViewWindow window(&viewArx());
    ASSERT_TRUE(window.ready());
    KyDisplayBlockReocrdSpaces* instances = viewArx().getOpenGLInstanceDraw();
    ASSERT_NE(instances, nullptr);
    addPaperLayout(false);
    viewArx().regenOpenGLInstance(paperSpace, false);
    ASSERT_TRUE(instances->isBuilt());
    showInView(modelLayout);
    addProbe(database().modelSpace());
    std::vector<bool> builtWhileDrawing;
    KyProbeEntity::s_hook = [&] { builtWhileDrawing.push_back(instances->isBuilt()); };

    Ky::Regen(nullptr, -1.0, KcDbObjectId::kNull, true);

    EXPECT_EQ(builtWhileDrawing, std::vector<bool>{false});
    EXPECT_TRUE(instances->isBuilt());
    EXPECT_EQ(instances->ownerSpaceId(), database().modelSpace());
    // A rebuild of the search space keeps the space and rebuilds them too.
    Ky::RegenSearchSapce(nullptr, -1.0);
    EXPECT_TRUE(instances->isBuilt());
    EXPECT_EQ(instances->ownerSpaceId(), database().modelSpace());
    // A null id stands for the current space.
    viewArx().regenOpenGLInstance(paperSpace, false);
    ASSERT_EQ(instances->ownerSpaceId(), paperSpace);
    viewArx().regenOpenGLInstance(KcDbObjectId::kNull, true);
    EXPECT_TRUE(instances->isBuilt());
    EXPECT_EQ(instances->ownerSpaceId(), database().currentSpaceId());
    EXPECT_NE(database().currentSpaceId(), paperSpace);
}

TEST_F(Regen, ResizeRegeneratesOnlyWhenTheWindowLeavesTheLogicGrid)
{
    const KcDbObjectId probe = addProbe(database().modelSpace());
    Ky::Regen(nullptr, 1.0, KcDbObjectId::kNull, true);
    ASSERT_EQ(KyProbeEntity::s_seen.size(), 1u);
    // The 200 x 100 units of the view fill the whole grid at one unit a
    // pixel: a smaller window stays inside it and only zooms, a larger one
    // leaves it.
    viewArx().setSize(100, 50, 0, 0);
    EXPECT_EQ(KyProbeEntity::s_seen.size(), 1u);
    EXPECT_DOUBLE_EQ(layoutView->GetVxlong(), 100.0);
    expectLogicMapping(*layoutView, kLogicSide / 200.0, KcGePoint2d(0, 0));

    viewArx().setSize(400, 200, 0, 0);
    ASSERT_EQ(KyProbeEntity::s_seen.size(), 2u) << "one regeneration";
    EXPECT_EQ(KyProbeEntity::s_seen[1].id, probe);
    // Re-based by the default factor: the view's 200 units take a
    // thirty-second of the grid.
    expectLogicMapping(*layoutView, kLogicSide / (200.0 * 32.0), KcGePoint2d(0, 0));
}

TEST_F(Regen, ALayoutThatDoesNotOpenRegeneratesNothing)
{
    const KcGeMatrix3d mapping = layoutView->GetMatDToL();
    KcDbObjectId layer;
    {
        KcDbSymbolTablePointer<KcDbLayerTable> layers(&database(), KcDb::kForRead);
        ASSERT_EQ(layers.m_pObject->getAt("0", layer), Kcad::eOk);
    }
    addProbe(database().modelSpace());
    Ky::Regen(nullptr, -1.0, layer, true);
    EXPECT_TRUE(KyProbeEntity::s_seen.empty());
    EXPECT_EQ(layoutView->GetMatDToL(), mapping);

    // Nor without a document.
    Ky::SetActiveDoc(nullptr);
    Ky::Regen(nullptr, -1.0, KcDbObjectId::kNull, true);
    EXPECT_TRUE(KyProbeEntity::s_seen.empty());
    EXPECT_EQ(layoutView->GetMatDToL(), mapping);
}

TEST_F(Regen, ViewportFrozenLayersDrawPaperSpaceWithoutSharedInstances)
{
    const KcDbObjectId shared = addBlock("Shared");
    KcDbBlockTableRecord::cast(KyIdList::GetObjectPointer(shared))->setIsInstanceworldDraw(true);
    const KcDbObjectId layout = addPaperLayout(false);
    addViewportFreezing(paperSpace, "Hidden");
    addViewportFreezing(database().modelSpace(), "Hidden");
    addProbe(paperSpace);
    addProbe(database().modelSpace());
    std::vector<bool> instancedWhileDrawing;
    KyProbeEntity::s_hook = [&] { instancedWhileDrawing.push_back(instanced(shared)); };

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
    const KcDbObjectId probe = addProbe(database().modelSpace());
    Ky::Regen(nullptr, -1.0, KcDbObjectId::kNull, false);
    ASSERT_EQ(KyProbeEntity::s_seen.size(), 1u);
    // Away from where the view's logic mapping was made, 3 units per pixel.
    bool regen = false;
    layoutView->ZoomW(KcGePoint3d(100 - 300, 50 - 150, 0), KcGePoint3d(100 + 300, 50 + 150, 0), regen);
    const KcGeMatrix3d oldDrawingToLogic = layoutView->GetMatDToL();

    Ky::RegenSearchSapce(nullptr, -1.0);

    // The window's 600 units take a thirty-second of the grid.
    expectLogicMapping(*layoutView, kLogicSide / (600.0 * 32.0), KcGePoint2d(100, 50));
    ASSERT_NE(layoutView->GetMatDToL(), oldDrawingToLogic);
    // The probe's line from (0, 0) to (1, 1) is filed where the new mapping
    // puts it, and nothing was drawn again.
    const std::vector<SpaceData::stuGraphUnit*> units = storedUnits(handle);
    ASSERT_EQ(units.size(), 1u);
    const SpaceData::stuGraphUnit* line = units[0];
    EXPECT_EQ(line->llEntityId, probe.asOldId());
    const KcGePoint2d corner = layoutView->DToL(KcGePoint2d(0, 0));
    EXPECT_NEAR(line->dX, corner.x, 1.0);
    EXPECT_NEAR(line->dY, corner.y, 1.0);
    EXPECT_EQ(KyProbeEntity::s_seen.size(), 1u) << "nothing is drawn again";
}
} // namespace
