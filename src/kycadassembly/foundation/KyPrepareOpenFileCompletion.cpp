/*
 * Singleton created on first getInstance and deleted by destroyInstance, which resets the pointer
 * so a later call makes a new one. RunTask runs the function synchronously with data and ignores
 * an empty function.
 */
#include "KyPrepareOpenFileCompletion.h"

KyPrepareOpenFileCompletion* KyPrepareOpenFileCompletion::s_pInstance = nullptr;

KyPrepareOpenFileCompletion* KyPrepareOpenFileCompletion::getInstance()
{
    if (!s_pInstance)
        s_pInstance = new KyPrepareOpenFileCompletion();
    return s_pInstance;
}

void KyPrepareOpenFileCompletion::destroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

void KyPrepareOpenFileCompletion::RunTask(const Function& function, void* data)
{
    if (function)
        function(data);
}
