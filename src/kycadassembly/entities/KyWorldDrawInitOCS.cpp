/*
 * A scope object that, for a normal off +Z, swaps the engine world draw's geometry for a wrapper
 * carrying a plane transform and puts the original back when destroyed. The transform is
 * planeToWorld of the normal between translations by the origin and back, so it pivots about
 * `origin` instead of the world origin.
 */
#include "KyWorldDrawInitOCS.h"

#include <cmath>

#include "KcGeMatrix3d.h"
#include "KcGiWorldDrawImp.h"
#include "KcGiWorldGeometryImpWithEcs.h"

namespace
{
// Normals within this of +Z in each coordinate are +Z.
constexpr double kNormalTolerance = 1e-6;

bool isZAxis(const KcGeVector3d& normal)
{
    return std::fabs(normal.x) <= kNormalTolerance && std::fabs(normal.y) <= kNormalTolerance &&
           std::fabs(normal.z - 1.0) <= kNormalTolerance;
}
} // namespace

bool KyWorldDrawInitOCS::planeTransform(const KcGeVector3d& normal, const KcGePoint3d& origin, KcGeMatrix3d& plane)
{
    // A +Z normal needs no transform: false here, and the constructor leaves the draw untouched.
    if (isZAxis(normal))
        return false;
    const KcGeVector3d toOrigin = origin - KcGePoint3d::kOrigin;
    plane = KcGeMatrix3d::translation(toOrigin) * KcGeMatrix3d::planeToWorld(normal) *
            KcGeMatrix3d::translation(-toOrigin);
    return true;
}

KyWorldDrawInitOCS::KyWorldDrawInitOCS(const KcGeVector3d& normal, KcGiWorldDraw* worldDraw,
                                       const KcGePoint3d& origin)
{
    KcGeMatrix3d plane;
    if (!planeTransform(normal, origin, plane))
        return;
    KcGiWorldDrawImp* engineDraw = KcGiWorldDrawImp::cast(worldDraw);
    if (!engineDraw || !engineDraw->GetGeometry())
        return;
    // The saved geometry is set only on this path; the destructor restores and deletes only when
    // it is set.
    m_worldDraw = engineDraw;
    m_savedGeometry = engineDraw->GetGeometry();
    m_ecsGeometry = new KcGiWorldGeometryImpWithEcs(*m_savedGeometry, plane, true, 1.0);
    engineDraw->SetGeometry(m_ecsGeometry);
}

KyWorldDrawInitOCS::~KyWorldDrawInitOCS()
{
    if (!m_savedGeometry)
        return;
    // The original is put back before the wrapper is deleted, so the draw never holds a freed
    // geometry.
    m_worldDraw->SetGeometry(m_savedGeometry);
    delete m_ecsGeometry;
}
