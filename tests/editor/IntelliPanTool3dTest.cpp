/*
 * Tests the 3D pan tool registered with a test document's message manager. It covers wheel zoom
 * about the cursor, one-finger and middle-button panning that hold back moves within three pixels,
 * two-finger pinch zoom and pan, and refusal of NaN or missing coordinates. Each check compares
 * the drawing units per pixel, and the drawing point under a pixel, before and after the input. A
 * view change must also count as exactly one view-operation event and one repaint. The tool is
 * registered in SetUp and removed in TearDown before the editor harness is torn down.
 */
#include <gtest/gtest.h>

#include <limits>

#include "IntelliPanTool3d.h"
#include "KyEditorHarness.h"
#include "KyMessageManager.h"
#include "KyViewData.h"

// A pan tool registered with the test document.
class PanTool : public KyEditorTest
{
protected:
    void SetUp() override
    {
        KyEditorTest::SetUp();
        messages().RegistIntelliCmd(&tool);
    }
    void TearDown() override
    {
        messages().unRegistIntelliCmd(&tool);
        KyEditorTest::TearDown();
    }

    // Drawing units per pixel.
    double scale() { return viewData().VlongToDlong(1.0); }
    // The drawing point under a pixel.
    KcGePoint3d under(double x, double y) { return viewData().VToD(KcGePoint3d(x, y, 0)); }
    // Counts the view-operation draw events so far; each applied pan or zoom adds one.
    int viewOperations() { return events().count(KyDrawEvent::kViewOperation); }
    void expectNear(const KcGePoint3d& actual, const KcGePoint3d& expected)
    {
        // Only x and y are compared, to within 1e-6 drawing units.
        EXPECT_NEAR(actual.x, expected.x, 1e-6);
        EXPECT_NEAR(actual.y, expected.y, 1e-6);
    }

    IntelliPanTool3d tool;
};

TEST_F(PanTool, WheelZoomsAboutTheCursorAndLeavesTheEventToOthers)
{
    struct Case
    {
        double delta;
        double factor;
    };
    // The units per pixel shrink by the factor: a delta of 120 gives 1.5, -120 gives its inverse
    // 1/1.5, and 100 gives 100 / 240 + 1, about 1.4167.
    for (const Case& c : {Case{120, 1.5}, Case{-120, 1 / 1.5}, Case{100, 100.0 / 6 / 40 + 1}}) {
        SCOPED_TRACE(c.delta);
        const double before = scale();
        const KcGePoint3d cursor = under(200, 150);
        const int operations = viewOperations();
        const int repainted = repaints();
        // The tool answers 0, so the wheel event still goes on to other handlers.
        EXPECT_EQ(wheel(c.delta, 200, 150), 0);
        EXPECT_NEAR(before / scale(), c.factor, 1e-9);
        // The point under the cursor at (200, 150) stays put, so the zoom is about the cursor.
        expectNear(under(200, 150), cursor);
        EXPECT_EQ(viewOperations(), operations + 1);
        EXPECT_EQ(repaints(), repainted + 1);
    }
}

TEST_F(PanTool, OneFingerMovesAccumulateUntilTheyPassThreePixels)
{
    touchBegin({{5, 100, 100}});
    const KcGePoint3d start = under(100, 100);
    // A 2-pixel move is answered 1 but not applied; it is kept toward the threshold.
    EXPECT_EQ(touchMove({{5, 102, 100}}), 1);
    expectNear(under(100, 100), start);
    EXPECT_EQ(viewOperations(), 0);
    // The total reaches 4 pixels, past three, and the whole 4-pixel offset is applied in one view
    // operation.
    touchMove({{5, 104, 100}});
    // The drawing follows the finger: what was under x 100 is now under 104.
    expectNear(under(104, 100), start);
    EXPECT_EQ(viewOperations(), 1);
    EXPECT_EQ(repaints(), 1);
    touchEnd({{5, 104, 100}});
    touchMove({{5, 120, 100}});   // nothing to compare with after the end
    // The view has not moved since the pan to 104.
    expectNear(under(104, 100), start);
}

TEST_F(PanTool, PinchesScaleAboutTheFingersAndCloseFingersAreIgnored)
{
    const double before = scale();
    touchBegin({{1, 395, 300}, {2, 405, 300}});
    touchMove({{1, 380, 300}, {2, 420, 300}});   // 10 px apart before: ignored
    // The fingers started only 10 px apart, so no pinch applies and the scale is exactly
    // unchanged.
    EXPECT_EQ(scale(), before);
    EXPECT_EQ(viewOperations(), 0);

    touchBegin({{1, 390, 300}, {2, 410, 300}});
    const KcGePoint3d centre = under(400, 300);
    touchMove({{1, 380, 300}, {2, 420, 300}});   // spreads about the same centre
    // The gap between the fingers grows from 20 to 40 pixels, so the units per pixel halve, a
    // factor of 2.
    EXPECT_NEAR(before / scale(), 2.0, 1e-9);
    // The midpoint at x 400 keeps the same drawing point.
    expectNear(under(400, 300), centre);
    EXPECT_EQ(viewOperations(), 1);

    // Both fingers moved 10 px right: an offset only.
    const double zoomed = scale();
    const KcGePoint3d left = under(380, 300);
    // The gap stays at 40, so the scale is untouched, and the point that was under 380 follows the
    // fingers to 390.
    touchMove({{1, 390, 300}, {2, 430, 300}});
    EXPECT_EQ(scale(), zoomed);
    expectNear(under(390, 300), left);
    EXPECT_EQ(viewOperations(), 2);
}

TEST_F(PanTool, MiddleButtonDragsTheViewAndOtherButtonsDoNot)
{
    const KcGePoint3d start = under(100, 100);
    move(150, 100);   // no press: not panning
    // Arguments 0 and 1 are answered 0 and start no pan, so the moves around them leave the view
    // alone.
    EXPECT_EQ(messages().mouseEvent(0, 1, 100, 100), 0);
    move(150, 100);
    messages().mouseEvent(0, 0, 150, 100);
    expectNear(under(100, 100), start);
    EXPECT_EQ(viewOperations(), 0);

    // Arguments 2 and 1 start panning, and the tool answers 1 from here on.
    EXPECT_EQ(messages().mouseEvent(2, 1, 100, 100), 1);
    EXPECT_TRUE(tool.isPanning());
    EXPECT_EQ(move(102, 100), 1);   // within three pixels: kept
    // The move to 110 passes three pixels and pans by 10, so the start point ends up under x 110.
    EXPECT_EQ(move(110, 100), 1);
    expectNear(under(110, 100), start);
    EXPECT_EQ(viewOperations(), 1);
    // Arguments 2 and 0 end panning, so the later move leaves the view where it is.
    EXPECT_EQ(messages().mouseEvent(2, 0, 110, 100), 1);
    EXPECT_FALSE(tool.isPanning());
    move(200, 100);
    expectNear(under(110, 100), start);
}

TEST_F(PanTool, BadInputLeavesTheViewAlone)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double before = scale();
    const KcGePoint3d corner = under(0, 0);
    int ids[2] = {1, 2};
    float ys[2] = {1, 2};
    // Two touch ids with no x array are refused with 0.
    EXPECT_EQ(messages().handleTouchesBegin(2, ids, nullptr, ys), 0);
    EXPECT_EQ(wheel(nan, 10, 10), 0);
    EXPECT_EQ(wheel(120, nan, 10), 0);
    messages().mouseEvent(2, 1, 100, 100);
    // A NaN move answers 0 and pans nothing.
    EXPECT_EQ(move(nan, 100), 0);
    EXPECT_EQ(scale(), before);
    // Exact equality: nothing changed the view, not even by rounding.
    EXPECT_EQ(under(0, 0), corner);
    EXPECT_EQ(viewOperations(), 0);
    EXPECT_EQ(repaints(), 0);
    EXPECT_TRUE(tool.isPanning());   // the tool never saw the bad move
}
