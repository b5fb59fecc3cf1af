/*
 * Constructs circular arcs from three points, from a chord with a bulge or height, from a centre
 * and radius, or from a centre and angles. Each is stored on KgeEllipArc as a centre, a radius,
 * two perpendicular unit axes and a parameter range; the point-based constructions start at
 * parameter 0. isOn tests a point against that range. intersectWith solves the circle–line
 * equation and keeps the roots that both isOn and the line accept, re-evaluated on the arc.
 */
#include "geometry/KgeCircArc.h"

#include <cmath>

#include "KyBase.h"
#include "geometry/KgeGeometryHelpers.h"
#include "geometry/KgeLine.h"

namespace
{
// Points closer than this are taken as one in the constructions.
constexpr double kCoincident = 1e-10;
} // namespace

KgeCircArc::KgeCircArc(const KcGePoint2d& p1, const KcGePoint2d& p2, const KcGePoint2d& p3)
{
    // Perpendicular bisector of p1-p2, with the chord direction turned +90 degrees. The centre
    // lies where it meets the bisector of p2-p3. Under the zero tolerance the two bisectors fail
    // to meet for collinear points.
    const KgeLine bisector1(KcGePoint2d((p1.x + p2.x) / 2.0, (p1.y + p2.y) / 2.0),
                            KcGeVector2d(-(p2.y - p1.y), p2.x - p1.x));
    const KgeLine bisector2(KcGePoint2d((p2.x + p3.x) / 2.0, (p2.y + p3.y) / 2.0),
                            KcGeVector2d(-(p3.y - p2.y), p3.x - p2.x));
    KcGePoint2d centre;
    if (bisector1.intersectWith(bisector2, centre, kgeZeroTol())) {
        setCentre(centre);
        setRadius((p1 - centre).length());
        KcGeVector2d u = p1 - centre;
        normalise2d(u, 1e-300);
        // turn is the sign of p1 → p2 → p3, positive when counter-clockwise. The second axis is u
        // turned +90 degrees times that sign, so the parameter grows in the direction of travel.
        const double turn = (p2.y - p1.y) * (p1.x - p3.x) - (p2.x - p1.x) * (p1.y - p3.y);
        const double sign = turn > 0.0 ? 1.0 : (turn < 0.0 ? -1.0 : 0.0);
        setAxes(u, KcGeVector2d(-u.y, u.x) * sign);
        const KcGeVector2d w = p3 - centre;
        const double cross = u.crossProduct(w);
        const double a = std::atan2(std::fabs(cross), u.dotProduct(w));
        // a is the unsigned angle to p3. When p3 lies behind the travel direction, the sweep
        // passes a half turn and becomes 2pi - a. For example, p1 = (1, 0), p2 = (0, 1), p3 = (0,
        // -1) gives turn = 2, cross = -1 and a = pi/2, so the sweep is 3pi/2.
        setAngles(0.0, sign * cross < 0.0 ? KyBase::k2PI - a : a);
        return;
    }
    // Collinear points: the half circle on the longest span available.
    const KcGePoint2d* far = nullptr;
    if ((p1 - p3).length() > kCoincident)
        far = &p3;
    else if ((p1 - p2).length() > kCoincident)
        far = &p2;
    if (!far)
        return;
    const KcGePoint2d mid((p1.x + far->x) / 2.0, (p1.y + far->y) / 2.0);
    // The centre is the midpoint and the radius half the span. The reference vector points from
    // the midpoint toward p1, and the arc sweeps a half turn counter-clockwise.
    setFromCentreAngles(mid, (p1 - *far).length() / 2.0, 0.0, KyBase::kPI, (p1 - *far) / 2.0, false);
}

KgeCircArc::KgeCircArc(const KcGePoint2d& start, const KcGePoint2d& end, double value, bool isHeight)
{
    if ((start - end).length() <= kCoincident)
        return;
    const KcGeVector2d v = (start - end) / 2.0;
    const double halfChord = v.length();
    // A height h over the chord becomes bulge h / halfChord. For example, height 1 over a chord of
    // length 2 gives bulge 1, a half circle.
    const double bulge = isHeight ? value / halfChord : value;
    if (std::fabs(bulge) <= kCoincident)
        return;
    // r runs from the centre to start: v plus v turned +90 degrees and scaled by e. For example,
    // start (1, 0), end (-1, 0) and bulge 1 give v = (1, 0), e = 0 and r = (1, 0), so the centre
    // is the origin and the radius is 1.
    const double e = (1.0 / bulge - bulge) / 2.0;
    const KcGeVector2d r(v.x - v.y * e, v.x * e + v.y);
    setCentre(start - r);
    setRadius(r.length());
    KcGeVector2d u = r;
    normalise2d(u, 1e-300);
    // The arc's midpoint is the chord centre plus (start - end) turned +90 degrees times bulge /
    // 2; the example gives (0, 1).
    const KcGePoint2d middle((start.x + end.x - (start.y - end.y) * bulge) / 2.0,
                             (start.y + end.y + (start.x - end.x) * bulge) / 2.0);
    // The second axis is chosen so that the arc leaves start heading toward middle. In the example
    // the cross product is -2, which gives the counter-clockwise axes and a sweep of 4·atan(1) =
    // pi.
    const bool clockwise = (end - start).crossProduct(middle - start) > 0.0;
    setAxes(u, clockwise ? KcGeVector2d(u.y, -u.x) : KcGeVector2d(-u.y, u.x));
    setAngles(0.0, std::fabs(4.0 * std::atan(bulge)));
}

KgeCircArc::KgeCircArc(const KcGePoint2d& centre, double radius)
{
    const double sign = radius < 0.0 ? -1.0 : 1.0;
    setCentre(centre);
    setRadius(std::fabs(radius));
    setAxes(KcGeVector2d(sign, 0.0), KcGeVector2d(0.0, sign));
    setAngles(0.0, KyBase::k2PI);
}

KgeCircArc::KgeCircArc(const KcGePoint2d& centre, double radius, double startAngle, double endAngle,
                       const KcGeVector2d& refVec, bool isClockwise)
{
    setFromCentreAngles(centre, radius, startAngle, endAngle, refVec, isClockwise);
}

bool KgeCircArc::isOn(const KcGePoint2d& pnt, const KcGeTol& tol) const
{
    double param = 0.0;
    paramOf(pnt, param);
    // A 1e-12 slack on the parameter range absorbs rounding at the ends.
    if (param >= startAngle() - 1e-12 && param <= endAngle() + 1e-12) {
        // For example, radius 1e6 gives 1e6·2^-50 ≈ 8.9e-10, which outweighs an equalPoint of
        // 1e-10.
        const double reach = std::fmax(tol.equalPoint(), radius() * std::ldexp(1.0, -50));
        KcGePoint2d onArc;
        evalPoint(param, onArc);
        return pnt.distanceTo(onArc) <= reach;
    }
    KcGePoint2d start, end;
    evalPoint(startAngle(), start);
    evalPoint(endAngle(), end);
    // Outside the range only the end points can still match, strictly within equalPoint.
    return pnt.distanceTo(start) < tol.equalPoint() || pnt.distanceTo(end) < tol.equalPoint();
}

bool KgeCircArc::intersectWith(const KgeLinear& line, int& count, KcGePoint2d& p1, KcGePoint2d& p2,
                               const KcGeTol& tol) const
{
    p1 = KcGePoint2d();
    p2 = KcGePoint2d();
    count = 0;
    const KcGeVector2d dir = line.direction();
    if (dir.x == 0.0 && dir.y == 0.0)
        return false;
    const KcGePoint2d base = line.pointOnLine();
    const KcGeVector2d fromCentre = base - centre();
    const double f = fromCentre.dotProduct(dir);
    // With f = (base - centre)·dir, the candidates sit at base + dir·t for t = -f ± sqrt(disc).
    const double disc = f * f - (fromCentre.lengthSqrd() - radius() * radius());
    // Discriminants within ±band are taken as tangency; for example, equalPoint 1e-10 gives a band
    // of 2e-9.
    const double band = 20.0 * tol.equalPoint();
    if (disc <= -band)
        return false;
    KcGePoint2d raw[2];
    int rawCount = 1;
    if (std::fabs(disc) > band) {
        const double root = std::sqrt(disc);
        raw[0] = base + dir * (root - f);
        raw[1] = base + dir * (-f - root);
        rawCount = 2;
    } else {
        // In the tangent case the single candidate is the foot of the perpendicular from the
        // centre.
        raw[0] = base - dir * f;
    }
    KcGePoint2d* outputs[2] = {&p1, &p2};
    for (int i = 0; i < rawCount; ++i) {
        // Each candidate must lie on the arc's parameter range and on the line, ray or segment.
        // Survivors are re-evaluated on the arc and written to p1 first, then p2.
        if (!isOn(raw[i], tol) || !line.isOn(raw[i], tol))
            continue;
        double param = 0.0;
        paramOf(raw[i], param);
        evalPoint(param, *outputs[count]);
        ++count;
    }
    // Two roots that coincide within tolerance count once.
    if (count > 0 && rawCount == 2 && pointsEqual2d(raw[0], raw[1], tol))
        count = 1;
    // The ordering reads the raw roots, which both passed when count is 2, so p1 gets the smaller
    // x; at equal x the larger y comes first.
    if (count == 2 && (raw[1].x < raw[0].x || (raw[1].x == raw[0].x && raw[1].y > raw[0].y))) {
        const KcGePoint2d first = p1;
        p1 = p2;
        p2 = first;
    }
    return count != 0;
}
