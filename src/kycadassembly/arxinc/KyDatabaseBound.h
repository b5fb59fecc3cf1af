#pragma once

#include "KcDbObjectId.h"
#include "KyExport.h"

class KcDbDatabase;

namespace Ky
{
// The box of the geometry of a block table record (null `spaceId`: the
// database's current space), from its cached extents when they are valid.
// The six outputs start at 0 and stay so when the result is false: no
// space, or no entity of it gives extents. Reads without opening the record
// and without close-time processing.
KYCAD_API bool GetKcDbDatabaseBound(KcDbDatabase* database, double& minX, double& minY, double& minZ, double& maxX,
                                    double& maxY, double& maxZ, const KcDbObjectId& spaceId);
} // namespace Ky
