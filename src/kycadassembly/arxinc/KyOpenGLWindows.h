#pragma once

#include <string>

#include "KyExport.h"
#include "KyNativeWindow.h"

class KyViewBase;
class SpaceData;
struct GLFWwindow;
namespace ky_cocos2d
{
class Mat4;
}
namespace Ky
{
struct stuCreateKyDrawParam;
}

// The OpenGL window of a view: a GLFW window with its own OpenGL 3.3 core
// context, made a borderless child of the host's window. It forwards the
// window's refresh, size, mouse-button, cursor and scroll callbacks to its
// view, and after each event poll or wait it repaints every live window whose
// view asked for a repaint (KyViewBase::Invalidate). The class also starts
// and stops GLFW for the process, checks once that the driver offers OpenGL
// 3 or later and loads the GL entry points once. Exceptions thrown by the
// view's handlers inside a callback or a repaint are dropped there.
// Not copyable: a copy would destroy the window twice.
// thread: OpenGL thread only (the host's thread), GLFW callbacks included.
class KYCAD_API KyOpenGLWindows
{
public:
    // Starts GLFW, asks for OpenGL 3.3 core contexts and installs the wake
    // hook of the OpenGL thread (it posts an empty GLFW event). False when
    // GLFW was already started here, or cannot start (no display); a later
    // call tries again.
    static bool InitOpenGL();
    // Stops GLFW when InitOpenGL started it and puts back the wake hook that
    // InitOpenGL replaced.
    static void UnInitOpenGL();
    static bool isInitialized();
    // Whether a GL_VERSION text names OpenGL 3.0 or later, after an
    // "OpenGL ES-CM ", "OpenGL ES-CL " or "OpenGL ES " prefix. False for
    // null or text without "major.minor".
    static bool isSupportedVersion(const char* version);

    // The window of `view` (not owned); no GLFW window until createWindow.
    explicit KyOpenGLWindows(KyViewBase* view);
    // Destroys the GLFW window, if any.
    virtual ~KyOpenGLWindows();
    KyOpenGLWindows(const KyOpenGLWindows&) = delete;
    KyOpenGLWindows& operator=(const KyOpenGLWindows&) = delete;

    // Paints through the view (KyOpenGlWindows_OnPaint) when call-on-paint is on.
    virtual void onPaint();
    // Stores the size and sets the viewport, with this context made current.
    virtual void onWindowSize(int width, int height);
    virtual void onMouseButton_App_Fuction(int button, int action, int mods);
    // Reaches the view's keyCallback; no GLFW key callback calls it (keys
    // come through the host).
    virtual void onKeyCallback(int key, int scancode, int action, int mods);
    virtual void onMouseMove_App_Fuction(double x, double y);
    // One notch (y offset 1) reaches the view as 100.
    virtual void onMouseScroll_App_Fuction(double xOffset, double yOffset);
    // Called once the window exists, before it is shown. Does nothing here.
    virtual void onCreate();

    // Makes the window, (width, height) at (x, y) inside `parent`, titled
    // "KydrawRenderWindow" with class "KyDrawViewClass60", and leaves its
    // context current. `name` is not used; `param` may be null. False, with
    // no window left, when the parent is null or no live window, this object
    // has a window already (nothing changes then), the driver offers less
    // than OpenGL 3, the GL entry points cannot be loaded, or GLFW reports an
    // error. With `show` and a parent not on screen the window is mapped
    // without waiting for it to appear.
    bool createWindow(int width, int height, const std::string& name, KyNativeWindow parent, bool show, int x, int y,
                      const Ky::stuCreateKyDrawParam* param);
    // Does nothing (the destructor destroys the window).
    void destroyWindows();
    // Stores the size; false without a window, else resizes and moves it.
    bool moveWindow(int x, int y, int width, int height);
    void glMakeContextCurrent();
    // Leaves the calling thread without a current context.
    void glMakeNullContextCurrent_Windows();

    // Processes the pending events, then repaints the views that asked.
    void openGLPollEvents();
    // Waits for an event (or a wake of the OpenGL thread), processes the
    // events, then repaints the views that asked.
    void openGLWaitEvents();
    // True without a window, else the window's close flag.
    bool openGLWindowShouldClose();
    void setCallOnPaint(bool call) { m_callOnPaint = call; }

    // ---- frames: each makes this context current for its duration (the
    // full and the empty frame the view's rendering manager too) and
    // restores what it found ----

    // The full frame of the view, whose rendering manager has the frame's
    // draw data: with `clear`, clears colour and depth to the view colour
    // (in paper space the layout background colour) with alpha 0.1; draws
    // the background drawers, dispatches draw event 2, draws the passes of
    // `store` (may be null) with the two matrices pushed, calls the
    // document's onPaintEvent, dispatches draw event 3 (both events with the
    // document and its display handle) and swaps the buffers. Nothing is
    // drawn or swapped when the view has no rendering manager, no document
    // or no display handle. GL_BLEND and GL_CULL_FACE are left as found.
    void drawToWindow(const ky_cocos2d::Mat4* modelView, const ky_cocos2d::Mat4* projection, bool clear,
                      SpaceData* store);
    // Draws `store` over the current back buffer, without clearing or
    // swapping, with the depth test on or off as asked; GL_DEPTH_TEST,
    // GL_BLEND and GL_CULL_FACE are left as found. Nothing without a display
    // handle or a rendering manager.
    void drawDynmicDisplayToWindow(SpaceData* store, bool depthTest);
    // The frame of a view with nothing to show: with `clear`, clears to the
    // view colour (never the paper colour), lets the background drawers draw
    // their empty frame, and swaps. Nothing without a display handle or a
    // rendering manager.
    void displayEmptyTempDraw(bool clear);
    bool callOnPaint() const { return m_callOnPaint; }

    KyViewBase* view() const { return m_view; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    // Null without a window. lifetime: until the window object is destroyed.
    GLFWwindow* getGLFWwindow() const { return m_window; }
    KyNativeWindow getNativeWindow() const { return m_nativeWindow; }

protected:
    bool createOpenGLWindow(KyNativeWindow parent, int left, int top, int right, int bottom, bool show,
                            const Ky::stuCreateKyDrawParam* param);

private:
    static bool isSupOpenGL();
    static bool initGlad();
    void destroyGLFWwindow();
    void installCallbacks();

    int m_width = 100;
    int m_height = 100;
    KyViewBase* m_view;
    KyNativeWindow m_nativeWindow = nullptr;
    float m_lastCursorX = 0.0f;
    float m_lastCursorY = 0.0f;
    GLFWwindow* m_window = nullptr;
    bool m_callOnPaint = true;
};

// Makes a window's context current while it lives and then puts back the
// context that was current (none when none was). Each time it switches to a
// different context the GL state cache is reset, since programs and vertex
// arrays belong to one context. A null window changes nothing.
// thread: OpenGL thread only.
class KYCAD_API KyGLTmpSetCurrentContext
{
public:
    explicit KyGLTmpSetCurrentContext(KyOpenGLWindows* window);
    KyGLTmpSetCurrentContext(const KyGLTmpSetCurrentContext& other);
    KyGLTmpSetCurrentContext& operator=(const KyGLTmpSetCurrentContext&) = delete;
    virtual ~KyGLTmpSetCurrentContext();

private:
    GLFWwindow* m_previous = nullptr;
    GLFWwindow* m_made = nullptr;
    bool m_active = false;
};
