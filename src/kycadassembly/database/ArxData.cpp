#include "database/ArxData.h"

#include "KySystemEventManager.h"

ArxData::ArxData()
{
    KySystemEventManager::getInstance()->RegisterReactor(&m_systemEventReactor);
}

ArxData::~ArxData()
{
    KySystemEventManager::getInstance()->RemoveReactor(&m_systemEventReactor);
}
