#pragma once

#include "KcGeTol.h"
#include "KcGeVector2d.h"
#include "KyExport.h"

class KcGeMatrix2d;
class KcGePoint3d;
class KcGeLine2d;

// A 2D point in double precision. A plain value: trivially copyable, (0, 0) when
// default-constructed.
class KYCAD_API KcGePoint2d
{
public:
    constexpr KcGePoint2d() : x(0.0), y(0.0) {}
    constexpr KcGePoint2d(double xx, double yy) : x(xx), y(yy) {}

    static const KcGePoint2d kOrigin;

    // `mat` applied to `pnt` as an affine transform; its last row is ignored.
    KcGePoint2d& setToProduct(const KcGeMatrix2d& mat, const KcGePoint2d& pnt);
    KcGePoint2d& transformBy(const KcGeMatrix2d& mat);
    // Counter-clockwise rotation by `angle` radians about `wrtPoint`.
    // Reflection across the line of `line`; a line without direction leaves the
    // point where it is.
    KcGePoint2d& mirror(const KcGeLine2d& line);
    KcGePoint2d& rotateBy(double angle, const KcGePoint2d& wrtPoint = kOrigin);
    // Scaling by `scaleFactor` about `wrtPoint`.
    KcGePoint2d& scaleBy(double scaleFactor, const KcGePoint2d& wrtPoint = kOrigin);

    KcGePoint2d operator*(double scale) const { return KcGePoint2d(x * scale, y * scale); }
    KcGePoint2d& operator*=(double scale)
    {
        x *= scale;
        y *= scale;
        return *this;
    }
    KcGePoint2d operator/(double divisor) const { return KcGePoint2d(x / divisor, y / divisor); }
    KcGePoint2d& operator/=(double divisor)
    {
        x /= divisor;
        y /= divisor;
        return *this;
    }

    KcGePoint2d operator+(const KcGeVector2d& vec) const { return KcGePoint2d(x + vec.x, y + vec.y); }
    KcGePoint2d& operator+=(const KcGeVector2d& vec)
    {
        x += vec.x;
        y += vec.y;
        return *this;
    }
    KcGePoint2d operator-(const KcGeVector2d& vec) const { return KcGePoint2d(x - vec.x, y - vec.y); }
    KcGePoint2d& operator-=(const KcGeVector2d& vec)
    {
        x -= vec.x;
        y -= vec.y;
        return *this;
    }
    KcGePoint2d& setToSum(const KcGePoint2d& pnt, const KcGeVector2d& vec)
    {
        x = pnt.x + vec.x;
        y = pnt.y + vec.y;
        return *this;
    }

    KcGeVector2d operator-(const KcGePoint2d& pnt) const { return KcGeVector2d(x - pnt.x, y - pnt.y); }
    // The point's own storage read as a vector (the two types have the same layout).
    const KcGeVector2d& asVector() const { return *reinterpret_cast<const KcGeVector2d*>(this); }

    double distanceTo(const KcGePoint2d& pnt) const;

    // Equal when the distance is within 1e-10 or within tol.equalPoint().
    bool isEqualTo(const KcGePoint2d& pnt, const KcGeTol& tol = KcGeContext::gTol) const;
    bool operator==(const KcGePoint2d& pnt) const { return isEqualTo(pnt); }
    bool operator!=(const KcGePoint2d& pnt) const { return !isEqualTo(pnt); }

    // `i` must be 0 or 1; it is not checked.
    double operator[](unsigned int i) const { return i == 0 ? x : y; }
    double& operator[](unsigned int i) { return i == 0 ? x : y; }

    KcGePoint2d& set(double xx, double yy)
    {
        x = xx;
        y = yy;
        return *this;
    }

    // (x, y, 0).
    KcGePoint3d Point3d() const;

    double x, y;
};

// `mat` applied to `pnt` as an affine transform.
KYCAD_API KcGePoint2d operator*(const KcGeMatrix2d& mat, const KcGePoint2d& pnt);
