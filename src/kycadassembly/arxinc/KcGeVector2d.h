#pragma once

#include "KcGe.h"
#include "KcGeTol.h"
#include "KyExport.h"

class KcGeMatrix2d;

// A 2D vector in double precision. A plain value: trivially copyable, zero when
// default-constructed.
class KYCAD_API KcGeVector2d
{
public:
    constexpr KcGeVector2d() : x(0.0), y(0.0) {}
    constexpr KcGeVector2d(double xx, double yy) : x(xx), y(yy) {}

    static const KcGeVector2d kIdentity;   // the zero vector
    static const KcGeVector2d kXAxis;
    static const KcGeVector2d kYAxis;

    // Linear part of `mat` applied to `vec` (the translation does not move vectors).
    KcGeVector2d& setToProduct(const KcGeMatrix2d& mat, const KcGeVector2d& vec);
    KcGeVector2d& transformBy(const KcGeMatrix2d& mat);
    // Counter-clockwise rotation by `angle` radians, in place.
    KcGeVector2d& rotateBy(double angle);
    // Reflection across the line through the origin along `line`; a zero `line`
    // leaves the vector unchanged.
    KcGeVector2d& mirror(const KcGeVector2d& line);

    KcGeVector2d operator*(double scale) const { return KcGeVector2d(x * scale, y * scale); }
    KcGeVector2d& operator*=(double scale)
    {
        x *= scale;
        y *= scale;
        return *this;
    }
    KcGeVector2d& setToProduct(const KcGeVector2d& vec, double scale)
    {
        x = vec.x * scale;
        y = vec.y * scale;
        return *this;
    }
    KcGeVector2d operator/(double divisor) const { return KcGeVector2d(x / divisor, y / divisor); }
    KcGeVector2d& operator/=(double divisor)
    {
        x /= divisor;
        y /= divisor;
        return *this;
    }

    KcGeVector2d operator+(const KcGeVector2d& vec) const { return KcGeVector2d(x + vec.x, y + vec.y); }
    KcGeVector2d& operator+=(const KcGeVector2d& vec)
    {
        x += vec.x;
        y += vec.y;
        return *this;
    }
    KcGeVector2d operator-(const KcGeVector2d& vec) const { return KcGeVector2d(x - vec.x, y - vec.y); }
    KcGeVector2d& operator-=(const KcGeVector2d& vec)
    {
        x -= vec.x;
        y -= vec.y;
        return *this;
    }
    KcGeVector2d& setToSum(const KcGeVector2d& vec1, const KcGeVector2d& vec2)
    {
        x = vec1.x + vec2.x;
        y = vec1.y + vec2.y;
        return *this;
    }
    KcGeVector2d operator-() const { return KcGeVector2d(-x, -y); }
    KcGeVector2d& negate()
    {
        x = -x;
        y = -y;
        return *this;
    }

    // (-y, x): this vector turned a quarter turn counter-clockwise.
    KcGeVector2d perpVector() const { return KcGeVector2d(-y, x); }
    // The same quarter turn, in place.
    KcGeVector2d& turnLeft()
    {
        const double oldX = x;
        x = -y;
        y = oldX;
        return *this;
    }

    // Direction of the vector in [0, 2pi); 0 for the zero vector.
    double angle() const;
    // Unsigned angle to `vec` in [0, pi]; pi/2 when either vector is zero.
    double angleTo(const KcGeVector2d& vec) const;

    // Unit copy; the zero vector when the length is within 1e-10. `tol` is not used.
    KcGeVector2d normal(const KcGeTol& tol = KcGeContext::gTol) const;
    // Makes the vector unit in place, as normal(). `flag` is left as the caller set it.
    KcGeVector2d& normalize(const KcGeTol& tol = KcGeContext::gTol);
    KcGeVector2d& normalize(const KcGeTol& tol, KcGe::ErrorCondition& flag);

    double length() const;
    double lengthSqrd() const { return x * x + y * y; }
    // |length - 1| <= tol.equalVector().
    bool isUnitLength(const KcGeTol& tol = KcGeContext::gTol) const;
    // length <= tol.equalVector().
    bool isZeroLength(const KcGeTol& tol = KcGeContext::gTol) const;

    // Parallel and codirectional are one test: angleTo(vec) <= tol.equalVector(),
    // so opposite vectors are neither. `flag` is left as the caller set it.
    bool isParallelTo(const KcGeVector2d& vec, const KcGeTol& tol = KcGeContext::gTol) const;
    bool isParallelTo(const KcGeVector2d& vec, const KcGeTol& tol, KcGe::ErrorCondition& flag) const;
    bool isCodirectionalTo(const KcGeVector2d& vec, const KcGeTol& tol = KcGeContext::gTol) const;
    bool isCodirectionalTo(const KcGeVector2d& vec, const KcGeTol& tol, KcGe::ErrorCondition& flag) const;
    // |dotProduct(vec)| <= tol.equalVector(), on the raw (not normalised) vectors.
    bool isPerpendicularTo(const KcGeVector2d& vec, const KcGeTol& tol = KcGeContext::gTol) const;
    bool isPerpendicularTo(const KcGeVector2d& vec, const KcGeTol& tol, KcGe::ErrorCondition& flag) const;

    double dotProduct(const KcGeVector2d& vec) const { return x * vec.x + y * vec.y; }
    // The scalar x * vec.y - y * vec.x.
    double crossProduct(const KcGeVector2d& vec) const { return x * vec.y - y * vec.x; }

    // Equal when the squared length of the difference is within 1e-10 or within
    // tol.equalPoint() (no square root is taken).
    bool isEqualTo(const KcGeVector2d& vec, const KcGeTol& tol = KcGeContext::gTol) const;
    bool operator==(const KcGeVector2d& vec) const { return isEqualTo(vec); }
    bool operator!=(const KcGeVector2d& vec) const { return !isEqualTo(vec); }

    // `i` must be 0 or 1; it is not checked.
    double operator[](unsigned int i) const { return i == 0 ? x : y; }
    double& operator[](unsigned int i) { return i == 0 ? x : y; }

    KcGeVector2d& set(double xx, double yy)
    {
        x = xx;
        y = yy;
        return *this;
    }

    // The translation by this vector.
    operator KcGeMatrix2d() const;

    double x, y;
};

inline KcGeVector2d operator*(double scale, const KcGeVector2d& vec)
{
    return KcGeVector2d(vec.x * scale, vec.y * scale);
}

// Linear part of `mat` applied to `vec`.
KYCAD_API KcGeVector2d operator*(const KcGeMatrix2d& mat, const KcGeVector2d& vec);
