#pragma once

#include "curvekernel/KyBianH.h"

class KyXianL;

// 3x3 inverse: out[i][j] = cofactor(j, i) / det. `kDegenerate` with nothing written
// when |det| < 1e-9.
int invert3x3(const double m[3][3], double out[3][3]);
// The signed 2x2 minor of m without row r and column c.
double cofactor3x3(const double m[3][3], int r, int c);

// Affine transform p -> M p + T, M stored row by row.
class KyFS : public KyBianH
{
public:
    // The identity.
    KyFS();
    // The frame (origin; x, y, z) with normalisation: maps frame coordinates
    // (a, b, c) to origin + a x + b y + c z. A null z means x cross y.
    KyFS(const KcGePoint3d& origin, const KcGeVector3d& x, const KcGeVector3d& y, const KcGeVector3d* z);
    // The frame of a normal by the arbitrary-axis rule: maps coordinates in the
    // normal's own system to world coordinates.
    explicit KyFS(const KyXianL& normal);
    ~KyFS() override;

    bool canApplyDirectly() const override;
    int transformPoint(const KcGePoint3d& in, KcGePoint3d& out) const override;
    int transformVector(const KcGeVector3d& in, KcGeVector3d& out) const override;

    // M gets x, y, z as its columns and T the origin. With `normalise`, x and
    // y are divided by their lengths and a given z is normalised when longer
    // than 1e-6; a null z is x cross y.
    void setFrame(const KcGePoint3d& origin, const KcGeVector3d& x, const KcGeVector3d& y, const KcGeVector3d* z,
                  bool normalise);
    // Becomes the inverse of `other`. `kDegenerate` with this transform unchanged when
    // other's matrix is singular.
    int setInverse(const KyFS& other);
    // out := inverse(M) (p - T); `kDegenerate` when M is singular.
    int inverseTransformPoint(const KcGePoint3d& p, KcGePoint3d& out) const;

    double entry(int row, int column) const { return m_m[row][column]; }
    KcGeVector3d column(int column) const;
    KcGeVector3d translation() const { return KcGeVector3d(m_t[0], m_t[1], m_t[2]); }

private:
    double m_m[3][3];
    double m_t[3];
};
