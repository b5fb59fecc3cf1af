#pragma once

#include "KyExport.h"

class KyOpenGLRenderingManage;
class KyViewData;
namespace ky_cocos2d
{
class Mat4;
}

// One thing a view draws under the drawing itself: the paper sheet of a
// layout, the grid, the UCS icon. A view's background manager calls its
// drawers; the view owns and deletes them.
// thread: the OpenGL thread.
class KYCAD_API KyBackGroundReactor
{
public:
    // Draws at the start of a frame, with depth testing off. `displayHandle` is
    // the frame's display store, `manager` the view's rendering manager;
    // `modelView` and `projection` are the matrices the caller has pushed.
    virtual void draw(void* displayHandle, KyOpenGLRenderingManage* manager, const ky_cocos2d::Mat4* modelView,
                      const ky_cocos2d::Mat4* projection) = 0;
    // Builds the cached GL data for `viewData` before the view paints, with
    // the view's context current. Does nothing unless overridden.
    virtual void createCanche(KyViewData* viewData);
    // Drops the cached data when a new drawing is loaded. Does nothing unless
    // overridden.
    virtual void clearCanche();
    // Draws into the empty frame shown when the view has no display store.
    // Does nothing unless overridden.
    virtual void emptyTempDraw(KyViewData* viewData, KyOpenGLRenderingManage* manager);

    // After the four operations above, so that their order stays as drawers expect.
    virtual ~KyBackGroundReactor();
};
