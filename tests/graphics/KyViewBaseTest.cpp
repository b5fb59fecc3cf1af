/*
 * Tests the base view and document pair. Without a window, they check how a document wires itself
 * and its managers around its view, how sizes are clamped, and that destroy and paint do nothing.
 * With a real display, the ViewBaseGl fixture builds a harness, a paint-counting view and a
 * document around it. Those tests check one-time window creation under a parent, painting once a
 * display record is current, and that repaint requests from another thread merge into a single
 * paint.
 */
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <string>
#include <thread>
#include <vector>

#include "CTempMessageCommandManager.h"
#include "KyCursorPosPrecisionMag.h"
#include "KyDispalyTable.h"
#include "KyDocArx.h"
#include "KyGlTestSupport.h"
#include "KyMessageManager.h"
#include "KyOpenGLWindows.h"
#include "KyRequireDisplay.h"
#include "KyTempDrawManage.h"
#include "KyTestSupport.h"
#include "KyTestViews.h"
#include "KyVBOFormats.h"
#include "KyViewArx.h"

namespace
{
// A view that counts the paints the window and the repaint requests start.
class PaintCountingView : public KyTestView
{
public:
    // Counts each paint the window delivers, so the tests can see how many requests became paints.
    void KyOpenGlWindows_OnPaint() override { ++paints; }
    int paints = 0;
};

TEST(ViewBase, ADocumentSetsItselfUpAroundItsView)
{
    // Heap-allocated and handed to the document at construction; the test never deletes it itself.
    auto* view = new KyTestView();
    KyTestDocBase doc(view);
    EXPECT_EQ(doc.GetView(), view);
    EXPECT_EQ(view->GetDoc(), &doc);
    ASSERT_NE(doc.DispalyTable(), nullptr);
    EXPECT_EQ(doc.DisplayHandle(), nullptr);
    ASSERT_NE(doc.MsgManager(), nullptr);
    EXPECT_EQ(doc.MsgManager()->GetDoc(), &doc);
    ASSERT_NE(doc.MsgManager()->WaitStrategy(), nullptr);
    EXPECT_EQ(doc.MsgManager()->RuningStrategy()->GetDoc(), &doc);
    EXPECT_EQ(doc.GetTempMessageCommandManager()->GetDoc(), &doc);
    EXPECT_EQ(doc.CursorPosPrecision()->GetDoc(), &doc);
    // The temp draw manager only exists after the view's init ran during document construction.
    ASSERT_NE(view->getTempDrawManager(), nullptr) << "onInit ran";
    EXPECT_EQ(view->getTempDrawManager()->document(), &doc);
    EXPECT_FALSE(doc.isBrowse());
    EXPECT_FALSE(doc.getIsBlackWhiteDisplay());
    EXPECT_EQ(doc.CursorRectWidth(), 20.0f);
    // Draw order is 1 by default and switches to 2 once setMabBox(true) is called.
    EXPECT_EQ(doc.getDrawOrderPoroc(), 1);
    doc.setMabBox(true);
    EXPECT_EQ(doc.getDrawOrderPoroc(), 2);

    // A new view asks its first paint for a full update.
    EXPECT_TRUE(view->isDirtyStatusForOpenGLDraw());
    // Input reaches the message manager, which consumes nothing yet.
    EXPECT_EQ(view->keyCallback(65, 1), 0);
}

TEST(ViewBase, SizesBelowOneBecomeTenAndAnUnchangedSizeDoesNothing)
{
    KyTestView view;
    // Width 0 and height -5 are both below one, so each becomes 10; this counts as one size
    // change.
    view.setSize(0, -5, 3, 4);
    EXPECT_EQ(view.getWidth(), 10);
    EXPECT_EQ(view.getHeight(), 10);
    EXPECT_EQ(view.sizes, 1);
    // 10 by 10 equals the clamped size, so no size change is recorded.
    view.setSize(10, 10, 3, 4);
    EXPECT_EQ(view.sizes, 1);
    view.setSize(10, 20, 3, 4);
    EXPECT_EQ(view.sizes, 2);
}

TEST(ViewBase, WithoutAWindowNothingIsTornDownOrPainted)
{
    KyTestView view;
    // With no window, OnDestroy returns 0 but still marks the view destroyed, and the destroy hook
    // is not run.
    EXPECT_EQ(view.OnDestroy(), 0);
    EXPECT_TRUE(view.isDestroy());
    EXPECT_EQ(view.destroys, 0);
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_FALSE(view.OnPaint(identity, identity)) << "no document";
    {
        // Collects debug output so the assert message for the missing display handle can be
        // compared exactly.
        CapturedDebugOutput captured;
        EXPECT_FALSE(view.updateDisplayMatrixData(identity, identity));
        EXPECT_EQ(captured.lines(), std::vector<std::string>{"assert(0),OnPaint hDisplay == 0"});
    }
}

TEST(ViewBase, TheEngineDocumentIsBuiltAroundItsOwnView)
{
    // Lets VBO code run without an OpenGL context, so asserts about a missing context do not fire.
    KyVBO::KyVBODisableAssert noContext;
    KyDocArx doc;
    ASSERT_NE(doc.GetViewArx(), nullptr);
    EXPECT_EQ(doc.GetView()->GetDoc(), &doc);
    EXPECT_NE(doc.GetView()->getTempDrawManager(), nullptr);
    // A handle of the document's table outlives nothing it points into.
    void* handle = doc.DispalyTable()->CreateRecord(doc.GetView());
    doc.DispalyTable()->SetCurDisplayData(handle);
    doc.onPaintEvent();
}

class ViewBaseGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skips the test when no display is available, before the harness is used.
        KY_REQUIRE_DISPLAY();
        ASSERT_TRUE(harness.ready());
    }

    KyGlViewHarness harness;
    // Members are built in order: the harness, then the view, then the document that takes the
    // view.
    PaintCountingView* view = new PaintCountingView();
    KyGlTestDocument document{view};
};

TEST_F(ViewBaseGl, CreateMakesTheWindowOnceInsideALiveHostAndLeavesNoContextCurrent)
{
    // A null parent window makes creation fail with 0, leaving no window and no rendering manager.
    EXPECT_EQ(view->Create(800, 600, "KyDrawViewClass60", nullptr, false, 0, 0, nullptr), 0);
    EXPECT_EQ(view->getGLWindows(), nullptr);
    EXPECT_EQ(view->GetOpenGLRenderingManage(), nullptr);
    // The failed window was dropped, so the view may try again.
    EXPECT_EQ(view->Create(800, 600, "KyDrawViewClass60", harness.parentWindow(), false, 0, 0, nullptr), 1);
    // Creation must release its context, so no context stays current on the test thread.
    EXPECT_EQ(glfwGetCurrentContext(), nullptr);
    EXPECT_EQ(view->creates, 1);
    ASSERT_NE(view->GetOpenGLRenderingManage(), nullptr);
    // A second create on a live window returns 0 and does not run the create hook again.
    EXPECT_EQ(view->Create(800, 600, "KyDrawViewClass60", harness.parentWindow(), false, 0, 0, nullptr), 0);
    EXPECT_EQ(view->creates, 1);

    EXPECT_EQ(view->OnDestroy(), 1);
    EXPECT_EQ(view->destroys, 1);
    EXPECT_TRUE(view->isDestroy());
    EXPECT_EQ(view->getGLWindows(), nullptr);
    EXPECT_EQ(glfwGetCurrentContext(), nullptr);
}

TEST_F(ViewBaseGl, APaintNeedsTheDocumentsCurrentDisplayHandle)
{
    ASSERT_TRUE(harness.createView(view));
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Before a display record is current, the paint is refused.
    EXPECT_FALSE(view->OnPaint(identity, identity));
    void* handle = document.DispalyTable()->CreateRecord(view);
    document.DispalyTable()->SetCurDisplayData(handle);
    // Counts the frames the document presents during this scope.
    KyGlFrameCapture frames(&document);
    EXPECT_TRUE(view->OnPaint(identity, identity));
    EXPECT_TRUE(view->updateDisplayMatrixData(identity, identity));
    EXPECT_EQ(frames.frames(), 1);
    EXPECT_FALSE(view->isDirtyStatusForOpenGLDraw()) << "the first paint took the full update";
    EXPECT_EQ(view->OnDestroy(), 1);
}

TEST_F(ViewBaseGl, RepaintRequestsFromAnotherThreadGiveOnePaint)
{
    ASSERT_TRUE(harness.createView(view));
    KyOpenGLWindows* window = view->getGLWindows();
    // One poll drains events left from creation, so the paint counter can start from zero.
    window->openGLPollEvents();
    view->paints = 0;
    // The OpenGL thread is busy here, away from its event poll.
    std::thread other([&] {
        for (int i = 0; i < 3; ++i)
            view->Invalidate();
    });
    other.join();
    // No paint happens until the window polls its events.
    EXPECT_EQ(view->paints, 0);
    window->openGLPollEvents();
    // The first poll turns all three requests into one paint, and the next poll adds none.
    EXPECT_EQ(view->paints, 1);
    window->openGLPollEvents();
    EXPECT_EQ(view->paints, 1);
    EXPECT_EQ(view->OnDestroy(), 1);
}
} // namespace
