// Paints of a display handle through the display facade (KyDisplay), read
// back in pixels and in the draw stamps the frame leaves in the vertex pools.
#include <gtest/gtest.h>

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "KyCocosMat4.h"
#include "KyDispalyTable.h"
#include "KyDisplay.h"
#include "KyDrawEventManager.h"
#include "KyGLProgram.h"
#include "KyGLProgramCache.h"
#include "KyFrameTestUnits.h"
#include "KyGlTestSupport.h"
#include "KyOpenGLRenderingManage.h"
#include "KyOpenGLWindows.h"
#include "KyRequireDisplay.h"
#include "KyVBOObject.h"
#include "KyViewData.h"

namespace
{
namespace U = KyFrameTestUnits;
using Unit = SpaceData::stuGraphUnit;

// Small view size, so pixel reads and the visible rectangle stay cheap and easy to reason about.
constexpr int kWidth = 64;
constexpr int kHeight = 48;
// Two vertices of three floats each (x, y, z): a horizontal segment from x 4.5 to x 59.5 at y
// 24.5, inside the 64 by 48 view.
const std::vector<float> kLine = {4.5f, 24.5f, 0.0f, 59.5f, 24.5f, 0.0f};

// Every test gets its own view and display record, made current and unpacked into the pointers
// below. SetUp stops at the first failed assertion, which leaves handle null.
class DisplayPaintGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KY_REQUIRE_DISPLAY();
        ASSERT_TRUE(harness.ready());
        ASSERT_TRUE(harness.createView(view, kWidth, kHeight));
        // The table hands back an untyped handle; the cast below reaches the record's store and
        // view data, which the tests read and change directly.
        handle = document.DispalyTable()->CreateRecord(view);
        ASSERT_NE(handle, nullptr);
        document.DispalyTable()->SetCurDisplayData(handle);
        record = static_cast<KyDisplay::stuDisplayHandle*>(handle);
        store = record->pSpaceData;
        viewData = record->pViewData;
        manager = view->GetOpenGLRenderingManage();
        projection = pixelProjection(kWidth, kHeight);
    }
    void TearDown() override
    {
        // SetUp failed before a record existed, so there is no draw data to clear.
        if (!handle)
            return;
        // clearDrawData works on GPU objects, so the view's context is made current for this scope
        // only.
        KyGLTmpSetCurrentContext current(view->getGLWindows());
        manager->clearDrawData();
        // The document releases the handle, with the GPU data of its store.
    }

    // Paints the fixture's handle with the fixture's matrices; clear is passed through as the
    // paint's clear flag.
    bool paint(bool clear = true) { return KyDisplay::UpdateDisplay(&document, handle, modelView, projection, clear); }

    // A static object of its own pool (layer 2), inside the range as 3D
    // drawing files them.
    Unit* staticUnit()
    {
        Ky::stuDisplayParam param;
        Unit* made = nullptr;
        // A null result lets a test fail on ASSERT instead of going on with a missing unit.
        if (!store->BulidGraphUnitNew(&param, 0, made, 1 << 20, 1 << 20, (1 << 20) + 1000, (1 << 20) + 500, 2, true,
                                      nullptr, false, false, 2))
            return nullptr;
        // The unit gets a green lines object built from kLine, is linked to its GPU record and is
        // then filed as static.
        auto* record = SpaceData::NewOpenGLObjectRecord();
        record->pObject = U::fill(KyVBO::CreateLinesObject(), *store, U::explicitColour(0x00FF00), kLine, 2);
        SpaceData::BulidOpenGLObject(made, nullptr, record, false, false);
        store->AddStaticObject(made);
        return made;
    }
    // True only when the document rectangle the view shows lies within 0..c_uiX2 on both axes.
    bool visibleInsideRange() const
    {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        viewData->GetVisibleDocOrthRect(x1, y1, x2, y2, true);
        const double range = double(SpaceData::c_uiX2);
        return x1 >= 0 && y1 >= 0 && x2 <= range && y2 <= range;
    }

    KyGlViewHarness harness;
    // view is declared before document because document is built from it; reordering these members
    // would pass a null pointer.
    KyTestView* view = new KyTestView();
    KyGlTestDocument document{view};
    void* handle = nullptr;
    KyDisplay::stuDisplayHandle* record = nullptr;
    SpaceData* store = nullptr;
    KyViewData* viewData = nullptr;
    KyOpenGLRenderingManage* manager = nullptr;
    ky_cocos2d::Mat4 modelView = ky_cocos2d::Mat4::IDENTITY;
    ky_cocos2d::Mat4 projection;
};

TEST_F(DisplayPaintGl, NothingIsPaintedWithoutARenderingManagerOrViewData)
{
    // Counts frames the document finishes, so the test can show that the failed calls produced
    // none.
    KyGlFrameCapture frames(&document);
    // A document on a fresh view, which has no rendering manager; both entry points must refuse
    // it.
    KyTestDocBase bare(new KyTestView());
    EXPECT_FALSE(KyDisplay::UpdateDisplay(&bare, handle, modelView, projection, true));
    EXPECT_FALSE(KyDisplay::UpdateDynmicDrawDisplay(&bare, handle, true));
    // With the record's view data cleared, paint and dynamic paint both fail; the pointer is
    // restored before the one paint that must succeed.
    record->pViewData = nullptr;
    EXPECT_FALSE(paint());
    EXPECT_FALSE(KyDisplay::UpdateDynmicDrawDisplay(&document, handle, true));
    record->pViewData = viewData;
    EXPECT_EQ(frames.frames(), 0);
    EXPECT_TRUE(paint());
    EXPECT_EQ(frames.frames(), 1);
}

TEST_F(DisplayPaintGl, TheStaticListIsHandedOverOnlyWhenTheViewLeavesTheRange)
{
    Unit* line = U::unit(*store, {U::lines(*store, U::explicitColour(0xFF0000), kLine)});
    Unit* fixed = staticUnit();
    ASSERT_TRUE(line && fixed);
    ASSERT_TRUE(visibleInsideRange());
    // Marked for this frame: drawn, or drawn as points when small.
    auto marked = [&](const Unit* unit) {
        const KyVBO::KyGLVBOMemPoolBase* pool = U::poolOf(unit);
        return pool->drawStamp == manager->getDraw() || pool->pointStamp == manager->getDraw();
    };
    ASSERT_TRUE(paint());
    // While the whole view lies inside the range, the static pool is not stamped.
    EXPECT_FALSE(marked(fixed));

    // Pan until the window shows part of the plane beyond the range's edge.
    for (double step = 1000; visibleInsideRange() && step < 1.0e15; step *= 4)
        viewData->ZoomOffset(-step, 0);
    ASSERT_FALSE(visibleInsideRange());
    ASSERT_TRUE(paint());
    EXPECT_TRUE(marked(fixed));
}

TEST_F(DisplayPaintGl, ThePaintThatPassesTheLastDrawStampStartsAgainAtOne)
{
    Unit* fixed = staticUnit();
    ASSERT_TRUE(fixed);
    // A mark left by an earlier frame in a pool this frame does not draw.
    U::poolOf(fixed)->drawStamp = 700;
    // The next paint takes the last stamp, kMaxDrawStamp, and the one after it wraps to 1,
    // resetting the stale pool mark to 0.
    manager->placeDrawStamp(KyOpenGLRenderingManage::kMaxDrawStamp - 1);
    ASSERT_TRUE(paint());
    EXPECT_EQ(manager->getDraw(), KyOpenGLRenderingManage::kMaxDrawStamp);
    EXPECT_EQ(U::poolOf(fixed)->drawStamp, 700);
    ASSERT_TRUE(paint());
    EXPECT_EQ(manager->getDraw(), 1);
    EXPECT_EQ(U::poolOf(fixed)->drawStamp, 0) << "the store's draw marks were reset";
}

TEST_F(DisplayPaintGl, MapBoxFramesKeepWhatIsBehindThem)
{
    // Black view colour against the magenta clear below makes the two outcomes differ at pixel
    // (30, 10).
    viewData->SetViewColor(KyPixel(0, 0, 0, 255));
    auto paintOver = [&](bool mapbox) {
        // Each call clears the framebuffer to magenta first, so a map-box frame shows magenta
        // where it left the background, and a normal frame shows black.
        document.setMabBox(mapbox);
        {
            KyGLTmpSetCurrentContext current(view->getGLWindows());
            glClearColor(1, 0, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        KyGlFrameCapture capture(&document);
        EXPECT_TRUE(paint(true));
        EXPECT_EQ(capture.frames(), 1);
        return capture.last();
    };
    EXPECT_TRUE(pixelIs(paintOver(true), 30, 10, 255, 0, 255));
    EXPECT_TRUE(pixelIs(paintOver(false), 30, 10, 0, 0, 0));
}

TEST_F(DisplayPaintGl, AListenerOfTheFinishedFrameQueriesThePaintedHandle)
{
    Unit* line = U::unit(*store, {U::lines(*store, U::explicitColour(0xFF0000), kLine)});
    ASSERT_TRUE(line);
    // The width switch starts off; the listener sees it on during the paint, and after the paint
    // it must be off again.
    KyVBO::KyGlTmpDrawLineWeight::s_isDraw = false;
    viewData->SetIsShowWidth(true);
    bool widthsDuringPaint = false;
    int fastHits = 0;
    bool stamped = false;
    // Creator-owned (true), so the unique_ptr deletes it and the reset below unregisters it before
    // the checks run.
    std::unique_ptr<KyDrawEvent> after(KyDrawEvent::create(
        KyDrawEvent::kAfterPaint,
        [&](KyDrawEventData* data) {
            widthsDuringPaint = KyVBO::KyGlTmpDrawLineWeight::s_isDraw;
            // A box of ±1e12 covers the line's unit, and the test expects the callback to run
            // exactly once for it.
            KyDisplay::GetFastSelectDataForFastExitWhenMessage(
                -1.0e12, -1.0e12, 1.0e12, 1.0e12, data->data, SpaceData::kGetBox, nullptr,
                [&](Unit*) { ++fastHits; }, false, 0);
            std::unique_ptr<SpaceDataForGet> result(KyDisplay::GetFastSelectData(
                -1.0e12, -1.0e12, 1.0e12, 1.0e12, data->data, SpaceData::kGetBox, false, 0));
            stamped = result != nullptr;
            return 0;
        },
        true, &document));
    after->addListener();
    ASSERT_TRUE(paint());
    after.reset();
    EXPECT_TRUE(widthsDuringPaint);
    EXPECT_FALSE(KyVBO::KyGlTmpDrawLineWeight::s_isDraw) << "the switch is put back";
    EXPECT_EQ(fastHits, 1);
    EXPECT_TRUE(stamped);
}
TEST_F(DisplayPaintGl, GpuObjectsAndProgramsAreDroppedAndRebuiltForANewContext)
{
    Unit* line = U::unit(*store, {U::lines(*store, U::explicitColour(0xFF0000), kLine)});
    ASSERT_TRUE(line);
    ASSERT_TRUE(paint());
    ASSERT_NE(U::poolOf(line)->vbo, 0u);
    // Clears the pool's buffer names (vbo back to 0) and counts one instance invalidation on the
    // view.
    KyDisplay::invalidVboVaoEbo(&document, handle);
    EXPECT_EQ(U::poolOf(line)->vbo, 0u);
    EXPECT_EQ(view->instanceInvalidations, 1);

    KyGLProgramCache* programs = manager->getProgramCache();
    // Program 0 is compared by GL name: after rendererRecreated it must be a different, nonzero
    // program.
    const uint32_t before = programs->getGLProgram(0)->getProgram();
    KyDisplay::rendererRecreated(&document);
    EXPECT_NE(programs->getGLProgram(0)->getProgram(), before);
    EXPECT_NE(programs->getGLProgram(0)->getProgram(), 0u);
    // rendererRecreated leaves no context current; the paint after it must still finish one frame.
    EXPECT_EQ(glfwGetCurrentContext(), nullptr) << "the view's context was current for the call only";
    // The frame after both draws again.
    KyGlFrameCapture capture(&document);
    ASSERT_TRUE(paint());
    EXPECT_EQ(capture.frames(), 1);
}
} // namespace
