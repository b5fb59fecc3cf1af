// Paper-space viewports of a document's paper layout drawing the model space
// through their rectangles.

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "../database/KyDrawingFixture.h"
#include "KcDbBlockReference.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbExtents.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLayout.h"
#include "KcDbLine.h"
#include "KcDbViewport.h"
#include "KyDispalyTable.h"
#include "KyDocArx.h"
#include "KyLayoutViewportComponent.h"
#include "KyProbeEntity.h"
#include "KyRegen.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"
#include "resbuf.h"

// A document whose model space holds probes on layers "A" and "B", drawn
// into the model layout's display, and a paper layout "Sheet" shown in the
// document. The viewports look at the model area about (0.5, 0.5).
class ViewportDrawing : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The probe class must be registered before probes are made; s_seen is static and shared,
        // so it is cleared for each test.
        KyProbeEntity::registerClass();
        KyProbeEntity::s_seen.clear();
        doc = std::make_unique<KyDocArx>();
        layerA = addSymbolRecord<KcDbLayerTable>(&database(), "A", new KcDbLayerTableRecord());
        layerB = addSymbolRecord<KcDbLayerTable>(&database(), "B", new KcDbLayerTableRecord());
        probeA = addProbe(layerA);
        probeB = addProbe(layerB);
        // The paper block record is linked to the "Sheet" layout through addToLayoutDict; sheetId
        // is the layout's id, not the block record's.
        paper = addSymbolRecord<KcDbBlockTable>(&database(), "*Paper_Space", new KcDbBlockTableRecord());
        auto* layout = new KcDbLayout();
        layout->setLayoutName("Sheet");
        ASSERT_EQ(layout->addToLayoutDict(&database(), paper), Kcad::eOk);
        sheetId = layout->objectId();
        layout->close();
    }
    void TearDown() override
    {
        // The document is released before the engine fixture tears down.
        doc.reset();
        KyProbeEntity::s_seen.clear();
        EngineTest::TearDown();
    }

    KcDbDatabase& database() { return doc->DataBase(); }
    KcDbObjectId addProbe(const KcDbObjectId& layer)
    {
        const KcDbObjectId id = appendTo(database().modelSpace(), new KyProbeEntity());
        KcDbObjectPointer<KcDbEntity> open(id, KcDb::kForWrite);
        // The write pointer closes the probe when `open` leaves scope at the return.
        open.m_pObject->setLayer(layer);
        return id;
    }
    // A viewport of the sheet showing the model area 20 x 10 about (0.5, 0.5)
    // in the rectangle 200 x 100 about `centre`, freezing `frozenLayer` when given.
    KcDbObjectId addViewport(const KcGePoint3d& centre, bool on, const char* frozenLayer = nullptr)
    {
        auto* viewport = new KcDbViewport();
        viewport->setCenterPoint(centre);
        viewport->setWidth(200);
        viewport->setHeight(100);
        // A view height of 10 in a rectangle 100 high is 10 paper units per model unit, so the 200
        // width shows 20 model units.
        viewport->setViewHeight(10);
        viewport->setViewCenter(KcGePoint2d(0.5, 0.5));
        if (on)
            viewport->setOn();
        const KcDbObjectId id = appendTo(paper, viewport);
        if (frozenLayer) {
            KcDbObjectPointer<KcDbViewport> open(id, KcDb::kForWrite);
            // Group 1001 names the application and group 1003 carries a layer name; the list ends
            // at 0.
            resbuf* items = Ky::kcutBuildList(1001, "ACAD", 1003, frozenLayer, 0);
            open.m_pObject->setXData(items);
            Ky::kcutRelRb(items);
        }
        return id;
    }
    // The model layout was made before the drawing had its document: its
    // display comes with the first request, as when a layout is switched to.
    void drawModel()
    {
        // The display handle must exist before the space data is built into it.
        KcDbLayoutImp::GetViewprotComponent(database().modelSpaceLayoutId())->CreateDisplayHandle();
        Ky::BulidSpaceData(database().modelSpaceLayoutId(), -1.0, true, -1.0, nullptr, 0, nullptr, false);
    }
    void show(const KcDbObjectId& layoutId)
    {
        KyLayoutViewportComponent* component = KcDbLayoutImp::GetViewprotComponent(layoutId);
        ASSERT_NE(component, nullptr);
        component->CreateDisplayHandle();
        ASSERT_NE(component->DisplayHandle(), nullptr);
        // Making the layout's display current is what lets drawSheet draw; with the model layout
        // current, nothing is drawn through the viewports.
        doc->DispalyTable()->SetCurDisplayData(component->DisplayHandle());
    }
    // How often each probe drew while the sheet was drawn.
    std::map<KcDbObjectId, int> drawSheet()
    {
        // Clearing first makes the counts cover this draw alone, one entry in s_seen per draw of a
        // probe.
        KyProbeEntity::s_seen.clear();
        Ky::BulidSpaceData(sheetId, -1.0, true, 0.0, nullptr, 0, nullptr, false);
        std::map<KcDbObjectId, int> counts;
        for (const KyProbeEntity::Seen& seen : KyProbeEntity::s_seen)
            ++counts[seen.id];
        return counts;
    }
    bool frozen(const KcDbObjectId& layer)
    {
        KcDbObjectPointer<KcDbLayerTableRecord> open(layer, KcDb::kForRead);
        return open.m_pObject->isFrozen();
    }

    std::unique_ptr<KyDocArx> doc;
    KcDbObjectId layerA, layerB, probeA, probeB, paper, sheetId;
};

TEST_F(ViewportDrawing, EachViewportLeavesOutTheLayersItFreezesAndOnlyOnOnes)
{
    drawModel();
    show(sheetId);
    // The centres are 300 apart and each rectangle is 200 wide, so the three viewports do not
    // overlap.
    addViewport(KcGePoint3d(100, 50, 0), true, "A");
    addViewport(KcGePoint3d(400, 50, 0), true);
    const KcDbObjectId off = addViewport(KcGePoint3d(700, 50, 0), false);
    std::map<KcDbObjectId, int> counts = drawSheet();
    EXPECT_EQ(counts[probeA], 1) << "drawn only through the viewport that does not freeze A";
    EXPECT_EQ(counts[probeB], 2) << "the switched-off viewport draws nothing";
    EXPECT_FALSE(frozen(layerA)) << "the freeze lasts only while the viewport draws";
    KcDbExtents extents;
    KcDbObjectPointer<KcDbViewport> viewport(off, KcDb::kForRead);
    EXPECT_EQ(viewport.m_pObject->getGeomExtents(extents, false), Kcad::eOk) << "off, it still has extents";

    KyProbeEntity::s_seen.clear();
    // The model draw sees both probes again, so the freeze did not stay on layer A.
    drawModel();
    EXPECT_EQ(KyProbeEntity::s_seen.size(), 2u) << "the model space draws both";
}

TEST_F(ViewportDrawing, NothingIsDrawnWhileTheDocumentShowsTheModelSpace)
{
    drawModel();
    show(database().modelSpaceLayoutId());
    addViewport(KcGePoint3d(100, 50, 0), true);
    EXPECT_TRUE(drawSheet().empty());
}

TEST_F(ViewportDrawing, OnlyExactBlockReferencesAreSeenThroughAViewport)
{
    const KcDbObjectId block = addSymbolRecord<KcDbBlockTable>(&database(), "B1", new KcDbBlockTableRecord());
    // Block B1 holds one line and is referenced once from model space, beside a loose line, so
    // only one of the two model entities is a block reference.
    appendTo(block, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0)));
    const KcDbObjectId reference = appendTo(database().modelSpace(), new KcDbBlockReference(KcGePoint3d(0, 0, 0), block));
    appendTo(database().modelSpace(), new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0)));
    drawModel();
    const KcDbObjectId id = addViewport(KcGePoint3d(100, 50, 0), true);
    KcDbObjectPointer<KcDbViewport> viewport(id, KcDb::kForRead);
    const KcDbViewportImp* imp = viewport.m_pObject->getViewportImp();

    KcGeMatrix3d matrix;
    KcArray<KcDbObjectId> ids;
    KcArray<KcGePoint2d> corners;
    show(database().modelSpaceLayoutId());
    // The call succeeds even when it collects nothing.
    ASSERT_TRUE(imp->collectVisibleModelEntities(matrix, ids, corners));
    EXPECT_TRUE(ids.isEmpty() && corners.isEmpty()) << "not while the model space is shown";

    show(sheetId);
    ASSERT_TRUE(imp->collectVisibleModelEntities(matrix, ids, corners));
    // Of the two model entities, only the block reference is collected.
    ASSERT_EQ(ids.length(), 1);
    EXPECT_EQ(ids[0], reference);
    // The corners are the 200 x 100 rectangle about (100, 50), from the lower-left corner up,
    // across and down.
    ASSERT_EQ(corners.length(), 4);
    EXPECT_EQ(corners[0], KcGePoint2d(0, 0));
    EXPECT_EQ(corners[1], KcGePoint2d(0, 100));
    EXPECT_EQ(corners[2], KcGePoint2d(200, 100));
    EXPECT_EQ(corners[3], KcGePoint2d(200, 0));
    // The matrix maps the model view centre (0.5, 0.5) onto the viewport's centre (100, 50).
    const KcGePoint3d centre = KcGePoint3d(0.5, 0.5, 0).transformBy(matrix);
    EXPECT_NEAR(centre.x, 100, 1e-9);
    EXPECT_NEAR(centre.y, 50, 1e-9);
}
