#pragma once

#include <functional>
#include <list>
#include <mutex>
#include <set>

#include "KcDbObjectId.h"
#include "KyAppFunction.h"
#include "KyExport.h"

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
// done at once; on it, the ids and pushed calls are recorded under a lock for
// the OpenGL thread. Commands run on the OpenGL thread until the command
// thread exists, so nothing yet hands the recorded work over.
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
    void pushCall(const std::function<void()>& function) override;
    void addNeedUpDisplay(const KcDbObjectId& id, KcDbDatabaseImp* database) override;
    void deleteBlockRefForOpenGLInstance(KyDocArx* doc, KcDbEntity* entity) override;

private:
    mutable std::mutex m_objectsMutex;
    std::set<KcDbObjectId> m_needUpDisplay;
    std::set<KcDbObjectId> m_deletedBlockRefs;
    mutable std::mutex m_callsMutex;
    std::list<std::function<void()>> m_calls;
};
