#pragma once

#include "KyExport.h"

// The OpenGL window support of the views. Process-wide start and stop of GLFW.
class KYCAD_API KyOpenGLWindows
{
public:
    // Starts GLFW and asks for OpenGL 3.3 core contexts. False when GLFW was
    // already started here, or when it cannot start (no display).
    // thread: OpenGL thread only.
    static bool InitOpenGL();
    // Stops GLFW when InitOpenGL started it. thread: OpenGL thread only.
    static void UnInitOpenGL();
    static bool isInitialized();
};
