/*
 * Checks KyViewData's conversions between window pixels, document units, small coordinates
 * (re-based and scaled for single-precision drawing) and a logic grid 2^30 units wide. Most tests
 * start from an 800 × 600 view showing -8000 to 8000 by -6000 to 6000. They change it by zoom,
 * pan, window, resize or re-base, then check the conversions against one another and against
 * worked numbers. Others cover background colour types, the scope tests that signal a
 * regeneration, non-finite input, the debug print, copies, copyTo and snapshots taken on another
 * thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "Ky3d.h"
#include "KernelData.h"
#include "KyPixel.h"
#include "KyTestSupport.h"
#include "KyViewData.h"

namespace
{
// 2^30 and 2^29: the logic grid's side, and the middle that each re-basing maps the view's centre
// to.
constexpr double kLogicSide = 1073741824.0;
constexpr double kLogicMiddle = 536870912.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A visible document rectangle as its four bounds, in the order GetVisibleDocOrthRect writes them.
struct DocRect
{
    double minX, minY, maxX, maxY;
};

// Every caller here takes the default, so only the document rectangle is tested through this
// helper.
DocRect visibleRect(const KyViewData& view, bool logic = false)
{
    DocRect r{};
    view.GetVisibleDocOrthRect(r.minX, r.minY, r.maxX, r.maxY, logic);
    return r;
}

void expectRect(const DocRect& actual, const DocRect& expected, double tolerance)
{
    EXPECT_NEAR(actual.minX, expected.minX, tolerance);
    EXPECT_NEAR(actual.minY, expected.minY, tolerance);
    EXPECT_NEAR(actual.maxX, expected.maxX, tolerance);
    EXPECT_NEAR(actual.maxY, expected.maxY, tolerance);
}

void expectPoint(const KcGePoint2d& actual, const KcGePoint2d& expected, double tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Compares entry bits, so matrices must match exactly; a -0 against 0 counts as a difference.
bool sameMatrix(const KcGeMatrix3d& a, const KcGeMatrix3d& b)
{
    return std::memcmp(a.entry, b.entry, sizeof(a.entry)) == 0;
}

// The document length of one pixel, measured through the pixel conversions.
double measuredPixel(const KyViewData& view)
{
    return view.VToD(KcGePoint2d(0, 0)).distanceTo(view.VToD(KcGePoint2d(1, 0)));
}

KyViewData newView()
{
    // Colour 0 is black; the view starts at 20 units a pixel.
    return KyViewData(nullptr, 800.0, 600.0, 0u);
}

// The scale of a document-to-logic matrix and where it puts `point`.
double logicScale(const KyViewData& view)
{
    // Entry [0][0] is read as the scale; the tests that use it set no view angle.
    return view.GetMatDToL().entry[0][0];
}

TEST(KyViewData, NewViewShowsTwentyUnitsPerPixelAboutTheOrigin)
{
    const KyViewData view = newView();
    expectRect(visibleRect(view), {-8000, -6000, 8000, 6000}, 1e-9);
    const KcGePoint3d corner = view.DToS(KcGePoint3d(-8000, -6000, 0));
    EXPECT_NEAR(corner.x, 0.0, 1e-12);
    EXPECT_NEAR(corner.y, 0.0, 1e-12);
    expectPoint(view.DToV(KcGePoint2d(0, 0)), KcGePoint2d(400, 300), 1e-9);
    // Pixel rows count downward: the top-left corner (-8000, 6000) lands on pixel (0, 0).
    expectPoint(view.DToV(KcGePoint2d(-8000, 6000)), KcGePoint2d(0, 0), 1e-9);
    EXPECT_NEAR(view.getOnePixelLen(), 20.0, 1e-12);
    EXPECT_NEAR(view.getMinLinetypeLen(), 20.0, 1e-12);
    // The point size is ten pixels: 10 × 20 = 200 units.
    EXPECT_NEAR(view.getPointSize(), 200.0, 1e-11);
    EXPECT_TRUE(view.IsCorrectDisplayOrder());
    // 250000 document units around the origin fill the logic grid.
    EXPECT_NEAR(view.DlongToLlong(250000.0), kLogicSide, 1e-6);
    // 2^30 / 250000 ≈ 4294.97 logic units a document unit, with the origin at the grid's middle.
    expectPoint(view.DToL(0.0, 0.0), KcGePoint2d(kLogicMiddle, kLogicMiddle), 1e-6);
    EXPECT_EQ(KyViewData::c_uiLxy1, 0u);
    EXPECT_EQ(KyViewData::c_dMinLLenForOnView, 4.0);
}

TEST(KyViewData, ViewColourTakesRedFromTheLowByteAndPixelsSwapRedAndBlue)
{
    const KyViewData view(nullptr, 800.0, 600.0, 0x00332211u);
    const KyPixel color = view.GetViewColor();
    // The low byte of 0x00332211 is 0x11, taken as red; the alpha comes out 255 though the high
    // byte is 0.
    EXPECT_EQ(color.r, 0x11);
    EXPECT_EQ(color.g, 0x22);
    EXPECT_EQ(color.b, 0x33);
    EXPECT_EQ(color.a, 255);

    KyPixel pixel(0x11, 0x22, 0x33, 0x44);
    // KyPixel packs r into the lowest byte and a into the highest.
    EXPECT_EQ(pixel.value, 0x44332211u);
    pixel.ChangeRedBlue();
    EXPECT_EQ(pixel.r, 0x33);
    EXPECT_EQ(pixel.g, 0x22);
    EXPECT_EQ(pixel.b, 0x11);
    EXPECT_EQ(pixel.a, 0x44);
}

TEST(KyViewData, ColourTypeTellsBlackWhiteAndOtherBackgrounds)
{
    // The layout colour is process-wide, so it is saved here and restored after the cases.
    const KyPixel savedLayoutColor = Ky::GetLayoutBackgroundColor();
    struct
    {
        const char* name;
        KyPixel color;
        bool paperSpace;
        uint32_t layoutColor;
        int type;
    } cases[] = {
        {"black", KyPixel(0, 0, 0, 255), false, 0xFF8A8A8Au, 0},
        {"black, alpha 0", KyPixel(0, 0, 0, 0), false, 0xFF8A8A8Au, 0},
        {"white", KyPixel(255, 255, 255, 255), false, 0xFF8A8A8Au, 1},
        {"almost white", KyPixel(254, 254, 254, 255), false, 0xFF8A8A8Au, 2},
        {"red", KyPixel(255, 0, 0, 255), false, 0xFF8A8A8Au, 2},
        {"paper space, default layout colour", KyPixel(0, 0, 0, 255), true, 0xFF8A8A8Au, 1},
        {"paper space, layout colour 0", KyPixel(255, 255, 255, 255), true, 0u, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ky::SetLayoutBackgroundColor(KyPixel(c.layoutColor));
        KyViewData view = newView();
        view.SetViewColor(c.color);
        view.setPaperSpace(c.paperSpace);
        // In paper space the view colour no longer decides: a black view gives 1 under the default
        // grey layout colour, and a white one gives 0 under layout colour 0.
        EXPECT_EQ(view.GetViewColorType(), c.type);
    }
    Ky::SetLayoutBackgroundColor(savedLayoutColor);
}

TEST(KyViewData, SmallCoordinatesAreScaledByPowersOfTenOnlyForExtremeRanges)
{
    struct
    {
        const char* name;
        double range;
        bool threeDimensional;
        double scale;
        bool scaled;
    } cases[] = {
        {"0.05 units: six multiplications", 0.05, false, 1e6, true},
        {"1e17 units: thirteen divisions", 1e17, false, 1e-13, true},
        {"1 unit", 1.0, false, 1.0, false},
        {"1e16 units", 1e16, false, 1.0, false},
        {"an infinite range keeps its scale", kInf, false, 1.0, false},
        {"3-D mode: identity", 0.05, true, 1.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The small-scaled flag is never cleared: a new view for each.
        KyViewData view = newView();
        // The range starts away from the origin at (-3, 7), so the DToS check below shows the
        // translation as well as the scale.
        const KcGePoint3d low(-3.0, 7.0, 0.0);
        const KcGePoint3d high(low.x + c.range, low.y + c.range, 0.0);
        // _ky_is3D is global; it is set only around the call and restored before the remaining
        // checks.
        const bool saved3d = Ky3d::_ky_is3D;
        Ky3d::_ky_is3D = c.threeDimensional;
        EXPECT_TRUE(view.ReCalcDocToSmallCoordinates(low, high));
        Ky3d::_ky_is3D = saved3d;
        EXPECT_DOUBLE_EQ(view.getSmallScale(), c.scale);
        EXPECT_EQ(view.isSmallScaled(), c.scaled);
        if (c.threeDimensional) {
            EXPECT_TRUE(sameMatrix(view.getDocToSmallCoordinates(), KcGeMatrix3d()));
            EXPECT_TRUE(sameMatrix(view.getSmallCoordinatesToDoc(), KcGeMatrix3d()));
            continue;
        }
        // The range's lower corner becomes the origin of the small coordinates.
        const KcGePoint3d origin = view.DToS(low);
        EXPECT_NEAR(origin.x, 0.0, 1e-12);
        EXPECT_NEAR(origin.y, 0.0, 1e-12);
        // Lengths convert by the small scale alone: 2 units become 2e6 in the 0.05-unit case and
        // 2e-13 in the 1e17 case.
        EXPECT_DOUBLE_EQ(view.DlongToSDlong(2.0), 2.0 * c.scale);
    }
}

TEST(KyViewData, WindowInsideTheLogicGridKeepsTheMappingAndOneOutsideMovesIt)
{
    KyViewData view = newView();
    const KcGeMatrix3d initial = view.GetMatDToL();
    bool regen = false;
    // The corners may come in either order: the window is (-3000, -1000) to (1000, 2000), 4000 ×
    // 3000, which fits 800 × 600 exactly at 5 units a pixel and stays inside the grid, so the flag
    // stays false.
    EXPECT_TRUE(view.ZoomW(KcGePoint3d(1000, 2000, 0), KcGePoint3d(-3000, -1000, 0), regen));
    EXPECT_FALSE(regen);
    EXPECT_TRUE(sameMatrix(view.GetMatDToL(), initial));
    // The window fills the view along its tighter side, centred.
    expectRect(visibleRect(view), {-3000, -1000, 1000, 2000}, 1e-8);
    // A flag set by the caller stays set.
    regen = true;
    // A window inside the grid leaves a caller's true in place.
    view.ZoomW(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 10, 0), regen);
    EXPECT_TRUE(regen);

    // A window of 10^9 units leaves the grid of the initial mapping.
    const KcGePoint3d center(3e8, -2e8, 0);
    regen = false;
    // 1e9 × 4e8 is tighter along x: 1e9 / 800 = 1.25e6 units a pixel, so 600 pixels show 7.5e8,
    // ±3.75e8 about the centre. The new mapping gives the grid's 2^30 to 16 × 1e9 units, centred
    // on the window.
    EXPECT_TRUE(view.ZoomW(KcGePoint3d(center.x - 5e8, center.y - 2e8, 0),
                           KcGePoint3d(center.x + 5e8, center.y + 2e8, 0), regen));
    EXPECT_TRUE(regen);
    EXPECT_DOUBLE_EQ(logicScale(view), kLogicSide / (16.0 * 1e9));
    expectPoint(view.DToL(center.x, center.y), KcGePoint2d(kLogicMiddle, kLogicMiddle), 1e-6);
    // Measured over 1000 units where logic values are near 2e7.
    EXPECT_NEAR(view.DlongToLlong(1.0), kLogicSide / (16.0 * 1e9), 1e-10);
    expectRect(visibleRect(view), {center.x - 5e8, center.y - 3.75e8, center.x + 5e8, center.y + 3.75e8}, 1e-3);

    // A window without size outside the grid is centred at the present scale.
    regen = false;
    // A zero-size window has no scale to fit, so the scale from the window above is kept and only
    // the centre moves.
    EXPECT_TRUE(view.ZoomW(KcGePoint3d(4e10, 4e10, 0), KcGePoint3d(4e10, 4e10, 0), regen));
    EXPECT_TRUE(regen);
    EXPECT_DOUBLE_EQ(logicScale(view), kLogicSide / (16.0 * 1e9));
    expectPoint(view.DToL(4e10, 4e10), KcGePoint2d(kLogicMiddle, kLogicMiddle), 1e-3);
}

TEST(KyViewData, ZoomScaleKeepsThePointUnderThePixel)
{
    const KcGePoint2d pixels[] = {{400, 300}, {0, 0}, {800, 0}, {0, 600}, {800, 600}, {123.7, 456.2}};
    for (const KcGePoint2d& pixel : pixels) {
        SCOPED_TRACE(::testing::Message() << pixel.x << ", " << pixel.y);
        KyViewData view = newView();
        const KcGePoint2d under = view.VToD(pixel);
        // Zooming by 2 halves the pixel length, 20 to 10, and the document point under the pixel
        // stays within one pixel of it, corners included.
        EXPECT_TRUE(view.ZoomScale(pixel.x, pixel.y, 2.0));
        EXPECT_NEAR(view.getOnePixelLen(), 10.0, 1e-12);
        EXPECT_NEAR(view.DToV(under).distanceTo(pixel), 0.0, 1.0);
    }
}

TEST(KyViewData, PixelLengthsFollowEveryChangeOfTheView)
{
    KyViewData view = newView();
    bool regen = false;
    const struct
    {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"zoom in about the centre", [&] { view.ZoomScale(400, 300, 2.0); }},
        {"zoom out about a corner", [&] { view.ZoomScale(0, 600, 0.125); }},
        {"pan", [&] { view.ZoomOffset(-37, 12); }},
        {"window", [&] { view.ZoomW(KcGePoint3d(5, 5, 0), KcGePoint3d(6, 5.5, 0), regen); }},
        {"resize", [&] { view.setViewSize(300, 900, regen); }},
        {"re-base", [&] { view.ReCalcData(-1.0); }},
    };
    // The steps run on one view in turn, each from the state the last one left, so every change is
    // checked after the others.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const double pixel = measuredPixel(view);
        EXPECT_NEAR(view.getOnePixelLen(), pixel, pixel * 1e-9);
        EXPECT_NEAR(view.getMinLinetypeLen(), pixel, pixel * 1e-9);
        // Point size stays ten pixels and VlongToDlong stays linear whatever the scale.
        EXPECT_NEAR(view.getPointSize(), 10.0 * pixel, pixel * 1e-8);
        EXPECT_NEAR(view.VlongToDlong(3.0), 3.0 * pixel, pixel * 1e-8);
    }
}

TEST(KyViewData, PanMovesTheDrawingAgainstThePixelOffset)
{
    KyViewData view = newView();
    const KcGePoint2d point(1234.5, -678.0);
    const KcGePoint2d before = view.DToV(point);
    EXPECT_TRUE(view.ZoomOffset(30, -12));
    // Panning by (30, -12) pixels moves a drawn point by (-30, +12) and leaves the scale alone.
    expectPoint(view.DToV(point), KcGePoint2d(before.x - 30, before.y + 12), 1e-9);
    EXPECT_NEAR(view.getOnePixelLen(), 20.0, 1e-12);
}

TEST(KyViewData, ResizeKeepsTheCentreAndRegeneratesOnlyWhenTheWindowLeavesTheGrid)
{
    KyViewData view = newView();
    view.ZoomOffset(100, 50);
    const KcGePoint2d center = view.VToD(KcGePoint2d(400, 300));
    const KcGeMatrix3d mapping = view.GetMatDToL();
    bool regen = false;
    // From 800 × 600 to 1000 × 500 the visible area grows but stays in the grid: the mapping keeps
    // its bits and the old centre moves to the new middle pixel (500, 250).
    view.setViewSize(1000, 500, regen);
    EXPECT_FALSE(regen);
    EXPECT_TRUE(sameMatrix(view.GetMatDToL(), mapping));
    EXPECT_EQ(view.GetVxlong(), 1000.0);
    EXPECT_EQ(view.GetVylong(), 500.0);
    expectPoint(view.VToD(KcGePoint2d(500, 250)), center, 1e-9);
    // The pixel projection follows the size: pixel (1000, 500) is the top
    // right clip corner.
    ky_cocos2d::Vec3 corner(1000, 500, 0);
    view.getMatProjectionView()->transformPoint(&corner);
    EXPECT_NEAR(corner.x, 1.0, 1e-6);
    EXPECT_NEAR(corner.y, 1.0, 1e-6);

    // 20000 pixels at about 24 units each leave the 250000 units of the grid.
    view.setViewSize(20000, 500, regen);
    EXPECT_TRUE(regen);
    EXPECT_FALSE(sameMatrix(view.GetMatDToL(), mapping));
    // After the regeneration the centre still sits at the middle pixel (10000, 250).
    expectPoint(view.VToD(KcGePoint2d(10000, 250)), center, 1e-8);
}

TEST(KyViewData, ReCalcDataMapsTheVisibleRectangleIntoTheGridWithItsFactor)
{
    struct
    {
        const char* name;
        double k;
        double share;
    } cases[] = {
        {"default", -1.0, 32.0}, {"given", 8.0, 8.0}, {"zero takes the default", 0.0, 32.0}, {"NaN too", kNaN, 32.0}};
    // A zero or NaN factor falls back to the default of 32, as -1 does; 8 is used as given.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KyViewData view = newView();
        bool regen = false;
        view.ZoomW(KcGePoint3d(7e4, 1e4, 0), KcGePoint3d(7.4e4, 1.3e4, 0), regen);
        const DocRect shown = visibleRect(view);
        EXPECT_TRUE(view.ReCalcData(c.k));
        const double side = std::max(shown.maxX - shown.minX, shown.maxY - shown.minY);
        // For the 4000 × 3000 window the larger side is 4000: with the default 32 the scale is
        // 2^30 / 128000 = 8388.608 logic units a unit.
        EXPECT_NEAR(logicScale(view), kLogicSide / (side * c.share), 1e-9);
        expectPoint(view.DToL((shown.minX + shown.maxX) / 2, (shown.minY + shown.maxY) / 2),
                    KcGePoint2d(kLogicMiddle, kLogicMiddle), 1e-4);
        // The view shows what it showed, in small coordinates re-based on it.
        expectRect(visibleRect(view), shown, 1e-8);
        const KcGePoint3d origin = view.DToS(KcGePoint3d(shown.minX, shown.minY, 0));
        EXPECT_NEAR(origin.x, 0.0, 1e-8);
        EXPECT_NEAR(origin.y, 0.0, 1e-8);
        EXPECT_FALSE(view.TestOutOfTheScopeRange());
    }
}

TEST(KyViewData, ReCalcDataKeepsAFarViewWhoseOldSmallCoordinatesWereFiner)
{
    // Each view is zoomed to a window far from where its small coordinates
    // were last based, and at a coarser scale; re-basing must go on showing
    // that window, to a hundredth of a pixel.
    struct
    {
        const char* name;
        double madeSize;      // the window size the view is made with, square
        double fineWindow;    // when not 0: based on a window this wide first
        KcGePoint2d fineCorner;
        double at;            // the far window's lower-left corner, on x and y
    } cases[] = {
        {"based on a 0.05-unit window at the origin, then zoomed to 1e9", 800, 0.05, {0, 0}, 1e9 + 0.1234567},
        {"based on a 0.01-unit window, then zoomed to -1e8", 800, 0.01, {-3, 2}, -1e8 - 0.7654321},
        {"made before its window had a size", 0, 0.0, {0, 0}, 0.1234567},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KyViewData view(nullptr, c.madeSize, 0.75 * c.madeSize, 0u);
        bool regen = false;
        // Every view is resized to 800 × 600, so the case made at size 0 ends like the others.
        view.setViewSize(800, 600, regen);
        if (c.fineWindow != 0.0) {
            const KcGePoint3d corner(c.fineCorner.x, c.fineCorner.y, 0);
            view.ZoomW(corner, corner + KcGeVector3d(c.fineWindow, 0.75 * c.fineWindow, 0), regen);
            // Re-basing on the tiny window first sets up small coordinates much finer than the far
            // window needs.
            view.ReCalcData(-1.0);
        }
        const double width = 0.7654321;
        view.ZoomW(KcGePoint3d(c.at, c.at, 0), KcGePoint3d(c.at + width, c.at + 0.75 * width, 0), regen);
        const double pixel = view.getOnePixelLen();
        const DocRect shown = visibleRect(view);
        const KcGePoint2d under = view.VToD(KcGePoint2d(123, 456));
        // A window 0.7654321 wide on 800 pixels is about 9.57e-4 units a pixel; the checks after
        // re-basing allow a hundredth of that.
        ASSERT_NEAR(shown.maxX - shown.minX, width, 1e-6);

        EXPECT_TRUE(view.ReCalcData(-1.0));
        EXPECT_NEAR(view.getOnePixelLen(), pixel, pixel * 1e-5);
        expectRect(visibleRect(view), shown, 0.01 * pixel);
        expectPoint(view.VToD(KcGePoint2d(123, 456)), under, 0.01 * pixel);
        EXPECT_FALSE(view.TestFloatPrecisionOfTheScopeRange());
    }
}

TEST(KyViewData, SearchSpaceRebuildMovesOnlyTheLogicMapping)
{
    KyViewData view = newView();
    // 2e4 pixels at 20 units move the centre 4e5 units, past the grid's 125000, so the view starts
    // out of scope.
    view.ZoomOffset(2e4, 0);
    ASSERT_TRUE(view.TestOutOfTheScopeRange());
    const KcGeMatrix3d toSmall = view.getDocToSmallCoordinates();
    const KcGeMatrix3d modelView = view.getModleViewMat();
    const KcGeMatrix3d projection = view.getProjectionMat();
    const DocRect shown = visibleRect(view);

    EXPECT_TRUE(view.ReCalcData_SearchSpaceRebuild(-1.0));

    EXPECT_TRUE(sameMatrix(view.getDocToSmallCoordinates(), toSmall));
    EXPECT_TRUE(sameMatrix(view.getModleViewMat(), modelView));
    EXPECT_TRUE(sameMatrix(view.getProjectionMat(), projection));
    expectRect(visibleRect(view), shown, 0.0);
    EXPECT_NEAR(view.getOnePixelLen(), 20.0, 1e-9);
    // The new scale gives 2^30 to 32 times the visible width of 16000 units: 2^30 / 512000 =
    // 2097.152.
    const double scale = kLogicSide / (32.0 * 16000.0);
    EXPECT_NEAR(logicScale(view), scale, 1e-12);
    expectPoint(view.DToL((shown.minX + shown.maxX) / 2, 0.0), KcGePoint2d(kLogicMiddle, kLogicMiddle), 1e-6);
    // Logic lengths follow the new mapping at once.
    EXPECT_NEAR(view.DlongToLlong(1.0), scale, 1e-12);
    // A pixel is 20 units, so it spans 20 times the logic scale.
    EXPECT_NEAR(view.VlongToLlong(1.0), 20.0 * scale, 1e-9);
    EXPECT_FALSE(view.TestOutOfTheScopeRange());
}

TEST(KyViewData, StrokeSizeInLogicUnits)
{
    KyViewData view = newView();
    bool regen = false;
    // A window of 2^24 units far outside the grid: 4 logic units per unit.
    view.ZoomW(KcGePoint3d(1e9, 0, 0), KcGePoint3d(1e9 + 16777216.0, 16777216.0, 0), regen);
    // 2^30 / (16 × 2^24) = 4 exactly, so positive weights become weight × 4 logic units: 0.25
    // gives 1, and 0.3 gives 1.2, kept as 1.
    ASSERT_EQ(view.DlongToLlong(1.0), 4.0);
    const struct
    {
        double weight;
        int size;
    } cases[] = {{-1.0, 0}, {-1.5, 0}, {-2.0, -2}, {-3.0, -2}, {0.0, 0}, {0.25, 1}, {0.3, 1}, {1e300, 2147483647}};
    // The negative cases only pin what comes back: -1 and -1.5 give 0, -2 and -3 give -2; 1e300
    // saturates at the largest int.
    for (const auto& c : cases)
        EXPECT_EQ(view.calcStokeLineSize(c.weight), c.size) << c.weight;
    // Integer logic coordinates truncate and saturate.
    EXPECT_EQ(view.DxToLx(view.LxToDxDouble(12.75)), 12);
    // 12.75 and -12.75 come back as 12 and -12, so the conversion truncates toward zero.
    EXPECT_EQ(view.DyToLy(view.LyToDyDouble(-12.75)), -12);
    EXPECT_EQ(view.DxToLx(1e300), 2147483647);
    EXPECT_EQ(view.DyToLy(-1e300), -2147483647 - 1);
    // NaN gives 0 rather than either limit.
    EXPECT_EQ(view.DxToLx(kNaN), 0);
}

TEST(KyViewData, ScopeTestsTellWhenTheViewLeavesWhatTheStoreCanHold)
{
    // The grid spans -125000 to 125000 document units; the view -8000 to
    // 8000 at 20 units per pixel, so 5850 pixels of panning reach an edge.
    struct
    {
        const char* name;
        double dx;
        double dy;
    } edges[] = {{"left", -1.0, 0.0}, {"right", 1.0, 0.0}, {"top", 0.0, -1.0}, {"bottom", 0.0, 1.0}};
    for (const auto& edge : edges) {
        SCOPED_TRACE(edge.name);
        // Vertically the view is 12000 high, so the reach is (125000 - 6000) / 20 = 5950 pixels.
        const double reach = (edge.dx != 0.0 ? 125000.0 - 8000.0 : 125000.0 - 6000.0) / 20.0;
        KyViewData view = newView();
        EXPECT_FALSE(view.TestOutOfTheScopeRange());
        // Half a pixel short of the reach stays inside; one more pixel goes past the edge.
        view.ZoomOffset(edge.dx * (reach - 0.5), edge.dy * (reach - 0.5));
        EXPECT_FALSE(view.TestOutOfTheScopeRange());
        view.ZoomOffset(edge.dx, edge.dy);
        EXPECT_TRUE(view.TestOutOfTheScopeRange());
    }

    // 2^30 / 250000 logic units per unit at 20 units per pixel: 85899.3
    // logic units per pixel, below 4 after zooming in by 21475.
    KyViewData fine = newView();
    // 85899.3 / 21474 ≈ 4.0002 stays above 4; one step more to 21475 gives ≈ 3.99997, below it.
    EXPECT_FALSE(fine.TestMaxScaleOfTheScopeRange());
    fine.ZoomScale(400, 300, 21474.0);
    EXPECT_FALSE(fine.TestMaxScaleOfTheScopeRange());
    fine.ZoomScale(400, 300, 21475.0 / 21474.0);
    EXPECT_TRUE(fine.TestMaxScaleOfTheScopeRange());

    KyViewData far = newView();
    EXPECT_FALSE(far.TestFloatPrecisionOfTheScopeRange());
    EXPECT_FALSE(far.TestFloatPrecisionOfTheScopeRangeFromAutoRegen());
    // 10^9 small units away single precision steps by 64.
    far.ZoomOffset(1e9 / 20.0, 0);
    EXPECT_TRUE(far.TestFloatPrecisionOfTheScopeRange());
    EXPECT_TRUE(far.TestFloatPrecisionOfTheScopeRangeFromAutoRegen());
    // Both precision tests agree at 1e9; after ReCalcData re-bases the small coordinates on the
    // view, the plain test passes again.
    far.ReCalcData(-1.0);
    EXPECT_FALSE(far.TestFloatPrecisionOfTheScopeRange());
}

TEST(KyViewData, NonFiniteArgumentsLeaveTheViewAsItWas)
{
    // One regen flag is shared by every case and must stay false throughout.
    bool regen = false;
    struct
    {
        const char* name;
        std::function<bool(KyViewData&)> change;
        bool result;
    } cases[] = {
        {"zoom about a NaN pixel", [](KyViewData& v) { return v.ZoomScale(kNaN, 300, 2.0); }, false},
        {"zoom about an infinite pixel", [](KyViewData& v) { return v.ZoomScale(400, -kInf, 2.0); }, false},
        {"zoom by 0", [](KyViewData& v) { return v.ZoomScale(13, 17, 0.0); }, true},
        {"zoom by -1", [](KyViewData& v) { return v.ZoomScale(13, 17, -1.0); }, true},
        {"zoom by NaN", [](KyViewData& v) { return v.ZoomScale(13, 17, kNaN); }, true},
        {"pan by infinity", [](KyViewData& v) { return v.ZoomOffset(kInf, 0); }, false},
        {"window with a NaN corner",
         [&](KyViewData& v) { return v.ZoomW(KcGePoint3d(kNaN, 0, 0), KcGePoint3d(1, 1, 0), regen); }, false},
        {"NaN size",
         [&](KyViewData& v) {
             // setViewSize returns nothing, so only its effect is checked.
             v.setViewSize(kNaN, 600, regen);
             return true;
         },
         true},
    };
    // Every case starts from a new view and must end with its rectangle, width and pixel length
    // unchanged, whatever the call returned: zoom factors of 0, -1 and NaN report true yet change
    // nothing, while non-finite pixels, pans and corners report false.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KyViewData view = newView();
        EXPECT_EQ(c.change(view), c.result);
        EXPECT_FALSE(regen);
        expectRect(visibleRect(view), {-8000, -6000, 8000, 6000}, 1e-9);
        EXPECT_EQ(view.GetVxlong(), 800.0);
        EXPECT_NEAR(view.getOnePixelLen(), 20.0, 1e-12);
    }
}

TEST(KyViewData, DebugDataIsWrittenInOrderWithADecimalPoint)
{
    const KyViewData view = newView();
    const auto written = [&view] {
        CapturedDebugOutput output;
        view.printDebugData();
        view.printTestOpenGLPoint(KcGePoint3d(8000, 6000, 0));
        return output.lines();
    };
    const std::vector<std::string> lines = written();
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "\nviewWidth:800.000000");
    EXPECT_EQ(lines[1], "\nviewHeight:600.000000");
    EXPECT_EQ(lines[2], "pt1:-8000.000000,-6000.000000,10240.000000,pt2:8000.000000,6000.000000,-10240.000000");
    // The same corners in small coordinates, which start at the view's
    // lower left corner.
    EXPECT_EQ(lines[3], "pt1:0.000000,0.000000,10240.000000,pt2:16000.000000,12000.000000,-10240.000000");
    EXPECT_EQ(lines[4], "\nViewDocBound:-8000.000000,-6000.000000,8000.000000,6000.000000,"
                        "nViewSamllDocBound:0.000000,0.000000,16000.000000,12000.000000");
    // rfind with position 0 tests for a prefix; the rest of these lines is not pinned.
    EXPECT_EQ(lines[5].rfind("\nGetVisibleDocOrthRect  isRetLogicCoord:502511", 0), 0u);
    EXPECT_EQ(lines[6].rfind("\nSamllDDocDisplayBound1:0.000000,0.000000,", 0), 0u);
    EXPECT_EQ(lines[7], "\n DocOrthRect minPt:-8000.000000,-6000.000000,0.000000,"
                        "maxPt:8000.000000,6000.000000,0.000000");
    // The small point (8000, 6000) is the view's centre: normalised (0.5, 0.5).
    EXPECT_EQ(lines[8].rfind("\nptTest,SamllDDoc:8000.000000,6000.000000,0.000000,OpenGLProjection:0.500000,0.500000,",
                             0),
              0u);

    // Where a locale with a decimal comma can be set, the same calls must still print points, line
    // for line.
    DecimalCommaLocale comma;
    if (comma.active()) {
        EXPECT_EQ(written(), lines);
    }
}

TEST(KyViewData, CopiesOwnTheirCameraAndCopyToLeavesTheTargetsOwnSettings)
{
    auto source = std::make_unique<KyViewData>(nullptr, 800.0, 600.0, 0u);
    source->ZoomScale(100, 100, 4.0);
    auto copied = std::make_unique<KyViewData>(*source);
    // Assignment over a view of another size and colour, and then self-assignment, must both leave
    // the source's rectangle exactly.
    auto assigned = std::make_unique<KyViewData>(nullptr, 10.0, 10.0, 0xFFFFFFu);
    *assigned = *source;
    *assigned = *assigned;
    const DocRect shown = visibleRect(*source);
    expectRect(visibleRect(*copied), shown, 0.0);
    expectRect(visibleRect(*assigned), shown, 0.0);

    copied->ZoomScale(400, 300, 3.0);
    assigned->ZoomOffset(50, 50);
    expectRect(visibleRect(*source), shown, 0.0);
    bool regen = false;
    source->ZoomW(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0), regen);
    // source was zoomed by 4 to 5 units a pixel; the copy's own zoom by 3 gives 5 / 3, untouched
    // by the source's later window.
    EXPECT_NEAR(copied->getOnePixelLen(), 5.0 / 3.0, 1e-12);
    // Destroyed in another order than made.
    source.reset();
    EXPECT_NEAR(assigned->getOnePixelLen(), 5.0, 1e-12);
    assigned.reset();
    copied.reset();

    // copyTo takes the view over but keeps the target's paper space, view
    // angle and small scale.
    KyViewData from = newView();
    from.ZoomScale(10, 20, 2.5);
    KyViewData to(nullptr, 100.0, 100.0, 0u);
    to.setPaperSpace(true);
    to.SetViewAng(0.25);
    to.ReCalcDocToSmallCoordinates(KcGePoint3d(0, 0, 0), KcGePoint3d(0.05, 0.05, 0));
    // from was zoomed by 2.5, so 20 / 2.5 = 8 units a pixel and the 800-pixel width pass to the
    // target; its 1e6 small scale comes from its own 0.05-unit re-basing.
    from.copyTo(&to);
    expectRect(visibleRect(to), visibleRect(from), 1e-9);
    EXPECT_EQ(to.GetVxlong(), 800.0);
    EXPECT_NEAR(to.getOnePixelLen(), 8.0, 1e-12);
    EXPECT_TRUE(to.isPaperSpace());
    EXPECT_EQ(to.GetViewAng(), 0.25);
    EXPECT_EQ(to.getSmallScale(), 1e6);
    // A null target must be accepted without a crash.
    from.copyTo(nullptr);
}

TEST(KyViewData, SnapshotOnAnotherThreadMatchesTheView)
{
    KyViewData view = newView();
    // A regeneration after zooming into a thousandth of a unit scales the
    // small coordinates.
    bool regen = false;
    // 1e-3 units across 800 pixels; re-basing on it must scale the small coordinates, which the
    // snapshot then has to carry.
    view.ZoomW(KcGePoint3d(0, 0, 0), KcGePoint3d(1e-3, 1e-3, 0), regen);
    view.ReCalcData(-1.0);
    ASSERT_TRUE(view.isSmallScaled());
    view.ZoomScale(200, 150, 3.0);
    view.SetViewAng(0.5);
    view.setPaperSpace(true);
    view.SetIsShowWidth(true);
    KyViewData seen(nullptr, 1.0, 1.0, 0u);
    // The copy is taken on a separate thread and joined before any check.
    std::thread([&] { view.copySnapshot(seen); }).join();
    EXPECT_EQ(seen.getOnePixelLen(), view.getOnePixelLen());
    expectRect(visibleRect(seen), visibleRect(view), 0.0);
    EXPECT_EQ(seen.GetVxlong(), 800.0);
    EXPECT_EQ(seen.GetVylong(), 600.0);
    EXPECT_EQ(seen.getSmallScale(), view.getSmallScale());
    EXPECT_TRUE(seen.isSmallScaled());
    EXPECT_EQ(seen.GetViewAng(), 0.5);
    EXPECT_TRUE(seen.isPaperSpace());
    EXPECT_TRUE(seen.IsShowWidth());
}

TEST(KyViewData, SnapshotsTakenWhileTheViewZoomsAreWholeStates)
{
    KyViewData view = newView();
    std::atomic<bool> done(false);
    std::atomic<int> torn(0);
    std::thread reader([&] {
        KyViewData copy(nullptr, 1.0, 1.0, 0u);
        for (int i = 0; i < 5000; ++i) {
            view.copySnapshot(copy);
            // A whole state converts pixels to the document and back within a pixel; a snapshot
            // mixing two states fails that and counts as torn.
            for (const KcGePoint2d pixel : {KcGePoint2d(0, 0), KcGePoint2d(800, 600), KcGePoint2d(333, 77)})
                if (!(copy.DToV(copy.VToD(pixel)).distanceTo(pixel) < 1.0))
                    ++torn;
        }
        done = true;
    });
    // The writer keeps zooming and panning until the reader's 5000 snapshots are done; alternating
    // 1.7 and 1 / 1.7 keeps the scale bounded.
    for (int i = 0; !done; ++i) {
        view.ZoomScale(100 + i % 600, 50 + i % 500, (i % 2) ? 1.7 : 1.0 / 1.7);
        view.ZoomOffset((i % 7) - 3, (i % 5) - 2);
    }
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}
} // namespace
