#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include "KyExport.h"
#include "KyStringA.h"

class CKyMessage;
class KyDocBase;

// The base of the command runner: it carries input that a jig on the command
// thread did not use back to the OpenGL thread, where each timer tick hands
// one message to the current document's message manager, so that tools such
// as panning keep working while a command waits for input. Messages queue
// only while a command's document is set; the queue is emptied when a
// command starts. One instance, registered by the runner.
// thread: postMessage from any thread; the timer on the OpenGL thread.
class KYCAD_API CCmdRunKyKernelDirector
{
public:
    // The registered runner; null until one is made.
    static CCmdRunKyKernelDirector* getInstance();

    virtual ~CCmdRunKyKernelDirector();
    CCmdRunKyKernelDirector(const CCmdRunKyKernelDirector&) = delete;
    CCmdRunKyKernelDirector& operator=(const CCmdRunKyKernelDirector&) = delete;

    virtual bool isRuningCommand() = 0;
    virtual KyStringA getRuningCommandName() = 0;
    // Runs `function` on the OpenGL thread (see the runner).
    virtual void callMain(const std::function<void()>& function, bool async) = 0;

    // Takes `message` and queues it for the OpenGL thread, then wakes that
    // thread; without a current document the message is deleted.
    void postMessage(CKyMessage* message);
    // The messages waiting for a tick.
    size_t postedCount() const;

protected:
    CCmdRunKyKernelDirector() = default;

    // Makes `director` the registered runner (null: none).
    static void Init(CCmdRunKyKernelDirector* director);

    // One tick: the oldest queued message goes to the current document's
    // message manager and is deleted. The lock is not held while it is
    // handled, so a handler may post again. thread: the OpenGL thread.
    virtual void onOpenGlThreadTimer();
    void clearMessage();
    void setCurrentDoc(KyDocBase* doc);
    KyDocBase* currentDoc() const;

private:
    mutable std::mutex m_mutex;
    KyDocBase* m_currentDoc = nullptr;
    std::deque<CKyMessage*> m_messages;
};
