#pragma once

#include "KcArray.h"
#include "KcGeInterval.h"
#include "KcGePoint3d.h"
#include "KyExport.h"

class KgeCurve3d;

// Base of the public 3D curves; owns one implementation curve like KcGeCurve2d.
class KYCAD_API KcGeCurve3d
{
public:
    KcGeCurve3d(const KcGeCurve3d& src);
    KcGeCurve3d& operator=(const KcGeCurve3d& src);
    virtual ~KcGeCurve3d();
    virtual KgeCurve3d* cloneImpObject() const = 0;

    // Both bounds 0 when the curve writes none.
    void getInterval(KcGeInterval& interval) const;
    // Appends nothing: no 3D curve samples itself yet.
    void getSamplePoints(double fromParam, double toParam, double approxEps, KcArray<KcGePoint3d>& points,
                         KcArray<double>* params) const;

    KgeCurve3d* impObject() const { return m_imp; }

protected:
    KcGeCurve3d() = default;
    explicit KcGeCurve3d(KgeCurve3d* imp) : m_imp(imp) {}

    KgeCurve3d* m_imp = nullptr;
};
