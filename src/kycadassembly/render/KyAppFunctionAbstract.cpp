/*
 * Keeps one process-wide instance pointer: Init sets it without deleting the old one, and
 * destroyInstance deletes it and leaves it null.
 */
#include "KyAppFunctionAbstract.h"

#include <utility>

KyAppFunctionAbstract* KyAppFunctionAbstract::s_pInstance = nullptr;

KyAppFunctionAbstract::~KyAppFunctionAbstract() = default;

void KyAppFunctionAbstract::Init(KyAppFunctionAbstract* instance)
{
    s_pInstance = instance;
}

KyAppFunctionAbstract* KyAppFunctionAbstract::getInstance()
{
    return s_pInstance;
}

void KyAppFunctionAbstract::destroyInstance()
{
    delete std::exchange(s_pInstance, nullptr);
}
