/*
 * Fits a clamped cubic through a point sequence. Near-duplicate points are dropped, the rest get
 * chord-length parameters, and the m + 2 control points are solved from one linear system. Its
 * first and last rows pin the end points. The second and second-to-last rows impose either a given
 * end tangent or a zero second derivative. Each interior row makes the curve pass through one kept
 * point at its parameter. A closed fit takes both end tangents from a periodic spline through the
 * same points.
 */
#include "geometry/KgeSplineFit.h"

#include <algorithm>
#include <memory>

#include "curvekernel/KyCZSz.h"
#include "curvekernel/KyDzSz.h"
#include "curvekernel/KyKzDXz.h"
#include "curvekernel/KySplineFitting.h"
#include "curvekernel/KyYtx.h"

namespace
{
constexpr int kDegree = 3;
constexpr double kThird = 0.333333333333333;

// The kept points and their chord-length parameters.
void keepDistinctPoints(const KcArray<KcGePoint3d>& points, double fitTolerance, KcArray<KcGePoint3d>& kept,
                        KcArray<double>& params)
{
    // A point is kept only when it lies farther than this from the last kept point, not from the
    // previous input; with tolerance 0.5, inputs at x = 0, 0.3, 0.6, 2 keep 0, 0.6 and 2 with
    // parameters 0, 0.6, 2.
    const double minStep = std::max(1e-9, fitTolerance);
    kept.append(points[0]);
    params.append(0.0);
    for (int32_t i = 1; i < points.length(); ++i)
    {
        const double step = points[i].distanceTo(kept.last());
        if (step > minStep)
        {
            params.append(params.last() + step);
            kept.append(points[i]);
        }
    }
}

// The start tangent of the periodic spline through the kept points.
int closedTangent(const KyCZSz& knots, const KcArray<KcGePoint3d>& kept, KcGeVector3d& tangent)
{
    int status = 0;
    KyDSz points(kept.length(), status);
    if (status != 0)
        return status;
    for (int32_t i = 0; i < kept.length(); ++i)
        points[i] = kept[i];
    KyYtx* periodic = nullptr;
    status = interpolateSpline(knots, points, periodic);
    std::unique_ptr<KyYtx> owner(periodic);
    // A zero status with no curve still counts as a failure, reported as 2100.
    if (status != 0 || periodic == nullptr)
        return status != 0 ? status : 2100;
    KcGePoint3d start;
    return periodic->evalPointDeriv(periodic->startParam(), start, tangent);
}

// Row `row` of the natural end condition: C_row - wa C_a - wb C_b = 0.
void naturalRow(KyDzSz& matrix, int32_t row, int32_t colA, double wa, int32_t colB, double wb)
{
    matrix.at(row, row) = 1.0;
    matrix.at(row, colA) = -wa;
    matrix.at(row, colB) = -wb;
}
} // namespace

bool fitKernelSpline(const KcArray<KcGePoint3d>& fitPoints, double fitTolerance, const KcGeVector3d& startTangent,
                     const KcGeVector3d& endTangent, bool closed, KcArray<KcGePoint3d>& controlPoints,
                     KcArray<double>& knots)
{
    controlPoints.setLogicalLength(0);
    knots.setLogicalLength(0);
    if (fitPoints.length() < 2)
        return false;
    bool useStart = startTangent.length() > 1e-9;
    bool useEnd = endTangent.length() > 1e-9;
    KcGeVector3d t0 = startTangent;
    KcGeVector3d t1 = endTangent;

    KcArray<KcGePoint3d> kept;
    KcArray<double> params;
    keepDistinctPoints(fitPoints, fitTolerance, kept, params);
    const int32_t m = kept.length();
    if (m < 2)
        return false;

    int status = 0;
    auto knotVector = std::make_unique<KyCZSz>(kDegree, m - 1, status);
    if (status != 0)
        return false;
    for (int32_t i = 0; i < m - 1; ++i)
        knotVector->setKnot(i, params[i]);
    knotVector->setKnot(m - 1, params[m - 1]);
    knotVector->markAscending();

    if (closed)
    {
        // The periodic fit runs on the bare parameters, before the end knots are added; its start
        // derivative then serves as both end tangents.
        if (closedTangent(*knotVector, kept, t0) != 0)
            return false;
        t1 = t0;
        useStart = true;
        useEnd = true;
    }
    // The reads below, up to index m + 5, rely on the vector holding m + 6 knots after this call.
    if (knotVector->insertRepeated(0.0, 0, kDegree) != 0)
        return false;
    const KyCZSz& k = *knotVector;

    const int32_t n = m + 2;
    KyDzSz matrix(n, 2, status);
    if (status != 0)
        return false;
    auto solved = std::make_unique<KyKzDXz>(n, status);
    if (status != 0)
        return false;
    KyKzDXz& rhs = *solved;

    matrix.at(0, 0) = 1.0;
    rhs[0] = kept[0];
    if (useStart)
    {
        matrix.at(1, 1) = 1.0;
        matrix.at(1, 0) = -1.0;
        // A clamped cubic leaves its start with derivative 3 (C1 - C0) / (k4 - k3), so this row
        // sets C1 - C0 to a third of that span times the tangent.
        const KcGeVector3d leg = t0 * ((k.knotAt(4) - k.knotAt(3)) * kThird);
        rhs[1] = KcGePoint3d(leg.x, leg.y, leg.z);
    }
    else
    {
        // Zero second derivative at the start gives C1 = (a C0 + b C2) / (a + b); with equal knot
        // spacing a = 2 and b = 1, so the weights are 2/3 and 1/3.
        const double a = k.knotAt(5) - k.knotAt(3);
        const double b = k.knotAt(4) - k.knotAt(3);
        naturalRow(matrix, 1, 0, a / (a + b), 2, b / (a + b));
        rhs[1] = KcGePoint3d(0, 0, 0);
    }
    for (int32_t i = 2; i <= m - 1; ++i)
    {
        double basis[kDegree + 1] = {};
        // Row i makes the curve pass through kept[i - 1] at knot i + 2; the four basis values of
        // span i + 1 fill columns i - 2 .. i + 1.
        knotVector->basisFunctions(i + 1, k.knotAt(i + 2), basis, nullptr, nullptr);
        for (int32_t j = 0; j <= kDegree; ++j)
            matrix.at(i, i - 2 + j) = basis[j];
        rhs[i] = kept[i - 1];
    }
    if (useEnd)
    {
        matrix.at(m, m) = 1.0;
        matrix.at(m, m + 1) = -1.0;
        // The mirror of row 1: C(m+1) - C(m) is a third of the last span times t1.
        const KcGeVector3d leg = t1 * ((k.knotAt(m + 2) - k.knotAt(m + 1)) * -kThird);
        rhs[m] = KcGePoint3d(leg.x, leg.y, leg.z);
    }
    else
    {
        const double a = k.knotAt(m + 2) - k.knotAt(m);
        const double b = k.knotAt(m + 2) - k.knotAt(m + 1);
        naturalRow(matrix, m, m + 1, a / (a + b), m - 1, b / (a + b));
        rhs[m] = KcGePoint3d(0, 0, 0);
    }
    matrix.at(m + 1, m + 1) = 1.0;
    rhs[m + 1] = kept[m - 1];

    if (matrix.decompose() != 0 || matrix.solvePoints(rhs) != 0)
        return false;

    // The spline takes both arrays over and validates them.
    KyYtx spline(knotVector.release(), solved.release(), status);
    if (status != 0)
        return false;
    for (int32_t i = 0; i < n; ++i)
        controlPoints.append(rhs[i]);
    for (int32_t i = 0; i < m + 6; ++i)
        knots.append(k.knotAt(i));
    return true;
}
