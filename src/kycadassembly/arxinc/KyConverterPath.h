#pragma once

#include "KyExport.h"
#include "KyStringA.h"

namespace Ky
{
// The path of the outside DWG-to-drawing converter: the engine folder
// (GetDllPath) and "dwg_dwb.exe" joined by one '/'. Answers 0 when that file
// exists, 1 when not; the program is never started here.
KYCAD_API int GetDwg2DwbExe(KyStringA& path);
} // namespace Ky
