/*
 * Runs without an application thread: callbacks run at once on the caller's thread whatever async
 * says, and no thread command is ever reported.
 */
#include "KyNoAppFunction.h"

#include "KyDisplay.h"

KyNoAppFunction::~KyNoAppFunction() = default;

bool KyNoAppFunction::RemoveSpaceData(SpaceData::stuGraphUnit* unit, void* displayHandle)
{
    return KyDisplay::RemoveSpaceData(unit, displayHandle);
}

bool KyNoAppFunction::isRuningThreadCommand()
{
    return false;
}

void KyNoAppFunction::callMain(const std::function<void()>& function, bool /*async*/)
{
    function();
}
