// The engine's load-time set-up. Every object of the table below is reached
// through a function-local static of its own subsystem, so the order holds
// across translation units: the fallback application object, the code-page
// table, the base64 alphabet and geometry tolerances (constant-initialised),
// the kernel record, the view-data constants (constant-initialised), the
// engine state, the fixed handle, the entities' intersection tolerances, the
// solid hatch pattern name, and the selection module's start-up listener.
#include "ArxData.h"
#include "KernelData.h"
#include "KyCADApp.h"
#include "KyDrawEventManager.h"
#include "complexentities/KyHatchPatternNames.h"
#include "editor/KySelectionModule.h"
#include "entities/KyEntityTolerances.h"
#include "foundation/KyStartUp.h"

namespace
{
int onEngineInitialized(KyDrawEventData*)
{
    selectionModuleSetUp();
    return 0;
}

// Creator-owned and never freed, so it outlives every event manager and the
// current one can be asked whether it holds it.
KyDrawEvent* startUpListener()
{
    static KyDrawEvent* const listener =
        KyDrawEvent::create(KyDrawEvent::kInitialized, onEngineInitialized, true, nullptr);
    return listener;
}

struct KyStaticStartUp
{
    KyStaticStartUp()
    {
        KyCADApp::instance();
        KernelData::get();
        Ky::arxData();
        KyEntityTolerances::intersectPointTolerance();
        KyEntityTolerances::intersectVectorTolerance();
        solidHatchPatternName();
        Ky::RegisterStartUpListener();
    }
};

const KyStaticStartUp g_startUp;
} // namespace

namespace Ky
{
void RegisterStartUpListener()
{
    KyDrawEventManager* manager = KyDrawEventManager::getInstance();
    if (!manager->isAddListener(startUpListener()))
        manager->addEventListener(startUpListener());
}
} // namespace Ky
