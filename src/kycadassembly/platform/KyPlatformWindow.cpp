#include "platform/KyPlatformWindow.h"

#include <cstdint>
#include <mutex>
#include <utility>

#include <X11/Xlib.h>
#include <GLFW/glfw3.h>

// GLFW's X11 accessors. Its glfw3native.h would declare them too, but it also
// pulls in the XRandR headers, which nothing here needs.
extern "C" {
GLFWAPI Display* glfwGetX11Display(void);
GLFWAPI Window glfwGetX11Window(GLFWwindow* window);
}

namespace KyPlatform
{
namespace
{
Window idOf(KyNativeWindow window)
{
    return static_cast<Window>(reinterpret_cast<uintptr_t>(window));
}

// Xlib's default error handler ends the process; while one of these lives,
// errors are only counted. Xlib's handler is process-wide, so the calls that
// install one run on the OpenGL thread only.
int g_trappedErrors = 0;

int countError(Display*, XErrorEvent*)
{
    ++g_trappedErrors;
    return 0;
}

class TrapXErrors
{
public:
    explicit TrapXErrors(Display* display) : m_display(display)
    {
        XSync(m_display, False);
        g_trappedErrors = 0;
        m_previous = XSetErrorHandler(countError);
    }
    ~TrapXErrors()
    {
        XSync(m_display, False);
        XSetErrorHandler(m_previous);
    }
    TrapXErrors(const TrapXErrors&) = delete;
    TrapXErrors& operator=(const TrapXErrors&) = delete;

    // Whether the server reported an error so far (waits for its answers).
    bool failed()
    {
        XSync(m_display, False);
        return g_trappedErrors != 0;
    }

private:
    Display* m_display;
    XErrorHandler m_previous;
};

bool windowExists(Display* display, Window window, XWindowAttributes& attributes)
{
    return XGetWindowAttributes(display, window, &attributes) != 0;
}

std::mutex& hookMutex()
{
    static std::mutex m;
    return m;
}

OpenGlThreadWakeHook& installedHook()
{
    static OpenGlThreadWakeHook hook;
    return hook;
}
} // namespace

KyNativeWindow NativeWindowOf(GLFWwindow* window)
{
    if (!window)
        return nullptr;
    return reinterpret_cast<KyNativeWindow>(static_cast<uintptr_t>(glfwGetX11Window(window)));
}

bool MakeChildWindow(KyNativeWindow child, KyNativeWindow parent, int x, int y)
{
    Display* display = glfwGetX11Display();
    if (!display || !child || !parent)
        return false;
    TrapXErrors trap(display);
    XWindowAttributes attributes;
    if (!windowExists(display, idOf(parent), attributes) || trap.failed())
        return false;
    if (!windowExists(display, idOf(child), attributes) || trap.failed())
        return false;
    XReparentWindow(display, idOf(child), idOf(parent), x, y);
    return !trap.failed();
}

bool IsWindowViewable(KyNativeWindow window)
{
    Display* display = glfwGetX11Display();
    if (!display || !window)
        return false;
    TrapXErrors trap(display);
    XWindowAttributes attributes;
    if (!windowExists(display, idOf(window), attributes) || trap.failed())
        return false;
    return attributes.map_state == IsViewable;
}

void MapWindowWithoutWaiting(KyNativeWindow window)
{
    Display* display = glfwGetX11Display();
    if (!display || !window)
        return;
    XMapWindow(display, idOf(window));
    XFlush(display);
}

OpenGlThreadWakeHook SetOpenGlThreadWakeHook(OpenGlThreadWakeHook hook)
{
    std::lock_guard<std::mutex> lock(hookMutex());
    return std::exchange(installedHook(), std::move(hook));
}

void WakeOpenGlThread()
{
    OpenGlThreadWakeHook hook;
    {
        std::lock_guard<std::mutex> lock(hookMutex());
        hook = installedHook();
    }
    if (hook)
        hook();
}
} // namespace KyPlatform
