/*
 * Broadcasts document and command events to registered reactors through a lazily created
 * process-wide manager. Reactor callbacks default to empty bodies. Each fire method passes its
 * arguments to every reactor through notifyReactors, and the command start and end events first go
 * to the current KyDrawEventManager by command name, so draw-event listeners hear them before
 * reactors do. destroyInstance deletes the manager and resets the pointer, so the next getInstance
 * builds a new, empty one.
 */
#include "KySystemEventManager.h"

#include "KyDrawEventManager.h"

// Empty defaults, so a reactor overrides only the events it handles.
void KySystemEventReactor::databaseModify(KyDocBase*) {}
void KySystemEventReactor::startRunCommand(KyDocBase*, const KcEdCommandEvent*) {}
void KySystemEventReactor::endRunCommand(KyDocBase*, const KcEdCommandEvent*) {}
void KySystemEventReactor::dragWillEnd(KyDocBase*) {}
void KySystemEventReactor::objectModified_Erase_Add(KyDocBase*, const char*, KyHandleKindArray*) {}

KySystemEventManager* KySystemEventManager::s_pInstance = nullptr;

// Created on first call; after destroyInstance a later call creates a fresh instance without any
// earlier reactors.
KySystemEventManager* KySystemEventManager::getInstance()
{
    if (!s_pInstance)
        s_pInstance = new KySystemEventManager();
    return s_pInstance;
}

void KySystemEventManager::destroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

KySystemEventManager::~KySystemEventManager() = default;

void KySystemEventManager::fireDatabaseModify(KyDocBase* doc)
{
    notifyReactors([&](KySystemEventReactor* reactor) { reactor->databaseModify(doc); });
}

// Draw-event listeners are notified before reactors; the command name comes from the event and
// `false` is passed through unchanged.
void KySystemEventManager::fireStartRunCommand(KyDocBase* doc, const KcEdCommandEvent& event)
{
    KyDrawEventManager::getInstance()->dispatchOnCommand(doc, event.name,
                                                         KyDrawEvent::kCommandStart, false);
    notifyReactors([&](KySystemEventReactor* reactor) { reactor->startRunCommand(doc, &event); });
}

void KySystemEventManager::fireEndRunCommand(KyDocBase* doc, const KcEdCommandEvent& event)
{
    KyDrawEventManager::getInstance()->dispatchOnCommand(doc, event.name,
                                                         KyDrawEvent::kCommandEnd, false);
    notifyReactors([&](KySystemEventReactor* reactor) { reactor->endRunCommand(doc, &event); });
}

void KySystemEventManager::fireDragWillEnd(KyDocBase* doc)
{
    notifyReactors([&](KySystemEventReactor* reactor) { reactor->dragWillEnd(doc); });
}

void KySystemEventManager::fireObjectModified_Erase_Add(KyDocBase* doc, const char* reason,
                                                        KyHandleKindArray* objects)
{
    notifyReactors([&](KySystemEventReactor* reactor) { reactor->objectModified_Erase_Add(doc, reason, objects); });
}
