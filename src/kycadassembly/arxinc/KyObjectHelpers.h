#pragma once

#include "KcArray.h"
#include "KcDbObjectId.h"
#include "KyExport.h"

class KcDbEntity;
class KcRxClass;

// Class tests of ids and the copying of extended data between entities, for
// extension code.
namespace Ky
{
// True when the object of `id` is exactly of class `cls` (isA); false for a
// null id, an id without object or a null class. The object is read without
// opening it.
KYCAD_API bool isIdType(const KcDbObjectId& id, const KcRxClass* cls);
// True when the object of `id` is of class `cls` or one derived from it
// (isKindOf); false as isIdType.
KYCAD_API bool isIdType_KindOf(const KcDbObjectId& id, const KcRxClass* cls);
// Gives every non-null entity of `targets`, in order, all the extended data
// of `source` (every application); nothing when `source` is null or has none.
// The targets must be open for write.
KYCAD_API void copEntityxData(const KcDbEntity* source, const KcArray<KcDbEntity*>& targets);
} // namespace Ky
