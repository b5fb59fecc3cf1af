#pragma once

#include <vector>

#include "KcArray.h"
#include "KcGeBoundBlock2d.h"
#include "KcGeInterval.h"
#include "KcGeMatrix2d.h"
#include "KcGePoint2d.h"
#include "KcGeTol.h"
#include "KcGeVector2d.h"
#include "KyExport.h"

class KgeCurve;
class KyQx;
class MyGeCurve2d;

// Base of the public 2D curves. Each facade owns exactly one implementation curve,
// deletes it with itself and gives copies a clone of it, so no two facades ever
// share one. Operations that can fail take an optional `ok`, set to false on entry
// and to true on success; a failure answers a neutral value ((0, 0), 0.0).
class KYCAD_API KcGeCurve2d
{
public:
    KcGeCurve2d(const KcGeCurve2d& src);
    KcGeCurve2d& operator=(const KcGeCurve2d& src);
    virtual ~KcGeCurve2d();

    // The zero box; the arc and segment classes answer their own box.
    virtual KcGeBoundBlock2d orthoBoundBlock() const;
    virtual KcGeCurve2d& transformBy(const KcGeMatrix2d& mat);
    // A new implementation curve equal to this facade's one, owned by the caller.
    virtual KgeCurve* cloneImpObject() const = 0;

    KcGePoint2d evalPoint(double param, bool* ok = nullptr) const;
    // The first derivative at `param`; (0, 0) with ok false when the curve has none.
    KcGeVector2d getFirstDeriv(double param, bool* ok = nullptr) const;
    // Parameter of the point or of its projection; `tol` is not used.
    double paramOf(const KcGePoint2d& pnt, const KcGeTol& tol = KcGeContext::gTol, bool* ok = nullptr) const;
    // Parameter reached by walking `length` forward from parameter 0.
    double paramOfDis(double length, bool* ok = nullptr) const;
    // Arc length from the start of the interval to `param`.
    double distanceOfParam(double param, bool* ok = nullptr) const;
    // `tol` is not used.
    KcGePoint2d closestPointTo(const KcGePoint2d& pnt, const KcGeTol& tol = KcGeContext::gTol, bool* ok = nullptr) const;
    // Strictly closer than tol.equalPoint() to the curve.
    bool isOn(const KcGePoint2d& pnt, const KcGeTol& tol = KcGeContext::gTol) const;
    // Length along the curve from its start to the curve's point closest to `pnt`,
    // measured on the kernel copy of the curve; 0 with ok false for curves that
    // have none. `tol` is not used.
    double distanceTo(const KcGePoint2d& pnt, const KcGeTol& tol = KcGeContext::gTol, bool* ok = nullptr) const;
    void getInterval(KcGeInterval& interval) const;
    // True and the point at the bounded lower end; false and (0, 0) when unbounded.
    bool hasStartPoint(KcGePoint2d& pnt) const;
    bool hasEndPoint(KcGePoint2d& pnt) const;
    bool area(double fromParam, double toParam, double& value, const KcGeTol& tol = KcGeContext::gTol) const;

    // The sampling appends after what the outputs already hold.
    void getSamplePoints(double approxEps, KcArray<KcGePoint2d>& points, KcArray<double>& params) const;
    void getSamplePoints(double approxEps, std::vector<KcGePoint2d>& points) const;
    void getSamplePoints(double fromParam, double toParam, double approxEps, KcArray<KcGePoint2d>& points,
                         KcArray<double>* params) const;

    // Kernel copy of the implementation curve, chosen by its kind code: circular
    // arcs, elliptical arcs and segments; null for other curves. Owned by the caller.
    KyQx* makeKernelCurve() const;
    // makeKernelCurve in an owning holder; null when that gives null.
    MyGeCurve2d* getKernelCurve() const;
    // The kernel B-spline of a 2D NURBS implementation curve in an owning holder.
    // Needs at least control points + 4 knots, so NURBS of degree 1 and 2 with
    // clamped knots never convert: null then.
    MyGeCurve2d* getKernelSpline() const;

    KgeCurve* impObject() const { return m_imp; }

protected:
    KcGeCurve2d() = default;
    explicit KcGeCurve2d(KgeCurve* imp) : m_imp(imp) {}
    void setImpObject(KgeCurve* imp);

    KgeCurve* m_imp = nullptr;
};
