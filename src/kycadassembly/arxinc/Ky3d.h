#pragma once

#include "KyExport.h"

namespace Ky3d
{
// True while the engine draws in 3D mode. thread: set and read on the drawing thread.
KYCAD_API extern bool _ky_is3D;
} // namespace Ky3d
