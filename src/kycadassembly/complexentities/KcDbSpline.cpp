#include "KcDbSpline.h"

#include "KcDbExtents.h"
#include "KcGeMatrix3d.h"
#include "KcRxClass.h"

// No creator: drawings read from files keep their splines as they found them
// until the curve and its filing are built.
KCRX_DEFINE_MEMBERS(KcDbSpline, "KcDbCurve", nullptr, true)

KcDbSpline::KcDbSpline() = default;

KcDbSpline::~KcDbSpline() = default;

void KcDbSpline::setNurbsData(int degree, bool rational, bool closed, bool periodic,
                              const KcArray<KcGePoint3d>& controlPoints, const KcArray<double>& knots,
                              const KcArray<double>& weights, double controlPtTol, double knotTol)
{
    assertWriteEnabled();
    m_degree = degree;
    m_rational = rational;
    m_closed = closed;
    m_periodic = periodic;
    m_controlPoints = controlPoints;
    m_knots = knots;
    m_weights = weights;
    m_controlPtTol = controlPtTol;
    m_knotTol = knotTol;
}

void KcDbSpline::getNurbsData(int& degree, bool& rational, bool& closed, bool& periodic,
                              KcArray<KcGePoint3d>& controlPoints, KcArray<double>& knots, KcArray<double>& weights,
                              double& controlPtTol, double& knotTol) const
{
    assertReadEnabled();
    degree = m_degree;
    rational = m_rational;
    closed = m_closed;
    periodic = m_periodic;
    controlPoints = m_controlPoints;
    knots = m_knots;
    weights = m_weights;
    controlPtTol = m_controlPtTol;
    knotTol = m_knotTol;
}

Kcad::ErrorStatus KcDbSpline::getGeomExtents(KcDbExtents& extents, bool) const
{
    assertReadEnabled();
    if (m_controlPoints.isEmpty())
        return Kcad::eInvalidInput;
    extents.set(m_controlPoints[0], m_controlPoints[0]);
    for (int32_t i = 1; i < m_controlPoints.length(); ++i)
        extents.addPoint(m_controlPoints[i]);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbSpline::transformBy(const KcGeMatrix3d& transform)
{
    assertWriteEnabled();
    for (int32_t i = 0; i < m_controlPoints.length(); ++i)
        m_controlPoints[i].transformBy(transform);
    return Kcad::eOk;
}
