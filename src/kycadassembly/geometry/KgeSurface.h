#pragma once

#include "KcGeMatrix3d.h"
#include "geometry/KgeBox.h"
#include "geometry/KgeObjectBase.h"

// The interface of the implementation surfaces. No surface copies, transforms or
// boxes itself: copy answers null, transformBy the surface unchanged and
// boundBlock the empty box.
class KgeSurface : public KgeObject3d
{
public:
    KgeSurface* copy() const override { return nullptr; }
    virtual KgeSurface* transformBy(const KcGeMatrix3d&) { return this; }
    virtual KgeBox3d& boundBlock(KgeBox3d& box) const
    {
        box = KgeBox3d();
        return box;
    }

protected:
    KgeSurface() { setKind(Kge::kKindSurface); }
    KgeSurface(const KgeSurface&) = default;
    KgeSurface& operator=(const KgeSurface&) = default;
};

// Base of the planar implementation surfaces.
class KgePlanar : public KgeSurface
{
protected:
    KgePlanar() = default;
    KgePlanar(const KgePlanar&) = default;
    KgePlanar& operator=(const KgePlanar&) = default;
};
