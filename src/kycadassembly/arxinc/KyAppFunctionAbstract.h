#pragma once

#include <functional>

#include "KyExport.h"
#include "SpaceData.h"

// The services the renderer and the display store need from the application
// that hosts the engine: taking a graphic unit out of a display store safely,
// telling whether a command runs on the command thread, and running work on
// the OpenGL thread. The application installs one object at start-up with
// Init and deletes it with destroyInstance at shut-down.
// thread: Init and destroyInstance on the host's thread, with no lock, before
// the first view is made and after the kernel has shut down.
class KYCAD_API KyAppFunctionAbstract
{
public:
    virtual ~KyAppFunctionAbstract();

    // Takes `unit` out of the display store of `displayHandle`; true when done
    // (or arranged to be done on the OpenGL thread).
    virtual bool RemoveSpaceData(SpaceData::stuGraphUnit* unit, void* displayHandle) = 0;
    // Whether a command is now running on the command thread.
    virtual bool isRuningThreadCommand() = 0;
    // Runs `function` on the OpenGL thread. async false: the caller waits until
    // it has run; async true: it is queued and the caller goes on. On the
    // OpenGL thread itself it runs at once.
    virtual void callMain(const std::function<void()>& function, bool async) = 0;

    // Installs `instance`; one installed before is neither deleted nor returned.
    static void Init(KyAppFunctionAbstract* instance);
    // The installed object, or null before Init and after destroyInstance.
    // lifetime: until destroyInstance.
    static KyAppFunctionAbstract* getInstance();
    // Deletes the installed object, if any, and leaves none installed.
    static void destroyInstance();

private:
    static KyAppFunctionAbstract* s_pInstance;
};
