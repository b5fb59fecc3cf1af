// The operations of the value types and matrices that take a plane or a line.

#include <cmath>

#include "KcGeLinearEnt2d.h"
#include "KcGeMatrix2d.h"
#include "KcGeMatrix3d.h"
#include "KcGePlane.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "geometry/KgePlane.h"

namespace
{
// Origin, in-plane axes u and v, and normal of a plane; planeToWorld writes them as matrix columns
// in the order u, v, normal, origin.
struct PlaneFrame
{
    KcGePoint3d origin;
    KcGeVector3d u;
    KcGeVector3d v;
    KcGeVector3d normal;
};

// The coordinate-plane tags are recognised before any geometry is read: as
// values they are not the planes they stand for.
PlaneFrame frameOf(const KcGePlane& plane)
{
    const KcGeVector3d x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    if (plane == KcGePlane::kXYPlane)
        return {KcGePoint3d::kOrigin, x, y, z};
    if (plane == KcGePlane::kYZPlane)
        return {KcGePoint3d::kOrigin, y, z, x};
    if (plane == KcGePlane::kZXPlane)
        return {KcGePoint3d::kOrigin, z, x, y};
    // Any other plane takes its frame from an implementation plane built from the same four
    // coefficients.
    const KgePlane imp(plane.a, plane.b, plane.c, plane.d);
    return {imp.origin(), imp.uAxis(), imp.vAxis(), imp.normal()};
}

double dot(const KcGeVector3d& a, const KcGeVector3d& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// I - s * a b^T in the linear part, `t` as the translation.
KcGeMatrix3d rankOneUpdate(const KcGeVector3d& a, const KcGeVector3d& b, double s, const KcGeVector3d& t)
{
    KcGeMatrix3d mat;
    const double av[3] = {a.x, a.y, a.z};
    const double bv[3] = {b.x, b.y, b.z};
    const double tv[3] = {t.x, t.y, t.z};
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            mat.entry[r][c] = (r == c ? 1.0 : 0.0) - s * av[r] * bv[c];
        mat.entry[r][3] = tv[r];
    }
    return mat;
}
} // namespace

// The tag planes select the matching pair of coordinates. Every other plane, including general
// ones, yields (x, y) without any projection.
KcGePoint2d KcGePoint3d::convert2d(const KcGePlane& plane) const
{
    if (plane == KcGePlane::kYZPlane)
        return KcGePoint2d(y, z);
    if (plane == KcGePlane::kZXPlane)
        return KcGePoint2d(z, x);
    return KcGePoint2d(x, y);
}

KcGePoint3d& KcGePoint3d::mirror(const KcGePlane& plane)
{
    return transformBy(KcGeMatrix3d::mirroring(plane));
}

KcGeVector2d KcGeVector3d::convert2d(const KcGePlane& plane) const
{
    if (plane == KcGePlane::kYZPlane)
        return KcGeVector2d(y, z);
    if (plane == KcGePlane::kZXPlane)
        return KcGeVector2d(z, x);
    return KcGeVector2d(x, y);
}

double KcGeVector3d::angleOnPlane(const KcGePlane& plane) const
{
    // Only the XY tag gives an angle; any other plane returns 0.
    if (plane != KcGePlane::kXYPlane)
        return 0.0;
    return angleTo(kXAxis, -kZAxis);
}

// Reflection I - 2 n n^T with translation 2 (o . n) n, which needs a unit normal. For the plane z
// = 3 (o = (0, 0, 3), n = (0, 0, 1)) the translation is (0, 0, 6), so z = 5 maps to -5 + 6 = 1.
KcGeMatrix3d KcGeMatrix3d::mirroring(const KcGePlane& plane)
{
    const PlaneFrame frame = frameOf(plane);
    const KcGeVector3d& n = frame.normal;
    return rankOneUpdate(n, n, 2.0, n * (2.0 * dot(frame.origin.asVector(), n)));
}

KcGeMatrix3d& KcGeMatrix3d::setToMirroring(const KcGePlane& plane)
{
    return *this = mirroring(plane);
}

// Plane coordinates (s, t, h) map to o + s u + t v + h n; row 3 keeps its default value.
KcGeMatrix3d KcGeMatrix3d::planeToWorld(const KcGePlane& plane)
{
    const PlaneFrame frame = frameOf(plane);
    KcGeMatrix3d mat;
    const KcGeVector3d origin = frame.origin.asVector();
    const KcGeVector3d* columns[4] = {&frame.u, &frame.v, &frame.normal, &origin};
    for (int c = 0; c < 4; ++c)
    {
        mat.entry[0][c] = columns[c]->x;
        mat.entry[1][c] = columns[c]->y;
        mat.entry[2][c] = columns[c]->z;
    }
    return mat;
}

KcGeMatrix3d KcGeMatrix3d::worldToPlane(const KcGePlane& plane)
{
    // Uses the affine inverse, so a degenerate frame yields the identity.
    return planeToWorld(plane).inverse();
}

KcGeMatrix3d& KcGeMatrix3d::setToWorldToPlane(const KcGePlane& plane)
{
    return *this = worldToPlane(plane);
}

KcGeMatrix3d KcGeMatrix3d::projection(const KcGePlane& plane, const KcGeVector3d& projectDir)
{
    const PlaneFrame frame = frameOf(plane);
    const KcGeVector3d& n = frame.normal;
    const double along = dot(projectDir, n);
    const double dirLength = projectDir.length();
    // A zero direction, or one nearly parallel to the plane (its cosine with the normal within the
    // global vector tolerance), gives a default matrix. This avoids dividing by a near-zero along.
    if (dirLength <= 0.0 || std::fabs(along) / dirLength <= KcGeContext::gTol.equalVector())
        return KcGeMatrix3d();
    // p' = p - ((p - o) . n / (d . n)) d
    return rankOneUpdate(projectDir, n, 1.0 / along, projectDir * (dot(frame.origin.asVector(), n) / along));
}

KcGeMatrix3d& KcGeMatrix3d::setToProjection(const KcGePlane& plane, const KcGeVector3d& projectDir)
{
    return *this = projection(plane, projectDir);
}

KcGeMatrix2d KcGeMatrix2d::mirroring(const KcGeLine2d& line)
{
    const KcGePoint2d p = line.pointOnLine();
    KcGeVector2d d = line.direction();
    const double length = d.length();
    KcGeMatrix2d mat;
    // A zero-length direction gives a default matrix.
    if (length <= 0.0)
        return mat;
    d = d / length;
    // R = 2 d d^T - I, translation p - R p.
    const double r00 = 2 * d.x * d.x - 1, r01 = 2 * d.x * d.y, r11 = 2 * d.y * d.y - 1;
    mat.entry[0][0] = r00;
    mat.entry[0][1] = r01;
    mat.entry[1][0] = r01;
    mat.entry[1][1] = r11;
    // Example: the line y = 1 with p = (0, 1) and d = (1, 0) gives r00 = 1, r11 = -1 and
    // translation (0, 2), so (3, 5) maps to (3, -3).
    mat.entry[0][2] = p.x - (r00 * p.x + r01 * p.y);
    mat.entry[1][2] = p.y - (r01 * p.x + r11 * p.y);
    return mat;
}

KcGePoint2d& KcGePoint2d::mirror(const KcGeLine2d& line)
{
    return transformBy(KcGeMatrix2d::mirroring(line));
}
