#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "KyDrawEventManager.h"
#include "KyEngineFixture.h"
#include "KyTestDisplay.h"
#include "platform/KyPlatformWindow.h"

class KyAppFunctionAbstract;
class KyArxAppFunction;
class KyArxAppFunctionAbstract;
class KyDocArx;
class KyMessageManager;
struct resbuf;

// ---- pumping the OpenGL thread ----

// Ticks the command runner's timer on the calling thread (the OpenGL thread)
// until `predicate` holds: one tick, the predicate, then a wait of at most
// 1 ms that a wake-up of the OpenGL thread cuts short. At the deadline the
// test fails with the state of the message cycle and of the posted messages,
// and false is returned.
bool pumpUntil(const std::function<bool()>& predicate,
               std::chrono::milliseconds deadline = std::chrono::milliseconds(5000));

// ---- observation ----

// Records engine events 4 (command started), 5 (ended), 6 (jig command) and
// 7 (view operation) while it lives, from any thread.
class KyEventRecorder
{
public:
    struct Entry
    {
        KyDrawEvent::Type type;
        KyDocBase* doc;
        std::string name;   // the command's name for events 4 and 5
        std::thread::id thread;
    };

    KyEventRecorder();
    ~KyEventRecorder();
    KyEventRecorder(const KyEventRecorder&) = delete;
    KyEventRecorder& operator=(const KyEventRecorder&) = delete;

    std::vector<Entry> entries() const;
    int count(KyDrawEvent::Type type) const;
    void clear();
    // Waits until `count` events of `type` were recorded; false at the deadline.
    bool waitFor(KyDrawEvent::Type type, int count, std::chrono::milliseconds deadline);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Entry> m_entries;
    std::vector<std::unique_ptr<KyDrawEvent>> m_listeners;
};

// Opens once counted down to zero; for cases where the order between two
// threads matters.
class KyLatch
{
public:
    explicit KyLatch(int count = 1) : m_count(count) {}
    void countDown();
    // False when the deadline passed first.
    bool wait(std::chrono::milliseconds deadline = std::chrono::milliseconds(5000));
    bool isOpen() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_opened;
    int m_count;
};

// ---- the fixture ----

// A started engine with its application hooks installed, whose test thread
// is the OpenGL thread, with an active
// windowless engine document (no pan tool) whose current display is 800 by
// 600 pixels at one drawing unit per pixel, the drawing origin in the middle
// of the view. It scripts a user through the document's message manager,
// counts the view's repaint requests, records engine events and runs bodies
// on a command thread or as commands; every thread it starts, the runner's
// command thread included, is joined at the end.
class KyEditorTest : public EngineTest
{
public:
    KyEditorTest();
    ~KyEditorTest() override;
    // The windowless engine document of these tests.
    static std::unique_ptr<KyDocArx> makeDocument();

protected:
    void SetUp() override;
    void TearDown() override;

    KyDocArx& doc() { return *m_doc; }
    KyMessageManager& messages();
    KyViewData& viewData() { return m_display.viewData(); }

    // Runs `body` on a new thread marked as the command thread.
    void onCommandThread(std::function<void()> body);
    // Pumps until the command-thread body has returned, then joins it; fails
    // the test when it is still running at the deadline.
    bool joinCommandThread(std::chrono::milliseconds deadline = std::chrono::milliseconds(5000));

    // Registers `body` as the command `name` of group "TEST" with `flags`
    // and sends it for the test document through the runner (with
    // `arguments`, which the runner takes). Bodies run as commands of the
    // engine: on the command thread with 0x40000000 or `onCommandThread`,
    // else in a tick of the test thread.
    void runCommand(const std::string& name, int32_t flags, std::function<void()> body,
                    bool onCommandThread = false, resbuf* arguments = nullptr);
    // Stops the runner, joining its command thread, when it goes: declared
    // after the objects on a test's stack that a command uses, it keeps a
    // failed assertion from leaving the command running on freed objects.
    class CommandScope
    {
    public:
        CommandScope() = default;
        ~CommandScope();
        CommandScope(const CommandScope&) = delete;
        CommandScope& operator=(const CommandScope&) = delete;
    };

    // Pumps until a jig waits for input in the message cycle; input sent
    // before that goes to the strategies.
    bool waitForPrompt(std::chrono::milliseconds deadline = std::chrono::milliseconds(5000));
    // Pumps until no command runs or waits any more.
    bool finish(std::chrono::milliseconds deadline = std::chrono::milliseconds(5000));

    // The scripted user; each returns what the manager returned (the last
    // call's result for the two-step gestures).
    int64_t move(double x, double y);
    int64_t click(double x, double y);   // button 0 pressed, then released
    int64_t enter();                     // button 1 pressed, then released
    int64_t escape();                    // key 256 pressed, then released
    int64_t wheel(double delta, double x, double y);
    struct Finger
    {
        int id;
        float x;
        float y;
    };
    int64_t touchBegin(const std::vector<Finger>& fingers);
    int64_t touchMove(const std::vector<Finger>& fingers);
    int64_t touchEnd(const std::vector<Finger>& fingers);
    int64_t touchCancel(const std::vector<Finger>& fingers);
    // A gesture (1 double tap, 3 long press) at (x, y), handed to the
    // message cycle as the window layer would.
    int64_t gesture(int64_t code, double x, double y);

    // Repaint requests of the document's view so far.
    int repaints() const;
    // Wake-ups of the OpenGL thread so far.
    int wakes() const;
    // Engine events 4 to 7 since set-up.
    KyEventRecorder& events() { return *m_events; }

private:
    template <class Entry>
    int64_t touches(Entry entry, const std::vector<Finger>& fingers);

    std::unique_ptr<KyArxAppFunction> m_hooks;
    KyAppFunctionAbstract* m_previousHooks = nullptr;
    KyArxAppFunctionAbstract* m_previousArxHooks = nullptr;
    TestDisplay m_display{800.0, 600.0};
    std::unique_ptr<KyDocArx> m_doc;
    KyPlatform::OpenGlThreadWakeHook m_previousHook;
    bool m_wasOpenGlThread = false;
    double m_lastX = 0.0;
    double m_lastY = 0.0;
    struct Counters;
    std::shared_ptr<Counters> m_counters;
    std::unique_ptr<KyEventRecorder> m_events;
    std::thread m_commandThread;
    std::shared_ptr<KyLatch> m_commandDone;
};
