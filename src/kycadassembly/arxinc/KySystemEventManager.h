#pragma once

#include "CReactorControl.h"
#include "KyExport.h"
#include "KySystemEventReactor.h"

// The process-wide list of system-event reactors. Each fire calls the
// reactors in registration order on the calling thread; a reactor may
// register or remove reactors while it is notified (see CReactorControl).
// thread: the thread that runs the command or changes the database; no lock.
class KYCAD_API KySystemEventManager : public CReactorControl<KySystemEventReactor>
{
public:
    // lifetime: until destroyInstance.
    static KySystemEventManager* getInstance();
    // The manager when one exists; never creates one.
    static KySystemEventManager* existingInstance() { return s_pInstance; }
    // Deletes the manager (its reactors are not deleted) and forgets it.
    static void destroyInstance();

    virtual ~KySystemEventManager();

    void fireDatabaseModify(KyDocBase* doc);
    // Also dispatches engine event 4 with the command's name, before the reactors.
    void fireStartRunCommand(KyDocBase* doc, const KcEdCommandEvent& event);
    // Also dispatches engine event 5 with the command's name, before the reactors.
    void fireEndRunCommand(KyDocBase* doc, const KcEdCommandEvent& event);
    void fireDragWillEnd(KyDocBase* doc);
    void fireObjectModified_Erase_Add(KyDocBase* doc, const char* reason, KyHandleKindArray* objects);

private:
    KySystemEventManager() = default;
    KySystemEventManager(const KySystemEventManager&) = delete;
    KySystemEventManager& operator=(const KySystemEventManager&) = delete;

    static KySystemEventManager* s_pInstance;
};
