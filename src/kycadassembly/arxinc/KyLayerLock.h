#pragma once

#include "KcDbObjectId.h"
#include "KyExport.h"

namespace Ky
{
// 1 when the entity's layer record is locked; 0 when it is not, or when the
// entity or its layer record is missing. Reads both without opening them, so
// it answers also while either is open elsewhere.
KYCAD_API int GetEntityLayerLockValue(const KcDbObjectId& entityId);
} // namespace Ky
