#include <gtest/gtest.h>

#include <cmath>

#include "KcDbDatabase.h"
#include "KcDbObjectPointer.h"
#include "KcDbViewportTableRecord.h"
#include "KyFakeFilePlugins.h"
#include "KyWindowedControlFixture.h"
#include "KyZoomFunctions.h"
#include "sutOpenFileParam.h"

namespace
{
using KyDrawFileGl = WindowedControlTest;

// A DWG plug-in whose drawings saved the view centred on (50, 25), 200 wide
// and 100 high.
class SavedViewDwg : public KyFakeDwg
{
public:
    Kcad::ErrorStatus readDwgFile(KcDbDatabase* database, const char* fileName, int value, bool flag,
                                  const char* text, Kcad::ReadContent content, const NameMap& mapName,
                                  Ky::stuReadDwgParam* param) override
    {
        KyFakeDwg::readDwgFile(database, fileName, value, flag, text, content, mapName, param);
        KcDbObjectPointer<KcDbViewportTableRecord> record(database->getCurrentViewportId(), KcDb::kForWrite);
        if (record.m_openStatus != Kcad::eOk)
            return record.m_openStatus;
        record.m_pObject->setCenterPoint(KcGePoint2d(50, 25));
        record.m_pObject->setWidth(200);
        record.m_pObject->setHeight(100);
        return Kcad::eOk;
    }
};

struct Shown
{
    KcGePoint3d center;
    double width;
    double height;
};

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

TEST_F(KyDrawFileGl, SavingWithTheViewFirstStoresTheShownWindowInTheViewportRecord)
{
    KyFakeFileFormat format;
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
