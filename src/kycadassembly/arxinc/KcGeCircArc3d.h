#pragma once

#include "KcGeCurve3d.h"
#include "KcGeVector3d.h"

// The public 3D circular arc. Its implementation carries no geometry yet: both
// forms of set have no effect.
class KYCAD_API KcGeCircArc3d : public KcGeCurve3d
{
public:
    KcGeCircArc3d();
    // Adopts `imp`, which must be a KgeCircArc3d made with new.
    explicit KcGeCircArc3d(void* imp);

    KgeCurve3d* cloneImpObject() const override;

    KcGeCircArc3d& set(const KcGePoint3d& cent, const KcGeVector3d& nrm, double radius);
    KcGeCircArc3d& set(const KcGePoint3d& cent, const KcGeVector3d& nrm, const KcGeVector3d& refVec, double radius,
                       double startAngle, double endAngle);
};
