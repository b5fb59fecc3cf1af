/*
 * Keeps one process-wide director, set by Init and read by getInstance, that carries messages from
 * any thread to the OpenGL thread. postMessage queues a message under the mutex only while a
 * current document is set; otherwise the message is deleted. After queuing, it wakes the OpenGL
 * thread. Each onOpenGlThreadTimer call takes one queued message and hands it to the current
 * document's message manager, then frees it. Both clearMessage and the destructor delete whatever
 * is still queued.
 */
#include "CCmdRunKyKernelDirector.h"

#include <atomic>
#include <memory>

#include "CKyMessage.h"
#include "KyDocBase.h"
#include "KyMessageManager.h"
#include "platform/KyPlatformWindow.h"

namespace
{
std::atomic<CCmdRunKyKernelDirector*> s_pCCmdRunKyKernelDirector{nullptr};
} // namespace

CCmdRunKyKernelDirector* CCmdRunKyKernelDirector::getInstance()
{
    return s_pCCmdRunKyKernelDirector.load();
}

void CCmdRunKyKernelDirector::Init(CCmdRunKyKernelDirector* director)
{
    s_pCCmdRunKyKernelDirector.store(director);
}

CCmdRunKyKernelDirector::~CCmdRunKyKernelDirector()
{
    // A runner that goes stops being the registered one.
    CCmdRunKyKernelDirector* self = this;
    // Clears the global only if it still points at this object, so destroying a director that is
    // not registered leaves the registered one in place.
    s_pCCmdRunKyKernelDirector.compare_exchange_strong(self, nullptr);
    clearMessage();
}

void CCmdRunKyKernelDirector::postMessage(CKyMessage* message)
{
    if (!message)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_currentDoc) {
            // The queue now owns the message; nulling the local marks it as taken.
            m_messages.push_back(message);
            message = nullptr;
        }
    }
    if (message) {
        // With no current document the message is dropped here and freed, so callers never keep
        // ownership of what they post.
        delete message;
        return;
    }
    // A host blocked in its event wait would otherwise not tick.
    KyPlatform::WakeOpenGlThread();
}

size_t CCmdRunKyKernelDirector::postedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages.size();
}

void CCmdRunKyKernelDirector::onOpenGlThreadTimer()
{
    std::unique_ptr<CKyMessage> message;
    KyDocBase* doc = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_currentDoc || m_messages.empty())
            return;
        // One message per tick, so a long queue drains over several timer calls.
        message.reset(m_messages.front());
        m_messages.pop_front();
        doc = m_currentDoc;
    }
    // The manager is called outside the lock, so a handler that posts back to this director does
    // not block on the non-recursive mutex.
    if (KyMessageManager* manager = doc->MsgManager())
        manager->postMessage(message.get());
}

void CCmdRunKyKernelDirector::clearMessage()
{
    std::deque<CKyMessage*> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Swapping under the lock and deleting afterwards keeps message destructors out of the
        // critical section.
        dropped.swap(m_messages);
    }
    for (CKyMessage* message : dropped)
        delete message;
}

void CCmdRunKyKernelDirector::setCurrentDoc(KyDocBase* doc)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_currentDoc = doc;
}

KyDocBase* CCmdRunKyKernelDirector::currentDoc() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_currentDoc;
}
