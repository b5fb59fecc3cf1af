/*
 * Tests KyNurbCurveRecord, which writes a 2D NURBS curve to a DWG filer and reads it back.
 * `writeRecord` writes the field layout by hand, so reads can be checked against crafted data.
 * `expectSameDefinition` compares degree, periodicity, knots and control points. Each filer is
 * rewound with seek(0, 0) before reading, because writing leaves the position at the end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "KcDbDwgFilerImplement.h"
#include "KcGeNurbCurve2d.h"
#include "KyHatchTestSupport.h"
#include "complexentities/KyNurbCurveRecord.h"

namespace
{
// A clamped quadratic from (0, 0) to (10, 0) through control point (5, middleY). Different middleY
// values (4 versus 1) show whether a read replaced the curve or left it unchanged.
KcGeNurbCurve2d quadraticCurve(double middleY)
{
    KcArray<KcGePoint2d> points;
    points.append(KcGePoint2d(0, 0));
    points.append(KcGePoint2d(5, middleY));
    points.append(KcGePoint2d(10, 0));
    KcGeNurbCurve2d curve;
    curve.set(2, hatchValues({0, 0, 0, 1, 1, 1}), points, KcArray<double>(), false);
    return curve;
}

void expectSameDefinition(const KcGeNurbCurve2d& a, const KcGeNurbCurve2d& b)
{
    int da = 0, db = 0;
    bool ra = false, rb = false, pa = false, pb = false;
    KcArray<double> ka, kb, wa, wb;
    KcArray<KcGePoint2d> ca, cb;
    double ta = 0, tb = 0;
    // Knots are compared exactly and control points within 1e-12.
    a.getDefinitionData(da, ra, pa, ka, ca, wa, ta);
    b.getDefinitionData(db, rb, pb, kb, cb, wb, tb);
    EXPECT_EQ(da, db);
    EXPECT_EQ(pa, pb);
    ASSERT_EQ(ka.length(), kb.length());
    for (int32_t i = 0; i < ka.length(); ++i)
        EXPECT_DOUBLE_EQ(ka[i], kb[i]);
    ASSERT_EQ(ca.length(), cb.length());
    for (int32_t i = 0; i < ca.length(); ++i)
        EXPECT_TRUE(ca[i].isEqualTo(cb[i], KcGeTol(1e-12)));
}

// A record written field by field: degree, knots, control points and fit points.
void writeRecord(KcDbDwgFiler& filer, int8_t degree, const std::vector<double>& knots,
                 const std::vector<KcGePoint2d>& points, const std::vector<KcGePoint2d>& fit, bool rational = false,
                 double fieldFour = 1e-5, double fieldFive = 0.0)
{
    // Field order: degree, rational flag, periodic flag, two reals, then the knot count and knots.
    // Next come the control count and points as 3D with z = 0, a count written as 0, and the fit
    // count and fit points. The record ends with two reals of 1e-7, a flag and two zero vectors.
    filer.writeInt8(degree);
    filer.writeBool(rational);
    filer.writeBool(false);
    filer.writeReal(fieldFour);
    filer.writeReal(fieldFive);
    filer.writeInt16(int16_t(knots.size()));
    for (double knot : knots)
        filer.writeReal(knot);
    filer.writeInt16(int16_t(points.size()));
    for (const KcGePoint2d& p : points)
        filer.writePoint3d(KcGePoint3d(p.x, p.y, 0));
    filer.writeInt16(0);
    filer.writeInt16(int16_t(fit.size()));
    for (const KcGePoint2d& p : fit)
        filer.writePoint3d(KcGePoint3d(p.x, p.y, 0));
    filer.writeReal(1e-7);
    filer.writeReal(1e-7);
    filer.writeBool(false);
    filer.writeVector3d(KcGeVector3d(0, 0, 0));
    filer.writeVector3d(KcGeVector3d(0, 0, 0));
}
} // namespace

TEST(NurbCurveRecord, ACurveWithoutFitDataWritesTheDefaultFitFieldsAndReadsBackTheSame)
{
    const KcGeNurbCurve2d curve = quadraticCurve(4);
    KcDbDwgFilerImplement filer(KcDb::kFileFiler, KcDb::kKyEntityFileVersionCurrent);
    // Reads the written record back raw to check each field. The fields after the flags give 0.0
    // for field five. The counts are 6 knots, 3 control points and a third count of 0. The fit
    // section holds no points, both reals are 1e-7, the flag is false and the vectors are zero.
    ASSERT_EQ(KyNurbCurveRecord::write(&filer, curve), Kcad::eOk);

    filer.seek(0, 0);
    int8_t degree = 0;
    bool rational = true, periodic = true, tangents = true;
    double real = 0;
    int16_t count = -1;
    filer.readInt8(&degree);
    filer.readBool(&rational);
    filer.readBool(&periodic);
    EXPECT_EQ(degree, 2);
    EXPECT_FALSE(rational);
    filer.readReal(&real);
    filer.readReal(&real);
    EXPECT_EQ(real, 0.0);
    // Each count is followed by that many values: 3D points for the control count (3), reals for
    // the others. This relies on 3 being distinct from 6 and 0.
    for (const int16_t expected : {6, 3, 0}) {
        filer.readInt16(&count);
        EXPECT_EQ(count, expected);
        for (int16_t i = 0; i < count; ++i) {
            KcGePoint3d point;
            expected == 3 ? filer.readPoint3d(&point) : filer.readReal(&real);
        }
    }
    filer.readInt16(&count);
    EXPECT_EQ(count, 0) << "no fit points";
    filer.readReal(&real);
    EXPECT_EQ(real, 1e-7);
    filer.readReal(&real);
    EXPECT_EQ(real, 1e-7);
    filer.readBool(&tangents);
    EXPECT_FALSE(tangents);
    KcGeVector3d start(1, 1, 1), end(1, 1, 1);
    filer.readVector3d(&start);
    filer.readVector3d(&end);
    EXPECT_TRUE(start.isZeroLength());
    EXPECT_TRUE(end.isZeroLength());

    filer.seek(0, 0);
    KcGeNurbCurve2d back;
    // A curve written without fit data reads back to the same definition and stays without fit
    // data.
    ASSERT_EQ(KyNurbCurveRecord::read(&filer, back), Kcad::eOk);
    expectSameDefinition(back, curve);
    EXPECT_FALSE(back.hasFitData());
}

TEST(NurbCurveRecord, TwoOrMoreFitPointsRebuildTheCurveAndOneDoesNot)
{
    const std::vector<double> knots{0, 0, 0, 1, 1, 1};
    const std::vector<KcGePoint2d> points{{0, 0}, {5, 4}, {10, 0}};
    // The rational flag and fields 4 and 5 change nothing.
    for (const bool rational : {false, true}) {
        KcDbDwgFilerImplement one(KcDb::kFileFiler, KcDb::kKyEntityFileVersionCurrent);
        // A single fit point is ignored, whether the rational flag is set or fields four and five
        // are unusual. The read curve keeps the written control points, which match
        // quadraticCurve(4).
        writeRecord(one, 2, knots, points, {{3, 3}}, rational, 99.0, -7.0);
        one.seek(0, 0);
        KcGeNurbCurve2d fromOne;
        ASSERT_EQ(KyNurbCurveRecord::read(&one, fromOne), Kcad::eOk);
        expectSameDefinition(fromOne, quadraticCurve(4));
    }

    const std::unique_ptr<KcGeNurbCurve2d> fitted(newFittedHatchSpline());
    KcDbDwgFilerImplement two(KcDb::kFileFiler, KcDb::kKyEntityFileVersionCurrent);
    ASSERT_EQ(KyNurbCurveRecord::write(&two, *fitted), Kcad::eOk);
    two.seek(0, 0);
    // Starts from quadraticCurve(1), so getting the fitted definition back proves the read
    // replaced the curve and kept its fit data. The start point must land at (0, 10).
    KcGeNurbCurve2d rebuilt = quadraticCurve(1);
    ASSERT_EQ(KyNurbCurveRecord::read(&two, rebuilt), Kcad::eOk);
    EXPECT_TRUE(rebuilt.hasFitData());
    expectSameDefinition(rebuilt, *fitted);
    EXPECT_TRUE(rebuilt.startPoint().isEqualTo(KcGePoint2d(0, 10), KcGeTol(1e-9)));
}

TEST(NurbCurveRecord, DataTheDefinitionRefusesFailsAndLeavesTheCurve)
{
    const std::vector<KcGePoint2d> points{{0, 0}, {5, 4}, {10, 0}};
    // Each case writes valid control points but a degree or knot vector that must be refused. In
    // the decreasing case the third knot 1 is followed by 0.
    const struct
    {
        const char* what;
        int8_t degree;
        std::vector<double> knots;
    } cases[] = {
        {"degree 0", 0, {0, 0, 0, 1, 1, 1}},
        {"degree 10", 10, {0, 0, 0, 1, 1, 1}},
        {"too few knots", 2, {0, 1}},
        {"decreasing knots", 2, {0, 0, 1, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        KcDbDwgFilerImplement filer(KcDb::kFileFiler, KcDb::kKyEntityFileVersionCurrent);
        writeRecord(filer, c.degree, c.knots, points, {});
        filer.seek(0, 0);
        KcGeNurbCurve2d curve = quadraticCurve(1);
        // A refused record returns eInvalidInput and leaves the target still equal to
        // quadraticCurve(1).
        EXPECT_EQ(KyNurbCurveRecord::read(&filer, curve), Kcad::eInvalidInput) << c.what;
        expectSameDefinition(curve, quadraticCurve(1));
    }
}
