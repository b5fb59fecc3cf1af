#pragma once

#include "KyExport.h"

class IKyDraw;

// Engine-wide start-up and shut-down for hosts.
// thread: the host's UI thread, which becomes the OpenGL thread.
class KYCAD_API KyDraw
{
public:
    // Starts the engine once (crash handler, kernel, runtime classes) and
    // dispatches engine event 0; later calls only replace the callback object.
    static bool InitKyDraw(IKyDraw* callback = nullptr);
    // Dispatches engine event 1 and takes the engine down; a later InitKyDraw
    // starts it again.
    static bool UnInitKyDraw();
    static bool isInitialized();
};
