/*
 * Intersects lines in the plane and supplies the angle, polar point, distance and point comparison
 * helpers of the dimension code. MakeDimensions::LineIntersection screens degenerate and parallel
 * input in 3D and requires both lines to start at the same z. It then hands the planar work to
 * DimIntersectLines, which finds x and y and interpolates z along one of the lines. Angles are
 * radians from the x axis; DimAnglesEqual reduces both angles by whole turns before comparing.
 */
#include "KyDimGeometry.h"

#include "KyMathConstants.h"
#include "MakeDimensions.h"

#include <cmath>

namespace
{
constexpr int kDimGeometryDone = 5100;
constexpr int kDimGeometryFailed = -5001;

// Whether coordinate c lies between c1 and c2, with the tolerance of the layouts.
bool dimGeometryBetween(double c, double c1, double c2)
{
    // The product is negative when c lies strictly between the ends and zero at an end; the
    // tolerance bounds the product, not a distance: c = 0.5, c1 = 0, c2 = 1 gives -0.25.
    return (c - c1) * (c - c2) <= 1e-7;
}

bool dimGeometryOnSegment(const KcGePoint3d& p, const KcGePoint3d& s1, const KcGePoint3d& s2)
{
    if (std::fabs(s2.x - s1.x) > std::fabs(s2.y - s1.y))
        return dimGeometryBetween(p.x, s1.x, s2.x);
    return dimGeometryBetween(p.y, s1.y, s2.y);
}

// z of the point (x, y) on the line s1-s2, measured along its longer extent.
double dimGeometryZAlong(double x, double y, const KcGePoint3d& s1, const KcGePoint3d& s2)
{
    const double dx = s2.x - s1.x;
    const double dy = s2.y - s1.y;
    // Divides by the larger delta to stay clear of a zero span: s1 = (0,0,0), s2 = (4,1,8), x = 2
    // gives t = 0.5 and z = 4.
    const double t = std::fabs(dy) > std::fabs(dx) ? (y - s1.y) / dy : (x - s1.x) / dx;
    return s1.z + (s2.z - s1.z) * t;
}

double dimGeometryReduced(double angle)
{
    double magnitude = std::fabs(angle);
    // Removes whole turns from the magnitude; a negative angle then maps to a full turn minus it,
    // so -pi/2 becomes 3pi/2.
    if (magnitude >= KyMath::kTwoPi)
        magnitude -= std::trunc(magnitude / KyMath::kTwoPi) * KyMath::kTwoPi;
    return angle < 0.0 ? KyMath::kTwoPi - magnitude : magnitude;
}

double dimGeometryLengthSquared(double x, double y, double z)
{
    return x * x + y * y + z * z;
}
} // namespace

int16_t DimIntersectLines(const KcGePoint3d& a1, const KcGePoint3d& a2, const KcGePoint3d& b1,
                          const KcGePoint3d& b2, KcGePoint3d& out)
{
    const double dax = a2.x - a1.x, day = a2.y - a1.y;
    const double dbx = b2.x - b1.x, dby = b2.y - b1.y;
    // d is the planar cross product of the two directions; near zero means parallel lines, and
    // `out` keeps its previous value.
    const double d = dby * dax - dbx * day;
    if (std::fabs(d) < 1e-10)
        return -1;
    const double x = (b1.x * dby * dax - a1.x * dbx * day - (b1.y - a1.y) * dax * dbx) / d;
    const double y = std::fabs(dax) > std::fabs(dbx) ? a1.y + (x - a1.x) * day / dax
                                                     : b1.y + (x - b1.x) * dby / dbx;
    const KcGePoint3d flat(x, y, 0.0);
    int16_t code = 0;
    if (dimGeometryOnSegment(flat, a1, a2))
        code |= 1;
    if (dimGeometryOnSegment(flat, b1, b2))
        code |= 2;
    // Only a crossing on A alone takes its z from A; on B, on both or on neither, z follows B.
    const double z = code == 1 ? dimGeometryZAlong(x, y, a1, a2) : dimGeometryZAlong(x, y, b1, b2);
    out = KcGePoint3d(x, y, z);
    return code;
}

int MakeDimensions::LineIntersection(const KcGePoint3d& a1, const KcGePoint3d& a2, const KcGePoint3d& b1,
                                     const KcGePoint3d& b2, bool segmentsOnly, KcGePoint3d& out)
{
    double dA[3] = {a2.x - a1.x, a2.y - a1.y, a2.z - a1.z};
    double dB[3] = {b2.x - b1.x, b2.y - b1.y, b2.z - b1.z};
    const bool aIsPoint = dimGeometryLengthSquared(dA[0], dA[1], dA[2]) < 1e-22;
    const bool bIsPoint = dimGeometryLengthSquared(dB[0], dB[1], dB[2]) < 1e-22;
    if (aIsPoint && bIsPoint)
        return kDimGeometryFailed;
    // A single point is tested against the other line through the direction
    // from it to the other line's farther end.
    if (aIsPoint) {
        const KcGePoint3d& far = a1.distanceTo(b1) > a1.distanceTo(b2) ? b1 : b2;
        dA[0] = a1.x - far.x, dA[1] = a1.y - far.y, dA[2] = a1.z - far.z;
    } else if (bIsPoint) {
        const KcGePoint3d& far = b1.distanceTo(a1) > b1.distanceTo(a2) ? a1 : a2;
        dB[0] = b1.x - far.x, dB[1] = b1.y - far.y, dB[2] = b1.z - far.z;
    }
    const double cx = dA[1] * dB[2] - dA[2] * dB[1];
    const double cy = dA[2] * dB[0] - dA[0] * dB[2];
    const double cz = dA[0] * dB[1] - dA[1] * dB[0];
    // A zero cross product means parallel directions; for a degenerate segment this means the
    // point lies on the other line, and the result is 0, neither done nor failed.
    if (dimGeometryLengthSquared(cx, cy, cz) < 1e-22)
        return aIsPoint || bIsPoint ? 0 : kDimGeometryFailed;
    // The crossing is solved in x and y only, so both lines must start at the same z within 1e-11.
    if (std::fabs(a1.z - b1.z) > 1e-11)
        return kDimGeometryFailed;
    KcGePoint3d crossing;
    const int16_t code = DimIntersectLines(a1, a2, b1, b2, crossing);
    if (code == -1 || (segmentsOnly && code != 3))
        return kDimGeometryFailed;
    out = crossing;
    return kDimGeometryDone;
}

bool DimAnglesEqual(double a, double b, double tolerance)
{
    // Reduction makes -pi/2 and 3pi/2 compare equal, but an angle just below a full turn and one
    // just above 0 stay nearly 2pi apart.
    const double difference = dimGeometryReduced(a) - dimGeometryReduced(b);
    return difference >= -tolerance && difference <= tolerance;
}

double DimVectorAngle(const KcGePoint3d* p, const KcGePoint3d* q)
{
    if (!p || !q)
        return 0.0;
    const double dx = q->x - p->x;
    const double dy = q->y - p->y;
    if (std::fabs(dx) <= 1e-11 && std::fabs(dy) <= 1e-11)
        return 0.0;
    const double angle = std::atan2(dy, dx);
    return angle < 0.0 ? angle + KyMath::kTwoPi : angle;
}

void DimPolarPoint(const KcGePoint3d& p, double angle, double distance, KcGePoint3d& out)
{
    out = KcGePoint3d(p.x + distance * std::cos(angle), p.y + distance * std::sin(angle), p.z);
}

double DimPointDistance(const KcGePoint3d* p, const KcGePoint3d* q)
{
    if (!p || !q)
        return 0.0;
    const double dx = q->x - p->x;
    const double dy = q->y - p->y;
    const double dz = q->z - p->z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

int DimDominantAxis(double dx, double dy, double dz)
{
    const double ax = std::fabs(dx);
    const double ay = std::fabs(dy);
    const double az = std::fabs(dz);
    if (ax > ay && az <= ax)
        return 0;
    if (ax <= ay && az <= ay)
        return 1;
    return 2;
}

bool DimSameDirection(const KcGePoint3d& p, const KcGePoint3d& a, const KcGePoint3d& q, const KcGePoint3d& b)
{
    const int k = DimDominantAxis(a.x - p.x, a.y - p.y, a.z - p.z);
    return (a[unsigned(k)] - p[unsigned(k)]) * (b[unsigned(k)] - q[unsigned(k)]) > 0.0;
}

bool DimPointsEqualRelative(const KcGePoint3d& p, const KcGePoint3d& q, double tolerance)
{
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(q[unsigned(i)]) > tolerance) {
            // Relative test: q.x = 100 and p.x = 100.00005 give a ratio off by 5e-7, equal under a
            // tolerance of 1e-6.
            if (!(std::fabs(p[unsigned(i)] / q[unsigned(i)] - 1.0) < tolerance))
                return false;
        } else if (!(std::fabs(p[unsigned(i)]) <= tolerance)) {
            return false;
        }
    }
    return true;
}

double DimSafeAtan2(double y, double x)
{
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    if (ax < 1e-300 && ay < 1e-300)
        return 0.0;
    // A log10 gap above 300 means y / x would overflow a double, so the vertical direction is
    // returned with y's sign.
    if (ax < 1e-300 || (ay >= 1e-300 && std::log10(ay) - std::log10(ax) > 300.0))
        return y > 0.0 ? KyMath::kHalfPi : -KyMath::kHalfPi;
    double angle = std::atan(y / x);
    if (x < 0.0)
        angle += y >= 0.0 ? KyMath::kPi : -KyMath::kPi;
    return angle;
}
