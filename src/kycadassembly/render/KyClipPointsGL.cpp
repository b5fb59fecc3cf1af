// The renderer's part of a clip boundary: deleting the GL objects of its
// stencil outline, only while a context with loaded entry points is current.
#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include "KyClipPoints.h"
#include "KyGLProgram.h"
#include "KyOpenGLWindows.h"

void KyClipPoints::deleteGLObjects(const stuOpenGLDraw& draw)
{
    if (!KyOpenGLWindows::isInitialized() || !glfwGetCurrentContext() || !glad_glDeleteBuffers)
        return;
    uint32_t vertexArray = draw.uiVao, vertexBuffer = draw.uiVbo, indexBuffer = draw.uiEbo;
    GL::deleteVertexArray(vertexArray);
    GL::deleteBuffer(vertexBuffer);
    GL::deleteBuffer(indexBuffer);
}
