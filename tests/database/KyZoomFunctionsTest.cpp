/*
 * Tests the Ky zoom functions against the view of the DocumentTest fixture. Each test calls ZoomE,
 * ZoomScale, ZoomW, ZoomWImp, ZoomCenter or ZoomOffset. It then reads back either the document
 * rectangle the view shows or the document point under the view's middle pixel, and compares
 * within a tolerance. A call that must fail is checked by finding kFixtureView unchanged
 * afterwards. Several tests also check the regen flag that these functions clear or set through a
 * reference or pointer.
 */
#include <gtest/gtest.h>

#include <limits>

#include "KcDbLine.h"
#include "KcDbPoint.h"
#include "KyDocumentFixture.h"
#include "KyZoomFunctions.h"

namespace
{
using Zoom = DocumentTest;

// An axis-aligned document rectangle given by its minimum and maximum corners.
struct Shown
{
    double minX, minY, maxX, maxY;
};

// The document rectangle the view shows.
Shown shown(const KyViewData& view)
{
    // Zero-initialised, so any bound the call does not write compares as 0 rather than as an
    // indeterminate value.
    Shown r{};
    view.GetVisibleDocOrthRect(r.minX, r.minY, r.maxX, r.maxY, false);
    return r;
}

// Each bound is compared on its own, so a failure names the edge that moved.
void expectShown(const KyViewData& view, const Shown& expected, double tolerance)
{
    const Shown actual = shown(view);
    EXPECT_NEAR(actual.minX, expected.minX, tolerance);
    EXPECT_NEAR(actual.minY, expected.minY, tolerance);
    EXPECT_NEAR(actual.maxX, expected.maxX, tolerance);
    EXPECT_NEAR(actual.maxY, expected.maxY, tolerance);
}

// The document point in the middle of the 200 x 100 view.
KcGePoint2d middleOf(const KyViewData& view)
{
    // VToD maps view pixels to document coordinates; checking this point tests the pan without
    // depending on the view's aspect.
    return view.VToD(KcGePoint2d(100, 50));
}

void expectMiddle(const KyViewData& view, const KcGePoint2d& expected)
{
    EXPECT_NEAR(middleOf(view).x, expected.x, 1e-9);
    EXPECT_NEAR(middleOf(view).y, expected.y, 1e-9);
}

// The fixture's view: one unit per pixel about the origin.
const Shown kFixtureView{-100, -50, 100, 50};

// A single point has no extent, so ZoomE gives it a window 2e-4 high. The 2:1 view then doubles
// this to 4e-4 wide: (5, 6) becomes x 5 ± 2e-4 and y 6 ± 1e-4. The z of 7 plays no part.
TEST_F(Zoom, ExtentsOfOnePointGiveAWindowTwoTenThousandthsWide)
{
    appendTo(database().modelSpace(), new KcDbPoint(KcGePoint3d(5, 6, 7)));
    bool regen = true;
    // The overload with a null document reports through regen, which a successful call leaves
    // false.
    EXPECT_TRUE(Ky::ZoomE(nullptr, regen, false, false));
    EXPECT_FALSE(regen);
    // 2e-4 high; the view is twice as wide as high.
    expectShown(view, {5 - 2e-4, 6 - 1e-4, 5 + 2e-4, 6 + 1e-4}, 1e-9);

    // A horizontal line keeps its length and gets a height.
    appendTo(database().modelSpace(), new KcDbLine(KcGePoint3d(-5, 6, 7), KcGePoint3d(5, 6, 7)));
    // The line's extents are 10 wide and 0 high, so the view's 2:1 aspect gives a height of 5,
    // that is y 6 ± 2.5.
    EXPECT_TRUE(Ky::ZoomE(doc->KcApDoc(), false, false));
    expectShown(view, {-5, 6 - 2.5, 5, 6 + 2.5}, 1e-9);
}

// With nothing in model space the call fails, but it still clears regen.
TEST_F(Zoom, ExtentsOfAnEmptySpaceLeaveTheViewAsItWas)
{
    bool regen = true;
    EXPECT_FALSE(Ky::ZoomE(nullptr, regen, false, false));
    EXPECT_FALSE(regen);
    expectShown(view, kFixtureView, 1e-9);
}

// The handle overload fails when either the display handle or the database is null. Only with both
// does it zoom, centring the lone point (1, 1).
TEST_F(Zoom, ExtentsNeedASpaceAndViewData)
{
    appendTo(database().modelSpace(), new KcDbPoint(KcGePoint3d(1, 1, 0)));
    bool regen = false;
    EXPECT_FALSE(Ky::ZoomE(nullptr, KcDbObjectId::kNull, regen, &database(), false, false));
    EXPECT_FALSE(Ky::ZoomE(display.handle, KcDbObjectId::kNull, regen, nullptr, false, false));
    expectShown(view, kFixtureView, 1e-9);
    EXPECT_TRUE(Ky::ZoomE(display.handle, KcDbObjectId::kNull, regen, &database(), false, false));
    expectMiddle(view, KcGePoint2d(1, 1));
}

TEST_F(Zoom, ScaleBelowTheSmallestFactorLeavesTheViewAsItWas)
{
    EXPECT_FALSE(Ky::ZoomScale(100.0, 50.0, 1e-6));
    EXPECT_FALSE(Ky::ZoomScale(1e-6));
    expectShown(view, kFixtureView, 1e-9);

    // The centred form zooms about the middle of the view.
    EXPECT_TRUE(Ky::ZoomScale(2.0));
    // A factor of 2 halves the document length of one pixel, from 1 to 0.5.
    EXPECT_NEAR(view.getOnePixelLen(), 0.5, 1e-12);
    expectMiddle(view, KcGePoint2d(0, 0));
    // The other keeps the drawing point under the pixel: (50, 25) of the
    // window shows (-25, 12.5).
    EXPECT_TRUE(Ky::ZoomScale(50.0, 25.0, 0.5, doc->KcApDoc()));
    EXPECT_NEAR(view.getOnePixelLen(), 1.0, 1e-12);
    // Pixel y grows downward, so at 0.5 per pixel (50, 25) shows ((50-100)*0.5, (50-25)*0.5) =
    // (-25, 12.5). After factor 0.5 a pixel is 1 unit, and keeping (-25, 12.5) under (50, 25) puts
    // the middle at (-25+50, 12.5-25) = (25, -12.5).
    expectMiddle(view, KcGePoint2d(25.0, -12.5));
}

// NaN or infinite arguments make each function return false before the view moves, as the
// unchanged rectangle shows.
TEST_F(Zoom, ArgumentsTheViewRefusesAnswerFalse)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(Ky::ZoomScale(nan, 50.0, 2.0));
    EXPECT_FALSE(Ky::ZoomOffset(inf, 0.0));
    EXPECT_FALSE(Ky::ZoomW(nan, 0, 0, 1, 1, 0));
    EXPECT_FALSE(Ky::ZoomCenter(0.0, nan));
    expectShown(view, kFixtureView, 1e-9);
}

// The first case passes no document and leaves none active. The second passes a document without a
// view while the fixture's document, which has one, is active. All five functions must still
// return false.
TEST_F(Zoom, FunctionsWithoutADocumentOrItsViewAnswerFalse)
{
    KyDocArx windowless;
    struct
    {
        const char* name;
        KcApDocument* doc;
        bool activeDocument;
    } cases[] = {
        {"no document, none active", nullptr, false},
        {"a document without view", windowless.KcApDoc(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Other tests here pass a null document and succeed against the fixture's active document;
        // this switches that document on or off per case.
        Ky::SetActiveDoc(c.activeDocument ? doc.get() : nullptr);
        bool regen = false;
        EXPECT_FALSE(Ky::ZoomW(0, 0, 0, 10, 10, 0, c.doc));
        EXPECT_FALSE(Ky::ZoomCenter(1, 1, c.doc));
        EXPECT_FALSE(Ky::ZoomOffset(1, 1, c.doc));
        EXPECT_FALSE(Ky::ZoomScale(2.0, c.doc));
        EXPECT_FALSE(Ky::ZoomE(c.doc, regen, false, false));
    }
    expectShown(view, kFixtureView, 1e-9);
}

// The corners may come in either order. A window 10 wide and 20 high is widened to 40 by the 2:1
// view about x = 5, giving -15 to 25.
TEST_F(Zoom, WindowGivesTheRegenerationFlagWhenAskedFor)
{
    bool regen = true;
    EXPECT_TRUE(Ky::ZoomW(10, 20, 0, 0, 0, 0, nullptr, &regen));
    EXPECT_FALSE(regen);
    // 20 high, so 40 wide in the view.
    expectShown(view, {-15, 0, 25, 20}, 1e-9);
    // A window of 10^9 units leaves the logic grid the view started with.
    EXPECT_TRUE(Ky::ZoomW(0, 0, 0, 1e9, 1e9, 0, nullptr, &regen));
    // A window of 10^9 units sets the flag that the optional pointer reports.
    EXPECT_TRUE(regen);
    EXPECT_TRUE(Ky::ZoomW(0, 0, 0, 1, 1, 0));
    // One unit high becomes two wide about x = 0.5, giving -0.5 to 1.5.
    expectShown(view, {-0.5, 0, 1.5, 1}, 1e-6);
}

// Scaling by 2 about the middle makes a pixel 0.5 units, so the 200 by 100 view spans 100 by 50
// units. ZoomCenter keeps that span and moves its middle to (30, 40).
TEST_F(Zoom, CentreKeepsThePresentScale)
{
    view.ZoomScale(100, 50, 2.0);
    EXPECT_TRUE(Ky::ZoomCenter(30.0, 40.0));
    expectShown(view, {30.0 - 50.0, 40.0 - 25.0, 30.0 + 50.0, 40.0 + 25.0}, 1e-9);
}

TEST_F(Zoom, WindowOfADisplayHandleClearsTheFlagBeforeZooming)
{
    void* handle = display.handle;
    bool regen = true;
    // A 4 by 2 window already has the view's aspect, so it is shown unchanged.
    EXPECT_TRUE(Ky::ZoomWImp(0, 0, 0, 4, 2, 0, handle, regen, false, false));
    EXPECT_FALSE(regen);
    expectShown(view, {0, 0, 4, 2}, 1e-9);
    // A square of 10^9 is widened to 2*10^9 about x = -0.5e9, giving -1.5e9 to 0.5e9. This leaves
    // the logic grid, so regen comes back true.
    EXPECT_TRUE(Ky::ZoomWImp(-1e9, 0, 0, 0, 1e9, 0, handle, regen, false, false));
    EXPECT_TRUE(regen);
    // A null handle fails, yet the flag is cleared first, and the view keeps the last window.
    EXPECT_FALSE(Ky::ZoomWImp(0, 0, 0, 4, 2, 0, nullptr, regen, false, false));
    EXPECT_FALSE(regen);
    expectShown(view, {-1.5e9, 0, 0.5e9, 1e9}, 1e-3);
}

TEST_F(Zoom, OffsetMovesTheDrawingAgainstThePixels)
{
    // At one unit per pixel the offset is in pixels, and pixel y grows downward, so five pixels
    // down is document y -5.
    EXPECT_TRUE(Ky::ZoomOffset(10.0, 5.0));
    // Ten pixels right and five down of the middle is the new middle.
    expectMiddle(view, KcGePoint2d(10.0, -5.0));
}
} // namespace
