#pragma once

#include <cstdint>
#include <deque>
#include <mutex>

#include "KyExport.h"
#include "KySemaphore.h"
#include "KyTouch.h"

class CKyMessage;

// The queue through which a jig waiting on the command thread receives the
// input of the OpenGL thread. While a cycle is on, each input handler queues a
// copy of its event, wakes the waiting thread and returns 1, so the event
// goes no further on the OpenGL thread; while none is on they return 0.
// Cycles do not nest: one jig waits at a time. One process-wide instance,
// made on first use from either thread, deleted at kernel shut-down.
// thread: the handlers on the OpenGL thread; waitMessage, getMessage and the
// cycle's begin and end on the command thread; notifyMessage on any.
class KYCAD_API CMessageCycleDirector
{
public:
    static CMessageCycleDirector* getInstance();
    static void destroyInstance();

    virtual ~CMessageCycleDirector();
    CMessageCycleDirector(const CMessageCycleDirector&) = delete;
    CMessageCycleDirector& operator=(const CMessageCycleDirector&) = delete;

    int64_t TouchesBegan(KyTouchSet* touches, KyEvent* event);
    int64_t TouchesMoved(KyTouchSet* touches, KyEvent* event);
    int64_t TouchesEnded(KyTouchSet* touches, KyEvent* event);
    int64_t TouchesCancelled(KyTouchSet* touches, KyEvent* event);
    // A gesture (1 double tap, 3 long press).
    int64_t TouchesEvent(KyTouchSet* touches, KyEvent* event);
    int64_t mouseEvent(KyTouchSet* touches, KyEvent* event);
    int64_t mouseMove(KyTouchSet* touches, KyEvent* event);
    int64_t mouseScroll(KyTouchSet* touches, KyEvent* event);
    int64_t keyCallback(KyTouchSet* touches, KyEvent* event);

    // Starts a cycle; messages left from an earlier one are deleted unread.
    void beginMessageCycle();
    // Ends the cycle; queued messages stay until the next begin.
    void endMessageCycle();
    // Blocks until a message or a wake-up arrives (one left over from before
    // lets it pass at once).
    void waitMessage();
    // The oldest queued message, which the caller then owns; null when the
    // queue is empty or no cycle is on (a wake-up without a message).
    CKyMessage* getMessage();
    // Wakes the waiting thread without a message; nothing while no cycle is on.
    void notifyMessage();
    bool isInCycle() const;
    // The messages waiting to be taken.
    size_t queuedCount() const;

protected:
    CMessageCycleDirector() = default;

private:
    int64_t queue(int type, KyTouchSet* touches, KyEvent* event);
    void deleteQueued();

    mutable std::mutex m_mutex;
    std::deque<CKyMessage*> m_messages;
    bool m_inCycle = false;
    KySemaphore m_semaphore;
};
