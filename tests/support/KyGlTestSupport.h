#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KyDocBase.h"
#include "KyNativeWindow.h"
#include "KyTestViews.h"
#include "KyViewBase.h"

class KyAppFunctionAbstract;
class KyDrawEvent;
class KyGLTmpSetCurrentContext;
class KyGLTmpSetCurrentRenderingManage;
class KyOpenGLRenderingManage;
struct GLFWwindow;
namespace ky_cocos2d
{
class Mat4;
}

// The headless GL harness of the display tests (names with "Gl", run under
// xvfb-run with Mesa's software OpenGL). Every piece asserts nothing itself:
// tests check ready() after KY_REQUIRE_DISPLAY.

// An RGB picture of a colour buffer, row 0 at the top (y downwards, as the
// view's pixels).
struct KyGlImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    struct Pixel
    {
        int r;
        int g;
        int b;
    };
    // The pixel at column x, row y (from the top); (-1, -1, -1) outside.
    Pixel at(int x, int y) const;
    // Writes a binary PPM; false when the file cannot be written.
    bool writePpm(const std::string& path) const;
};

// The back buffer of the current context (glReadPixels of GL_BACK, before
// any swap), `width` x `height` pixels from its bottom-left corner.
KyGlImage readBackBuffer(int width, int height);

// Whether the pixel at (x, y) has the colour (r, g, b) within `tolerance` per
// channel. On failure the picture is written beside the test as
// "<suite>.<test>.ppm" and the message names it.
::testing::AssertionResult pixelIs(const KyGlImage& image, int x, int y, int r, int g, int b, int tolerance = 0);

// KyOpenGLWindows::InitOpenGL, tried again for a while when GLFW cannot reach
// the display: Xvfb refuses a new connection now and then right after another
// one closed. Its first answer that is true, or false after the last try.
bool initOpenGLForTest();

// Starts GLFW for the test when nobody has (stops it again at the end).
class KyGlStartedGlfw
{
public:
    KyGlStartedGlfw();
    ~KyGlStartedGlfw();
    KyGlStartedGlfw(const KyGlStartedGlfw&) = delete;
    KyGlStartedGlfw& operator=(const KyGlStartedGlfw&) = delete;
    bool ready() const { return m_ready; }

private:
    bool m_startedHere = false;
    bool m_ready = false;
};

// For tests below the frame (programs, pools, draws, stencil): a hidden GLFW
// window with an OpenGL 3.3 core context, made current, with the GL entry
// points loaded. The context is released at the end.
class KyGlContext
{
public:
    explicit KyGlContext(int width = 64, int height = 64);
    ~KyGlContext();
    KyGlContext(const KyGlContext&) = delete;
    KyGlContext& operator=(const KyGlContext&) = delete;

    bool ready() const { return m_window != nullptr; }
    GLFWwindow* window() const { return m_window; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    KyGlStartedGlfw m_glfw;
    GLFWwindow* m_window = nullptr;
    int m_width;
    int m_height;
};

// A document for GL tests; it owns the view it is given.
using KyGlTestDocument = KyTestDocBase;

// For tests of views and frames: the test thread marked as the OpenGL thread,
// the plain application hooks installed (when none are), GLFW started and a
// small visible parent window mapped. createView makes a view's window (not
// shown), rendering manager and programs inside the parent. Declare the
// harness before the documents and views it serves, so they go first.
class KyGlViewHarness
{
public:
    KyGlViewHarness();
    ~KyGlViewHarness();
    KyGlViewHarness(const KyGlViewHarness&) = delete;
    KyGlViewHarness& operator=(const KyGlViewHarness&) = delete;

    bool ready() const { return m_parent != nullptr; }
    GLFWwindow* parent() const { return m_parent; }
    KyNativeWindow parentWindow() const;
    // KyViewBase::Create inside the parent at (0, 0), show false; true on 1.
    bool createView(KyViewBase* view, int width = 64, int height = 48);

private:
    bool m_wasOpenGlThread;
    bool m_installedHooks = false;
    KyGlStartedGlfw m_glfw;
    GLFWwindow* m_parent = nullptr;
};

// For tests of objects that already own a view (a document's): gives the
// view a window through a harness of its own and tears the GL side down
// (OnDestroy) before the harness goes. Check ready() after KY_REQUIRE_DISPLAY.
class KyGlViewWindow
{
public:
    explicit KyGlViewWindow(KyViewBase* view, int width = 64, int height = 48);
    ~KyGlViewWindow();
    KyGlViewWindow(const KyGlViewWindow&) = delete;
    KyGlViewWindow& operator=(const KyGlViewWindow&) = delete;

    bool ready() const { return m_ready; }

private:
    KyGlViewHarness m_harness;
    KyViewBase* m_view;
    bool m_ready;
};

// The orthographic projection of a window's pixels: x and y from the bottom
// left, z within +-10240 (larger z nearer).
ky_cocos2d::Mat4 pixelProjection(int width, int height);

// A new GL buffer holding one 100-byte instance record: the identity matrix
// (floats 8 .. 23) moved up by `liftY`, at draw order `drawOrder`. The caller
// deletes it; a context must be current.
uint32_t newInstanceBuffer(float liftY = 0.0f, float drawOrder = 0.0f);

// For tests that draw below the frame: a view made by the harness, its
// context and its rendering manager current, the pixel projection pushed on
// the manager and the viewport set. At the end the projection is popped and
// the previous context and manager come back.
class KyGlPixelView
{
public:
    KyGlPixelView(KyGlViewHarness& harness, KyViewBase* view, int width, int height);
    ~KyGlPixelView();
    KyGlPixelView(const KyGlPixelView&) = delete;
    KyGlPixelView& operator=(const KyGlPixelView&) = delete;

    bool ready() const { return m_manager != nullptr; }
    // Null unless ready. lifetime: the view's.
    KyOpenGLRenderingManage* manager() const { return m_manager; }

private:
    std::unique_ptr<KyGLTmpSetCurrentContext> m_context;
    std::unique_ptr<KyGLTmpSetCurrentRenderingManage> m_currentManager;
    KyOpenGLRenderingManage* m_manager = nullptr;
};

// Reads the back buffer of every frame of a document at its draw event 3
// (after the scene, before the swap), while the frame's context is current.
// Destroying the capture unregisters it.
class KyGlFrameCapture
{
public:
    explicit KyGlFrameCapture(KyDocBase* doc);
    ~KyGlFrameCapture();
    KyGlFrameCapture(const KyGlFrameCapture&) = delete;
    KyGlFrameCapture& operator=(const KyGlFrameCapture&) = delete;

    int frames() const { return m_frames; }
    // The last frame read. lifetime: until the next frame.
    const KyGlImage& last() const { return m_last; }

private:
    std::unique_ptr<KyDrawEvent> m_listener;
    KyGlImage m_last;
    int m_frames = 0;
};
