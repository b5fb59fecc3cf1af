#pragma once

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "KcDbObjectId.h"
#include "KyExport.h"

class CCallMain;
class KcDbDatabaseImp;
class KyDocArx;

// The display work recorded on the command thread, done on the OpenGL thread
// in one batch while the command thread waits (callMainThreadTask): the ids
// whose display must be rebuilt, the ids of block references whose instanced
// display must go, and the calls pushed for the OpenGL thread (the removals
// of graphic units). The ids are kept with the database (need redisplay) or
// the document (block references) they were recorded for, so that each is
// drawn in its own drawing and those of a document that goes are forgotten
// before they could be tested. The id sets share one mutex, the pushed calls
// have their own; both are held only while work goes in or out, never while
// it runs or draws.
// thread: recording from any thread (the command thread in practice); the
// rest as each operation says.
class KYCAD_API KyArxAppMainThreadTask
{
public:
    KyArxAppMainThreadTask();
    // Deletes the pushed calls unrun.
    ~KyArxAppMainThreadTask();
    KyArxAppMainThreadTask(const KyArxAppMainThreadTask&) = delete;
    KyArxAppMainThreadTask& operator=(const KyArxAppMainThreadTask&) = delete;

    // Marks the id's display update as queued (KyIdFlag::kDisplayUpdateQueued)
    // and records it for `database`; a null or removed id, or a null
    // database, is ignored. An id recorded twice is drawn once.
    void addNeedUpDisplay(const KcDbObjectId& id, KcDbDatabaseImp* database);
    // Records that the instanced display of the block reference `id` in the
    // view of `doc` must go; nothing for a null document.
    void addDeletedBlockRef(KyDocArx* doc, const KcDbObjectId& id);
    // Records `function` to run on the OpenGL thread with the rest of the
    // work, not at the next tick.
    void pushCall(const std::function<void()>& function);

    // Hands the recorded work to the OpenGL thread and waits until it is done
    // (at once when called there): the pushed calls run in order, the
    // instanced displays recorded go, and each recorded entity of its
    // drawing's current space loses its old units and is drawn again unless
    // its layer is frozen. The view of `doc` (null: the active document) is
    // invalidated first. Returns at once, invalidating nothing, when nothing
    // is recorded or the command runner is shutting down (the work then
    // stays unrun). Work recorded meanwhile waits for the next call.
    // thread: the command thread, after a command or around a jig's input.
    void callMainThreadTask(KyDocArx* doc);
    // Runs the calls pushed so far, in order; the ids stay recorded. A
    // regeneration runs them before it builds a display store anew, which
    // would free the units they take out.
    // thread: the OpenGL thread.
    void runPushedCalls();
    // Before `doc` goes: runs the pushed calls while the display handles they
    // name still exist, and forgets the ids recorded for the document and
    // its database. thread: the OpenGL thread.
    void closeDocument(KyDocArx* doc);
    // Whether ids or calls are recorded.
    bool hasRecordedWork() const;

private:
    using PushedCalls = std::list<std::unique_ptr<CCallMain>>;

    // The pushed calls, taken out of the record.
    PushedCalls takeCalls();
    // Takes everything recorded out and does it; the views redrawn into are
    // invalidated, but for that of `shown`. thread: the OpenGL thread.
    void runRecordedWork(KyDocArx* shown);

    mutable std::mutex m_objectsMutex;
    std::map<KcDbDatabaseImp*, std::set<KcDbObjectId>> m_needUpDisplay;
    std::map<KyDocArx*, std::set<KcDbObjectId>> m_deletedBlockRefs;
    mutable std::mutex m_callsMutex;
    PushedCalls m_calls;
};
