/*
 * Runs GL tests of the test harness and of a view's OpenGL lifecycle, each skipped when no display
 * is present. CountingView tallies the size, create and destroy hooks its base calls and notes
 * which context is current at destroy. ViewGl members are built in declaration order, so the
 * harness exists before the view is made and handed to the document. The tests drive Create,
 * setSize, paint dispatch and OnDestroy and check the counts, sizes and current context each one
 * leaves behind.
 */
#include <gtest/gtest.h>

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <algorithm>

#include "KyDrawEventManager.h"
#include "KyGLProgramCache.h"
#include "KyGlTestSupport.h"
#include "KyOpenGLRenderingManage.h"
#include "KyOpenGLWindows.h"
#include "KyRequireDisplay.h"

namespace
{
// A view that counts what its base makes it do.
class CountingView : public KyTestView
{
public:
    CountingView() : KyTestView(nullptr) {}
    void onSize() override { ++sizes; }
    void onCreateOpenGL() override { ++creates; }
    void onDestroyOpenGL() override
    {
        ++destroys;
        // Kept so a test can check that destruction runs with the view's own window current.
        contextAtDestroy = glfwGetCurrentContext();
    }
    int sizes = 0;
    int creates = 0;
    int destroys = 0;
    GLFWwindow* contextAtDestroy = nullptr;
};

struct ViewGl : ::testing::Test
{
    void SetUp() override
    {
        KY_REQUIRE_DISPLAY();
        ASSERT_TRUE(harness.ready());
    }

    KyGlViewHarness harness;
    CountingView* view = new CountingView();
    KyGlTestDocument document{view};
};
} // namespace

TEST(KyGlHarnessGl, ReadBackPutsTheTopRowFirst)
{
    KY_REQUIRE_DISPLAY();
    KyGlContext context(8, 6);
    ASSERT_TRUE(context.ready());
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 8, 3); // the bottom half in GL's rows
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // GL rows count from the bottom, so the red top half lands in image row 0 and the blue GL rows
    // 0 to 2 come out at the bottom, as image row 5.
    const KyGlImage image = readBackBuffer(8, 6);
    EXPECT_TRUE(pixelIs(image, 3, 0, 255, 0, 0));
    EXPECT_TRUE(pixelIs(image, 3, 5, 0, 0, 255));
    // Columns run 0 to 7 here, so x 8 lies outside and at() answers a red of -1 instead of a
    // pixel.
    EXPECT_EQ(image.at(8, 0).r, -1);
    EXPECT_FALSE(pixelIs(image, 3, 5, 255, 0, 0)) << "a wrong colour must be reported";
}

TEST_F(ViewGl, FrameCaptureReadsTheBackBufferAtTheEndOfTheFrame)
{
    ASSERT_TRUE(harness.createView(view, 40, 30));
    {
        // The capture lives only inside this block; the check after it shows that ending it
        // removes its after-paint listener for the document.
        KyGlFrameCapture capture(&document);
        {
            KyGLTmpSetCurrentContext frame(view->getGLWindows());
            glClearColor(1, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            // Dispatching the paint with the context current ends the frame, so the capture reads
            // the 40 by 30 back buffer once, still holding the red clear.
            KyDrawEventManager::getInstance()->dispatchOnPaint(&document, document.DisplayHandle());
        }
        ASSERT_EQ(capture.frames(), 1);
        EXPECT_EQ(capture.last().width, 40);
        EXPECT_EQ(capture.last().height, 30);
        EXPECT_TRUE(pixelIs(capture.last(), 20, 15, 255, 0, 0));
    }
    const auto& listeners = KyDrawEventManager::getInstance()->listeners(KyDrawEvent::kAfterPaint);
    EXPECT_TRUE(std::none_of(listeners.begin(), listeners.end(),
                             [&](const KyDrawEvent* e) { return e->document() == &document; }));
}

TEST_F(ViewGl, CreateBuildsWindowManagerAndProgramsOnceAndOnDestroyTearsThemDown)
{
    ASSERT_TRUE(harness.createView(view, 40, 30));
    EXPECT_EQ(view->creates, 1);
    ASSERT_NE(view->getGLWindows(), nullptr);
    ASSERT_NE(view->GetOpenGLRenderingManage(), nullptr);
    EXPECT_EQ(view->GetOpenGLRenderingManage()->getProgramCache()->loadState(), 1);
    EXPECT_EQ(view->getWidth(), 40);
    EXPECT_EQ(glfwGetCurrentContext(), nullptr) << "Create releases the context";
    EXPECT_EQ(view->Create(50, 50, "", harness.parentWindow(), false, 0, 0, nullptr), 0);
    EXPECT_EQ(view->creates, 1);
    // A refused Create stores the size it was given and leaves the window alone.
    EXPECT_EQ(view->getWidth(), 50);
    EXPECT_EQ(view->getGLWindows()->getWidth(), 40);

    // The width change calls onSize once and resizes the GL window to 60; the test expects a
    // height of 10 afterwards.
    view->setSize(60, 0, 1, 2);
    EXPECT_EQ(view->sizes, 1);
    EXPECT_EQ(view->getHeight(), 10);
    EXPECT_EQ(view->getGLWindows()->getWidth(), 60);
    view->setSize(60, 10, 5, 5);
    EXPECT_EQ(view->sizes, 1) << "an unchanged size does nothing";

    GLFWwindow* window = view->getGLWindows()->getGLFWwindow();
    // The first OnDestroy answers 1 and calls onDestroyOpenGL with the view's window current, then
    // drops the window and manager and leaves no context current; a second call answers 0.
    EXPECT_EQ(view->OnDestroy(), 1);
    EXPECT_EQ(view->destroys, 1);
    EXPECT_EQ(view->contextAtDestroy, window);
    EXPECT_TRUE(view->isDestroy());
    EXPECT_EQ(view->getGLWindows(), nullptr);
    EXPECT_EQ(view->GetOpenGLRenderingManage(), nullptr);
    EXPECT_EQ(KyOpenGLRenderingManage::getCurrent(), nullptr);
    EXPECT_EQ(glfwGetCurrentContext(), nullptr);
    EXPECT_EQ(view->OnDestroy(), 0);
}

TEST_F(ViewGl, CreateWithoutParentLeavesNothing)
{
    // Without a parent window Create fails before onCreateOpenGL, building neither a window nor a
    // rendering manager.
    EXPECT_EQ(view->Create(40, 30, "", nullptr, false, 0, 0, nullptr), 0);
    EXPECT_EQ(view->getGLWindows(), nullptr);
    EXPECT_EQ(view->GetOpenGLRenderingManage(), nullptr);
    EXPECT_EQ(view->creates, 0);
}
