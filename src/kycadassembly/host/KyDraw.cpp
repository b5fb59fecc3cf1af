#include "KyDraw.h"

#include "KyDrawEventManager.h"
#include "KyDrawException.h"
#include "KyKernel.h"
#include "editor/KyArxInit.h"
#include "editor/KyThreadLocal.h"

namespace
{
bool g_initialized = false;
IKyDraw* g_callback = nullptr;

void dispatchEngineEvent(KyDrawEvent::Type type)
{
    KyDrawEventData data;
    KyDrawEventManager::getInstance()->dispatchEvent(type, &data, true);
}
} // namespace

bool KyDraw::InitKyDraw(IKyDraw* callback)
{
    const bool firstStart = !g_initialized;
    if (firstStart) {
        Ky::InitKyDrawException();
        Ky::InitKernel();
        KyThreadLocal::setOpenGlThread(true);
        Ky::InitArx();
    }
    g_callback = callback;
    g_initialized = true;
    if (firstStart)
        dispatchEngineEvent(KyDrawEvent::kInitialized);
    return true;
}

bool KyDraw::UnInitKyDraw()
{
    if (!g_initialized)
        return true;
    dispatchEngineEvent(KyDrawEvent::kUnInitialized);
    g_callback = nullptr;
    g_initialized = false;
    Ky::UnInitKernel();
    Ky::UnInitArx();
    Ky::UnitKyDrawException();
    return true;
}

bool KyDraw::isInitialized()
{
    return g_initialized;
}
