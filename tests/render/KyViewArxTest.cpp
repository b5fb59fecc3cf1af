/*
 * Checks the parts of the view that need no OpenGL context. These are the order in which the view
 * registers its background drawers, and that a view without a window or current display handle
 * does nothing when painted or asked for instanced display. They also cover the static helpers of
 * the grid, UCS icon and layout sheet, through worked cases of spacing, grey levels, vertex lists,
 * icon angles, shadow sizes and pushed triangles. No test depends on another: each makes its own
 * document or drawer where it needs one, and the command runner a paint creates is destroyed in
 * the test that paints.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CCmdRunDirector.h"
#include "KcDbDatabase.h"
#include "KyBackGroundManage.h"
#include "KyDispalyTable.h"
#include "KyDisplay.h"
#include "KyCoordinateSystemDraw.h"
#include "KyDocArx.h"
#include "KyGridDraw.h"
#include "KyLayoutBackground.h"
#include "KyViewArx.h"
#include "KyViewData.h"

namespace
{
TEST(KyViewArx, RegistersItsDrawersAsPaperSheetGridAndUcsIcon)
{
    KyDocArx document;
    KyViewArx* view = document.GetViewArx();
    KyBackGroundManage* drawers = view->getBackGroundManage();
    // The manager's range is copied out so the whole order is compared at once: sheet first, then
    // grid, then UCS icon.
    const std::vector<KyBackGroundReactor*> order(drawers->Begin(), drawers->End());
    EXPECT_EQ(order, (std::vector<KyBackGroundReactor*>{view->getKyLayoutBackgroundDraw(), view->getGridDraw(),
                                                         view->getCoordinateSystemDraw()}));
}

TEST(KyViewArx, WithoutAWindowOrADisplayHandleNothingHappens)
{
    KyDocArx document;
    KyViewArx* view = document.GetViewArx();
    EXPECT_EQ(view->getOpenGLInstanceDraw(), nullptr);
    // No display handle: no paint, no timer work, no waiting entities.
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // With no display handle made current, OnPaint with the caller's matrices reports false.
    EXPECT_FALSE(view->OnPaint(identity, identity));
    view->KyOpenGlWindows_OnPaint();
    // The refresh paint and the resize give nothing to check; the test asks only that they return
    // without a window.
    view->setSize(300, 200, 0, 0);
    // No instanced display: the instance operations do nothing.
    EXPECT_FALSE(view->reRegenOneBlockRecord(document.DataBase().modelSpace()));
    view->regenOpenGLInstance(KcDbObjectId::kNull, true);
    view->clearOpenGL();
    // Creating the OpenGL side without a window still leaves the instance drawer unset.
    view->onCreateOpenGL();
    EXPECT_EQ(view->getOpenGLInstanceDraw(), nullptr) << "no window, no instanced display";
}

TEST(KyViewArx, AWindowlessViewPaintsItsDisplayHandleWithoutTouchingGl)
{
    KyDocArx document;
    KyViewArx* view = document.GetViewArx();
    void* handle = KyDisplay::InitDisplay(view);
    ASSERT_NE(handle, nullptr);
    document.DispalyTable()->SetCurDisplayData(handle);
    // The grid is marked for regeneration first, so the paint that follows can be seen to leave
    // the mark in place when no context is current.
    view->getGridDraw()->SetNeedRegen();
    view->KyOpenGlWindows_OnPaint();
    EXPECT_TRUE(view->getGridDraw()->needRegen()) << "built only with a context";
    EXPECT_TRUE(view->getCoordinateSystemDraw()->needRebuild());
    document.DispalyTable()->SetCurDisplayData(nullptr);
    KyDisplay::Release(handle);
    // The paint made the command runner to run the queued main-thread calls.
    CCmdRunDirector::destroyInstance();
}

// Each case gives the two snap spacings, the document units a pixel, the outcome expected and, for
// kLines, the spacing expected on both axes. The case comments measure 21 pixels: at 1e-9 units a
// pixel that is 2.1e-8, below 1e-7; at 5e7 it is 1.05e9, above 9e8; at 4e7 against a snap of 1e-6
// the ratio is 8.4e14, beyond 2^32.
TEST(KyGridDraw, SpacingWidensWithTheZoomInWholeFives)
{
    using Spacing = KyGridDraw::Spacing;
    const struct
    {
        double snapX, snapY, unitsPerPixel;
        Spacing found;
        double spacing;
    } cases[] = {
        {10, 10, 3, Spacing::kLines, 50},         // 63 / 10: q 6, r 1
        {10, 10, 4, Spacing::kLines, 100},        // 84 / 10: q 8, r 3
        {100, 100, 1, Spacing::kLines, 100},      // 21 does not exceed 100
        {10, 20, 3, Spacing::kLines, 100},        // q from the smaller, times the y spacing
        {10, 30, 25.0 / 21.0, Spacing::kLines, 30}, // q 2 gives 0, then 1: the y spacing
        {0.0000005, 10, 1, Spacing::kNoGrid, 0},
        {10, -1, 1, Spacing::kNoGrid, 0},
        {10, 10, 0.000000001, Spacing::kNoLines, 0}, // 21 pixels below 1e-7
        {10, 10, 50000000, Spacing::kNoLines, 0},    // 21 pixels above 9e8
        {0.000001, 0.000001, 4e7, Spacing::kNoLines, 0}, // a ratio beyond 32 bits
    };
    for (const auto& c : cases) {
        double x = 0.0;
        double y = 0.0;
        EXPECT_EQ(KyGridDraw::spacing(c.snapX, c.snapY, c.unitsPerPixel, x, y), c.found)
            << c.snapX << " x " << c.snapY << " at " << c.unitsPerPixel;
        // x and y are compared only when lines are found; for kNoGrid and kNoLines their values
        // are left unchecked.
        if (c.found != Spacing::kLines)
            continue;
        EXPECT_DOUBLE_EQ(x, c.spacing) << c.snapX << " x " << c.snapY << " at " << c.unitsPerPixel;
        EXPECT_DOUBLE_EQ(y, c.spacing) << c.snapX << " x " << c.snapY << " at " << c.unitsPerPixel;
    }
    // Without widening each direction keeps its own snap spacing.
    double x = 0.0;
    // At one unit a pixel, 21 units do not exceed a snap of 100, so nothing widens and the two
    // axes keep 100 and 200.
    double y = 0.0;
    ASSERT_EQ(KyGridDraw::spacing(100, 200, 1, x, y), Spacing::kLines);
    EXPECT_EQ(x, 100.0);
    EXPECT_EQ(y, 200.0);
}

// Colour type 1, which KyViewData reports for a white background, gets the light pair; types 0 and
// 2 get the dark pair, the same 20 and 50 the painted-grid test reads off the frame.
TEST(KyGridDraw, GreysAreLightOnAWhiteBackgroundAndDarkOtherwise)
{
    const struct
    {
        int colorType, minor, major;
    } cases[] = {{1, 230, 200}, {0, 20, 50}, {2, 20, 50}};
    for (const auto& c : cases) {
        int minor = 0;
        int major = 0;
        KyGridDraw::greyLevels(c.colorType, minor, major);
        EXPECT_EQ(minor, c.minor) << c.colorType;
        EXPECT_EQ(major, c.major) << c.colorType;
    }
}

// A grid made without a view: clearing drops what was built but leaves needRegen as it found it,
// false before SetNeedRegen and true after.
TEST(KyGridDraw, ClearingLeavesTheRegenerationMarkAsItWas)
{
    KyGridDraw grid(nullptr);
    EXPECT_FALSE(grid.needRegen());
    grid.clearCanche();
    EXPECT_FALSE(grid.needRegen());
    grid.SetNeedRegen();
    grid.clearCanche();
    EXPECT_TRUE(grid.needRegen());
    EXPECT_FALSE(grid.isBuilt());
}

TEST(KyCoordinateSystemDraw, VertexListsAppendWithoutEmptying)
{
    std::vector<float> axes;
    std::vector<float> square;
    std::vector<float> cross;
    KyCoordinateSystemDraw::createVertex(axes, square, cross);
    // 26 axis points of three floats give 78; square and cross have 8 points each.
    EXPECT_EQ(axes.size(), 78u);
    EXPECT_EQ(square.size(), 24u);
    EXPECT_EQ(cross.size(), 24u);
    // The X arrow's tip and the Y letter's top end, all at z 0.
    EXPECT_EQ(std::vector<float>(axes.begin() + 15, axes.begin() + 18), (std::vector<float>{50, 0, 0}));
    EXPECT_EQ(std::vector<float>(axes.end() - 3, axes.end()), (std::vector<float>{4.5f, 73, 0}));
    // A second call adds the same counts again, so the vectors are never cleared by createVertex
    // and must be emptied before reuse.
    KyCoordinateSystemDraw::createVertex(axes, square, cross);
    EXPECT_EQ(axes.size(), 156u);
    EXPECT_EQ(square.size(), 48u);
    EXPECT_EQ(cross.size(), 48u);
}

// The expected icon angle is the negated matrix rotation brought into [0, 2π): a rotation of +π/2
// gives -π/2 + 2π = 3π/2, and -0.5 gives 0.5.
TEST(KyCoordinateSystemDraw, IconTurnsWithTheUcsXAxis)
{
    const double quarter = std::acos(-1.0) / 2.0;
    const struct
    {
        double ucsAngle, iconAngle;
    } cases[] = {{0.0, 0.0}, {-quarter, quarter}, {quarter, 3.0 * quarter}, {-0.5, 0.5}};
    for (const auto& c : cases) {
        // World to UCS: a UCS turned by a about Z maps the world by -a.
        const KcGeMatrix3d ucs = KcGeMatrix3d::rotation(c.ucsAngle, KcGeVector3d::kZAxis);
        EXPECT_NEAR(KyCoordinateSystemDraw::iconRotation(ucs), c.iconAngle, 1e-12) << c.ucsAngle;
    }
}

// A sheet made without a view starts hidden; while hidden, createCanche leaves it marked for
// rebuild with no vertices, and setData only marks it again.
TEST(KyLayoutBackground, ShownOnlyAfterSetShowAndBuiltOnlyWhenMarked)
{
    KyLayoutBackground sheet(nullptr);
    EXPECT_FALSE(sheet.isShow());
    KyViewData viewData(nullptr, 300, 300, 0);
    sheet.createCanche(&viewData);
    EXPECT_TRUE(sheet.needRebuild()) << "hidden: nothing built";
    EXPECT_TRUE(sheet.vertices(KyLayoutBackground::kOutline).empty());
    sheet.setData(KcGePoint3d(5, 5, 0), 100, 50, 1, 1, 1, 1);
    EXPECT_TRUE(sheet.needRebuild());
    EXPECT_TRUE(sheet.vertices(KyLayoutBackground::kFill).empty()) << "new data alone builds nothing";
}

// The expected values fit a width of 0.0057 times the larger side and an inset of 2.1 times the
// width: 297 × 0.0057 = 1.6929, 2.1 × 1.6929 = 3.55509, 400 × 0.0057 = 2.28.
TEST(KyLayoutBackground, ShadowOfTheDefaultSheet)
{
    EXPECT_NEAR(KyLayoutBackground::shadowWidth(297, 210), 1.6929, 1e-12);
    EXPECT_NEAR(KyLayoutBackground::shadowInset(297, 210), 3.55509, 1e-12);
    EXPECT_NEAR(KyLayoutBackground::shadowWidth(100, 400), 2.28, 1e-12) << "from the larger side";
}

TEST(KyLayoutBackground, PushHelpersAppendThreeFloatsAPoint)
{
    std::vector<float> vertices;
    KyLayoutBackground::pushLine(vertices, KcGePoint3d(1, 2, 3), KcGePoint3d(4, 5, 6));
    EXPECT_EQ(vertices, (std::vector<float>{1, 2, 3, 4, 5, 6}));
    vertices.clear();
    // pushRect writes two triangles sharing the two given corners; the other two corners take
    // their z from the first point, so (0, 3) and (2, 0) sit at z 1.
    KyLayoutBackground::pushRect(vertices, KcGePoint3d(0, 0, 1), KcGePoint3d(2, 3, 9));
    EXPECT_EQ(vertices, (std::vector<float>{0, 0, 1, 0, 3, 1, 2, 3, 9, 0, 0, 1, 2, 0, 1, 2, 3, 9}));
}
} // namespace
