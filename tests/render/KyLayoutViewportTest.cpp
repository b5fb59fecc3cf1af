/*
 * Tests how KyLayoutViewport and its composite build display handles for layouts: the paper
 * sheet's size, margins and origin taken from the layout's plot settings, the view record's window
 * fitted around that sheet, and the model layout zoomed onto its drawing. The fixture opens a
 * fresh document per test and adds a paper-space block, a layout bound to it, a viewport record
 * named Paper and a layout background entity in a block of its own. paperViewport links a new
 * viewport to that record; each test then calls CreateDisplayHandle and reads back the sheet, the
 * record's window and the view's middle. The composite case uses counting components to see which
 * children are called and deleted.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "KcDbAbstractViewTableRecordImp.h"
#include "KcDbLayout.h"
#include "KcDbLayoutBackground.h"
#include "KcDbLine.h"
#include "KcDbViewportTable.h"
#include "KcDbViewportTableRecord.h"
#include "KyDispalyTable.h"
#include "KyDisplay.h"
#include "KyDocArx.h"
#include "KyIdList.h"
#include "KyLayoutViewport.h"
#include "KyLayoutViewportComposite.h"
#include "KyViewData.h"

namespace
{
// Compares both coordinates within 1e-6, since sheet and window values come out of floating-point
// scaling.
void expectNear(const KcGePoint2d& actual, const KcGePoint2d& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6);
    EXPECT_NEAR(actual.y, expected.y, 1e-6);
}

// An engine document and, in its drawing, a paper-space layout with its own
// view record and paper sheet entity.
class LayoutViewport : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        doc = std::make_unique<KyDocArx>();
        paperSpace = addSymbolRecord<KcDbBlockTable>(&database(), "*Paper_Space", new KcDbBlockTableRecord());
        auto* layout = new KcDbLayout();
        // addKcDbObject fills layoutId, which layout() and plot() use to reopen the layout
        // afterwards.
        ASSERT_EQ(database().addKcDbObject(layoutId, layout), Kcad::eOk);
        layout->setBlockTableRecordId(paperSpace);
        layout->close();
        recordId = addSymbolRecord<KcDbViewportTable>(&database(), "Paper", new KcDbViewportTableRecord());
        sheetId = appendTo(addSymbolRecord<KcDbBlockTable>(&database(), "Sheets", new KcDbBlockTableRecord()),
                           new KcDbLayoutBackground());
    }
    void TearDown() override
    {
        // The document is destroyed first, while the engine state EngineTest set up still stands.
        doc.reset();
        EngineTest::TearDown();
    }

    KcDbDatabase& database() { return doc->DataBase(); }
    KcDbLayout* layout() { return KcDbLayout::cast(KyIdList::GetObjectPointer(layoutId)); }
    // A portrait A4 sheet at the custom scale 1 : 1.
    static void a4AtFullSize(KcDbLayout& settings)
    {
        settings.setPlotPaperSize(210.0, 297.0);
        settings.setCustomPrintScale(1.0, 1.0);
        settings.setUseStandardScale(false);
    }
    // Changes the layout's plot settings.
    template <class Change>
    void plot(Change change)
    {
        // The layout is open for write only while change runs; open's scope ends with this call.
        KcDbObjectPointer<KcDbLayout> open(layoutId, KcDb::kForWrite);
        change(*open.m_pObject);
    }
    void addLine(const KcDbObjectId& blockId, const KcGePoint3d& from, const KcGePoint3d& to)
    {
        appendTo(blockId, new KcDbLine(from, to));
    }
    // A viewport over the paper layout, its record and sheet, linked to the
    // record.
    std::unique_ptr<KyLayoutViewport> paperViewport()
    {
        auto viewport = std::make_unique<KyLayoutViewport>(layout()->getLayoutImp(), recordId, nullptr, sheetId,
                                                           KcDbObjectId::kNull);
        // Registers the viewport on its record, so the record can reach the viewport built over
        // it.
        recordImp()->SetLayoutViewport(viewport.get());
        return viewport;
    }
    KcDbAbstractViewTableRecordImp* recordImp()
    {
        return KcDbViewportTableRecord::cast(KyIdList::GetObjectPointer(recordId))->getAbstractViewTableRecordImp();
    }
    // The record's window: centre, width and height.
    void window(KcGePoint2d& center, double& width, double& height)
    {
        KcDbObjectPointer<KcDbViewportTableRecord> record(recordId, KcDb::kForRead);
        center = record.m_pObject->centerPoint();
        width = record.m_pObject->width();
        height = record.m_pObject->height();
    }
    const KcDbLayoutBackground& sheet()
    {
        return *KcDbLayoutBackground::cast(KyIdList::GetObjectPointer(sheetId));
    }
    // The drawing point in the middle of the viewport's view.
    static KcGePoint2d middleOf(KyLayoutViewport& viewport)
    {
        KyViewData& view = *KyLayoutViewport::ViewDataOf(viewport.DisplayHandle());
        // Halves the view's device extents and maps that device point back into drawing
        // coordinates with VToD.
        return view.VToD(KcGePoint2d(view.GetVxlong() / 2.0, view.GetVylong() / 2.0));
    }

    std::unique_ptr<KyDocArx> doc;
    KcDbObjectId paperSpace;
    KcDbObjectId layoutId;
    KcDbObjectId recordId;
    KcDbObjectId sheetId;
};

TEST_F(LayoutViewport, ARotatedSheetSwapsItsSidesAndTurnsItsMargins)
{
    addLine(paperSpace, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 10, 0));
    plot([](KcDbLayout& settings) {
        a4AtFullSize(settings);
        settings.setPlotPaperMargins(5, 6, 7, 8);
        // Rotating by 90 degrees turns the 210 by 297 paper into a 297 by 210 sheet.
        settings.setPlotRotation(KcDbPlotSettings::k90degrees);
    });
    std::unique_ptr<KyLayoutViewport> viewport = paperViewport();
    CNoCheckViewportWhenUpDisplayForKcDbAbstractViewTableRecord anyRecord(recordImp());
    viewport->CreateDisplayHandle();

    ASSERT_NE(viewport->DisplayHandle(), nullptr);
    EXPECT_EQ(sheet().width(), 297.0);
    EXPECT_EQ(sheet().height(), 210.0);
    // The margins set as 5, 6, 7, 8 come back after the rotation as left 8, bottom 5, right 6, top
    // 7.
    EXPECT_EQ((std::vector<double>{sheet().left(), sheet().bottom(), sheet().right(), sheet().top()}),
              (std::vector<double>{8, 5, 6, 7}));
    // The printable area's corner lies at the origin.
    expectNear(KcGePoint2d(sheet().origin().x, sheet().origin().y), KcGePoint2d(-8, -5));
    // The window holds the sheet widened by a tenth on every side, and the
    // square display zoomed onto it gave its own height back.
    KcGePoint2d center;
    double width = 0, height = 0;
    window(center, width, height);
    // 297 plus a tenth on each side gives 356.4, and the height matches it instead of being 210
    // times 1.2.
    EXPECT_NEAR(width, 297.0 * 1.2, 1e-9);
    EXPECT_NEAR(height, 297.0 * 1.2, 1e-9);
    // The centre is the sheet's middle measured from its origin: (-8 + 148.5, -5 + 105) = (140.5,
    // 100).
    expectNear(center, KcGePoint2d(-8 + 297.0 / 2, -5 + 210.0 / 2));
    expectNear(middleOf(*viewport), center);

    // A second call changes nothing.
    void* handle = viewport->DisplayHandle();
    {
        // Shrinking the record's width to 1 makes any refit visible; the width still being 1
        // afterwards shows the second call left the window alone.
        KcDbObjectPointer<KcDbViewportTableRecord> record(recordId, KcDb::kForWrite);
        record.m_pObject->setWidth(1.0);
    }
    viewport->CreateDisplayHandle();
    EXPECT_EQ(viewport->DisplayHandle(), handle);
    window(center, width, height);
    EXPECT_EQ(width, 1.0);
}

TEST_F(LayoutViewport, PrintScaleComesFromTheCustomScaleInPaperUnits)
{
    addLine(paperSpace, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 10, 0));
    // Each case gives the units, the custom denominator and the expected sheet width: 210 times 2
    // in millimetres, the same over 25.4 for inches, and a zero denominator leaving 210 unscaled.
    struct
    {
        KcDbPlotSettings::PlotPaperUnits units;
        double denominator;
        double sheetWidth;
    } cases[] = {
        {KcDbPlotSettings::kMillimeters, 2.0, 420.0},
        {KcDbPlotSettings::kInches, 2.0, 210.0 * 2.0 / 25.4},
        {KcDbPlotSettings::kMillimeters, 0.0, 210.0},
    };
    // Starts from a portrait A4 at 1 : 1 with the standard scale switched off, so the custom scale
    // set in each case is the one read.
    plot(a4AtFullSize);
    for (const auto& c : cases) {
        plot([&](KcDbLayout& settings) {
            settings.setPlotPaperUnits(c.units);
            // Only the second value counts.
            settings.setCustomPrintScale(7.0, c.denominator);
        });
        // A fresh viewport per case rebuilds the sheet from the settings just written.
        std::unique_ptr<KyLayoutViewport> viewport = paperViewport();
        viewport->CreateDisplayHandle();
        EXPECT_NEAR(sheet().width(), c.sheetWidth, 1e-9);
        // The height follows the width in the A4 proportion 297 : 210.
        EXPECT_NEAR(sheet().height(), c.sheetWidth * 297.0 / 210.0, 1e-9);
    }
    // The standard scale when chosen.
    plot([](KcDbLayout& settings) {
        // With the standard scale on, its factor 3 takes over: 210 times 3 gives 630.
        settings.setUseStandardScale(true);
        settings.setStdScale(3.0);
    });
    paperViewport()->CreateDisplayHandle();
    EXPECT_NEAR(sheet().width(), 630.0, 1e-9);
}

TEST_F(LayoutViewport, ADegeneratePaperIsFittedToTheDrawingWithoutZoomingTheDisplay)
{
    addLine(paperSpace, KcGePoint3d(0, 0, 0), KcGePoint3d(100, 50, 0));
    {
        KcDbObjectPointer<KcDbLayoutBackground> open(sheetId, KcDb::kForWrite);
        // The sheet starts as a 20 by 20 square at the origin with no margins.
        open.m_pObject->setPaper(KcGePoint3d(0, 0, 0), 20, 20, 0, 0, 0, 0);
    }
    plot([](KcDbLayout& settings) { settings.setPlotPaperSize(9.5, 297.0); });
    std::unique_ptr<KyLayoutViewport> viewport = paperViewport();
    CNoCheckViewportWhenUpDisplayForKcDbAbstractViewTableRecord anyRecord(recordImp());
    viewport->CreateDisplayHandle();

    // 20 x 20 over 100 x 50: the smaller ratio 0.2 makes it 100 x 100 about
    // the drawing's centre.
    EXPECT_NEAR(sheet().width(), 100.0, 1e-9);
    expectNear(KcGePoint2d(sheet().origin().x, sheet().origin().y), KcGePoint2d(0, -25));
    KcGePoint2d center;
    double width = 0, height = 0;
    window(center, width, height);
    // The 100 by 100 sheet widened by a tenth on each side gives 120 in both directions, centred
    // on (50, 25).
    EXPECT_NEAR(width, 120.0, 1e-9);
    EXPECT_NEAR(height, 120.0, 1e-9);
    expectNear(center, KcGePoint2d(50, 25));
    const KcGePoint2d middle = middleOf(*viewport);
    EXPECT_GT(std::abs(middle.x - 50.0) + std::abs(middle.y - 25.0), 1.0) << "no display update was asked for";
}

TEST_F(LayoutViewport, ModelSpaceZoomsTheActiveRecordOntoTheDrawingOnce)
{
    // The line spans 100 by 50 drawing units around the centre (60, 45).
    addLine(database().modelSpace(), KcGePoint3d(10, 20, 0), KcGePoint3d(110, 70, 0));
    KcDbLayout* model = KcDbLayout::cast(KyIdList::GetObjectPointer(doc->GetCurLayoutId()));
    ASSERT_NE(model, nullptr);
    auto* viewport = dynamic_cast<KyLayoutViewport*>(model->getLayoutImp()->CreateDefOneViewport());
    ASSERT_NE(viewport, nullptr);
    // Points recordId at the model viewport's active record so window() reads that record.
    recordId = viewport->ActiveViewRecordId();
    KcGePoint2d center;
    double width = 0, height = 0;
    window(center, width, height);
    // The drawing's 100 x 50 units in the square display.
    expectNear(center, KcGePoint2d(60, 45));
    EXPECT_NEAR(width, 100.0, 1e-9);
    // The 100 wide drawing sets both sides of the square window, and unlike the paper cases
    // nothing is widened by a tenth.
    EXPECT_NEAR(height, 100.0, 1e-9);
    // Here the view's middle does match the window, so the display was zoomed onto it.
    expectNear(middleOf(*viewport), center);
    EXPECT_EQ(viewport->getBlockTableRecordId(), database().modelSpace());
    EXPECT_EQ(viewport->GeLayoutId(), doc->GetCurLayoutId());
    EXPECT_NE(KcDbLayoutBackground::cast(KyIdList::GetObjectPointer(viewport->LayoutBackgroundId())), nullptr)
        << "the model layout has its own sheet";
}

TEST_F(LayoutViewport, TheRebuiltDrawingShowsItsModelLayoutInTheDocumentsView)
{
    // Rebuilding the database gives the current model layout a component whose handle is the
    // display table's current one and whose traits view is the document's.
    database().ReInit();
    KyLayoutViewportComponent* model = KcDbLayoutImp::GetViewprotComponent(doc->GetCurLayoutId());
    ASSERT_NE(model, nullptr);
    void* handle = model->DisplayHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(doc->DispalyTable()->DisplayHandle(), handle);
    EXPECT_EQ(KyDisplay::TraitsView(handle), doc->GetView());

    // A new viewport hands the old handle back to the table, which forgets
    // it as its current one, and lists the new one in its place.
    std::vector<void*> before;
    doc->DispalyTable()->GetAllDisplayHandle(before);
    KcDbLayout::cast(KyIdList::GetObjectPointer(doc->GetCurLayoutId()))->getLayoutImp()->CreateDefOneViewport();
    std::vector<void*> after;
    doc->DispalyTable()->GetAllDisplayHandle(after);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(doc->DispalyTable()->DisplayHandle(), nullptr);
}

// A component that counts its destruction.
class CountedComponent : public KyLayoutViewportComponent
{
public:
    explicit CountedComponent(int& deleted) : m_deleted(deleted) {}
    // Counts into the caller's integer, so destruction can be checked after the object is gone.
    ~CountedComponent() override { ++m_deleted; }
    void CreateDisplayHandle() override { ++created; }
    // Returns itself so that a non-null handle from a child can be told apart from the composite's
    // null answer.
    void* DisplayHandle() override { return this; }
    KcDbObjectId ActiveViewRecordId() override { return KcDbObjectId::kNull; }
    KcDbObjectId LayoutBackgroundId() override { return KcDbObjectId::kNull; }
    KcDbObjectId DwgBackgroundId() override { return KcDbObjectId::kNull; }
    KcDbObjectId getBlockTableRecordId() override { return KcDbObjectId::kNull; }
    KcDbObjectId GeLayoutId() override { return KcDbObjectId::kNull; }
    int created = 0;

private:
    int& m_deleted;
};

// A composite its test can fill.
class FilledComposite : public KyLayoutViewportComposite
{
public:
    // Pushes straight into the composite's own child list, null entries included.
    void add(KyLayoutViewportComponent* child) { m_children->push_back(child); }
};

TEST_F(LayoutViewport, ACompositeWithoutActiveChildAnswersNothingAndOwnsItsChildren)
{
    int deleted = 0;
    auto* composite = new FilledComposite();
    auto* first = new CountedComponent(deleted);
    composite->add(first);
    composite->add(nullptr);
    composite->add(new CountedComponent(deleted));
    // The call reaches the first child, and the null entry after it causes no failure.
    composite->CreateDisplayHandle();
    EXPECT_EQ(first->created, 1);
    // Though each child answers a non-null handle, the composite answers null, as none of its
    // children is active.
    EXPECT_EQ(composite->DisplayHandle(), nullptr);
    EXPECT_TRUE(composite->ActiveViewRecordId().isNull());
    EXPECT_TRUE(composite->DwgBackgroundId().isNull());
    EXPECT_TRUE(composite->GeLayoutId().isNull());
    KyLayoutViewportComponent* asComponent = composite;
    // Deleting through the base pointer frees both non-null children and skips the null entry,
    // giving a count of 2.
    delete asComponent;
    EXPECT_EQ(deleted, 2);
}
} // namespace
