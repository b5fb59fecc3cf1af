#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CCmdRunKyKernelDirector.h"
#include "KyExport.h"
#include "KySemaphore.h"
#include "KyStringA.h"

class KyDocArx;
struct resbuf;

// A call queued for the OpenGL thread. thread: made anywhere, run on the
// OpenGL thread.
class KYCAD_API CCmdRunMainCall
{
public:
    CCmdRunMainCall() = default;
    virtual ~CCmdRunMainCall() = default;
    CCmdRunMainCall(const CCmdRunMainCall&) = delete;
    CCmdRunMainCall& operator=(const CCmdRunMainCall&) = delete;

    virtual void run() = 0;
};

// A queued function of no arguments.
class KYCAD_API CCallMain : public CCmdRunMainCall
{
public:
    explicit CCallMain(std::function<void()> function) : m_function(std::move(function)) {}
    void run() override;

private:
    std::function<void()> m_function;
};

// A tip for the user; the engine shows no tips, so running it does nothing.
class KYCAD_API CCallTip : public CCmdRunMainCall
{
public:
    CCallTip(std::string text, bool first, bool second) : m_text(std::move(text)), m_first(first), m_second(second) {}
    void run() override {}
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
    bool m_first;
    bool m_second;
};

// One queued command: its name as the caller spelled it, its document, whether
// it runs on the command thread, and its argument list (owned until run hands
// it to the registry; released with the command otherwise).
class KYCAD_API CCmdData
{
public:
    CCmdData(const KyStringA& name, KyDocArx* doc, bool onCommandThread, resbuf* arguments);
    virtual ~CCmdData();
    CCmdData(const CCmdData&) = delete;
    CCmdData& operator=(const CCmdData&) = delete;

    // Runs the registered command of that name (nothing when it is gone):
    // the arguments installed, engine event 4, the function, engine event 5,
    // the arguments released. An exception out of the function is logged with
    // the command's name and ends the command as if it had returned.
    virtual void run();
    // The flag word the events carry to the system-event reactors.
    void setEventFlags(int32_t flags) { m_eventFlags = flags; }

    const KyStringA& name() const { return m_name; }
    KyDocArx* document() const { return m_doc; }
    bool onCommandThread() const { return m_onCommandThread; }
    void setOnCommandThread(bool onCommandThread) { m_onCommandThread = onCommandThread; }

private:
    KyStringA m_name;
    KyDocArx* m_doc;
    bool m_onCommandThread;
    resbuf* m_arguments;
    int32_t m_eventFlags = 0;
};

// The state the OpenGL thread and the command thread share: the command slots
// and their semaphores, the calls queued for the OpenGL thread, and the flags
// jigs poll. Lock order: the queue mutex before the state mutex and before
// the message cycle's; no semaphore is waited on under either.
// thread: any.
class KYCAD_API CCmdRunDirectorSynchronizeData
{
public:
    CCmdRunDirectorSynchronizeData() = default;
    // Deletes the commands and the calls still queued.
    virtual ~CCmdRunDirectorSynchronizeData();
    CCmdRunDirectorSynchronizeData(const CCmdRunDirectorSynchronizeData&) = delete;
    CCmdRunDirectorSynchronizeData& operator=(const CCmdRunDirectorSynchronizeData&) = delete;

    // ---- command slots (queue mutex) ----
    // Makes `command` the waiting one: a running command gets fast exit and a
    // waiting jig is woken; a command still waiting is deleted unrun.
    void pushWaitRunCmd(CCmdData* command);
    // The waiting command becomes the running one (fast exit and cancel
    // cleared); null when one runs already or none waits.
    CCmdData* startRun();
    // Deletes the running command; fast exit and cancel are cleared.
    void endRun(CCmdData* command);
    // Hands `command` to the OpenGL thread (one already there is deleted).
    void pushOpenGlThreadRunCommand(CCmdData* command);
    // The command handed to the OpenGL thread, left in its slot; fast exit and
    // cancel cleared. Null when none.
    CCmdData* startMainRun();
    // Empties the OpenGL thread's command slot and wakes the command thread.
    void endMainRun(bool unused = false);
    bool isRunning() const;
    // Whether a command runs or waits for the command thread (one look).
    bool hasCommand() const;
    KyStringA getRuningCommandName() const;
    // Deletes the waiting command when it belongs to `doc`.
    void dropWaitingCommandOf(const KyDocArx* doc);
    // Whether `doc`'s command is running.
    bool isRunningCommandOf(const KyDocArx* doc) const;
    // Waits until the running command ended or `timeout` passed.
    void waitForCommandEnd(std::chrono::milliseconds timeout);

    // ---- calls for the OpenGL thread (queue mutex) ----
    // Synchronous calls queue in arrival order; each caller waits for its own
    // (waitMainCallComplete) until a tick ran it or the runner exits.
    void pushMainCall(CCmdRunMainCall* call);
    // Blocks until `call` ran or was dropped; the caller then deletes it.
    void waitMainCallComplete(CCmdRunMainCall* call);
    // Runs the synchronous calls queued so far, with no lock held, releasing
    // each caller. An exception out of a call is logged.
    void runMainCalls();
    void pushMainCallAsync(CCmdRunMainCall* call);
    // Runs and deletes the asynchronous calls queued so far, oldest first,
    // with no lock held; calls they queue wait for the next tick.
    void callAllAsyncCmd();
    bool isHaveAsyncCall() const;
    // Releases every waiting caller and drops what is queued (exit).
    void dropMainCalls();
    // Callers inside waitMainCallComplete.
    int mainCallWaiters() const;

    // ---- semaphores ----
    void notifyNewCmd() { m_newCommand.notify(); }
    void waitCmd() { m_newCommand.wait(); }
    void waitOpenGlThreadRunningCommandComplete() { m_openGlCommandDone.wait(); }

    // ---- flags (state mutex) ----
    void setIsFastExit(bool fastExit);
    bool isFastExit() const;
    void setIsExitApp();
    bool isExitApp() const;
    void setCancle(int cancel);
    int getCancle() const;
    void setRuningThreadCommand(bool running);
    bool isRuningThreadCommand() const;
    // Cancel, fast exit or exit: what jigs and prompts poll.
    bool KcEdImpJig_isCancel() const;
    void addHistoryCommand(const KyStringA& name);
    // A copy of the command history, oldest first.
    std::vector<KyStringA> history() const;

private:
    struct PendingCall
    {
        CCmdRunMainCall* call;
        bool done;
    };

    void clearStopFlags();

    mutable std::mutex m_stateMutex;
    bool m_fastExit = false;
    bool m_exitApp = false;
    std::vector<KyStringA> m_history;
    mutable std::mutex m_queueMutex;
    std::condition_variable m_commandEnded;
    CCmdData* m_running = nullptr;
    CCmdData* m_waiting = nullptr;
    KySemaphore m_newCommand;
    KySemaphore m_openGlCommandDone;
    CCmdData* m_openGlCommand = nullptr;
    std::deque<std::shared_ptr<PendingCall>> m_mainCalls;
    std::condition_variable m_mainCallDone;
    int m_mainCallWaiters = 0;
    std::deque<CCmdRunMainCall*> m_asyncCalls;
    bool m_runningThreadCommand = false;
    int32_t m_cancel = 0;
};

// The engine's command runner. Commands sent by the host queue here; one
// command thread, started with the first command, takes them one at a time,
// records an undo mark and a history entry as the command's flags say, and
// runs each itself (commands that prompt or drag) or hands it to the OpenGL
// thread's next tick and waits. Each tick on the OpenGL thread delivers one
// input message a jig handed back, runs the calls other threads queued for
// it, then a command handed over. One process-wide instance.
// thread: runCmd, callMain and the queries from any thread; the tick,
// stopCommand and exitApp on the OpenGL thread.
class KYCAD_API CCmdRunDirector : public CCmdRunKyKernelDirector
{
public:
    // The instance; made (and registered as the kernel director) when
    // `create` is true and there is none.
    static CCmdRunDirector* getInstance(bool create);
    // Deletes the instance once no caller is inside callMain any more (the
    // runner's exit releases them); isExitApp answers true afterwards, until
    // a runner is made again.
    static void destroyInstance();
    // The exit flag of the runner; without one, whether one was destroyed.
    static bool isExitApp();
    // Runs `function` on the OpenGL thread through the instance, safe against
    // the runner going meanwhile: on the OpenGL thread at once; elsewhere
    // through the instance (made when missing, unless the runner was shut
    // down: then the call is dropped).
    static void CallMain(const std::function<void()>& function, bool async);
    // True when asynchronous calls wait, otherwise whether `doc` has entities
    // waiting for display. Makes the runner when missing.
    static bool isWorkToBeDoneByTheMainThread(KyDocArx* doc);

    ~CCmdRunDirector() override;
    CCmdRunDirector(const CCmdRunDirector&) = delete;
    CCmdRunDirector& operator=(const CCmdRunDirector&) = delete;

    bool isRuningCommand() override;
    KyStringA getRuningCommandName() override;
    // On the OpenGL thread `function` runs at once, whatever `async` says.
    // Elsewhere it is queued for the next tick (dropped once the runner
    // exits); with `async` false the caller waits until a tick ran it or the
    // runner exits. An empty function is ignored.
    void callMain(const std::function<void()>& function, bool async) override;
    // Queues a tip like callMain queues a call; tips show nothing.
    void callKyTip(const std::string& text, bool async, bool first, bool second);
    void callHideKyTip(bool) {}
    void hideKyTipImp() {}

    // Queues the command `name` for `doc`, taking `arguments`; a command
    // registered with 0x40000000 runs on the command thread whatever
    // `onCommandThread` says. The document's temporary message command ends;
    // a command still waiting is replaced and a running one gets fast exit.
    // Without a document nothing is queued and the arguments are released.
    void runCmd(KyDocArx* doc, const KyStringA& name, bool onCommandThread, resbuf* arguments, bool unused = false);
    // On the OpenGL thread only: serves a pending call and a handed-over
    // command (unless a tick is in progress), asks the running command to
    // stop and ends the temporary message command of `doc` (null: the active
    // document).
    void stopCommand(KyDocArx* doc);
    // Before `doc` goes: its waiting command is deleted unrun, and a running
    // one gets fast exit while ticks are served until it has ended.
    // thread: the OpenGL thread.
    void closeDocument(KyDocArx* doc);
    // Shuts the runner down: waits are released, the command thread is
    // joined, the shared state freed. thread: the OpenGL thread.
    void exitApp();
    // The timer tick; a tick entered from inside a tick does nothing.
    void callUiThreadTimerFuntion();
    bool isHaveAsyncCall();
    // Null after exitApp.
    CCmdRunDirectorSynchronizeData* getCmdData() const { return m_data; }
    // Whether the command thread was started.
    bool hasCommandThread() const;

protected:
    CCmdRunDirector();

    void startRunThread();
    // The command thread's body.
    void callRunThreadFuntion();
    // Serves the synchronous calls and the command handed over.
    void callCCmdRunMain_MainRun();

private:
    class DataUse;

    // Runs one command taken by the command thread.
    void runTaken(CCmdData* command);
    // Ends the temporary message commands asked for from other threads.
    void endRequestedTemporaryCommands();

    std::thread* m_thread = nullptr;
    mutable std::mutex m_threadMutex;
    // The shared state, and the threads other than the OpenGL thread using it
    // at this moment: exitApp frees it once they left (guarded by m_dataMutex).
    CCmdRunDirectorSynchronizeData* m_data;
    int m_dataUsers = 0;
    mutable std::mutex m_dataMutex;
    std::condition_variable m_dataReleased;
    // Documents whose temporary message command a command from another
    // thread asked to end (guarded by m_dataMutex).
    std::vector<KyDocArx*> m_temporaryEnds;
    bool m_tickInProgress = false;
    // Other threads' callers inside CallMain; the runner is deleted only once
    // none is left (guarded by the instance lock).
    int m_callers = 0;
};
