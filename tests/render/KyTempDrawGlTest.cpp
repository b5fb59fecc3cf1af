// Temporary overlays drawn in whole frames of a view and read back in pixels.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "KyCocosMat4.h"
#include "KyDispalyTable.h"
#include "KyDisplay.h"
#include "KyFrameTestUnits.h"
#include "KyFrameTestView.h"
#include "KyGlTestSupport.h"
#include "KyOpenGLRenderingManage.h"
#include "KyOpenGLWindows.h"
#include "KyRequireDisplay.h"
#include "KyTempDrawManage.h"
#include "KyTempKcDbEntityDraw.h"
#include "KyTempOpenGLDraw.h"
#include "KcDbLine.h"
#include "KyTestViews.h"
#include "KyViewData.h"

namespace
{
namespace U = KyFrameTestUnits;
using Unit = SpaceData::stuGraphUnit;

// A view of 64 x 48 pixels whose frames carry the overlays of a manager.
class TempDrawGl : public KyFrameTestView<KyTestView>
{
protected:
    // When the base fixture reports notReady() the manager is not created and stays null.
    void SetUp() override
    {
        KyFrameTestView::SetUp();
        if (notReady())
            return;
        // The manager is bound to the fixture's document, and the frames below draw its overlays
        // for that document.
        overlays = std::make_unique<KyTempDrawManage>(&document);
    }
    void TearDown() override
    {
        // The overlays are destroyed while the view's GL context is current for the scope of
        // current, and before the base teardown, so the view still exists at that point; without a
        // handle no context is made current and the manager is left to the fixture's own
        // destruction.
        if (handle) {
            KyGLTmpSetCurrentContext current(view->getGLWindows());
            overlays.reset();
        }
        KyFrameTestView::TearDown();
    }

    // The drawing point shown at the middle of pixel (x, row from the top).
    KcGePoint3d at(double x, double rowFromTop) const
    {
        // Row 0 is the top. The small y is kHeight - 1 - row, plus 0.5 for the pixel centre, so
        // pixel (5, 10) is small (5.5, kHeight - 10.5); SToD then turns that into drawing
        // coordinates.
        return viewData->SToD(KcGePoint3d(x + 0.5, kHeight - 1 - rowFromTop + 0.5, 0));
    }
    // The overlay is created with new and handed to the manager, which keeps it. The returned
    // pointer lets a test add geometry or change the order later, and the kind defaults to drawing
    // over the content.
    KyTempOpenGLDraw* add(const ky_cocos2d::Color4F& color, int32_t kind = KyTempDraw::kOverContent)
    {
        auto* overlay = new KyTempOpenGLDraw();
        overlay->setColor(color);
        overlay->setDrawKind(kind);
        overlays->add(overlay);
        return overlay;
    }
    // One frame of the units, read back after the overlays of kind 1.
    KyGlImage frame(const std::vector<Unit*>& units = {})
    {
        // The capture counts the frames drawn for the document while it lives. The expectation
        // below checks that one drawToWindow call made exactly one frame, and that frame is the
        // image returned.
        KyGlFrameCapture capture(&document);
        manager->updateOpenGLDisplayData(handle, false);
        manager->clearDrawData();
        manager->addDraw(store);
        // The draw data is cleared before the store and the given units are set, so units of an
        // earlier call are not drawn again.
        manager->setDrawData(units, nullptr, nullptr, 0, 0, 10, 100);
        view->getGLWindows()->drawToWindow(&modelView, &projection, true, store);
        EXPECT_EQ(capture.frames(), 1);
        return capture.last();
    }

    std::unique_ptr<KyTempDrawManage> overlays;
};

const ky_cocos2d::Color4F kGreen{0.0f, 255.0f, 0.0f, 255.0f};
const ky_cocos2d::Color4F kBlue{0.0f, 0.0f, 255.0f, 255.0f};

TEST_F(TempDrawGl, SeparateLineCallsDrawSeparatePolylines)
{
    KyTempOpenGLDraw* lines = add(kGreen);
    lines->addLines({at(5, 10), at(30, 10), at(30, 30)});
    lines->addLines({at(50, 30), at(50, 10)});
    lines->addLines({at(60, 40)});
    const KyGlImage image = frame();
    // The checks show that separate calls are not joined: pixel (40, 30) lies on the straight path
    // from C (30, 30) to D (50, 30) and stays black. The one-point third call is accepted.
    EXPECT_TRUE(pixelIs(image, 15, 10, 0, 255, 0)) << "A-B";
    EXPECT_TRUE(pixelIs(image, 30, 20, 0, 255, 0)) << "B-C";
    EXPECT_TRUE(pixelIs(image, 50, 20, 0, 255, 0)) << "D-E";
    EXPECT_TRUE(pixelIs(image, 40, 30, 0, 0, 0)) << "no C-D";
}

TEST_F(TempDrawGl, FourPointsMakeOneTriangleAndAlphaZeroIsOpaque)
{
    // An alpha of 0 is stored as 255, as the next line checks, so the triangle is drawn opaque.
    KyTempOpenGLDraw* triangles = add(ky_cocos2d::Color4F(0.0f, 255.0f, 0.0f, 0.0f));
    EXPECT_EQ(triangles->color().a, 255.0f);
    // Only the first three points make a triangle, and neither the fourth point nor the two-point
    // call adds one. Pixel (55, 30) therefore stays black, while (8, 34), inside the triangle with
    // corners at rows 40 and 12, is green.
    triangles->addTriangles({at(2, 40), at(30, 40), at(2, 12), at(60, 5)});
    triangles->addTriangles({at(60, 40), at(62, 40)});
    const KyGlImage image = frame();
    EXPECT_TRUE(pixelIs(image, 8, 34, 0, 255, 0));
    EXPECT_TRUE(pixelIs(image, 55, 30, 0, 0, 0));
}

TEST_F(TempDrawGl, KindTwoLiesUnderTheContentAndKindOneOverIt)
{
    // The content: a red line along row 23.
    Unit* line = U::unit(*store, {U::lines(*store, U::explicitColour(0xFF0000),
                                           {4.5f, 24.5f, 0.0f, 59.5f, 24.5f, 0.0f})});
    KyTempOpenGLDraw* under = add(kGreen, KyTempDraw::kUnderContent);
    under->addTriangles({at(2, 40), at(30, 40), at(2, 5)});
    KyTempOpenGLDraw* over = add(kBlue);
    over->addTriangles({at(34, 40), at(62, 40), at(62, 5)});
    const KyGlImage image = frame({line});
    // At row 23 the green triangle's slanted edge is at x = 16.4, so (10, 23) lies under both
    // green and the red line and shows red. The blue triangle starts at x = 47.6 on that row, so
    // (55, 23) shows blue over the red.
    EXPECT_TRUE(pixelIs(image, 10, 23, 255, 0, 0)) << "the content over kind 2";
    EXPECT_TRUE(pixelIs(image, 10, 35, 0, 255, 0));
    EXPECT_TRUE(pixelIs(image, 55, 23, 0, 0, 255)) << "kind 1 over the content";
}

TEST_F(TempDrawGl, EqualDrawOrdersDrawInIdOrderAndLowerOrdersFirst)
{
    KyTempOpenGLDraw* first = add(kGreen);
    KyTempOpenGLDraw* second = add(kBlue);
    // Both overlays get the same triangle and order 5, so with equal orders the later id, the blue
    // one, ends on top. Raising the first overlay to order 6 then puts green on top.
    for (KyTempOpenGLDraw* overlay : {first, second}) {
        overlay->addTriangles({at(2, 40), at(60, 40), at(2, 2)});
        overlay->setDrawOrder(5);
    }
    EXPECT_TRUE(pixelIs(frame(), 10, 30, 0, 0, 255)) << "the later id on top";
    first->setDrawOrder(6);
    EXPECT_TRUE(pixelIs(frame(), 10, 30, 0, 255, 0)) << "the higher order on top";
}

TEST_F(TempDrawGl, AfterARebaseTheOverlayStaysAtItsDrawingPlace)
{
    KyTempOpenGLDraw* lines = add(kGreen);
    const KcGePoint3d from = at(5, 10);
    const KcGePoint3d to = at(60, 10);
    lines->addLines({from, to});
    EXPECT_TRUE(pixelIs(frame(), 30, 10, 0, 255, 0));

    // The view moves and is re-based as a regeneration does: the small
    // coordinates of the same drawing line change.
    bool regen = false;
    const KcGePoint3d low = at(0, 47);
    const KcGePoint3d high = at(63, 0);
    // shift is the drawing length of 20 pixel rows. The zoom window has the view's own size, so
    // the view only moves and the line's pixel row changes.
    const double shift = at(0, 0).y - at(0, 20).y;
    viewData->ZoomW(KcGePoint3d(low.x, low.y + shift, 0), KcGePoint3d(high.x + 1, high.y + 1 + shift, 0), regen);
    // The view data is recomputed and the overlays regenerated so they rebuild their small
    // coordinates. The final dark check at row 10 shows they no longer sit where they were.
    viewData->ReCalcData(-1.0);
    overlays->regen();
    const KcGePoint3d moved = viewData->DToS(KcGePoint3d((from.x + to.x) / 2, from.y, 0));
    // The expected row comes from the line's midpoint through DToS, with the same top-row
    // convention as at().
    const int row = kHeight - 1 - int(moved.y);
    // If the move left the line on row 10, the dark check at (30, 10) could not pass, so the test
    // stops here.
    ASSERT_NE(row, 10);
    const KyGlImage image = frame();
    // The line's new small y may fall on a pixel edge: one of the rows
    // beside it is lit.
    int litRows = 0;
    for (int near = row - 1; near <= row + 1; ++near)
        litRows += image.at(int(moved.x), near).g == 255 ? 1 : 0;
    EXPECT_EQ(litRows, 1);
    EXPECT_TRUE(pixelIs(image, 30, 10, 0, 0, 0));
}
TEST_F(TempDrawGl, EntityOverlaysShowWhatWasDrawnInTheirColourUntilARegeneration)
{
    // The entity overlay is created with new and held by the manager. Its draw colour 0x00FF00
    // replaces the line's colour index 1 in the frame, as the green pixel shows.
    auto* entities = new KyTempKcDbEntityDraw();
    overlays->add(entities);
    entities->setDrawColor(0x00FF00);
    KcDbLine line(at(5, 30), at(60, 30));
    line.setColorIndex(1);
    {
        // Entities are drawn only between readyWorldDraw and endWorldDraw, here with the view's GL
        // context current for the block. The regeneration below is made current the same way.
        KyGLTmpSetCurrentContext current(view->getGLWindows());
        entities->readyWorldDraw();
        entities->worldDrawEntity(&line);
        entities->endWorldDraw();
    }
    EXPECT_TRUE(pixelIs(frame(), 30, 30, 0, 255, 0));
    {
        KyGLTmpSetCurrentContext current(view->getGLWindows());
        // A regeneration drops what the overlay drew, so the next frame is black at (30, 30) until
        // the entity is drawn again.
        overlays->regen();
    }
    EXPECT_TRUE(pixelIs(frame(), 30, 30, 0, 0, 0));
}
} // namespace
