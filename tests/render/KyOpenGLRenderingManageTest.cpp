#include <gtest/gtest.h>

#include <glad/gl.h>

#include "KyDrawTextureManager.h"
#include "KyGLProgram.h"
#include "KyGLProgramCache.h"
#include "KyGlTestSupport.h"
#include "KyOpenGLRenderingManage.h"
#include "KyRequireDisplay.h"
#include "KyViewBase.h"

namespace
{
using Manager = KyOpenGLRenderingManage;

ky_cocos2d::Mat4 matrixOf(float base)
{
    ky_cocos2d::Mat4 m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = base + static_cast<float>(i) * 0.25f;
    return m;
}

void expectSame(const ky_cocos2d::Mat4& actual, const ky_cocos2d::Mat4& expected, const char* step)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-3f) << step << " element " << i;
}
} // namespace

TEST(KyOpenGLRenderingManage, CombinedMatrixFollowsBothStacksThroughPushesAndPops)
{
    Manager manager(nullptr);
    expectSame(manager.getMatrix(Manager::MATRIX_STACK_COMBINED), ky_cocos2d::Mat4::IDENTITY, "fresh");

    const ky_cocos2d::Mat4 p = matrixOf(1.0f);
    const ky_cocos2d::Mat4 m1 = matrixOf(-2.0f);
    const ky_cocos2d::Mat4 m2 = matrixOf(0.5f);
    manager.pushMatrix(Manager::MATRIX_STACK_PROJECTION, p);
    manager.pushMatrix(Manager::MATRIX_STACK_MODELVIEW, m1);
    expectSame(manager.getMatrix(Manager::MATRIX_STACK_COMBINED), p * m1, "p m1");
    manager.pushMultiplyMatrix(Manager::MATRIX_STACK_MODELVIEW, m2);
    expectSame(manager.getMatrix(Manager::MATRIX_STACK_MODELVIEW), m1 * m2, "model-view top");
    expectSame(manager.getMatrix(Manager::MATRIX_STACK_COMBINED), p * (m1 * m2), "p m1 m2");
    // Another type changes no stack.
    manager.pushMatrix(7, m2);
    expectSame(manager.getMatrix(Manager::MATRIX_STACK_COMBINED), p * (m1 * m2), "type 7");
    expectSame(manager.getMatrix(7), m1 * m2, "type 7 reads the model-view top");
    manager.popMatrix(Manager::MATRIX_STACK_MODELVIEW);
    expectSame(manager.getMatrix(Manager::MATRIX_STACK_COMBINED), p * m1, "after pop");
    manager.popMatrix(Manager::MATRIX_STACK_PROJECTION);
    expectSame(manager.getMatrix(Manager::MATRIX_STACK_COMBINED), m1, "after both pops");
    expectSame(manager.getMatrix(Manager::MATRIX_STACK_PROJECTION), ky_cocos2d::Mat4::IDENTITY, "projection");
}

// Before init each stack already holds the identity: a push onto one stack
// leaves the other's top readable, and a multiplying push has a top to use.
TEST(KyOpenGLRenderingManage, StacksHoldTheIdentityBeforeInit)
{
    const ky_cocos2d::Mat4 m = matrixOf(2.0f);
    {
        Manager manager(nullptr);
        manager.pushMatrix(Manager::MATRIX_STACK_MODELVIEW, m);
        expectSame(manager.getMatrix(Manager::MATRIX_STACK_PROJECTION), ky_cocos2d::Mat4::IDENTITY, "projection");
        expectSame(manager.getMatrix(Manager::MATRIX_STACK_COMBINED), m, "combined");
    }
    {
        Manager manager(nullptr);
        manager.pushMultiplyMatrix(Manager::MATRIX_STACK_PROJECTION, m);
        expectSame(manager.getMatrix(Manager::MATRIX_STACK_PROJECTION), m, "multiplied onto the identity");
        manager.popMatrix(Manager::MATRIX_STACK_PROJECTION);
        manager.popMatrix(Manager::MATRIX_STACK_PROJECTION);
        expectSame(manager.getMatrix(Manager::MATRIX_STACK_PROJECTION), ky_cocos2d::Mat4::IDENTITY, "bottom kept");
    }
}

TEST(KyOpenGLRenderingManage, DestroyingAnyManagerLeavesNoneCurrent)
{
    auto* first = new Manager(nullptr);
    auto* second = new Manager(nullptr);
    EXPECT_EQ(Manager::getCurrent(), second);
    {
        KyGLTmpSetCurrentRenderingManage scope(first);
        EXPECT_EQ(Manager::getCurrent(), first);
    }
    EXPECT_EQ(Manager::getCurrent(), second);
    delete first;
    EXPECT_EQ(Manager::getCurrent(), nullptr);
    delete second;
    EXPECT_EQ(Manager::getCurrent(), nullptr);
}

TEST(KyOpenGLRenderingManage, TextureIdsComeFromTheViewsTextureManager)
{
    KyViewBase view(nullptr);
    const uint32_t handle = view.GetTextureManager()->allocTextureHandle("a.png");
    view.GetTextureManager()->registTexture(handle, 77);
    Manager manager(&view);
    EXPECT_EQ(manager.getTextureId(handle), 77u);
    EXPECT_EQ(manager.getTextureId(handle + 1), 0u);
    EXPECT_EQ(Manager(nullptr).getTextureId(handle), 0u);
    manager.setRsolutionXY(640.0, 480.0);
    EXPECT_EQ(manager.getRsolutionXY()[0], 640.0f);
    EXPECT_EQ(manager.getRsolutionXY()[1], 480.0f);
}

TEST(KyOpenGLRenderingManageGl, StampWrapMakesEveryProgramUploadItsMatricesAgain)
{
    KY_REQUIRE_DISPLAY();
    KyGlContext context;
    ASSERT_TRUE(context.ready());
    Manager manager(nullptr);
    ASSERT_TRUE(manager.init(32, 32));
    GL::resetStateCache();
    KyGLProgram* plain = manager.getProgramCache()->getGLProgram(6);
    plain->use();
    const int mvp = plain->ky_getUniformLocation(4);
    manager.pushMatrix(Manager::MATRIX_STACK_PROJECTION, matrixOf(1.0f));
    ASSERT_EQ(manager.getDirty(), 1u);
    plain->ky_setUniformsForBuiltins(&manager);

    manager.placeDirtyStamp(Manager::kMaxDirtyStamp);
    manager.addDirty();
    EXPECT_EQ(manager.getDirty(), 1u);
    glUniformMatrix4fv(mvp, 1, GL_FALSE, ky_cocos2d::Mat4::IDENTITY.m);
    // The program last uploaded at stamp 1 too; only the reset makes it upload.
    plain->ky_setUniformsForBuiltins(&manager);
    ky_cocos2d::Mat4 read;
    glGetUniformfv(plain->getProgram(), mvp, read.m);
    expectSame(read, matrixOf(1.0f), "after the wrap");

    manager.placeDirtyStamp(Manager::kMaxDirtyStamp - 1);
    manager.addDirty();
    EXPECT_EQ(manager.getDirty(), Manager::kMaxDirtyStamp);
}
