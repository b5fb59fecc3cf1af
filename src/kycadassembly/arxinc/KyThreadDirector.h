#pragma once

#include "KyExport.h"
#include "KyThreadTask.h"

// Runs the engine's tasks. On this platform every task runs to completion on
// the calling thread; there is no worker thread, queue or abort.
class KYCAD_API KyThreadDirector
{
public:
    // lifetime: until destroyInstance.
    static KyThreadDirector* getInstance();
    static void destroyInstance();

    // Binds the task to this director and runs it through onBeginRun, onRun and
    // onEndRun, then releases it once: a task not retained before is deleted
    // before this returns. A null task is ignored.
    void RunTask(KyThreadTask* task);

    bool IsRuningTask() const { return false; }
    void TaskAbortExit() {}
    KyThreadTask::Type getCurrentTaskType() const { return KyThreadTask::kNoTask; }

private:
    KyThreadDirector() = default;
    ~KyThreadDirector() = default;
    KyThreadDirector(const KyThreadDirector&) = delete;
    KyThreadDirector& operator=(const KyThreadDirector&) = delete;

    void TaskRunComplete(KyThreadTask* task);

    static KyThreadDirector* s_pInstance;
};
