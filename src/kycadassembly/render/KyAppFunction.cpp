/*
 * Routes the removal of a view's space data: on the command thread it is queued through pushCall,
 * elsewhere done at once.
 */
#include "KyAppFunction.h"

#include "KyDisplay.h"
#include "KyThreadLocal.h"

KyAppFunction::~KyAppFunction() = default;

bool KyAppFunction::RemoveSpaceData(SpaceData::stuGraphUnit* unit, void* displayHandle)
{
    if (KyThreadLocal::isCommandThread()) {
        pushCall([unit, displayHandle] { KyDisplay::RemoveSpaceData(unit, displayHandle); });
        return true;
    }
    return KyDisplay::RemoveSpaceData(unit, displayHandle);
}
