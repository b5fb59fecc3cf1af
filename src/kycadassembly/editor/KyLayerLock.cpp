/*
 * Tells whether an entity sits on a locked layer, as 1 or 0.
 */
#include "KyLayerLock.h"

#include "KcDbEntity.h"
#include "KcDbLayerTableRecord.h"
#include "KyIdListDirectObject.h"

namespace Ky
{
int GetEntityLayerLockValue(const KcDbObjectId& entityId)
{
    KcDbObjectId layerId;
    {
        KyIdListDirectReadObject entity(entityId);
        const KcDbEntity* read = KcDbEntity::cast(entity.object());
        if (!read)
            return 0;
        layerId = read->layerId();
    }
    KyIdListDirectReadObject layer(layerId);
    const KcDbLayerTableRecord* record = KcDbLayerTableRecord::cast(layer.object());
    // A layer id that reads as no layer record also gives 0.
    return record && record->isLocked() ? 1 : 0;
}
} // namespace Ky
