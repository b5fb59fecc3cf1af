#pragma once

#include "KyExport.h"

namespace Ky
{
// Kernel start-up, in this order: the engine folder, the logger, the kernel
// record's work folder, code-page data file and fonts, GLFW, then the engine's
// start-up listener on the event manager.
// thread: the host's UI thread.
KYCAD_API void InitKernel();
// Kernel shut-down: releases the foundation's singletons in a fixed order; the
// logger becomes the fallback. Init and UnInit may alternate in one process.
KYCAD_API void UnInitKernel();
} // namespace Ky
