#pragma once

#include "KyExport.h"

// The calling thread's roles in the engine. Every flag is false on a new thread
// until the role is assigned (the engine start-up marks the OpenGL thread, the
// command runner the command thread).
class KYCAD_API KyThreadLocal
{
public:
    static bool isOpenGlThread();
    static void setOpenGlThread(bool value = true);
    static bool isCommandThread();
    static void setCommandThread(bool value = true);
    // Nothing to prepare: the flags are thread-local.
    static void Init() {}
};
