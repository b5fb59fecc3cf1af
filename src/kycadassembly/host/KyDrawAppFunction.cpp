#include "host/KyDrawAppFunction.h"

#include "editor/KyAppFuctionDocDataContainer.h"

namespace
{
KyAppFuctionDocDataContainer* g_docData = nullptr;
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
    if (!g_docData)
        g_docData = new KyAppFuctionDocDataContainer();
}

void KyDrawAppFunction::ReleaseGlobalVariables()
{
    delete g_docData;
    g_docData = nullptr;
}

KyAppFuctionDocDataContainer* KyDrawAppFunction::docDataContainer()
{
    return g_docData;
}
