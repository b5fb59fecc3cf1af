#include "CCmdRunDirector.h"

#include "KyThreadLocal.h"
#include "platform/KyPlatformWindow.h"

namespace
{
std::mutex g_instanceMutex;
CCmdRunDirector* g_instance = nullptr;
} // namespace

struct CCmdRunDirector::Call
{
    std::function<void()> function;
    bool finished = false;
};

CCmdRunDirector* CCmdRunDirector::getInstance(bool create)
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance && create)
        g_instance = new CCmdRunDirector();
    return g_instance;
}

void CCmdRunDirector::destroyInstance()
{
    CCmdRunDirector* instance = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        instance = g_instance;
        g_instance = nullptr;
    }
    delete instance;
}

CCmdRunDirector::~CCmdRunDirector() = default;

void CCmdRunDirector::callMain(const std::function<void()>& function, bool async)
{
    if (!function)
        return;
    if (KyThreadLocal::isOpenGlThread()) {
        function();
        return;
    }
    auto call = std::make_shared<Call>();
    call->function = function;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(call);
    }
    KyPlatform::WakeOpenGlThread();
    if (async)
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [&call] { return call->finished; });
}

void CCmdRunDirector::callUiThreadTimerFuntion()
{
    std::deque<std::shared_ptr<Call>> calls;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        calls.swap(m_calls);
    }
    while (!calls.empty()) {
        const std::shared_ptr<Call> call = std::move(calls.front());
        calls.pop_front();
        bool thrown = true;
        // A call that throws still releases its waiter, and the calls after
        // it go back to the head of the queue for the next tick, not lost.
        struct Release
        {
            CCmdRunDirector& runner;
            Call& call;
            std::deque<std::shared_ptr<Call>>& rest;
            const bool& thrown;
            ~Release()
            {
                std::lock_guard<std::mutex> lock(runner.m_mutex);
                call.finished = true;
                if (thrown)
                    runner.m_calls.insert(runner.m_calls.begin(), rest.begin(), rest.end());
                runner.m_done.notify_all();
            }
        } release{*this, *call, calls, thrown};
        call->function();
        thrown = false;
    }
}
