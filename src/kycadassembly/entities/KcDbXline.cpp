/*
 * An unbounded line kept as a base point and a direction. Most curve queries build a temporary
 * KcDbLine through the base point, reaching kHalfReach directions each way, ask it, and delete it
 * when the query returns. Offsets and transforms work instead on a carrier segment kCarrierLength
 * directions long and read the base and direction back from the result. Filing handles the curve
 * base fields, then the point, then the direction.
 */
#include "KcDbXline.h"

#include <memory>

#include "KcDbLine.h"
#include "KcGeMatrix3d.h"
#include "KcGiWorldDraw.h"
#include "KcGiWorldGeometryImp.h"
#include "KcRxClass.h"
#include "entities/KyCurveGeometry.h"

namespace
{
KcRxObject* newXline()
{
    return new KcDbXline();
}

// Half the length, in directions, of the finite line the queries use.
constexpr double kHalfReach = 1000000.0;
// The length, in directions, of the segment that carries offsets and transforms.
constexpr double kCarrierLength = 100.0;
// Both ends of both operands extended.
constexpr int kExtendBothOperands = 15;
} // namespace

KCRX_DEFINE_MEMBERS(KcDbXline, "KcDbCurve", &newXline, true)

KcDbXline::KcDbXline() = default;

KcDbXline::~KcDbXline() = default;

KcGePoint3d KcDbXline::basePoint() const
{
    assertReadEnabled();
    return m_basePoint;
}

KcGeVector3d KcDbXline::unitDir() const
{
    assertReadEnabled();
    return m_direction;
}

void KcDbXline::setBasePoint(const KcGePoint3d& point)
{
    assertWriteEnabled();
    m_basePoint = point;
}

void KcDbXline::setUnitDir(const KcGeVector3d& direction)
{
    assertWriteEnabled();
    m_direction = direction;
}

// Returns a new line that the caller owns and must delete; every caller here wraps it in a
// unique_ptr. Its ends are base ∓ direction × 1000000, so the direction's length scales the
// segment. Example: base (5,0,0) and direction (1,0,0) give ends (-999995,0,0) and (1000005,0,0).
KcDbLine* KcDbXline::getTmpLine() const
{
    const KcGeVector3d reach = m_direction * kHalfReach;
    return new KcDbLine(m_basePoint - reach, m_basePoint + reach);
}

Kcad::ErrorStatus KcDbXline::dwgInFields(KcDbDwgFiler* filer)
{
    const Kcad::ErrorStatus status = KcDbCurve::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    // The order must match dwgOutFields: point first, then direction.
    KyCurveGeometry::readPointAndDirection(filer, m_basePoint, m_direction);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbXline::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbCurve::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    KyCurveGeometry::writePointAndDirection(filer, m_basePoint, m_direction);
    return Kcad::eOk;
}

bool KcDbXline::worldDraw(KcGiWorldDraw* worldDraw)
{
    assertReadEnabled();
    if (!worldDraw)
        return false;
    // Only a KcGiWorldGeometryImp gets the xline; for other geometry nothing is drawn, yet true is
    // still returned.
    if (KcGiWorldGeometryImp* geometry = KcGiWorldGeometryImp::cast(&worldDraw->geometry()))
        geometry->xline(m_basePoint, m_direction, 0);
    return true;
}

Kcad::ErrorStatus KcDbXline::getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>&, KcArray<int>&) const
{
    assertReadEnabled();
    // The single grip is the base point; moveGripPointsAt moves it only when the first index is 0.
    gripPoints.append(m_basePoint);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbXline::moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset)
{
    assertWriteEnabled();
    KyCurveGeometry::moveBaseGrip(indices, offset, m_basePoint);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbXline::intersectWith(const KcDbEntity* other, KcDb::Intersect type,
                                           KcArray<KcGePoint3d>& points, int thisGsMarker, int otherGsMarker,
                                           int) const
{
    assertReadEnabled();
    const std::unique_ptr<KcDbLine> line(getTmpLine());
    // type is passed on, but the trailing argument is ignored and the extension is fixed to both
    // ends of both operands. Hits are found only along the temporary segment.
    return line->intersectWith(other, type, points, thisGsMarker, otherGsMarker, kExtendBothOperands);
}

Kcad::ErrorStatus KcDbXline::transformBy(const KcGeMatrix3d& transform)
{
    assertWriteEnabled();
    // Two points are transformed instead of the vector, so a translation moves the base while the
    // direction takes only the linear part. Dividing by kCarrierLength keeps any scale and does
    // not normalise. Example: base (0,0,0), direction (1,0,0), scaled by 2: the carrier end
    // (100,0,0) goes to (200,0,0), so the direction becomes (2,0,0).
    KcGePoint3d base = m_basePoint;
    KcGePoint3d carrierEnd = m_basePoint + m_direction * kCarrierLength;
    base.transformBy(transform);
    carrierEnd.transformBy(transform);
    m_basePoint = base;
    m_direction = (carrierEnd - base) / kCarrierLength;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbXline::getStartParam(double& param) const
{
    assertReadEnabled();
    // Start and end parameters and points are those of the temporary segment, at base ∓ kHalfReach
    // directions, not of an unbounded line.
    return std::unique_ptr<KcDbLine>(getTmpLine())->getStartParam(param);
}

Kcad::ErrorStatus KcDbXline::getEndParam(double& param) const
{
    assertReadEnabled();
    return std::unique_ptr<KcDbLine>(getTmpLine())->getEndParam(param);
}

Kcad::ErrorStatus KcDbXline::getStartPoint(KcGePoint3d& point) const
{
    assertReadEnabled();
    return std::unique_ptr<KcDbLine>(getTmpLine())->getStartPoint(point);
}

Kcad::ErrorStatus KcDbXline::getEndPoint(KcGePoint3d& point) const
{
    assertReadEnabled();
    return std::unique_ptr<KcDbLine>(getTmpLine())->getEndPoint(point);
}

Kcad::ErrorStatus KcDbXline::getPointAtParam(double param, KcGePoint3d& point) const
{
    assertReadEnabled();
    // Parameters map onto the temporary segment's own parametrisation, so a value means the same
    // point only while the base and direction are unchanged.
    return std::unique_ptr<KcDbLine>(getTmpLine())->getPointAtParam(param, point);
}

Kcad::ErrorStatus KcDbXline::getParamAtPoint(const KcGePoint3d& point, double& param) const
{
    assertReadEnabled();
    return std::unique_ptr<KcDbLine>(getTmpLine())->getParamAtPoint(point, param);
}

Kcad::ErrorStatus KcDbXline::getDistAtParam(double param, double& dist) const
{
    assertReadEnabled();
    return std::unique_ptr<KcDbLine>(getTmpLine())->getDistAtParam(param, dist);
}

Kcad::ErrorStatus KcDbXline::getParamAtDist(double dist, double& param) const
{
    assertReadEnabled();
    return std::unique_ptr<KcDbLine>(getTmpLine())->getParamAtDist(dist, param);
}

Kcad::ErrorStatus KcDbXline::getDistAtPoint(const KcGePoint3d& point, double& dist) const
{
    assertReadEnabled();
    return std::unique_ptr<KcDbLine>(getTmpLine())->getDistAtPoint(point, dist);
}

Kcad::ErrorStatus KcDbXline::getPointAtDist(double dist, KcGePoint3d& point) const
{
    assertReadEnabled();
    return std::unique_ptr<KcDbLine>(getTmpLine())->getPointAtDist(dist, point);
}

Kcad::ErrorStatus KcDbXline::getFirstDeriv(const KcGePoint3d& point, KcGeVector3d& deriv) const
{
    assertReadEnabled();
    return std::unique_ptr<KcDbLine>(getTmpLine())->getFirstDeriv(point, deriv);
}

Kcad::ErrorStatus KcDbXline::getFirstDeriv(double param, KcGeVector3d& deriv) const
{
    assertReadEnabled();
    return std::unique_ptr<KcDbLine>(getTmpLine())->getFirstDeriv(param, deriv);
}

Kcad::ErrorStatus KcDbXline::getClosestPointTo(const KcGePoint3d& given, KcGePoint3d& closest, bool) const
{
    assertReadEnabled();
    // The extend flag is ignored and true is always passed, so the answer may lie beyond the
    // temporary segment's ends.
    return std::unique_ptr<KcDbLine>(getTmpLine())->getClosestPointTo(given, closest, true);
}

// The carrier segment is offset, and a new xline is built from the first result's start point and
// its normalised direction. That xline is appended for the caller to own. Every offset result is
// deleted afterwards. eInvalidInput comes back when nothing was appended: either the carrier gave
// no offset or its first result was not a KcDbLine.
Kcad::ErrorStatus KcDbXline::getOffsetCurvesEx(double dist, KcArray<void*>& curves, KcGePoint3d sidePoint) const
{
    assertReadEnabled();
    const int32_t before = curves.length();
    const KcDbLine carrier(m_basePoint, m_basePoint + m_direction * kCarrierLength);
    KcArray<void*> offsets;
    carrier.getOffsetCurvesEx(dist, offsets, sidePoint);
    if (!offsets.isEmpty()) {
        if (const KcDbLine* offset = KcDbLine::cast(static_cast<KcDbEntity*>(offsets[0]))) {
            auto* xline = new KcDbXline();
            xline->m_basePoint = offset->startPoint();
            // Normalising with the global tolerance gives the new xline a unit direction, unlike
            // transformBy, which keeps the scaled length.
            xline->m_direction = (offset->endPoint() - offset->startPoint()).normal(KcGeContext::gTol);
            curves.append(xline);
        }
    }
    KyCurveGeometry::dropCurvesAfter(offsets, 0);
    return curves.length() == before ? Kcad::eInvalidInput : Kcad::eOk;
}

Kcad::ErrorStatus KcDbXline::getSplitCurves(const KcArray<KcGePoint3d>& points, KcArray<void*>& curves) const
{
    assertReadEnabled();
    // The pieces are split from the temporary segment, so the outermost pieces end at its far
    // ends.
    return std::unique_ptr<KcDbLine>(getTmpLine())->getSplitCurves(points, curves);
}

Kcad::ErrorStatus KcDbXline::getSplitCurves(const KcArray<double>& params, KcArray<void*>& curves) const
{
    assertReadEnabled();
    return std::unique_ptr<KcDbLine>(getTmpLine())->getSplitCurves(params, curves);
}
