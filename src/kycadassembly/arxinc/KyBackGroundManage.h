#pragma once

#include "CReactorControl.h"
#include "KyBackGroundReactor.h"
#include "KyExport.h"

// A view's background drawers, in registration order (layout background,
// grid, UCS icon for a document view). Each fire calls every registered drawer
// in that order with the arguments given; a drawer removed by another during
// a fire is not called (see CReactorControl). The drawers are not owned.
// thread: the OpenGL thread; no lock.
class KYCAD_API KyBackGroundManage : public CReactorControl<KyBackGroundReactor>
{
public:
    KyBackGroundManage() = default;
    ~KyBackGroundManage() override;

    // Before the view paints, with its context current.
    void fireCreateCanche(KyViewData* viewData);
    // At the start of each frame, after the matrices are pushed.
    void fireDraw(void* displayHandle, KyOpenGLRenderingManage* manager, const ky_cocos2d::Mat4* modelView,
                  const ky_cocos2d::Mat4* projection);
    // In the empty frame shown when the view has no display store.
    void fireEmptyTempDraw(KyViewData* viewData, KyOpenGLRenderingManage* manager);
    // Before a new drawing is read into the view's document.
    void fireClearCanche();
};
