/*
 * Writes and reads a planar NURBS curve as one filed record. NurbRecordData gathers what the curve
 * holds, and fits checks its lists against the int16 counts. write files the fields in the
 * header's order, raising 2D points and vectors to 3D at z 0. read takes them back through a
 * KyBoundedFieldReader, whose status reports the first failed or refused field. It builds the
 * definition first and lays the fit data over it. The caller's curve is assigned only at the end,
 * so every early return leaves it unchanged.
 */
#include "complexentities/KyNurbCurveRecord.h"

#include "KcArray.h"
#include "KcDbDwgFiler.h"
#include "KcGeNurbCurve2d.h"
#include "complexentities/KyBoundedFieldReader.h"

namespace
{
// read refuses degrees outside 1..9 before it builds the definition.
constexpr int kNurbRecordMinDegree = 1;
constexpr int kNurbRecordMaxDegree = 9;

// Reads an int16 count, then that many reals appended to values; the first failing read stops it
// and leaves values partly filled.
bool readNurbRecordReals(KyBoundedFieldReader& in, KcArray<double>& values)
{
    int16_t n = 0;
    if (!in.count(n))
        return false;
    for (int16_t i = 0; i < n; ++i) {
        double value = 0.0;
        if (!in.real(value))
            return false;
        values.append(value);
    }
    return true;
}

// As readNurbRecordReals, but each item is a 3D point whose z is dropped.
bool readNurbRecordPoints(KyBoundedFieldReader& in, KcArray<KcGePoint2d>& points)
{
    int16_t n = 0;
    if (!in.count(n))
        return false;
    for (int16_t i = 0; i < n; ++i) {
        KcGePoint3d point;
        if (!in.point(point))
            return false;
        points.append(KcGePoint2d(point.x, point.y));
    }
    return true;
}

bool readNurbRecordVector(KyBoundedFieldReader& in, KcGeVector2d& value)
{
    KcGeVector3d vector;
    if (!in.vector(vector))
        return false;
    value.set(vector.x, vector.y);
    return true;
}

// The count is cast to int16, so the list must already have passed fits; write checks this first.
void writeNurbRecordReals(KcDbDwgFiler* filer, const KcArray<double>& values)
{
    filer->writeInt16(int16_t(values.length()));
    for (int32_t i = 0; i < values.length(); ++i)
        filer->writeReal(values[i]);
}

void writeNurbRecordPoints(KcDbDwgFiler* filer, const KcArray<KcGePoint2d>& points)
{
    filer->writeInt16(int16_t(points.length()));
    for (int32_t i = 0; i < points.length(); ++i)
        filer->writePoint3d(KcGePoint3d(points[i].x, points[i].y, 0.0));
}

// What the record holds of a curve: its definition (without weights when it
// is not rational) and its fit data, or the fit defaults.
struct NurbRecordData
{
    explicit NurbRecordData(const KcGeNurbCurve2d& curve)
    {
        curve.getDefinitionData(degree, rational, periodic, knots, controlPoints, weights, knotTol);
        if (curve.hasFitData())
            curve.getFitData(fitPoints, fitTol, tangentsExist, startTangent, endTangent);
        if (!rational)
            weights.removeAll();
    }
    // kMaxItems is the largest int16, the largest count one list of the record can file.
    bool fits() const
    {
        return knots.length() <= KyNurbCurveRecord::kMaxItems &&
               controlPoints.length() <= KyNurbCurveRecord::kMaxItems &&
               weights.length() <= KyNurbCurveRecord::kMaxItems && fitPoints.length() <= KyNurbCurveRecord::kMaxItems;
    }

    int degree = 0;
    bool rational = false;
    bool periodic = false;
    KcArray<double> knots;
    KcArray<KcGePoint2d> controlPoints;
    KcArray<double> weights;
    double knotTol = 0.0;
    KcArray<KcGePoint2d> fitPoints;
    KcGeTol fitTol;
    bool tangentsExist = false;
    KcGeVector2d startTangent{0.0, 0.0};
    KcGeVector2d endTangent{0.0, 0.0};
};
} // namespace

namespace KyNurbCurveRecord
{
bool fits(const KcGeNurbCurve2d& curve)
{
    return NurbRecordData(curve).fits();
}

Kcad::ErrorStatus write(KcDbDwgFiler* filer, const KcGeNurbCurve2d& curve)
{
    const NurbRecordData data(curve);
    if (!data.fits())
        return Kcad::eInvalidInput;
    filer->writeInt8(int8_t(data.degree));
    filer->writeBool(data.rational);
    filer->writeBool(data.periodic);
    filer->writeReal(data.knotTol);
    // A reserved real, always written as 0; read takes it into an unused variable.
    filer->writeReal(0.0);
    writeNurbRecordReals(filer, data.knots);
    writeNurbRecordPoints(filer, data.controlPoints);
    writeNurbRecordReals(filer, data.weights);
    writeNurbRecordPoints(filer, data.fitPoints);
    filer->writeReal(data.fitTol.equalPoint());
    filer->writeReal(data.fitTol.equalVector());
    filer->writeBool(data.tangentsExist);
    filer->writeVector3d(KcGeVector3d(data.startTangent.x, data.startTangent.y, 0.0));
    return filer->writeVector3d(KcGeVector3d(data.endTangent.x, data.endTangent.y, 0.0));
}

Kcad::ErrorStatus read(KcDbDwgFiler* filer, KcGeNurbCurve2d& curve)
{
    KyBoundedFieldReader in(filer);
    // These defaults matter only while reading; on a failed read nothing is assigned to the curve.
    int8_t degree = 3;
    bool rational = false;
    bool periodic = false;
    double knotTol = 1e-5;
    double unused = 0.0;
    KcArray<double> knots;
    KcArray<KcGePoint2d> controlPoints;
    KcArray<double> weights;
    if (!in.int8(degree) || !in.flag(rational) || !in.flag(periodic) || !in.real(knotTol) || !in.real(unused) ||
        !readNurbRecordReals(in, knots) || !readNurbRecordPoints(in, controlPoints) ||
        !readNurbRecordReals(in, weights))
        return in.status();
    // The degree is checked only after the definition lists are read, so a bad degree refuses the
    // record even when its lists are empty.
    if (degree < kNurbRecordMinDegree || degree > kNurbRecordMaxDegree)
        return Kcad::eInvalidInput;
    KcGeNurbCurve2d defined;
    // With neither knots nor control points the definition stays empty, and the fit data below may
    // still rebuild it.
    if (!knots.isEmpty() || !controlPoints.isEmpty()) {
        defined.set(degree, knots, controlPoints, weights, periodic);
        // The definition keeps its previous (empty) state when it refuses the data.
        if (defined.numControlPoints() == 0)
            return Kcad::eInvalidInput;
    }

    KcArray<KcGePoint2d> fitPoints;
    double equalPoint = 1e-6;
    double equalVector = 1e-6;
    bool tangentsExist = false;
    KcGeVector2d startTangent(0.0, 0.0);
    KcGeVector2d endTangent(0.0, 0.0);
    if (!readNurbRecordPoints(in, fitPoints) || !in.real(equalPoint) || !in.real(equalVector) ||
        !in.flag(tangentsExist) || !readNurbRecordVector(in, startTangent) || !readNurbRecordVector(in, endTangent))
        return in.status();
    // A single fit point cannot rebuild the curve, so it and the tolerances read with it are
    // dropped.
    if (fitPoints.length() > 1) {
        KcGeTol tol;
        tol.setEqualPoint(equalPoint);
        tol.setEqualVector(equalVector);
        // Rebuilds the definition made above as a curve fitted through the points at the
        // tolerances that were read.
        defined.setFitData(fitPoints, startTangent, endTangent, tol, false, true);
    }
    // Only now, with every field read, is the caller's curve changed.
    curve = defined;
    return Kcad::eOk;
}
} // namespace KyNurbCurveRecord
