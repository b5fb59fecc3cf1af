#include "KyMessageManager.h"

#include <algorithm>

void KyIntelliCmdList::registIntelliCmd(IIntelliCmd* tool)
{
    if (tool && std::find(m_tools.begin(), m_tools.end(), tool) == m_tools.end())
        m_tools.insert(m_tools.begin(), tool);
}

void KyIntelliCmdList::unRegistIntelliCmd(IIntelliCmd* tool)
{
    m_tools.erase(std::remove(m_tools.begin(), m_tools.end(), tool), m_tools.end());
}

void KyMessageManager::RegistIntelliCmd(IIntelliCmd* tool)
{
    if (!tool)
        return;
    tool->SetDoc(m_doc);
    if (m_waiting)
        m_waiting->registIntelliCmd(tool);
    if (m_running)
        m_running->registIntelliCmd(tool);
}

void KyMessageManager::unRegistIntelliCmd(IIntelliCmd* tool)
{
    if (m_waiting)
        m_waiting->unRegistIntelliCmd(tool);
    if (m_running)
        m_running->unRegistIntelliCmd(tool);
}

KyMessageManager::KyMessageManager(KcWaitMsgProcStrategy* waiting, KcRuningMsgProcStrategy* running, KyDocBase* doc)
    : m_waiting(waiting), m_running(running), m_doc(doc)
{
}

KyMessageManager::~KyMessageManager()
{
    delete m_running;
    delete m_waiting;
}

int64_t KyMessageManager::handleTouchesBegin(int, int[], float[], float[])
{
    return 0;
}

int64_t KyMessageManager::handleTouchesMove(int, int[], float[], float[])
{
    return 0;
}

int64_t KyMessageManager::handleTouchesEnd(int, int[], float[], float[])
{
    return 0;
}

int64_t KyMessageManager::handleTouchesCancel(int, int[], float[], float[])
{
    return 0;
}

int64_t KyMessageManager::mouseEvent(int, int, double, double)
{
    return 0;
}

int64_t KyMessageManager::mouseMove(double, double)
{
    return 0;
}

int64_t KyMessageManager::mouseScroll(double, double, double)
{
    return 0;
}

int64_t KyMessageManager::keyCallback(int, int)
{
    return 0;
}
