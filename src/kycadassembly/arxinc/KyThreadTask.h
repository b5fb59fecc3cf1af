#pragma once

#include <cstdint>

#include "KyExport.h"

class KyThreadDirector;

// The base of the engine's units of work. A task is made with one reference;
// whoever keeps using it after handing it to KyThreadDirector::RunTask retains
// it first, since running it consumes one reference. The reference count and
// the flags are plain values: one thread at a time uses a task.
class KYCAD_API KyThreadTask
{
public:
    enum Type : int32_t
    {
        kNoTask = 0,        // what a director answers when it runs nothing
        kOpenFile = 1,      // KyThreadOpenFileTask
        kOsnap = 2,         // KyThreadOsnapTask
        kInsertBlock = 3    // KyThreadInsertBlockTask
    };

    KyThreadTask() = default;
    KyThreadTask(const KyThreadTask&) = default;
    KyThreadTask& operator=(const KyThreadTask&) = default;
    virtual ~KyThreadTask() = default;

    virtual Type getType() const = 0;
    // Called before onRun.
    virtual void onBeginRun() = 0;
    // Called after onRun, with the finished flag already set.
    virtual void onEndRun() = 0;

    void retain() { ++m_refCount; }
    // The references still held.
    int32_t referenceCount() const { return m_refCount; }
    // Drops one reference; the last one deletes the task.
    void release();

    // Does the work.
    void run() { onRun(); }
    // Binds the task to `director`, clears the finished flag and calls onBeginRun.
    void Init(KyThreadDirector* director);
    // Clears the finished flag and calls onBeginRun.
    void BeginRunEvent();
    // Sets the finished flag and calls onEndRun.
    void EndRunEvent();

    void setAbortExit() { m_abortExit = true; }
    bool isAbortExit() const { return m_abortExit; }
    bool isFinishTheWork() const { return m_finished; }

protected:
    virtual void onRun() = 0;

    KyThreadDirector* m_director = nullptr;
    int32_t m_refCount = 1;
    bool m_abortExit = false;
    bool m_finished = true;
};
