#pragma once

#include "KcDbEntity.h"
#include "KyExport.h"

// The mode and the extension mask of an entity-pair intersection seen from
// the other entity of the pair.
namespace Ky
{
// 2 for 1, 1 for 2; 0, 3 and any other value unchanged.
KYCAD_API KcDb::Intersect ReverseIntersectType(KcDb::Intersect type);
// Bits 1 and 4 exchanged, bits 2 and 8 exchanged; higher bits cleared.
KYCAD_API int ReverseExtendDirection(int mask);
} // namespace Ky
