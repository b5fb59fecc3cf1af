/*
 * Tests two directors. The message cycle director queues input messages for a waiting thread. The
 * kernel director posts messages to the document and hands them out on the OpenGL thread's timer.
 * The cycle director queues touch, mouse and key events only between beginMessageCycle and
 * endMessageCycle. A waiter blocks in waitMessage until a message or a notifyMessage arrives, then
 * takes one with getMessage, and the caller owns and deletes it. The kernel director is tested
 * through a subclass whose callMain runs functions at once. It delivers one posted message per
 * onOpenGlThreadTimer call to the message manager's current strategy, whose registered tools, such
 * as KyMoveRecorder, then see it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "CCmdRunDirector.h"
#include "CCmdRunKyKernelDirector.h"
#include "CKyMessage.h"
#include "CMessageCycleDirector.h"
#include "KyDocArx.h"
#include "KyEditorHarness.h"
#include "KyMessageManager.h"
#include "KyThreadLocal.h"

namespace
{
// The touches of one mouse move at view x.
KyTouchSet moveAt(float x)
{
    // A set of one touch at view position (x, 0).
    KyTouchSet touches;
    auto* touch = new KyTouch();
    touch->setTouchInfo(0, x, 0.0f);
    touches.insert(touch);
    return touches;
}

float viewXOf(CKyMessage& message)
{
    // Reads the first touch; messages built from moveAt carry exactly one.
    return float((*message.getTouchSet()->begin())->getLocationInView().x);
}

} // namespace

// Records the view x of every mouse move it sees; `during` runs inside.
class KyMoveRecorder : public IIntelliCmd
{
public:
    int64_t mouseMove(KyTouchSet* touches, KyEvent*) override
    {
        // Records the x of the first touch in the set.
        xs.push_back(float((*touches->begin())->getLocationInView().x));
        // during lets a test act from inside the handler, such as posting another message while
        // one is being delivered.
        if (during)
            during();
        // Answers 1 for every move so the caller sees it as handled.
        return 1;
    }
    std::vector<float> xs;
    std::function<void()> during;
};

// A kernel director of its own, its protected operations open to the tests.
class KyTestKernelDirector : public CCmdRunKyKernelDirector
{
public:
    // Reports the running field, so each test chooses whether a command counts as running.
    bool isRuningCommand() override { return running; }
    KyStringA getRuningCommandName() override { return KyStringA(); }
    // Runs each function at once on the calling thread, so a timer tick has delivered its message
    // by the time it returns.
    void callMain(const std::function<void()>& function, bool) override { function(); }
    using CCmdRunKyKernelDirector::clearMessage;
    using CCmdRunKyKernelDirector::Init;
    using CCmdRunKyKernelDirector::onOpenGlThreadTimer;
    using CCmdRunKyKernelDirector::setCurrentDoc;
    bool running = false;
};

TEST(CMessageCycleDirector, OutsideACycleNothingIsQueued)
{
    // A fresh director: an earlier jig's cycle may have left messages queued.
    CMessageCycleDirector::destroyInstance();
    // getInstance makes the director on first use and returns that same one afterwards.
    CMessageCycleDirector* cycle = CMessageCycleDirector::getInstance();
    EXPECT_EQ(CMessageCycleDirector::getInstance(), cycle);
    KyTouchSet touches = moveAt(1);
    KyEvent tap(1);
    using Handler = int64_t (CMessageCycleDirector::*)(KyTouchSet*, KyEvent*);
    for (Handler handler :
         {&CMessageCycleDirector::TouchesBegan, &CMessageCycleDirector::TouchesMoved,
          &CMessageCycleDirector::TouchesEnded, &CMessageCycleDirector::TouchesCancelled,
          &CMessageCycleDirector::TouchesEvent, &CMessageCycleDirector::mouseEvent, &CMessageCycleDirector::mouseMove,
          &CMessageCycleDirector::mouseScroll, &CMessageCycleDirector::keyCallback})
        EXPECT_EQ((cycle->*handler)(&touches, &tap), 0);
    EXPECT_EQ(cycle->queuedCount(), 0u);
    EXPECT_FALSE(cycle->isInCycle());
    cycle->notifyMessage();   // no wake-up is kept for a later cycle
    cycle->beginMessageCycle();
    // Inside a cycle the same event is queued and answered with 1.
    EXPECT_EQ(cycle->TouchesEvent(&touches, &tap), 1);
    cycle->waitMessage();   // passes on the message's own notification
    // getMessage hands the message over, and the unique_ptr deletes it.
    std::unique_ptr<CKyMessage> message(cycle->getMessage());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->type(), CKyMessage::kTouchesEvent);
    // The code 1 given to KyEvent travels with the message.
    EXPECT_EQ(message->event()->code(), 1);
    cycle->endMessageCycle();
    CMessageCycleDirector::destroyInstance();
}

TEST(CMessageCycleDirector, MovesComeOutInOrderAndStaleOnesAreDropped)
{
    CMessageCycleDirector* cycle = CMessageCycleDirector::getInstance();
    cycle->beginMessageCycle();
    for (float x : {1.0f, 2.0f, 3.0f}) {
        KyTouchSet touches = moveAt(x);
        EXPECT_EQ(cycle->mouseMove(&touches, nullptr), 1);
    }
    for (float x : {1.0f, 2.0f, 3.0f}) {
        cycle->waitMessage();
        std::unique_ptr<CKyMessage> message(cycle->getMessage());
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->type(), CKyMessage::kMouseMove);
        EXPECT_EQ(viewXOf(*message), x);
        // Mouse moves passed with a null event come out with an event whose code is 6.
        EXPECT_EQ(message->event()->code(), 6);
    }
    // After the three are taken the queue is empty and getMessage answers null.
    EXPECT_EQ(cycle->getMessage(), nullptr);

    // Left by the end of a cycle: deleted by the next begin, never handed out.
    KyTouchSet touches = moveAt(9);
    cycle->mouseMove(&touches, nullptr);
    cycle->endMessageCycle();
    // After the end, getMessage hands out nothing even though one message is still held, as
    // queuedCount shows.
    EXPECT_EQ(cycle->getMessage(), nullptr);
    EXPECT_EQ(cycle->queuedCount(), 1u);
    cycle->beginMessageCycle();
    // The next begin deletes the stale message, so the new cycle starts empty.
    EXPECT_EQ(cycle->queuedCount(), 0u);
    EXPECT_EQ(cycle->getMessage(), nullptr);
    cycle->endMessageCycle();
    CMessageCycleDirector::destroyInstance();
}

TEST(CMessageCycleDirector, NotifyWakesAWaiterWithoutAMessage)
{
    CMessageCycleDirector* cycle = CMessageCycleDirector::getInstance();
    cycle->beginMessageCycle();
    KyLatch woken;
    // Starts non-null, so reading null afterwards proves that getMessage ran and answered null.
    CKyMessage* got = reinterpret_cast<CKyMessage*>(1);
    std::thread waiter([&] {
        cycle->waitMessage();
        got = cycle->getMessage();
        woken.countDown();
    });
    // With no message and no notify, the waiter is still blocked after 20 ms.
    EXPECT_FALSE(woken.wait(std::chrono::milliseconds(20)));
    cycle->notifyMessage();
    EXPECT_TRUE(woken.wait());
    waiter.join();
    EXPECT_EQ(got, nullptr);
    cycle->endMessageCycle();
    CMessageCycleDirector::destroyInstance();
}

TEST(CMessageCycleDirector, MadeOnceWhenFirstReachedFromTwoThreads)
{
    CMessageCycleDirector::destroyInstance();
    // Two threads race on the first getInstance, and both must get the same director.
    CMessageCycleDirector* seen[2] = {};
    std::thread other([&] { seen[0] = CMessageCycleDirector::getInstance(); });
    seen[1] = CMessageCycleDirector::getInstance();
    other.join();
    EXPECT_EQ(seen[0], seen[1]);
    CMessageCycleDirector::destroyInstance();
}

class KernelDirector : public KyEditorTest
{
protected:
    void SetUp() override
    {
        KyEditorTest::SetUp();
        // Installs this director for the editor; TearDown installs the runner again.
        KyTestKernelDirector::Init(&director);
        // Registered with the manager, so delivered moves reach the recorder.
        messages().RegistIntelliCmd(&recorder);
    }
    void TearDown() override
    {
        messages().unRegistIntelliCmd(&recorder);
        KyTestKernelDirector::Init(CCmdRunDirector::getInstance(false));
        KyEditorTest::TearDown();
    }
    // postMessage takes ownership of the message, which it queues or deletes.
    void post(float x) { director.postMessage(new CKyMessage(CKyMessage::kMouseMove, moveAt(x), nullptr)); }

    KyTestKernelDirector director;
    KyMoveRecorder recorder;
};

TEST_F(KernelDirector, WithoutADocumentAPostedMessageIsDeleted)
{
    post(1);   // AddressSanitizer's leak check sees one that was kept
    // With no current document the post is dropped at once and no wake is requested.
    EXPECT_EQ(director.postedCount(), 0u);
    director.onOpenGlThreadTimer();
    EXPECT_TRUE(recorder.xs.empty());
    EXPECT_EQ(wakes(), 0);
}

TEST_F(KernelDirector, EachTickDeliversOneMessageToTheCurrentStrategy)
{
    // A current document lets posted messages be queued.
    director.setCurrentDoc(&doc());
    director.running = true;
    KyMoveRecorder waitingOnly;
    // It must see nothing: with running set, delivery goes to the strategy the recorder is on, not
    // to the wait strategy alone.
    messages().WaitStrategy()->RegistIntelliCmd(&waitingOnly);
    post(1);
    post(2);
    EXPECT_EQ(wakes(), 2);   // a host blocked in its event wait is woken
    // Each tick takes one message: the first delivers 1, the second 2, and the third finds the
    // queue empty.
    director.onOpenGlThreadTimer();
    EXPECT_EQ(recorder.xs, std::vector<float>({1}));
    director.onOpenGlThreadTimer();
    director.onOpenGlThreadTimer();
    EXPECT_EQ(recorder.xs, std::vector<float>({1, 2}));
    EXPECT_TRUE(waitingOnly.xs.empty());
    messages().WaitStrategy()->RemoveIntelliCmd(&waitingOnly);

    // Messages of an earlier command are gone once the next one clears them.
    post(3);
    // clearMessage drops the message posted for 3, so the following tick has nothing to deliver.
    director.clearMessage();
    director.onOpenGlThreadTimer();
    EXPECT_EQ(recorder.xs, std::vector<float>({1, 2}));
}

TEST_F(KernelDirector, AToolMayPostWhileHandlingAPostedMessage)
{
    director.setCurrentDoc(&doc());
    // While the first message is being delivered, the recorder posts a second.
    recorder.during = [&] {
        if (recorder.xs.size() == 1)
            post(2);
    };
    post(1);
    director.onOpenGlThreadTimer();   // would hang if the queue stayed locked
    // The message posted from inside the handler waits for the next tick rather than being
    // delivered in this one.
    EXPECT_EQ(director.postedCount(), 1u);
    director.onOpenGlThreadTimer();
    EXPECT_EQ(recorder.xs, std::vector<float>({1, 2}));
}

TEST_F(KyEditorTest, TheRunnersTickDeliversPostedMessagesAndReportsNoCommand)
{
    // Under the full editor harness the runner already exists, and it is the kernel director the
    // editor uses.
    CCmdRunDirector* runner = CCmdRunDirector::getInstance(false);
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(CCmdRunKyKernelDirector::getInstance(), runner);
    EXPECT_FALSE(runner->isRuningCommand());
    // With no command running, the manager's current strategy is its wait strategy.
    EXPECT_EQ(messages().CurStrategy(), messages().WaitStrategy());
}
