#include "editor/KyArxInit.h"

#include "ArxData.h"
#include "CCmdRunDirector.h"
#include "IKyDwg.h"
#include "IKyDxf.h"

namespace Ky
{
void InitArx()
{
    ArxData& data = arxData();
    data.init();
    data.registerEngineClasses();
    CCmdRunDirector::getInstance(true);
    // Missing plug-ins leave their forwarders answering "not available".
    KyDxfOpt::AtuoLoad();
    IKyDwg::AtuoLoadOdbd();
}

void ExitAppFuction()
{
    if (CCmdRunDirector* runner = CCmdRunDirector::getInstance(false))
        runner->exitApp();
    CCmdRunDirector::destroyInstance();
}

void UnInitArx()
{
    KyDxfOpt::UnLoad();
    IKyDwg::UnLoadOdbd();
    arxData().release();
}
} // namespace Ky
