#pragma once

#include "KcArray.h"
#include "KcDbCurve.h"
#include "KcGePoint3d.h"
#include "KyExport.h"

// A spline curve given by its NURBS data. The least the block reference's
// intersection and the drawing comparison need: the class, whose pieces the
// intersection tests, and the data that code can give a spline and read
// back, with the box of its control points as extents (the curve lies within
// their hull) and transforms of the control points. Its drawing, its curve
// queries, its filing and its creation from files come with the complex
// entities. thread: its database's.
class KYCAD_API KcDbSpline : public KcDbCurve
{
    KCRX_DECLARE_MEMBERS(KcDbSpline);

public:
    // Degree 3, no control points.
    KcDbSpline();
    ~KcDbSpline() override;

    // Stores the data as given; asserts write access.
    void setNurbsData(int degree, bool rational, bool closed, bool periodic,
                      const KcArray<KcGePoint3d>& controlPoints, const KcArray<double>& knots,
                      const KcArray<double>& weights, double controlPtTol, double knotTol);
    // Asserts read access.
    void getNurbsData(int& degree, bool& rational, bool& closed, bool& periodic, KcArray<KcGePoint3d>& controlPoints,
                      KcArray<double>& knots, KcArray<double>& weights, double& controlPtTol,
                      double& knotTol) const;

    // The box of the control points; 3 without any.
    Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents, bool useCache) const override;
    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& transform) override;

private:
    int m_degree = 3;
    bool m_rational = false;
    bool m_closed = false;
    bool m_periodic = false;
    KcArray<KcGePoint3d> m_controlPoints;
    KcArray<double> m_knots;
    KcArray<double> m_weights;
    double m_controlPtTol = 1e-10;
    double m_knotTol = 1e-10;
};
