#pragma once

#include <mutex>

// The one process-wide instance of a director: made on first use by the
// maker given to get (the class's own static, which may reach a protected
// constructor), deleted by destroy, after which get makes a new one.
// Deleting happens outside the lock, so a destructor may use other
// instances. thread: any.
template <class T>
class KyProcessInstance
{
public:
    template <class Make>
    T* get(Make make)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_instance)
            m_instance = make();
        return m_instance;
    }
    void destroy()
    {
        T* instance = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            instance = m_instance;
            m_instance = nullptr;
        }
        delete instance;
    }

private:
    std::mutex m_mutex;
    T* m_instance = nullptr;
};
