/*
 * Exercises KyGLProgram in a bare context. The tests cover turning a define list into #define
 * lines, failed compiles and links, reset, the per-slot cache of uniform values, built-in matrix
 * uploads keyed on the manager's dirty stamp, and the GL state cache's program, blend and VAO
 * records. Several tests change GL state directly, behind the cache's back, to show which calls
 * the cache skips. The fixture starts each test with an empty state cache and a drained GL error
 * flag.
 */
#include <gtest/gtest.h>

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <string>

#include "KyGLProgram.h"
#include "KyGlTestSupport.h"
#include "KyOpenGLRenderingManage.h"
#include "KyRequireDisplay.h"
#include "KyShaderSources.h"

namespace
{
// Uses the projection and the model-view matrix, but not their product.
const char* const kSeparateMatricesVertex = "in vec4 a_position;\n"
                                            "void main()\n"
                                            "{\n"
                                            "    gl_Position = CC_PMatrix * CC_MVMatrix * a_position;\n"
                                            "}\n";
const char* const kWhiteFragment = "out vec4 fragColor;\n"
                                   "void main()\n"
                                   "{\n"
                                   "    fragColor = vec4(1.0);\n"
                                   "}\n";

} // namespace

struct ProgramGl : ::testing::Test
{
    void SetUp() override
    {
        KY_REQUIRE_DISPLAY();
        ASSERT_TRUE(context.ready());
        // The GL:: state cache is not owned by the fixture, so records left by an earlier test
        // could make calls here be skipped.
        GL::resetStateCache();
        // Drains every pending error, so later glGetError checks see only this test's calls.
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    // Program 6's sources, built and looked up as the program cache does.
    void buildPlain(KyGLProgram& program)
    {
        ASSERT_TRUE(program.initWithByteArrays(ky_cocos2d::ccPosition_uColor_vert, ky_cocos2d::ccPosition_uColor_frag));
        ASSERT_TRUE(program.link());
        ASSERT_TRUE(program.updateUniforms());
        program.ky_updateAttribLocation({});
        program.ky_updateUniformsLocation({});
    }

    // Reads a mat4 uniform back into the 16 floats of a Mat4.
    static ky_cocos2d::Mat4 uniformMatrix(GLuint program, int location)
    {
        ky_cocos2d::Mat4 m;
        glGetUniformfv(program, location, m.m);
        return m;
    }

    KyGlContext context;
};

namespace
{

ky_cocos2d::Mat4 translation(float x, float y, float z)
{
    ky_cocos2d::Mat4 m;
    // Elements 12 to 14 form the translation column in Mat4's column-major layout.
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

ky_cocos2d::Mat4 scaling(float s)
{
    ky_cocos2d::Mat4 m;
    m.m[0] = m.m[5] = m.m[10] = s;
    return m;
}

bool sameMatrix(const ky_cocos2d::Mat4& a, const ky_cocos2d::Mat4& b)
{
    // Compares element by element with a tolerance of 1e-5.
    for (int i = 0; i < 16; ++i)
        if (std::abs(a.m[i] - b.m[i]) > 1e-5f)
            return false;
    return true;
}
} // namespace

TEST(KyGLProgram, DefinesBecomeOneDefineLineEachAndAClosingLineBreak)
{
    // Each name between semicolons becomes its own #define line, and empty names are dropped. The
    // block opens with a line break after any non-empty input, so "A;;B;" and "A;B" give the same
    // text, ";" gives only "\n", and "" gives "".
    const struct
    {
        const char* defines;
        const char* block;
    } cases[] = {
        {"A;;B;", "\n#define A\n#define B\n"},
        {"A;B", "\n#define A\n#define B\n"},
        {"KY_STIPPLE", "\n#define KY_STIPPLE\n"},
        {";", "\n"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string block;
        KyGLProgram::replaceDefines(c.defines, block);
        EXPECT_EQ(block, c.block) << c.defines;
    }
}

TEST_F(ProgramGl, BrokenSourcesAndFailedLinksLeaveNoProgram)
{
    KyGLProgram broken;
    // The first call fails on a syntax error, the second on a null vertex source.
    EXPECT_FALSE(broken.initWithByteArrays("void main( {", kWhiteFragment));
    EXPECT_FALSE(broken.initWithByteArrays(nullptr, kWhiteFragment));

    // Both compile, but the vertex stage has no main.
    KyGLProgram unlinked;
    ASSERT_TRUE(unlinked.initWithByteArrays("void notMain()\n{\n}\n", kWhiteFragment));
    ASSERT_NE(unlinked.getProgram(), 0u);
    // A failed link leaves the name at 0, and updateUniforms then fails as well.
    EXPECT_FALSE(unlinked.link());
    EXPECT_EQ(unlinked.getProgram(), 0u);
    EXPECT_FALSE(unlinked.updateUniforms());
}

TEST_F(ProgramGl, ResetForgetsTheNamesButKeepsTheSlots)
{
    KyGLProgram program;
    buildPlain(program);
    const int color = program.ky_getUniformLocation(0);
    const int mvp = program.ky_getUniformLocation(4);
    ASSERT_NE(color, -1);
    ASSERT_NE(mvp, -1);
    EXPECT_EQ(program.ky_getAttribLocation(0), 0);
    // Program 6 uses no slot 8, so the slot reads -1.
    EXPECT_EQ(program.ky_getUniformLocation(8), -1);
    // The name is saved before reset, so the test can delete it afterwards.
    const GLuint name = program.getProgram();
    // Fills slot 0's value cache, so the test can show reset empties it.
    program.ky_setUniformLocationWith4f(0, 1, 0, 0, 1);
    program.reset();
    EXPECT_EQ(program.getProgram(), 0u);
    EXPECT_EQ(program.ky_getUniformLocation(0), color);
    EXPECT_EQ(program.ky_getUniformLocation(4), mvp);
    EXPECT_EQ(program.cachedUniformBytes(0), 0u);
    glDeleteProgram(name);
}

TEST_F(ProgramGl, UniformValuesReachGlOnlyWhenTheyChange)
{
    KyGLProgram program;
    buildPlain(program);
    program.use();
    const GLint location = program.ky_getUniformLocation(0);
    const float red[4] = {1, 0, 0, 1};
    program.ky_setUniformLocationWith4fv(0, red, 1);
    glUniform4f(location, 0, 0, 1, 1); // behind the cache's back
    // The cache still holds red for slot 0, so this call is skipped and GL keeps the blue set
    // directly.
    program.ky_setUniformLocationWith4fv(0, red, 1);
    float read[4] = {};
    glGetUniformfv(program.getProgram(), location, read);
    EXPECT_EQ(read[2], 1.0f) << "the same colour was sent again";
    program.ky_setUniformLocationWith4f(0, 0, 1, 0, 1);
    glGetUniformfv(program.getProgram(), location, read);
    EXPECT_EQ(read[1], 1.0f);
    // The cache now holds 4 floats, or 16 bytes.
    EXPECT_EQ(program.cachedUniformBytes(0), 16u);

    const float twoColours[8] = {0, 1, 0, 1, 1, 1, 1, 1};
    // Caching a longer value grows the slot to 32 bytes. The same bytes a second time are reported
    // as unchanged.
    EXPECT_TRUE(program.ky_updateUniformLocation(0, twoColours, sizeof twoColours));
    EXPECT_EQ(program.cachedUniformBytes(0), 32u);
    EXPECT_FALSE(program.ky_updateUniformLocation(0, twoColours, sizeof twoColours));

    // Slot 8 has no location, so these calls cache nothing and raise no GL error.
    EXPECT_FALSE(program.ky_updateUniformLocation(8, red, sizeof red));
    program.ky_setUniformLocationWith4fv(8, red, 1);
    program.ky_setUniformLocationWithMatrix4fv_Not_Canch(9, ky_cocos2d::Mat4::IDENTITY.m, 1);
    EXPECT_EQ(program.cachedUniformBytes(8), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // This form is keyed by raw location: -1 is refused, a new value returns true, and the same
    // value again returns false.
    EXPECT_FALSE(program.updateUniformLocation(-1, red, sizeof red));
    EXPECT_TRUE(program.updateUniformLocation(location, red, sizeof red));
    EXPECT_FALSE(program.updateUniformLocation(location, red, sizeof red));
}

TEST_F(ProgramGl, BuiltInMatricesAreUploadedOncePerManagerStamp)
{
    KyGLProgram program;
    ASSERT_TRUE(program.initWithByteArrays(kSeparateMatricesVertex, kWhiteFragment));
    ASSERT_TRUE(program.link());
    ASSERT_TRUE(program.updateUniforms());
    program.ky_updateUniformsLocation({});
    // The shader uses only CC_PMatrix and CC_MVMatrix, so the flags name just those two built-ins.
    EXPECT_EQ(program.builtInFlags(), KyGLProgram::kUsesPMatrix | KyGLProgram::kUsesMVMatrix);
    program.use();

    KyOpenGLRenderingManage manager(nullptr);
    manager.pushMatrix(KyOpenGLRenderingManage::MATRIX_STACK_PROJECTION, scaling(0.5f));
    manager.pushMatrix(KyOpenGLRenderingManage::MATRIX_STACK_MODELVIEW, translation(1, 2, 3));
    const GLuint name = program.getProgram();
    const int p = program.ky_getUniformLocation(2);
    const int mv = program.ky_getUniformLocation(3);

    program.ky_setUniformsForBuiltins(&manager);
    EXPECT_TRUE(sameMatrix(uniformMatrix(name, p), scaling(0.5f)));
    EXPECT_TRUE(sameMatrix(uniformMatrix(name, mv), translation(1, 2, 3)));

    // Overwrites both matrices behind the cache's back. With the manager's stamp unchanged, the
    // next call must upload nothing, so both matrices stay identity.
    glUniformMatrix4fv(p, 1, GL_FALSE, ky_cocos2d::Mat4::IDENTITY.m);
    glUniformMatrix4fv(mv, 1, GL_FALSE, ky_cocos2d::Mat4::IDENTITY.m);
    program.ky_setUniformsForBuiltins(&manager);
    EXPECT_TRUE(sameMatrix(uniformMatrix(name, p), ky_cocos2d::Mat4::IDENTITY));
    EXPECT_TRUE(sameMatrix(uniformMatrix(name, mv), ky_cocos2d::Mat4::IDENTITY));

    // addDirty changes the stamp, so both matrices are sent again. The model-view passed here
    // replaces the stack's translation(1, 2, 3).
    manager.addDirty();
    program.ky_setUniformsForBuiltins(&manager, translation(4, 5, 6));
    EXPECT_TRUE(sameMatrix(uniformMatrix(name, p), scaling(0.5f)));
    EXPECT_TRUE(sameMatrix(uniformMatrix(name, mv), translation(4, 5, 6)));
}

TEST_F(ProgramGl, StateCacheSkipsRepeatedChanges)
{
    KyGLProgram program;
    buildPlain(program);
    const GLint name = static_cast<GLint>(program.getProgram());
    GLint current = -1;

    GL::useProgram(program.getProgram());
    glUseProgram(0); // behind the cache's back
    // The cache still records the program as current, so use() skips glUseProgram and GL keeps
    // program 0.
    program.use();
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
    GL::resetStateCache();
    program.use();
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, name);

    glEnable(GL_BLEND);
    // blendFunc(GL_ONE, GL_ZERO) turns blending off, even though glEnable turned it on directly.
    GL::blendFunc(GL_ONE, GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint source = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    glDisable(GL_BLEND);
    // Same function as cached, so nothing is sent and the direct glDisable stands until
    // blendResetToCache sends the cached state again.
    GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GL::blendResetToCache();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));

    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    GL::kyBindVAO(vao);
    glBindVertexArray(0);
    // The cache still records vao as bound, so the direct unbind stands and GL reports 0.
    GL::kyBindVAO(vao);
    GLint bound = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    GL::resetStateCache();
    GL::blendResetToCache();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteVertexArrays(1, &vao);
}
