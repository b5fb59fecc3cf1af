/*
 * Queues input for the command thread while a message cycle is open, and hands it out one message
 * at a time, oldest first. beginMessageCycle opens a cycle and drops anything left from an earlier
 * one. Each event method wraps its touches and event in a new CKyMessage, appends it under the
 * mutex and signals the semaphore. The waiting side blocks in waitMessage and then takes messages
 * with getMessage, which returns null outside a cycle or when the queue is empty. A message taken
 * out belongs to its taker; messages still queued are deleted at the next begin or at destruction.
 */
#include "CMessageCycleDirector.h"

#include "editor/KyProcessInstance.h"

#include "CKyMessage.h"

namespace
{
// The single instance, created on first use by getInstance and released by destroyInstance.
KyProcessInstance<CMessageCycleDirector> g_messageCycleDirector;
} // namespace

CMessageCycleDirector* CMessageCycleDirector::getInstance()
{
    return g_messageCycleDirector.get([] { return new CMessageCycleDirector(); });
}

void CMessageCycleDirector::destroyInstance()
{
    g_messageCycleDirector.destroy();
}

CMessageCycleDirector::~CMessageCycleDirector()
{
    // Deletes only the messages nobody took out; those already returned by getMessage belong to
    // their takers.
    deleteQueued();
}

// Runs under m_mutex when called from beginMessageCycle; the destructor calls it without the lock.
void CMessageCycleDirector::deleteQueued()
{
    for (CKyMessage* message : m_messages)
        delete message;
    m_messages.clear();
}

int64_t CMessageCycleDirector::queue(int type, KyTouchSet* touches, KyEvent* event)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Outside a cycle the input is dropped and 0 is returned; 1 means the message was queued.
    if (!m_inCycle)
        return 0;
    // A null touch set is stored as an empty one, so every message carries a set.
    const KyTouchSet none;
    m_messages.push_back(new CKyMessage(CKyMessage::Type(type), touches ? *touches : none, event));
    m_semaphore.notify();
    return 1;
}

// The event methods differ only in the message type they queue.
int64_t CMessageCycleDirector::TouchesBegan(KyTouchSet* touches, KyEvent* event)
{
    return queue(CKyMessage::kTouchesBegan, touches, event);
}

int64_t CMessageCycleDirector::TouchesMoved(KyTouchSet* touches, KyEvent* event)
{
    return queue(CKyMessage::kTouchesMoved, touches, event);
}

int64_t CMessageCycleDirector::TouchesEnded(KyTouchSet* touches, KyEvent* event)
{
    return queue(CKyMessage::kTouchesEnded, touches, event);
}

int64_t CMessageCycleDirector::TouchesCancelled(KyTouchSet* touches, KyEvent* event)
{
    return queue(CKyMessage::kTouchesCancelled, touches, event);
}

int64_t CMessageCycleDirector::TouchesEvent(KyTouchSet* touches, KyEvent* event)
{
    return queue(CKyMessage::kTouchesEvent, touches, event);
}

int64_t CMessageCycleDirector::mouseEvent(KyTouchSet* touches, KyEvent* event)
{
    return queue(CKyMessage::kMouseEvent, touches, event);
}

int64_t CMessageCycleDirector::mouseMove(KyTouchSet* touches, KyEvent* event)
{
    return queue(CKyMessage::kMouseMove, touches, event);
}

int64_t CMessageCycleDirector::mouseScroll(KyTouchSet* touches, KyEvent* event)
{
    return queue(CKyMessage::kMouseScroll, touches, event);
}

int64_t CMessageCycleDirector::keyCallback(KyTouchSet* touches, KyEvent* event)
{
    return queue(CKyMessage::kKeyCallback, touches, event);
}

void CMessageCycleDirector::beginMessageCycle()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_inCycle = true;
    // Leftovers from an earlier cycle are deleted, so each cycle starts with an empty queue.
    deleteQueued();
}

void CMessageCycleDirector::endMessageCycle()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Queued messages stay in place; getMessage returns null for them until the next begin deletes
    // them.
    m_inCycle = false;
}

void CMessageCycleDirector::waitMessage()
{
    // Waits without holding m_mutex, so queue can lock and notify meanwhile; a wake from
    // notifyMessage carries no message, so callers must handle a null getMessage.
    m_semaphore.wait();
}

CKyMessage* CMessageCycleDirector::getMessage()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_inCycle || m_messages.empty())
        return nullptr;
    // Ownership passes to the caller, who must delete the message.
    CKyMessage* message = m_messages.front();
    m_messages.pop_front();
    return message;
}

void CMessageCycleDirector::notifyMessage()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Wakes the waiter without queuing anything; outside a cycle nothing happens.
    if (m_inCycle)
        m_semaphore.notify();
}

bool CMessageCycleDirector::isInCycle() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_inCycle;
}

size_t CMessageCycleDirector::queuedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages.size();
}
