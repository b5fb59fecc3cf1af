#include "editor/KySelectionModule.h"

#include "KyDrawEventManager.h"

namespace
{
// The selection reactor and the selection's dynamic drawing hear of commands
// and drags here; until they exist the events are only acknowledged.
int onSelectionEvent(KyDrawEventData*)
{
    return 0;
}
} // namespace

void selectionModuleSetUp()
{
    const KyDrawEvent::Type types[3] = {KyDrawEvent::kCommandStart, KyDrawEvent::kCommandEnd,
                                        KyDrawEvent::kJigCommand};
    KyDrawEventManager* manager = KyDrawEventManager::getInstance();
    for (int i = 0; i < 3; ++i) {
        manager->addEventListener(KyDrawEvent::create(types[i], onSelectionEvent, false, nullptr));
    }
}
