// The OpenGL window of a view (KyOpenGLWindows, declared in
// arxinc/KyOpenGLWindows.h) and the context guard KyGLTmpSetCurrentContext:
// starting and stopping GLFW for the process, making a window (a hidden GLFW
// window with its own 3.3 core context, reparented under the host's window
// through platform/KyPlatformWindow.h), its callbacks, the event loop's
// repaint of requested views, and the frames: drawToWindow paints background,
// the store's units through the rendering manager and the paint events, then
// swaps; drawDynmicDisplayToWindow draws another store over it unswapped.
// Invariants: the wake hook posts to GLFW only under the mutex that stops
// GLFW, so a wake from another thread never meets glfwTerminate. A window is
// in the live list from creation to destruction, and a failure after
// creation destroys it. Exceptions from the view's handlers stop at the
// callback. Every frame resets the GL state cache and leaves the matrix
// stacks, GL_BLEND and GL_CULL_FACE as it found them. OpenGL thread only.
#include "KyOpenGLWindows.h"

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "KernelData.h"
#include "KyBackGroundManage.h"
#include "KyCocosMat4.h"
#include "KyCreateKyDrawParam.h"
#include "KyDisplay.h"
#include "KyDocBase.h"
#include "KyDrawEventManager.h"
#include "KyGLProgram.h"
#include "KyNewLog.h"
#include "KyOpenGLRenderingManage.h"
#include "KyViewBase.h"
#include "KyViewData.h"
#include "platform/KyPlatformMemory.h"
#include "platform/KyPlatformWindow.h"

namespace
{
const char* const kWindowTitle = "KydrawRenderWindow";
const char* const kWindowClass = "KyDrawViewClass60";

bool g_glfwInitialized = false;
// Whether the wake hook may post to GLFW. The hook runs on any thread, so it
// posts while holding the mutex, and GLFW stops only after the flag is
// cleared under it: a post never meets glfwTerminate closing the display.
std::mutex g_wakeMutex;
bool g_glfwRunning = false;
bool g_gladLoaded = false;
// -1 not known yet, 0 unsupported, 1 supported.
int g_openGLSupported = -1;
KyPlatform::OpenGlThreadWakeHook g_previousWakeHook;
// A software GL driver takes and frees blocks of megabytes on the drawing
// thread for every draw call. Unless the C heap keeps that much at its top,
// it gives them back to the system after each free and the next draw faults
// every page in again: a third of a frame of a million lines in pools.
constexpr size_t kHeapTopKeptForDrawing = size_t(64) << 20;

// The windows that exist, in creation order; the repaint after an event
// poll walks them.
std::vector<KyOpenGLWindows*>& liveWindows()
{
    static std::vector<KyOpenGLWindows*> windows;
    return windows;
}

bool isLive(const KyOpenGLWindows* window)
{
    const std::vector<KyOpenGLWindows*>& windows = liveWindows();
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

// GLFW's errors are only formatted; the caller sees them through glfwGetError.
void onGlfwError(int code, const char* description)
{
    char text[512];
    if (description)
        std::snprintf(text, sizeof text, "glfw error:%d,%s", code, description);
    else
        std::snprintf(text, sizeof text, "glfw error:%d", code);
}

KyOpenGLWindows* windowOf(GLFWwindow* window)
{
    return static_cast<KyOpenGLWindows*>(glfwGetWindowUserPointer(window));
}

template <typename Call>
void dropExceptions(Call call)
{
    try {
        call();
    } catch (...) {
    }
}

void onRefresh(GLFWwindow* window)
{
    if (KyOpenGLWindows* owner = windowOf(window))
        dropExceptions([&] { owner->onPaint(); });
}

void onSize(GLFWwindow* window, int width, int height)
{
    if (KyOpenGLWindows* owner = windowOf(window))
        dropExceptions([&] { owner->onWindowSize(width, height); });
}

void onMouseButton(GLFWwindow* window, int button, int action, int mods)
{
    if (KyOpenGLWindows* owner = windowOf(window))
        dropExceptions([&] { owner->onMouseButton_App_Fuction(button, action, mods); });
}

void onCursorPos(GLFWwindow* window, double x, double y)
{
    if (KyOpenGLWindows* owner = windowOf(window))
        dropExceptions([&] { owner->onMouseMove_App_Fuction(x, y); });
}

void onScroll(GLFWwindow* window, double xOffset, double yOffset)
{
    if (KyOpenGLWindows* owner = windowOf(window))
        dropExceptions([&] { owner->onMouseScroll_App_Fuction(xOffset, yOffset); });
}

// Paints each live window whose view asked for it since the last paint; a
// window destroyed by an earlier paint is skipped.
void paintRequestedViews()
{
    const std::vector<KyOpenGLWindows*> windows = liveWindows();
    for (KyOpenGLWindows* window : windows) {
        if (!isLive(window))
            continue;
        KyViewBase* view = window->view();
        if (view && view->takeRepaintRequest())
            dropExceptions([&] { window->onPaint(); });
    }
}
} // namespace

bool KyOpenGLWindows::InitOpenGL()
{
    if (g_glfwInitialized)
        return false;
    if (glfwInit() != GLFW_TRUE)
        return false;
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    KyPlatform::KeepHeapTop(kHeapTopKeptForDrawing);
    g_glfwInitialized = true;
    {
        std::lock_guard<std::mutex> lock(g_wakeMutex);
        g_glfwRunning = true;
    }
    g_previousWakeHook = KyPlatform::SetOpenGlThreadWakeHook([] {
        std::lock_guard<std::mutex> lock(g_wakeMutex);
        if (g_glfwRunning)
            glfwPostEmptyEvent();
    });
    return true;
}

void KyOpenGLWindows::UnInitOpenGL()
{
    if (!g_glfwInitialized)
        return;
    KyPlatform::SetOpenGlThreadWakeHook(std::move(g_previousWakeHook));
    g_previousWakeHook = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_wakeMutex);
        g_glfwRunning = false;
    }
    g_glfwInitialized = false;
    glfwTerminate();
}

bool KyOpenGLWindows::isInitialized()
{
    return g_glfwInitialized;
}

bool KyOpenGLWindows::isSupportedVersion(const char* version)
{
    if (!version)
        return false;
    for (const char* prefix : {"OpenGL ES-CM ", "OpenGL ES-CL ", "OpenGL ES "}) {
        const size_t length = std::strlen(prefix);
        if (std::strncmp(version, prefix, length) == 0) {
            version += length;
            break;
        }
    }
    int major = 0;
    int minor = 0;
    if (std::sscanf(version, "%d.%d", &major, &minor) != 2)
        return false;
    return major > 3 || (major == 3 && minor >= 0);
}

bool KyOpenGLWindows::isSupOpenGL()
{
    if (g_openGLSupported != -1)
        return g_openGLSupported == 1;
    glad_glGetString = reinterpret_cast<PFNGLGETSTRINGPROC>(glfwGetProcAddress("glGetString"));
    if (!glad_glGetString) {
        g_openGLSupported = 0;
        return false;
    }
    const GLubyte* version = glad_glGetString(GL_VERSION);
    if (!version) {
        g_openGLSupported = 0;
        return false;
    }
    g_openGLSupported = isSupportedVersion(reinterpret_cast<const char*>(version)) ? 1 : 0;
    return g_openGLSupported == 1;
}

bool KyOpenGLWindows::initGlad()
{
    if (!isSupOpenGL())
        return false;
    if (g_gladLoaded)
        return true;
    if (gladLoadGL(reinterpret_cast<GLADloadfunc>(glfwGetProcAddress)) == 0)
        return false;
    g_gladLoaded = true;
    return true;
}

KyOpenGLWindows::KyOpenGLWindows(KyViewBase* view) : m_view(view) {}

KyOpenGLWindows::~KyOpenGLWindows()
{
    destroyGLFWwindow();
}

void KyOpenGLWindows::destroyGLFWwindow()
{
    if (!m_window)
        return;
    std::vector<KyOpenGLWindows*>& windows = liveWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    glfwDestroyWindow(m_window);
    m_window = nullptr;
    m_nativeWindow = nullptr;
}

void KyOpenGLWindows::onPaint()
{
    if (m_callOnPaint && m_view)
        m_view->KyOpenGlWindows_OnPaint();
}

void KyOpenGLWindows::onWindowSize(int width, int height)
{
    m_width = width;
    m_height = height;
    glMakeContextCurrent();
    glViewport(0, 0, width, height);
}

void KyOpenGLWindows::onMouseButton_App_Fuction(int button, int action, int /*mods*/)
{
    if (m_view)
        m_view->mouseEvent(button, action, m_lastCursorX, m_lastCursorY);
}

void KyOpenGLWindows::onKeyCallback(int key, int /*scancode*/, int action, int /*mods*/)
{
    if (m_view)
        m_view->keyCallback(key, action);
}

void KyOpenGLWindows::onMouseMove_App_Fuction(double x, double y)
{
    m_lastCursorX = static_cast<float>(x);
    m_lastCursorY = static_cast<float>(y);
    if (m_view)
        m_view->mouseMove(m_lastCursorX, m_lastCursorY);
}

void KyOpenGLWindows::onMouseScroll_App_Fuction(double /*xOffset*/, double yOffset)
{
    if (m_view)
        m_view->mouseScroll(yOffset * 100.0, m_lastCursorX, m_lastCursorY);
}

void KyOpenGLWindows::onCreate() {}

bool KyOpenGLWindows::createWindow(int width, int height, const std::string& /*name*/, KyNativeWindow parent,
                                   bool show, int x, int y, const Ky::stuCreateKyDrawParam* param)
{
    if (m_window)
        return false;
    m_width = width;
    m_height = height;
    if (!parent)
        return false;
    return createOpenGLWindow(parent, x, y, x + width, y + height, show, param);
}

bool KyOpenGLWindows::createOpenGLWindow(KyNativeWindow parent, int left, int top, int right, int bottom, bool show,
                                         const Ky::stuCreateKyDrawParam* param)
{
    if (m_window)
        return false;
    // An error left from an earlier, unrelated GLFW call must not fail this window.
    glfwGetError(nullptr);
    const bool decorated = param && (param->flags & Ky::stuCreateKyDrawParam::kDecorated);
    glfwWindowHint(GLFW_DECORATED, decorated ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_SAMPLES, 0);
    glfwWindowHint(GLFW_FOCUSED, GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, kWindowClass);
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, kWindowClass);
    glfwSetErrorCallback(onGlfwError);

    m_window = glfwCreateWindow(right - left, bottom - top, kWindowTitle, nullptr, nullptr);
    if (!m_window)
        return false;
    liveWindows().push_back(this);
    glfwSetWindowPos(m_window, left, top);
    glfwMakeContextCurrent(m_window);

    if (!initGlad()) {
        destroyGLFWwindow();
        return false;
    }
    Ky::writeLog("OpenGL Renderer : ", Ky::kLogAlways);
    const GLubyte* renderer = glGetString(GL_RENDERER);
    Ky::writeLog(renderer ? reinterpret_cast<const char*>(renderer) : "", Ky::kLogAlways);

    glfwSetInputMode(m_window, GLFW_STICKY_MOUSE_BUTTONS, GLFW_TRUE);

    m_nativeWindow = KyPlatform::NativeWindowOf(m_window);
    if (!KyPlatform::MakeChildWindow(m_nativeWindow, parent, left, top)) {
        destroyGLFWwindow();
        return false;
    }

    glfwSetWindowUserPointer(m_window, this);
    installCallbacks();

    onCreate();
    if (show) {
        // GLFW waits for the window to become visible, which never happens
        // under a parent that is not shown.
        if (KyPlatform::IsWindowViewable(parent))
            glfwShowWindow(m_window);
        else
            KyPlatform::MapWindowWithoutWaiting(m_nativeWindow);
    }

    if (glfwGetError(nullptr) != GLFW_NO_ERROR) {
        destroyGLFWwindow();
        return false;
    }
    return true;
}

void KyOpenGLWindows::installCallbacks()
{
    glfwSetWindowRefreshCallback(m_window, onRefresh);
    glfwSetWindowSizeCallback(m_window, onSize);
    glfwSetMouseButtonCallback(m_window, onMouseButton);
    glfwSetCursorPosCallback(m_window, onCursorPos);
    glfwSetScrollCallback(m_window, onScroll);
}

void KyOpenGLWindows::destroyWindows() {}

bool KyOpenGLWindows::moveWindow(int x, int y, int width, int height)
{
    m_width = width;
    m_height = height;
    if (!m_window)
        return false;
    glfwSetWindowSize(m_window, width, height);
    glfwSetWindowPos(m_window, x, y);
    return true;
}

void KyOpenGLWindows::glMakeContextCurrent()
{
    glfwMakeContextCurrent(m_window);
}

void KyOpenGLWindows::glMakeNullContextCurrent_Windows()
{
    glfwMakeContextCurrent(nullptr);
}

void KyOpenGLWindows::openGLPollEvents()
{
    glfwPollEvents();
    paintRequestedViews();
}

void KyOpenGLWindows::openGLWaitEvents()
{
    glfwWaitEvents();
    paintRequestedViews();
}

bool KyOpenGLWindows::openGLWindowShouldClose()
{
    if (!m_window)
        return true;
    return glfwWindowShouldClose(m_window) != 0;
}

KyGLTmpSetCurrentContext::KyGLTmpSetCurrentContext(KyOpenGLWindows* window)
{
    if (!window)
        return;
    m_active = true;
    m_previous = glfwGetCurrentContext();
    m_made = window->getGLFWwindow();
    if (m_made != m_previous) {
        glfwMakeContextCurrent(m_made);
        GL::resetStateCache();
    }
}

KyGLTmpSetCurrentContext::KyGLTmpSetCurrentContext(const KyGLTmpSetCurrentContext& other) = default;

KyGLTmpSetCurrentContext::~KyGLTmpSetCurrentContext()
{
    if (!m_active)
        return;
    if (glfwGetCurrentContext() != m_previous) {
        glfwMakeContextCurrent(m_previous);
        GL::resetStateCache();
    }
}

// ---------------------------------------------------------------- frames

namespace
{
// What a frame needs from the view: its rendering manager, document, display
// handle and view data; null members when any is missing.
struct FrameSources
{
    KyOpenGLRenderingManage* manager = nullptr;
    KyDocBase* doc = nullptr;
    void* handle = nullptr;
    KyViewData* viewData = nullptr;

    explicit FrameSources(KyViewBase* view)
    {
        if (!view || !view->GetOpenGLRenderingManage() || !view->GetDoc())
            return;
        auto* record = static_cast<KyDisplay::stuDisplayHandle*>(view->GetDoc()->DisplayHandle());
        if (!record || !record->pViewData)
            return;
        manager = view->GetOpenGLRenderingManage();
        doc = view->GetDoc();
        handle = record;
        viewData = record->pViewData;
    }
    bool ready() const { return manager != nullptr; }
};

void clearTo(const KyPixel& colour)
{
    glClearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 0.1f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Turns GL_CULL_FACE off while it lives and back on when it was on.
class CullFaceOff
{
public:
    CullFaceOff() : m_wasOn(glIsEnabled(GL_CULL_FACE)) { glDisable(GL_CULL_FACE); }
    ~CullFaceOff()
    {
        if (m_wasOn)
            glEnable(GL_CULL_FACE);
    }
    CullFaceOff(const CullFaceOff&) = delete;
    CullFaceOff& operator=(const CullFaceOff&) = delete;

private:
    bool m_wasOn;
};

// Blending with (source alpha, one minus source alpha) while it lives; off
// again afterwards when it was off.
class AlphaBlendOn
{
public:
    AlphaBlendOn() : m_wasOn(glIsEnabled(GL_BLEND))
    {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    ~AlphaBlendOn()
    {
        if (!m_wasOn)
            glDisable(GL_BLEND);
    }
    AlphaBlendOn(const AlphaBlendOn&) = delete;
    AlphaBlendOn& operator=(const AlphaBlendOn&) = delete;

private:
    bool m_wasOn;
};
} // namespace

void KyOpenGLWindows::drawToWindow(const ky_cocos2d::Mat4* modelView, const ky_cocos2d::Mat4* projection, bool clear,
                                   SpaceData* store)
{
    const FrameSources frame(m_view);
    if (!frame.ready() || !m_window)
        return;
    KyGLTmpSetCurrentRenderingManage currentManager(frame.manager);
    GL::resetStateCache();
    KyGLTmpSetCurrentContext current(this);
    {
        CullFaceOff cullFace;
        const int colourType = frame.viewData->GetViewColorType();
        if (clear)
            clearTo(frame.viewData->isPaperSpace() ? Ky::GetLayoutBackgroundColor() : frame.viewData->GetViewColor());
        const ky_cocos2d::Mat4& mv = modelView ? *modelView : ky_cocos2d::Mat4::IDENTITY;
        const ky_cocos2d::Mat4& p = projection ? *projection : ky_cocos2d::Mat4::IDENTITY;
        frame.manager->pushMatrix(KyOpenGLRenderingManage::MATRIX_STACK_PROJECTION, p);
        frame.manager->pushMatrix(KyOpenGLRenderingManage::MATRIX_STACK_MODELVIEW, mv);

        glDisable(GL_DEPTH_TEST);
        m_view->getBackGroundManage()->fireDraw(frame.handle, frame.manager, &mv, &p);
        KyDrawEventManager::getInstance()->dispatchOnBackGroundPaint(frame.doc, frame.handle);

        glEnable(GL_DEPTH_TEST);
        {
            AlphaBlendOn blend;
            frame.manager->setRsolutionXY(frame.viewData->GetVxlong(), frame.viewData->GetVylong());
            frame.manager->draw(frame.viewData, colourType, store);
            glDisable(GL_DEPTH_TEST);
            frame.doc->onPaintEvent();
            frame.manager->addDirty();
            KyDrawEventManager::getInstance()->dispatchOnPaint(frame.doc, frame.handle);
            frame.manager->popMatrix(KyOpenGLRenderingManage::MATRIX_STACK_PROJECTION);
            frame.manager->popMatrix(KyOpenGLRenderingManage::MATRIX_STACK_MODELVIEW);
        }
    }
    glfwSwapBuffers(m_window);
}

void KyOpenGLWindows::drawDynmicDisplayToWindow(SpaceData* store, bool depthTest)
{
    const FrameSources frame(m_view);
    if (!frame.ready() || !m_window)
        return;
    KyGLTmpSetCurrentContext current(this);
    const int colourType = frame.viewData->GetViewColorType();
    GL::resetStateCache();
    frame.manager->addDirty();
    CullFaceOff cullFace;
    const bool depthWasOn = glIsEnabled(GL_DEPTH_TEST);
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    {
        AlphaBlendOn blend;
        frame.manager->draw(frame.viewData, colourType, store);
    }
    if (depthWasOn)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
}

void KyOpenGLWindows::displayEmptyTempDraw(bool clear)
{
    const FrameSources frame(m_view);
    if (!frame.ready() || !m_window)
        return;
    KyGLTmpSetCurrentRenderingManage currentManager(frame.manager);
    KyGLTmpSetCurrentContext current(this);
    {
        CullFaceOff cullFace;
        if (clear)
            clearTo(frame.viewData->GetViewColor());
        glDisable(GL_DEPTH_TEST);
        m_view->getBackGroundManage()->fireEmptyTempDraw(frame.viewData, frame.manager);
    }
    glfwSwapBuffers(m_window);
}
