/*
 * Builds the plane from its coefficients: the origin scales the unnormalised (a, b, c) by d, and
 * the axes come from (a, b, c) only when the normal normalises to a positive length.
 */
#include "geometry/KgePlane.h"

#include "geometry/KgeGeometryHelpers.h"

KgePlane::KgePlane(double a, double b, double c, double d)
    : m_origin(a * d, b * d, c * d),
      m_normal(a, b, c),
      m_uRange(kgeUnboundedInterval()),
      m_vRange(kgeUnboundedInterval())
{
    setKind(Kge::kKindPlane);
    if (normaliseGetLength3d(m_normal, 1e-10) > 0.0) {
        const KcGeVector3d given(a, b, c);
        m_uAxis = normalisedCopy3d(perpendicular3d(given), 1e-10);
        m_vAxis = normalisedCopy3d(given.crossProduct(m_uAxis), 1e-10);
    }
}
