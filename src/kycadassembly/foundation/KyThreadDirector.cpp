/*
 * Runs tasks one after another on the calling thread through a lazily created singleton: each task
 * is initialised with the director, run, marked finished and then released.
 */
#include "KyThreadDirector.h"

KyThreadDirector* KyThreadDirector::s_pInstance = nullptr;

KyThreadDirector* KyThreadDirector::getInstance()
{
    if (!s_pInstance)
        s_pInstance = new KyThreadDirector();
    return s_pInstance;
}

void KyThreadDirector::destroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

void KyThreadDirector::RunTask(KyThreadTask* task)
{
    if (!task)
        return;
    task->Init(this);
    task->run();
    // release() may delete the task, so it is the last thing done with it.
    TaskRunComplete(task);
}

void KyThreadDirector::TaskRunComplete(KyThreadTask* task)
{
    task->EndRunEvent();
    task->release();
}
