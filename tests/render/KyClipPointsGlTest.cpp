#include <gtest/gtest.h>
#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include "KyClipPoints.h"
#include "KyGLProgram.h"
#include "KyGlTestSupport.h"
#include "KyRequireDisplay.h"

namespace
{
// A clip boundary's stencil outline is deleted with its boundary's draw, and
// the state cache does not go on believing the deleted vertex array is bound.
TEST(KyClipPointsGl, ClearingTheDrawDeletesItsObjectsAndForgetsTheBoundArray)
{
    KY_REQUIRE_DISPLAY();
    KyGlContext context;
    ASSERT_TRUE(context.ready());
    GL::resetStateCache();

    GLuint vertexArray = 0, vertexBuffer = 0, indexBuffer = 0;
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    GL::kyBindVAO(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    ASSERT_TRUE(glIsVertexArray(vertexArray) && glIsBuffer(vertexBuffer) && glIsBuffer(indexBuffer));

    {
        KyClipPoints boundary(1);
        boundary.initDraw({{vertexArray, vertexBuffer, indexBuffer, GL_TRIANGLES, 6, false}});
        boundary.clearDraw(true);
        EXPECT_TRUE(boundary.getDraw().empty());
    }
    EXPECT_FALSE(glIsVertexArray(vertexArray));
    EXPECT_FALSE(glIsBuffer(vertexBuffer));
    EXPECT_FALSE(glIsBuffer(indexBuffer));

    // A new array (GL may hand out the deleted name again) is really bound.
    GLuint next = 0;
    glGenVertexArrays(1, &next);
    GL::kyBindVAO(next);
    GLint bound = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), next);
    GL::deleteVertexArray(next);
    EXPECT_EQ(next, 0u);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    EXPECT_EQ(bound, 0);
}
} // namespace
