#pragma once

#include <functional>
#include <memory>

#include "KcDbObjectId.h"
#include "KyAppFunction.h"
#include "KyArxAppMainThreadTask.h"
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
// done at once; on it, the work is recorded in the main-thread task, which
// the command thread hands to the OpenGL thread when a command or a jig's
// step is over (KyArxAppMainThreadTask::callMainThreadTask).
// thread: any.
class KYCAD_API KyArxAppFunction : public KyAppFunction, public KyArxAppFunctionAbstract
{
public:
    KyArxAppFunction();
    // Deletes the task with the work still recorded, unrun.
    ~KyArxAppFunction() override;
    KyArxAppFunction(const KyArxAppFunction&) = delete;
    KyArxAppFunction& operator=(const KyArxAppFunction&) = delete;

    // Whether the command runner runs a command on the command thread now;
    // false once the runner has shut down. Makes the runner when missing.
    bool isRuningThreadCommand() override;
    // CCmdRunDirector::CallMain.
    void callMain(const std::function<void()>& function, bool async) override;
    // Records `function` in the task.
    void pushCall(const std::function<void()>& function) override;
    // On the command thread: recorded in the task (which marks the id
    // queued, 0x0010); elsewhere added to the database's deferred-display
    // set at once.
    void addNeedUpDisplay(const KcDbObjectId& id, KcDbDatabaseImp* database) override;
    // On the command thread: the reference's id is recorded in the task for
    // the document; elsewhere the document's view drops its instanced
    // display at once.
    void deleteBlockRefForOpenGLInstance(KyDocArx* doc, KcDbEntity* entity) override;

    // lifetime: as long as this object.
    KyArxAppMainThreadTask* getMainThreadTask() const { return m_task.get(); }

    // The installed KyAppFunctionAbstract when it is one of these, else null.
    static KyArxAppFunction* getInstance();

private:
    std::unique_ptr<KyArxAppMainThreadTask> m_task;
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
