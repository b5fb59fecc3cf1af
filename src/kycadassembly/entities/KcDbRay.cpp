/*
 * Keeps a ray as a base point and a direction under the entity read and write checks. It files
 * both after the curve's own fields, draws through the world geometry's xline call, and offers the
 * base point as its only grip.
 */
#include "KcDbRay.h"

#include "KcGiWorldDraw.h"
#include "KcGiWorldGeometryImp.h"
#include "KcRxClass.h"
#include "entities/KyCurveGeometry.h"

namespace
{
// Creates a default ray for the class registration below.
KcRxObject* newRay()
{
    return new KcDbRay();
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbRay, "KcDbCurve", &newRay, true)

KcDbRay::KcDbRay() = default;

KcDbRay::~KcDbRay() = default;

KcGePoint3d KcDbRay::basePoint() const
{
    assertReadEnabled();
    return m_basePoint;
}

KcGeVector3d KcDbRay::unitDir() const
{
    assertReadEnabled();
    return m_direction;
}

void KcDbRay::setBasePoint(const KcGePoint3d& point)
{
    assertWriteEnabled();
    m_basePoint = point;
}

void KcDbRay::setUnitDir(const KcGeVector3d& direction)
{
    assertWriteEnabled();
    // The vector is stored as given; nothing here scales it to unit length.
    m_direction = direction;
}

Kcad::ErrorStatus KcDbRay::dwgInFields(KcDbDwgFiler* filer)
{
    const Kcad::ErrorStatus status = KcDbCurve::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    // Read after the curve's fields, in the same order that dwgOutFields writes them.
    KyCurveGeometry::readPointAndDirection(filer, m_basePoint, m_direction);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbRay::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbCurve::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    KyCurveGeometry::writePointAndDirection(filer, m_basePoint, m_direction);
    return Kcad::eOk;
}

bool KcDbRay::worldDraw(KcGiWorldDraw* worldDraw)
{
    assertReadEnabled();
    if (!worldDraw)
        return false;
    // When the geometry is not a KcGiWorldGeometryImp, nothing is drawn but true is still
    // returned.
    if (KcGiWorldGeometryImp* geometry = KcGiWorldGeometryImp::cast(&worldDraw->geometry()))
        geometry->xline(m_basePoint, m_direction, 1);
    return true;
}

Kcad::ErrorStatus KcDbRay::getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>&, KcArray<int>&) const
{
    assertReadEnabled();
    // Only the base point is a grip, and the other two arrays are left untouched.
    gripPoints.append(m_basePoint);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbRay::moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset)
{
    assertWriteEnabled();
    KyCurveGeometry::moveBaseGrip(indices, offset, m_basePoint);
    return Kcad::eOk;
}
