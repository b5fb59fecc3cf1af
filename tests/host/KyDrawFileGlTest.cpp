/*
 * Tests that reading a drawing into the windowed control shows the right area, and that writing
 * stores that area back. The area shown is a requested zoom window, the view saved in a DWG, or
 * the drawing's extents when the saved centre is NaN or the file is DXF. The fake plug-ins are
 * locals in each test: each draws a 100 by 50 line, and the DWG one also sets a saved view.
 * shownBy reads the visible document bounds back from the view, so every check compares a centre
 * and a size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "KcDbDatabase.h"
#include "KcDbObjectPointer.h"
#include "KcDbViewportTableRecord.h"
#include "KyFakeFilePlugins.h"
#include "plugins/KyFakeDrawing.h"
#include "KyWindowedControlFixture.h"
#include "KyZoomFunctions.h"
#include "sutOpenFileParam.h"

namespace
{
using KyDrawFileGl = WindowedControlTest;

// A DWG plug-in whose drawings hold a line from (0, 0) to (100, 50) and saved
// the view centred on `center`, 200 wide, 100 high and turned by `twist`.
class SavedViewDwg : public KyFakeDwg
{
public:
    Kcad::ErrorStatus readDwgFile(KcDbDatabase* database, const char* fileName, int value, bool flag,
                                  const char* text, Kcad::ReadContent content, const NameMap& mapName,
                                  Ky::stuReadDwgParam* param) override
    {
        // The base read runs first, so the line and the saved view are added after it.
        KyFakeDwg::readDwgFile(database, fileName, value, flag, text, content, mapName, param);
        const Kcad::ErrorStatus drawn = kyFakeDrawingLine(database, KcGePoint3d(0, 0, 0), KcGePoint3d(100, 50, 0));
        if (drawn != Kcad::eOk)
            return drawn;
        // The saved view lives in the current viewport record, and a failure to open it becomes
        // the read's status.
        KcDbObjectPointer<KcDbViewportTableRecord> record(database->getCurrentViewportId(), KcDb::kForWrite);
        if (record.m_openStatus != Kcad::eOk)
            return record.m_openStatus;
        record.m_pObject->setCenterPoint(center);
        record.m_pObject->setWidth(200);
        record.m_pObject->setHeight(100);
        record.m_pObject->setViewTwist(twist);
        return Kcad::eOk;
    }

    // The default centre (50, 25) is the middle of the line, so the 200 by 100 view spans x from
    // -50 to 150.
    KcGePoint2d center = KcGePoint2d(50, 25);
    double twist = 0.0;
};

// A DXF plug-in whose drawings hold a line from (0, 0) to (100, 50); like
// the real one it reads no view.
class LineDxf : public KyFakeDxf
{
public:
    int read(KcDbDatabase* database, const char* fileName) override
    {
        KyFakeDxf::read(database, fileName);
        return kyFakeDrawingLine(database, KcGePoint3d(0, 0, 0), KcGePoint3d(100, 50, 0)) == Kcad::eOk ? 0 : 3;
    }
};

struct Shown
{
    KcGePoint3d center;
    double width;
    double height;
};

// The centre is the midpoint of the two corners and the sizes are absolute differences, so corner
// order does not matter: corners (-50, -25) and (150, 75) give centre (50, 25) and width 200.
Shown shownBy(KyViewData* view)
{
    KcGePoint3d p1, p2;
    view->GetViewDocBound(p1, p2);
    return {KcGePoint3d((p1.x + p2.x) / 2, (p1.y + p2.y) / 2, 0), std::fabs(p2.x - p1.x), std::fabs(p2.y - p1.y)};
}
} // namespace

TEST_F(KyDrawFileGl, AZoomWindowTooSmallIsIgnoredAndTheSavedViewShown)
{
    SavedViewDwg dwg;
    // The first window's corners differ only by 1e-5 in z, so it is too small and the saved view
    // stays. The third window, from (10, 5) to (50, 25), gives centre (30, 15) and width 40.
    const struct
    {
        const char* name;
        bool zoomWindow;
        KcGePoint3d corner2;
        KcGePoint3d center;
        double width;
    } cases[] = {
        {"corners 1e-5 apart", true, KcGePoint3d(10, 5, 1e-5), KcGePoint3d(50, 25, 0), 200},
        {"zoom window not asked for", false, KcGePoint3d(40, 20, 0), KcGePoint3d(50, 25, 0), 200},
        {"a window wide enough", true, KcGePoint3d(50, 25, 0), KcGePoint3d(30, 15, 0), 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sutOpenFileParam param;
        param.zoomWindow = c.zoomWindow;
        param.corner1 = KcGePoint3d(10, 5, 0);
        param.corner2 = c.corner2;
        ASSERT_TRUE(KyDraw::ReadFile("plan.dwg", control, 0x301C0, true, &param, false, true));
        const Shown shown = shownBy(view());
        EXPECT_NEAR(shown.center.x, c.center.x, 1e-6);
        EXPECT_NEAR(shown.center.y, c.center.y, 1e-6);
        // The view is 2:1 like the window, so the window fills it.
        EXPECT_NEAR(shown.width, c.width, c.width * 1e-6);
    }
}

TEST_F(KyDrawFileGl, TheSavedViewBringsItsTwistAndAnUnsetCentreShowsTheExtents)
{
    SavedViewDwg dwg;
    dwg.twist = 0.25;
    ASSERT_TRUE(KyDraw::ReadFile("plan.dwg", control, 0x301C0, true, nullptr, false, true));
    EXPECT_DOUBLE_EQ(view()->GetViewAng(), 0.25);

    // A saved centre that is not a number: the whole drawing is shown.
    dwg.twist = 0.0;
    // A NaN x makes the saved centre unusable, so the extents are shown instead.
    dwg.center = KcGePoint2d(std::numeric_limits<double>::quiet_NaN(), 25);
    ASSERT_TRUE(KyDraw::ReadFile("plan.dwg", control, 0x301C0, true, nullptr, false, true));
    const Shown shown = shownBy(view());
    // The extents of the line from (0, 0) to (100, 50) are centred on (50, 25).
    EXPECT_NEAR(shown.center.x, 50, 1e-6);
    EXPECT_NEAR(shown.center.y, 25, 1e-6);
    // The 100 x 50 drawing fills the 2:1 view.
    EXPECT_NEAR(shown.width, 100, 1e-6);
}

// The viewport record after a DXF read is that of a new drawing (100 wide at
// the origin), no view of the drawing: the drawing opens at its extents.
TEST_F(KyDrawFileGl, ADxfDrawingOpensAtItsExtents)
{
    LineDxf dxf;
    ASSERT_TRUE(KyDraw::ReadFile("plan.dxf", control, 0x301C0, true, nullptr, false, true));
    // One read by the DXF fake shows that it, not a DWG reader, loaded the file.
    EXPECT_EQ(dxf.reads.count, 1);
    const Shown shown = shownBy(view());
    EXPECT_NEAR(shown.center.x, 50, 1e-6);
    EXPECT_NEAR(shown.center.y, 25, 1e-6);
    EXPECT_NEAR(shown.width, 100, 1e-6);
}

TEST_F(KyDrawFileGl, SavingWithTheViewFirstStoresTheShownWindowInTheViewportRecord)
{
    KyFakeFileFormat format;
    // Zooming to (0, 0) to (40, 20) moves the centre to (20, 10), away from the record's initial
    // view, so the later checks show the write changed the record.
    ASSERT_TRUE(Ky::ZoomW(0, 0, 0, 40, 20, 0, control->GetDoc()->KcApDoc()));
    const Shown shown = shownBy(view());
    const std::string path = engineFolder.file("x.kyweb");
    ASSERT_TRUE(KyDraw::WriteFile(path.c_str(), control, nullptr, false, true));
    EXPECT_EQ(format.writes.count, 1);
    KcDbObjectPointer<KcDbViewportTableRecord> record(control->getDatabase()->getCurrentViewportId(),
                                                      KcDb::kForRead);
    ASSERT_EQ(record.m_openStatus, Kcad::eOk);
    EXPECT_NEAR(record.m_pObject->width(), shown.width, 1e-9);
    EXPECT_NEAR(record.m_pObject->height(), shown.height, 1e-9);
    EXPECT_NEAR(record.m_pObject->centerPoint().x, shown.center.x, 1e-9);
    EXPECT_NEAR(record.m_pObject->centerPoint().y, shown.center.y, 1e-9);
    EXPECT_NEAR(shown.center.x, 20, 1e-6);
}
