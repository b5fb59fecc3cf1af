#include "editor/KyArxInit.h"

#include "ArxData.h"
#include "CCmdRunDirector.h"
#include "KcEdImpJig.h"
#include "KcEdImpJigDrawDirector.h"
#include "KcEdImpJigDynmaicDrawDirector.h"
#include "KcEdImpJigGlobalData.h"
#include "IKyDwg.h"
#include "IKyDxf.h"

namespace Ky
{
void InitArx()
{
    ArxData& data = arxData();
    data.init();
    // The runner exists from start-up; its command thread starts with the
    // first command.
    CCmdRunDirector::getInstance(true);
    data.registerEngineClasses();
    // Missing plug-ins leave their forwarders answering "not available".
    KyDxfOpt::AtuoLoad();
    IKyDwg::AtuoLoadOdbd();
}

void ExitAppFuction()
{
    // The command thread is joined before anything it uses goes.
    if (CCmdRunDirector* runner = CCmdRunDirector::getInstance(false)) {
        runner->exitApp();
        CCmdRunDirector::destroyInstance();
    }
    KcEdImpJigDrawDirector::destroyInstance();
    KcEdImpJigMessageDirector::destroyInstance();
    KcEdImpJigDynmaicDrawDirector::destroyInstance();
    KcEdImpJigGlobalData::destroyInstance();
}

void UnInitArx()
{
    // A host that stops the engine without leaving (KyDraw::ExitApp) first
    // must find no runner of the stopped engine on the next start.
    ExitAppFuction();
    KyDxfOpt::UnLoad();
    IKyDwg::UnLoadOdbd();
    arxData().release();
}
} // namespace Ky
