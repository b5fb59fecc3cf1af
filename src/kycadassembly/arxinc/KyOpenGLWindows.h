#pragma once

#include "KyExport.h"

class KyViewBase;

// The OpenGL window of a view, and the process-wide start and stop of GLFW.
// The least the free window functions need of the window object: it is made
// for its view but creates no GLFW window yet (that comes with the view's
// window creation), so the event calls only count what reaches them and the
// close flag is the one of a view without a window.
class KYCAD_API KyOpenGLWindows
{
public:
    // Starts GLFW and asks for OpenGL 3.3 core contexts. False when GLFW was
    // already started here, or when it cannot start (no display).
    // thread: OpenGL thread only.
    static bool InitOpenGL();
    // Stops GLFW when InitOpenGL started it. thread: OpenGL thread only.
    static void UnInitOpenGL();
    static bool isInitialized();

    // The window of `view` (not owned), without a GLFW window; redrawn from
    // the refresh callback.
    explicit KyOpenGLWindows(KyViewBase* view);
    virtual ~KyOpenGLWindows();
    KyOpenGLWindows(const KyOpenGLWindows&) = delete;
    KyOpenGLWindows& operator=(const KyOpenGLWindows&) = delete;

    // Processes the pending window events. thread: OpenGL thread only.
    void openGLPollEvents();
    // Waits for window events and processes them. thread: OpenGL thread only.
    void openGLWaitEvents();
    // The window's close flag: true while there is no window.
    bool openGLWindowShouldClose();
    // Switches redrawing from the window's refresh callback on or off.
    void setCallOnPaint(bool call) { m_callOnPaint = call; }

    KyViewBase* view() const { return m_view; }
    bool callOnPaint() const { return m_callOnPaint; }
    // How many event calls reached this window.
    int pollEventsCount() const { return m_pollEventsCount; }
    int waitEventsCount() const { return m_waitEventsCount; }
    int shouldCloseCount() const { return m_shouldCloseCount; }

private:
    KyViewBase* m_view;
    bool m_callOnPaint = true;
    int m_pollEventsCount = 0;
    int m_waitEventsCount = 0;
    int m_shouldCloseCount = 0;
};
