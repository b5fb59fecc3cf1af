#pragma once

#include "KyExport.h"

namespace Ky
{
// Engine start-up on the host's thread: fills the engine state and registers
// the engine's runtime classes. A second call after Ky::UnInitArx starts the
// engine again.
KYCAD_API void InitArx();
// Engine shut-down: releases the engine state, the class tree with it.
KYCAD_API void UnInitArx();
} // namespace Ky
