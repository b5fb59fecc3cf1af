#pragma once

#include "KyExport.h"

namespace Ky
{
// Engine start-up on the host's thread: fills the engine state, creates the
// command runner, registers the engine's runtime classes and loads the DXF
// and DWG plug-ins found in the engine folder (a missing one is no failure).
// A second call after Ky::UnInitArx starts the engine again.
KYCAD_API void InitArx();
// Tells the command runner to exit (releasing every caller waiting on it and
// joining the command thread) and destroys it, then the jig directors and the
// jigs' shared point state (later drags make them again).
KYCAD_API void ExitAppFuction();
// Engine shut-down: stops the command machinery as ExitAppFuction does (the
// runner and its command thread use the command registry about to go),
// unloads the DXF and DWG plug-ins, then releases the engine state, the class
// tree with it.
KYCAD_API void UnInitArx();
} // namespace Ky
