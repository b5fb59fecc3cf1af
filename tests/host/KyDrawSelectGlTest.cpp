/*
 * Checks in a real OpenGL frame that clicking a line makes its grip squares appear. The fixture
 * creates a windowed control, zooms it to one drawing unit per pixel, adds a line and makes the
 * document active. Each paint reads the back buffer from an after-paint listener. Drawing points
 * are converted to window pixels and tested for pure blue.
 */
#include <gtest/gtest.h>

#include "KyDrawEventManager.h"
#include "KyEditorHarness.h"
#include "KyMessageManager.h"
#include "KyShownControl.h"
#include "KyViewArx.h"
#include "KyWindowedControlFixture.h"

// A windowed control of 800 x 600 pixels showing a line from (-100, 0) to
// (100, 0) at one drawing unit a pixel.
class KyDrawSelectGl : public WindowedControlTest
{
protected:
    void SetUp() override
    {
        WindowedControlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        shown = KyDraw::CreateKyDraw(800, 600, "", harness->parentWindow(), false, 0, 0, nullptr);
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(shown->hasWindow());
        shownView = KyLayoutViewport::ViewDataOf(shown->GetDoc()->DisplayHandle());
        bool regen = false;
        // Zooming the window from (-400, -300) to (400, 300) onto 800 x 600 pixels gives one
        // drawing unit per pixel, and the pixel offsets used by the test depend on this.
        shownView->ZoomW(KcGePoint3d(-400, -300, 0), KcGePoint3d(400, 300, 0), regen);
        addControlLine(shown, KcGePoint3d(-100, 0, 0), KcGePoint3d(100, 0, 0));
        ASSERT_TRUE(regenerateCurrentSpace(*shown->GetDoc()));
        Ky::SetActiveDoc(shown->GetDoc());
    }
    void TearDown() override
    {
        if (shown)
            KyDraw::FreeKyDraw(shown);
        WindowedControlTest::TearDown();
    }

    // Paints the control and reads its frame before it is presented.
    KyGlImage paint()
    {
        KyGlImage image;
        // The listener runs inside the paint call, so the lambda can capture image by reference.
        // Passing true makes this code own the listener, and deleting it after the paint
        // unregisters it so later paints cannot write into a dead image reference.
        KyDrawEvent* reader = KyDrawEvent::create(
            KyDrawEvent::kAfterPaint,
            [&](KyDrawEventData*) {
                image = readBackBuffer(800, 600);
                return 0;
            },
            true, shown->GetDoc());
        reader->addListener();
        shown->GetDoc()->GetViewArx()->KyOpenGlWindows_OnPaint();
        delete reader;
        return image;
    }
    bool gripColourAt(const KyGlImage& image, double x, double y) const
    {
        const KcGePoint3d at = shownView->DToV(KcGePoint3d(x, y, 0));
        // DToV gives window pixel coordinates, and truncating them to int picks the pixel that
        // holds the point. For example, (-95, 8) is off the line but inside the square of the grip
        // at (-100, 0).
        const KyGlImage::Pixel pixel = image.at(int(at.x), int(at.y));
        return pixel.r == 0 && pixel.g == 0 && pixel.b == 255;
    }

    KyOcxObject* shown = nullptr;
    KyViewData* shownView = nullptr;
};

TEST_F(KyDrawSelectGl, ClickedLineShowsItsGripSquares)
{
    const KyGlImage before = paint();
    ASSERT_EQ(before.width, 800);
    // Beside the line, inside where the squares of its end grips go.
    EXPECT_FALSE(gripColourAt(before, -95, 8));
    EXPECT_FALSE(gripColourAt(before, 95, -8));

    const KcGePoint3d click = shownView->DToV(KcGePoint3d(30, 0, 0));
    // A press (action 1) and then a release (action 0) at (30, 0) make a click on the line away
    // from its grips, which selects it.
    shown->GetDoc()->MsgManager()->mouseEvent(0, 1, click.x, click.y);
    shown->GetDoc()->MsgManager()->mouseEvent(0, 0, click.x, click.y);
    const KyGlImage after = paint();
    EXPECT_TRUE(gripColourAt(after, -95, 8));
    EXPECT_TRUE(gripColourAt(after, 95, -8));
    // (0, 100) is far from every grip, so this check fails if blue covers more than the grip
    // squares.
    EXPECT_FALSE(gripColourAt(after, 0, 100));
}
