// The renderer's operations on a graphic unit's GPU object. No GPU object
// exists yet (no builder makes an OpenGL-object unit), so a unit holds none:
// there is nothing to release or mark, it lies at z 0 and it meets nothing.
#include "SpaceData.h"

void SpaceData::stuGraphUnit::freeDrawData() {}

void SpaceData::stuGraphUnit::markPoolDirty() {}

double SpaceData::stuGraphUnit::elevation(const stuGraphUnit*)
{
    return 0.0;
}

bool SpaceData::stuGraphUnit::isCrossRect(KyViewData*, stuGraphUnit*, double&, double&, double&, double&,
                                          const KcGeMatrix2d*)
{
    return false;
}

bool SpaceData::stuGraphUnit::isInWindow(KyViewData*, stuGraphUnit*, double&, double&, double&, double&,
                                         const KcGeMatrix2d*)
{
    return false;
}

bool SpaceData::stuGraphUnit::isNearPoint(KyViewData*, stuGraphUnit*, double, double, double, const KcGeMatrix2d*)
{
    return false;
}

bool SpaceData::stuGraphUnit::isFenceSelect(stuGraphUnit*, const KcArray<KcGePoint3d>*, const KcGeMatrix2d*)
{
    return false;
}
