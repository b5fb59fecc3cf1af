#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "KyExport.h"

// The engine's command runner as the OpenGL thread sees it: work that other
// threads hand to the OpenGL thread waits in a queue until the thread's timer
// tick (callUiThreadTimerFuntion, run at the start of each refresh paint).
// One process-wide instance.
// thread: callMain from any thread; the tick on the OpenGL thread.
class KYCAD_API CCmdRunDirector
{
public:
    // The instance; created when `create` is true and there is none, else
    // null while there is none.
    static CCmdRunDirector* getInstance(bool create);
    // Deletes the instance; calls still queued are dropped. Only once no
    // thread waits in callMain.
    static void destroyInstance();

    virtual ~CCmdRunDirector();
    CCmdRunDirector(const CCmdRunDirector&) = delete;
    CCmdRunDirector& operator=(const CCmdRunDirector&) = delete;

    // Runs `function` on the OpenGL thread: there at once; from another thread
    // it is queued and the OpenGL thread woken. With `async` false the caller
    // waits until a tick has run it (or the runner was destroyed).
    void callMain(const std::function<void()>& function, bool async);
    // The timer tick: runs the calls queued so far, oldest first, with no
    // lock held. Calls they queue wait for the next tick.
    void callUiThreadTimerFuntion();

protected:
    CCmdRunDirector() = default;

private:
    struct Call;

    std::mutex m_mutex;
    std::condition_variable m_done;
    std::deque<std::shared_ptr<Call>> m_calls;
};
