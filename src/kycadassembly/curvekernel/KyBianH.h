#pragma once

#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "curvekernel/KyJhDx.h"

class KyDSz;

// Transform interface of the kernel. Curves that can change their own data
// do so only when canApplyDirectly is true; others are wrapped.
class KyBianH : public KyJhDx
{
public:
    KyBianH() = default;
    ~KyBianH() override;

    virtual bool canApplyDirectly() const;
    virtual int transformPoint(const KcGePoint3d& in, KcGePoint3d& out) const = 0;
    // -1 unless the transform maps vectors.
    virtual int transformVector(const KcGeVector3d& in, KcGeVector3d& out) const;
    // transformPoint applied to every point in place; 0.
    virtual int transformPointsInPlace(KyDSz& points) const;
    // transformPoint of each source point written to the same index of the
    // target; target points beyond the source count are left as they were.
    // `kInvalidInput` when the target holds fewer points than the source.
    virtual int transformPoints(const KyDSz& source, KyDSz& target) const;
};
