#pragma once

#include <algorithm>
#include <vector>

// A list of reactor pointers in registration order. The list never owns its
// reactors: a reactor is removed before it is deleted.
template <class T>
class CReactorControl
{
public:
    CReactorControl() = default;
    CReactorControl(const CReactorControl&) = default;
    CReactorControl& operator=(const CReactorControl&) = default;
    virtual ~CReactorControl() = default;

    // Appends `reactor` unless it is already in the list; null is ignored.
    void RegisterReactor(T* reactor)
    {
        if (reactor && std::find(m_reactors.begin(), m_reactors.end(), reactor) == m_reactors.end())
            m_reactors.push_back(reactor);
    }

    // Removes every entry equal to `reactor`.
    void RemoveReactor(T* reactor)
    {
        m_reactors.erase(std::remove(m_reactors.begin(), m_reactors.end(), reactor), m_reactors.end());
    }

    bool IsRegister(const T* reactor) const
    {
        return std::find(m_reactors.begin(), m_reactors.end(), reactor) != m_reactors.end();
    }

protected:
    // Calls `notify(reactor)` for each reactor in registration order. The walk
    // runs over the list as it was when it began, so a reactor may register or
    // remove reactors while it is notified: one removed meanwhile is skipped,
    // one added meanwhile hears only later notifications.
    template <class F>
    void notifyReactors(F&& notify)
    {
        const std::vector<T*> snapshot = m_reactors;
        for (T* reactor : snapshot) {
            if (IsRegister(reactor))
                notify(reactor);
        }
    }

    std::vector<T*> m_reactors;
};
