/*
 * Clears a document's pick selection around commands by registering listeners with the draw event
 * manager. When a command starts, the selection is cleared unless its name matches one on a short
 * list, ignoring case. When a command ends, it is cleared unless the application is exiting, and
 * jig commands are accepted and ignored. The clearing runs on the OpenGL thread: directly when the
 * code is already there, and otherwise through CCmdRunDirector::CallMain.
 */
#include "editor/KySelectionModule.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "CCmdRunDirector.h"
#include "KcApDocManagerImp.h"
#include "KcApDocument.h"
#include "KyDocArx.h"
#include "KyDocumentFunctions.h"
#include "KyDrawEventManager.h"
#include "KyThreadLocal.h"
#include "editor/KyAppFuctionDocDataContainer.h"
#include "editor/KyDrawSelect.h"

namespace
{
// Commands that leave the pick selection as it is when they start.
constexpr const char* kSelectionKeepingCommands[] = {"Ky_Pan", "Ky_GridEdit", "ky_delete",
                                                     "KyDraw_ImpKyDrawXCommand"};

bool selectionKeptBy(const std::string& command)
{
    // Each char is converted to unsigned char before tolower, because a negative char value would
    // be undefined behaviour.
    auto sameLetters = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    for (const char* name : kSelectionKeepingCommands)
        if (command.size() == std::strlen(name) && std::equal(command.begin(), command.end(), name, sameLetters))
            return true;
    return false;
}

// The document an event concerns: its own, else the current one.
KcApDocument* selectionEventDocument(const KyDrawEventData* data)
{
    // An event that carries no KyDocArx falls back to the current document, and to null when there
    // is no document manager.
    if (auto* doc = dynamic_cast<KyDocArx*>(data ? data->doc : nullptr))
        return doc->KcApDoc();
    KcApDocManagerImp* manager = Ky::kcDocManagerImp();
    return manager ? manager->curDocument() : nullptr;
}

// Clears the pick selection of `doc` on the OpenGL thread, which owns it.
void clearPickSelection(KcApDocument* doc)
{
    auto clear = [doc] {
        // If any link is missing (container, document data or select object), nothing is cleared.
        KyAppFuctionDocDataContainer* container = KyAppFuctionDocDataContainer::current();
        KyAppFuctionDocData* data = container ? container->find(doc) : nullptr;
        if (KyDrawSelect* select = data ? data->drawSelect() : nullptr)
            select->clearSelection();
    };
    if (KyThreadLocal::isOpenGlThread())
        clear();
    else
        CCmdRunDirector::CallMain(clear, true);
}

int onSelectionCommandStart(KyDrawEventData* data)
{
    // This assumes that start events carry command data; with null data it returns before reading
    // a name.
    const auto* command = static_cast<const KyDrawEventCommandData*>(data);
    if (!command || selectionKeptBy(command->commandName))
        return 0;
    if (KcApDocument* doc = selectionEventDocument(data))
        clearPickSelection(doc);
    return 0;
}

int onSelectionCommandEnd(KyDrawEventData* data)
{
    // During exit, the selection is left alone.
    if (CCmdRunDirector::isExitApp())
        return 0;
    if (KcApDocument* doc = selectionEventDocument(data))
        clearPickSelection(doc);
    return 0;
}

int onSelectionJigCommand(KyDrawEventData*)
{
    return 0;
}
} // namespace

void selectionModuleSetUp()
{
    KyDrawEventManager* manager = KyDrawEventManager::getInstance();
    // The three listeners are added each time this runs.
    manager->addEventListener(KyDrawEvent::create(KyDrawEvent::kCommandStart, onSelectionCommandStart, false, nullptr));
    manager->addEventListener(KyDrawEvent::create(KyDrawEvent::kCommandEnd, onSelectionCommandEnd, false, nullptr));
    manager->addEventListener(KyDrawEvent::create(KyDrawEvent::kJigCommand, onSelectionJigCommand, false, nullptr));
}
