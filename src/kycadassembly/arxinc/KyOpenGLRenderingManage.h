#pragma once

#include <cstdint>
#include <deque>

#include "KyCocosMat4.h"
#include "KyExport.h"

class KyDrawTextureManager;
class KyGLProgramCache;
class KyViewBase;

// The rendering manager of one view: its model-view and projection matrix
// stacks with their cached product, its twelve default shader programs
// (KyGLProgramCache), the view's texture manager, the view's size in pixels
// as the wide lines' resolution, and the uniform stamp by which programs
// upload matrices at most once per change. A process-wide pointer names the
// current manager; KyGLProgramCache::getInstance reads it. The frame's draw
// passes come with frame rendering.
// thread: OpenGL thread only; the current-manager pointer is unguarded.
class KYCAD_API KyOpenGLRenderingManage
{
public:
    enum MATRIX_STACK_TYPE : int
    {
        MATRIX_STACK_MODELVIEW = 0,
        MATRIX_STACK_PROJECTION = 1,
        // getMatrix only: projection top times model-view top.
        MATRIX_STACK_COMBINED = 2
    };
    // Above this the uniform stamp starts again at 1.
    static constexpr uint32_t kMaxDirtyStamp = 0x7fffffd0;

    // The identity on both stacks, no programs, the view's texture manager,
    // resolution (1000, 1000), stamps 1; becomes the current manager.
    explicit KyOpenGLRenderingManage(KyViewBase* view);
    // unInit, then no manager is current, whichever one was.
    virtual ~KyOpenGLRenderingManage();
    KyOpenGLRenderingManage(const KyOpenGLRenderingManage&) = delete;
    KyOpenGLRenderingManage& operator=(const KyOpenGLRenderingManage&) = delete;

    // The current manager; null when none. lifetime: until it is destroyed.
    static KyOpenGLRenderingManage* getCurrent();
    static void setCurrent(KyOpenGLRenderingManage* manager);

    // Identity on both stacks and the default programs built (the view's
    // context must be current). The size is not used. False when a program
    // did not build.
    bool init(int width, int height);
    // Deletes the programs (the context must be current).
    void unInit();

    // Pushes `m` (or top times `m`) on the stack of `type`; pops its top. A
    // type other than 0 and 1 changes no stack. The identity at the bottom is
    // never popped.
    void pushMatrix(int type, const ky_cocos2d::Mat4& m);
    void pushMultiplyMatrix(int type, const ky_cocos2d::Mat4& m);
    void popMatrix(int type);
    // 1: projection top; 2: projection top times model-view top; other:
    // model-view top. lifetime: until the stacks next change.
    const ky_cocos2d::Mat4& getMatrix(int type);

    // Advances the uniform stamp; above kMaxDirtyStamp every program's
    // matrix stamps are cleared and the stamp becomes 1.
    void addDirty();
    uint32_t getDirty() const { return m_dirty; }
    // Places the uniform stamp, for tests of its wrap.
    void placeDirtyStamp(uint32_t stamp) { m_dirty = stamp; }

    void setRsolutionXY(double x, double y);
    // The two floats (x, y). lifetime: the manager's.
    const float* getRsolutionXY() const { return m_resolution; }

    // The GL texture registered under `handle` in the view's texture manager;
    // 0 without one.
    uint32_t getTextureId(uint32_t handle) const;

    KyViewBase* getView() const { return m_view; }
    // Null before init. lifetime: until unInit.
    KyGLProgramCache* getProgramCache() const { return m_programCache; }

protected:
    void initMatrixStack();

private:
    std::deque<ky_cocos2d::Mat4> m_modelViewStack;
    std::deque<ky_cocos2d::Mat4> m_projectionStack;
    ky_cocos2d::Mat4 m_combined;
    int m_combinedStale = 1;
    KyViewBase* m_view;
    KyGLProgramCache* m_programCache = nullptr;
    KyDrawTextureManager* m_textureManager;
    float m_resolution[2] = {1000.0f, 1000.0f};
    uint32_t m_dirty = 1;
};

// Makes `manager` the current rendering manager while it lives and then puts
// back the one that was current. thread: OpenGL thread only.
class KYCAD_API KyGLTmpSetCurrentRenderingManage
{
public:
    explicit KyGLTmpSetCurrentRenderingManage(KyOpenGLRenderingManage* manager);
    virtual ~KyGLTmpSetCurrentRenderingManage();
    KyGLTmpSetCurrentRenderingManage(const KyGLTmpSetCurrentRenderingManage&) = delete;
    KyGLTmpSetCurrentRenderingManage& operator=(const KyGLTmpSetCurrentRenderingManage&) = delete;

private:
    KyOpenGLRenderingManage* m_previous;
};
