#pragma once

#include "KcGe.h"
#include "KcGeTol.h"
#include "KcGeVector2d.h"
#include "KyExport.h"

class KcGeMatrix3d;
class KcGePlanarEnt;
class KcGePlane;
class KcGePoint3d;
class KcGeVector3dFloat;

// A 3D vector in double precision. A plain value: trivially copyable, zero when
// default-constructed.
class KYCAD_API KcGeVector3d
{
public:
    constexpr KcGeVector3d() : x(0.0), y(0.0), z(0.0) {}
    constexpr KcGeVector3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
    // (vec.x, vec.y, 0).
    constexpr explicit KcGeVector3d(const KcGeVector2d& vec) : x(vec.x), y(vec.y), z(0.0) {}
    // (vec.x, vec.y, 0); the planar entity is not consulted.
    KcGeVector3d(const KcGePlanarEnt& plane, const KcGeVector2d& vec) : x(vec.x), y(vec.y), z(0.0)
    {
        static_cast<void>(plane);
    }
    // Each component widened to double.
    explicit KcGeVector3d(const KcGeVector3dFloat& vec);

    static const KcGeVector3d kIdentity;   // the zero vector
    static const KcGeVector3d kXAxis;
    static const KcGeVector3d kYAxis;
    static const KcGeVector3d kZAxis;

    // Linear part of `mat` applied to `vec` (the translation does not move vectors).
    KcGeVector3d& setToProduct(const KcGeMatrix3d& mat, const KcGeVector3d& vec);
    KcGeVector3d& transformBy(const KcGeMatrix3d& mat);
    // Rotation by `angle` radians about `axis` (right-hand rule), the linear part of
    // KcGeMatrix3d::rotation(angle, axis).
    KcGeVector3d& rotateBy(double angle, const KcGeVector3d& axis);
    // Reflection across the plane through the origin whose normal is
    // `normalToPlane`; a zero normal leaves the vector unchanged.
    KcGeVector3d& mirror(const KcGeVector3d& normalToPlane);

    KcGeVector3d operator*(double scale) const { return KcGeVector3d(x * scale, y * scale, z * scale); }
    KcGeVector3d& operator*=(double scale)
    {
        x *= scale;
        y *= scale;
        z *= scale;
        return *this;
    }
    KcGeVector3d& setToProduct(const KcGeVector3d& vec, double scale)
    {
        x = vec.x * scale;
        y = vec.y * scale;
        z = vec.z * scale;
        return *this;
    }
    KcGeVector3d operator/(double divisor) const { return KcGeVector3d(x / divisor, y / divisor, z / divisor); }
    KcGeVector3d& operator/=(double divisor)
    {
        x /= divisor;
        y /= divisor;
        z /= divisor;
        return *this;
    }

    KcGeVector3d operator+(const KcGeVector3d& vec) const { return KcGeVector3d(x + vec.x, y + vec.y, z + vec.z); }
    KcGeVector3d& operator+=(const KcGeVector3d& vec)
    {
        x += vec.x;
        y += vec.y;
        z += vec.z;
        return *this;
    }
    KcGeVector3d operator-(const KcGeVector3d& vec) const { return KcGeVector3d(x - vec.x, y - vec.y, z - vec.z); }
    KcGeVector3d& operator-=(const KcGeVector3d& vec)
    {
        x -= vec.x;
        y -= vec.y;
        z -= vec.z;
        return *this;
    }
    KcGeVector3d& setToSum(const KcGeVector3d& vec1, const KcGeVector3d& vec2)
    {
        x = vec1.x + vec2.x;
        y = vec1.y + vec2.y;
        z = vec1.z + vec2.z;
        return *this;
    }
    KcGeVector3d operator-() const { return KcGeVector3d(-x, -y, -z); }
    KcGeVector3d& negate()
    {
        x = -x;
        y = -y;
        z = -z;
        return *this;
    }

    // (-y, x, z). z is copied, so the result is perpendicular only when z is 0.
    KcGeVector3d perpVector() const { return KcGeVector3d(-y, x, z); }

    // Unsigned angle to `vec` in [0, pi]; 0 when either vector is zero.
    double angleTo(const KcGeVector3d& vec) const;
    // Angle from this vector to `vec` in [0, 2pi), counter-clockwise seen from the
    // side `refVec` points to.
    double angleTo(const KcGeVector3d& vec, const KcGeVector3d& refVec) const;
    // As KcGePoint3d::convert2d.
    KcGeVector2d convert2d(const KcGePlane& plane) const;
    // For kXYPlane the counter-clockwise angle about +Z from the X axis, in
    // [0, 2pi); 0 for any other plane.
    double angleOnPlane(const KcGePlane& plane) const;

    // Unit copy; the zero vector when the length is within 1e-10. `tol` is not used.
    KcGeVector3d normal(const KcGeTol& tol = KcGeContext::gTol) const;
    // Makes the vector unit in place, as normal(). `flag` is left as the caller set it.
    KcGeVector3d& normalize(const KcGeTol& tol = KcGeContext::gTol);
    KcGeVector3d& normalize(const KcGeTol& tol, KcGe::ErrorCondition& flag);
    // Makes the vector unit and returns its former length; when that length is not
    // greater than `minLength` the vector is left as it is and 0 is returned.
    double normalizeGetLength(double minLength = 1e-300);
    // Gives the vector length `newLength` along its direction; a vector shorter
    // than 1e-300 has its raw components multiplied instead (zero stays zero).
    KcGeVector3d& setLength(double newLength);

    // Overflow-safe: components are scaled down first when the sum of squares
    // exceeds 1e300.
    double length() const;
    double lengthSqrd() const { return x * x + y * y + z * z; }
    // |length - 1| <= tol.equalVector().
    bool isUnitLength(const KcGeTol& tol = KcGeContext::gTol) const;
    // length <= tol.equalVector().
    bool isZeroLength(const KcGeTol& tol = KcGeContext::gTol) const;

    double dotProduct(const KcGeVector3d& vec) const { return x * vec.x + y * vec.y + z * vec.z; }
    KcGeVector3d crossProduct(const KcGeVector3d& vec) const
    {
        return KcGeVector3d(y * vec.z - z * vec.y, z * vec.x - x * vec.z, x * vec.y - y * vec.x);
    }

    // This vector less its component along `planeNormal`: its orthogonal
    // projection onto the plane through the origin with that normal (this vector
    // itself when the normal is shorter than 1e-10).
    KcGeVector3d orthoProject(const KcGeVector3d& planeNormal) const;
    // Taking this vector as a position, the point where the line through it along
    // `projectDirection` meets the plane through the origin with normal
    // `planeNormal`; the zero vector when the direction is parallel to the plane
    // (|direction . normal| < equalVector of KcGeContext::gTol).
    KcGeVector3d project(const KcGeVector3d& planeNormal, const KcGeVector3d& projectDirection) const;

    // Equal when the squared length of the difference is within 1e-10 or within
    // tol.equalPoint() (no square root is taken).
    bool isEqualTo(const KcGeVector3d& vec, const KcGeTol& tol = KcGeContext::gTol) const;
    bool operator==(const KcGeVector3d& vec) const { return isEqualTo(vec); }
    bool operator!=(const KcGeVector3d& vec) const { return !isEqualTo(vec); }

    // `i` must be 0, 1 or 2; it is not checked.
    double operator[](unsigned int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    double& operator[](unsigned int i) { return i == 0 ? x : (i == 1 ? y : z); }

    KcGeVector3d& set(double xx, double yy, double zz)
    {
        x = xx;
        y = yy;
        z = zz;
        return *this;
    }

    // The same coordinates as a point.
    KcGePoint3d asPoint() const;

    double x, y, z;
};

inline KcGeVector3d operator*(double scale, const KcGeVector3d& vec)
{
    return KcGeVector3d(vec.x * scale, vec.y * scale, vec.z * scale);
}

// Linear part of `mat` applied to `vec`.
KYCAD_API KcGeVector3d operator*(const KcGeMatrix3d& mat, const KcGeVector3d& vec);
