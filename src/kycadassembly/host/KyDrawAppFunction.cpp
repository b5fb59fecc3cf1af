/*
 * Keeps one process-wide installed hook object, plus the editor globals that KyDrawAppFunction
 * creates and deletes. Init stores a pointer that getIntance returns. Each concrete destructor
 * clears it only when it is the installed object, so destroying any other instance leaves the
 * installed one in place. ReleaseGlobalVariables deletes and nulls both globals, so a later
 * InitializeGlobalVariables makes new ones.
 */
#include "host/KyDrawAppFunction.h"

#include "editor/KyAppFuctionDocDataContainer.h"
#include "editor/KyDrawGridEdit.h"

namespace
{
KyAppFuctionDocDataContainer* g_docData = nullptr;
KyDrawGridEditRegistrar* g_gridEditRegistrar = nullptr;
} // namespace

KyDrawAppFunctionAbstract* KyDrawAppFunctionAbstract::s_pInstance = nullptr;

void KyDrawAppFunctionAbstract::Init(KyDrawAppFunctionAbstract* instance)
{
    s_pInstance = instance;
}

KyDrawAppFunctionAbstract* KyDrawAppFunctionAbstract::getIntance()
{
    return s_pInstance;
}

KyDrawAppFunction::~KyDrawAppFunction()
{
    if (KyDrawAppFunctionAbstract::getIntance() == this)
        KyDrawAppFunctionAbstract::Init(nullptr);
}

KyDrawNoAppFunction::~KyDrawNoAppFunction()
{
    if (KyDrawAppFunctionAbstract::getIntance() == this)
        KyDrawAppFunctionAbstract::Init(nullptr);
}

void KyDrawAppFunction::InitializeGlobalVariables()
{
    // Each global is made only when absent, so a repeated call keeps the existing objects instead
    // of replacing or leaking them.
    if (!g_docData)
        g_docData = new KyAppFuctionDocDataContainer();
    if (!g_gridEditRegistrar)
        g_gridEditRegistrar = new KyDrawGridEditRegistrar();
}

void KyDrawAppFunction::ReleaseGlobalVariables()
{
    delete g_docData;
    g_docData = nullptr;
    delete g_gridEditRegistrar;
    g_gridEditRegistrar = nullptr;
}

KyAppFuctionDocDataContainer* KyDrawAppFunction::docDataContainer()
{
    return g_docData;
}
