// The engine's command runner (see CCmdRunDirector.h): the queued calls and
// commands, CCmdRunDirectorSynchronizeData (the command slots, semaphores,
// the OpenGL thread's call queue and the flags jigs poll), and
// CCmdRunDirector itself: the process-wide instance, runCmd, the command
// thread's loop (runTaken), the OpenGL thread's tick, stopping a command,
// closing a document and shutting down.
//
// Commands run one at a time. The command thread records the undo mark and
// history entry itself and tells the command not to record a second mark;
// a command that does not run on the command thread is handed to the next
// tick while the command thread waits. Locks are taken queue mutex first,
// then state mutex; no semaphore is waited on under either. An exception
// out of a command or a tick is logged, never let through. The shared state
// is freed only after the command thread is joined and every other user
// (DataUse) has let go, and the instance only after its callers have left.
#include "CCmdRunDirector.h"

#include <algorithm>
#include <exception>
#include <string>

#include "CMessageCycleDirector.h"
#include "CTempMessageCommandManager.h"
#include "KcDbDatabase.h"
#include "KcEdCommandStack.h"
#include "KcEdImpJig.h"
#include "KcEdImpJigGlobalData.h"
#include "KyArxAppFunction.h"
#include "KyArxAppMainThreadTask.h"
#include "KyDocArx.h"
#include "KyDocumentFunctions.h"
#include "KyNewLog.h"
#include "KyResbufList.h"
#include "KySystemEventManager.h"
#include "KySystemEventReactor.h"
#include "KyThreadLocal.h"
#include "KyUndo.h"
#include "KyViewBase.h"
#include "platform/KyPlatformWindow.h"

namespace
{
// Bits of a registered command's commandFlags(). runCmd moves a command onto the command thread
// when kOnCommandThread is set. runTaken records an undo mark only when kNoUndoMark is clear and a
// history entry only when kNoHistory is clear. It also sets kNoUndoMark in the flags it hands to
// the start and end events.
constexpr int32_t kOnCommandThread = 0x40000000;
constexpr int32_t kNoUndoMark = 0x1000000;
constexpr int32_t kNoHistory = 0x4000000;

// g_instanceMutex guards g_instance, g_destroyed and each runner's m_callers. CallMain signals
// g_callersLeft after dropping its count so destroyInstance can wait for zero. g_destroyed stays
// true after destroyInstance so that isExitApp and CallMain do not bring a runner back;
// getInstance(true) clears it.
std::mutex g_instanceMutex;
std::condition_variable g_callersLeft;
CCmdRunDirector* g_instance = nullptr;
bool g_destroyed = false;

// The registry's key of a name: ASCII letters upper-cased.
KyStringA upperCased(const KyStringA& name)
{
    KyStringA key(name);
    key.MakeUpper();
    return key;
}

KcEdCommand* registeredCommand(const KyStringA& name)
{
    // Null when no command stack exists. The lookup uses the upper-cased name, so "line" and
    // "LINE" find the same entry.
    KcEdCommandStack* commands = Ky::kcedRegCmds();
    return commands ? commands->lookupGlobalCmd(upperCased(name).c_str()) : nullptr;
}

// Runs `work`; an exception out of it is logged as an error naming `what`,
// so that neither the command thread nor the host's tick ends with it.
template <class Work>
void guarded(const char* what, const KyStringA& name, Work&& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        // The logged text reads like: Command "NAME" failed: followed by what(). With an empty
        // name the quotes stay empty.
        const std::string text = std::string(what) + " \"" + name.c_str() + "\" failed: " + error.what();
        Ky::writeLog(text.c_str(), Ky::kLogError);
    } catch (...) {
        const std::string text = std::string(what) + " \"" + name.c_str() + "\" failed with an unknown exception";
        Ky::writeLog(text.c_str(), Ky::kLogError);
    }
}
} // namespace

// ---- calls and commands ----

void CCallMain::run()
{
    // An empty std::function is skipped rather than called, since calling it would throw
    // std::bad_function_call.
    if (m_function)
        m_function();
}

// Takes ownership of the argument chain. The destructor releases whatever is still held, so a
// command deleted unrun (replaced, dropped or freed with the shared state) releases its arguments
// there.
CCmdData::CCmdData(const KyStringA& name, KyDocArx* doc, bool onCommandThread, resbuf* arguments)
    : m_name(name), m_doc(doc), m_onCommandThread(onCommandThread), m_arguments(arguments)
{
}

CCmdData::~CCmdData()
{
    Ky::kcutRelRb(m_arguments);
}

void CCmdData::run()
{
    // The command is looked up again by name at run time. If it is no longer registered, run does
    // nothing and the destructor releases the arguments.
    KcEdCommand* command = registeredCommand(m_name);
    if (!command)
        return;
    const KcRxFunctionPtr function = command->functionAddr();
    // The registry owns the arguments from here and releases them at the end.
    KcEdCommandStackImpSetCommandParam parameters(m_arguments, m_name);
    // Clearing the member keeps the destructor from releasing the chain a second time.
    m_arguments = nullptr;
    // One event object, carrying the flags runTaken set, goes to both notifications. The end
    // notification fires even when the command threw, since guarded catches the exception.
    const KcEdCommandEvent event(m_eventFlags, m_name);
    KySystemEventManager* events = KySystemEventManager::getInstance();
    events->fireStartRunCommand(m_doc, event);
    guarded("Command", m_name, [function] {
        if (function)
            function();
    });
    events->fireEndRunCommand(m_doc, event);
}

// ---- shared state ----

CCmdRunDirectorSynchronizeData::~CCmdRunDirectorSynchronizeData()
{
    // When the OpenGL thread's slot holds the running command (runTaken hands the same object to
    // both), that pointer is deleted once. Synchronous calls in m_mainCalls are not deleted here;
    // each belongs to the thread waiting on it.
    delete m_running;
    delete m_waiting;
    if (m_openGlCommand != m_running)
        delete m_openGlCommand;
    for (CCmdRunMainCall* call : m_asyncCalls)
        delete call;
}

void CCmdRunDirectorSynchronizeData::clearStopFlags()
{
    // Resets the cancel value and fast-exit for the next command. m_exitApp is left as it is, so a
    // shut-down cannot be undone. Callers hold the queue mutex, keeping the queue-then-state
    // order.
    std::lock_guard<std::mutex> state(m_stateMutex);
    m_fastExit = false;
    m_cancel = 0;
}

// Only one command waits: a newer one replaces the old, which is deleted outside the lock. If one
// is running, fast-exit is set and the message cycle woken, so its jigs see KcEdImpJig_isCancel
// and end. Example: A runs and B waits; pushing C asks A to stop, deletes B, and C runs after A.
void CCmdRunDirectorSynchronizeData::pushWaitRunCmd(CCmdData* command)
{
    CCmdData* replaced = nullptr;
    {
        std::lock_guard<std::mutex> queue(m_queueMutex);
        if (m_running) {
            setIsFastExit(true);
            CMessageCycleDirector::getInstance()->notifyMessage();
        }
        replaced = m_waiting;
        m_waiting = command;
        // Wakes the command thread's waitCmd.
        m_newCommand.notify();
    }
    delete replaced;
}

CCmdData* CCmdRunDirectorSynchronizeData::startRun()
{
    std::lock_guard<std::mutex> queue(m_queueMutex);
    // Returns null while a command runs or when nothing waits, so at most one command runs.
    // Clearing the stop flags keeps a fast-exit meant for the predecessor from cancelling the new
    // command at once.
    if (m_running || !m_waiting)
        return nullptr;
    m_running = m_waiting;
    m_waiting = nullptr;
    clearStopFlags();
    return m_running;
}

void CCmdRunDirectorSynchronizeData::endRun(CCmdData* command)
{
    {
        std::lock_guard<std::mutex> queue(m_queueMutex);
        // The slot is cleared only if it still holds this command. Flags are reset before waiters
        // in waitForCommandEnd wake, and the command is deleted last, outside the lock.
        if (m_running == command)
            m_running = nullptr;
        clearStopFlags();
    }
    m_commandEnded.notify_all();
    delete command;
}

void CCmdRunDirectorSynchronizeData::pushOpenGlThreadRunCommand(CCmdData* command)
{
    {
        std::lock_guard<std::mutex> queue(m_queueMutex);
        if (isExitApp()) {
            // Nobody serves the slot any more: the command thread goes on.
            m_openGlCommandDone.notify();
            return;
        }
        // The command thread still holds this object as m_running. The next tick runs it, and
        // endMainRun clears the slot and releases the command thread's wait.
        m_openGlCommand = command;
    }
    KyPlatform::WakeOpenGlThread();
}

CCmdData* CCmdRunDirectorSynchronizeData::startMainRun()
{
    std::lock_guard<std::mutex> queue(m_queueMutex);
    // Stop flags are cleared only when there is a command to run, so an idle tick leaves a pending
    // fast-exit or cancel in place.
    if (m_openGlCommand)
        clearStopFlags();
    return m_openGlCommand;
}

void CCmdRunDirectorSynchronizeData::endMainRun(bool)
{
    std::lock_guard<std::mutex> queue(m_queueMutex);
    // Signals the command thread blocked in waitOpenGlThreadRunningCommandComplete. exitApp calls
    // this too, so such a thread goes on even if no tick will run its command.
    m_openGlCommand = nullptr;
    m_openGlCommandDone.notify();
}

bool CCmdRunDirectorSynchronizeData::isRunning() const
{
    std::lock_guard<std::mutex> queue(m_queueMutex);
    return m_running != nullptr;
}

bool CCmdRunDirectorSynchronizeData::hasCommand() const
{
    std::lock_guard<std::mutex> queue(m_queueMutex);
    return m_running || m_waiting;
}

KyStringA CCmdRunDirectorSynchronizeData::getRuningCommandName() const
{
    std::lock_guard<std::mutex> queue(m_queueMutex);
    return m_running ? m_running->name() : KyStringA();
}

// Only the waiting slot is touched. A running command of the document has to end by itself, which
// closeDocument waits for.
void CCmdRunDirectorSynchronizeData::dropWaitingCommandOf(const KyDocArx* doc)
{
    CCmdData* dropped = nullptr;
    {
        std::lock_guard<std::mutex> queue(m_queueMutex);
        if (m_waiting && m_waiting->document() == doc) {
            dropped = m_waiting;
            m_waiting = nullptr;
        }
    }
    delete dropped;
}

bool CCmdRunDirectorSynchronizeData::isRunningCommandOf(const KyDocArx* doc) const
{
    std::lock_guard<std::mutex> queue(m_queueMutex);
    return m_running && m_running->document() == doc;
}

// Returns when no command runs or when the timeout passes; the predicate also absorbs spurious
// wake-ups. closeDocument passes 1 ms so it can serve the OpenGL thread's work between checks.
void CCmdRunDirectorSynchronizeData::waitForCommandEnd(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> queue(m_queueMutex);
    m_commandEnded.wait_for(queue, timeout, [this] { return m_running == nullptr; });
}

// Each call is queued as a shared PendingCall so the waiter and runMainCalls can both hold it.
// During shut-down it is queued already done, so its waiter returns without a tick.
void CCmdRunDirectorSynchronizeData::pushMainCall(CCmdRunMainCall* call)
{
    {
        std::lock_guard<std::mutex> queue(m_queueMutex);
        if (isExitApp())
            m_mainCalls.push_back(std::make_shared<PendingCall>(PendingCall{call, true}));
        else
            m_mainCalls.push_back(std::make_shared<PendingCall>(PendingCall{call, false}));
    }
    KyPlatform::WakeOpenGlThread();
}

// Finds this call's entry, waits under the queue mutex until runMainCalls or dropMainCalls marks
// it done, then erases it. An unqueued call returns at once. m_mainCallWaiters counts threads
// inside, as read by mainCallWaiters().
void CCmdRunDirectorSynchronizeData::waitMainCallComplete(CCmdRunMainCall* call)
{
    std::unique_lock<std::mutex> queue(m_queueMutex);
    ++m_mainCallWaiters;
    std::shared_ptr<PendingCall> pending;
    for (const std::shared_ptr<PendingCall>& queued : m_mainCalls)
        if (queued->call == call)
            pending = queued;
    if (pending) {
        m_mainCallDone.wait(queue, [&] { return pending->done; });
        for (auto it = m_mainCalls.begin(); it != m_mainCalls.end(); ++it)
            if (*it == pending) {
                m_mainCalls.erase(it);
                break;
            }
    }
    --m_mainCallWaiters;
    m_mainCallDone.notify_all();
}

void CCmdRunDirectorSynchronizeData::runMainCalls()
{
    // Takes the not-yet-done entries under the lock, then runs them without it, so a call may
    // itself use the queue mutex. Entries stay queued until their waiter erases them; entries
    // added meanwhile wait for the next tick.
    std::vector<std::shared_ptr<PendingCall>> due;
    {
        std::lock_guard<std::mutex> queue(m_queueMutex);
        for (const std::shared_ptr<PendingCall>& queued : m_mainCalls)
            if (!queued->done)
                due.push_back(queued);
    }
    for (const std::shared_ptr<PendingCall>& pending : due) {
        guarded("A call on the OpenGL thread", KyStringA(), [&] { pending->call->run(); });
        {
            std::lock_guard<std::mutex> queue(m_queueMutex);
            // Marked done even if the call threw, so its waiter is not left blocked.
            pending->done = true;
        }
        m_mainCallDone.notify_all();
    }
}

// The queue owns an async call. It is deleted after running in callAllAsyncCmd, or here at once
// during shut-down, so the caller must not touch it after pushing.
void CCmdRunDirectorSynchronizeData::pushMainCallAsync(CCmdRunMainCall* call)
{
    {
        std::lock_guard<std::mutex> queue(m_queueMutex);
        if (isExitApp()) {
            delete call;
            return;
        }
        m_asyncCalls.push_back(call);
    }
    KyPlatform::WakeOpenGlThread();
}

void CCmdRunDirectorSynchronizeData::callAllAsyncCmd()
{
    std::deque<CCmdRunMainCall*> due;
    {
        std::lock_guard<std::mutex> queue(m_queueMutex);
        // Swapping the queue out runs each call pushed so far once. Calls pushed while these run
        // go to the next tick.
        due.swap(m_asyncCalls);
    }
    for (CCmdRunMainCall* call : due) {
        guarded("A call on the OpenGL thread", KyStringA(), [call] { call->run(); });
        delete call;
    }
}

bool CCmdRunDirectorSynchronizeData::isHaveAsyncCall() const
{
    std::lock_guard<std::mutex> queue(m_queueMutex);
    return !m_asyncCalls.empty();
}

void CCmdRunDirectorSynchronizeData::dropMainCalls()
{
    // Marks every synchronous call done so its waiter wakes (the waiter still deletes the call),
    // and deletes the async calls without running them.
    std::deque<CCmdRunMainCall*> dropped;
    {
        std::lock_guard<std::mutex> queue(m_queueMutex);
        for (const std::shared_ptr<PendingCall>& pending : m_mainCalls)
            pending->done = true;
        dropped.swap(m_asyncCalls);
    }
    m_mainCallDone.notify_all();
    for (CCmdRunMainCall* call : dropped)
        delete call;
}

int CCmdRunDirectorSynchronizeData::mainCallWaiters() const
{
    std::lock_guard<std::mutex> queue(m_queueMutex);
    return m_mainCallWaiters;
}

void CCmdRunDirectorSynchronizeData::setIsFastExit(bool fastExit)
{
    std::lock_guard<std::mutex> state(m_stateMutex);
    m_fastExit = fastExit;
}

bool CCmdRunDirectorSynchronizeData::isFastExit() const
{
    std::lock_guard<std::mutex> state(m_stateMutex);
    return m_fastExit;
}

void CCmdRunDirectorSynchronizeData::setIsExitApp()
{
    std::lock_guard<std::mutex> state(m_stateMutex);
    m_exitApp = true;
}

bool CCmdRunDirectorSynchronizeData::isExitApp() const
{
    std::lock_guard<std::mutex> state(m_stateMutex);
    return m_exitApp;
}

void CCmdRunDirectorSynchronizeData::setCancle(int cancel)
{
    std::lock_guard<std::mutex> state(m_stateMutex);
    m_cancel = cancel;
}

int CCmdRunDirectorSynchronizeData::getCancle() const
{
    std::lock_guard<std::mutex> state(m_stateMutex);
    return m_cancel;
}

void CCmdRunDirectorSynchronizeData::setRuningThreadCommand(bool running)
{
    std::lock_guard<std::mutex> state(m_stateMutex);
    m_runningThreadCommand = running;
}

bool CCmdRunDirectorSynchronizeData::isRuningThreadCommand() const
{
    std::lock_guard<std::mutex> state(m_stateMutex);
    return m_runningThreadCommand;
}

// Jigs poll this. Any non-zero cancel value, a fast-exit request or shut-down counts as cancel.
bool CCmdRunDirectorSynchronizeData::KcEdImpJig_isCancel() const
{
    std::lock_guard<std::mutex> state(m_stateMutex);
    return m_cancel != 0 || m_fastExit || m_exitApp;
}

// History lasts as long as the shared state. history() returns a copy so readers need not hold the
// lock.
void CCmdRunDirectorSynchronizeData::addHistoryCommand(const KyStringA& name)
{
    std::lock_guard<std::mutex> state(m_stateMutex);
    m_history.push_back(name);
}

std::vector<KyStringA> CCmdRunDirectorSynchronizeData::history() const
{
    std::lock_guard<std::mutex> state(m_stateMutex);
    return m_history;
}

// ---- the runner ----

// One use of the shared state by a thread other than the OpenGL thread;
// exitApp frees the state only once every use has ended.
class CCmdRunDirector::DataUse
{
public:
    // Copies m_data under m_dataMutex and counts a user only if it is non-null. A DataUse made
    // after exitApp took the state is therefore empty, and its destructor does nothing.
    explicit DataUse(CCmdRunDirector& runner) : m_runner(runner)
    {
        std::lock_guard<std::mutex> lock(runner.m_dataMutex);
        m_data = runner.m_data;
        if (m_data)
            ++runner.m_dataUsers;
    }
    ~DataUse()
    {
        if (!m_data)
            return;
        std::lock_guard<std::mutex> lock(m_runner.m_dataMutex);
        --m_runner.m_dataUsers;
        // exitApp waits on m_dataReleased until m_dataUsers reaches zero before deleting the
        // state.
        m_runner.m_dataReleased.notify_all();
    }
    DataUse(const DataUse&) = delete;
    DataUse& operator=(const DataUse&) = delete;

    // Null once the runner exited.
    CCmdRunDirectorSynchronizeData* operator->() const { return m_data; }
    explicit operator bool() const { return m_data != nullptr; }

private:
    CCmdRunDirector& m_runner;
    CCmdRunDirectorSynchronizeData* m_data;
};

// With create false, returns the current instance or null. With create true, a new runner is made
// even after destroyInstance, and g_destroyed is cleared. Init runs under g_instanceMutex.
CCmdRunDirector* CCmdRunDirector::getInstance(bool create)
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance && create) {
        g_instance = new CCmdRunDirector();
        g_destroyed = false;
        Init(g_instance);
    }
    return g_instance;
}

// Unpublishing first stops new CallMain callers from counting in. exitApp runs without the mutex,
// so callers blocked in callMain are released and can leave. The runner is deleted only after
// m_callers reaches zero.
void CCmdRunDirector::destroyInstance()
{
    CCmdRunDirector* instance = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        instance = g_instance;
        g_instance = nullptr;
        g_destroyed = true;
    }
    if (!instance)
        return;
    instance->exitApp();
    {
        std::unique_lock<std::mutex> lock(g_instanceMutex);
        g_callersLeft.wait(lock, [instance] { return instance->m_callers == 0; });
    }
    delete instance;
}

// Without an instance, the answer is whether destroyInstance ran; with one, an emptied state also
// counts as exited. Holding g_instanceMutex keeps destroyInstance from taking the instance
// meanwhile.
bool CCmdRunDirector::isExitApp()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance)
        return g_destroyed;
    DataUse data(*g_instance);
    return !data || data->isExitApp();
}

// On the OpenGL thread the function runs inline. Otherwise the caller stays counted in m_callers
// across callMain, which may block until a tick runs the function.
void CCmdRunDirector::CallMain(const std::function<void()>& function, bool async)
{
    if (!function)
        return;
    if (KyThreadLocal::isOpenGlThread()) {
        function();
        return;
    }
    CCmdRunDirector* runner = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        if (!g_instance) {
            // After shut-down a call from another thread makes no new runner.
            if (g_destroyed)
                return;
            g_instance = new CCmdRunDirector();
            Init(g_instance);
        }
        runner = g_instance;
        ++runner->m_callers;
    }
    runner->callMain(function, async);
    {
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        --runner->m_callers;
    }
    g_callersLeft.notify_all();
}

// Creates the runner if needed. Only queued async calls and the document's
// IsNeedWordDrawWaitDisplayEntity are checked; synchronous calls and the OpenGL command slot are
// not.
bool CCmdRunDirector::isWorkToBeDoneByTheMainThread(KyDocArx* doc)
{
    CCmdRunDirector* runner = getInstance(true);
    if (runner->isHaveAsyncCall())
        return true;
    return doc && doc->IsNeedWordDrawWaitDisplayEntity();
}

// The command thread is not started here; startRunThread starts it with the first command.
CCmdRunDirector::CCmdRunDirector() : m_data(new CCmdRunDirectorSynchronizeData()) {}

CCmdRunDirector::~CCmdRunDirector()
{
    // Returns at once if exitApp already ran, since m_data is then null.
    exitApp();
}

bool CCmdRunDirector::isRuningCommand()
{
    DataUse data(*this);
    return data && data->isRunning();
}

KyStringA CCmdRunDirector::getRuningCommandName()
{
    DataUse data(*this);
    return data ? data->getRuningCommandName() : KyStringA();
}

bool CCmdRunDirector::isHaveAsyncCall()
{
    DataUse data(*this);
    return data && data->isHaveAsyncCall();
}

bool CCmdRunDirector::hasCommandThread() const
{
    std::lock_guard<std::mutex> lock(m_threadMutex);
    return m_thread != nullptr;
}

// A synchronous call belongs to this caller and is deleted after waitMainCallComplete returns,
// whether a tick ran it or dropMainCalls released it. Once shut-down begins, nothing is queued.
void CCmdRunDirector::callMain(const std::function<void()>& function, bool async)
{
    if (!function)
        return;
    if (KyThreadLocal::isOpenGlThread()) {
        function();
        return;
    }
    DataUse data(*this);
    if (!data || data->isExitApp())
        return;
    auto* call = new CCallMain(function);
    if (async) {
        data->pushMainCallAsync(call);
        return;
    }
    data->pushMainCall(call);
    data->waitMainCallComplete(call);
    delete call;
}

// Unlike callMain, a tip requested on the OpenGL thread is dropped rather than shown inline.
void CCmdRunDirector::callKyTip(const std::string& text, bool async, bool first, bool second)
{
    if (KyThreadLocal::isOpenGlThread())
        return;
    DataUse data(*this);
    if (!data || data->isExitApp())
        return;
    auto* tip = new CCallTip(text, first, second);
    if (async) {
        data->pushMainCallAsync(tip);
        return;
    }
    data->pushMainCall(tip);
    data->waitMainCallComplete(tip);
    delete tip;
}

// First ends the document's temporary command: inline on the OpenGL thread, otherwise by queueing
// the document for the next tick. Then the command takes the waiting slot and the command thread
// is started if needed. With no document or during shut-down, no CCmdData takes the arguments, so
// they are released here.
void CCmdRunDirector::runCmd(KyDocArx* doc, const KyStringA& name, bool onCommandThread, resbuf* arguments, bool)
{
    if (!doc) {
        Ky::kcutRelRb(arguments);
        return;
    }
    // A registry flag can only move a command onto the command thread; a caller's request for it
    // is never turned off here.
    if (KcEdCommand* command = registeredCommand(name))
        if ((command->commandFlags() & kOnCommandThread) != 0)
            onCommandThread = true;
    if (KyThreadLocal::isOpenGlThread()) {
        doc->GetTempMessageCommandManager()->EndCmd();
    } else {
        // The temporary command lives on the OpenGL thread: the next tick ends it.
        {
            std::lock_guard<std::mutex> lock(m_dataMutex);
            m_temporaryEnds.push_back(doc);
        }
        KyPlatform::WakeOpenGlThread();
    }
    DataUse data(*this);
    if (!data || data->isExitApp()) {
        Ky::kcutRelRb(arguments);
        return;
    }
    data->pushWaitRunCmd(new CCmdData(name, doc, onCommandThread, arguments));
    startRunThread();
}

// Runs in the tick. Swapping the list out lets runCmd add documents while EndCmd runs.
void CCmdRunDirector::endRequestedTemporaryCommands()
{
    std::vector<KyDocArx*> docs;
    {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        docs.swap(m_temporaryEnds);
    }
    for (KyDocArx* doc : docs)
        doc->GetTempMessageCommandManager()->EndCmd();
}

// Started at most once while m_thread is set; exitApp joins and clears it.
void CCmdRunDirector::startRunThread()
{
    std::lock_guard<std::mutex> lock(m_threadMutex);
    if (!m_thread)
        m_thread = new std::thread([this] { callRunThreadFuntion(); });
}

// Shut-down is checked before and after each wait, so exitApp's notifyNewCmd ends the loop. A wake
// with nothing to take just loops.
void CCmdRunDirector::callRunThreadFuntion()
{
    KyThreadLocal::setCommandThread(true);
    // The command thread is joined before the shared state goes.
    CCmdRunDirectorSynchronizeData* data = m_data;
    while (!data->isExitApp()) {
        data->waitCmd();
        if (data->isExitApp())
            break;
        if (CCmdData* command = data->startRun())
            runTaken(command);
    }
}

void CCmdRunDirector::runTaken(CCmdData* command)
{
    CCmdRunDirectorSynchronizeData* data = m_data;
    KyDocArx* doc = command->document();
    KcEdCommand* registered = registeredCommand(command->name());
    // The current document stays set for the whole command and is cleared before endRun.
    setCurrentDoc(doc);
    clearMessage();
    KcEdImpJigMessageDirector::getInstance()->reset();
    // An unregistered command skips everything below and is only ended.
    if (registered) {
        const int32_t flags = registered->commandFlags();
        if ((flags & kNoUndoMark) == 0) {
            // The mark is recorded only when the database has an undo controller.
            if (KyUndo* undo = doc->DataBase().undoController())
                undo->InCmdFlag(command->name(), 0);
        }
        if ((flags & kNoHistory) == 0)
            data->addHistoryCommand(command->name());
        // The mark is recorded here; the engine's reactor must not record a
        // second one when the command starts.
        command->setEventFlags(flags | kNoUndoMark);
        // Runs here with the thread-command flag set. Afterwards the document's main-thread tasks
        // run, and the view is redrawn unless shutting down.
        if (command->onCommandThread()) {
            KcEdImpJigGlobalData::getInstance()->startCommand();
            data->setRuningThreadCommand(true);
            command->run();
            data->setRuningThreadCommand(false);
            if (KyArxAppFunction* hooks = KyArxAppFunction::getInstance())
                hooks->getMainThreadTask()->callMainThreadTask(doc);
            if (!data->isExitApp() && doc->GetView())
                doc->GetView()->Invalidate();
        } else {
            // Otherwise this thread blocks until the tick's endMainRun. The object stays in
            // m_running, so only endRun deletes it.
            data->pushOpenGlThreadRunCommand(command);
            data->waitOpenGlThreadRunningCommandComplete();
        }
    }
    setCurrentDoc(nullptr);
    data->endRun(command);
}

void CCmdRunDirector::callUiThreadTimerFuntion()
{
    // m_tickInProgress keeps one tick from starting inside another. stopCommand and closeDocument
    // check it and then serve only the calls and command slot. Order: host timer work,
    // temporary-command ends, async calls, then synchronous calls and the slot.
    if (m_tickInProgress)
        return;
    m_tickInProgress = true;
    guarded("The timer tick", KyStringA(), [this] {
        onOpenGlThreadTimer();
        endRequestedTemporaryCommands();
        if (m_data) {
            m_data->callAllAsyncCmd();
            callCCmdRunMain_MainRun();
        }
    });
    m_tickInProgress = false;
}

void CCmdRunDirector::callCCmdRunMain_MainRun()
{
    if (!m_data)
        return;
    // Synchronous calls run before the slot's command. endMainRun then releases the command thread
    // waiting in runTaken.
    m_data->runMainCalls();
    if (CCmdData* command = m_data->startMainRun()) {
        command->run();
        m_data->endMainRun();
    }
}

void CCmdRunDirector::stopCommand(KyDocArx* doc)
{
    // Only on the OpenGL thread. It first serves any call or command the command thread is blocked
    // on, then requests fast-exit and wakes the thread and the message cycle. The next startRun or
    // endRun clears that request.
    if (!KyThreadLocal::isOpenGlThread())
        return;
    if (!m_tickInProgress)
        callCCmdRunMain_MainRun();
    if (m_data && hasCommandThread()) {
        m_data->setIsFastExit(true);
        m_data->notifyNewCmd();
        CMessageCycleDirector::getInstance()->notifyMessage();
    }
    KyDocArx* target = doc ? doc : Ky::ActiveArxDoc();
    if (target)
        target->GetTempMessageCommandManager()->EndCmd();
}

void CCmdRunDirector::closeDocument(KyDocArx* doc)
{
    if (!doc)
        return;
    {
        // Removing the document keeps a later tick from ending a closed document's temporary
        // command.
        std::lock_guard<std::mutex> lock(m_dataMutex);
        m_temporaryEnds.erase(std::remove(m_temporaryEnds.begin(), m_temporaryEnds.end(), doc), m_temporaryEnds.end());
    }
    if (!m_data)
        return;
    m_data->dropWaitingCommandOf(doc);
    // The running command may be waiting on the OpenGL thread, so each pass serves that work
    // before checking again after up to 1 ms. Returns only once the running command no longer
    // belongs to this document.
    while (m_data->isRunningCommandOf(doc)) {
        m_data->setIsFastExit(true);
        CMessageCycleDirector::getInstance()->notifyMessage();
        if (!m_tickInProgress)
            callUiThreadTimerFuntion();
        else
            callCCmdRunMain_MainRun();
        m_data->waitForCommandEnd(std::chrono::milliseconds(1));
    }
}

void CCmdRunDirector::exitApp()
{
    if (!m_data)
        return;
    // The order matters. The exit flag is set so no new work is accepted, waiters on the slot and
    // synchronous calls are released, and the command thread's wait is woken so its loop ends.
    // Then the thread is joined, and the state is deleted once no DataUse holds it.
    m_data->setIsExitApp();
    m_data->endMainRun();
    m_data->dropMainCalls();
    m_data->notifyNewCmd();
    CMessageCycleDirector::getInstance()->notifyMessage();
    std::thread* thread = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_threadMutex);
        thread = m_thread;
        m_thread = nullptr;
    }
    if (thread) {
        // Joining from the command thread itself raises resource-deadlock.
        thread->join();
        delete thread;
    }
    CCmdRunDirectorSynchronizeData* data = nullptr;
    {
        std::unique_lock<std::mutex> lock(m_dataMutex);
        m_dataReleased.wait(lock, [this] { return m_dataUsers == 0; });
        data = m_data;
        m_data = nullptr;
    }
    delete data;
}
