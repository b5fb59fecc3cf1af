/*
 * KcDbLine stores two 3D endpoints and answers the curve interface from them. Reads assert read
 * access and writes assert write access. Parameter and distance queries work on the XY projection
 * through segment() and the KyCurveGeometry helpers, with parameter 0 at the start and 1 at the
 * end. Derived curves, whether offsets or split pieces, are new heap KcDbLine objects appended as
 * void* for the caller to own.
 */
#include "KcDbLine.h"

#include <memory>
#include <set>

#include "KcDbDwgFiler.h"
#include "KcGeLineSeg2d.h"
#include "KcGeMatrix3d.h"
#include "KcGiWorldDraw.h"
#include "KcGiWorldGeometry.h"
#include "KcRxClass.h"
#include "KyBase.h"
#include "KyNumeric.h"
#include "entities/KyCurveGeometry.h"

using namespace KyCurveGeometry;

namespace
{
// Factory given to the class registration below, creating an empty line.
KcRxObject* newLine()
{
    return new KcDbLine();
}

// How far, in lengths of the line, the closest-point query extends it.
constexpr double kExtendFactor = 100000000.0;
} // namespace

// Registers KcDbLine under the parent name "KcDbCurve" with newLine as its factory.
KCRX_DEFINE_MEMBERS(KcDbLine, "KcDbCurve", &newLine, true)

KcDbLine::KcDbLine() : KcDbCurve(&m_imp), m_imp(this) {}

// The endpoints are stored as given; equal ends are not rejected here.
KcDbLine::KcDbLine(const KcGePoint3d& start, const KcGePoint3d& end)
    : KcDbCurve(&m_imp), m_start(start), m_end(end), m_imp(this)
{
}

// Runs before the members are destroyed, so the embedded implementation is released while it still
// exists.
KcDbLine::~KcDbLine()
{
    releaseEmbeddedImpObject();
}

// Drops both z values, so every query built on this ignores height.
KcGeLineSeg2d KcDbLine::segment() const
{
    return KcGeLineSeg2d(xy(m_start), xy(m_end));
}

KcGePoint3d KcDbLine::startPoint() const
{
    assertReadEnabled();
    return m_start;
}

KcGePoint3d KcDbLine::endPoint() const
{
    assertReadEnabled();
    return m_end;
}

Kcad::ErrorStatus KcDbLine::setStartPoint(const KcGePoint3d& point)
{
    assertWriteEnabled();
    m_start = point;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbLine::setEndPoint(const KcGePoint3d& point)
{
    assertWriteEnabled();
    m_end = point;
    return Kcad::eOk;
}

// Reads base curve fields, then start, then end: the same order dwgOutFields writes them.
Kcad::ErrorStatus KcDbLine::dwgInFields(KcDbDwgFiler* filer)
{
    const Kcad::ErrorStatus status = KcDbCurve::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    filer->readPoint3d(&m_start);
    filer->readPoint3d(&m_end);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbLine::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbCurve::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    filer->writePoint3d(m_start);
    filer->writePoint3d(m_end);
    return Kcad::eOk;
}

// A null draw context draws nothing and returns false.
bool KcDbLine::worldDraw(KcGiWorldDraw* worldDraw)
{
    assertReadEnabled();
    if (!worldDraw)
        return false;
    worldDraw->geometry().line(m_start, m_end);
    return true;
}

// Grip indices are fixed: 0 start, 1 end, 2 midpoint. moveGripPointsAt depends on this order.
Kcad::ErrorStatus KcDbLine::getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>&, KcArray<int>&) const
{
    assertReadEnabled();
    gripPoints.append(m_start);
    gripPoints.append(m_end);
    gripPoints.append(KcGePoint3d((m_start.x + m_end.x) / 2.0, (m_start.y + m_end.y) / 2.0,
                                  (m_start.z + m_end.z) / 2.0));
    return Kcad::eOk;
}

// Only the first index counts. The midpoint grip moves both ends, so the line is translated; any
// index other than 0, 1 or 2 changes nothing.
Kcad::ErrorStatus KcDbLine::moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset)
{
    assertWriteEnabled();
    if (indices.isEmpty())
        return Kcad::eOk;
    const int index = indices[0];
    if (index == 0 || index == 2)
        m_start += offset;
    if (index == 1 || index == 2)
        m_end += offset;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbLine::getGeomExtents(KcDbExtents& extents, bool) const
{
    assertReadEnabled();
    extents.set(m_start, m_end);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbLine::transformBy(const KcGeMatrix3d& transform)
{
    assertWriteEnabled();
    m_start.transformBy(transform);
    m_end.transformBy(transform);
    return Kcad::eOk;
}

// Modes not listed add no points and still return eOk.
Kcad::ErrorStatus KcDbLine::getOsnapPoints(KcDb::OsnapMode mode, int, const KcGePoint3d& pickPoint,
                                           const KcGePoint3d& lastPoint, const KcGeMatrix3d&,
                                           KcArray<KcGePoint3d>& snapPoints, KcArray<int>&) const
{
    assertReadEnabled();
    switch (mode) {
    case KcDb::kOsModeEnd:
        snapPoints.append(m_start);
        snapPoints.append(m_end);
        break;
    case KcDb::kOsModeMid:
        snapPoints.append(KcGePoint3d((m_start.x + m_end.x) / 2.0, (m_start.y + m_end.y) / 2.0,
                                      (m_start.z + m_end.z) / 2.0));
        break;
    case KcDb::kOsModePerp: {
        KcGePoint3d foot;
        // The foot comes from the bounded segment, so a last point beyond an end gives a foot
        // clamped to that end.
        if (getClosestPointTo(lastPoint, foot, false) != Kcad::eOk)
            break;
        // The foot is kept only if the step from the last point to it meets the line at a right
        // angle within kDblEpsilon, so a clamped foot is usually dropped.
        if (KyT::IsEqualInline((lastPoint - foot).angleTo(m_start - m_end), KyBase::kPIDiv2, KyBase::kDblEpsilon))
            snapPoints.append(foot);
        break;
    }
    case KcDb::kOsModeNear: {
        KcGePoint3d nearest;
        if (getClosestPointTo(pickPoint, nearest, false) == Kcad::eOk)
            snapPoints.append(nearest);
        break;
    }
    default:
        break;
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbLine::Mirror(KcGePoint3d first, KcGePoint3d second)
{
    assertWriteEnabled();
    // Two equal points define no mirror line.
    if (first.isEqualTo(second, KcGeContext::gTol))
        return Kcad::eInvalidInput;
    const KcGeMatrix3d mirror = KcGeMatrix3d::mirroring(first, second);
    m_start.transformBy(mirror);
    m_end.transformBy(mirror);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbLine::getStartParam(double& param) const
{
    assertReadEnabled();
    param = 0.0;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbLine::getEndParam(double& param) const
{
    assertReadEnabled();
    param = 1.0;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbLine::getStartPoint(KcGePoint3d& point) const
{
    assertReadEnabled();
    point = m_start;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbLine::getEndPoint(KcGePoint3d& point) const
{
    assertReadEnabled();
    point = m_end;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbLine::getPointAtParam(double param, KcGePoint3d& point) const
{
    assertReadEnabled();
    return pointAtParam(segment(), param, point);
}

Kcad::ErrorStatus KcDbLine::getParamAtPoint(const KcGePoint3d& point, double& param) const
{
    assertReadEnabled();
    return paramAtPoint(segment(), point, param);
}

Kcad::ErrorStatus KcDbLine::getDistAtParam(double param, double& dist) const
{
    assertReadEnabled();
    return distAtParam(segment(), param, dist);
}

Kcad::ErrorStatus KcDbLine::getParamAtDist(double dist, double& param) const
{
    assertReadEnabled();
    return paramAtDist(segment(), dist, param);
}

Kcad::ErrorStatus KcDbLine::getDistAtPoint(const KcGePoint3d& point, double& dist) const
{
    assertReadEnabled();
    return distAtPoint(segment(), point, dist);
}

// Read access is checked inside the two calls it makes.
Kcad::ErrorStatus KcDbLine::getPointAtDist(double dist, KcGePoint3d& point) const
{
    double param = 0.0;
    const Kcad::ErrorStatus status = getParamAtDist(dist, param);
    if (status != Kcad::eOk)
        return status;
    return getPointAtParam(param, point);
}

Kcad::ErrorStatus KcDbLine::getFirstDeriv(const KcGePoint3d& point, KcGeVector3d& deriv) const
{
    assertReadEnabled();
    return firstDerivAtPoint(segment(), point, deriv);
}

Kcad::ErrorStatus KcDbLine::getFirstDeriv(double param, KcGeVector3d& deriv) const
{
    assertReadEnabled();
    return firstDeriv(segment(), param, deriv);
}

Kcad::ErrorStatus KcDbLine::getClosestPointTo(const KcGePoint3d& given, KcGePoint3d& closest, bool extend) const
{
    assertReadEnabled();
    KcGePoint2d start = xy(m_start);
    KcGePoint2d end = xy(m_end);
    // Stretches the segment by kExtendFactor lengths at each end in place of an infinite line:
    // (0,0)-(1,0) becomes (-1e8,0)-(1e8+1,0). A zero-length line stays a point.
    if (extend) {
        const KcGeVector2d reach = (end - start) * kExtendFactor;
        start -= reach;
        end += reach;
    }
    return closestPoint(KcGeLineSeg2d(start, end), given, closest);
}

Kcad::ErrorStatus KcDbLine::getOffsetCurvesEx(double dist, KcArray<void*>& curves, KcGePoint3d sidePoint) const
{
    assertReadEnabled();
    // The offset runs in the XY plane: a line whose projection is a point has
    // no side to offset toward.
    if (m_start.isEqualTo(m_end, KcGeContext::gTol) || xy(m_start).isEqualTo(xy(m_end), KcGeContext::gTol))
        return Kcad::eOffsetNotPossible;
    const KcGeVector3d along = m_end - m_start;
    // The line's direction turned a quarter turn in XY. It is flipped to face sidePoint, then
    // scaled to dist: along (1,0) gives (0,1), and a side point below the line flips it to (0,-1).
    KcGeVector3d across(-along.y, along.x, 0.0);
    if ((sidePoint - m_start).dotProduct(across) < 0.0)
        across = -across;
    across = across.normal(KcGeContext::gTol) * dist;
    curves.append(new KcDbLine(m_start + across, m_end + across));
    return Kcad::eOk;
}

// The first point that has no parameter aborts with its status before any piece is appended.
Kcad::ErrorStatus KcDbLine::getSplitCurves(const KcArray<KcGePoint3d>& points, KcArray<void*>& curves) const
{
    KcArray<double> params;
    for (int32_t i = 0; i < points.length(); ++i) {
        double param = 0.0;
        const Kcad::ErrorStatus status = getParamAtPoint(points[i], param);
        if (status != Kcad::eOk)
            return status;
        params.append(param);
    }
    return getSplitCurves(params, curves);
}

Kcad::ErrorStatus KcDbLine::getSplitCurves(const KcArray<double>& params, KcArray<void*>& curves) const
{
    assertReadEnabled();
    // The set sorts the parameters and drops duplicates. For example, {0.5, 0.25, 0.5} cuts at
    // 0.25 and 0.5, giving three lines.
    const std::set<double> ascending(params.asArrayPtr(), params.asArrayPtr() + params.length());
    KcArray<KcGePoint3d> cuts;
    cuts.append(m_start);
    for (double param : ascending) {
        KcGePoint3d cut;
        const Kcad::ErrorStatus status = getPointAtParam(param, cut);
        if (status != Kcad::eOk)
            return status;
        cuts.append(cut);
    }
    cuts.append(m_end);
    // Pieces are appended only after every cut point was found, so a failure leaves curves
    // untouched.
    for (int32_t i = 1; i < cuts.length(); ++i)
        curves.append(new KcDbLine(cuts[i - 1], cuts[i]));
    return Kcad::eOk;
}

// A straight line needs only its two ends, so the spacing argument is ignored.
Kcad::ErrorStatus KcDbLine::getSamplePoints(double, KcArray<KcGePoint3d>& points, KcArray<double>& params) const
{
    assertReadEnabled();
    points.append(m_start);
    points.append(m_end);
    params.append(0.0);
    params.append(1.0);
    return Kcad::eOk;
}
