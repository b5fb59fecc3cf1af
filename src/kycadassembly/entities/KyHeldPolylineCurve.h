#pragma once

#include <memory>

#include "KcDbPolylineImp.h"
#include "KcGePolyline2d.h"

// The 2D curve of a polyline for the length of one operation: the cached
// curve for the default options, otherwise a curve of its own that it
// deletes at the end.
class KyHeldPolylineCurve
{
public:
    explicit KyHeldPolylineCurve(const KcDbPolylineImp& imp, bool extend = false, double minArcSweep = 0.0,
                                 double mergeTolerance = 0.0, bool reverse = false)
        : m_curve(imp.getGePolyline2d(extend, minArcSweep, mergeTolerance, reverse))
    {
        if (extend || minArcSweep != 0.0 || mergeTolerance != 0.0 || reverse)
            m_owned.reset(m_curve);
    }

    explicit operator bool() const { return m_curve != nullptr; }
    const KcGePolyline2d* operator->() const { return m_curve; }
    const KcGePolyline2d& operator*() const { return *m_curve; }

    // The parameter of a point whose x and y lie on the curve within the
    // global tolerance; false for a point off it.
    bool paramOnCurve(const KcGePoint3d& point, double& param) const
    {
        bool ok = false;
        const KcGePoint2d given(point.x, point.y);
        const double found = m_curve->paramOf(given, KcGeContext::gTol, &ok);
        if (!ok)
            return false;
        const KcGePoint2d there = m_curve->evalPoint(found, &ok);
        if (!ok || there.distanceTo(given) > KcGeContext::gTol.equalPoint())
            return false;
        param = found;
        return true;
    }

private:
    KcGePolyline2d* m_curve;
    std::unique_ptr<KcGePolyline2d> m_owned;
};
