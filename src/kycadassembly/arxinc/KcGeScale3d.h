#pragma once

#include "KyExport.h"

class KcGeMatrix3d;

// Three scale factors, one per axis; (1, 1, 1) when default-constructed.
class KYCAD_API KcGeScale3d
{
public:
    constexpr KcGeScale3d() : sx(1.0), sy(1.0), sz(1.0) {}
    constexpr KcGeScale3d(double xFactor, double yFactor, double zFactor) : sx(xFactor), sy(yFactor), sz(zFactor) {}

    static const KcGeScale3d kIdentity;

    // Factor by factor.
    KcGeScale3d operator*(const KcGeScale3d& scale) const
    {
        return KcGeScale3d(sx * scale.sx, sy * scale.sy, sz * scale.sz);
    }
    KcGeScale3d& operator*=(const KcGeScale3d& scale)
    {
        sx *= scale.sx;
        sy *= scale.sy;
        sz *= scale.sz;
        return *this;
    }
    KcGeScale3d operator*(double factor) const { return KcGeScale3d(sx * factor, sy * factor, sz * factor); }
    KcGeScale3d& operator*=(double factor)
    {
        sx *= factor;
        sy *= factor;
        sz *= factor;
        return *this;
    }

    // Equal when every factor pair differs by at most 1e-10.
    bool operator==(const KcGeScale3d& scale) const;
    bool operator!=(const KcGeScale3d& scale) const { return !(*this == scale); }

    // `i` must be 0, 1 or 2; it is not checked.
    double operator[](unsigned int i) const { return i == 0 ? sx : (i == 1 ? sy : sz); }
    double& operator[](unsigned int i) { return i == 0 ? sx : (i == 1 ? sy : sz); }

    KcGeScale3d& set(double xFactor, double yFactor, double zFactor)
    {
        sx = xFactor;
        sy = yFactor;
        sz = zFactor;
        return *this;
    }

    // KcGeMatrix3d::scaling(sx, sy, sz) about the origin.
    operator KcGeMatrix3d() const;

    double sx, sy, sz;
};

inline KcGeScale3d operator*(double factor, const KcGeScale3d& scale)
{
    return scale * factor;
}
