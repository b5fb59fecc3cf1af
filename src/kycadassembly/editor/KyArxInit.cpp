#include "editor/KyArxInit.h"

#include "ArxData.h"
#include "CCmdRunDirector.h"

namespace Ky
{
void InitArx()
{
    ArxData& data = arxData();
    data.init();
    data.registerEngineClasses();
    CCmdRunDirector::getInstance(true);
}

void ExitAppFuction()
{
    if (CCmdRunDirector* runner = CCmdRunDirector::getInstance(false))
        runner->exitApp();
    CCmdRunDirector::destroyInstance();
}

void UnInitArx()
{
    arxData().release();
}
} // namespace Ky
