#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "CCmdRunKyKernelDirector.h"
#include "KyExport.h"
#include "KyStringA.h"

class KyDocArx;
struct resbuf;

// The engine's command runner as the OpenGL thread sees it: work that other
// threads hand to the OpenGL thread waits in a queue until the thread's timer
// tick (callUiThreadTimerFuntion, run at the start of each refresh paint),
// and so do the input messages a waiting jig hands back. It also takes the
// command requests of the documents; it runs no command yet. One
// process-wide instance, the registered runner of the kernel director.
// thread: callMain from any thread; the tick on the OpenGL thread.
class KYCAD_API CCmdRunDirector : public CCmdRunKyKernelDirector
{
public:
    // The instance; created when `create` is true and there is none, else
    // null while there is none.
    static CCmdRunDirector* getInstance(bool create);
    // Deletes the instance; calls still queued are dropped, callers waiting in
    // callMain are released first.
    static void destroyInstance();

    ~CCmdRunDirector() override;
    CCmdRunDirector(const CCmdRunDirector&) = delete;
    CCmdRunDirector& operator=(const CCmdRunDirector&) = delete;

    // One command request: the document, the command text upper-cased, the
    // caller's flags and its parameter list (owned by the runner).
    struct stuCmdRequest
    {
        KyDocArx* doc = nullptr;
        KyStringA command;
        bool flag = false;
        resbuf* params = nullptr;
        bool last = false;
    };

    // Runs `function` on the OpenGL thread: there at once; from another thread
    // it is queued and the OpenGL thread woken. With `async` false the caller
    // waits until a tick has run it (or the runner exits). While the runner
    // exits the call is dropped.
    void callMain(const std::function<void()>& function, bool async) override;
    // No command runs yet.
    bool isRuningCommand() override { return false; }
    KyStringA getRuningCommandName() override { return KyStringA(); }
    // Queues the command `command` (null: "") for `doc`, taking `params`.
    // Commands run once the command thread exists; until then they wait here.
    void runCmd(KyDocArx* doc, const char* command, bool flag, resbuf* params, bool last);
    // The commands queued so far, oldest first.
    const std::vector<stuCmdRequest>& queuedCommands() const { return m_commands; }
    // On the OpenGL thread only (elsewhere nothing): runs the calls queued
    // for it and drops the commands queued for `doc` (null: every document).
    void stopCommand(KyDocArx* doc);
    // Marks the runner exiting: every caller waiting in callMain is released,
    // queued calls are dropped, and later callMain calls are dropped.
    void exitApp();
    bool isExiting() const;
    // The timer tick: delivers one message handed back by the command thread,
    // then runs the calls queued so far, oldest first, with no lock held.
    // Calls they queue wait for the next tick.
    void callUiThreadTimerFuntion();

protected:
    CCmdRunDirector() = default;

private:
    struct Call;

    void dropCommands(KyDocArx* doc);

    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    std::deque<std::shared_ptr<Call>> m_calls;
    std::vector<stuCmdRequest> m_commands;
    bool m_exiting = false;
    // Callers still inside callMain; the runner is deleted only once none is.
    int m_waiters = 0;
};
