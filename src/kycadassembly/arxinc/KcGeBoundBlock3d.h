#pragma once

#include "KcGePoint3d.h"
#include "KyExport.h"

// An axis-aligned 3D box given by its minimum and maximum corners; both corners
// are (0, 0, 0) when default-constructed.
class KYCAD_API KcGeBoundBlock3d
{
public:
    KcGeBoundBlock3d() = default;
    virtual ~KcGeBoundBlock3d();

    // The box of two opposite corners, whatever their order.
    KcGeBoundBlock3d& set(const KcGePoint3d& point1, const KcGePoint3d& point2);
    KcGeBoundBlock3d& set(double x1, double y1, double z1, double x2, double y2, double z2);

    void getMinMaxPoints(KcGePoint3d& minPoint, KcGePoint3d& maxPoint) const;

private:
    KcGePoint3d mMin;
    KcGePoint3d mMax;
};
