/*
 * Gives the cache and temporary-draw hooks empty defaults, so a reactor overrides only the ones it
 * needs.
 */
#include "KyBackGroundReactor.h"

void KyBackGroundReactor::createCanche(KyViewData* /*viewData*/) {}

void KyBackGroundReactor::clearCanche() {}

void KyBackGroundReactor::emptyTempDraw(KyViewData* /*viewData*/, KyOpenGLRenderingManage* /*manager*/) {}

KyBackGroundReactor::~KyBackGroundReactor() = default;
