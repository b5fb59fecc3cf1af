#include "KyOpenGLWindows.h"

#include <GLFW/glfw3.h>

namespace
{
bool g_glfwInitialized = false;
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
    g_glfwInitialized = true;
    return true;
}

void KyOpenGLWindows::UnInitOpenGL()
{
    if (!g_glfwInitialized)
        return;
    g_glfwInitialized = false;
    glfwTerminate();
}

bool KyOpenGLWindows::isInitialized()
{
    return g_glfwInitialized;
}

KyOpenGLWindows::KyOpenGLWindows(KyViewBase* view) : m_view(view) {}

KyOpenGLWindows::~KyOpenGLWindows() = default;

void KyOpenGLWindows::openGLPollEvents()
{
    ++m_pollEventsCount;
}

void KyOpenGLWindows::openGLWaitEvents()
{
    ++m_waitEventsCount;
}

bool KyOpenGLWindows::openGLWindowShouldClose()
{
    ++m_shouldCloseCount;
    return true;
}
