#pragma once

#include <algorithm>
#include <vector>

// A list of reactor pointers in registration order, the base of every object
// that notifies reactors (document manager, system-event manager, background
// manager). The list never owns its reactors: a reactor is removed before it
// is deleted. thread: the thread that owns the notifying object.
template <class T>
class CReactorControl
{
public:
    using iterator = typename std::vector<T*>::iterator;
    using const_iterator = typename std::vector<T*>::const_iterator;
    using reverse_iterator = typename std::vector<T*>::reverse_iterator;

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

    // Registration order; the iterators end with any change of the list.
    iterator Begin() { return m_reactors.begin(); }
    iterator End() { return m_reactors.end(); }
    const_iterator Begin() const { return m_reactors.begin(); }
    const_iterator End() const { return m_reactors.end(); }
    reverse_iterator RBegin() { return m_reactors.rbegin(); }
    reverse_iterator REnd() { return m_reactors.rend(); }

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
