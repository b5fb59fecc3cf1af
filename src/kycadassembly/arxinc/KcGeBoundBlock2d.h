#pragma once

#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KyExport.h"

// An axis-aligned 2D box given by its minimum and maximum corners; both corners
// are (0, 0) when default-constructed.
class KYCAD_API KcGeBoundBlock2d
{
public:
    KcGeBoundBlock2d() = default;
    virtual ~KcGeBoundBlock2d();

    // The box of two opposite corners, whatever their order.
    KcGeBoundBlock2d& set(const KcGePoint2d& point1, const KcGePoint2d& point2);
    // As above from the x and y of two 3D points; z is ignored.
    KcGeBoundBlock2d& set(const KcGePoint3d& point1, const KcGePoint3d& point2);
    KcGeBoundBlock2d& set(double x1, double y1, double x2, double y2);

    void getMinMaxPoints(KcGePoint2d& minPoint, KcGePoint2d& maxPoint) const;

private:
    KcGePoint2d mMin;
    KcGePoint2d mMax;
};
