#pragma once

#include "KyExport.h"

namespace Ky
{
// Engine start-up on the host's thread: fills the engine state, registers
// the engine's runtime classes and creates the command runner. A second call after Ky::UnInitArx starts the
// engine again.
KYCAD_API void InitArx();
// Tells the command runner to exit (releasing every caller waiting on it)
// and destroys it.
KYCAD_API void ExitAppFuction();
// Engine shut-down: releases the engine state, the class tree with it.
KYCAD_API void UnInitArx();
} // namespace Ky
