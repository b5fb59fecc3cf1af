/*
 * Two-dimensional distance, projection and line-intersection helpers; every test uses only x and
 * y. intersecLineAndLine first handles degenerate lines and shared endpoints, then lengthens both
 * lines by ten point tolerances. Type 0 then asks for a true segment crossing; types 1 to 3 solve
 * the infinite lines and check on which side of each segment the point falls. The flags bits 1 and
 * 2 allow a point beyond the first line's first or second end, and bits 4 and 8 do the same for
 * the second line. IsAddIntersectPoint applies a similar beyond-the-end test to one segment on its
 * own.
 */
#include "CKyGeometry.h"

#include <algorithm>
#include <cmath>

#include "KcGeLinearEnt2d.h"
#include "KcGeTol.h"
#include "KcGeVector3d.h"

namespace
{
// Ignores z.
double distance2d(const KcGePoint3d& p, const KcGePoint3d& q)
{
    return std::hypot(p.x - q.x, p.y - q.y);
}

// The crossing of two segments by the bounding-box and sign test, with the extra
// geometry tolerance `tau` on the signs.
bool segmentsCross(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, double tau,
                   double& x, double& y)
{
    // A quick bounding-box rejection before any arithmetic.
    if (std::max(x1, x2) < std::min(x3, x4) || std::max(x3, x4) < std::min(x1, x2))
        return false;
    if (std::max(y1, y2) < std::min(y3, y4) || std::max(y3, y4) < std::min(y1, y2))
        return false;
    const double ax = x2 - x1, ay = y2 - y1;
    const double bx = x3 - x4, by = y3 - y4;
    const double cx = x1 - x3, cy = y1 - y3;
    // f is the cross product of the two directions; the crossing lies at d/f along the first
    // segment and g/f along the second, and both must fall in 0 to 1.
    const double f = ay * bx - ax * by;
    const double d = by * cx - bx * cy;
    const double g = ax * cy - ay * cx;
    for (double n : {d, g})
    {
        // n counts as reaching f when it is within tau of it, so crossings at an end are kept.
        const bool near = n == f || std::fabs(n - f) <= tau;
        if (f > 0.0)
        {
            // For f > 0, n must lie between -tau and f (or near f); the else branch mirrors this
            // for f not above 0.
            if (n < -tau || !(n < f || near))
                return false;
        }
        else if (n > tau || !(n > f || near))
        {
            return false;
        }
    }
    // Near-parallel segments are rejected after the range test, so overlapping collinear segments
    // report no crossing.
    if (std::fabs(f) <= tau)
        return false;
    // Example: (0,0)-(2,0) against (1,-1)-(1,1) gives f = 4, d = 2 and g = 2, so the crossing is
    // at t = 0.5, the point (1,0).
    x = x1 + (d / f) * ax;
    y = y1 + (d / f) * ay;
    return true;
}

// 0 inside the line (within `e` at its ends), 1 beyond its first point, 2
// beyond its second.
int positionCode(const KcGePoint3d& first, const KcGePoint3d& second, const KcGePoint3d& pnt, double e)
{
    // Example: line (0,0)-(10,0) and point (12,0) give d1 = 12, d2 = 2 and length 10, so the point
    // is not within the line and code 2 is returned, beyond the second point.
    const double d1 = distance2d(pnt, first);
    const double d2 = distance2d(pnt, second);
    const double length = distance2d(first, second);
    const bool within1 = d1 < length || std::fabs(d1 - length) <= e;
    const bool within2 = d2 < length || std::fabs(d2 - length) <= e;
    if (within1 && within2)
        return 0;
    return d1 > d2 ? 2 : 1;
}

bool passes(int code, int flags, int beyondFirstBit, int beyondSecondBit)
{
    // Code 0 always passes; codes 1 and 2 pass only when their bit is set in flags.
    return code == 0 || (code == 1 && (flags & beyondFirstBit) != 0) || (code == 2 && (flags & beyondSecondBit) != 0);
}

// `crossTolerance` is the tolerance of the segment crossing (type 0).
bool intersectLines(KcGePoint3d p1, KcGePoint3d p2, KcGePoint3d p3, KcGePoint3d p4, int type, KcGePoint3d& out,
                    int flags, double crossTolerance)
{
    const KcGeTol& tol = KcGeContext::gTol;
    const double t = tol.equalPoint();
    const bool firstDegenerate = p1.isEqualTo(p2, tol);
    const bool secondDegenerate = p3.isEqualTo(p4, tol);
    // Two single-point lines meet only when the points coincide; the result is p3.
    if (firstDegenerate && secondDegenerate)
    {
        if (!p1.isEqualTo(p3, tol))
            return false;
        out = p3;
        return true;
    }
    // A point-like line must lie on the other segment: closestPointTo must report success and the
    // closest point must equal the lone point within tolerance. The result has z 0.
    if (firstDegenerate || secondDegenerate)
    {
        const KcGePoint3d& lone = firstDegenerate ? p1 : p3;
        const KcGePoint3d& a = firstDegenerate ? p3 : p1;
        const KcGePoint3d& b = firstDegenerate ? p4 : p2;
        KcGeLineSeg2d seg(KcGePoint2d(a.x, a.y), KcGePoint2d(b.x, b.y));
        const KcGePoint2d pnt(lone.x, lone.y);
        bool ok = false;
        const KcGePoint2d closest = seg.closestPointTo(pnt, tol, &ok);
        if (!ok || !closest.isEqualTo(pnt, tol))
            return false;
        out = KcGePoint3d(closest.x, closest.y, 0.0);
        return true;
    }
    // A shared endpoint is returned at once, for any type and any flags.
    for (const KcGePoint3d* shared : {&p3, &p4})
    {
        if (p1.isEqualTo(*shared, tol) || p2.isEqualTo(*shared, tol))
        {
            out = *shared;
            return true;
        }
    }

    // Lengthen both lines a little so that crossings at their very ends count.
    const double e = 10.0 * t;
    // u1 points from p2 to p1, so both ends move outward by e; likewise for the second line.
    const KcGeVector3d u1 = (p1 - p2).normal();
    const KcGeVector3d u2 = (p3 - p4).normal();
    p1 += u1 * e;
    p2 -= u1 * e;
    p3 += u2 * e;
    p4 -= u2 * e;

    // Type 0 ignores flags and uses the caller's crossing tolerance on the lengthened segments.
    if (type == 0)
    {
        double x = 0.0, y = 0.0;
        if (!segmentsCross(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, p4.x, p4.y, crossTolerance, x, y))
            return false;
        out.x = x;
        out.y = y;
        return true;
    }
    if (type < 1 || type > 3)
        return false;

    // Cross product of the two directions; within the point tolerance the lines count as parallel.
    const double denom = (p1.y - p2.y) * (p3.x - p4.x) - (p3.y - p4.y) * (p1.x - p2.x);
    if (std::fabs(denom) <= t)
    {
        // k is zero when p2 lies on the line through p3 and p4: collinear lines report the
        // lengthened p4 with no flags check, and parallel distinct lines report none.
        const double k = (p4.y - p2.y) * (p3.x - p4.x) - (p3.y - p4.y) * (p4.x - p2.x);
        if (std::fabs(k) > t)
            return false;
        out.x = p4.x;
        out.y = p4.y;
        return true;
    }
    // s runs along the second line from p4 (s = 0) to p3 (s = 1). Example: p1 (2,0), p2 (0,0), p3
    // (1,1), p4 (1,-1) give denom -4 and s = 0.5, the point (1,0).
    const double s = ((p4.y - p2.y) * (p1.x - p2.x) - (p1.y - p2.y) * (p4.x - p2.x)) / denom;
    out.x = p4.x + s * (p3.x - p4.x);
    out.y = p4.y + s * (p3.y - p4.y);
    // Type 3 with all four bits set accepts the infinite-line crossing without a position test.
    if (type == 3 && flags == 15)
        return true;

    // Positions are judged against the lengthened lines with e as slack; `out` has already been
    // written even if the test below fails.
    const int firstCode = positionCode(p1, p2, out, e);
    const int secondCode = positionCode(p3, p4, out, e);
    const bool firstPasses = passes(firstCode, flags, 1, 2);
    const bool secondPasses = passes(secondCode, flags, 4, 8);
    // Type 1 lets only the first line extend, type 2 only the second, and type 3 either line, each
    // as its flags allow.
    if (type == 1)
        return firstPasses && secondCode == 0;
    if (type == 2)
        return firstCode == 0 && secondPasses;
    return firstPasses && secondPasses;
}
} // namespace

double CKyGeometry::distanceTo(double x1, double y1, double x2, double y2)
{
    return std::hypot(x2 - x1, y2 - y1);
}

// Projects onto the infinite line, so the result may lie beyond either end: (0,0)-(4,0) and point
// (6,3) give t = 1.5, the point (6,0). A squared length not above the point tolerance returns (x1,
// y1).
void CKyGeometry::ClosestPointOnLine(double x1, double y1, double x2, double y2, double px, double py, double& x,
                                     double& y)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double lengthSquared = dx * dx + dy * dy;
    if (lengthSquared <= KcGeContext::gTol.equalPoint())
    {
        x = x1;
        y = y1;
        return;
    }
    const double t = ((px - x1) * dx + (py - y1) * dy) / lengthSquared;
    x = x1 + t * dx;
    y = y1 + t * dy;
}

bool CKyGeometry::IsAddIntersectPoint(const KcGePoint2d& A, const KcGePoint2d& B, const KcGePoint2d& X, int flags)
{
    // Bits 4 and 8 together accept any point without a distance test.
    if ((flags & 4) != 0 && (flags & 8) != 0)
        return true;
    const double t = KcGeContext::gTol.equalPoint();
    const double b = X.distanceTo(A);
    const double c = X.distanceTo(B);
    const double length = A.distanceTo(B);
    // A point is beyond when it is farther than the segment length from either end by more than
    // the tolerance.
    const bool beyond = (b >= length && std::fabs(b - length) > t) || (c >= length && std::fabs(c - length) > t);
    if (!beyond)
        return true;
    // Example: A (0,0), B (10,0) and X (-3,0) give b = 3 and c = 13, so X lies beyond A and needs
    // bit 1.
    if (b <= c)
        return (flags & 1) != 0;
    return (flags & 2) != 0;
}

bool CKyGeometry::IsAddIntersectPoint(const KcGePoint3d& A, const KcGePoint3d& B, const KcGePoint3d& X, int flags)
{
    return IsAddIntersectPoint(KcGePoint2d(A.x, A.y), KcGePoint2d(B.x, B.y), KcGePoint2d(X.x, X.y), flags);
}

bool CKyGeometry::intersecLineAndLine(KcGePoint3d P1, KcGePoint3d P2, KcGePoint3d P3, KcGePoint3d P4, int Intersect,
                                      KcGePoint3d& point, int flags)
{
    // The type 0 crossing uses the point tolerance.
    return intersectLines(P1, P2, P3, P4, Intersect, point, flags, KcGeContext::gTol.equalPoint());
}

bool CKyGeometry::intersecLineAndLine(const KcGePoint2d& P1, const KcGePoint2d& P2, const KcGePoint2d& P3,
                                      const KcGePoint2d& P4, int Intersect, KcGePoint2d& point, int flags)
{
    // Lifts the points to z = 0; `point` is written only on success.
    KcGePoint3d out(0.0, 0.0, 0.0);
    if (!intersecLineAndLine(KcGePoint3d(P1.x, P1.y, 0.0), KcGePoint3d(P2.x, P2.y, 0.0), KcGePoint3d(P3.x, P3.y, 0.0),
                             KcGePoint3d(P4.x, P4.y, 0.0), Intersect, out, flags))
        return false;
    point.x = out.x;
    point.y = out.y;
    return true;
}
