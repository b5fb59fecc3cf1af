#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <glad/gl.h>

#include "CCmdRunDirector.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcGeMatrix3d.h"
#include "KernelData.h"
#include "Ky3d.h"
#include "KyBackGroundManage.h"
#include "KyCoordinateSystemDraw.h"
#include "KyDabebaseSystemVariable.h"
#include "KyDispalyTable.h"
#include "KyDisplay.h"
#include "KyDisplayBlockReocrdSpaces.h"
#include "KyDocArx.h"
#include "KyDrawEventManager.h"
#include "KyGlTestSupport.h"
#include "KyGridDraw.h"
#include "KyLayoutBackground.h"
#include "KyLayoutViewport.h"
#include "KyOpenGLWindows.h"
#include "KyRequireDisplay.h"
#include "KyViewArx.h"
#include "KyViewData.h"

namespace
{
// Counts the live buffers and vertex arrays among the names 1 .. `last` of
// the current context.
int liveObjects(uint32_t last)
{
    int live = 0;
    for (uint32_t name = 1; name <= last; ++name)
        live += (glIsBuffer(name) ? 1 : 0) + (glIsVertexArray(name) ? 1 : 0);
    return live;
}

// An engine document whose view has a window of 64 x 48 pixels and a current
// display handle showing one drawing unit a pixel, on black. Whole drawing
// units fall on pixel centres: the origin is the centre of column 32, row 24.
class KyViewArxGl : public ::testing::Test
{
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    void SetUp() override
    {
        KY_REQUIRE_DISPLAY();
        ASSERT_TRUE(window.ready());
        handle = KyDisplay::InitDisplay(view);
        ASSERT_NE(handle, nullptr);
        document.DispalyTable()->SetCurDisplayData(handle);
        viewData = KyLayoutViewport::ViewDataOf(handle);
        viewData->SetViewColor(KyPixel(0, 0, 0, 255));
        bool regen = false;
        viewData->ZoomW(KcGePoint3d(-32.5, -23.5, 0), KcGePoint3d(31.5, 24.5, 0), regen);
        variables = document.DataBase().getImpDatabase()->SysVar();
    }
    void TearDown() override
    {
        Ky::SetShowLayoutPaper(true);
        // The runner that main-thread calls made goes with the test.
        CCmdRunDirector::destroyInstance();
        if (!handle)
            return;
        document.DispalyTable()->SetCurDisplayData(nullptr);
        KyGLTmpSetCurrentContext current(view->getGLWindows());
        KyDisplay::Release(handle);
    }

    // One refresh paint; the frame as read at its end.
    const KyGlImage& paint()
    {
        view->KyOpenGlWindows_OnPaint();
        return capture.last();
    }
    // Runs `check` with the view's context current.
    template <class F>
    void withContext(F&& check)
    {
        KyGLTmpSetCurrentContext current(view->getGLWindows());
        check();
    }

    KyDocArx document;
    KyViewArx* view = document.GetViewArx();
    KyGlViewWindow window{view, kWidth, kHeight};
    KyGlFrameCapture capture{&document};
    void* handle = nullptr;
    KyViewData* viewData = nullptr;
    KyDabebaseSystemVariable* variables = nullptr;
};

TEST_F(KyViewArxGl, PaintRunsQueuedCallsAndWaitingEntitiesAndBuildsDrawerDataBeforeTheFrame)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    KyLayoutBackground* sheet = view->getKyLayoutBackgroundDraw();
    sheet->setShow(true);
    std::atomic<bool> ran{false};
    std::thread caller([&] { CCmdRunDirector::getInstance(true)->callMain([&] { ran = true; }, true); });
    caller.join();
    std::vector<bool> ranAtBackgroundPaint;
    std::vector<bool> sheetBuiltAtBackgroundPaint;
    std::unique_ptr<KyDrawEvent> listener(KyDrawEvent::create(
        KyDrawEvent::kBeforePaint,
        [&](KyDrawEventData*) {
            ranAtBackgroundPaint.push_back(ran);
            sheetBuiltAtBackgroundPaint.push_back(!sheet->needRebuild());
            return 0;
        },
        true, &document));
    listener->addListener();

    paint();

    EXPECT_EQ(ranAtBackgroundPaint, std::vector<bool>{true});
    EXPECT_EQ(sheetBuiltAtBackgroundPaint, std::vector<bool>{true});
    EXPECT_EQ(capture.frames(), 1);

    // The paint with the caller's matrices builds the drawers' data but runs
    // no timer work.
    sheet->clearCanche();
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_TRUE(view->OnPaint(identity, identity));
    EXPECT_FALSE(sheet->needRebuild());
}

TEST_F(KyViewArxGl, AWaitingMainThreadCallReturnsAfterAPaintRanIt)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    const std::thread::id openGlThread = std::this_thread::get_id();
    std::thread::id ranOn;
    std::atomic<bool> returned{false};
    std::thread caller([&] {
        CCmdRunDirector::getInstance(true)->callMain([&] { ranOn = std::this_thread::get_id(); }, false);
        returned = true;
    });
    for (int i = 0; i < 500 && !returned; ++i) {
        paint();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    caller.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(ranOn, openGlThread);
}

TEST_F(KyViewArxGl, GridLinesShowInTheirGreysUnderTheContentWhileGridModeIsOn)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_TRUE(variables->SetSysVar("SNAPUNIT", KcGePoint2d(10, 10), false));
    KyGridDraw* grid = view->getGridDraw();
    const struct
    {
        int mode;
        bool shown;
    } cases[] = {{1, true}, {0, false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(variables->SetSysVar("GRIDMODE", c.mode));
        grid->SetNeedRegen();
        const KyGlImage& frame = paint();
        EXPECT_FALSE(grid->needRegen());
        EXPECT_TRUE(grid->isBuilt());
        EXPECT_EQ(grid->gridMode(), c.mode);
        // 21 pixels a unit exceed the snap spacing of 10 twice: lines 10
        // apart, from x = -190 and y = -200, every fifth a major line: the
        // major column x = 10 (pixel 42) and row y = 0 (pixel 24).
        const int major = c.shown ? 50 : 0;
        const int minor = c.shown ? 20 : 0;
        EXPECT_TRUE(pixelIs(frame, 42, 9, major, major, major, 2)) << c.mode;
        EXPECT_TRUE(pixelIs(frame, 5, 24, major, major, major, 2)) << c.mode;
        for (int column : {2, 12, 22, 32, 52, 62})
            EXPECT_TRUE(pixelIs(frame, column, 9, minor, minor, minor, 2)) << c.mode << " column " << column;
        for (int row : {4, 14, 34, 44})
            EXPECT_TRUE(pixelIs(frame, 5, row, minor, minor, minor, 2)) << c.mode << " row " << row;
        EXPECT_TRUE(pixelIs(frame, 37, 9, 0, 0, 0)) << "between the lines";
    }
    // The first line each way is major and both directions end on a major
    // line: 6 x 64 pixels of region in whole major intervals of 50.
    const std::vector<float> majorLines = grid->vertices(true);
    const std::vector<float> minorLines = grid->vertices(false);
    ASSERT_FALSE(majorLines.empty());
    const KcGePoint3d firstMajor = viewData->SToD(KcGePoint3d(majorLines[0], majorLines[1], majorLines[2]));
    EXPECT_NEAR(firstMajor.x, -190.0, 1e-3);
    EXPECT_EQ((majorLines.size() / 6 - 2) * 4, minorLines.size() / 6) << "four minor lines between majors";
    const ky_cocos2d::Color4F minorColour = grid->minorColor();
    EXPECT_FLOAT_EQ(minorColour.r, 20.0f / 255.0f);
    EXPECT_FLOAT_EQ(grid->majorColor().g, 50.0f / 255.0f);
}

TEST_F(KyViewArxGl, AGridWithoutUsableSnapSpacingIsNotBuilt)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    KyGridDraw* grid = view->getGridDraw();
    ASSERT_TRUE(variables->SetSysVar("SNAPUNIT", KcGePoint2d(10, 10), false));
    grid->SetNeedRegen();
    paint();
    ASSERT_TRUE(grid->isBuilt());
    ASSERT_TRUE(variables->SetSysVar("SNAPUNIT", KcGePoint2d(0.0000005, 10), false));
    grid->SetNeedRegen();
    paint();
    EXPECT_FALSE(grid->isBuilt());
    EXPECT_TRUE(grid->vertices(false).empty());
    EXPECT_TRUE(grid->glSet(true).empty());
}

TEST_F(KyViewArxGl, UcsIconShowsAtTheUcsOriginTurnedWithItsXAxis)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    // Under the world system nothing shows.
    const KyGlImage& world = paint();
    for (int row = 0; row < kHeight; row += 2)
        for (int column = 0; column < kWidth; column += 2)
            ASSERT_TRUE(pixelIs(world, column, row, 0, 0, 0)) << column << ", " << row;

    // A UCS at world (0, -20) whose X axis is the world's Y axis (world to
    // UCS): the icon's corner at pixel (32, 44), its X arrow pointing up and
    // its Y arrow to the left.
    const KcGeMatrix3d ucsToWorld = KcGeMatrix3d::translation(KcGeVector3d(0, -20, 0)) *
                                    KcGeMatrix3d::rotation(std::acos(-1.0) / 2.0, KcGeVector3d::kZAxis);
    ASSERT_EQ(document.DataBase().setUcsMatrix(ucsToWorld.inverse()), Kcad::eOk);
    const KyGlImage& turned = paint();
    EXPECT_TRUE(pixelIs(turned, 32, 44 - 20, 255, 255, 255)) << "X shaft above the origin";
    EXPECT_TRUE(pixelIs(turned, 32 - 20, 44, 255, 255, 255)) << "Y shaft left of the origin";
    EXPECT_TRUE(pixelIs(turned, 32 + 20, 44, 0, 0, 0)) << "nothing along the world X axis";

    // Hidden, or in 3D mode, nothing shows.
    Ky3d::Ky3dBase* previous = Ky3d::Ky3dBase::instance();
    Ky3d::KyDraw3d threeD;
    Ky3d::Ky3dBase::init(&threeD);
    EXPECT_TRUE(pixelIs(paint(), 32, 24, 0, 0, 0));
    Ky3d::Ky3dBase::init(previous);
    view->getCoordinateSystemDraw()->setShow(false);
    EXPECT_TRUE(pixelIs(paint(), 32, 24, 0, 0, 0));
    view->getCoordinateSystemDraw()->setShow(true);
    EXPECT_TRUE(pixelIs(paint(), 32, 24, 255, 255, 255));
}

TEST_F(KyViewArxGl, PaperSheetShowsItsFillAndShadowInPaperSpace)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    viewData->setPaperSpace(true);
    KyLayoutBackground* sheet = view->getKyLayoutBackgroundDraw();
    // A sheet of 2000 x 1000 whose lower-right corner is the origin: s =
    // 11.4 and t = 23.94 units, the sheet in the upper left of the window,
    // its shadow below and right of it.
    sheet->setData(KcGePoint3d(-2000, 0, 0), 2000, 1000, 14, 14, 18, 18);
    sheet->setShow(true);
    const KyGlImage& shown = paint();
    const KyGlImage::Pixel background = shown.at(60, 44);
    EXPECT_TRUE(pixelIs(shown, 10, 15, 255, 255, 255)) << "fill";
    EXPECT_TRUE(pixelIs(shown, 20, 30, 64, 64, 64, 1)) << "bottom shadow";
    EXPECT_TRUE(pixelIs(shown, 38, 10, 64, 64, 64, 1)) << "right shadow";
    EXPECT_TRUE(pixelIs(shown, 18, 3, 128, 128, 128, 1)) << "printable area's right edge";
    EXPECT_FALSE(background.r == 255 || background.r == 64) << "outside the sheet";

    Ky::SetShowLayoutPaper(false);
    const KyGlImage& hidden = paint();
    for (auto at : {std::make_pair(10, 15), std::make_pair(20, 30), std::make_pair(38, 10)})
        EXPECT_TRUE(pixelIs(hidden, at.first, at.second, background.r, background.g, background.b))
            << at.first << ", " << at.second;
}

TEST_F(KyViewArxGl, DefaultSheetIsBuiltInRebasedCoordinates)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    KyLayoutBackground* sheet = view->getKyLayoutBackgroundDraw();
    sheet->setShow(true);
    withContext([&] { sheet->createCanche(viewData); });
    const std::vector<float> outline = sheet->vertices(KyLayoutBackground::kOutline);
    const std::vector<float> printable = sheet->vertices(KyLayoutBackground::kPrintable);
    EXPECT_EQ(outline.size() / 3, 8u);
    EXPECT_EQ(printable.size() / 3, 8u);
    EXPECT_EQ(sheet->vertices(KyLayoutBackground::kFill).size() / 3, 6u);
    EXPECT_EQ(sheet->vertices(KyLayoutBackground::kShadow).size() / 3, 12u);
    EXPECT_EQ(sheet->glSet(KyLayoutBackground::kShadow).indexCount, 12);
    // The printable area runs from (14, 18) to (283, 192) in drawing units.
    const KcGePoint3d first = viewData->SToD(KcGePoint3d(printable[0], printable[1], printable[2]));
    const KcGePoint3d third = viewData->SToD(KcGePoint3d(printable[9], printable[10], printable[11]));
    EXPECT_NEAR(first.x, 14.0, 1e-3);
    EXPECT_NEAR(first.y, 18.0, 1e-3);
    EXPECT_NEAR(third.x, 283.0, 1e-3);
    EXPECT_NEAR(third.y, 192.0, 1e-3);
    // The shadow's first corner: t right of and s below the sheet's corner.
    const std::vector<float> shadow = sheet->vertices(KyLayoutBackground::kShadow);
    const KcGePoint3d shadowCorner = viewData->SToD(KcGePoint3d(shadow[0], shadow[1], shadow[2]));
    EXPECT_NEAR(shadowCorner.x, 3.55509, 1e-4);
    EXPECT_NEAR(shadowCorner.y, -1.6929, 1e-4);
}

TEST_F(KyViewArxGl, DrawersDeleteTheNamesAClearFromAnotherThreadHandedOver)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    viewData->setPaperSpace(true);
    view->getKyLayoutBackgroundDraw()->setShow(true);
    ASSERT_TRUE(variables->SetSysVar("GRIDMODE", 1));
    view->getGridDraw()->SetNeedRegen();
    paint();
    const KyGLObjectSet fill = view->getKyLayoutBackgroundDraw()->glSet(KyLayoutBackground::kFill);
    const KyGLObjectSet grid = view->getGridDraw()->glSet(true);
    ASSERT_FALSE(fill.empty());
    ASSERT_FALSE(grid.empty());

    std::thread opener([&] { view->getBackGroundManage()->fireClearCanche(); });
    opener.join();
    EXPECT_TRUE(view->getKyLayoutBackgroundDraw()->glSet(KyLayoutBackground::kFill).empty());
    // Hidden, the sheet builds nothing new that could take the old names.
    view->getKyLayoutBackgroundDraw()->setShow(false);
    withContext([&] {
        EXPECT_TRUE(glIsBuffer(fill.vertexBuffer)) << "not deleted off the OpenGL thread";
        view->getKyLayoutBackgroundDraw()->createCanche(viewData);
        view->getGridDraw()->createCanche(viewData);
        for (uint32_t name : {fill.vertexBuffer, fill.indexBuffer, grid.vertexBuffer, grid.indexBuffer})
            EXPECT_FALSE(glIsBuffer(name)) << name;
        EXPECT_FALSE(glIsVertexArray(fill.vertexArray));
    });

    // A hundred file opens and paints leave no GL object behind.
    view->getKyLayoutBackgroundDraw()->setShow(true);
    view->getGridDraw()->SetNeedRegen();
    uint32_t last = 0;
    int before = 0;
    paint();
    withContext([&] { before = liveObjects(last = fill.vertexBuffer + 2000); });
    for (int round = 0; round < 100; ++round) {
        view->getBackGroundManage()->fireClearCanche();
        view->getGridDraw()->SetNeedRegen();
        paint();
    }
    withContext([&] { EXPECT_EQ(liveObjects(last), before); });
}

TEST_F(KyViewArxGl, DestroyingTheGlSideReleasesDrawersAndInstances)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    viewData->setPaperSpace(true);
    view->getKyLayoutBackgroundDraw()->setShow(true);
    view->getGridDraw()->SetNeedRegen();
    paint();
    const KyGLObjectSet fill = view->getKyLayoutBackgroundDraw()->glSet(KyLayoutBackground::kFill);
    ASSERT_FALSE(fill.empty());
    ASSERT_FALSE(view->getGridDraw()->glSet(true).empty());
    ASSERT_TRUE(view->getCoordinateSystemDraw()->hasGlObjects());
    ASSERT_NE(view->getOpenGLInstanceDraw(), nullptr);

    KyDisplayBlockReocrdSpaces* instances = view->getOpenGLInstanceDraw();
    instances->setBuilt(true);
    view->clearOpenGL();
    EXPECT_FALSE(instances->isBuilt());

    withContext([&] {
        view->onDestroyOpenGL();
        EXPECT_FALSE(glIsBuffer(fill.vertexBuffer));
        EXPECT_FALSE(glIsVertexArray(fill.vertexArray));
    });
    EXPECT_FALSE(view->getCoordinateSystemDraw()->hasGlObjects());
    EXPECT_EQ(view->getOpenGLInstanceDraw(), nullptr);
    EXPECT_FALSE(view->reRegenOneBlockRecord(document.DataBase().modelSpace()));
    view->regenOpenGLInstance(KcDbObjectId::kNull, true);
    view->invalidVboVaoEboForInstances();
    EXPECT_EQ(view->getOpenGLInstanceDraw(), nullptr);

    // The next paint in a context builds the drawers' GL data again.
    paint();
    EXPECT_FALSE(view->getKyLayoutBackgroundDraw()->glSet(KyLayoutBackground::kFill).empty());
    EXPECT_FALSE(view->getGridDraw()->glSet(true).empty());
    EXPECT_TRUE(view->getCoordinateSystemDraw()->hasGlObjects());
}
} // namespace
