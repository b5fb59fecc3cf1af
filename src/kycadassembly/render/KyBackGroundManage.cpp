/*
 * Turns each background event into calls on the registered reactors: every fire method wraps the
 * matching KyBackGroundReactor call in a lambda and hands it to notifyReactors. fireDraw and
 * fireEmptyTempDraw capture their arguments by reference, the other two by value or not at all.
 */
#include "KyBackGroundManage.h"

KyBackGroundManage::~KyBackGroundManage() = default;

void KyBackGroundManage::fireCreateCanche(KyViewData* viewData)
{
    notifyReactors([viewData](KyBackGroundReactor* drawer) { drawer->createCanche(viewData); });
}

void KyBackGroundManage::fireDraw(void* displayHandle, KyOpenGLRenderingManage* manager,
                                  const ky_cocos2d::Mat4* modelView, const ky_cocos2d::Mat4* projection)
{
    notifyReactors([&](KyBackGroundReactor* drawer) { drawer->draw(displayHandle, manager, modelView, projection); });
}

void KyBackGroundManage::fireEmptyTempDraw(KyViewData* viewData, KyOpenGLRenderingManage* manager)
{
    notifyReactors([&](KyBackGroundReactor* drawer) { drawer->emptyTempDraw(viewData, manager); });
}

void KyBackGroundManage::fireClearCanche()
{
    notifyReactors([](KyBackGroundReactor* drawer) { drawer->clearCanche(); });
}
