#pragma once

#include <functional>

#include "KyNativeWindow.h"

struct GLFWwindow;

// The windowing-system side of the view windows, and the wake-up of the
// OpenGL thread. The window calls need GLFW started; they run on the OpenGL
// thread. Only X11 is served: a host without an X server cannot embed a view.
namespace KyPlatform
{
// The native window of a GLFW window; null for null.
KyNativeWindow NativeWindowOf(GLFWwindow* window);

// Makes `child` a child of `parent` at (x, y) in the parent and waits until
// the server has done it. False, leaving `child` where it was, when `parent`
// or `child` is null or names no live window, or when the server reports any
// error while reparenting; never ends the process on such an error.
bool MakeChildWindow(KyNativeWindow child, KyNativeWindow parent, int x, int y);

// Whether `window` is shown on screen (it and all its ancestors mapped).
// False for null or a window that no longer exists.
bool IsWindowViewable(KyNativeWindow window);

// Maps `window` without waiting for it to become visible (its parent may not
// be shown). Nothing for null.
void MapWindowWithoutWaiting(KyNativeWindow window);

// The hook that wakes the OpenGL thread from its event wait.
using OpenGlThreadWakeHook = std::function<void()>;

// Installs `hook` and returns the one it replaces; an empty hook makes the
// wake a no-op. thread: any.
OpenGlThreadWakeHook SetOpenGlThreadWakeHook(OpenGlThreadWakeHook hook);

// Calls the installed hook; nothing when none is installed. The hook runs
// outside the lock that guards it. thread: any.
void WakeOpenGlThread();
} // namespace KyPlatform
