#pragma once

#include <functional>

#include "KyAppFunctionAbstract.h"

// The application services of a process with a command thread: a unit taken
// out of a display store on the command thread waits as a pushed call until
// the OpenGL thread runs the command thread's recorded work.
class KYCAD_API KyAppFunction : public KyAppFunctionAbstract
{
public:
    ~KyAppFunction() override;

    // On the command thread: pushes the removal and answers true; elsewhere
    // takes the unit out at once (KyDisplay::RemoveSpaceData).
    bool RemoveSpaceData(SpaceData::stuGraphUnit* unit, void* displayHandle) override;
    // Records `function` for the OpenGL thread's next run of the command
    // thread's work.
    virtual void pushCall(const std::function<void()>& function) = 0;
};
