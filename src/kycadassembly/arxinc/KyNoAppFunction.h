#pragma once

#include "KyAppFunctionAbstract.h"

// The application services of a process without a command thread: everything
// runs at once on the calling thread.
class KYCAD_API KyNoAppFunction : public KyAppFunctionAbstract
{
public:
    KyNoAppFunction() = default;
    KyNoAppFunction(const KyNoAppFunction&) = default;
    KyNoAppFunction(KyNoAppFunction&&) = default;
    KyNoAppFunction& operator=(const KyNoAppFunction&) = default;
    KyNoAppFunction& operator=(KyNoAppFunction&&) = default;
    ~KyNoAppFunction() override;

    // Takes the unit out of the handle's store at once (KyDisplay::RemoveSpaceData).
    bool RemoveSpaceData(SpaceData::stuGraphUnit* unit, void* displayHandle) override;

    // Always false: no command thread exists.
    bool isRuningThreadCommand() override;
    // Runs `function` at once on the calling thread, whatever `async` says; an
    // empty function throws std::bad_function_call.
    void callMain(const std::function<void()>& function, bool async) override;
};
