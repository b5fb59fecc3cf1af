#include "KyMessageManager.h"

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
