/*
 * Holds an affine map as a 3x3 matrix plus a translation. It is built from a frame, with the axes
 * as columns and the origin as translation, or from a single normal by the arbitrary-axis rule.
 * Vectors go through the matrix only, while points also pick up the translation. Inverses come
 * from the adjugate computed by cofactor3x3 and invert3x3, both to build an inverse transform and
 * to map one point back without storing anything.
 */
#include "curvekernel/KyFS.h"

#include <cmath>
#include <cstring>

#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyKernelVectors.h"
#include "curvekernel/KyXianL.h"

namespace
{
// Arbitrary-axis rule: a normal this close to the Z axis in X and Y takes its
// X axis from the world Y axis instead of the Z axis.
constexpr double kArbitraryAxisLimit = 1.0 / 64.0;

void setIdentity(double m[3][3], double t[3])
{
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            m[r][c] = r == c ? 1.0 : 0.0;
        t[r] = 0.0;
    }
}

void setColumns(double m[3][3], const KcGeVector3d& x, const KcGeVector3d& y, const KcGeVector3d& z)
{
    // Each vector fills one column, so column c is the image of the c-th unit axis.
    const KcGeVector3d* columns[3] = {&x, &y, &z};
    for (int c = 0; c < 3; ++c) {
        m[0][c] = columns[c]->x;
        m[1][c] = columns[c]->y;
        m[2][c] = columns[c]->z;
    }
}
} // namespace

double cofactor3x3(const double m[3][3], int r, int c)
{
    int rows[2];
    int cols[2];
    // rows and cols collect the two indices other than r and c in ascending order; the sign is
    // (-1)^(r + c).
    for (int i = 0, k = 0; i < 3; ++i) {
        if (i != r)
            rows[k++] = i;
    }
    for (int j = 0, k = 0; j < 3; ++j) {
        if (j != c)
            cols[k++] = j;
    }
    const double minor = m[rows[0]][cols[0]] * m[rows[1]][cols[1]] - m[rows[0]][cols[1]] * m[rows[1]][cols[0]];
    return (r + c) % 2 == 0 ? minor : -minor;
}

int invert3x3(const double m[3][3], double out[3][3])
{
    // Expansion along the first row. Example diag(2, 3, 4): det = 24, and the inverse is diag(1/2,
    // 1/3, 1/4).
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (std::fabs(det) < KyKernel::kParamTol)
        return KyKernel::kDegenerate;
    double result[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            result[i][j] = cofactor3x3(m, j, i) / det;
    }
    // Written only now, so `out` may be `m` itself.
    std::memcpy(out, result, sizeof(result));
    return KyKernel::kOk;
}

KyFS::KyFS()
{
    setIdentity(m_m, m_t);
}

KyFS::KyFS(const KcGePoint3d& origin, const KcGeVector3d& x, const KcGeVector3d& y, const KcGeVector3d* z)
{
    setFrame(origin, x, y, z, true);
}

KyFS::KyFS(const KyXianL& normal)
{
    setIdentity(m_m, m_t);
    KyXianL unit(normal);
    unit.normalize();
    // A normal with fewer than three components becomes the default vector.
    const KcGeVector3d n = unit.count() >= 3 ? KcGeVector3d(unit[0], unit[1], unit[2]) : KcGeVector3d();
    // A normal along +Z keeps the world X and Y axes with n as the Z column.
    if (std::fabs(n.z - 1.0) <= KyKernel::kUnitNormalTol) {
        setColumns(m_m, KcGeVector3d(1.0, 0.0, 0.0), KcGeVector3d(0.0, 1.0, 0.0), n);
        return;
    }
    // The two candidates are world Y cross n = (nz, 0, -nx) and world Z cross n = (-ny, nx, 0);
    // both are perpendicular to n.
    KcGeVector3d ax = std::fabs(n.x) <= kArbitraryAxisLimit && std::fabs(n.y) <= kArbitraryAxisLimit
                          ? KcGeVector3d(n.z, 0.0, -n.x)
                          : KcGeVector3d(-n.y, n.x, 0.0);
    // When the candidate axis cannot be normalised above 1e-6, the identity set above is kept.
    if (vecNormalizeAbove3(ax, KyKernel::kLengthTol) <= KyKernel::kLengthTol)
        return;
    // Y is n cross X, which completes a right-handed frame.
    KcGeVector3d ay = vecCross3(n, ax);
    vecNormalizeAbove3(ay, KyKernel::kLengthTol);
    setColumns(m_m, ax, ay, n);
}

KyFS::~KyFS() = default;

bool KyFS::canApplyDirectly() const
{
    return true;
}

int KyFS::transformPoint(const KcGePoint3d& in, KcGePoint3d& out) const
{
    // The inputs are copied before any output is written, so in and out may be the same object;
    // transformVector does the same.
    const double x = in.x, y = in.y, z = in.z;
    out.x = m_m[0][0] * x + m_m[0][1] * y + m_m[0][2] * z + m_t[0];
    out.y = m_m[1][0] * x + m_m[1][1] * y + m_m[1][2] * z + m_t[1];
    out.z = m_m[2][0] * x + m_m[2][1] * y + m_m[2][2] * z + m_t[2];
    return KyKernel::kOk;
}

int KyFS::transformVector(const KcGeVector3d& in, KcGeVector3d& out) const
{
    const double x = in.x, y = in.y, z = in.z;
    out.x = m_m[0][0] * x + m_m[0][1] * y + m_m[0][2] * z;
    out.y = m_m[1][0] * x + m_m[1][1] * y + m_m[1][2] * z;
    out.z = m_m[2][0] * x + m_m[2][1] * y + m_m[2][2] * z;
    return KyKernel::kOk;
}

void KyFS::setFrame(const KcGePoint3d& origin, const KcGeVector3d& x, const KcGeVector3d& y, const KcGeVector3d* z,
                    bool normalise)
{
    KcGeVector3d ax = x;
    KcGeVector3d ay = y;
    if (normalise) {
        ax = vecDivide3(ax, std::sqrt(ax.dotProduct(ax)));
        ay = vecDivide3(ay, std::sqrt(ay.dotProduct(ay)));
    }
    KcGeVector3d az;
    if (z != nullptr) {
        az = *z;
        if (normalise)
            vecNormalizeAbove3(az, KyKernel::kLengthTol);
    } else {
        // The cross product is taken after x and y are normalised, and it is not normalised
        // itself.
        az = vecCross3(ax, ay);
    }
    setColumns(m_m, ax, ay, az);
    m_t[0] = origin.x;
    m_t[1] = origin.y;
    m_t[2] = origin.z;
}

int KyFS::setInverse(const KyFS& other)
{
    double inverse[3][3];
    const int status = invert3x3(other.m_m, inverse);
    if (status != KyKernel::kOk)
        return status;
    // The translation of other is saved before m_m and m_t change, so other may be this object.
    // The inverse of p -> M p + T is q -> M^-1 q - M^-1 T: for M = 2I and T = (2, 0, 0) that gives
    // I/2 and (-1, 0, 0).
    const double tx = other.m_t[0], ty = other.m_t[1], tz = other.m_t[2];
    std::memcpy(m_m, inverse, sizeof(inverse));
    for (int r = 0; r < 3; ++r)
        m_t[r] = -(m_m[r][0] * tx + m_m[r][1] * ty + m_m[r][2] * tz);
    return KyKernel::kOk;
}

int KyFS::inverseTransformPoint(const KcGePoint3d& p, KcGePoint3d& out) const
{
    double inverse[3][3];
    // The inverse is recomputed on every call and nothing is cached.
    const int status = invert3x3(m_m, inverse);
    if (status != KyKernel::kOk)
        return status;
    const double x = p.x - m_t[0], y = p.y - m_t[1], z = p.z - m_t[2];
    out.x = inverse[0][0] * x + inverse[0][1] * y + inverse[0][2] * z;
    out.y = inverse[1][0] * x + inverse[1][1] * y + inverse[1][2] * z;
    out.z = inverse[2][0] * x + inverse[2][1] * y + inverse[2][2] * z;
    return KyKernel::kOk;
}

KcGeVector3d KyFS::column(int column) const
{
    return KcGeVector3d(m_m[0][column], m_m[1][column], m_m[2][column]);
}
