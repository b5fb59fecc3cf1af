#include "editor/CMessageCycleDirector.h"

CMessageCycleDirector* CMessageCycleDirector::s_pInstance = nullptr;

CMessageCycleDirector* CMessageCycleDirector::getInstance()
{
    if (!s_pInstance)
        s_pInstance = new CMessageCycleDirector();
    return s_pInstance;
}

void CMessageCycleDirector::destroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

CMessageCycleDirector::~CMessageCycleDirector() = default;
