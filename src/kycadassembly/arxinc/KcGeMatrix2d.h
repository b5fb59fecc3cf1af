#pragma once

#include "KcGePoint2d.h"
#include "KcGeTol.h"
#include "KcGeVector2d.h"
#include "KyExport.h"

class KcGeLine2d;

// A 3x3 homogeneous transform of the plane, row-major: entry[r][c] is row r,
// column c. Points are columns multiplied from the left; the linear part is rows
// and columns 0-1 and the translation is column 2. Every builder leaves the last
// row (0, 0, 1). The identity when default-constructed.
class KYCAD_API KcGeMatrix2d
{
public:
    constexpr KcGeMatrix2d() : entry{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}} {}

    static const KcGeMatrix2d kIdentity;

    KcGeMatrix2d& setToIdentity();

    // this x mat: applying the product applies `mat` first. A factor within
    // equalVector of KcGeContext::gTol of the identity (element by element) is
    // dropped, so the other factor comes back exactly.
    KcGeMatrix2d operator*(const KcGeMatrix2d& mat) const;
    KcGeMatrix2d& operator*=(const KcGeMatrix2d& mat);
    // this = mat x this.
    KcGeMatrix2d& preMultBy(const KcGeMatrix2d& leftSide);
    // this = this x mat.
    KcGeMatrix2d& postMultBy(const KcGeMatrix2d& rightSide);
    KcGeMatrix2d& setToProduct(const KcGeMatrix2d& mat1, const KcGeMatrix2d& mat2);

    // Inverse by cofactors; the identity when the determinant is within 1e-100 of
    // 0, so no non-finite matrix comes out.
    KcGeMatrix2d& invert();
    KcGeMatrix2d inverse() const;

    // True when the determinant of the linear part is within tol.equalVector() of 0.
    bool isSingular(const KcGeTol& tol = KcGeContext::gTol) const;

    // Full 3x3 transpose.
    KcGeMatrix2d& transposeIt();
    KcGeMatrix2d transpose() const;

    // True when every element pair differs by at most tol.equalVector().
    bool isEqualTo(const KcGeMatrix2d& mat, const KcGeTol& tol = KcGeContext::gTol) const;
    bool operator==(const KcGeMatrix2d& mat) const { return isEqualTo(mat); }
    bool operator!=(const KcGeMatrix2d& mat) const { return !isEqualTo(mat); }

    // The larger of the lengths of columns 0 and 1.
    double scale() const;

    // Replaces column 2 only.
    KcGeMatrix2d& setTranslation(const KcGeVector2d& vec);
    // Column 2.
    KcGeVector2d translation() const;

    // Identity with column 0 = xAxis, column 1 = yAxis and column 2 = origin.
    KcGeMatrix2d& setCoordSystem(const KcGePoint2d& origin, const KcGeVector2d& xAxis, const KcGeVector2d& yAxis);
    void getCoordSystem(KcGePoint2d& origin, KcGeVector2d& xAxis, KcGeVector2d& yAxis) const;

    KcGeMatrix2d& setToTranslation(const KcGeVector2d& vec);
    // Counter-clockwise rotation by `angle` radians about `center`.
    KcGeMatrix2d& setToRotation(double angle, const KcGePoint2d& center = KcGePoint2d::kOrigin);
    KcGeMatrix2d& setToScaling(double scaleFactor, const KcGePoint2d& center = KcGePoint2d::kOrigin);

    // Reflection across the line of `line`; the identity for a line without
    // direction.
    static KcGeMatrix2d mirroring(const KcGeLine2d& line);
    static KcGeMatrix2d translation(const KcGeVector2d& vec);
    static KcGeMatrix2d rotation(double angle, const KcGePoint2d& center = KcGePoint2d::kOrigin);
    static KcGeMatrix2d scaling(double scaleFactor, const KcGePoint2d& center = KcGePoint2d::kOrigin);
    // x' = x + shearX*y, y' = shearY*x + y about `center`.
    static KcGeMatrix2d shear(double shearX, double shearY, const KcGePoint2d& center);

    // Distance between the images of (0, 0) and (100, 0), divided by 100.
    static double getMatrixScale(const KcGeMatrix2d& mat);
    // Direction in [0, 2pi) of the image of (100, 0) read as a vector from the
    // untransformed origin: a translation changes the answer.
    static double getMatrixAngle(const KcGeMatrix2d& mat);

    // Indices are not checked.
    double operator()(unsigned int row, unsigned int column) const { return entry[row][column]; }
    double& operator()(unsigned int row, unsigned int column) { return entry[row][column]; }

    double entry[3][3];
};
