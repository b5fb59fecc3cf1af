#pragma once

#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <set>

#include "KcDbObjectId.h"
#include "KyAppFunction.h"
#include "KyExport.h"
#include "KyNoAppFunction.h"

class KcDbDatabaseImp;
class KcDbEntity;
class KyDocArx;

// The editor services the database needs: the redisplay of a changed object
// and dropping the instanced display of a block reference. The engine
// installs one object at start-up; it does not own it.
class KYCAD_API KyArxAppFunctionAbstract
{
public:
    // The object's display must be rebuilt.
    virtual void addNeedUpDisplay(const KcDbObjectId& id, KcDbDatabaseImp* database) = 0;
    // The block reference's instanced display in the document's view must go.
    virtual void deleteBlockRefForOpenGLInstance(KyDocArx* doc, KcDbEntity* entity) = 0;

    // Installs `instance` (not owned; null uninstalls).
    static void Init(KyArxAppFunctionAbstract* instance);
    // The installed object; null before Init.
    static KyArxAppFunctionAbstract* getIntance();

protected:
    KyArxAppFunctionAbstract() = default;
    ~KyArxAppFunctionAbstract() = default;
    KyArxAppFunctionAbstract(const KyArxAppFunctionAbstract&) = default;
    KyArxAppFunctionAbstract& operator=(const KyArxAppFunctionAbstract&) = default;

private:
    static KyArxAppFunctionAbstract* s_pInstance;
};

// The engine's application hooks. Off the command thread the display work is
// done at once; on it, the ids and pushed calls are recorded under a lock and
// the OpenGL thread takes them over when it next draws the waiting entities
// of a document (drainRecordedWork, from KyDocArx::WordDrawWaitDisplayEntity
// at each paint and display update). The least the entity display refresh
// needs: the command runner that hands the work over after each command comes
// with the command thread. The locks are held only while ids and calls move
// into or out of the records, never while drawing or calling out.
// thread: any.
class KYCAD_API KyArxAppFunction : public KyAppFunction, public KyArxAppFunctionAbstract
{
public:
    KyArxAppFunction() = default;
    ~KyArxAppFunction() override;
    KyArxAppFunction(const KyArxAppFunction&) = delete;
    KyArxAppFunction& operator=(const KyArxAppFunction&) = delete;

    // False: no command runs on a command thread yet.
    bool isRuningThreadCommand() override;
    // The command runner's callMain (the runner is made when missing).
    void callMain(const std::function<void()>& function, bool async) override;
    // Records `function` for the next drain.
    void pushCall(const std::function<void()>& function) override;
    // On the command thread: marks the id queued (0x0010) and records it with
    // its database for the next drain; elsewhere adds it to the database's
    // deferred-display set at once.
    void addNeedUpDisplay(const KcDbObjectId& id, KcDbDatabaseImp* database) override;
    // On the command thread: records the reference's id with the document;
    // elsewhere the document's view drops its instanced display at once.
    void deleteBlockRefForOpenGLInstance(KyDocArx* doc, KcDbEntity* entity) override;

    // On the OpenGL thread: runs the pushed calls, lets the view of `doc`
    // drop the instanced displays recorded for it and moves the ids recorded
    // for its database into the database's deferred-display set. Work of
    // other documents stays recorded; work recorded meanwhile waits for the
    // next drain. A null `doc` runs the pushed calls only (a document about
    // to go runs them while its display handles are still there).
    void drainRecordedWork(KyDocArx* doc);
    // Forgets the ids recorded for `doc` and its database (the document goes).
    void forgetRecordedWork(const KyDocArx* doc);
    // Whether ids or calls wait to be drained.
    bool hasRecordedWork() const;

    // The installed KyArxAppFunctionAbstract when it is one of these, else null.
    static KyArxAppFunction* getInstance();

private:
    mutable std::mutex m_objectsMutex;
    std::map<KcDbObjectId, KcDbDatabaseImp*> m_needUpDisplay;
    std::map<KcDbObjectId, KyDocArx*> m_deletedBlockRefs;
    mutable std::mutex m_callsMutex;
    std::list<std::function<void()>> m_calls;
};

// Application hooks for a process without a command thread, for embedders
// that install them themselves (the engine installs KyDrawAppFunction):
// everything is done at once on the calling thread.
class KYCAD_API KyArxNoAppFunction : public KyNoAppFunction, public KyArxAppFunctionAbstract
{
public:
    KyArxNoAppFunction() = default;
    ~KyArxNoAppFunction() override;
    KyArxNoAppFunction(const KyArxNoAppFunction&) = delete;
    KyArxNoAppFunction& operator=(const KyArxNoAppFunction&) = delete;

    // Adds the id to the database's deferred-display set.
    void addNeedUpDisplay(const KcDbObjectId& id, KcDbDatabaseImp* database) override;
    // The document's view drops the reference's instanced display.
    void deleteBlockRefForOpenGLInstance(KyDocArx* doc, KcDbEntity* entity) override;
};
