#pragma once

#include "KyExport.h"

class KcDbDatabase;

namespace Ky
{
// The drawing of the active document (the working database of its host
// application services), or null when no document is active.
// lifetime: the document's.
KYCAD_API KcDbDatabase* kcdbCurDwg();
} // namespace Ky
