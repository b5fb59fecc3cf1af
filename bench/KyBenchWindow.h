#pragma once

#include <GLFW/glfw3.h>

#include <cstdlib>
#include <string>

#include "KyAppFunctionAbstract.h"
#include "KyNoAppFunction.h"
#include "KyOpenGLWindows.h"
#include "KyViewBase.h"
#include "KyThreadLocal.h"
#include "platform/KyPlatformWindow.h"

// For benchmarks that draw: the calling thread marked as the OpenGL thread,
// the plain application hooks, GLFW started and a visible parent window of
// `width` x `height` mapped. Without a display, error() says so and
// ready() is false.
class KyBenchWindow
{
public:
    KyBenchWindow(int width, int height, const char* title) : m_width(width), m_height(height)
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            m_error = "no display: run under xvfb-run";
            return;
        }
        KyThreadLocal::setOpenGlThread(true);
        if (!KyAppFunctionAbstract::getInstance())
            KyAppFunctionAbstract::Init(new KyNoAppFunction());
        if (!KyOpenGLWindows::isInitialized() && !KyOpenGLWindows::InitOpenGL()) {
            m_error = "GLFW did not start";
            return;
        }
        glfwWindowHint(GLFW_VISIBLE, GLFW_TRUE);
        m_parent = glfwCreateWindow(width, height, title, nullptr, nullptr);
        if (!m_parent) {
            m_error = "no parent window";
            return;
        }
        for (int i = 0; i < 200 && !KyPlatform::IsWindowViewable(KyPlatform::NativeWindowOf(m_parent)); ++i)
            glfwWaitEventsTimeout(0.01);
    }
    KyBenchWindow(const KyBenchWindow&) = delete;
    KyBenchWindow& operator=(const KyBenchWindow&) = delete;

    bool ready() const { return m_parent != nullptr; }
    // The parent window, for controls made inside it.
    KyNativeWindow parentWindow() const { return KyPlatform::NativeWindowOf(m_parent); }
    const std::string& error() const { return m_error; }
    // The view's window, rendering manager and programs inside the parent,
    // at its full size; false, with error() saying so, when they cannot be made.
    bool createView(KyViewBase* view)
    {
        if (view->Create(m_width, m_height, "", KyPlatform::NativeWindowOf(m_parent), false, 0, 0, nullptr) == 1)
            return true;
        m_error = "the view could not be created";
        return false;
    }

private:
    int m_width;
    int m_height;
    std::string m_error;
    GLFWwindow* m_parent = nullptr;
};
