/*
 * Evaluates, projects, measures and samples a 2D circular or elliptical arc built from a centre,
 * two unit axes, two radii and an angle range. Lengths use a closed form when the radii match.
 * Otherwise they integrate the speed from evalDeriv with a piecewise Gauss rule, which
 * paramAtLength inverts by bracketed Newton steps. The constructor, setAngles and setInterval keep
 * endAngle at or above startAngle, so sweeps are never negative. majorRadius is virtual, so every
 * read of the major radius goes through it, while the minor radius is always the field itself.
 */
#include "geometry/KgeEllipArc.h"

#include <algorithm>
#include <cmath>

#include "KyBase.h"
#include "geometry/KgeGeometryHelpers.h"

namespace
{
// Six-point Gauss-Legendre rule on [-1, 1].
constexpr double kGaussNodes[3] = {0.2386191860831969, 0.6612093864662645, 0.9324695142031521};
constexpr double kGaussWeights[3] = {0.4679139345726910, 0.3607615730481386, 0.1713244923791704};
// The longest parameter piece one rule covers: a fortieth of a turn.
constexpr double kLengthPiece = KyBase::kPI / 20.0;
// Relative accuracy of the length inversion.
constexpr double kLengthAccuracy = 1e-12;
// Caps getSamplePoints at 1500 steps, which means 1501 points.
constexpr int kMaxSampleSteps = 1500;

// The end of a range moved up by whole turns until it is no longer below `start`.
double endNotBelow(double start, double end)
{
    // Example: start 0 and end -pi/2 give ceil(0.25) = 1 turn, so the end becomes 3pi/2. An end
    // exactly one turn below the start lands on the start, a zero sweep; the second check catches
    // rounding that leaves it just below.
    if (end < start) {
        end += std::ceil((start - end) / KyBase::k2PI) * KyBase::k2PI;
        if (end < start)
            end += KyBase::k2PI;
    }
    return end;
}
} // namespace

KgeEllipArc::KgeEllipArc()
    : m_centre(0.0, 0.0),
      m_majorAxis(1.0, 0.0),
      m_minorAxis(0.0, 1.0),
      m_radius(1.0),
      m_startAngle(0.0),
      m_endAngle(KyBase::k2PI),
      m_angleOffset(0.0)
{
    // isEqualTo requires equal kind codes, so this value takes part in equality.
    setKind(Kge::kKindCircArc);
}

double KgeEllipArc::majorRadius() const
{
    return m_radius;
}

void KgeEllipArc::setMajorRadius(double radius)
{
    m_radius = radius;
}

KgeEllipArc* KgeEllipArc::setAxes(const KcGeVector2d& majorAxis, const KcGeVector2d& minorAxis)
{
    m_majorAxis = majorAxis;
    m_minorAxis = minorAxis;
    normalise2d(m_majorAxis, 1e-12);
    normalise2d(m_minorAxis, 1e-12);
    return this;
}

void KgeEllipArc::setFromCentreAngles(const KcGePoint2d& centre, double radius, double startAngle, double endAngle,
                                      const KcGeVector2d& refVec, bool isClockwise)
{
    KcGeVector2d u = refVec;
    normalise2d(u, 1e-10);
    // For counter-clockwise, w is u turned +90 degrees as (-u.y, u.x); otherwise it is turned -90
    // degrees. With u = (1, 0) and clockwise, w = (0, -1), so an increasing angle moves clockwise.
    KcGeVector2d w = isClockwise ? KcGeVector2d(u.y, -u.x) : KcGeVector2d(-u.y, u.x);
    // Negating both axes is a half-turn rotation, so a negative radius moves each angle to the
    // opposite side while keeping the direction of travel.
    if (radius < 0.0) {
        u = -u;
        w = -w;
    }
    m_centre = centre;
    setAxes(u, w);
    m_radius = std::fabs(radius);
    setMajorRadius(std::fabs(radius));
    // setAngles also zeroes angleOffset, so the angles given here are used directly as parameters.
    setAngles(startAngle, endAngle);
}

void KgeEllipArc::setAngles(double startAngle, double endAngle)
{
    m_startAngle = startAngle;
    m_endAngle = endNotBelow(startAngle, endAngle);
    m_angleOffset = 0.0;
}

KgeCurve* KgeEllipArc::transformBy(const KcGeMatrix2d& mat)
{
    // Both radii are read before either changes; in this class majorRadius reads the same field
    // that the minor branch below overwrites.
    const double major = majorRadius();
    const double minor = m_radius;
    m_centre.transformBy(mat);
    // The axes are scaled to full length so a non-uniform matrix maps the actual semi-axes. A zero
    // radius keeps the unit axis so its direction still transforms.
    m_majorAxis = m_majorAxis * (major != 0.0 ? std::fabs(major) : 1.0);
    m_minorAxis = m_minorAxis * (minor != 0.0 ? std::fabs(minor) : 1.0);
    m_majorAxis.transformBy(mat);
    m_minorAxis.transformBy(mat);
    // Normalising returns the new length, which becomes the radius. Example: scaling a unit circle
    // by 2 gives radius 2 with unit axes.
    if (major != 0.0)
        setMajorRadius(normaliseGetLength2d(m_majorAxis, 1e-300));
    if (minor != 0.0)
        m_radius = normaliseGetLength2d(m_minorAxis, 1e-300);
    return this;
}

KgeBox2d& KgeEllipArc::boundBlock(KgeBox2d& box, const KcGeInterval*) const
{
    // angleOffset plus the stored angles gives the true angles fed to the box helper.
    box = ellipseArcBox2d(m_centre, m_majorAxis, m_minorAxis, majorRadius(), m_radius, m_angleOffset + m_startAngle,
                          m_angleOffset + m_endAngle, nullptr);
    return box;
}

bool KgeEllipArc::evalPoint(double param, KcGePoint2d& pnt) const
{
    const double angle = param + m_angleOffset;
    pnt = m_centre + m_majorAxis * (majorRadius() * std::cos(angle)) + m_minorAxis * (m_radius * std::sin(angle));
    return true;
}

bool KgeEllipArc::evalDeriv(double param, int order, KcGeVector2d& deriv) const
{
    if (order < 1)
        return true;
    const double angle = param + m_angleOffset;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double major = majorRadius();
    // The terms follow cos -> -sin -> -cos -> sin for the major part and sin -> cos -> -sin ->
    // -cos for the minor part.
    if (order == 1)
        deriv = m_majorAxis * (-major * s) + m_minorAxis * (m_radius * c);
    else if (order == 2)
        deriv = m_majorAxis * (-major * c) + m_minorAxis * (-m_radius * s);
    else
        deriv = m_majorAxis * (major * s) + m_minorAxis * (-m_radius * c);
    return true;
}

bool KgeEllipArc::closestParam(const KcGePoint2d& pnt, const KcGeInterval* range, double& param) const
{
    // A copy is taken so that a null range falls back to the arc's own interval.
    const KcGeInterval window = range ? *range : ownInterval();
    double t = 0.0;
    // paramOf's result is not checked: for the centre it leaves t at 0, which then wraps into the
    // window like any other angle.
    paramOf(pnt, t);
    // Example: window 0 to pi/2 and t = 2pi - 0.1 wrap to -0.1, which lies within half a turn of
    // pi/4, and then clamp to 0.
    t = normaliseAngle(t, (window.lowerBound() + window.upperBound()) / 2.0, KyBase::k2PI);
    param = clampToInterval(t, window);
    return true;
}

bool KgeEllipArc::paramOf(const KcGePoint2d& pnt, double& param) const
{
    const KcGeVector2d offset = pnt - m_centre;
    // A point at the centre has no direction. The 1e-10 threshold is absolute, not scaled by the
    // radius.
    if (offset.length() <= 1e-10) {
        param = 0.0;
        return false;
    }
    // atan2(y / r, x / R) with both arguments multiplied by R * r, which keeps the
    // angle and cannot divide by a zero radius.
    double t = std::atan2(offset.dotProduct(m_minorAxis) * majorRadius(), offset.dotProduct(m_majorAxis) * m_radius) -
               m_angleOffset;
    // This raises t to within a turn above startAngle. Example: start 0 and t = -pi/2 give
    // fmod(pi/2, 2pi) = pi/2, so t = -pi/2, still below, and then t = 3pi/2.
    if (t < m_startAngle) {
        t = m_startAngle - std::fmod(m_startAngle - t, KyBase::k2PI);
        if (t < m_startAngle)
            t += KyBase::k2PI;
    }
    // A t past the end drops by a turn, so any angle in the gap ends up below startAngle. Example:
    // arc 0 to pi/2 and t = 3pi/2 becomes -pi/2.
    if (t > m_endAngle) {
        t = m_endAngle + std::fmod(t - m_endAngle, KyBase::k2PI);
        if (t > m_endAngle)
            t -= KyBase::k2PI;
    }
    // Outside the arc: the side of the nearer end.
    if (t < m_startAngle && m_startAngle - t > std::fabs(m_endAngle - t - KyBase::k2PI))
        t += KyBase::k2PI;
    // Example: on arc 0 to pi/2, t = pi first becomes -pi. That is pi below the start but only
    // pi/2 past the end, so pi is returned.
    param = t;
    return true;
}

void KgeEllipArc::getInterval(KcGeInterval& interval) const
{
    // Always bounded, so ownInterval always sees both ends of an arc.
    interval.setBounded(m_startAngle, m_endAngle);
}

KgeCurve* KgeEllipArc::resetInterval()
{
    // angleOffset is kept here, unlike in setAngles.
    m_startAngle = 0.0;
    m_endAngle = KyBase::k2PI;
    return this;
}

bool KgeEllipArc::setInterval(const KcGeInterval& interval)
{
    if (!interval.isBoundedBelow() || !interval.isBoundedAbove())
        return false;
    m_startAngle = interval.lowerBound();
    // Example: bounds 1 and 0.5 store the range 1 to 0.5 + 2pi.
    m_endAngle = endNotBelow(m_startAngle, interval.upperBound());
    return true;
}

bool KgeEllipArc::isEqualTo(const KgeCurve& other, const KcGeTol& tol) const
{
    // dynamic_cast rejects curves of other classes before the kind check. Axes and radii are then
    // compared with equalVector, and angles with equalPoint.
    const KgeEllipArc* arc = dynamic_cast<const KgeEllipArc*>(&other);
    if (!arc || kind() != arc->kind())
        return false;
    const double eqVector = tol.equalVector();
    const double eqPoint = tol.equalPoint();
    return pointsEqual2d(m_centre, arc->m_centre, tol) && vectorsEqual2d(m_majorAxis, arc->m_majorAxis, tol) &&
           std::fabs(majorRadius() - arc->majorRadius()) <= eqVector &&
           vectorsEqual2d(m_minorAxis, arc->m_minorAxis, tol) && std::fabs(m_radius - arc->m_radius) <= eqVector &&
           std::fabs(m_startAngle - arc->m_startAngle) <= eqPoint && std::fabs(m_endAngle - arc->m_endAngle) <= eqPoint &&
           std::fabs(m_angleOffset - arc->m_angleOffset) <= eqPoint;
}

bool KgeEllipArc::isClosed(const KcGeTol& tol) const
{
    // equalPoint serves as an angle tolerance here, and a sweep beyond 2pi also counts as closed.
    return m_endAngle - m_startAngle >= KyBase::k2PI - tol.equalPoint();
}

bool KgeEllipArc::isCircular() const
{
    const double major = majorRadius();
    // The test is relative: radii 1 and 1 + 1e-13 count as circular, and two zero radii pass
    // because 0 <= 0.
    return std::fabs(major - m_radius) <= 1e-12 * std::fmax(std::fabs(major), std::fabs(m_radius));
}

double KgeEllipArc::speedAt(double param) const
{
    KcGeVector2d deriv;
    evalDeriv(param, 1, deriv);
    // This is the speed |dP/dt| of the parametrisation, the integrand of the length.
    return safeLength2d(deriv);
}

double KgeEllipArc::integratedLength(double fromParam, double toParam) const
{
    // Non-finite ends skip the integration and use the circular formula with the minor radius.
    if (!std::isfinite(fromParam) || !std::isfinite(toParam))
        return (toParam - fromParam) * m_radius;
    const double sign = toParam < fromParam ? -1.0 : 1.0;
    const double lower = std::fmin(fromParam, toParam);
    double sweep = std::fabs(toParam - fromParam);
    const auto piecewise = [this](double a, double b) {
        // The count rounds up so no piece exceeds pi/20. An empty range still uses one piece,
        // which contributes 0.
        const int pieces = std::max(1, int(std::ceil((b - a) / kLengthPiece)));
        const double step = (b - a) / pieces;
        double sum = 0.0;
        for (int i = 0; i < pieces; ++i) {
            const double mid = a + (i + 0.5) * step;
            const double half = step / 2.0;
            for (int k = 0; k < 3; ++k)
                sum += kGaussWeights[k] * (speedAt(mid - half * kGaussNodes[k]) + speedAt(mid + half * kGaussNodes[k]));
        }
        // The factor step / 2 maps the rule's [-1, 1] onto a piece of width step.
        return sum * step / 2.0;
    };
    // The speed repeats every turn, so whole turns are one turn's length each and
    // a long range costs no more than one turn.
    double total = 0.0;
    // Example: a sweep of 5pi has 2 whole turns, each the length of one turn from lower, plus the
    // length from lower to lower + pi.
    const double turns = std::floor(sweep / KyBase::k2PI);
    if (turns > 0.0) {
        total = turns * piecewise(lower, lower + KyBase::k2PI);
        sweep -= turns * KyBase::k2PI;
    }
    total += piecewise(lower, lower + sweep);
    return sign * total;
}

double KgeEllipArc::length(double fromParam, double toParam) const
{
    // The result is signed: negative when toParam < fromParam.
    if (isCircular())
        return (toParam - fromParam) * m_radius;
    return integratedLength(fromParam, toParam);
}

double KgeEllipArc::totalLength() const
{
    if (isCircular())
        return std::fabs(m_endAngle - m_startAngle) * m_radius;
    return std::fabs(integratedLength(m_startAngle, m_endAngle));
}

double KgeEllipArc::paramAtLength(double fromParam, double length, bool forward) const
{
    if (isCircular()) {
        // A point arc has no length to walk.
        if (m_radius == 0.0)
            return fromParam;
        return forward ? fromParam + length / m_radius : fromParam - length / m_radius;
    }
    // Walking backward becomes a negative target, and floor below then counts turns downward.
    const double target = forward ? length : -length;
    const double turnLength = integratedLength(0.0, KyBase::k2PI);
    // The search stops early for zero or non-finite targets and for a turn length that is zero or
    // NaN.
    if (!(turnLength > 0.0) || target == 0.0 || !std::isfinite(target))
        return fromParam;
    // Whole turns first; the rest lies within one turn, where the length grows
    // monotonically, so Newton steps are kept inside that bracket.
    const double turns = std::floor(target / turnLength);
    const double base = fromParam + turns * KyBase::k2PI;
    double low = base;
    double high = base + KyBase::k2PI;
    const double rest = target - turns * turnLength;
    // The proportional first guess is already exact for constant speed.
    double t = low + rest / turnLength * KyBase::k2PI;
    // The accuracy is relative to the whole target, so long walks accept a larger absolute miss.
    const double accuracy = kLengthAccuracy * std::fabs(target);
    for (int iteration = 0; iteration < 100; ++iteration) {
        const double miss = integratedLength(base, t) - rest;
        if (std::fabs(miss) <= accuracy)
            break;
        // Length grows with t, so a positive miss means t is past the answer and becomes the upper
        // bracket.
        if (miss > 0.0)
            high = t;
        else
            low = t;
        const double speed = speedAt(t);
        double next = speed > 0.0 ? t - miss / speed : (low + high) / 2.0;
        // A Newton step that leaves the bracket, or is NaN, falls back to bisection.
        if (!(next > low && next < high))
            next = (low + high) / 2.0;
        // No movement means the step is below floating-point resolution.
        if (next == t)
            break;
        t = next;
    }
    // After 100 iterations the last estimate is returned, even if it is not within the accuracy.
    return t;
}

bool KgeEllipArc::getSamplePoints(double fromParam, double toParam, double approxEps, KcArray<KcGePoint2d>& points,
                                  KcArray<double>* params) const
{
    const double major = majorRadius();
    const double largest = std::fmax(major, m_radius);
    if (approxEps < 0.0 || approxEps > 2.0 * largest)
        approxEps = largest / 2.0;
    // A point arc has no radius to measure the tolerance against.
    const double rel = largest > 0.0 ? approxEps / largest : 0.0;
    double step;
    int count = 0;
    // rel picks the angle step. Example: rel 0.01 gives 2·acos(0.99) ≈ 0.283 rad, about 23 steps
    // over a full turn. A tiny rel uses 1000 steps per turn, and the pi/4 cap keeps at least 8.
    if (rel <= 0.0)
        step = KyBase::kPI / 16.0;
    else if (rel < 5e-6)
        step = KyBase::k2PI / 1000.0;
    else if (1.0 - rel <= -1.0)
        step = KyBase::kPIDiv2;
    else {
        step = std::fmin(KyBase::kPI / 4.0, 2.0 * std::acos(1.0 - rel));
        // A step that vanishes through rounding falls back to a fixed 32 steps.
        if (!(step > 1e-10))
            count = 32;
    }
    if (count == 0) {
        const double steps = std::fabs(toParam - fromParam) / step + 1.0;
        // Adding 1 and truncating keeps the actual step no larger than the chosen one, unless the
        // 1500 cap applies.
        count = steps >= kMaxSampleSteps ? kMaxSampleSteps : (steps >= 1.0 ? int(steps) : 1);
    }
    // The step is signed, so a toParam below fromParam samples backwards.
    step = (toParam - fromParam) / count;
    // Rotating the cosine and sine by the step avoids a sin/cos pair per point.
    const double rotCos = std::cos(step);
    const double rotSin = std::sin(step);
    double c = std::cos(fromParam + m_angleOffset);
    double s = std::sin(fromParam + m_angleOffset);
    const int pointCount = points.length();
    const int paramCount = params ? params->length() : 0;
    // count + 1 points are made, so both ends are included.
    for (int i = 0; i <= count; ++i) {
        const KcGePoint2d point = m_centre + m_majorAxis * (major * c) + m_minorAxis * (m_radius * s);
        if (!isFinitePoint2d(point)) {
            points.setLogicalLength(pointCount);
            if (params)
                params->setLogicalLength(paramCount);
            return false;
        }
        points.append(point);
        // Each parameter is recomputed from i rather than accumulated, so the last one equals
        // toParam up to rounding.
        if (params)
            params->append(fromParam + i * step);
        // The temporary keeps the old cosine for the sine update.
        const double nextC = c * rotCos - s * rotSin;
        s = s * rotCos + c * rotSin;
        c = nextC;
    }
    return true;
}
