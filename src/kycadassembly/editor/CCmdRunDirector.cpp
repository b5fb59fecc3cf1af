#include "CCmdRunDirector.h"

#include "KyResbufList.h"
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
    if (!g_instance && create) {
        g_instance = new CCmdRunDirector();
        Init(g_instance);
    }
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
    if (!instance)
        return;
    instance->exitApp();
    {
        std::unique_lock<std::mutex> lock(instance->m_mutex);
        instance->m_done.wait(lock, [instance] { return instance->m_waiters == 0; });
    }
    delete instance;
}

CCmdRunDirector::~CCmdRunDirector()
{
    dropCommands(nullptr);
}

void CCmdRunDirector::callMain(const std::function<void()>& function, bool async)
{
    if (!function || isExiting())
        return;
    if (KyThreadLocal::isOpenGlThread()) {
        function();
        return;
    }
    auto call = std::make_shared<Call>();
    call->function = function;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_exiting)
            return;
        m_calls.push_back(call);
        if (!async)
            ++m_waiters;
    }
    KyPlatform::WakeOpenGlThread();
    if (async)
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [this, &call] { return call->finished || m_exiting; });
    --m_waiters;
    m_done.notify_all();
}

void CCmdRunDirector::callUiThreadTimerFuntion()
{
    onOpenGlThreadTimer();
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

void CCmdRunDirector::runCmd(KyDocArx* doc, const char* command, bool flag, resbuf* params, bool last)
{
    stuCmdRequest request;
    request.doc = doc;
    request.command = command ? command : "";
    request.command.MakeUpper();
    request.flag = flag;
    request.params = params;
    request.last = last;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_commands.push_back(request);
}

void CCmdRunDirector::stopCommand(KyDocArx* doc)
{
    if (!KyThreadLocal::isOpenGlThread())
        return;
    callUiThreadTimerFuntion();
    dropCommands(doc);
}

void CCmdRunDirector::dropCommands(KyDocArx* doc)
{
    std::vector<stuCmdRequest> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto kept = m_commands.begin();
        for (stuCmdRequest& request : m_commands) {
            if (!doc || request.doc == doc)
                dropped.push_back(request);
            else
                *kept++ = request;
        }
        m_commands.erase(kept, m_commands.end());
    }
    for (stuCmdRequest& request : dropped)
        Ky::kcutRelRb(request.params);
}

void CCmdRunDirector::exitApp()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_exiting = true;
    m_calls.clear();
    m_done.notify_all();
}

bool CCmdRunDirector::isExiting() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_exiting;
}
