#pragma once

#include <algorithm>
#include <list>
#include <vector>

// A list of reactors in registration order, the base of every object that
// notifies reactors (document manager, system-event manager, background
// manager). The list holds pointers only and never deletes a reactor.
// thread: the thread that owns the notifying object.
template <class T>
class CReactorControl
{
public:
    using iterator = typename std::list<T*>::iterator;
    using const_iterator = typename std::list<T*>::const_iterator;
    using reverse_iterator = typename std::list<T*>::reverse_iterator;

    CReactorControl() = default;
    CReactorControl(const CReactorControl&) = default;
    CReactorControl& operator=(const CReactorControl&) = default;
    virtual ~CReactorControl() = default;

    // Appends the reactor unless it is already registered.
    void RegisterReactor(T* reactor)
    {
        if (!IsRegister(reactor))
            m_reactors.push_back(reactor);
    }
    // Removes every entry equal to the reactor.
    void RemoveReactor(T* reactor) { m_reactors.remove(reactor); }
    bool IsRegister(T* reactor) const
    {
        return std::find(m_reactors.begin(), m_reactors.end(), reactor) != m_reactors.end();
    }

    iterator Begin() { return m_reactors.begin(); }
    iterator End() { return m_reactors.end(); }
    const_iterator Begin() const { return m_reactors.begin(); }
    const_iterator End() const { return m_reactors.end(); }
    reverse_iterator RBegin() { return m_reactors.rbegin(); }
    reverse_iterator REnd() { return m_reactors.rend(); }

protected:
    // Calls `notify(reactor)` for every reactor, front to back. The walk goes
    // over the list as it was when the notification started and skips a
    // reactor that was removed meanwhile, so a reactor may remove itself (or
    // another) while it is being notified.
    template <class Notify>
    void notifyReactors(Notify notify)
    {
        const std::vector<T*> snapshot(m_reactors.begin(), m_reactors.end());
        for (T* reactor : snapshot)
            if (IsRegister(reactor))
                notify(reactor);
    }

private:
    std::list<T*> m_reactors;
};
