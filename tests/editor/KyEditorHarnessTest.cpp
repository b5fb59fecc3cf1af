/*
 * Tests the KyEditorTest harness. It runs a body on a command thread that reads scripted input
 * from the message cycle, pumps until a condition holds or reports the cycle state at a deadline,
 * and delivers gestures to a waiting cycle. Input calls made from the test thread return 1 when an
 * open cycle took the input and 0 when none was waiting.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CKyMessage.h"
#include "CMessageCycleDirector.h"
#include "KyEditorHarness.h"
#include "KyThreadLocal.h"

TEST_F(KyEditorTest, ACommandThreadBodyReceivesTheScriptedInputInOrder)
{
    std::vector<CKyMessage::Type> types;
    std::vector<int> keyActions;
    bool ranThere = false;
    // The body opens a cycle, takes messages until five have arrived, then closes the cycle, so
    // joinCommandThread returns only after all scripted input was read.
    onCommandThread([&] {
        ranThere = KyThreadLocal::isCommandThread() && !KyThreadLocal::isOpenGlThread();
        CMessageCycleDirector* cycle = CMessageCycleDirector::getInstance();
        cycle->beginMessageCycle();
        while (types.size() < 5) {
            cycle->waitMessage();
            std::unique_ptr<CKyMessage> message(cycle->getMessage());
            // A wake-up can bring no message; it is skipped without being counted.
            if (!message)
                continue;
            types.push_back(message->type());
            if (message->type() == CKyMessage::kKeyCallback)
                keyActions.push_back(int((*message->getTouchSet()->begin())->keyAction()));
        }
        cycle->endMessageCycle();
    });
    // Input is sent only once the cycle is open; with no cycle waiting, an input call returns 0,
    // as the gesture test shows.
    ASSERT_TRUE(pumpUntil([] { return CMessageCycleDirector::getInstance()->isInCycle(); }));
    EXPECT_EQ(move(1, 1), 1);
    EXPECT_EQ(move(2, 2), 1);
    EXPECT_EQ(move(3, 3), 1);
    // A single escape yields two key callbacks, with key actions 1 and then 0, as the expected
    // lists show.
    EXPECT_EQ(escape(), 1);
    ASSERT_TRUE(joinCommandThread());
    EXPECT_TRUE(ranThere);
    EXPECT_EQ(types, std::vector<CKyMessage::Type>({CKyMessage::kMouseMove, CKyMessage::kMouseMove,
                                                    CKyMessage::kMouseMove, CKyMessage::kKeyCallback,
                                                    CKyMessage::kKeyCallback}));
    EXPECT_EQ(keyActions, std::vector<int>({1, 0}));
}

TEST_F(KyEditorTest, APredicateThatNeverHoldsFailsAtItsDeadlineWithTheState)
{
    // The predicate never holds, so after 30 ms pumpUntil reports a nonfatal failure whose text
    // gives the cycle state and the count queued for the command thread.
    EXPECT_NONFATAL_FAILURE(pumpUntil([] { return false; }, std::chrono::milliseconds(30)),
                            "in cycle: no, queued for the command thread: 0");
}

TEST_F(KyEditorTest, GesturesReachAWaitingCycleWithTheirCode)
{
    EXPECT_EQ(gesture(1, 10, 10), 0);   // nobody waits
    CMessageCycleDirector* cycle = CMessageCycleDirector::getInstance();
    // The cycle is opened on the test thread itself, so the gesture is queued and read back
    // without a command thread.
    cycle->beginMessageCycle();
    EXPECT_EQ(gesture(3, 10, 10), 1);
    std::unique_ptr<CKyMessage> message(cycle->getMessage());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->type(), CKyMessage::kTouchesEvent);
    // The code passed to gesture, 3, arrives as the event's code.
    EXPECT_EQ(message->event()->code(), 3);
    cycle->endMessageCycle();
}
