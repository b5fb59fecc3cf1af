/*
 * Checks the GLFW-backed window engine: starting and stopping it, its OpenGL version check, and
 * windows created as X11 children of a parent window. RecordingView counts paints and keeps the
 * last input the window forwards, and WindowGl supplies a display and a parent window for the
 * tests that need them. The installed GLFW callbacks are taken back out of GLFW and called
 * directly, and other threads ask for repaints and wakes while the OpenGL thread waits for events.
 * Wake hooks set before start are put back on stop, and wakes racing start and stop are exercised
 * over forty rounds.
 */
#include <gtest/gtest.h>

#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "KyCreateKyDrawParam.h"
#include "KyGlTestSupport.h"
#include "KyNewLog.h"
#include "KyOpenGLWindows.h"
#include "KyRequireDisplay.h"
#include "KyTestSupport.h"
#include "KyViewBase.h"
#include "platform/KyPlatformWindow.h"

extern "C" {
// Declared here with C linkage to reach the X11 display GLFW is using.
Display* glfwGetX11Display(void);
}

namespace
{
// A view that records what its window forwards to it.
class RecordingView : public KyTestView
{
public:
    RecordingView() : KyTestView(nullptr) {}

    void KyOpenGlWindows_OnPaint() override
    {
        ++paints;
        // Lets a test check that a paint which throws is still counted and does not break the
        // window's event handling.
        if (throwOnPaint)
            throw std::runtime_error("paint failed");
    }
    void mouseEvent(int button, int action, double x, double y) override
    {
        lastButton = button;
        lastAction = action;
        lastX = x;
        lastY = y;
    }
    void mouseMove(double x, double y) override
    {
        lastX = x;
        lastY = y;
    }
    void mouseScroll(double delta, double x, double y) override
    {
        lastDelta = delta;
        lastX = x;
        lastY = y;
    }

    int paints = 0;
    bool throwOnPaint = false;
    // -1 means the callback has not been called yet.
    int lastButton = -1;
    int lastAction = -1;
    double lastX = -1.0;
    double lastY = -1.0;
    double lastDelta = 0.0;
};

// An X11 window id travels inside the pointer-sized native handle; these two convert between the
// two forms through uintptr_t.
Window xId(KyNativeWindow window)
{
    return static_cast<Window>(reinterpret_cast<uintptr_t>(window));
}

KyNativeWindow nativeOf(Window id)
{
    return reinterpret_cast<KyNativeWindow>(static_cast<uintptr_t>(id));
}

} // namespace

struct WindowGl : ::testing::Test
{
    void SetUp() override
    {
        KY_REQUIRE_DISPLAY();
        ASSERT_TRUE(harness.ready());
    }

    KyGlViewHarness harness;
};

TEST(KyOpenGLWindowsGl, StartsOnceAndRestartsAfterStop)
{
    KY_REQUIRE_DISPLAY();
    EXPECT_TRUE(initOpenGLForTest());
    // While the engine runs, a second start reports false instead of starting again.
    EXPECT_FALSE(KyOpenGLWindows::InitOpenGL());
    KyOpenGLWindows::UnInitOpenGL();
    EXPECT_FALSE(KyOpenGLWindows::isInitialized());
    // After UnInitOpenGL the engine can start once more.
    EXPECT_TRUE(initOpenGLForTest());
    KyOpenGLWindows::UnInitOpenGL();
}

// Without a display GLFW cannot start; the engine says so and stays stopped.
TEST(KyOpenGLWindows, WithoutDisplayInitFailsQuietly)
{
    const char* display = std::getenv("DISPLAY");
    // Kept so DISPLAY can be set again at the end.
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    // Both variables go, so GLFW finds neither an X11 nor a Wayland display.
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(KyOpenGLWindows::InitOpenGL());
    EXPECT_FALSE(KyOpenGLWindows::isInitialized());
    // Stopping an engine that never started leaves it stopped.
    KyOpenGLWindows::UnInitOpenGL();
    EXPECT_FALSE(KyOpenGLWindows::isInitialized());
    if (display)
        setenv("DISPLAY", saved.c_str(), 1);
}

TEST(KyOpenGLWindows, VersionTextsOfOpenGlThreeAndLaterAreSupported)
{
    const struct
    {
        const char* version;
        bool supported;
    } cases[] = {
        {"OpenGL ES 3.0 Mesa 22.3.6", true},
        {"OpenGL ES-CM 3.1", true},
        {"OpenGL ES-CL 3.2", true},
        {"4.5 (Core Profile) Mesa 22.3.6", true},
        {"3.0", true},
        {"2.1 Mesa", false},
        {"OpenGL ES 2.0", false},
        {"OpenGL ES-CM 1.1", false},
        {"", false},
        {"abc", false},
        {"3", false},
        {nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KyOpenGLWindows::isSupportedVersion(c.version), c.supported) << (c.version ? c.version : "null");
}

TEST(KyOpenGLWindows, WithoutWindowMovingFailsAndTheWindowCountsAsClosed)
{
    KyOpenGLWindows window(nullptr);
    // Without a created window the move fails but still records the requested width and height.
    EXPECT_FALSE(window.moveWindow(1, 2, 30, 40));
    EXPECT_EQ(window.getWidth(), 30);
    EXPECT_EQ(window.getHeight(), 40);
    EXPECT_TRUE(window.openGLWindowShouldClose());
}

TEST_F(WindowGl, NullParentMakesNoWindow)
{
    KyOpenGLWindows window(nullptr);
    // A null parent makes createWindow fail without creating a GLFW window, and the window counts
    // as closed.
    EXPECT_FALSE(window.createWindow(64, 48, "", nullptr, false, 0, 0, nullptr));
    EXPECT_EQ(window.getGLFWwindow(), nullptr);
    EXPECT_TRUE(window.openGLWindowShouldClose());
}

TEST_F(WindowGl, WindowIsATitledChildOfItsParentAndLogsTheRenderer)
{
    ScratchFolder folder;
    Ky::InitLog();
    Ky::setLogPath(folder.path(), "kycadlib_");
    RecordingView view;
    KyOpenGLWindows window(&view);
    const bool created = window.createWindow(64, 48, "ignored", harness.parentWindow(), false, 5, 6, nullptr);
    // The renderer string is read only when creation succeeded and the window's context is
    // current.
    const std::string renderer = created ? reinterpret_cast<const char*>(glGetString(GL_RENDERER)) : "";
    KyNewLog::stop();
    ASSERT_TRUE(created);
    EXPECT_FALSE(window.openGLWindowShouldClose());
    EXPECT_EQ(glfwGetCurrentContext(), window.getGLFWwindow());

    std::string log;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        log += fileContents(entry.path().string());
    // The log holds an always-level entry with the OpenGL renderer, the same string GL reports.
    EXPECT_NE(log.find("{always:"), std::string::npos);
    EXPECT_NE(log.find("}OpenGL Renderer : "), std::string::npos);
    // llvmpipe is Mesa's software renderer, expected on the display these tests run under.
    EXPECT_NE(renderer.find("llvmpipe"), std::string::npos) << renderer;
    EXPECT_NE(log.find("}" + renderer), std::string::npos);

    Display* display = glfwGetX11Display();
    const Window id = xId(window.getNativeWindow());
    char* title = nullptr;
    ASSERT_NE(XFetchName(display, id, &title), 0);
    // The title argument was "ignored"; the window takes a fixed name instead.
    EXPECT_STREQ(title, "KydrawRenderWindow");
    XFree(title);
    XClassHint hint{};
    ASSERT_NE(XGetClassHint(display, id, &hint), 0);
    EXPECT_STREQ(hint.res_class, "KyDrawViewClass60");
    EXPECT_STREQ(hint.res_name, "KyDrawViewClass60");
    XFree(hint.res_class);
    XFree(hint.res_name);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // XQueryTree gives the window's parent, which must be the harness's parent window.
    ASSERT_NE(XQueryTree(display, id, &root, &parent, &children, &count), 0);
    if (children)
        XFree(children);
    EXPECT_EQ(parent, xId(harness.parentWindow()));
    window.glMakeNullContextCurrent_Windows();
}

TEST_F(WindowGl, SecondCreateAndBadParentsFailWithoutHarm)
{
    KyOpenGLWindows window(nullptr);
    ASSERT_TRUE(window.createWindow(64, 48, "", harness.parentWindow(), false, 0, 0, nullptr));
    GLFWwindow* made = window.getGLFWwindow();
    // A second create on the same object fails and keeps the first window and its 64-pixel width.
    EXPECT_FALSE(window.createWindow(32, 32, "", harness.parentWindow(), false, 0, 0, nullptr));
    EXPECT_EQ(window.getGLFWwindow(), made);
    EXPECT_EQ(window.getWidth(), 64);

    // A handle that names no window: Xlib's default handler would end the process.
    KyOpenGLWindows orphan(nullptr);
    EXPECT_FALSE(orphan.createWindow(64, 48, "", nativeOf(0x7ffffff0), false, 0, 0, nullptr));
    EXPECT_EQ(orphan.getGLFWwindow(), nullptr);
    EXPECT_TRUE(orphan.openGLWindowShouldClose());

    // A parent that has gone.
    Display* display = glfwGetX11Display();
    // Created and destroyed, with XSync so the server has processed the destroy before the id is
    // offered as a parent.
    const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display, gone);
    XSync(display, False);
    EXPECT_FALSE(orphan.createWindow(64, 48, "", nativeOf(gone), false, 0, 0, nullptr));
    EXPECT_EQ(orphan.getGLFWwindow(), nullptr);
    window.glMakeNullContextCurrent_Windows();
}

TEST_F(WindowGl, ShownWindowUnderAnUnmappedParentIsMappedWithoutWaiting)
{
    Display* display = glfwGetX11Display();
    // The parent is never mapped.
    const Window hidden = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 100, 100, 0, 0, 0);
    XSync(display, False);
    Ky::stuCreateKyDrawParam decorated;
    decorated.flags = Ky::stuCreateKyDrawParam::kDecorated;
    {
        KyOpenGLWindows window(nullptr);
        // The window is created shown, with a decorated style, under the unmapped parent.
        ASSERT_TRUE(window.createWindow(40, 30, "", nativeOf(hidden), true, 0, 0, &decorated));
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, xId(window.getNativeWindow()), &attributes);
        // IsUnviewable means the window is mapped but an ancestor is not, so createWindow returned
        // without waiting for it to become visible.
        EXPECT_EQ(attributes.map_state, IsUnviewable);
        window.glMakeNullContextCurrent_Windows();
    }
    XDestroyWindow(display, hidden);
    XSync(display, False);
}

TEST_F(WindowGl, CallbacksReachTheViewWithTheLastCursorPosition)
{
    RecordingView view;
    KyOpenGLWindows window(&view);
    ASSERT_TRUE(window.createWindow(64, 48, "", harness.parentWindow(), false, 0, 0, nullptr));
    GLFWwindow* w = window.getGLFWwindow();
    // The installed callbacks, taken back out of GLFW and called as GLFW would.
    const GLFWcursorposfun cursor = glfwSetCursorPosCallback(w, nullptr);
    const GLFWmousebuttonfun button = glfwSetMouseButtonCallback(w, nullptr);
    const GLFWscrollfun scroll = glfwSetScrollCallback(w, nullptr);
    const GLFWwindowsizefun size = glfwSetWindowSizeCallback(w, nullptr);
    const GLFWwindowrefreshfun refresh = glfwSetWindowRefreshCallback(w, nullptr);
    ASSERT_TRUE(cursor && button && scroll && size && refresh);

    cursor(w, 3.5, 4.25);
    // The button callback carries no position; the view gets the coordinates from the last cursor
    // callback, 3.5 and 4.25.
    button(w, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    EXPECT_EQ(view.lastButton, GLFW_MOUSE_BUTTON_LEFT);
    EXPECT_EQ(view.lastAction, GLFW_PRESS);
    EXPECT_EQ(view.lastX, 3.5);
    EXPECT_EQ(view.lastY, 4.25);

    cursor(w, 7.0, 9.0);
    scroll(w, 0.0, 1.0);
    // A scroll offset of 1.0 reaches the view as delta 100, at the last cursor position.
    EXPECT_EQ(view.lastDelta, 100.0);
    EXPECT_EQ(view.lastX, 7.0);
    EXPECT_EQ(view.lastY, 9.0);

    window.glMakeNullContextCurrent_Windows();
    // With no context current beforehand, the size callback leaves the window's context current
    // and sets the viewport to the new 50 by 20.
    size(w, 50, 20);
    EXPECT_EQ(window.getWidth(), 50);
    EXPECT_EQ(window.getHeight(), 20);
    EXPECT_EQ(glfwGetCurrentContext(), w);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 50);
    EXPECT_EQ(viewport[3], 20);

    refresh(w);
    EXPECT_EQ(view.paints, 1);
    // While painting is switched off, refresh does not call the view.
    window.setCallOnPaint(false);
    refresh(w);
    EXPECT_EQ(view.paints, 1);
    window.setCallOnPaint(true);
    view.throwOnPaint = true;
    refresh(w);
    // The throwing paint is counted, and the exception does not leave the callback.
    EXPECT_EQ(view.paints, 2);
    window.glMakeNullContextCurrent_Windows();
}

TEST_F(WindowGl, RepaintRequestsFromAnotherThreadWakeTheEventWaitAndPaintOnce)
{
    RecordingView view;
    KyOpenGLWindows window(&view);
    ASSERT_TRUE(window.createWindow(64, 48, "", harness.parentWindow(), false, 0, 0, nullptr));
    window.glMakeNullContextCurrent_Windows();
    // A poll first takes any paint due from creation, so the count starts from a settled value.
    window.openGLPollEvents();
    const int before = view.paints;

    std::thread requester([&] {
        // The delay makes it likely that the requests arrive while this thread is blocked in
        // openGLWaitEvents, which they must wake.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (int i = 0; i < 3; ++i)
            view.Invalidate();
    });
    window.openGLWaitEvents();
    requester.join();
    // Picks up any request that came after the wait returned.
    window.openGLPollEvents();
    // However the requests fell around the wait, they painted at least once
    // and at most once per event call.
    EXPECT_GE(view.paints - before, 1);
    EXPECT_LE(view.paints - before, 2);

    // Requests made before one wait give exactly one paint.
    const int settled = view.paints;
    std::thread([&] {
        for (int i = 0; i < 3; ++i)
            view.Invalidate();
    }).join();
    // Three requests made before one wait are merged into a single paint.
    window.openGLWaitEvents();
    EXPECT_EQ(view.paints, settled + 1);

    window.setCallOnPaint(false);
    view.Invalidate();
    window.openGLWaitEvents();
    EXPECT_EQ(view.paints, settled + 1);
    // With painting off, the request is still consumed: none is left pending.
    EXPECT_FALSE(view.takeRepaintRequest());

    window.setCallOnPaint(true);
    view.throwOnPaint = true;
    view.Invalidate();
    window.openGLWaitEvents();
    // A throwing paint is still counted.
    EXPECT_EQ(view.paints, settled + 2);
    view.throwOnPaint = false;
    view.Invalidate();
    window.openGLPollEvents();
    // After the throw, the next request paints as usual, here through a poll rather than a wait.
    EXPECT_EQ(view.paints, settled + 3);
}

TEST(KyOpenGLWindowsGl, StopPutsBackTheWakeHookInstalledBeforeStart)
{
    KY_REQUIRE_DISPLAY();
    int wakes = 0;
    KyPlatform::OpenGlThreadWakeHook outer = [&wakes] { ++wakes; };
    // Installing a hook returns the one it replaces, kept here to restore at the end.
    const KyPlatform::OpenGlThreadWakeHook before = KyPlatform::SetOpenGlThreadWakeHook(outer);
    ASSERT_TRUE(initOpenGLForTest());
    KyPlatform::WakeOpenGlThread();
    // While the engine runs it has its own hook in place, so the outer one is not called.
    EXPECT_EQ(wakes, 0);
    KyOpenGLWindows::UnInitOpenGL();
    KyPlatform::WakeOpenGlThread();
    // Stopping puts the outer hook back, so the next wake reaches it.
    EXPECT_EQ(wakes, 1);
    KyPlatform::SetOpenGlThreadWakeHook(before);
}

TEST(KyPlatformWindow, WakeWithoutHookDoesNothingAndSettingReturnsTheReplacedHook)
{
    const KyPlatform::OpenGlThreadWakeHook before = KyPlatform::SetOpenGlThreadWakeHook(nullptr);
    // With no hook set, a wake does nothing.
    KyPlatform::WakeOpenGlThread();
    int first = 0;
    KyPlatform::SetOpenGlThreadWakeHook([&first] { ++first; });
    // A wake from another thread calls the hook set on this one.
    std::thread([] { KyPlatform::WakeOpenGlThread(); }).join();
    EXPECT_EQ(first, 1);
    const KyPlatform::OpenGlThreadWakeHook replaced = KyPlatform::SetOpenGlThreadWakeHook(before);
    ASSERT_TRUE(replaced);
    // The returned hook is the one set just above and can still be called.
    replaced();
    EXPECT_EQ(first, 2);
}

TEST_F(WindowGl, TemporaryContextSwitchesAndRestores)
{
    KyOpenGLWindows first(nullptr);
    KyOpenGLWindows second(nullptr);
    ASSERT_TRUE(first.createWindow(32, 32, "", harness.parentWindow(), false, 0, 0, nullptr));
    ASSERT_TRUE(second.createWindow(32, 32, "", harness.parentWindow(), false, 40, 0, nullptr));
    first.glMakeNullContextCurrent_Windows();
    {
        KyGLTmpSetCurrentContext none(nullptr);
        EXPECT_EQ(glfwGetCurrentContext(), nullptr);
        // A null guard leaves no context current; a second guard nested inside makes second's
        // context current.
        KyGLTmpSetCurrentContext toSecond(&second);
        EXPECT_EQ(glfwGetCurrentContext(), second.getGLFWwindow());
    }
    // Leaving both scopes puts back the state from before them: no context current.
    EXPECT_EQ(glfwGetCurrentContext(), nullptr);
    first.glMakeContextCurrent();
    {
        KyGLTmpSetCurrentContext toSecond(&second);
        EXPECT_EQ(glfwGetCurrentContext(), second.getGLFWwindow());
    }
    // The guard also puts back a window's context, not only none.
    EXPECT_EQ(glfwGetCurrentContext(), first.getGLFWwindow());
    first.glMakeNullContextCurrent_Windows();
}

// A wake may come from any thread at any time, also while the OpenGL thread
// stops GLFW: it must never reach GLFW once GLFW has begun to stop.
TEST(KyOpenGLWindowsGl, WakesFromAnotherThreadWhileGlfwStartsAndStopsAreSafe)
{
    KY_REQUIRE_DISPLAY();
    std::atomic<bool> stop{false};
    std::atomic<long> wakes{0};
    // Keeps waking the OpenGL thread until told to stop, with no pause between wakes.
    std::thread waker([&] {
        while (!stop.load()) {
            KyPlatform::WakeOpenGlThread();
            ++wakes;
        }
    });
    int started = 0;
    // Forty start-and-stop rounds, each racing the waker.
    for (int round = 0; round < 40; ++round) {
        if (!initOpenGLForTest())
            continue;
        ++started;
        KyOpenGLWindows::UnInitOpenGL();
    }
    stop = true;
    waker.join();
    // Every round starts despite the wakes, and the waker ran at least once.
    EXPECT_EQ(started, 40);
    EXPECT_GT(wakes.load(), 0);
}
