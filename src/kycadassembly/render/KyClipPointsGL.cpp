// The renderer's part of a clip boundary: deleting the GL objects of its
// stencil outline. The entry points come from the current context through
// GLFW, so nothing is called without one.
#include <GLFW/glfw3.h>

#include "KyClipPoints.h"
#include "KyOpenGLWindows.h"

namespace
{
using DeleteNames = void (*)(int count, const unsigned int* names);

void deleteName(const char* function, uint32_t name)
{
    if (name == 0)
        return;
    if (auto remove = reinterpret_cast<DeleteNames>(glfwGetProcAddress(function)))
        remove(1, &name);
}
} // namespace

void KyClipPoints::deleteGLObjects(const stuOpenGLDraw& draw)
{
    if (!KyOpenGLWindows::isInitialized() || !glfwGetCurrentContext())
        return;
    deleteName("glDeleteVertexArrays", draw.uiVao);
    deleteName("glDeleteBuffers", draw.uiVbo);
    deleteName("glDeleteBuffers", draw.uiEbo);
}
