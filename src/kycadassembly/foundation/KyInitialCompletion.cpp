/*
 * Singleton created on first getInstance and deleted by destroyInstance, after which a new one can
 * be made. RunTask calls the function with data on the caller's thread and skips an empty
 * function.
 */
#include "KyInitialCompletion.h"

KyInitialCompletion* KyInitialCompletion::s_pInstance = nullptr;

KyInitialCompletion* KyInitialCompletion::getInstance()
{
    if (!s_pInstance)
        s_pInstance = new KyInitialCompletion();
    return s_pInstance;
}

void KyInitialCompletion::destroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

void KyInitialCompletion::RunTask(const Function& function, void* data)
{
    if (function)
        function(data);
}
