/*
 * Small vector helpers on three-double values, with fixed tolerances. Equality uses strict
 * per-coordinate bounds. vecLength3 floors tiny lengths to 0, while vecNormalize3 and
 * vecNormalizeAbove3 work from the raw square root. The cross product underlies the triple
 * product, the signed angle and the quarter turn. classifyPointInRectangle projects the offset
 * from the common corner onto unit edge directions.
 */
#include "curvekernel/KyKernelVectors.h"

#include <cmath>
#include <utility>

#include "curvekernel/KyByteImage.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyKernelRandom.h"

using KyKernel::kParamTol;

KcGeVector3d vecNormalOrZ3(const KcGeVector3d* normal)
{
    return normal != nullptr ? *normal : KcGeVector3d(0.0, 0.0, 1.0);
}

bool vecIsEqual3(const KcGePoint3d& p, const KcGePoint3d& q)
{
    // Strict comparison: a difference of exactly 1e-9 counts as unequal.
    return std::fabs(p.x - q.x) < kParamTol && std::fabs(p.y - q.y) < kParamTol && std::fabs(p.z - q.z) < kParamTol;
}

bool vecIsEqual3(const KcGeVector3d& u, const KcGeVector3d& v)
{
    return std::fabs(u.x - v.x) < kParamTol && std::fabs(u.y - v.y) < kParamTol && std::fabs(u.z - v.z) < kParamTol;
}

KcGeVector3d vecNegate3(const KcGeVector3d& u)
{
    return KcGeVector3d(-u.x, -u.y, -u.z);
}

KcGeVector3d vecDivide3(const KcGeVector3d& u, double s)
{
    const double inv = 1.0 / s;
    return KcGeVector3d(u.x * inv, u.y * inv, u.z * inv);
}

KcGeVector3d vecCross3(const KcGeVector3d& u, const KcGeVector3d& v)
{
    return KcGeVector3d(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
}

void vecScaleInPlace3(KcGeVector3d& u, double s)
{
    u.x *= s;
    u.y *= s;
    u.z *= s;
}

void vecDivideInPlace3(KcGeVector3d& u, double s)
{
    vecScaleInPlace3(u, 1.0 / s);
}

int vecSignedAngle3(const KcGeVector3d& u, const KcGeVector3d& v, const KcGeVector3d* normal, double& angle)
{
    // y and x are the sine and cosine parts each scaled by |u||v|; atan2 needs no normalisation
    // because both share that factor. Worked example: u (1, 0, 0), v (0, 1, 0), null normal gives
    // y 1, x 0, angle pi/2.
    const double y = vecTripleZ3(u, v, normal);
    const double x = u.dotProduct(v);
    if (std::fabs(y) <= kParamTol && std::fabs(x) <= kParamTol) {
        angle = 0.0;
        return KyKernel::kZeroVector;
    }
    // Adding +0.0 turns a negative zero sine into a positive one, so a
    // half turn comes out as +pi and the range stays (-pi, pi].
    angle = std::atan2(y + 0.0, x);
    return KyKernel::kOk;
}

double vecTriple3(const KcGeVector3d& u, const KcGeVector3d& v, const KcGeVector3d& n)
{
    return vecCross3(u, v).dotProduct(n);
}

double vecTripleZ3(const KcGeVector3d& u, const KcGeVector3d& v, const KcGeVector3d* n)
{
    return vecTriple3(u, v, vecNormalOrZ3(n));
}

double vecLength3(const KcGeVector3d& u)
{
    const double squared = u.x * u.x + u.y * u.y + u.z * u.z;
    // Worked example: (3e-8, 0, 0) has squared length 9e-16, below the floor, so 0 is returned.
    return squared < KyKernel::kSquaredLengthFloor ? 0.0 : std::sqrt(squared);
}

double pointDistance3(const KcGePoint3d& p, const KcGePoint3d& q)
{
    return vecLength3(KcGeVector3d(p.x - q.x, p.y - q.y, p.z - q.z));
}

int vecNormalize3(KcGeVector3d& u)
{
    const double length = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    // Unlike vecLength3 there is no floor: a length of 2e-9 is still scaled to unit.
    if (std::fabs(length) <= kParamTol)
        return KyKernel::kZeroVector;
    vecScaleInPlace3(u, 1.0 / length);
    return KyKernel::kOk;
}

void vecTurnAboutNormal3(KcGeVector3d& u, const KcGeVector3d* normal)
{
    // Worked example: with the Z axis, (1, 0, 0) becomes (0, 1, 0).
    u = vecCross3(vecNormalOrZ3(normal), u);
}

double vecRandomTurn2(KcGeVector3d& u)
{
    // randomUnit lies in [0, 1], so c lies in [-0.5, 0.5] and s is at least about 0.866, never
    // zero. Worked example: a draw of 0.5 gives c 0 and s 1, turning (x, y) into (-y, x).
    const double c = KyKernel::randomUnit() - 0.5;
    const double s = std::sqrt(1.0 - c * c);
    const double x = u.x;
    const double y = u.y;
    // Rotation by the matrix [c -s; s c]; Z is left as it was.
    u.x = x * c - y * s;
    u.y = x * s + y * c;
    return s;
}

bool pointNearLineXY(const KcGePoint3d& p0, const KcGePoint3d& p1, const KcGePoint3d& q, double tol)
{
    const KcGeVector3d d(p1.x - p0.x, p1.y - p0.y, p1.z - p0.z);
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length <= tol)
        return true;
    // crossZ is the Z of d x (q - p0), the XY distance of q from the line times the XY length of
    // d; the bound scales with the full 3D length. Worked example: p0 (0, 0), p1 (10, 0), q (5,
    // 0.1), tol 0.1 gives 1 against a bound of 2, so true.
    const double crossZ = d.x * (q.y - p0.y) - d.y * (q.x - p0.x);
    return std::fabs(crossZ) <= 2.0 * tol * length;
}

int writePoint3(const KcGePoint3d& p, unsigned char*& cursor)
{
    KyKernel::writeDouble(cursor, p.x);
    KyKernel::writeDouble(cursor, p.y);
    KyKernel::writeDouble(cursor, p.z);
    return KyKernel::kOk;
}

int pointWriteSize()
{
    // 24 bytes are the three doubles that writePoint3 writes.
    return 24;
}

double vecNormalizeAbove3(KcGeVector3d& u, double minLength)
{
    const double length = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    // At or below minLength u is left as it was; the caller can tell from the returned length.
    if (length > minLength)
        vecScaleInPlace3(u, 1.0 / length);
    return length;
}

int classifyPointInRectangle(const KcGePoint3d& point, const KcGePoint3d& a, const KcGePoint3d& b,
                             const KcGePoint3d& c, double tol)
{
    KcGeVector3d u(a.x - b.x, a.y - b.y, a.z - b.z);
    KcGeVector3d v(c.x - b.x, c.y - b.y, c.z - b.z);
    const KcGeVector3d w(point.x - b.x, point.y - b.y, point.z - b.z);
    double lu = vecLength3(u);
    double lv = vecLength3(v);
    // A zero first edge is swapped with the second, so u is always a usable edge when either is.
    if (lu < kParamTol) {
        if (lv < kParamTol)
            return vecLength3(w) < tol ? 3 : 0;
        std::swap(u, v);
        std::swap(lu, lv);
    }
    vecScaleInPlace3(u, 1.0 / lu);
    if (lv < kParamTol)
        v = vecCross3(KcGeVector3d(0.0, 0.0, 1.0), u);
    else
        vecScaleInPlace3(v, 1.0 / lv);

    const double along = w.dotProduct(u);
    // Worked example: a (0, 2), b (0, 0), c (4, 0), tol 0.1 give lu 2 and lv 4. The point (2, 1)
    // has along 1 and across 2, so it is inside (1); the point (0.05, 1) has across 0.05, so it is
    // near a side (2).
    if (along < -tol || along > lu + tol)
        return 0;
    const bool nearU = along < tol || along > lu - tol;
    const double across = w.dotProduct(v);
    if (across < -tol || across > lv + tol)
        return 0;
    const bool nearV = across < tol || across > lv - tol;
    if (nearU && nearV)
        return 3;
    return nearU || nearV ? 2 : 1;
}
