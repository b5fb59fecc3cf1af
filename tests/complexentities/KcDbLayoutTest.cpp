/*
 * Tests the layout object and the layout manager against a running engine. They cover which names
 * count as the model space, when a layout may join a database's layout dictionary, and what view
 * state a new database's model layout owns. They also cover how switching the current layout swaps
 * the document's shown display and resizes the target layout's view. LayoutManagerTest makes a
 * document the active one, binds a manager to its database and adds a paper layout "Sheet" before
 * each test, then clears the active document before destroying it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "COcxDoc.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbDictionary.h"
#include "KcDbDwgBackground.h"
#include "KcDbLayout.h"
#include "KcDbLayoutBackground.h"
#include "KcDbLayoutManager.h"
#include "KcDbObjectPointer.h"
#include "KcDbViewportTableRecord.h"
#include "KyDispalyTable.h"
#include "KyDocumentFunctions.h"
#include "KyEngineFixture.h"
#include "KyIdList.h"
#include "KyLayoutViewport.h"
#include "KyViewBase.h"
#include "KyViewData.h"

using Layout = EngineTest;

namespace
{
TEST_F(Layout, OnlyTheNameModelInAnyCaseIsTheModelSpace)
{
    // The match ignores case but must cover the whole name, so "Model2" and "Mode" fail, and the
    // empty name is not model space either.
    const struct
    {
        const char* name;
        bool model;
    } cases[] = {{"Model", true}, {"mODEL", true}, {"MODEL", true}, {"Model2", false}, {"", false}, {"Mode", false}};
    for (const auto& c : cases) {
        KcDbLayout layout;
        layout.setLayoutName(c.name);
        EXPECT_EQ(layout.IsModelSpace(), c.model) << c.name;
        // The public object and its implementation object are both asked, so they must agree for
        // each name.
        EXPECT_EQ(layout.getLayoutImp()->IsModelSpace(), c.model) << c.name;
    }
    KcDbLayout layout;
    layout.setLayoutName("Model");
    // A null name leaves the layout with an empty name rather than keeping "Model"; the getter
    // overwrites the "x" placed beforehand, so it writes even an empty result.
    layout.setLayoutName(nullptr);
    KyStringA name("x");
    layout.getLayoutName(name);
    EXPECT_EQ(name, "");
    EXPECT_TRUE(layout.getViewportArray().isEmpty());
}

TEST_F(Layout, AddingToTheLayoutDictionaryNeedsANameAndAFreshLayout)
{
    KcDbDatabase database;
    auto layout = std::make_unique<KcDbLayout>();
    // Without a name the add is refused with eInvalidInput and the block table record id stays
    // null.
    EXPECT_EQ(layout->addToLayoutDict(&database, database.modelSpace()), Kcad::eInvalidInput);
    EXPECT_TRUE(layout->getBlockTableRecordId().isNull()) << "nothing changes";

    layout->setLayoutName("Sheet");
    ASSERT_EQ(layout->addToLayoutDict(&database, database.modelSpace()), Kcad::eOk);
    // Once added, the layout is ended with close at the end of the test instead of being deleted,
    // so the unique_ptr gives it up here.
    KcDbLayout* added = layout.release();
    EXPECT_EQ(added->getBlockTableRecordId(), database.modelSpace());
    KcDbObjectPointer<KcDbDictionary> layouts(database.layoutDictionaryId(), KcDb::kForRead);
    ASSERT_EQ(layouts.m_openStatus, Kcad::eOk);
    KcDbObjectId found;
    ASSERT_EQ(layouts.m_pObject->getAt("Sheet", found), Kcad::eOk);
    EXPECT_EQ(found, added->objectId());
    // A layout already in a database cannot be added a second time.
    EXPECT_EQ(added->addToLayoutDict(&database, database.modelSpace()), Kcad::eAlreadyInDb);
    added->close();
}

TEST_F(Layout, ANewDatabasesModelLayoutOwnsAViewWithItsOwnRecordAndBackgrounds)
{
    KcDbDatabase database;
    const KcDbObjectId modelId = database.modelSpaceLayoutId();
    ASSERT_TRUE(modelId.isValid());
    // The component is found by layout id through the static lookup; its active view record must
    // be the database's current viewport.
    KyLayoutViewportComponent* component = KcDbLayoutImp::GetViewprotComponent(modelId);
    ASSERT_NE(component, nullptr);
    const KcDbObjectId recordId = component->ActiveViewRecordId();
    EXPECT_EQ(database.getCurrentViewportId(), recordId);
    KcDbObjectPointer<KcDbViewportTableRecord> record(recordId, KcDb::kForRead);
    ASSERT_EQ(record.m_openStatus, Kcad::eOk);
    // The owner is the database object itself, not a viewport table.
    EXPECT_EQ(record.m_pObject->ownerId(), database.objectId()) << "the record is in no table";
    // Each background id must resolve to an object of the right class, since cast yields null
    // otherwise.
    EXPECT_NE(KcDbLayoutBackground::cast(KyIdList::GetObjectPointer(component->LayoutBackgroundId())), nullptr);
    EXPECT_NE(KcDbDwgBackground::cast(KyIdList::GetObjectPointer(component->DwgBackgroundId())), nullptr);
    EXPECT_EQ(component->getBlockTableRecordId(), database.modelSpace());
    EXPECT_EQ(component->GeLayoutId(), modelId);
}

// An engine document whose drawing has a paper layout next to the model.
class LayoutManagerTest : public EngineTest
{
protected:
    // The document must exist and be active before the manager is bound to its database; the paper
    // layout goes in through addToLayoutDict like in the plain tests, and its id is kept in
    // paperId.
    void SetUp() override
    {
        EngineTest::SetUp();
        doc.reset(new COcxDoc(nullptr));
        Ky::SetActiveDoc(doc.get());
        manager.SetDatabase(&database());
        auto* layout = new KcDbLayout();
        layout->setLayoutName("Sheet");
        ASSERT_EQ(layout->addToLayoutDict(&database(), database().modelSpace()), Kcad::eOk);
        paperId = layout->objectId();
        layout->close();
    }
    void TearDown() override
    {
        // The active document is cleared first so the global pointer never points at a freed
        // document.
        Ky::SetActiveDoc(nullptr);
        doc.reset();
        EngineTest::TearDown();
    }
    KcDbDatabase& database() { return doc->DataBase(); }

    std::unique_ptr<COcxDoc> doc;
    KcDbLayoutManager manager;
    KcDbObjectId paperId;
};

TEST_F(LayoutManagerTest, TheCurrentLayoutAgainOrAnUnknownNameChangesNothing)
{
    const KcDbObjectId modelId = database().modelSpaceLayoutId();
    ASSERT_EQ(manager.currentLayoutId(), modelId);
    // The shown display handle is kept to prove that none of the refused calls below swaps the
    // display.
    void* shown = doc->DispalyTable()->DisplayHandle();
    EXPECT_EQ(manager.setCurrentLayoutId(modelId), Kcad::eLayoutAlreadyCurrent);
    EXPECT_EQ(manager.setCurrentLayout("nope"), Kcad::eInvalidInput);
    EXPECT_EQ(manager.setCurrentLayout(nullptr), Kcad::eInvalidInput);
    EXPECT_EQ(manager.currentLayoutId(), modelId);
    EXPECT_EQ(doc->DispalyTable()->DisplayHandle(), shown);

    // A manager never given a database refuses every switch and reports a null current layout.
    KcDbLayoutManager unbound;
    EXPECT_EQ(unbound.setCurrentLayoutId(modelId), Kcad::eInvalidInput);
    EXPECT_EQ(unbound.setCurrentLayout("Model"), Kcad::eInvalidInput);
    EXPECT_TRUE(unbound.currentLayoutId().isNull());
}

TEST_F(LayoutManagerTest, SwitchingShowsTheLayoutsOwnDisplay)
{
    // Besides changing the current layout id, the switch makes the paper component's display the
    // document's shown one and its active view record the current viewport.
    ASSERT_EQ(manager.setCurrentLayout("sheet"), Kcad::eOk) << "layout keys ignore case";
    EXPECT_EQ(manager.currentLayoutId(), paperId);
    KyLayoutViewportComponent* component = KcDbLayoutImp::GetViewprotComponent(paperId);
    ASSERT_NE(component, nullptr);
    ASSERT_NE(component->DisplayHandle(), nullptr);
    EXPECT_EQ(doc->DispalyTable()->DisplayHandle(), component->DisplayHandle());
    EXPECT_EQ(database().getCurrentViewportId(), component->ActiveViewRecordId());
    // Switching back shows the model layout's own handle, so each layout keeps a separate display.
    ASSERT_EQ(manager.setCurrentLayout("Model"), Kcad::eOk);
    EXPECT_EQ(doc->DispalyTable()->DisplayHandle(),
              KcDbLayoutImp::GetViewprotComponent(database().modelSpaceLayoutId())->DisplayHandle());
}
TEST_F(LayoutManagerTest, ALayoutShownInAWiderWindowKeepsItsCentreAndScale)
{
    // The window is 1000x500 while the paper view is first sized 800x600 and zoomed, and its
    // centre and world units per pixel are recorded before the switch.
    doc->GetView()->setSize(1000, 500, 0, 0);
    KyLayoutViewportComponent* component = KcDbLayoutImp::GetViewprotComponent(paperId);
    ASSERT_NE(component, nullptr);
    KyViewData* view = KyLayoutViewport::ViewDataOf(component->DisplayHandle());
    ASSERT_NE(view, nullptr);
    bool regen = false;
    view->setViewSize(800, 600, regen);
    view->ZoomW(KcGePoint3d(0, 0, 0), KcGePoint3d(800, 600, 0), regen);
    // Maps the view's pixel centre to drawing coordinates, e.g. pixel (400, 300) while the view is
    // 800x600.
    const auto middle = [view] { return view->VToD(KcGePoint2d(view->GetVxlong() / 2, view->GetVylong() / 2)); };
    const KcGePoint2d before = middle();
    const double perPixel = view->VlongToDlong(1.0);

    // After the switch the view takes the window's 1000x500 size but keeps the old scale and
    // centre, so the wider window shows more drawing at the sides instead of stretching it.
    ASSERT_EQ(manager.setCurrentLayoutId(paperId), Kcad::eOk);
    EXPECT_EQ(view->GetVxlong(), 1000.0);
    EXPECT_EQ(view->GetVylong(), 500.0);
    EXPECT_NEAR(view->VlongToDlong(1.0), perPixel, 1e-9) << "the old scale";
    EXPECT_NEAR(middle().x, before.x, 1e-6) << "the old centre";
    EXPECT_NEAR(middle().y, before.y, 1e-6);
}
} // namespace
