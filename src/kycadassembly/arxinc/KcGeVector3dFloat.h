#pragma once

#include "KcGeScale3d.h"
#include "KcGeVector3d.h"
#include "KyExport.h"

// A 3D vector in single precision, (0, 0, 0) when default-constructed.
// Conversions to and from the double types round or widen each component.
class KYCAD_API KcGeVector3dFloat
{
public:
    constexpr KcGeVector3dFloat() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr KcGeVector3dFloat(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}
    // All three components set to `value`.
    constexpr explicit KcGeVector3dFloat(double value)
        : x(static_cast<float>(value)), y(static_cast<float>(value)), z(static_cast<float>(value))
    {
    }
    constexpr KcGeVector3dFloat(double xx, double yy, double zz)
        : x(static_cast<float>(xx)), y(static_cast<float>(yy)), z(static_cast<float>(zz))
    {
    }
    KcGeVector3dFloat(const KcGeVector3d& vec)
        : x(static_cast<float>(vec.x)), y(static_cast<float>(vec.y)), z(static_cast<float>(vec.z))
    {
    }

    KcGeVector3dFloat& operator=(const KcGeVector3d& vec);
    KcGeVector3dFloat& operator=(const KcGeScale3d& scale);

    operator KcGeVector3d() const { return KcGeVector3d(x, y, z); }
    operator KcGeScale3d() const { return KcGeScale3d(x, y, z); }

    // Scales the vector in place and returns it (not a copy).
    KcGeVector3dFloat& operator*(double scale);

    // True when x and y are within 1e-10 of 0 and z is not.
    bool is2d() const;

    // KcGeVector3d::angleTo(vec, refVec) on the widened vectors.
    double angleTo(const KcGeVector3dFloat& vec, const KcGeVector3dFloat& refVec) const;
    // KcGeVector3d::rotateBy in double precision, stored back in single precision.
    KcGeVector3dFloat& rotateBy(double angle, const KcGeVector3dFloat& axis);

    float x, y, z;
};
