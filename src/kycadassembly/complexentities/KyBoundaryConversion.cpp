// The two conversions of hatch-from-point: XXXCDWGToGeo turns one drawing
// entity (line, arc, lightweight polyline, circle, ellipse, spline, by
// exact class) into a chain of curve-kernel curves for the tracer, and
// XXXCGeoToDWG turns one traced loop back into a loop of a hatch, in
// polyline form when every curve is straight or circular, else as typed
// edges. KyBoundaryBuilder.cpp drives both.
//
// Everything is flattened to XY; arcs and ellipses run counter-clockwise,
// with angles raised by whole kernel turns (the kernel's own 13-digit pi).
// Statuses are ints: 0, KyBoundaryStatus's or the kernel's. Ownership: a
// chain owns its curves; the edges made for a hatch loop are freed on every
// failing path and pass to the hatch only when it takes the loop.
#include "complexentities/KyBoundaryConversion.h"

#include <cmath>
#include <memory>
#include <new>

#include "KcDbArc.h"
#include "KcDbCircle.h"
#include "KcDbEllipse.h"
#include "KcDbHatch.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KcDbPolyline.h"
#include "KcDbSpline.h"
#include "KcGeCircArc2d.h"
#include "KcGeEllipArc2d.h"
#include "KcGeLinearEnt2d.h"
#include "KcGeNurbCurve2d.h"
#include "KcRxClass.h"
#include "curvekernel/KyCZSz.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyKzDXz.h"
#include "curvekernel/KySxXz.h"
#include "curvekernel/KyTyQx.h"
#include "curvekernel/KyXlLj.h"
#include "curvekernel/KyYtx.h"
#include "curvekernel/KyZx.h"

namespace
{
// Polyline vertices closer than this make no segment.
constexpr double kBoundaryVertexGap = 1e-6;
// Ellipse axes this short or shorter make no edge.
constexpr double kBoundaryShortAxis = 1e-6;
// A spline piece whose range is this close to its knots is taken whole.
constexpr double kBoundaryKnotSlack = 1e-11;
// Kernel curves whose parameters pass these are unbounded.
constexpr double kBoundaryUnbounded = 1e30;
// Angles further apart than this many turns are not raised turn by turn.
constexpr double kBoundaryMostTurns = 1000.0;

// Keeps x and y and sets z to 0; lines, arcs, circles, ellipse centres and polyline vertices pass
// through here before the kernel sees them.
KcGePoint3d flatPoint(const KcGePoint3d& point)
{
    return KcGePoint3d(point.x, point.y, 0.0);
}

// Raises `end` by whole kernel turns until it lies above `start`; false for
// angles that are not finite or too far apart to raise.
bool raiseEndAngle(double start, double& end)
{
    // NaN and infinities are refused because they would never satisfy start < end and the loop
    // below would not end; a gap of over 1000 turns would take over 1000 passes. Example: start
    // 5.0, end 1.0 is raised once by a kernel turn to about 7.2832.
    if (!std::isfinite(start) || !std::isfinite(end) || start - end > kBoundaryMostTurns * KyKernel::kTwoPi)
        return false;
    // The negated test also raises an end equal to the start, so start 0 and end 0 become one full
    // turn, not an empty sweep.
    while (!(start < end))
        end += KyKernel::kTwoPi;
    return true;
}

// Updates the chain and hands it to `chains`.
int appendChain(std::unique_ptr<KyXlLj>& chain, KyXlLjLb& chains)
{
    // The chain is updated before the list sees it. The list owns it only once append succeeds; on
    // failure the unique_ptr still frees the chain and the curves it owns.
    chain->update();
    if (chains.append(chain.get()) != 0)
        return KyBoundaryStatus::kNoMemory;
    chain.release();
    return 0;
}

// Hands a new chain holding `curve` to `chains`; the chain owns the curve.
int appendSingleCurveChain(KyQx* curve, KyXlLjLb& chains)
{
    std::unique_ptr<KyQx> held(curve);
    std::unique_ptr<KyXlLj> chain(new (std::nothrow) KyXlLj());
    if (!held || !chain || chain->appendCurve(held.get(), true) != 0)
        return KyBoundaryStatus::kNoMemory;
    // The chain now owns the curve, so the holder lets go before the chain itself is handed on.
    held.release();
    return appendChain(chain, chains);
}

// The edges made so far, freed on every path that does not hand them over.
struct BoundaryEdges
{
    KcArray<KcGeCurve2d*> curves;
    KcArray<int32_t> types;

    // Deletes only the curves still counted, so after handOver nothing the hatch took is deleted.
    ~BoundaryEdges()
    {
        for (int32_t i = 0; i < curves.length(); ++i)
            delete curves[i];
    }
    void add(KcGeCurve2d* curve, int32_t type)
    {
        curves.append(curve);
        types.append(type);
    }
    // Called only once the hatch has taken the loop; `types` is left alone since it owns nothing.
    void handOver() { curves.setLogicalLength(0); }
};

// Makes the hatch edge of a kernel ellipse arc: a circular arc edge when the kernel reports a
// circle, else an elliptical arc in XY. `type` gets the hatch edge type; on failure the result is
// null and `status` is set.
KcGeCurve2d* ellipseEdge(const KyTyQx& arc, int32_t& type, int& status)
{
    const KcGeVector3d major = arc.majorAxis();
    const KcGeVector3d minor = arc.minorAxis();
    // The z of major × minor gives the winding: positive when the minor axis lies
    // counter-clockwise from the major one.
    const double turn = major.crossProduct(minor).z;
    const KcGePoint2d centre(arc.centre().x, arc.centre().y);
    double radius = 0.0;
    if (arc.isCircle(radius)) {
        type = KcDbHatch::kCirArc;
        // The kernel's start and end parameters serve as the angles from the X axis; the arc is
        // marked clockwise when the winding is not positive.
        return new KcGeCircArc2d(centre, radius, arc.startParam(), arc.endParam(), KcGeVector2d(1.0, 0.0),
                                 !(turn > 0.0));
    }
    const double majorLength = major.length();
    const double minorLength = minor.length();
    if (!(majorLength > kBoundaryShortAxis) || !(minorLength > kBoundaryShortAxis)) {
        status = KyBoundaryStatus::kNotConvertible;
        return nullptr;
    }
    KcGeVector2d majorDirection(major.x, major.y);
    // The minor direction is rebuilt perpendicular to the major one in XY and flipped for a
    // clockwise winding, so the kernel's minor vector gives only its length.
    KcGeVector2d minorDirection(-major.y, major.x);
    if (!(turn > 0.0))
        minorDirection = -minorDirection;
    majorDirection.normalize();
    minorDirection.normalize();
    double start = arc.startParam();
    double end = arc.endParam();
    // The parameters are raised as the drawing's angles were on the way in, so the edge's end lies
    // past its start.
    if (!raiseEndAngle(start, end)) {
        status = KyBoundaryStatus::kNotConvertible;
        return nullptr;
    }
    type = KcDbHatch::kEllArc;
    return new KcGeEllipArc2d(centre, majorDirection, minorDirection, majorLength, minorLength, start, end);
}

// Copies a kernel spline into a 2D NURBS edge. When the spline's range differs from its full knot
// span (knot 0 to knot degree + count), that range is cut out first. The piece is then copied
// instead, and `cut` frees it on return.
KcGeCurve2d* splineEdge(const KyYtx& source, int& status)
{
    const KyYtx* spline = &source;
    std::unique_ptr<KyYtx> cut;
    const KyCZSz* knots = source.knots();
    const int32_t degree = source.degree();
    const int32_t count = source.controlPointCount();
    if (std::fabs(source.startParam() - knots->knotAt(0)) > kBoundaryKnotSlack ||
        std::fabs(source.endParam() - knots->knotAt(degree + count)) > kBoundaryKnotSlack) {
        KyYtx* piece = nullptr;
        // A cut that reports success but yields no piece still fails, as kNotConvertible.
        status = source.extractRange(source.startParam(), source.endParam(), piece);
        cut.reset(piece);
        if (status != 0 || !piece) {
            if (status == 0)
                status = KyBoundaryStatus::kNotConvertible;
            return nullptr;
        }
        spline = piece;
    }
    const int32_t p = spline->degree();
    const int32_t n = spline->controlPointCount();
    // n control points of degree p take n + p + 1 knots; for example, 4 points of degree 3 take 8.
    KcArray<double> knotValues(n + p + 1);
    for (int32_t i = 0; i < n + p + 1; ++i)
        knotValues.append(spline->knots()->knotAt(i));
    KcArray<KcGePoint2d> points(n);
    KcArray<double> weights;
    for (int32_t i = 0; i < n; ++i) {
        KcGePoint3d point;
        spline->controlPointAt(point, i);
        points.append(KcGePoint2d(point.x, point.y));
        // Weights are gathered only for a rational spline, so a non-rational one passes an empty
        // weight array.
        if (spline->isRational())
            weights.append(spline->weightAt(i));
    }
    auto* edge = new KcGeNurbCurve2d();
    edge->set(p, knotValues, points, weights, false);
    return edge;
}
} // namespace

// ---------------------------------------------------------------- entity to kernel

XXXCDWGToGeo::~XXXCDWGToGeo() = default;

int XXXCDWGToGeo::Convert(const KcDbObjectId& id, KyXlLjLb& chains)
{
    // A failed open and a null object both give kNotConvertible, and nothing is appended.
    KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
    if (entity.m_openStatus != Kcad::eOk || !entity.m_pObject)
        return KyBoundaryStatus::kNotConvertible;
    return ConvertEntity(*entity.m_pObject, chains);
}

int XXXCDWGToGeo::ConvertEntity(const KcDbEntity& entity, KyXlLjLb& chains)
{
    // Dispatch is on the exact class from isA, so a subclass of any of these classes falls through
    // to the final kNotConvertible.
    const KcRxClass* type = entity.isA();
    int status = 0;
    if (type == KcDbLine::desc()) {
        const auto& line = static_cast<const KcDbLine&>(entity);
        // A null KyZx from the nothrow new is caught in appendSingleCurveChain as kNoMemory.
        return appendSingleCurveChain(
            new (std::nothrow) KyZx(flatPoint(line.startPoint()), flatPoint(line.endPoint())), chains);
    }
    if (type == KcDbArc::desc()) {
        const auto& arc = static_cast<const KcDbArc&>(entity);
        const double start = arc.startAngle();
        double end = arc.endAngle();
        if (!raiseEndAngle(start, end))
            return KyBoundaryStatus::kNotConvertible;
        // The kernel arc takes its sweep, end - start, not the end angle. Example: start 6.0 and
        // end 0.5 raise end to 6.7832, giving a sweep of 0.7832.
        std::unique_ptr<KyTyQx> curve(
            new (std::nothrow) KyTyQx(arc.radius(), flatPoint(arc.center()), start, end - start, status));
        // Allocation and the kernel's own status are checked separately; on either failure the
        // unique_ptr frees what was made.
        if (!curve)
            return KyBoundaryStatus::kNoMemory;
        if (status != 0)
            return status;
        return appendSingleCurveChain(curve.release(), chains);
    }
    if (type == KcDbCircle::desc()) {
        const auto& circle = static_cast<const KcDbCircle&>(entity);
        std::unique_ptr<KyTyQx> curve(new (std::nothrow) KyTyQx(flatPoint(circle.center()), circle.radius(), status));
        if (!curve)
            return KyBoundaryStatus::kNoMemory;
        if (status != 0)
            return status;
        return appendSingleCurveChain(curve.release(), chains);
    }
    if (type == KcDbPolyline::desc()) {
        const auto& polyline = static_cast<const KcDbPolyline&>(entity);
        const uint32_t count = polyline.numVerts();
        // A polyline of 0 or 1 vertex has no segment and gives kBadCurveData.
        if (count < 2)
            return KyBoundaryStatus::kBadCurveData;
        std::unique_ptr<KyXlLj> chain(new (std::nothrow) KyXlLj());
        if (!chain)
            return KyBoundaryStatus::kNoMemory;
        // A closed polyline adds the segment from the last vertex back to vertex 0, which the
        // modulo below picks. For example, 4 vertices give 4 segments closed and 3 open.
        const uint32_t segments = polyline.isClosed() ? count : count - 1;
        for (uint32_t i = 0; i < segments; ++i) {
            KcGePoint3d start;
            KcGePoint3d end;
            double bulge = 0.0;
            polyline.getPointAt(i, start);
            polyline.getPointAt((i + 1) % count, end);
            // The bulge is that of the segment's start vertex.
            polyline.getBulgeAt(i, bulge);
            start = flatPoint(start);
            end = flatPoint(end);
            // Coincident vertices make no zero-length curve; the bulge of the skipped segment is
            // dropped with it.
            if (start.distanceTo(end) < kBoundaryVertexGap)
                continue;
            // On failure the partly built chain is freed by its unique_ptr and nothing reaches
            // `chains`.
            status = AddBulgeSegment(start, end, bulge, *chain);
            if (status != 0)
                return status;
        }
        // When every segment was skipped, the chain handed on holds no curves.
        return appendChain(chain, chains);
    }
    if (type == KcDbEllipse::desc()) {
        std::unique_ptr<KyXlLj> chain(new (std::nothrow) KyXlLj());
        if (!chain)
            return KyBoundaryStatus::kNoMemory;
        status = ConvertEllipse(entity, *chain);
        if (status != 0)
            return status;
        return appendChain(chain, chains);
    }
    if (type == KcDbSpline::desc()) {
        int degree = 0;
        bool rational = false;
        bool closed = false;
        bool periodic = false;
        KcArray<KcGePoint3d> points;
        KcArray<double> knots;
        KcArray<double> weights;
        double pointTol = 0.0;
        double knotTol = 0.0;
        if (static_cast<const KcDbSpline&>(entity).getNurbsData(degree, rational, closed, periodic, points, knots,
                                                                weights, pointTol, knotTol) != Kcad::eOk)
            return KyBoundaryStatus::kNotConvertible;
        KyYtx* spline = nullptr;
        // MakeNurbs leaves `spline` null on failure, so nothing is handed on then.
        status = MakeNurbs(degree, points, knots, weights, spline);
        if (status != 0)
            return status;
        return appendSingleCurveChain(spline, chains);
    }
    return KyBoundaryStatus::kNotConvertible;
}

int XXXCDWGToGeo::ConvertEllipse(const KcDbEntity& entity, KyXlLj& chain)
{
    const auto& ellipse = static_cast<const KcDbEllipse&>(entity);
    const KcGeVector3d given = ellipse.majorAxis();
    const KcGeVector3d major(given.x, given.y, 0.0);
    // The minor axis is the flattened major axis turned a quarter turn counter-clockwise and
    // scaled by the radius ratio. For example, major (4, 0) with ratio 0.5 gives minor (0, 2). The
    // ellipse's normal is not read.
    const KcGeVector3d minor = KcGeVector3d(-major.y, major.x, 0.0) * ellipse.radiusRatio();
    const double start = ellipse.startAngle();
    double end = ellipse.endAngle();
    if (!raiseEndAngle(start, end))
        return KyBoundaryStatus::kNotConvertible;
    std::unique_ptr<KyTyQx> curve(new (std::nothrow) KyTyQx(flatPoint(ellipse.center()), major, minor, start, end));
    if (!curve || chain.appendCurve(curve.get(), true) != 0)
        return KyBoundaryStatus::kNoMemory;
    curve.release();
    return 0;
}

int XXXCDWGToGeo::MakeNurbs(int degree, const KcArray<KcGePoint3d>& controlPoints, const KcArray<double>& knots,
                            const KcArray<double>& weights, KyYtx*& spline)
{
    spline = nullptr;
    const int32_t n = controlPoints.length();
    // Knots 0 to n are read below, so n control points need at least n + 1 knots.
    if (n >= knots.length() || degree < 1 || degree > 9)
        return KyBoundaryStatus::kBadCurveData;
    // A weight for every control point or none.
    const bool rational = !weights.isEmpty();
    if (rational && weights.length() != n)
        return KyBoundaryStatus::kBadCurveData;
    int status = 0;
    std::unique_ptr<KyCZSz> knotVector(new (std::nothrow) KyCZSz(degree, n, status));
    if (!knotVector)
        return KyBoundaryStatus::kNoMemory;
    if (status != 0)
        return status;
    // Only knots 0 through n are copied; any further input knots are not read.
    for (int32_t i = 0; i <= n; ++i)
        knotVector->setKnot(i, knots[i]);
    std::unique_ptr<KyKzDXz> points(new (std::nothrow) KyKzDXz());
    std::unique_ptr<KySxXz> pointWeights(rational ? new (std::nothrow) KySxXz() : nullptr);
    if (!points || (rational && !pointWeights))
        return KyBoundaryStatus::kNoMemory;
    for (int32_t i = 0; i < n; ++i) {
        const double w = rational ? weights[i] : 1.0;
        const KcGePoint3d& p = controlPoints[i];
        // Each stored point is the control point times its weight, the homogeneous form.
        // Non-rational points are multiplied by 1 and stored unchanged.
        if (points->append(KcGePoint3d(p.x * w, p.y * w, p.z * w)) != 0 ||
            (rational && pointWeights->append(w) != 0))
            return KyBoundaryStatus::kNoMemory;
    }
    // The spline takes its parts over, also when it fails.
    std::unique_ptr<KyYtx> made(new (std::nothrow)
                                    KyYtx(knotVector.get(), points.get(), pointWeights.get(), status));
    if (!made)
        return KyBoundaryStatus::kNoMemory;
    // The releases come straight after construction and before the status check, because the
    // spline holds the parts even when it fails. Leaving them in the unique_ptrs as well would
    // free them twice.
    knotVector.release();
    points.release();
    pointWeights.release();
    // A failed spline is freed by `made` along with the parts it took, and `spline` stays null.
    if (status != 0)
        return status;
    spline = made.release();
    return 0;
}

int XXXCDWGToGeo::AddBulgeSegment(const KcGePoint3d& start, const KcGePoint3d& end, double bulge, KyXlLj& chain)
{
    std::unique_ptr<KyQx> curve;
    // Bulge 0 and non-finite bulges go straight to a line segment.
    if (bulge != 0.0 && std::isfinite(bulge)) {
        int status = 0;
        std::unique_ptr<KyTyQx> arc(new (std::nothrow) KyTyQx(start, end, bulge, KcGeVector3d::kZAxis, status));
        if (!arc)
            return KyBoundaryStatus::kNoMemory;
        // The kernel builds an arc for every bulge; one too flat to have a
        // sweep, or whose centre runs off to infinity, cannot stand as an arc.
        const KcGePoint3d& centre = arc->centre();
        if (status == 0 && !arc->isDegenerate() && std::isfinite(centre.x) && std::isfinite(centre.y))
            curve = std::move(arc);
    }
    // Reached for bulge 0, for non-finite bulges and for arcs refused above; a refused arc is
    // freed as `arc` leaves scope.
    if (!curve)
        curve.reset(new (std::nothrow) KyZx(start, end));
    if (!curve || chain.appendCurve(curve.get(), true) != 0)
        return KyBoundaryStatus::kNoMemory;
    curve.release();
    return 0;
}

// ---------------------------------------------------------------- kernel to hatch

XXXCGeoToDWG::~XXXCGeoToDWG() = default;

// Null curves, unbounded rays or lines, non-circular ellipses and every other kind send the chain
// to edge form; an empty chain counts as polyline form.
bool XXXCGeoToDWG::IsPolylineChain(const KyXlLj& chain)
{
    for (int32_t i = 0; i < chain.count(); ++i) {
        const KyQx* curve = chain.curveAt(i);
        if (!curve)
            return false;
        const int kind = curve->kind();
        if (kind == KyCurveKind::kSegment)
            continue;
        if (kind == KyCurveKind::kRay || kind == KyCurveKind::kLine) {
            // A ray or line counts only when both of its parameters lie strictly inside ±1e30.
            if (curve->startParam() > -kBoundaryUnbounded && curve->endParam() < kBoundaryUnbounded)
                continue;
            return false;
        }
        double radius = 0.0;
        const auto* arc = dynamic_cast<const KyTyQx*>(curve);
        // Circularity is asked of a KyTyQx only, so any other curve type that is not a segment,
        // ray or line fails here.
        if (!arc || !arc->isCircle(radius))
            return false;
    }
    return true;
}

int XXXCGeoToDWG::ChainToPolyline(const KyXlLj& chain, KcArray<KcGePoint2d>& vertices, KcArray<double>& bulges)
{
    for (int32_t i = 0; i < chain.count(); ++i) {
        KcGePoint3d points[2];
        double pieceBulges[2] = {0.0, 0.0};
        int count = 0;
        // Convert calls this only after IsPolylineChain, which has already refused null curves.
        const int status = chain.curveAt(i)->toBulgeVertex(points, pieceBulges, count);
        if (status != 0)
            return status;
        // Each curve gives up to two vertex and bulge pairs, appended in chain order.
        for (int k = 0; k < count; ++k) {
            vertices.append(KcGePoint2d(points[k].x, points[k].y));
            bulges.append(pieceBulges[k]);
        }
    }
    // A closed chain wraps back to its first vertex, so only an open chain needs its final end
    // point. That point's bulge is 0, as no segment starts there.
    if ((chain.flags() & KyChainFlag::kClosed) == 0 && chain.count() > 0) {
        KcGePoint3d end;
        const int status = chain.curveAt(chain.count() - 1)->endPoint(end);
        if (status != 0)
            return status;
        vertices.append(KcGePoint2d(end.x, end.y));
        bulges.append(0.0);
    }
    return 0;
}

int XXXCGeoToDWG::Convert(const KyXlLj& chain, int32_t loopType, KcDbHatch& hatch) const
{
    if (IsPolylineChain(chain)) {
        KcArray<KcGePoint2d> vertices;
        KcArray<double> bulges;
        const int status = ChainToPolyline(chain, vertices, bulges);
        if (status != 0)
            return status;
        return hatch.appendLoop(loopType + KcDbHatch::kLoopPolyline, vertices, bulges);
    }
    // Declared before the loop so that each early return below frees the edges made so far.
    BoundaryEdges edges;
    for (int32_t i = 0; i < chain.count(); ++i) {
        const KyQx* curve = chain.curveAt(i);
        // A null curve is treated as kOther and ends in kNotConvertible.
        const int kind = curve ? curve->kind() : KyCurveKind::kOther;
        int status = 0;
        if (kind == KyCurveKind::kSegment || kind == KyCurveKind::kRay || kind == KyCurveKind::kLine) {
            KcGePoint3d start;
            KcGePoint3d end;
            // Either point's failure returns the kernel's status before any edge is made for this
            // curve.
            if ((status = curve->startPoint(start)) != 0 || (status = curve->endPoint(end)) != 0)
                return status;
            edges.add(new KcGeLineSeg2d(KcGePoint2d(start.x, start.y), KcGePoint2d(end.x, end.y)), KcDbHatch::kLine);
        } else if (kind == KyCurveKind::kEllipse) {
            int32_t type = 0;
            KcGeCurve2d* edge = ellipseEdge(static_cast<const KyTyQx&>(*curve), type, status);
            if (!edge)
                return status;
            edges.add(edge, type);
        } else if (kind == KyCurveKind::kSpline) {
            KcGeCurve2d* edge = splineEdge(static_cast<const KyYtx&>(*curve), status);
            if (!edge)
                return status;
            edges.add(edge, KcDbHatch::kSpline);
        } else {
            return KyBoundaryStatus::kNotConvertible;
        }
    }
    // A chain without curves gives no loop.
    if (edges.curves.isEmpty())
        return KyBoundaryStatus::kNotConvertible;
    const Kcad::ErrorStatus status = hatch.appendLoop(loopType, edges.curves, edges.types);
    // Only a loop the hatch accepts has its edges handed over; on any other status the destructor
    // frees them.
    if (status == Kcad::eOk)
        edges.handOver();
    return status;
}
