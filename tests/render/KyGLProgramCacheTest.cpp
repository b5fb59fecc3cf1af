/*
 * Checks the program cache a view's rendering manager holds, in a hidden view's GL context. It
 * checks that each index below kProgramCount gives a built program, that each program's extra
 * uniform slots match the names its shaders use, that the instanced program's matrix attribute
 * fills four locations, and that programs follow the context they are used in or are built again
 * in a new one. The fixture makes the view through the harness and fetches its cache. No context
 * is current outside a KyGLTmpSetCurrentContext scope, so tests that call GL open one first.
 */
#include <gtest/gtest.h>

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <string>
#include <vector>

#include "KyGLProgramCache.h"
#include "KyGlTestSupport.h"
#include "KyOpenGLRenderingManage.h"
#include "KyOpenGLWindows.h"
#include "KyRequireDisplay.h"

struct ProgramCacheGl : ::testing::Test
{
    void SetUp() override
    {
        // Each step asserts, so a missing display, harness or cache stops SetUp before a later
        // step uses it.
        KY_REQUIRE_DISPLAY();
        ASSERT_TRUE(harness.ready());
        ASSERT_TRUE(harness.createView(view));
        cache = view->GetOpenGLRenderingManage()->getProgramCache();
        ASSERT_NE(cache, nullptr);
    }

    KyGlViewHarness harness;
    // Declared before document, so the view exists when the document is built around it.
    KyViewBase* view = new KyTestView(nullptr);
    KyGlTestDocument document{view};
    KyGLProgramCache* cache = nullptr;
};

namespace
{

struct ActiveAttribute
{
    std::string name;
    GLenum type;
    GLint location;
};

// Reads each active vertex attribute's name, GL type and location. Names go through a 64-byte
// buffer, so glGetActiveAttrib would cut a longer name short.
std::vector<ActiveAttribute> activeAttributes(GLuint program)
{
    std::vector<ActiveAttribute> attributes;
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[64];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        attributes.push_back({name, type, glGetAttribLocation(program, name)});
    }
    return attributes;
}
} // namespace

TEST_F(ProgramCacheGl, AViewHoldsTwelveProgramsAndAnsweringInitAgainNeedsNoContext)
{
    for (int index = 0; index < KyGLProgramCache::kProgramCount; ++index) {
        ASSERT_NE(cache->getGLProgram(index), nullptr) << index;
        EXPECT_NE(cache->getGLProgram(index)->getProgram(), 0u) << index;
    }
    // The loop above takes each index below kProgramCount; 12, 13 and -1 lie outside that range
    // and must give null.
    EXPECT_EQ(cache->getGLProgram(12), nullptr);
    EXPECT_EQ(cache->getGLProgram(13), nullptr);
    EXPECT_EQ(cache->getGLProgram(-1), nullptr);
    EXPECT_EQ(cache->loadState(), 1);
    // loadState 1 with no context current means the second init must answer true without any GL
    // call.
    ASSERT_EQ(glfwGetCurrentContext(), nullptr);
    EXPECT_TRUE(cache->init());
    EXPECT_EQ(KyGLProgramCache::getInstance(), cache);
}

// Each row of uses is one program and each column one slot, in the order of names. A 1 means the
// slot must hold the location GL reports for that name, and a 0 means the slot must stay -1. For
// example, row 7 uses only CC_MVPMatrix, so its u_color slot must be -1.
TEST_F(ProgramCacheGl, ExtraSlotsHoldTheLocationsEachProgramUses)
{
    // u_color, u_colorType, CC_PMatrix, CC_MVMatrix, CC_MVPMatrix, linewidth,
    // resolution, u_xline_len.
    const bool uses[KyGLProgramCache::kProgramCount][8] = {
        {1, 0, 0, 0, 1, 0, 0, 0}, {1, 1, 0, 0, 1, 0, 0, 0}, {1, 1, 0, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0},
        {1, 1, 0, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 1, 0, 0, 0},
        {1, 0, 1, 1, 0, 1, 1, 0}, {1, 0, 1, 1, 0, 1, 1, 0}, {1, 0, 0, 0, 1, 0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 1},
    };
    const char* const names[8] = {"u_color",      "u_colorType", "CC_PMatrix", "CC_MVMatrix",
                                  "CC_MVPMatrix", "linewidth",   "resolution", "u_xline_len"};
    // getUniformLocation asks GL, so the view's context must be current.
    KyGLTmpSetCurrentContext current(view->getGLWindows());
    for (int index = 0; index < KyGLProgramCache::kProgramCount; ++index) {
        const KyGLProgram* program = cache->getGLProgram(index);
        for (int slot = 0; slot < 8; ++slot) {
            const int location = program->ky_getUniformLocation(slot);
            if (uses[index][slot]) {
                EXPECT_NE(location, -1) << index << " " << names[slot];
                EXPECT_EQ(location, program->getUniformLocation(names[slot])) << index << " " << names[slot];
            } else {
                EXPECT_EQ(location, -1) << index << " " << names[slot];
            }
        }
    }
}

TEST_F(ProgramCacheGl, TheInstanceMatrixTakesFourLocationsFromItsSlot)
{
    KyGLTmpSetCurrentContext current(view->getGLWindows());
    // Program 6 fills no attribute slot 3, so it reports -1 there.
    EXPECT_EQ(cache->getGLProgram(6)->ky_getAttribLocation(3), -1);
    const KyGLProgram* instanced = cache->getGLProgram(2);
    const GLint first = instanced->ky_getAttribLocation(3);
    ASSERT_GE(first, 0);
    bool found = false;
    for (const ActiveAttribute& attribute : activeAttributes(instanced->getProgram())) {
        if (attribute.name == "a_insmat") {
            found = true;
            EXPECT_EQ(attribute.type, static_cast<GLenum>(GL_FLOAT_MAT4));
            EXPECT_EQ(attribute.location, first);
        } else {
            // A mat4 attribute takes four consecutive locations, so no other attribute may sit at
            // first+1 to first+3.
            EXPECT_FALSE(attribute.location > first && attribute.location <= first + 3) << attribute.name;
        }
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(instanced->ky_getAttribLocation(0), 0);
}

TEST_F(ProgramCacheGl, AProgramCachedInOneContextIsMadeCurrentInAnother)
{
    KyViewBase* second = new KyTestView(nullptr);
    KyGlTestDocument secondDocument(second);
    ASSERT_TRUE(harness.createView(second));
    KyGLProgram* firstPlain = cache->getGLProgram(6);
    // Each view has its own cache, so the two programs are separate objects in separate contexts.
    KyGLProgram* secondPlain = second->GetOpenGLRenderingManage()->getProgramCache()->getGLProgram(6);
    {
        KyGLTmpSetCurrentContext inFirst(view->getGLWindows());
        firstPlain->use();
        {
            KyGLTmpSetCurrentContext inSecond(second->getGLWindows());
            secondPlain->use();
            GLint current = 0;
            glGetIntegerv(GL_CURRENT_PROGRAM, &current);
            EXPECT_EQ(current, static_cast<GLint>(secondPlain->getProgram()));
        }
        // Leaving the inner scope must make the first view's context current again.
        EXPECT_EQ(glfwGetCurrentContext(), view->getGLWindows()->getGLFWwindow());
        // use() here must bind firstPlain in the first context, even though the last use() was
        // secondPlain's in the other context.
        firstPlain->use();
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(current, static_cast<GLint>(firstPlain->getProgram()));
    }
    EXPECT_EQ(glfwGetCurrentContext(), nullptr);
    second->OnDestroy();
}

TEST_F(ProgramCacheGl, ProgramsAreBuiltAgainInANewContext)
{
    // A lost context, as far as it can be had here: the programs' names are
    // forgotten and the sources built again in a fresh window's context.
    KyOpenGLWindows fresh(nullptr);
    // The GL calls that follow run without a scope, so they rely on createWindow leaving fresh's
    // context current.
    ASSERT_TRUE(fresh.createWindow(32, 32, "", harness.parentWindow(), false, 0, 0, nullptr));
    cache->reloadDefaultGLPrograms();
    for (int index = 0; index < KyGLProgramCache::kProgramCount; ++index) {
        const KyGLProgram* program = cache->getGLProgram(index);
        EXPECT_TRUE(glIsProgram(program->getProgram())) << index;
        // Each rebuilt program must have slot 4 or slot 2 found again. By the uses table, rows 8
        // and 9 have only CC_PMatrix, so slot 2 covers them.
        EXPECT_TRUE(program->ky_getUniformLocation(4) != -1 || program->ky_getUniformLocation(2) != -1) << index;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The view's own context is gone from its programs; they die with it.
    fresh.glMakeNullContextCurrent_Windows();
    view->OnDestroy();
}
