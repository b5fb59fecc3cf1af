#pragma once

#include "KcGeMatrix2d.h"
#include "KcGePoint3d.h"
#include "KcGeTol.h"
#include "KcGeVector3d.h"
#include "KyExport.h"

class KcGePlane;

// A 4x4 homogeneous transform, row-major: entry[r][c] is row r, column c. Points
// are columns multiplied from the left; the linear part is rows and columns 0-2
// and the translation is column 3. Every builder leaves the last row
// (0, 0, 0, 1). The identity when default-constructed.
class KYCAD_API KcGeMatrix3d
{
public:
    constexpr KcGeMatrix3d()
        : entry{{1.0, 0.0, 0.0, 0.0}, {0.0, 1.0, 0.0, 0.0}, {0.0, 0.0, 1.0, 0.0}, {0.0, 0.0, 0.0, 1.0}}
    {
    }

    static const KcGeMatrix3d kIdentity;

    KcGeMatrix3d& setToIdentity();

    // this x mat: applying the product applies `mat` first. A factor within
    // equalVector of KcGeContext::gTol of the identity (element by element) is
    // dropped, so the other factor comes back exactly.
    KcGeMatrix3d operator*(const KcGeMatrix3d& mat) const;
    KcGeMatrix3d& operator*=(const KcGeMatrix3d& mat);
    // this = mat x this.
    KcGeMatrix3d& preMultBy(const KcGeMatrix3d& leftSide);
    // this = this x mat.
    KcGeMatrix3d& postMultBy(const KcGeMatrix3d& rightSide);
    KcGeMatrix3d& setToProduct(const KcGeMatrix3d& mat1, const KcGeMatrix3d& mat2);

    // Affine inverse (the linear part by cofactors, the translation -L^-1 t).
    // Returns false, leaving `result` untouched, when |det()| < tolerance. On
    // success only rows 0-2 of `result` are written; its last row keeps what the
    // caller put there.
    bool inverse(KcGeMatrix3d& result, double tolerance) const;
    // The affine inverse with the last row (0, 0, 0, 1); the identity when the
    // linear part is singular (|det| < 1e-300).
    KcGeMatrix3d inverse() const;
    KcGeMatrix3d& invert();

    // Full 4x4 inverse computed in single precision. Returns false when
    // |det| <= 2e-37; `result` then holds this matrix rounded to single precision.
    bool inverse_new(KcGeMatrix3d& result) const;
    KcGeMatrix3d inverse_new() const;
    KcGeMatrix3d& invert_new();

    // True when det() is within tol.equalVector() of 0.
    bool isSingular(const KcGeTol& tol = KcGeContext::gTol) const;

    // Full 4x4 transpose.
    KcGeMatrix3d& transposeIt();
    KcGeMatrix3d transpose() const;

    // True when every element pair differs by at most tol.equalVector().
    bool isEqualTo(const KcGeMatrix3d& mat, const KcGeTol& tol = KcGeContext::gTol) const;
    bool operator==(const KcGeMatrix3d& mat) const { return isEqualTo(mat); }
    bool operator!=(const KcGeMatrix3d& mat) const { return !isEqualTo(mat); }

    // Columns 0-2 are non-zero and, normalised, pairwise perpendicular within
    // tol.equalVector().
    bool isScaledOrtho(const KcGeTol& tol = KcGeContext::gTol) const;
    // isScaledOrtho, and the three column lengths agree within tol.equalVector().
    bool isUniScaledOrtho(const KcGeTol& tol = KcGeContext::gTol) const;

    // Determinant of the 3x3 linear part.
    double det() const;
    // The largest length among columns 0-2.
    double scale() const;
    // Frobenius norm of all sixteen elements.
    double norm() const;

    // Replaces column 3 only.
    KcGeMatrix3d& setTranslation(const KcGeVector3d& vec);
    // Column 3.
    KcGeVector3d translation() const;

    // Columns 0-2 = the axes, column 3 = origin, last row (0, 0, 0, 1).
    KcGeMatrix3d& setCoordSystem(const KcGePoint3d& origin, const KcGeVector3d& xAxis, const KcGeVector3d& yAxis,
                                 const KcGeVector3d& zAxis);
    void getCoordSystem(KcGePoint3d& origin, KcGeVector3d& xAxis, KcGeVector3d& yAxis, KcGeVector3d& zAxis) const;
    KcGePoint3d getCsOrigin() const;
    KcGePoint3d getCsXAxis() const;
    KcGePoint3d getCsYAxis() const;
    KcGePoint3d getCsZAxis() const;

    KcGeMatrix3d& setToTranslation(const KcGeVector3d& vec);
    // Rotation by `angle` radians about the axis `axis` through `center` (right-hand
    // rule). An angle below 2.22e-16 or above 1e10 in magnitude gives the identity;
    // an axis equal to a unit axis under KcGeContext::gTol rotates exactly about it.
    KcGeMatrix3d& setToRotation(double angle, const KcGeVector3d& axis,
                                const KcGePoint3d& center = KcGePoint3d::kOrigin);
    KcGeMatrix3d& setToScaling(double scaleAll, const KcGePoint3d& center = KcGePoint3d::kOrigin);
    KcGeMatrix3d& setToScaling(double scaleX, double scaleY, double scaleZ,
                               const KcGePoint3d& center = KcGePoint3d::kOrigin);
    // Point reflection through `pnt`.
    KcGeMatrix3d& setToMirroring(const KcGePoint3d& pnt);
    // The frame of the DXF arbitrary-axis rule for `normal`: columns 0-2 are its
    // x axis, y axis and the unit normal; no translation.
    KcGeMatrix3d& setToPlaneToWorld(const KcGeVector3d& normal);
    // The inverse of setToPlaneToWorld(normal).
    KcGeMatrix3d& setToWorldToPlane(const KcGeVector3d& normal);
    // Has no effect: returns this matrix unchanged.
    KcGeMatrix3d& setToAlignCoordSys(const KcGePoint3d& fromOrigin, const KcGeVector3d& fromXAxis,
                                     const KcGeVector3d& fromYAxis, const KcGeVector3d& fromZAxis,
                                     const KcGePoint3d& toOrigin, const KcGeVector3d& toXAxis,
                                     const KcGeVector3d& toYAxis, const KcGeVector3d& toZAxis);

    // The plane-taking forms read the coordinate-plane tags of KcGePlane by
    // comparison (kXYPlane: axes X, Y, normal Z; kYZPlane: Y, Z, X; kZXPlane: Z, X,
    // Y) and any other plane through its implementation plane (origin d (a, b, c),
    // axes u and v, unit normal).
    // Reflection across the plane.
    KcGeMatrix3d& setToMirroring(const KcGePlane& plane);
    // The inverse of planeToWorld(plane).
    KcGeMatrix3d& setToWorldToPlane(const KcGePlane& plane);
    // Parallel projection along `projectDir` onto the plane; the identity when the
    // direction lies within equalVector of the plane.
    KcGeMatrix3d& setToProjection(const KcGePlane& plane, const KcGeVector3d& projectDir);
    static KcGeMatrix3d mirroring(const KcGePlane& plane);
    // Columns u, v, normal and the origin of the plane.
    static KcGeMatrix3d planeToWorld(const KcGePlane& plane);
    static KcGeMatrix3d worldToPlane(const KcGePlane& plane);
    static KcGeMatrix3d projection(const KcGePlane& plane, const KcGeVector3d& projectDir);

    static KcGeMatrix3d translation(const KcGeVector3d& vec);
    static KcGeMatrix3d rotation(double angle, const KcGeVector3d& axis,
                                 const KcGePoint3d& center = KcGePoint3d::kOrigin);
    static KcGeMatrix3d scaling(double scaleAll, const KcGePoint3d& center = KcGePoint3d::kOrigin);
    static KcGeMatrix3d scaling(double scaleX, double scaleY, double scaleZ,
                                const KcGePoint3d& center = KcGePoint3d::kOrigin);
    // Point reflection through `pnt`.
    static KcGeMatrix3d mirroring(const KcGePoint3d& pnt);
    // The half turn about the line through `pnt1` and `pnt2`: the component along
    // the line stays, the two across it are negated. For points and a line in the
    // XY plane this is the reflection across the line. The identity when the
    // points are within 1e-6 of each other.
    static KcGeMatrix3d mirroring(const KcGePoint3d& pnt1, const KcGePoint3d& pnt2);
    static KcGeMatrix3d planeToWorld(const KcGeVector3d& normal);
    static KcGeMatrix3d worldToPlane(const KcGeVector3d& normal);
    // Maps the segment pnt1-pnt2 onto pnt3-pnt4: a turn about -Z through the
    // origin after moving pnt1 there, a per-axis scaling that matches the
    // coordinate differences (1 for an axis where either difference is within
    // 1e-10 of 0), then the move to pnt3.
    static KcGeMatrix3d alignCoordSys(const KcGePoint3d& pnt1, const KcGePoint3d& pnt2, const KcGePoint3d& pnt3,
                                      const KcGePoint3d& pnt4);
    // Has no effect: returns the identity.
    static KcGeMatrix3d alignCoordSys(const KcGePoint3d& fromOrigin, const KcGeVector3d& fromXAxis,
                                      const KcGeVector3d& fromYAxis, const KcGeVector3d& fromZAxis,
                                      const KcGePoint3d& toOrigin, const KcGeVector3d& toXAxis,
                                      const KcGeVector3d& toYAxis, const KcGeVector3d& toZAxis);

    // Counter-clockwise angle about +Z, in [0, 2pi), from the X axis to the image
    // of the X axis.
    double angleXYPlane() const;

    // The 2D matrix [m00 m01 m03; m10 m11 m13; 0 0 1].
    KcGeMatrix2d convertToLocalXYPlane() const;
    // The same as convertToLocalXYPlane(); `normal` and `elev` are neither read
    // nor written.
    KcGeMatrix2d convertToLocal(KcGeVector3d& normal, double& elev) const;
    // Rows (a00, a01, 0, a02), (a10, a11, 0, a12), (0, 0, a00, 0), (0, 0, 0, 1):
    // element (2, 2) takes a00, not 1.
    KcGeMatrix3d& copyFrom(const KcGeMatrix2d& mat);

    // Indices are not checked.
    double operator()(unsigned int row, unsigned int column) const { return entry[row][column]; }
    double& operator()(unsigned int row, unsigned int column) { return entry[row][column]; }
    // The four elements of `row`.
    const double* operator[](unsigned int row) const { return entry[row]; }
    double* operator[](unsigned int row) { return entry[row]; }

    double entry[4][4];
};
