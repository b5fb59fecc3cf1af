#include "editor/KyArxInit.h"

#include "ArxData.h"

namespace Ky
{
void InitArx()
{
    ArxData& data = arxData();
    data.init();
    data.registerEngineClasses();
}

void UnInitArx()
{
    arxData().release();
}
} // namespace Ky
