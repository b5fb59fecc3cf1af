#pragma once

#include "KcGePoint2d.h"
#include "KcGeTol.h"
#include "KcGeVector3d.h"
#include "KyExport.h"

class KcGeMatrix3d;
class KcGePlanarEnt;
class KcGePlane;

// A 3D point in double precision. A plain value: trivially copyable, (0, 0, 0)
// when default-constructed.
class KYCAD_API KcGePoint3d
{
public:
    constexpr KcGePoint3d() : x(0.0), y(0.0), z(0.0) {}
    constexpr KcGePoint3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
    // (pnt.x, pnt.y, 0).
    constexpr explicit KcGePoint3d(const KcGePoint2d& pnt) : x(pnt.x), y(pnt.y), z(0.0) {}
    // (pnt.x, pnt.y, 0); the planar entity is not consulted.
    KcGePoint3d(const KcGePlanarEnt& plane, const KcGePoint2d& pnt) : x(pnt.x), y(pnt.y), z(0.0)
    {
        static_cast<void>(plane);
    }

    static const KcGePoint3d kOrigin;

    // `mat` applied to `pnt` as an affine transform; its last row is ignored.
    KcGePoint3d& setToProduct(const KcGeMatrix3d& mat, const KcGePoint3d& pnt);
    KcGePoint3d& transformBy(const KcGeMatrix3d& mat);
    // `mat` applied as a homogeneous transform: the affine result divided by
    // w = m30*x + m31*y + m32*z + m33. w is not tested: w = 0 gives non-finite
    // coordinates.
    KcGePoint3d& transformBy_new(const KcGeMatrix3d& mat);
    // Rotation by `angle` radians about the axis `vec` through `wrtPoint`.
    KcGePoint3d& rotateBy(double angle, const KcGeVector3d& vec, const KcGePoint3d& wrtPoint = kOrigin);
    // Scaling by `scaleFactor` about `wrtPoint`.
    KcGePoint3d& scaleBy(double scaleFactor, const KcGePoint3d& wrtPoint = kOrigin);

    KcGePoint3d operator*(double scale) const { return KcGePoint3d(x * scale, y * scale, z * scale); }
    KcGePoint3d& operator*=(double scale)
    {
        x *= scale;
        y *= scale;
        z *= scale;
        return *this;
    }
    KcGePoint3d operator/(double divisor) const { return KcGePoint3d(x / divisor, y / divisor, z / divisor); }
    KcGePoint3d& operator/=(double divisor)
    {
        x /= divisor;
        y /= divisor;
        z /= divisor;
        return *this;
    }

    KcGePoint3d operator+(const KcGeVector3d& vec) const { return KcGePoint3d(x + vec.x, y + vec.y, z + vec.z); }
    KcGePoint3d& operator+=(const KcGeVector3d& vec)
    {
        x += vec.x;
        y += vec.y;
        z += vec.z;
        return *this;
    }
    KcGePoint3d operator-(const KcGeVector3d& vec) const { return KcGePoint3d(x - vec.x, y - vec.y, z - vec.z); }
    KcGePoint3d& operator-=(const KcGeVector3d& vec)
    {
        x -= vec.x;
        y -= vec.y;
        z -= vec.z;
        return *this;
    }
    KcGePoint3d& setToSum(const KcGePoint3d& pnt, const KcGeVector3d& vec)
    {
        x = pnt.x + vec.x;
        y = pnt.y + vec.y;
        z = pnt.z + vec.z;
        return *this;
    }

    KcGeVector3d operator-(const KcGePoint3d& pnt) const { return KcGeVector3d(x - pnt.x, y - pnt.y, z - pnt.z); }
    // A copy of the coordinates as a vector.
    KcGeVector3d asVector() const { return KcGeVector3d(x, y, z); }

    double distanceTo(const KcGePoint3d& pnt) const;
    // (x, y) for kXYPlane, (y, z) for kYZPlane, (z, x) for kZXPlane and (x, y) for
    // any other plane: the tags are compared, no projection is made.
    KcGePoint2d convert2d(const KcGePlane& plane) const;
    // Reflection across the plane (tags read as the coordinate planes).
    KcGePoint3d& mirror(const KcGePlane& plane);
    // x*x + y*y + z*z.
    double lengthSqrd() const { return x * x + y * y + z * z; }

    // Equal when the distance is within 1e-10 or within tol.equalPoint().
    bool isEqualTo(const KcGePoint3d& pnt, const KcGeTol& tol = KcGeContext::gTol) const;
    bool operator==(const KcGePoint3d& pnt) const { return isEqualTo(pnt); }
    bool operator!=(const KcGePoint3d& pnt) const { return !isEqualTo(pnt); }

    // `i` must be 0, 1 or 2; it is not checked.
    double operator[](unsigned int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    double& operator[](unsigned int i) { return i == 0 ? x : (i == 1 ? y : z); }

    KcGePoint3d& set(double xx, double yy, double zz)
    {
        x = xx;
        y = yy;
        z = zz;
        return *this;
    }

    // (x, y).
    KcGePoint2d convertXYPlanar2d() const { return KcGePoint2d(x, y); }

    double x, y, z;
};

// `mat` applied to `pnt` as an affine transform.
KYCAD_API KcGePoint3d operator*(const KcGeMatrix3d& mat, const KcGePoint3d& pnt);
