/*
 * Reports the geometric extents of a block space through six out-parameters: the space named by
 * `spaceId`, or the database's current space when that id is null. The block record is opened for
 * read and its implementation's getGeomExtents supplies the corner points.
 */
#include "KyDatabaseBound.h"

#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordImp.h"
#include "KcDbDatabase.h"
#include "KcDbExtents.h"
#include "KyArxScopeGuards.h"
#include "KyIdListDirectObject.h"

namespace Ky
{
bool GetKcDbDatabaseBound(KcDbDatabase* database, double& minX, double& minY, double& minZ, double& maxX,
                          double& maxY, double& maxZ, const KcDbObjectId& spaceId)
{
    CDisableCloseOption noCloseEvents;
    // Zeroed first, so every false return leaves all six outputs at 0.0.
    minX = minY = minZ = maxX = maxY = maxZ = 0.0;
    KcDbObjectId space = spaceId;
    // A null database with a null `spaceId` leaves no space to read, so the call returns false.
    if (space.isNull() && database)
        space = database->currentSpaceId();
    if (space.isNull())
        return false;
    KyIdListDirectReadObject reader(space);
    auto* record = KcDbBlockTableRecord::cast(reader.object());
    if (!record)
        return false;
    KcDbExtents extents;
    // A failed extents query returns false with the outputs still zero.
    if (record->getBlockTableRecordImp()->getGeomExtents(extents, true) != Kcad::eOk)
        return false;
    const KcGePoint3d low = extents.minPoint();
    const KcGePoint3d high = extents.maxPoint();
    minX = low.x;
    minY = low.y;
    minZ = low.z;
    maxX = high.x;
    maxY = high.y;
    maxZ = high.z;
    return true;
}
} // namespace Ky
