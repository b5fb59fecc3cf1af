#pragma once

#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KyExport.h"

class KcGeMatrix3d;
class KcGiWorldDraw;
class KcGiWorldDrawImp;
class KcGiWorldGeometryImp;
class KcGiWorldGeometryImpWithEcs;

// The object-coordinate-system guard: while it lives, an entity whose geometry
// lies in the plane of `normal` (text, multi-line text) draws with plane
// coordinates. When the normal is not +Z (within 1e-6 per coordinate) and
// the world draw is the engine's, the guard puts a geometry with the
// transform from that plane, turned about `origin`, in the world draw's place
// and puts the previous geometry back at its end. Otherwise it does nothing.
class KYCAD_API KyWorldDrawInitOCS
{
public:
    // lifetime of `worldDraw`: at least the guard's.
    KyWorldDrawInitOCS(const KcGeVector3d& normal, KcGiWorldDraw* worldDraw, const KcGePoint3d& origin);
    virtual ~KyWorldDrawInitOCS();
    KyWorldDrawInitOCS(const KyWorldDrawInitOCS&) = delete;
    KyWorldDrawInitOCS& operator=(const KyWorldDrawInitOCS&) = delete;

    // The transform the guard installs for `normal` about `origin`; false,
    // leaving `plane` alone, for a normal it takes as +Z.
    static bool planeTransform(const KcGeVector3d& normal, const KcGePoint3d& origin, KcGeMatrix3d& plane);

private:
    KcGiWorldGeometryImp* m_savedGeometry = nullptr;
    KcGiWorldGeometryImpWithEcs* m_ecsGeometry = nullptr;
    KcGiWorldDrawImp* m_worldDraw = nullptr;
};
