// The implementation NURBS curve (KgeNurbCurve3d): queries (evaluation, the
// interval, closure, boxes, arc length by Gauss-Legendre, projection by Newton
// steps from seeds), sampling, the fit data it carries, setDefinition and the
// edits of control points, weights and knots. The numeric core is elsewhere:
// KgeNurbEval (spans and basis functions, read through a KgeNurbData view of
// the curve's own arrays) and KgeNurbRefine (refinement, clamping, trimming,
// normaliseEnds), whose pieces take the allocator of KgeLCAllocator.
// Invariants: every definition is stored normalised and clamped, and a setter
// refuses, changing nothing, NaN or infinite points, weights and knots and
// counts that do not agree; a curve without a usable definition is never read
// outside its arrays. Changing the definition drops the fit data. A
// non-rational 2-D curve moves in x and y only. Far from the origin a curve is
// sampled near it and moved back, so that rounding does not swamp the flatness
// tests.
#include "geometry/KgeNurbCurve3d.h"

#include <algorithm>
#include <cmath>

#include "geometry/KgeGeometryHelpers.h"
#include "geometry/KgeLCAllocator.h"
#include "geometry/KgeNurbData.h"
#include "geometry/KgeNurbEval.h"
#include "geometry/KgeNurbRefine.h"

namespace
{
// Two points (or a vector and zero) closer than this are the same.
constexpr double kZeroLength = 1e-10;
// Far-from-origin limit of the sampler (squared distance of the first control
// point): beyond it the curve is sampled near the origin and moved back, so the
// flatness tests do not drown in the coordinates' rounding.
constexpr double kFarFromOriginSquared = 1e10;
// Sampling tolerance floor and its share of the control box.
constexpr double kMinSampleTolerance = 5e-10;
// With a positive approxEps the sampling tolerance never falls below this share of the largest
// control-box side: a side of 200 gives at least 2e-6.
constexpr double kSampleShare = 1e-8;
// The share used when approxEps is 0: a side of 200 gives a tolerance of 0.2.
constexpr double kDefaultSampleShare = 1e-3;
// Knots closer than this are clamped ends whatever the definition's tolerance.
constexpr double kClampFloor = 1e-8;
// The knot tolerance given to knots stored without control points.
constexpr double kDefaultKnotTolerance = 1e-9;

// Nodes and weights of 6-point Gauss-Legendre quadrature on [-1, 1].
constexpr double kGaussNodes[3] = {0.2386191860831969, 0.6612093864662645, 0.9324695142031521};
// Each weight serves both the plus and the minus node. The three weights sum to 1, so the six
// points weigh 2 in total, the length of [-1, 1].
constexpr double kGaussWeights[3] = {0.4679139345726910, 0.3607615730481386, 0.1713244923791704};
// Equal pieces of each knot span in a length integration.
constexpr int kLengthPiecesPerSpan = 10;
// Newton steps of the projection, and the seeds it starts from.
constexpr int kMaxNewtonSteps = 50;
// Only the nearest seeds, after sorting by distance, start Newton runs.
constexpr int kMaxProjectionSeeds = 8;

// Takes the largest of the three extents, so a curve that is flat in one axis still gets a scale
// from the others.
double largestSide(const KgeBox3d& box)
{
    return std::max(box.maxX - box.minX, std::max(box.maxY - box.minY, box.maxZ - box.minZ));
}

KcGeInterval boundedInterval(double lower, double upper)
{
    KcGeInterval interval = kgeUnboundedInterval();
    interval.setBounded(lower, upper);
    return interval;
}
// NaN or infinite points, weights and knots are refused by every setter: the
// sampler would otherwise split such a curve to its depth limit.
bool allFinite(const KcArray<KcGePoint3d>& points)
{
    for (int i = 0; i < points.length(); ++i)
        if (!isFinitePoint(points[i]))
            return false;
    return true;
}

bool allFinite(const KcArray<double>& values)
{
    for (int i = 0; i < values.length(); ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

bool allFinite(const KgeKnotVector& knots)
{
    for (int i = 0; i < knots.length(); ++i)
        if (!std::isfinite(knots[i]))
            return false;
    return true;
}
} // namespace

// The fit tolerance starts at kZeroLength and the knots at kDefaultKnotTolerance. The interval
// starts unbounded, so the start and end parameters come from the knots until a definition bounds
// it.
KgeNurbCurve3d::KgeNurbCurve3d(int dimension)
    : m_dimension(dimension), m_fitTol(kZeroLength), m_knots(kDefaultKnotTolerance), m_interval(kgeUnboundedInterval())
{
}

// Example: degree 3 with 5 control points needs 9 knots and either no weights or exactly 5.
// evaluateAt, the box, length, sampling and projection check this before reading the arrays.
bool KgeNurbCurve3d::hasUsableDefinition() const
{
    const int n = m_points.length();
    return m_degree >= 0 && n >= m_degree + 1 && m_knots.length() == n + m_degree + 1 &&
           (m_weights.isEmpty() || m_weights.length() == n);
}

// Passes pointers to the curve's own knot, point and weight arrays, with their lengths, to data.
void KgeNurbCurve3d::viewDefinition(KgeNurbData& data) const
{
    data.setView(m_knots.data(), m_knots.length(), m_points.asArrayPtr(), m_points.length(), m_weights.asArrayPtr(),
                 m_weights.length());
}

// Keeps the tolerance of the old interval while dropping its bounds.
void KgeNurbCurve3d::makeIntervalUnbounded()
{
    const double tolerance = m_interval.tolerance();
    m_interval = KcGeInterval();
    m_interval.setTolerance(tolerance);
}

// Requires degree + 2 knots, so that knots[degree] exists with at least one knot after it.
bool KgeNurbCurve3d::knotBoundsReadable() const
{
    return !m_points.isEmpty() && m_degree >= 0 && m_knots.length() >= m_degree + 2;
}

// Gives 0.0 when the knots are not readable. Example: degree 3, knots {0,0,0,0,1,1,1,1} and 4
// points give lower 0 (knots[3]) and upper 1 (knots[4]).
double KgeNurbCurve3d::lowerKnot() const
{
    return knotBoundsReadable() ? m_knots[m_degree] : 0.0;
}

double KgeNurbCurve3d::upperKnot() const
{
    const int n = m_points.length();
    return knotBoundsReadable() && n < m_knots.length() ? m_knots[n] : 0.0;
}

// A bound set on the interval takes precedence over the knot bound.
double KgeNurbCurve3d::startParam() const
{
    return m_interval.isBoundedBelow() ? m_interval.lowerBound() : lowerKnot();
}

double KgeNurbCurve3d::endParam() const
{
    return m_interval.isBoundedAbove() ? m_interval.upperBound() : upperKnot();
}

// A periodic curve reports the first and last entries of the whole knot vector, which lie beyond
// knots[degree] and knots[n].
double KgeNurbCurve3d::knotStart() const
{
    return m_periodic && knotBoundsReadable() ? m_knots.first() : lowerKnot();
}

double KgeNurbCurve3d::knotEnd() const
{
    return m_periodic && knotBoundsReadable() ? m_knots.last() : upperKnot();
}

double KgeNurbCurve3d::readParam(double param) const
{
    const double b = m_knots.first();
    const double c = m_knots.last();
    if (b > c)
        return 0.0;
    if ((param < b || param > c) && c > b && isClosedWithin(m_fitTol))
        param += std::ceil((b - param) / (c - b)) * (c - b);
    return std::min(std::max(param, b), c);
}

// Writes order + 1 values, the point followed by the derivatives up to order, so out must hold
// order + 1 entries. No parameter wrapping and no usable-definition check happen here;
// lengthInDomain calls this directly with parameters already inside the spans.
void KgeNurbCurve3d::evaluate(double param, int order, KcGePoint3d* out) const
{
    if (m_knots.isEmpty() || !out || order < 0)
        return;
    KgeNurbData view;
    viewDefinition(view);
    evalDerivs(view, param, out, order + 1, m_knots.tolerance());
}

// Without a usable definition, out is left untouched and the answer is false.
bool KgeNurbCurve3d::evaluateAt(double param, int order, KcGePoint3d* out) const
{
    if (!hasUsableDefinition())
        return false;
    evaluate(readParam(param), order, out);
    return true;
}

// For an unusable curve the default-constructed point is returned.
KcGePoint3d KgeNurbCurve3d::evalPointAt(double param) const
{
    KcGePoint3d pnt;
    evaluateAt(param, 0, &pnt);
    return pnt;
}

bool KgeNurbCurve3d::evalPoint(double param, KcGePoint3d& pnt) const
{
    pnt = evalPointAt(param);
    return true;
}

// Order 0 or below returns true with deriv untouched. Orders above 3 are capped, so order 5 yields
// the third derivative; values has room for the point and three derivatives. The answer is always
// true, even when evaluateAt refused.
bool KgeNurbCurve3d::evalDeriv(double param, int order, KcGeVector3d& deriv) const
{
    if (order <= 0)
        return true;
    const int k = std::min(order, 3);
    KcGePoint3d values[4];
    evaluateAt(param, k, values);
    deriv = values[k].asVector();
    return true;
}

// An out-of-range index gives the default-constructed point.
KcGePoint3d KgeNurbCurve3d::getControlPointAt(int index) const
{
    if (index < 0 || index >= m_points.length())
        return KcGePoint3d();
    return m_points[index];
}

// A bad index or a non-finite point changes nothing. Otherwise the fit data is dropped, since it
// would no longer describe the edited control points.
void KgeNurbCurve3d::setControlPointAt(int index, const KcGePoint3d& pnt)
{
    if (index < 0 || index >= m_points.length() || !isFinitePoint(pnt))
        return;
    purgeFitData();
    m_points[index] = pnt;
}

void KgeNurbCurve3d::getInterval(KcGeInterval& interval) const
{
    // The bounds may both be 0 for a curve without readable knots.
    interval.setBounded(startParam(), endParam());
}

// Only fully bounded intervals are accepted. Inside the knot range any such interval is taken; a
// closed curve takes any bounded interval, since readParam wraps it by periods. Example with knots
// 0..1: [0.2, 0.8] is always taken, and [-0.5, 0.5] only when the curve is closed.
bool KgeNurbCurve3d::setInterval(const KcGeInterval& interval)
{
    if (!interval.isBoundedBelow() || !interval.isBoundedAbove())
        return false;
    if ((interval.lowerBound() >= lowerKnot() && interval.upperBound() <= upperKnot()) || isClosedWithin(m_fitTol)) {
        m_interval = interval;
        return true;
    }
    return false;
}

// The curve counts as closed when it is periodic and its interval lies exactly on knots[degree]
// and knots[n], or when its first and last control points coincide within tol.
bool KgeNurbCurve3d::isClosedWithin(const KcGeTol& tol) const
{
    if (m_knots.isEmpty() || !hasUsableDefinition())
        return false;
    const int n = m_points.length();
    if (m_periodic && m_interval.lowerBound() == m_knots[m_degree] && m_interval.upperBound() == m_knots[n])
        return true;
    return pointsEqual3d(m_points.first(), m_points.last(), tol);
}

// Fit points that close within tol decide only when the interval matches the knot range exactly;
// otherwise the evaluated end and start points decide.
bool KgeNurbCurve3d::isClosed(const KcGeTol& tol) const
{
    if (m_knots.isEmpty() || !hasUsableDefinition())
        return false;
    const int n = m_points.length();
    if (!m_fitPoints.isEmpty() && pointsEqual3d(m_fitPoints.first(), m_fitPoints.last(), tol) &&
        m_interval.lowerBound() == m_knots[m_degree] && m_interval.upperBound() == m_knots[n])
        return true;
    return pointsEqual3d(endPoint(), startPoint(), tol);
}

KgeCurve3d* KgeNurbCurve3d::transformBy(const KcGeMatrix3d& mat)
{
    // Fit data is kept only for a similarity without perspective: then the fit points and the
    // control points move together and the tangents turn. Any other matrix drops the fit data
    // before the control points move.
    if (!m_fitPoints.isEmpty() && isSimilarity(mat, kZeroLength) && !hasPerspective(mat, kZeroLength)) {
        for (KcGePoint3d& pnt : m_fitPoints)
            pnt = transformPointProjective(pnt, mat);
        for (KcGePoint3d& pnt : m_points)
            pnt = transformPointProjective(pnt, mat);
        // Each tangent keeps its length: it is transformed, normalised, then multiplied by its old
        // length. Example: under a scale by 2, a tangent of length 3 becomes 6, then 1, then 3
        // again. A zero tangent stays zero.
        for (KcGeVector3d* tangent : {&m_startTangent, &m_endTangent}) {
            const double length = tangent->length();
            tangent->transformBy(mat);
            int status = 0;
            normalise3dStatus(*tangent, kZeroLength, status);
            *tangent *= length;
        }
        return this;
    }
    purgeFitData();
    // Without knots there is nothing to move.
    if (m_knots.isEmpty())
        return this;
    // Rational and three-dimensional curves apply the full projective map to each control point.
    if (!m_weights.isEmpty() || m_dimension == 3) {
        for (KcGePoint3d& pnt : m_points)
            pnt = transformPointProjective(pnt, mat);
        return this;
    }
    // A non-rational 2-D curve applies only the affine x and y rows: z stays as stored and the
    // perspective row is ignored.
    for (KcGePoint3d& pnt : m_points) {
        const double x = mat(0, 0) * pnt.x + mat(0, 1) * pnt.y + mat(0, 3);
        const double y = mat(1, 0) * pnt.x + mat(1, 1) * pnt.y + mat(1, 3);
        pnt.x = x;
        pnt.y = y;
    }
    return this;
}

KgeBox3d KgeNurbCurve3d::boundBlockInRange(const KcGeInterval& range, const KcGeMatrix3d* coordSystem) const
{
    if (!hasUsableDefinition())
        return KgeBox3d();
    // If the range does not overlap the curve's interval, the box is empty.
    KcGeInterval common = kgeUnboundedInterval();
    if (!intersectIntervals(range, ownInterval(), common))
        return KgeBox3d();
    // A closed curve may run past its knots (wrapping by periods): the piece is
    // then the whole curve.
    const double start = lowerKnot();
    const double end = upperKnot();
    const double tol = m_knots.tolerance();
    if (common.lowerBound() < start - tol || common.upperBound() > end + tol)
        common.setBounded(start, end);
    KgeNurbData view;
    viewDefinition(view);
    KgeNurbData piece(&kgeSharedAllocator());
    // The guard clears the piece's storage on every return below; the piece draws that storage
    // from the shared allocator.
    KgeNurbDataGuard clearPiece(piece);
    const KcGePoint3d* points = m_points.asArrayPtr();
    int count = m_points.length();
    // When extraction fails, the box falls back to all control points of the curve.
    if (extractSubCurve(view, common.lowerBound(), common.upperBound(), piece, coordSystem == nullptr, tol)) {
        points = piece.points;
        count = piece.numPoints;
    }
    if (!coordSystem)
        return controlBox(points, count);
    // The frame is inverted so that control points are mapped from world coordinates into the
    // system; a singular frame gives the empty box.
    KcGeMatrix3d toSystem = *coordSystem;
    if (!invertInPlace(toSystem))
        return KgeBox3d();
    KgeBox3d box;
    for (int i = 0; i < count; ++i) {
        const KcGePoint3d mapped = transformPointProjective(points[i], toSystem);
        box.addPoint(mapped.x, mapped.y, mapped.z);
    }
    return box;
}

KcGeInterval KgeNurbCurve3d::ownInterval() const
{
    KcGeInterval interval = kgeUnboundedInterval();
    getInterval(interval);
    return interval;
}

// Covers the whole curve in world coordinates.
KgeBox3d& KgeNurbCurve3d::boundBlock(KgeBox3d& box) const
{
    box = boundBlockInRange(kgeUnboundedInterval(), nullptr);
    return box;
}

// Requires the same dynamic type, kind, dimension, periodic flag and reserved flag, then equal
// interval bounds and equal counts. Control points compare within kZeroLength rather than tol,
// weights must be exactly equal, and knots compare within tol.equalPoint().
bool KgeNurbCurve3d::isEqualTo(const KgeCurve3d& other, const KcGeTol& tol) const
{
    const auto* that = dynamic_cast<const KgeNurbCurve3d*>(&other);
    if (!that || kind() != that->kind() || m_dimension != that->m_dimension || m_periodic != that->m_periodic ||
        m_reserved != that->m_reserved)
        return false;
    int degreeA = 0, degreeB = 0;
    bool rationalA = false, rationalB = false, periodicA = false, periodicB = false;
    KgeKnotVector knotsA, knotsB;
    KcArray<KcGePoint3d> pointsA, pointsB;
    KcArray<double> weightsA, weightsB;
    getDefinitionData(degreeA, rationalA, periodicA, knotsA, pointsA, weightsA);
    that->getDefinitionData(degreeB, rationalB, periodicB, knotsB, pointsB, weightsB);
    if (!lowerBoundsEqual(m_interval, that->m_interval) || !upperBoundsEqual(m_interval, that->m_interval))
        return false;
    if (degreeA != degreeB || pointsA.length() != pointsB.length() || weightsA.length() != weightsB.length() ||
        knotsA.length() != knotsB.length())
        return false;
    for (int i = 0; i < pointsA.length(); ++i)
        if (pointsA[i].distanceTo(pointsB[i]) > kZeroLength)
            return false;
    for (int i = 0; i < weightsA.length(); ++i)
        if (weightsA[i] != weightsB[i])
            return false;
    for (int i = 0; i < knotsA.length(); ++i)
        if (std::fabs(knotsA[i] - knotsB[i]) > tol.equalPoint())
            return false;
    return true;
}

// Integrates the speed |C'(u)| over [a, b], span by span between knots[degree] and knots[n]. Each
// span, clipped to [a, b], is cut into 10 pieces, and each piece gets 6-point Gauss-Legendre.
// Example: a line with speed 2 on span [0, 1]: each piece has half-width 0.05 and weighted sum 2 *
// 2 = 4, so 0.2 per piece and 2 for the span.
double KgeNurbCurve3d::lengthInDomain(double a, double b) const
{
    double total = 0.0;
    const int n = m_points.length();
    KcGePoint3d values[2];
    for (int span = m_degree; span < n; ++span) {
        const double x0 = std::max(a, m_knots[span]);
        const double x1 = std::min(b, m_knots[span + 1]);
        // Skips spans outside [a, b] and empty spans from repeated knots.
        if (!(x1 > x0))
            continue;
        const double piece = (x1 - x0) / kLengthPiecesPerSpan;
        for (int i = 0; i < kLengthPiecesPerSpan; ++i) {
            const double mid = x0 + (i + 0.5) * piece;
            const double half = piece / 2.0;
            double sum = 0.0;
            for (int g = 0; g < 3; ++g) {
                for (double side : {-1.0, 1.0}) {
                    evaluate(mid + side * kGaussNodes[g] * half, 1, values);
                    sum += kGaussWeights[g] * values[1].asVector().length();
                }
            }
            total += sum * half;
        }
    }
    return total;
}

// Counts whole periods from the lower knot, then integrates the rest. Example with knots 0..1 and
// total L: 2.3 gives 2L plus the length over [0, 0.3]; -0.4 gives -L plus the length over [0,
// 0.6]. The min keeps rounding from pushing the rest past the upper knot.
double KgeNurbCurve3d::lengthFromStart(double param, double total) const
{
    const double start = lowerKnot();
    const double period = upperKnot() - start;
    const double turns = std::floor((param - start) / period);
    const double rest = std::min(param - turns * period, start + period);
    return turns * total + lengthInDomain(start, rest);
}

// The result is signed: negative when toParam is below fromParam. Equal parameters, an unusable
// curve or an empty knot range give 0.
double KgeNurbCurve3d::length(double fromParam, double toParam) const
{
    if (!hasUsableDefinition() || fromParam == toParam)
        return 0.0;
    const double sign = toParam < fromParam ? -1.0 : 1.0;
    double lo = std::min(fromParam, toParam);
    double hi = std::max(fromParam, toParam);
    const double start = lowerKnot();
    const double end = upperKnot();
    if (!(end > start))
        return 0.0;
    // On a closed curve, parameters past the knots count whole turns. An open curve instead clamps
    // both parameters to the knot range, so [-1, 0.5] on knots 0..1 measures [0, 0.5].
    if ((lo < start || hi > end) && isClosedWithin(m_fitTol)) {
        const double total = lengthInDomain(start, end);
        return sign * (lengthFromStart(hi, total) - lengthFromStart(lo, total));
    }
    lo = std::min(std::max(lo, start), end);
    hi = std::min(std::max(hi, start), end);
    return sign * lengthInDomain(lo, hi);
}

// Walks the chord lengths of a sampling until the walked length first exceeds length, then
// interpolates linearly inside that chord. Example, forward from 0 with chords of length 1 at
// params 0, 0.5, 1 and length 1.5: the second chord takes the walk from 1 to 2, giving 0.5 + 0.5 *
// 0.5 / 1 = 0.75. If the walk never exceeds length, the interval end (forward) or start (backward)
// is returned.
double KgeNurbCurve3d::paramAtLength(double fromParam, double length, bool forward) const
{
    const KcGeInterval interval = ownInterval();
    const double lower = interval.lowerBound();
    const double upper = interval.upperBound();
    KcArray<KcGePoint3d> points;
    KcArray<double> params;
    if (forward) {
        // approxEps 1e-10 is positive, so the tolerance becomes max(1e-8 of the largest
        // control-box side, 5e-10).
        getSamplePoints(fromParam, upper, 1e-10, points, &params);
        double walked = 0.0;
        for (int i = 1; i < points.length(); ++i) {
            const double before = walked;
            walked += points[i - 1].distanceTo(points[i]);
            if (walked > length) {
                // Reached only when walked equals before yet exceeds length, that is, a
                // zero-length chord with a negative length; returning here avoids dividing by
                // zero.
                if (walked == before)
                    return params[i - 1];
                return params[i - 1] + (params[i] - params[i - 1]) * (length - before) / (walked - before);
            }
        }
        return upper;
    }
    // The backward walk samples with approxEps 0, so at the default share of the control box, and
    // walks from the end of that sampling towards lower.
    getSamplePoints(lower, fromParam, 0.0, points, &params);
    double walked = 0.0;
    for (int i = points.length() - 1; i > 0; --i) {
        const double before = walked;
        walked += points[i].distanceTo(points[i - 1]);
        if (walked > length) {
            if (walked == before)
                return params[i];
            return params[i] - (params[i] - params[i - 1]) * (length - before) / (walked - before);
        }
    }
    return lower;
}

// A non-finite approxEps answers false; an unusable curve answers true with nothing appended. A
// negative approxEps is used with its sign removed: -0.01 gives 0.01. Zero gives 1e-3 of the
// largest control-box side; a positive value gives the larger of approxEps and 1e-8 of that side.
// Either is then raised to at least 5e-10. Example: side 200 and approxEps 1e-12 give 2e-6.
bool KgeNurbCurve3d::getSamplePoints(double fromParam, double toParam, double approxEps, KcArray<KcGePoint3d>& points,
                                     KcArray<double>* params) const
{
    if (!std::isfinite(approxEps))
        return false;
    if (!hasUsableDefinition())
        return true;
    double eps = -approxEps;
    bool farCheck = true;
    if (approxEps >= 0.0) {
        const double side = largestSide(controlBox(m_points.asArrayPtr(), m_points.length()));
        eps = approxEps == 0.0 ? side * kDefaultSampleShare : std::max(side * kSampleShare, approxEps);
        eps = std::max(eps, kMinSampleTolerance);
        // A control box of zero size, where all control points coincide, turns off farCheck; the
        // sampling is then just the two end points.
        farCheck = side != 0.0;
    }
    return sampleWithTolerance(fromParam, toParam, eps, farCheck, points, params);
}

bool KgeNurbCurve3d::sampleWithTolerance(double fromParam, double toParam, double eps, bool farCheck,
                                         KcArray<KcGePoint3d>& points, KcArray<double>* params) const
{
    // A knot range of kZeroLength or less appends nothing and answers true.
    const double span = upperKnot() - lowerKnot();
    if (!(span > kZeroLength))
        return true;
    // A reversed range on a closed curve is read as running forward across the seam: with span 1,
    // from 0.8 to 0.2 becomes 0.8 to 1.2.
    if (fromParam > toParam && isClosedWithin(KcGeTol(eps))) {
        while (toParam < fromParam)
            toParam += span;
    }
    KcGePoint3d origin = m_points.first();
    // A non-rational 2D curve moves only in x and y.
    if (m_dimension == 2 && m_weights.isEmpty())
        origin.z = 0.0;
    // The copy is sampled near the origin and its points moved back; translation leaves the
    // parameters unchanged. The copy drops its fit data so the shift moves only its control
    // points. z is zeroed above because a non-rational 2-D transform ignores z: a kept z would be
    // added back by the return shift, and the copy's first point would stay far away, repeating
    // this step.
    if (farCheck && origin.lengthSqrd() > kFarFromOriginSquared) {
        KgeNurbCurve3d nearOrigin(*this);
        nearOrigin.purgeFitData();
        nearOrigin.transformBy(translationMatrix(-origin.asVector()));
        const int first = points.length();
        if (!nearOrigin.sampleWithTolerance(fromParam, toParam, eps, farCheck, points, params))
            return false;
        const KcGeMatrix3d back = translationMatrix(origin.asVector());
        for (int i = first; i < points.length(); ++i)
            points[i] = transformPointProjective(points[i], back);
        return true;
    }
    // The generic curve sampler subdivides with eps.
    if (farCheck)
        return KgeCurve3d::getSamplePoints(fromParam, toParam, eps, points, params);
    // Reached only with farCheck off: the sampling is the two end points, and the answer is false
    // when either is not finite.
    const KcGePoint3d start = evalPointAt(fromParam);
    const KcGePoint3d end = evalPointAt(toParam);
    if (!isFinitePoint(start) || !isFinitePoint(end))
        return false;
    points.append(start);
    points.append(end);
    if (params) {
        params->append(fromParam);
        params->append(toParam);
    }
    return true;
}

// The curve argument and the tolerance are not used. The range bounds default to the curve's own
// interval, and a reversed range is swapped. Seeds are the nearest points on the chords of a
// coarse sampling plus both ends, sorted by distance. The nearest eight run Newton on f(u) = (C(u)
// - P) . C'(u), with each step clamped to [lo, hi]. The answer is true for any usable curve.
bool KgeNurbCurve3d::projectToCurve(const KgeCurve3d&, const KcGePoint3d& pnt, double& param,
                                    const KcGeInterval* range, const KcGeTol&) const
{
    if (!hasUsableDefinition())
        return false;
    const KcGeInterval own = ownInterval();
    double lo = range && range->isBoundedBelow() ? range->lowerBound() : own.lowerBound();
    double hi = range && range->isBoundedAbove() ? range->upperBound() : own.upperBound();
    if (lo > hi)
        std::swap(lo, hi);

    // Seeds: the nearest points of the chords of a coarse sampling.
    struct Seed
    {
        double param;
        double distance;
    };
    KcArray<Seed> seeds;
    KcArray<KcGePoint3d> samples;
    KcArray<double> sampleParams;
    // When lo equals hi no sampling happens, and only the two end seeds remain.
    if (hi > lo)
        getSamplePoints(lo, hi, 0.0, samples, &sampleParams);
    for (int i = 0; i + 1 < samples.length(); ++i) {
        const KcGeVector3d chord = samples[i + 1] - samples[i];
        const double chordSquared = chord.lengthSqrd();
        // A zero-length chord seeds at its first sample. Example: a chord from (0,0,0) to (2,0,0)
        // with P at (1.5,1,0) gives t = 0.75, so the seed parameter lies three quarters along the
        // chord's parameters.
        double t = chordSquared > 0.0 ? (pnt - samples[i]).dotProduct(chord) / chordSquared : 0.0;
        t = std::min(std::max(t, 0.0), 1.0);
        const KcGePoint3d onChord = samples[i] + chord * t;
        seeds.append(Seed{sampleParams[i] + t * (sampleParams[i + 1] - sampleParams[i]), onChord.distanceTo(pnt)});
    }
    seeds.append(Seed{lo, evalPointAt(lo).distanceTo(pnt)});
    seeds.append(Seed{hi, evalPointAt(hi).distanceTo(pnt)});
    std::sort(seeds.begin(), seeds.end(), [](const Seed& a, const Seed& b) { return a.distance < b.distance; });

    // Near the foot point the distance changes far below its own rounding, so
    // each Newton run keeps its converged parameter; only whole runs compare by
    // distance (the seed's own point wins when a run went astray).
    double bestParam = lo;
    double bestDistance = -1.0;
    KcGePoint3d values[3];
    const int tries = std::min(seeds.length(), kMaxProjectionSeeds);
    for (int s = 0; s < tries; ++s) {
        double u = seeds[s].param;
        for (int step = 0; step < kMaxNewtonSteps; ++step) {
            evaluateAt(u, 2, values);
            const KcGeVector3d offset = values[0] - pnt;
            const KcGeVector3d d1 = values[1].asVector();
            const KcGeVector3d d2 = values[2].asVector();
            const double f = offset.dotProduct(d1);
            double slope = d1.dotProduct(d1) + offset.dotProduct(d2);
            // Near a distance maximum the full Newton slope turns negative; the
            // first-order slope still steps towards a minimum.
            if (!(slope > 0.0))
                slope = d1.dotProduct(d1);
            if (!(slope > 0.0))
                break;
            const double next = std::min(std::max(u - f / slope, lo), hi);
            // Stops when a step shrinks below 1e-15 relative to the parameter, with an absolute
            // floor of 1e-15 near zero.
            if (std::fabs(next - u) <= 1e-15 * std::max(1.0, std::fabs(u)))
                break;
            u = next;
        }
        const double seedDistance = evalPointAt(seeds[s].param).distanceTo(pnt);
        double distance = evalPointAt(u).distanceTo(pnt);
        // A run that ended farther from P than its seed, by more than a relative 1e-12, falls back
        // to the seed's parameter.
        if (distance > seedDistance * (1.0 + 1e-12)) {
            u = seeds[s].param;
            distance = seedDistance;
        }
        if (bestDistance < 0.0 || distance < bestDistance) {
            bestDistance = distance;
            bestParam = u;
        }
    }
    param = bestParam;
    return true;
}

bool KgeNurbCurve3d::projectToCurveNoRange(const KgeCurve3d& curve, const KcGePoint3d& pnt, double& param,
                                           const KcGeTol& tol) const
{
    return projectToCurve(curve, pnt, param, nullptr, tol);
}

bool KgeNurbCurve3d::closestParam(const KcGePoint3d& pnt, const KcGeInterval* range, double& param) const
{
    // Without a range, the search covers the curve's own interval.
    const KcGeInterval searched = range ? *range : ownInterval();
    return projectToCurve(*this, pnt, param, &searched, kgeZeroTol());
}

bool KgeNurbCurve3d::paramOf(const KcGePoint3d& pnt, double& param) const
{
    return projectToCurveNoRange(*this, pnt, param, kgeZeroTol());
}

KcGePoint3d KgeNurbCurve3d::closestPointTo(const KgeCurve3d&, const KcGePoint3d& pnt) const
{
    // Searches the whole knot range, not the interval set by setInterval; a failed search gives
    // the default-constructed point.
    const KcGeInterval domain = boundedInterval(lowerKnot(), upperKnot());
    double param = 0.0;
    if (!closestParam(pnt, &domain, param))
        return KcGePoint3d();
    return evalPointAt(param);
}

bool KgeNurbCurve3d::evalStartPoint(KcGePoint3d& pnt) const
{
    pnt = startPoint();
    return true;
}

bool KgeNurbCurve3d::evalEndPoint(KcGePoint3d& pnt) const
{
    pnt = endPoint();
    return true;
}

// Fit data ------------------------------------------------------------------

int KgeNurbCurve3d::numFitPoints() const
{
    return m_fitPoints.length();
}

bool KgeNurbCurve3d::getFitPointAt(int index, KcGePoint3d& pnt) const
{
    if (index < 0 || index >= m_fitPoints.length())
        return false;
    pnt = m_fitPoints[index];
    return true;
}

bool KgeNurbCurve3d::getFitTolerance(KcGeTol& tol) const
{
    // tol is written even without fit points; the answer says whether any fit points exist.
    tol = m_fitTol;
    return !m_fitPoints.isEmpty();
}

bool KgeNurbCurve3d::getFitTangentsAndFlags(KcGeVector3d& startTangent, KcGeVector3d& endTangent, bool& startDefined,
                                            bool& endDefined) const
{
    startTangent = m_startTangent;
    endTangent = m_endTangent;
    startDefined = m_startTangentDefined;
    endDefined = m_endTangentDefined;
    // True when either end tangent is flagged as defined.
    return m_startTangentDefined || m_endTangentDefined;
}

bool KgeNurbCurve3d::getFitTangents(KcGeVector3d& startTangent, KcGeVector3d& endTangent) const
{
    startTangent = m_startTangent;
    endTangent = m_endTangent;
    return m_startTangentDefined || m_endTangentDefined;
}

bool KgeNurbCurve3d::getFitDataAndKnotParam(KcArray<KcGePoint3d>& points, KcGeTol& tol, bool& tangentsExist,
                                            KcGeVector3d& startTangent, KcGeVector3d& endTangent, int& knotParam) const
{
    // Without fit points, every output stays as the caller left it. Otherwise points is replaced,
    // not appended to.
    if (m_fitPoints.isEmpty())
        return false;
    points = m_fitPoints;
    tol = m_fitTol;
    tangentsExist = m_startTangentDefined || m_endTangentDefined;
    startTangent = m_startTangent;
    endTangent = m_endTangent;
    knotParam = m_knotParam;
    return true;
}

bool KgeNurbCurve3d::getFitData(KcArray<KcGePoint3d>& points, KcGeTol& tol, bool& tangentsExist,
                                KcGeVector3d& startTangent, KcGeVector3d& endTangent) const
{
    points = m_fitPoints;
    tol = m_fitTol;
    // Unlike getFitDataAndKnotParam, this sets tangentsExist to true whatever the flags.
    tangentsExist = true;
    startTangent = m_startTangent;
    endTangent = m_endTangent;
    return !m_fitPoints.isEmpty();
}

// Drops each point within kZeroLength of the last kept one, so consecutive duplicates collapse; a
// point equal to an earlier, non-adjacent one stays. With custom fit knots the matching knot is
// removed too: a duplicate at i = 1 with none dropped yet removes knot 4, and a later one at i = 3
// then removes knot 5.
void KgeNurbCurve3d::storeFitPoints(const KcArray<KcGePoint3d>& points)
{
    m_fitPoints.removeAll();
    int dropped = 0;
    for (int i = 0; i < points.length(); ++i) {
        if (!m_fitPoints.isEmpty() && points[i].distanceTo(m_fitPoints.last()) <= kZeroLength) {
            // The knot of a dropped point, counted in the knots still held.
            if (m_knotParam == kCustomFitKnots && !m_knots.isEmpty())
                m_knots.removeAt(i + 3 - dropped);
            ++dropped;
            continue;
        }
        m_fitPoints.append(points[i]);
    }
}

KgeNurbCurve3d* KgeNurbCurve3d::storeFitData(const KcArray<KcGePoint3d>& points, const KcGeVector3d& startTangent,
                                             const KcGeVector3d& endTangent, const KcGeTol& tol, bool reset)
{
    // Non-finite points make the whole call change nothing.
    if (!allFinite(points))
        return this;
    if (reset)
        resetDefinition();
    storeFitPoints(points);
    m_startTangent = startTangent;
    m_endTangent = endTangent;
    m_fitTol = tol;
    // A tangent counts as defined only when it is longer than kZeroLength.
    m_startTangentDefined = startTangent.length() > kZeroLength;
    m_endTangentDefined = endTangent.length() > kZeroLength;
    return this;
}

bool KgeNurbCurve3d::setFitPointAt(int index, const KcGePoint3d& pnt)
{
    if (index < 0 || index >= m_fitPoints.length() || !isFinitePoint(pnt))
        return false;
    // A move within kZeroLength is treated as already done and keeps the definition.
    if (pnt.distanceTo(m_fitPoints[index]) <= kZeroLength)
        return true;
    // The definition is cleared, then the points pass through storeFitPoints again, so a point
    // moved onto its neighbour is dropped.
    resetDefinition();
    KcArray<KcGePoint3d> points(m_fitPoints);
    points[index] = pnt;
    storeFitPoints(points);
    return true;
}

bool KgeNurbCurve3d::addFitPointAt(int index, const KcGePoint3d& pnt)
{
    const int count = m_fitPoints.length();
    if (index < 0 || index > count || !isFinitePoint(pnt))
        return false;
    // The first point is taken without clearing the definition.
    if (count == 0) {
        m_fitPoints.insertAt(index, pnt);
        return true;
    }
    const KcGePoint3d& neighbour = index == count ? m_fitPoints.last() : m_fitPoints[index];
    // The neighbour is the point now at index, which will follow the new one, or the last point
    // when appending. A point within the fit tolerance of it is not inserted, yet the answer is
    // still true.
    if (pnt.distanceTo(neighbour) > m_fitTol.equalPoint()) {
        resetDefinition();
        m_fitPoints.insertAt(index, pnt);
    }
    return true;
}

bool KgeNurbCurve3d::deleteFitPointAt(int index)
{
    if (index < 0 || index >= m_fitPoints.length())
        return false;
    resetDefinition();
    m_fitPoints.removeAt(index);
    return true;
}

bool KgeNurbCurve3d::setFitTolerance(const KcGeTol& tol)
{
    if (m_fitPoints.isEmpty())
        return false;
    resetDefinition();
    m_fitTol = tol;
    return true;
}

bool KgeNurbCurve3d::setFitKnotParam(int knotParam)
{
    if (m_fitPoints.isEmpty())
        return false;
    // knotParam is set before resetDefinition, which reads it: with kCustomFitKnots the stored
    // knots and interval survive the reset.
    m_knotParam = knotParam;
    resetDefinition();
    return true;
}

bool KgeNurbCurve3d::setFitTangentsAndFlags(const KcGeVector3d& startTangent, const KcGeVector3d& endTangent,
                                            bool startDefined, bool endDefined)
{
    // Tangents can only be set on a curve that has fit points.
    if (m_fitPoints.isEmpty())
        return false;
    resetDefinition();
    m_startTangent = startTangent;
    m_endTangent = endTangent;
    m_startTangentDefined = startDefined;
    m_endTangentDefined = endDefined;
    return true;
}

bool KgeNurbCurve3d::setFitTangents(const KcGeVector3d& startTangent, const KcGeVector3d& endTangent)
{
    return setFitTangentsAndFlags(startTangent, endTangent, startTangent.length() > kZeroLength,
                                  endTangent.length() > kZeroLength);
}

KgeNurbCurve3d* KgeNurbCurve3d::setFitData(const KcArray<KcGePoint3d>& points, const KcGeVector3d& startTangent,
                                           const KcGeVector3d& endTangent, int knotParam, const KcGeTol& tol)
{
    if (!allFinite(points))
        return this;
    // storeFitData resets with the old knot parametrisation; setFitKnotParam then records the new
    // one and resets again. If no points were stored, it answers false and knotParam stays as it
    // was.
    storeFitData(points, startTangent, endTangent, tol, true);
    setFitKnotParam(knotParam);
    return this;
}

// The degree argument is not used.
KgeNurbCurve3d* KgeNurbCurve3d::setFitPoints(int, const KcArray<KcGePoint3d>& points, const KcGeTol& tol)
{
    if (!allFinite(points))
        return this;
    resetDefinition();
    storeFitPoints(points);
    m_fitTol = tol;
    return this;
}

KgeNurbCurve3d* KgeNurbCurve3d::setFitDataWithKnots(const KgeKnotVector& knots, const KcArray<KcGePoint3d>& points,
                                                    const KcGeVector3d& startTangent, const KcGeVector3d& endTangent,
                                                    const KcGeTol& tol, bool periodic)
{
    // Needs exactly six more knots than points. Knots and kCustomFitKnots are stored before
    // storeFitData so that its reset keeps the knots; periodic is set afterwards because the reset
    // clears it.
    if (knots.length() != points.length() + 6 || !allFinite(knots) || !allFinite(points))
        return this;
    m_knots = knots;
    m_knotParam = kCustomFitKnots;
    storeFitData(points, startTangent, endTangent, tol, true);
    m_periodic = periodic;
    return this;
}

bool KgeNurbCurve3d::purgeFitData()
{
    // Without fit points the answer is false and the tangents stay as they are.
    if (m_fitPoints.isEmpty())
        return false;
    m_fitPoints.removeAll();
    m_startTangentDefined = false;
    m_endTangentDefined = false;
    m_startTangent = KcGeVector3d();
    m_endTangent = KcGeVector3d();
    return true;
}

// Definition ----------------------------------------------------------------

void KgeNurbCurve3d::getDefinitionData(int& degree, bool& rational, bool& periodic, KgeKnotVector& knots,
                                       KcArray<KcGePoint3d>& points, KcArray<double>& weights) const
{
    periodic = m_periodic;
    // With no knots, the outputs are emptied and degree 0 is reported; the knot vector keeps the
    // caller's tolerance.
    if (m_knots.isEmpty()) {
        rational = false;
        degree = 0;
        knots.set(0, nullptr, knots.tolerance());
        points.removeAll();
        weights.removeAll();
        return;
    }
    rational = !m_weights.isEmpty();
    degree = m_degree;
    knots = m_knots;
    points = m_points;
    weights = m_weights;
}

int KgeNurbCurve3d::numWeights() const
{
    return m_weights.length();
}

double KgeNurbCurve3d::weightAt(int index) const
{
    // Gives 0.0 for an out-of-range index, and for any index on a non-rational curve.
    if (index < 0 || index >= m_weights.length())
        return 0.0;
    return m_weights[index];
}

bool KgeNurbCurve3d::reservedFlag() const
{
    return m_reserved;
}

// Degree and fit data are kept. With custom fit knots the knots and interval stay as well;
// otherwise both are cleared.
void KgeNurbCurve3d::resetDefinition()
{
    if (m_knotParam != kCustomFitKnots) {
        m_knots.set(0, nullptr, m_knots.tolerance());
        makeIntervalUnbounded();
    }
    m_points.removeAll();
    m_weights.removeAll();
    m_periodic = false;
}

// Accepts four layouts: no points (knots only), n = k - p - 1 knots, one knot per point (n = k),
// and a periodic wrapped layout with n = k - 1. Counts, weight count, finiteness and minimum point
// counts are checked before anything changes. Each accepted definition is normalised at its ends,
// clamped when needed, and given the interval [knots[p], knots[n]].
void KgeNurbCurve3d::setDefinition(int degree, const KgeKnotVector& knots, const KcArray<KcGePoint3d>& points,
                                   const KcArray<double>& weights, bool periodic)
{
    const int p = degree;
    const int n = points.length();
    const int k = knots.length();
    // Unwrap example: p = 2, n = 4, knots u0..u4. The points become P2, P3, P0..P3, and the 9
    // knots hold u0..u4 in places 2..6. Both ends are extended by knot gaps taken from the other
    // end: place 7 is u4 + (u1 - u0), and place 1 is u0 - (u4 - u3).
    const bool unwrap = periodic && n == k - 1 && n != k - p - 1;
    // One-knot-per-point example: p = 3, n = 5, knots t0..t4 give t0 four times, then t3, then t4
    // four times, 9 knots in all.
    const bool fromParams = n == k;
    if (p < 0 || !(n == 0 || n == k - p - 1 || fromParams || (periodic && n == k - 1)))
        return;
    if (!weights.isEmpty() && weights.length() != n)
        return;
    if (!allFinite(knots) || !allFinite(points) || !allFinite(weights))
        return;
    // Unwrapping repeats the last p points, and knots given per point keep
    // knots[p .. n-2]: both need at least that many.
    if ((unwrap && n < p) || (fromParams && n < p + 1))
        return;

    purgeFitData();
    makeIntervalUnbounded();
    // For a knot-only definition, the reset comes first and the knots are stored after it with
    // kDefaultKnotTolerance; the reset would otherwise clear them.
    if (n == 0) {
        m_degree = p;
        resetDefinition();
        m_knots.set(k, knots.data(), kDefaultKnotTolerance);
        return;
    }
    // The knots must not decrease.
    for (int i = 0; i + 1 < k; ++i)
        if (knots[i + 1] < knots[i])
            return;
    m_degree = p;

    const double tol = knots.tolerance();
    KcArray<KcGePoint3d> newPoints;
    KcArray<double> newWeights;
    KcArray<double> newKnots;
    if (unwrap) {
        for (int i = n - p; i < n; ++i) {
            newPoints.append(points[i]);
            if (!weights.isEmpty())
                newWeights.append(weights[i]);
        }
        newPoints.append(points);
        newWeights.append(weights);
        newKnots.setLogicalLength(n + 2 * p + 1);
        for (int i = 0; i <= n; ++i)
            newKnots[p + i] = knots[i];
        for (int i = 0; i < p; ++i) {
            newKnots[n + p + 1 + i] = newKnots[n + p + i] + (knots[i + 1] - knots[i]);
            newKnots[p - 1 - i] = newKnots[p - i] - (knots[n - i] - knots[n - i - 1]);
        }
    } else if (fromParams) {
        newPoints = points;
        newWeights = weights;
        for (int i = 0; i <= p; ++i)
            newKnots.append(knots[0]);
        for (int i = p; i <= n - 2; ++i)
            newKnots.append(knots[i]);
        for (int i = 0; i <= p; ++i)
            newKnots.append(knots[n - 1]);
    } else {
        newPoints = points;
        newWeights = weights;
        newKnots.setLogicalLength(k);
        for (int i = 0; i < k; ++i)
            newKnots[i] = knots[i];
    }
    m_points = newPoints;
    m_weights = newWeights;
    m_knots.set(newKnots.length(), newKnots.asArrayPtr(), tol);

    normaliseEnds(p, m_knots, m_points, m_weights);

    const int count = m_knots.length();
    // Clamping is tried only when the p + 1 knots at an end spread beyond max(tol, kClampFloor).
    // It runs on copies, which are committed only when clampEnds succeeds.
    if (count > p && count != m_points.length()) {
        const double clampTol = std::max(tol, kClampFloor);
        const int last = count - 1;
        if (std::fabs(m_knots[0] - m_knots[p]) > clampTol || std::fabs(m_knots[last] - m_knots[last - p]) > clampTol) {
            KgeKnotVector clampedKnots(m_knots);
            KcArray<KcGePoint3d> clampedPoints(m_points);
            KcArray<double> clampedWeights(m_weights);
            if (clampEnds(p, clampedKnots, clampedPoints, clampedWeights)) {
                m_knots = clampedKnots;
                m_points = clampedPoints;
                m_weights = clampedWeights;
            }
        }
    }

    const int stored = m_points.length();
    const double lower = p < m_knots.length() ? m_knots[p] : 0.0;
    const double upper = stored < m_knots.length() ? m_knots[stored] : 0.0;
    m_interval.setBounded(lower, upper);
    m_periodic = periodic;
    // periodicHook changes nothing in this class.
    if (periodic)
        periodicHook();
}

// Editing -------------------------------------------------------------------

bool KgeNurbCurve3d::addControlPointAt(double param, const KcGePoint3d& pnt, double weight)
{
    // Requires a usable definition, finite input, and param strictly inside the knot vector.
    if (m_knots.isEmpty() || !hasUsableDefinition() || !isFinitePoint(pnt) || !std::isfinite(weight))
        return false;
    int p = 0;
    bool rational = false;
    bool periodic = false;
    KgeKnotVector knots;
    KcArray<KcGePoint3d> points;
    KcArray<double> weights;
    getDefinitionData(p, rational, periodic, knots, points, weights);
    if (!(knots.first() < param && param < knots.last()))
        return false;
    const int m = knots.length();
    const int s = findSpanSnapped(param, knots, p);
    if (s < 0)
        return false;
    // The point goes in after span index s - p. In the first span it goes one place later when
    // param is past the first third; in the last span, when param is within a third of the span's
    // end. Example with p = 3 and knots {0,0,0,0,1,2,2,2,2}: param 0.5 lies in span 3, more than
    // 1/3 in, so index 2; param 0.2 gives index 1.
    const double third = (knots[s + 1] - knots[s]) / 3.0;
    int index = s - p + 1;
    if ((s == p && param - knots[p] > third) || (s == m - p - 2 && knots[m - p - 1] - param < third))
        index = s - p + 2;
    index = std::min(std::max(index, 0), points.length());
    points.insertAt(index, pnt);
    // The weight is used only when the curve is already rational.
    if (rational)
        weights.insertAt(index, weight);
    // One more knot with one more point keeps the standard count for setDefinition.
    knots.insert(param);
    purgeFitData();
    setDefinition(p, knots, points, weights, periodic);
    return true;
}

bool KgeNurbCurve3d::deleteControlPointAt(int index)
{
    if (m_knots.isEmpty() || index < 0 || index >= m_points.length() || !hasUsableDefinition())
        return false;
    const int p = m_degree;
    const int m = m_knots.length();
    // The removed knot is an interior one: index 0 or 1 removes knot p + 1; otherwise knot p + 1 +
    // index, capped at m - p - 2. Example: with p = 3 and m = 9, every index removes knot 4.
    const int knotIndex = index <= 1 ? p + 1 : std::min(p + 1 + index, m - p - 2);
    KgeKnotVector knots(m_knots);
    KcArray<KcGePoint3d> points(m_points);
    KcArray<double> weights(m_weights);
    points.removeAt(index);
    if (!weights.isEmpty())
        weights.removeAt(index);
    knots.removeAt(knotIndex);
    const bool periodic = m_periodic;
    purgeFitData();
    setDefinition(p, knots, points, weights, periodic);
    return true;
}

KgeNurbCurve3d* KgeNurbCurve3d::insertKnot(double param)
{
    // A knot already present is left alone; otherwise knotInsertionHook is called, which here
    // changes nothing.
    if (!m_knots.contains(param))
        knotInsertionHook(param);
    return this;
}

KgeNurbCurve3d* KgeNurbCurve3d::knotInsertionHook(double)
{
    return this;
}

KgeNurbCurve3d* KgeNurbCurve3d::setWeightAt(int index, double weight)
{
    if (index < 0 || index >= m_points.length() || !std::isfinite(weight))
        return this;
    purgeFitData();
    // A non-rational curve first becomes rational with weight 1 at every point, then the one
    // weight is set.
    if (m_weights.isEmpty()) {
        for (int i = 0; i < m_points.length(); ++i)
            m_weights.append(1.0);
    }
    if (m_weights.length() == m_points.length())
        m_weights[index] = weight;
    return this;
}

KgeNurbCurve3d* KgeNurbCurve3d::makeRational(double weight)
{
    if (!std::isfinite(weight))
        return this;
    purgeFitData();
    // Existing weights are kept; only a non-rational curve gets the given weight at every point.
    if (m_weights.isEmpty()) {
        for (int i = 0; i < m_points.length(); ++i)
            m_weights.append(weight);
    }
    return this;
}

KgeNurbCurve3d* KgeNurbCurve3d::makeOpen()
{
    m_periodic = false;
    // Closedness is tested with the zero tolerance. Removing a fit point resets the definition, so
    // the curve is no longer usable and the loop stops after that one removal. Otherwise the last
    // control point goes, along with knot n - 1 and the last weight, keeping the knot count in
    // step.
    while ((m_points.length() > 2 || m_fitPoints.length() > 2) && isClosed(kgeZeroTol())) {
        if (!m_fitPoints.isEmpty()) {
            m_fitPoints.removeAt(m_fitPoints.length() - 1);
            resetDefinition();
            continue;
        }
        m_knots.removeAt(m_points.length() - 1);
        m_points.removeAt(m_points.length() - 1);
        if (!m_weights.isEmpty())
            m_weights.removeAt(m_weights.length() - 1);
    }
    return this;
}

// Changes nothing and returns this; setDefinition calls it for periodic curves.
KgeNurbCurve3d* KgeNurbCurve3d::periodicHook()
{
    return this;
}

KgeNurbCurve3d* KgeNurbCurve3d::applyPeriodicHook()
{
    return periodicHook();
}
