#pragma once

#include "KcGeInterval.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "geometry/KgeSurface.h"

// The implementation plane made from the four coefficients of a public plane.
class KgePlane : public KgePlanar
{
public:
    // Origin (a d, b d, c d) and normal (a, b, c) normalised; the u axis is the
    // unit perpendicular of the normal and v = normal x u. A normal no longer than
    // 1e-10 stays as given, with zero axes. Both ranges are unbounded.
    KgePlane(double a, double b, double c, double d);

    const KcGePoint3d& origin() const { return m_origin; }
    const KcGeVector3d& uAxis() const { return m_uAxis; }
    const KcGeVector3d& vAxis() const { return m_vAxis; }
    const KcGeVector3d& normal() const { return m_normal; }
    const KcGeInterval& uRange() const { return m_uRange; }
    const KcGeInterval& vRange() const { return m_vRange; }

private:
    KcGePoint3d m_origin;
    KcGeVector3d m_uAxis;
    KcGeVector3d m_vAxis;
    KcGeVector3d m_normal;
    KcGeInterval m_uRange;
    KcGeInterval m_vRange;
};
