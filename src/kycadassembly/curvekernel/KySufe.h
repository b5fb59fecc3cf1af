#pragma once

#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "curvekernel/KyJhDx.h"

class KyBianH;
class KyZx;

// Surface interface of the kernel; the plane KyPm (kind 0) is its only
// surface. The base answers every operation with failure.
class KySufe : public KyJhDx
{
public:
    KySufe() = default;
    ~KySufe() override;

    virtual KySufe* clone() const = 0;
    virtual int kind() const = 0;
    // -1
    virtual int transformBy(const KyBianH& transform);
    // copy null, -1
    virtual int transformedCopy(const KyBianH& transform, KySufe*& copy) const;
    // -1
    virtual int evalPoint(double u, double v, KcGePoint3d& point) const;
    // -1
    virtual int projectPoint(const KcGePoint3d& point, KcGePoint3d& foot, double& u, double& v, double& w) const;
    // false; the third argument is not read.
    virtual bool lineHitDistance(const KyZx& line, double& distance, const void* unused) const;
    // -1
    virtual int projectAlong(const KcGePoint3d& point, const KcGeVector3d& direction, KcGePoint3d& result,
                             bool planeCoords) const;
    // -1
    virtual int projectVectorAlong(const KcGeVector3d& vector, const KcGeVector3d& direction, KcGeVector3d& result,
                                   bool planeCoords) const;
    // false
    virtual bool isEqual(const KySufe& other) const;
    // -1.0
    virtual double heightBelow(const KcGePoint3d& point) const;

protected:
    KySufe(const KySufe&) = default;
    KySufe& operator=(const KySufe&) = default;
};
