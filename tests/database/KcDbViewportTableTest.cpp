/*
 * Tests viewport table records: their defaults, what a copy filer carries, the history of earlier
 * views the implementation keeps, and how closing a record that asks for an update zooms a layout
 * viewport. The ViewDisplayUpdate fixture builds a document whose viewport table holds one record
 * linked to a TestLayoutViewport of 200 by 100 pixels, zoomed to one unit per pixel about the
 * origin. closeWithUpdate opens that record for write, sets its window and raises the update
 * request. The zoom happens at the close when the pointer leaves scope. Unless the check is
 * suspended, a close zooms only after makeCurrentViewport has made the record the active viewport
 * of the current layout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "KcDbAbstractViewTableRecordImp.h"
#include "KcDbViewportTableRecordImp.h"
#include "KyStoredUnits.h"
#include "KyDrawingFixture.h"
#include "KyProbeEntity.h"
#include "KyDocArx.h"
#include "KyLayoutViewport.h"
#include "KyTestDisplay.h"
#include "KyLayoutViewportComponent.h"
#include "KyTableFixture.h"
#include "KyViewData.h"
#include "KcDbLayout.h"
#include "KyDabebaseSystemVariable.h"

namespace
{
// Makes `viewportId` the active viewport of a new current layout showing
// model space, and returns the layout.
KcDbObjectId makeCurrentViewport(KcDbDatabase& database, const KcDbObjectId& viewportId)
{
    // The layout is added, pointed at model space and closed before its id is given to
    // SetActiveViewportId; setting it as the current layout then makes the record the active
    // viewport of the current layout.
    auto* layout = new KcDbLayout();
    KcDbObjectId layoutId;
    EXPECT_EQ(database.addKcDbObject(layoutId, layout), Kcad::eOk);
    layout->setBlockTableRecordId(database.modelSpace());
    layout->close();
    EXPECT_TRUE(KcDbLayoutImp::SetActiveViewportId(layoutId, viewportId));
    database.getImpDatabase()->SysVar()->SetCurLayoutId(layoutId);
    return layoutId;
}

// Thirty degrees in radians, pi/6; the twist test gives both the screen's view angle and the
// record's twist this value.
constexpr double kThirtyDegrees = 0.52359877559829887;

TEST(KcDbViewportTableRecord, NewRecordHasTheViewAndDrawingAidDefaults)
{
    KcDbViewportTableRecord record;
    EXPECT_EQ(record.width(), 100.0);
    EXPECT_EQ(record.height(), 100.0);
    EXPECT_EQ(record.lensLength(), 50.0);
    EXPECT_EQ(record.viewDirection(), KcGeVector3d(0, 0, 1));
    KcGePoint3d origin(5, 5, 5);
    KcGeVector3d xAxis;
    KcGeVector3d yAxis;
    // The origin goes in as (5, 5, 5), so the check below proves getUcs wrote the world origin
    // over it.
    EXPECT_EQ(record.getUcs(origin, xAxis, yAxis), Kcad::eOk);
    EXPECT_EQ(origin, KcGePoint3d(0, 0, 0));
    EXPECT_EQ(xAxis, KcGeVector3d(1, 0, 0));
    EXPECT_EQ(yAxis, KcGeVector3d(0, 1, 0));
    EXPECT_EQ(record.ambientLightColor().colorIndex(), 1);
    EXPECT_TRUE(record.isDefaultLightingOn());
    EXPECT_EQ(record.defaultLightingType(), 1);
    EXPECT_EQ(record.renderMode(), 0);
    EXPECT_FALSE(record.perspectiveEnabled());

    EXPECT_EQ(record.circleSides(), 1000);
    EXPECT_EQ(record.gridMajor(), 5);
    EXPECT_EQ(record.gridIncrements(), KcGePoint2d(0.5, 0.5));
    EXPECT_EQ(record.snapIncrements(), KcGePoint2d(0.5, 0.5));
    EXPECT_EQ(record.lowerLeftCorner(), KcGePoint2d(0, 0));
    EXPECT_EQ(record.upperRightCorner(), KcGePoint2d(0, 0));
    EXPECT_TRUE(record.iconEnabled());
    EXPECT_TRUE(record.iconAtOrigin());
    EXPECT_TRUE(record.isGridBoundToLimits());
    EXPECT_TRUE(record.isGridAdaptive());
    EXPECT_TRUE(record.fastZoomsEnabled());
    EXPECT_FALSE(record.gridEnabled());
    EXPECT_FALSE(record.snapEnabled());
    EXPECT_FALSE(record.isometricSnapEnabled());
    EXPECT_FALSE(record.ucsFollowMode());
    EXPECT_FALSE(record.isUcsSavedWithViewport());
    EXPECT_FALSE(record.isGridSubdivisionRestricted());
    EXPECT_FALSE(record.isGridFollow());
}

// The copy filer carries the view fields set here; the grid flag set on the source is not carried,
// so the target keeps its default of off.
TEST(KcDbViewportTableRecord, FilingMovesTheViewFieldsButNotTheDrawingAids)
{
    KcDbViewportTableRecord source;
    source.setGridEnabled(true);
    source.setCenterPoint(KcGePoint2d(3, 4));
    source.setWidth(12.0);
    source.setHeight(6.0);
    source.setViewTwist(0.5);
    source.setTarget(KcGePoint3d(1, 2, 3));
    source.setFrontClipEnabled(true);
    source.setRenderMode(KcDbAbstractViewTableRecord::kHiddenLine);
    source.setDefaultLightingType(KcGiViewportTraits::kBackLighting);
    source.setElevation(7.0);
    KcCmColor green;
    green.setColorIndex(3);
    source.setAmbientLightColor(green);

    KcDbViewportTableRecord target;
    // ASSERT stops here if filing fails, since the checks below would otherwise only read a fresh
    // record's defaults.
    ASSERT_EQ(fileThrough(KcDb::kCopyFiler, source, target), Kcad::eOk);
    EXPECT_EQ(target.centerPoint(), KcGePoint2d(3, 4));
    EXPECT_EQ(target.width(), 12.0);
    EXPECT_EQ(target.height(), 6.0);
    EXPECT_EQ(target.viewTwist(), 0.5);
    EXPECT_EQ(target.target(), KcGePoint3d(1, 2, 3));
    EXPECT_TRUE(target.frontClipEnabled());
    EXPECT_EQ(target.renderMode(), KcDbAbstractViewTableRecord::kHiddenLine);
    EXPECT_EQ(target.defaultLightingType(), KcGiViewportTraits::kBackLighting);
    EXPECT_EQ(target.elevation(), 7.0);
    EXPECT_EQ(target.ambientLightColor(), green);
    EXPECT_FALSE(target.gridEnabled());
}

TEST(KcDbAbstractViewTableRecordImp, HistoryKeepsElevenViewsAndSkipsRepeatedUnforcedKinds)
{
    KcDbViewportTableRecord record;
    KcDbAbstractViewTableRecordImp* imp = record.getAbstractViewTableRecordImp();
    // Twelve modify-opens leave eleven views, the most the history keeps.
    for (int i = 0; i < 12; ++i)
        record.openedForModify(&record);
    EXPECT_EQ(imp->historySize(), 11u);

    KcDbViewportTableRecord other;
    KcDbAbstractViewTableRecordImp* second = other.getAbstractViewTableRecordImp();
    EXPECT_TRUE(second->PushData(KcDbAbstractViewTableRecordImp::kPrvDisplayChange, false));
    // A second push of the same kind with force false is refused, so the history stays at one
    // entry.
    EXPECT_FALSE(second->PushData(KcDbAbstractViewTableRecordImp::kPrvDisplayChange, false));
    EXPECT_EQ(second->historySize(), 1u);

    // While a view is being saved, changes save nothing more.
    EXPECT_TRUE(second->BeginSavePrvData(KcDbAbstractViewTableRecordImp::kPrvDisplayChange, true));
    other.openedForModify(&other);
    EXPECT_EQ(second->historySize(), 2u);
    second->EndSavePrvData();

    // Copies of the implementation share the history.
    KcDbAbstractViewTableRecordImp copy(*second);
    KcGePoint2d center;
    double width = 0.0;
    double height = 0.0;
    double twist = 0.0;
    // PopData on the copy takes the newest entry, and the original's count falls from two to one.
    EXPECT_TRUE(copy.PopData(center, width, height, twist));
    EXPECT_EQ(second->historySize(), 1u);
}

class ViewRecord : public TablesTest
{
};

TEST_F(ViewRecord, PrvViewRestoresTheNewestSavedViewAndDoesNothingWithoutOne)
{
    auto* record = new KcDbViewportTableRecord();
    const KcDbObjectId id = addRecord<KcDbViewportTable>("Side", record);
    KcDbAbstractViewTableRecordImp* imp = record->getAbstractViewTableRecordImp();
    // With automatic graphics update off, a close only clears the update request and leaves every
    // display alone.
    database->getImpDatabase()->SetAutoUpdateGraphics(false);

    // With an empty history PrvView leaves the width at its default of 100 and pops nothing; the
    // null id only has to return.
    KcDbAbstractViewTableRecordImp::PrvView(id);
    EXPECT_EQ(imp->m_width, 100.0);
    EXPECT_EQ(imp->historySize(), 0u);
    KcDbAbstractViewTableRecordImp::PrvView(KcDbObjectId::kNull);

    KcGePoint2d center(1, 2);
    double twist = 0.3;
    // The modify-open between the two SetData calls saves the 40 by 30 window about (1, 2) with
    // twist 0.3; the second call passes no twist, so the twist stays 0.3.
    KcDbAbstractViewTableRecordImp::SetData(id, 40.0, 30.0, center, &twist);
    record->openedForModify(record);
    KcGePoint2d moved(9, 9);
    KcDbAbstractViewTableRecordImp::SetData(id, 5.0, 6.0, moved, nullptr);
    EXPECT_EQ(imp->m_viewTwist, 0.3);

    // PrvView pops the saved view and writes it back into the record; writing it back saves no
    // view of its own, so the history ends empty with no save in progress.
    KcDbAbstractViewTableRecordImp::PrvView(id);
    KcDbObjectPointer<KcDbViewportTableRecord> reopened(id, KcDb::kForRead);
    ASSERT_EQ(reopened.m_openStatus, Kcad::eOk);
    EXPECT_EQ(reopened.m_pObject->centerPoint(), KcGePoint2d(1, 2));
    EXPECT_EQ(reopened.m_pObject->width(), 40.0);
    EXPECT_EQ(reopened.m_pObject->height(), 30.0);
    EXPECT_EQ(reopened.m_pObject->viewTwist(), 0.3);
    EXPECT_EQ(imp->historySize(), 0u) << "restoring saved no view";
    EXPECT_FALSE(imp->IsSavePrvDataing());

    // Switched off, the record saves nothing.
    KcDbAbstractViewTableRecordImp::RecordPrvViweData(id, false);
    EXPECT_FALSE(imp->PushData(KcDbAbstractViewTableRecordImp::kPrvDisplayChange, true));
}

// A layout viewport that shows one view data of 200 by 100 pixels.
class TestLayoutViewport : public KyLayoutViewport
{
public:
    // The view is built with no document and null ids; the overrides give it the test display's
    // handle and whatever layout id is held in the field.
    TestLayoutViewport() : KyLayoutViewport(nullptr, KcDbObjectId::kNull, nullptr, KcDbObjectId::kNull, KcDbObjectId::kNull) {}
    void* DisplayHandle() override { return display.handle; }
    KcDbObjectId GeLayoutId() override { return layout; }

    // The document point in the middle of the view.
    KcGePoint2d middle() const { return view.VToD(KcGePoint2d(100, 50)); }

    TestDisplay display{200.0, 100.0};
    // display is declared before view, so it is built before view binds to its view data.
    KyViewData& view = display.viewData();
    KcDbObjectId layout;
};

void expectPoint(const KcGePoint2d& actual, const KcGePoint2d& expected)
{
    // Zoom arithmetic rounds, so each coordinate is checked to within 1e-9.
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

// A document whose database holds a viewport table with one record linked
// to a test layout viewport of 200 by 100 pixels.
class ViewDisplayUpdate : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        KyProbeEntity::registerClass();
        doc.reset(new KyDocArx());
        KcDbDatabase& db = doc->DataBase();
        auto* table = new KcDbViewportTable();
        KcDbObjectId tableId;
        ASSERT_EQ(db.addKcDbObject(tableId, table), Kcad::eOk);
        // The closed record stays in the database, and record and imp are used through the tests
        // until TearDown resets doc.
        record = new KcDbViewportTableRecord();
        record->setName("*Active");
        ASSERT_EQ(table->add(recordId, record), Kcad::eOk);
        record->close();
        table->close();
        imp = record->getAbstractViewTableRecordImp();
        imp->SetLayoutViewport(&viewport);
        // One unit per pixel about the origin.
        bool regen = false;
        // ZoomW over 200 by 100 units on 200 by 100 pixels gives one unit per pixel; s_seen is
        // cleared so only draws made by a test are counted.
        viewport.view.ZoomW(KcGePoint3d(-100, -50, 0), KcGePoint3d(100, 50, 0), regen);
        KyProbeEntity::s_seen.clear();
    }

    void TearDown() override
    {
        KyProbeEntity::s_seen.clear();
        // The document is released before the engine fixture is torn down.
        doc.reset();
        EngineTest::TearDown();
    }

    // Sets the record's window and closes it after asking for an update.
    void closeWithUpdate(const KcGePoint2d& center, double width, double height, double twist = 0.0)
    {
        // The pointer closes the record when this method returns, and that close handles the
        // update request set below.
        KcDbObjectPointer<KcDbViewportTableRecord> open(recordId, KcDb::kForWrite);
        ASSERT_EQ(open.m_openStatus, Kcad::eOk);
        open.m_pObject->setCenterPoint(center);
        open.m_pObject->setWidth(width);
        open.m_pObject->setHeight(height);
        open.m_pObject->setViewTwist(twist);
        open.m_pObject->setIsUpDisplay(true);
    }

    std::unique_ptr<KyDocArx> doc;
    TestLayoutViewport viewport;
    KcDbViewportTableRecord* record = nullptr;
    KcDbObjectId recordId;
    KcDbAbstractViewTableRecordImp* imp = nullptr;
};

TEST_F(ViewDisplayUpdate, OnlyTheCurrentViewportZoomsUnlessTheCheckIsSuspended)
{
    // The record's layout is not current yet, so the close leaves the view centred on the origin
    // but still clears the request; an explicit UpDisplay likewise returns eNotApplicable and
    // clears it.
    closeWithUpdate(KcGePoint2d(10, 20), 4.0, 2.0);
    expectPoint(viewport.middle(), KcGePoint2d(0, 0));
    EXPECT_FALSE(imp->IsUpDisplay());
    imp->SetIsUpDisplay(true);
    EXPECT_EQ(imp->UpDisplay(), Kcad::eNotApplicable);
    EXPECT_FALSE(imp->IsUpDisplay());
    {
        // The guard suspends the viewport check for this scope, so this close zooms to (10, 20);
        // the check is on again once the guard is gone.
        CNoCheckViewportWhenUpDisplayForKcDbAbstractViewTableRecord guard(imp);
        closeWithUpdate(KcGePoint2d(10, 20), 4.0, 2.0);
    }
    expectPoint(viewport.middle(), KcGePoint2d(10, 20));
    EXPECT_TRUE(imp->IsCheckViewport());

    makeCurrentViewport(doc->DataBase(), recordId);
    // Without a request the close of the current viewport leaves the screen.
    viewport.view.ZoomOffset(100, 0);
    const KcGePoint2d panned = viewport.middle();
    {
        KcDbObjectPointer<KcDbViewportTableRecord> open(recordId, KcDb::kForRead);
    }
    expectPoint(viewport.middle(), panned);
    // A read-open record takes the request.
    {
        KcDbObjectPointer<KcDbViewportTableRecord> open(recordId, KcDb::kForRead);
        open.m_pObject->setIsUpDisplay(true);
    }
    expectPoint(viewport.middle(), KcGePoint2d(10, 20));
}

TEST_F(ViewDisplayUpdate, TwistedWindowIsZoomedAndTheRecordTakesBackTheScreensView)
{
    makeCurrentViewport(doc->DataBase(), recordId);
    // The screen already has the record's twist, so the zoom is about the twisted window.
    viewport.view.SetViewAng(kThirtyDegrees);
    closeWithUpdate(KcGePoint2d(10, 20), 4.0, 2.0, kThirtyDegrees);
    // Corners (10, 20) -/+ (2, 1) turned 30 degrees about the centre span
    // 8.7679492 to 11.2320508 and 18.1339746 to 21.8660254; the taller side
    // fills the view.
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    viewport.view.GetVisibleDocOrthRect(minX, minY, maxX, maxY, false);
    EXPECT_NEAR(minY, 18.1339746, 1e-6);
    EXPECT_NEAR(maxY, 21.8660254, 1e-6);
    EXPECT_NEAR((minX + maxX) / 2, 10.0, 1e-9);

    // After the zoom the record is rewritten from the screen's view, so its size follows the 2:1
    // pixel shape rather than the 4 by 2 window asked for.
    KcDbObjectPointer<KcDbViewportTableRecord> open(recordId, KcDb::kForRead);
    ASSERT_EQ(open.m_openStatus, Kcad::eOk);
    EXPECT_NEAR(open.m_pObject->centerPoint().x, 10.0, 1e-9);
    EXPECT_NEAR(open.m_pObject->centerPoint().y, 20.0, 1e-9);
    // The taller side decides: 3.7320508 units over 100 pixels, 200 wide.
    EXPECT_NEAR(open.m_pObject->height(), 3.7320508, 1e-6);
    EXPECT_NEAR(open.m_pObject->width(), 7.4641016, 1e-6);
    EXPECT_NEAR(open.m_pObject->viewTwist(), kThirtyDegrees, 1e-12);
}

TEST_F(ViewDisplayUpdate, RegenerationFollowsTheZoomOnlyWhenRegenerateOnCloseIsSet)
{
    // The record shows the layout's own viewport, 200 by 100 pixels at one
    // unit per pixel about the origin.
    const KcDbObjectId layout = makeCurrentViewport(doc->DataBase(), recordId);
    // The layout's own viewport component replaces the fixture's viewport as the record's target,
    // and its view data is sized and zoomed like the fixture's.
    auto* shown = dynamic_cast<KyLayoutViewport*>(KcDbLayoutImp::GetViewprotComponent(layout));
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->DisplayHandle(), nullptr);
    imp->SetLayoutViewport(shown);
    KyViewData& view = *KyLayoutViewport::ViewDataOf(shown->DisplayHandle());
    bool regen = false;
    view.setViewSize(200.0, 100.0, regen);
    view.ZoomW(KcGePoint3d(-100, -50, 0), KcGePoint3d(100, 50, 0), regen);
    // The probe in model space records each draw in s_seen, so any regeneration shows up there.
    const KcDbObjectId probeId = appendTo(doc->DataBase().modelSpace(), new KyProbeEntity());
    // 10^9 units leave the logic grid the view started with: the zoom moves
    // the grid onto the window and asks for a regeneration.
    imp->SetIsAutoRegenWhenClose(false);
    // With regeneration on close off, the 1e9 zoom only marks a regeneration as needed and draws
    // nothing.
    closeWithUpdate(KcGePoint2d(0, 0), 1e9, 1e9);
    EXPECT_TRUE(imp->IsNeedRegen());
    EXPECT_TRUE(KyProbeEntity::s_seen.empty());

    // The same window lies in the moved grid.
    imp->SetIsAutoRegenWhenClose(true);
    closeWithUpdate(KcGePoint2d(0, 0), 1e9, 1e9);
    EXPECT_FALSE(imp->IsNeedRegen());
    EXPECT_TRUE(KyProbeEntity::s_seen.empty());

    // A 1e11 window leaves the grid again, and with regeneration on close set, the close redraws.
    closeWithUpdate(KcGePoint2d(0, 0), 1e11, 1e11);
    // The layout's model space is drawn anew, once, into the zoomed view,
    // which was re-based with the default factor first: its 2e11 by 1e11
    // units take a thirty-second of the grid.
    ASSERT_EQ(KyProbeEntity::s_seen.size(), 1u);
    EXPECT_EQ(KyProbeEntity::s_seen[0].id, probeId);
    EXPECT_EQ(storedEntityIds(shown->DisplayHandle()), std::vector<int64_t>{probeId.asOldId()})
        << "drawn into the viewport's display";
    // The document-to-logic x scale is 1073741824 over 32 times 2e11, that is 1073741824 / 6.4e12,
    // about 1.6777e-4, checked to a relative 1e-12.
    const double scale = 1073741824.0 / (32.0 * 2e11);
    EXPECT_NEAR(view.GetMatDToL().entry[0][0], scale, scale * 1e-12);
    EXPECT_FALSE(imp->IsNeedRegen());
}

TEST_F(ViewDisplayUpdate, WithoutAutomaticGraphicsUpdateACloseOnlyClearsTheRequest)
{
    // The record is current here, so only the switched-off graphics update keeps the view centred
    // on the origin.
    makeCurrentViewport(doc->DataBase(), recordId);
    doc->DataBase().getImpDatabase()->SetAutoUpdateGraphics(false);
    closeWithUpdate(KcGePoint2d(10, 20), 4.0, 2.0);
    expectPoint(viewport.middle(), KcGePoint2d(0, 0));
    EXPECT_FALSE(imp->IsUpDisplay());
}
} // namespace
