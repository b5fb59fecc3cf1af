/*
 * Lets editor tests drive the engine from the test thread, which poses as the OpenGL thread.
 * pumpUntil repeatedly runs the runner's UI-thread timer function and checks a condition, sleeping
 * between rounds until a wake arrives or 1 ms passes. KyEditorTest::SetUp installs app hooks, a
 * wake hook that counts wakes and repaints, a document with a view, and a recorder of draw events.
 * Commands registered through runCommand all call runTestCommandBody, which looks up their body by
 * name in a shared map. onCommandThread and joinCommandThread run one body on a second thread and
 * pump until its latch opens; TearDown undoes SetUp in reverse.
 */
#include "KyEditorHarness.h"

#include <atomic>
#include <map>

#include "CCmdRunDirector.h"
#include "CMessageCycleDirector.h"
#include "KyDispalyTable.h"
#include "KyDocArx.h"
#include "KcEdCommandStack.h"
#include "KyAppFunctionAbstract.h"
#include "KyArxAppFunction.h"
#include "KyDocumentFunctions.h"
#include "editor/KyArxInit.h"
#include "KyMessageManager.h"
#include "KyThreadLocal.h"
#include "KyViewBase.h"
#include "KyViewData.h"

namespace
{
// Wake-ups of the OpenGL thread, which cut a pump's wait short.
struct WakeSignal
{
    std::mutex mutex;
    std::condition_variable woken;
    // Only ever grows: a pump compares it with a snapshot, so a wake that lands before the pump
    // starts waiting is still seen.
    uint64_t wakes = 0;
};

WakeSignal& wakeSignal()
{
    static WakeSignal signal;
    return signal;
}

// Bumps the counter under the lock, then notifies after releasing it, so a woken pump can take the
// mutex at once.
void signalWake()
{
    WakeSignal& signal = wakeSignal();
    {
        std::lock_guard<std::mutex> lock(signal.mutex);
        ++signal.wakes;
    }
    signal.woken.notify_all();
}

// Chains `hook` in front of the installed wake hook for one scope. Another
// thread may wake the OpenGL thread while the chain is being made: the new
// hook waits until it knows the one it replaced.
class ScopedWakeHook
{
public:
    // The chain's mutex is held until the previous hook is stored, so a wake on another thread
    // that enters the new hook early blocks on that mutex instead of reading an empty previous
    // hook.
    explicit ScopedWakeHook(std::function<void()> hook) : m_chain(std::make_shared<Chain>())
    {
        std::shared_ptr<Chain> chain = m_chain;
        std::lock_guard<std::mutex> lock(chain->mutex);
        chain->previous = KyPlatform::SetOpenGlThreadWakeHook([hook, chain] {
            hook();
            // The previous hook is copied under the lock and called after releasing it, so a slow
            // previous hook does not hold the chain's mutex.
            KyPlatform::OpenGlThreadWakeHook previous;
            {
                std::lock_guard<std::mutex> lock(chain->mutex);
                previous = chain->previous;
            }
            if (previous)
                previous();
        });
    }
    // Reinstalls the hook this one replaced, whatever is installed now, so scopes must end in
    // reverse order of creation.
    ~ScopedWakeHook()
    {
        KyPlatform::OpenGlThreadWakeHook previous;
        {
            std::lock_guard<std::mutex> lock(m_chain->mutex);
            previous = m_chain->previous;
        }
        KyPlatform::SetOpenGlThreadWakeHook(previous);
    }
    ScopedWakeHook(const ScopedWakeHook&) = delete;
    ScopedWakeHook& operator=(const ScopedWakeHook&) = delete;

private:
    struct Chain
    {
        std::mutex mutex;
        KyPlatform::OpenGlThreadWakeHook previous;
    };
    // Shared with the installed lambda, which keeps the chain alive for as long as the lambda is
    // held.
    std::shared_ptr<Chain> m_chain;
};

// Builds the text for a timeout failure, for example "in cycle: no, queued for the command thread:
// 0, no command runner".
std::string pumpState()
{
    std::string state;
    CMessageCycleDirector* cycle = CMessageCycleDirector::getInstance();
    state += "in cycle: ";
    state += cycle->isInCycle() ? "yes" : "no";
    state += ", queued for the command thread: " + std::to_string(cycle->queuedCount());
    if (CCmdRunDirector* runner = CCmdRunDirector::getInstance(false)) {
        state += ", posted back to the OpenGL thread: " + std::to_string(runner->postedCount());
        const KyStringA running = runner->getRuningCommandName();
        state += running.IsEmpty() ? std::string(", no command running")
                                   : ", running command: " + std::string(running.c_str());
    } else {
        state += ", no command runner";
    }
    return state;
}
// The bodies of the commands tests register, by upper-cased name.
std::mutex g_bodiesMutex;
// runCommand overwrites a body already stored under the same key; TearDown empties the map.
std::map<std::string, std::function<void()>> g_bodies;

// The one function every test command is registered with: it runs the body
// registered under the running command's name.
void runTestCommandBody()
{
    // Upper-cased to match runCommand's keys, so "line" and "LINE" find the same body; a name with
    // no body runs nothing.
    KyStringA name = Ky::kcedRegCmds()->currentCommandName();
    name.MakeUpper();
    std::function<void()> body;
    {
        std::lock_guard<std::mutex> lock(g_bodiesMutex);
        const auto found = g_bodies.find(name.c_str());
        if (found != g_bodies.end())
            body = found->second;
    }
    // Called after the lock is released, so a body may itself call runCommand without blocking on
    // g_bodiesMutex.
    if (body)
        body();
}
} // namespace

// The condition is checked at least once even with a zero deadline; on timeout the test gets a
// failure carrying pumpState and the call returns false.
bool pumpUntil(const std::function<bool()>& predicate, std::chrono::milliseconds deadline)
{
    // Chained in front of the fixture's hook for this pump only, so both still see every wake.
    ScopedWakeHook hook(signalWake);
    WakeSignal& signal = wakeSignal();
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        // Taken before the timer function and the condition run, so a wake during them makes the
        // following wait return at once.
        uint64_t seen = 0;
        {
            std::lock_guard<std::mutex> lock(signal.mutex);
            seen = signal.wakes;
        }
        if (CCmdRunDirector* runner = CCmdRunDirector::getInstance(false))
            runner->callUiThreadTimerFuntion();
        if (predicate())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            break;
        std::unique_lock<std::mutex> lock(signal.mutex);
        // The 1 ms cap keeps polling state that changes without a wake.
        signal.woken.wait_for(lock, std::chrono::milliseconds(1), [&] { return signal.wakes != seen; });
    }
    ADD_FAILURE() << "pumpUntil: the condition did not hold within " << deadline.count() << " ms (" << pumpState()
                  << ")";
    return false;
}

// ---- observation ----

KyEventRecorder::KyEventRecorder()
{
    for (KyDrawEvent::Type type :
         {KyDrawEvent::kCommandStart, KyDrawEvent::kCommandEnd, KyDrawEvent::kJigCommand, KyDrawEvent::kViewOperation}) {
        // One listener per event type; each listener appends an entry and wakes waitFor.
        KyDrawEvent* listener = KyDrawEvent::create(
            type,
            [this, type](KyDrawEventData* data) {
                Entry entry{type, data ? data->doc : nullptr, std::string(), std::this_thread::get_id()};
                if (type == KyDrawEvent::kCommandStart || type == KyDrawEvent::kCommandEnd)
                    entry.name = static_cast<KyDrawEventCommandData*>(data)->commandName;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_entries.push_back(entry);
                }
                m_changed.notify_all();
                return 0;
            },
            true, nullptr);
        m_listeners.emplace_back(listener);
        listener->addListener();
    }
}

KyEventRecorder::~KyEventRecorder() = default;

std::vector<KyEventRecorder::Entry> KyEventRecorder::entries() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries;
}

int KyEventRecorder::count(KyDrawEvent::Type type) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int found = 0;
    for (const Entry& entry : m_entries)
        found += entry.type == type ? 1 : 0;
    return found;
}

void KyEventRecorder::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
}

// Counts every recorded entry of the type, including those from before the call, unless clear ran;
// a wanted of zero or less returns true at once.
bool KyEventRecorder::waitFor(KyDrawEvent::Type type, int wanted, std::chrono::milliseconds deadline)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, deadline, [&] {
        int found = 0;
        for (const Entry& entry : m_entries)
            found += entry.type == type ? 1 : 0;
        return found >= wanted;
    });
}

void KyLatch::countDown()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Stays at zero, so extra calls only notify.
        if (m_count > 0)
            --m_count;
    }
    m_opened.notify_all();
}

bool KyLatch::wait(std::chrono::milliseconds deadline)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Returns true at once if the latch is already open; false when the deadline passes first.
    return m_opened.wait_for(lock, deadline, [this] { return m_count == 0; });
}

bool KyLatch::isOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_count == 0;
}

// ---- the fixture ----

struct KyEditorTest::Counters
{
    // Atomic because the wake hook runs on whichever thread wakes the OpenGL thread.
    std::atomic<int> wakes{0};
    std::atomic<int> repaints{0};
    // Null outside SetUp and TearDown, so a wake then counts no repaint.
    std::atomic<KyViewBase*> view{nullptr};
};

KyEditorTest::KyEditorTest() = default;
KyEditorTest::~KyEditorTest() = default;

std::unique_ptr<KyDocArx> KyEditorTest::makeDocument()
{
    return std::make_unique<KyDocArx>();
}

void KyEditorTest::SetUp()
{
    EngineTest::SetUp();
    // Restored in TearDown.
    m_wasOpenGlThread = KyThreadLocal::isOpenGlThread();
    KyThreadLocal::setOpenGlThread(true);
    // As the engine's start-up does: work off the OpenGL thread reaches it
    // through these.
    m_hooks = std::make_unique<KyArxAppFunction>();
    // Both previous hook sets are saved and restored in TearDown before m_hooks is destroyed.
    m_previousHooks = KyAppFunctionAbstract::getInstance();
    m_previousArxHooks = KyArxAppFunctionAbstract::getIntance();
    KyAppFunctionAbstract::Init(m_hooks.get());
    KyArxAppFunctionAbstract::Init(m_hooks.get());

    m_counters = std::make_shared<Counters>();
    std::shared_ptr<Counters> counters = m_counters;
    // Counts every wake, counts a repaint only when the view had a pending request, then wakes any
    // pump.
    m_previousHook = KyPlatform::SetOpenGlThreadWakeHook([counters] {
        ++counters->wakes;
        // The view asks for a repaint by setting its request, then waking.
        KyViewBase* view = counters->view.load();
        if (view && view->takeRepaintRequest())
            ++counters->repaints;
        signalWake();
    });

    m_doc = makeDocument();
    Ky::SetActiveDoc(m_doc.get());
    bool regen = false;
    // An 800 by 600 window centred on the origin; the regen result is ignored.
    viewData().ZoomW(KcGePoint3d(-400, -300, 0), KcGePoint3d(400, 300, 0), regen);
    m_doc->DispalyTable()->SetCurDisplayData(m_display.handle);
    // Published to the wake hook only after the document and its display data are in place.
    m_counters->view = m_doc->GetView();
    m_events = std::make_unique<KyEventRecorder>();
}

void KyEditorTest::TearDown()
{
    // A still-running command-thread body is joined before the runner stops and before its
    // document goes away.
    if (m_commandThread.joinable())
        joinCommandThread();
    // Stops the runner: its command thread is joined while the document lives.
    Ky::ExitAppFuction();
    {
        std::lock_guard<std::mutex> lock(g_bodiesMutex);
        g_bodies.clear();
    }
    m_events.reset();
    // Cleared before the document is destroyed, so a late wake never touches a freed view.
    m_counters->view = nullptr;
    Ky::SetActiveDoc(nullptr);
    if (m_doc)
        m_doc->DispalyTable()->SetCurDisplayData(nullptr);
    m_doc.reset();
    KyAppFunctionAbstract::Init(m_previousHooks);
    KyArxAppFunctionAbstract::Init(m_previousArxHooks);
    m_hooks.reset();
    KyPlatform::SetOpenGlThreadWakeHook(m_previousHook);
    KyThreadLocal::setOpenGlThread(m_wasOpenGlThread);
    EngineTest::TearDown();
}

KyMessageManager& KyEditorTest::messages()
{
    return *m_doc->MsgManager();
}

void KyEditorTest::onCommandThread(std::function<void()> body)
{
    // Only one command-thread body at a time.
    if (m_commandThread.joinable()) {
        ADD_FAILURE() << "onCommandThread: a command-thread body is still running";
        return;
    }
    m_commandDone = std::make_shared<KyLatch>();
    std::shared_ptr<KyLatch> done = m_commandDone;
    // The thread marks itself as the command thread, opens the latch after the body returns, then
    // wakes the OpenGL thread.
    m_commandThread = std::thread([body = std::move(body), done] {
        KyThreadLocal::setCommandThread(true);
        body();
        done->countDown();
        // Wakes a pump waiting for the body.
        KyPlatform::WakeOpenGlThread();
    });
}

bool KyEditorTest::joinCommandThread(std::chrono::milliseconds deadline)
{
    if (!m_commandThread.joinable())
        return true;
    std::shared_ptr<KyLatch> done = m_commandDone;
    // Pumps rather than blocking in join, so a body waiting on work posted back to the OpenGL
    // thread can still finish.
    if (!pumpUntil([&] { return done->isOpen(); }, deadline)) {
        // A body that never returns cannot be joined; the test has failed
        // and its process ends with it.
        m_commandThread.detach();
        return false;
    }
    m_commandThread.join();
    return true;
}

void KyEditorTest::runCommand(const std::string& name, int32_t flags, std::function<void()> body,
                              bool onCommandThread, resbuf* arguments)
{
    KyStringA key(name.c_str());
    key.MakeUpper();
    {
        std::lock_guard<std::mutex> lock(g_bodiesMutex);
        g_bodies[key.c_str()] = std::move(body);
    }
    // Every test command is registered in group "TEST" with the same function, which finds its
    // body by name.
    Ky::kcedRegCmds()->addCommand("TEST", name.c_str(), flags, &runTestCommandBody);
    // Creates the runner if none exists yet.
    CCmdRunDirector::getInstance(true)->runCmd(m_doc.get(), KyStringA(name.c_str()), onCommandThread, arguments);
}

KyEditorTest::CommandScope::~CommandScope()
{
    Ky::ExitAppFuction();
}

bool KyEditorTest::waitForPrompt(std::chrono::milliseconds deadline)
{
    // True once a command is waiting in the message cycle for input.
    return pumpUntil([] { return CMessageCycleDirector::getInstance()->isInCycle(); }, deadline);
}

bool KyEditorTest::finish(std::chrono::milliseconds deadline)
{
    // True when there is no runner, no shared data, or no command left in it.
    return pumpUntil(
        [] {
            CCmdRunDirector* runner = CCmdRunDirector::getInstance(false);
            CCmdRunDirectorSynchronizeData* shared = runner ? runner->getCmdData() : nullptr;
            return !shared || !shared->hasCommand();
        },
        deadline);
}

// Stored so enter can act at the last pointer position.
int64_t KyEditorTest::move(double x, double y)
{
    m_lastX = x;
    m_lastY = y;
    return messages().mouseMove(x, y);
}

int64_t KyEditorTest::click(double x, double y)
{
    m_lastX = x;
    m_lastY = y;
    // The same event is sent with 1 then 0 at the point; the second call's result is returned.
    messages().mouseEvent(0, 1, x, y);
    return messages().mouseEvent(0, 0, x, y);
}

int64_t KyEditorTest::enter()
{
    // Like click but with first argument 1, at the last position set by move, click or wheel.
    messages().mouseEvent(1, 1, m_lastX, m_lastY);
    return messages().mouseEvent(1, 0, m_lastX, m_lastY);
}

int64_t KyEditorTest::escape()
{
    // Sent with 1 then 0; the second call's result is returned.
    messages().keyCallback(256, 1);
    return messages().keyCallback(256, 0);
}

int64_t KyEditorTest::wheel(double delta, double x, double y)
{
    m_lastX = x;
    m_lastY = y;
    return messages().mouseScroll(delta, x, y);
}

// Splits the fingers into parallel id and coordinate arrays and passes them to the given
// message-manager entry; the count is the number of fingers.
template <class Entry>
int64_t KyEditorTest::touches(Entry entry, const std::vector<Finger>& fingers)
{
    std::vector<int> ids;
    std::vector<float> xs;
    std::vector<float> ys;
    for (const Finger& finger : fingers) {
        ids.push_back(finger.id);
        xs.push_back(finger.x);
        ys.push_back(finger.y);
    }
    return (messages().*entry)(int(fingers.size()), ids.data(), xs.data(), ys.data());
}

int64_t KyEditorTest::touchBegin(const std::vector<Finger>& fingers)
{
    return touches(&KyMessageManager::handleTouchesBegin, fingers);
}

int64_t KyEditorTest::touchMove(const std::vector<Finger>& fingers)
{
    return touches(&KyMessageManager::handleTouchesMove, fingers);
}

int64_t KyEditorTest::touchEnd(const std::vector<Finger>& fingers)
{
    return touches(&KyMessageManager::handleTouchesEnd, fingers);
}

int64_t KyEditorTest::touchCancel(const std::vector<Finger>& fingers)
{
    return touches(&KyMessageManager::handleTouchesCancel, fingers);
}

int64_t KyEditorTest::gesture(int64_t code, double x, double y)
{
    KyTouchSet touches;
    // A single touch at the point, tied to this view's data before its location is updated.
    KyTouch* touch = new KyTouch();
    touches.insert(touch);
    touch->setTouchInfo(0, float(x), float(y));
    touch->setKyViewData(&viewData());
    touch->upLocation();
    // The code is passed straight through as the event's code.
    KyEvent event(code);
    return CMessageCycleDirector::getInstance()->TouchesEvent(&touches, &event);
}

int KyEditorTest::repaints() const
{
    // Counted by the wake hook when the view had a repaint request pending.
    return m_counters->repaints;
}

int KyEditorTest::wakes() const
{
    return m_counters->wakes;
}
