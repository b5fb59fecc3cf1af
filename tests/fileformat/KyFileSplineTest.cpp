// Spline records through the kyweb filer and whole drawings holding splines.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbSpline.h"
#include "KyEngineFixture.h"
#include "KyFileOpt.h"
#include "KyKywebTestSupport.h"
#include "fileformat/KyFileFiler.h"
#include "fileformat/KyFileReadStream.h"
#include "fileformat/KyStatisticsFiler.h"

namespace
{
// Four control or fit points in the z = 0 plane.
KcArray<KcGePoint3d> splineFilingPoints()
{
    KcArray<KcGePoint3d> points;
    for (const KcGePoint3d& p : {KcGePoint3d(0, 0, 0), KcGePoint3d(4, 6, 0), KcGePoint3d(9, 1, 0),
                                 KcGePoint3d(14, 7, 0)})
        points.append(p);
    return points;
}

// A degree-3 spline through the four points, with a fit tolerance of 1e-7 and start and end
// tangents along x and y.
KcDbSpline* newFittedSpline()
{
    auto* spline = new KcDbSpline();
    spline->setFitData(splineFilingPoints(), 3, 1e-7, KcGeVector3d(1, 0, 0), KcGeVector3d(0, 1, 0), false, true);
    return spline;
}

// Eight knots suit four control points of degree 3, since 4 + 3 + 1 = 8. The unequal weights make
// the spline rational.
KcDbSpline* newRationalSpline()
{
    KcArray<double> knots;
    for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0})
        knots.append(k);
    KcArray<double> weights;
    for (double w : {1.0, 0.5, 2.0, 1.0})
        weights.append(w);
    auto* spline = new KcDbSpline();
    spline->setNurbsData(3, true, false, false, splineFilingPoints(), knots, weights, 1e-10, 1e-10);
    return spline;
}

// Fit points (when any), then the NURBS data, as comparable numbers.
std::vector<double> splineNumbers(const KcDbSpline& spline)
{
    std::vector<double> numbers;
    KcArray<KcGePoint3d> fit;
    int degree = 0;
    double fitTol = 0;
    bool tangents = false;
    KcGeVector3d start, end;
    // The first number is getFitData's status. The drawing test uses it to tell the fitted spline,
    // whose status is 0, from the other one.
    numbers.push_back(spline.getFitData(fit, degree, fitTol, tangents, start, end));
    for (int32_t i = 0; i < fit.length(); ++i)
        numbers.insert(numbers.end(), {fit[i].x, fit[i].y});
    bool rational = false, closed = false, periodic = false;
    KcArray<KcGePoint3d> control;
    KcArray<double> knots, weights;
    double pointTol = 0, knotTol = 0;
    numbers.push_back(spline.getNurbsData(degree, rational, closed, periodic, control, knots, weights, pointTol,
                                          knotTol));
    // Only degree, rational and periodic are kept from the flags. Points contribute x and y, and
    // the tolerances are left out.
    numbers.insert(numbers.end(), {double(degree), double(rational), double(periodic)});
    for (int32_t i = 0; i < control.length(); ++i)
        numbers.insert(numbers.end(), {control[i].x, control[i].y});
    numbers.insert(numbers.end(), knots.begin(), knots.end());
    numbers.insert(numbers.end(), weights.begin(), weights.end());
    return numbers;
}

struct SplineRecordFiles
{
    // When entityBytes is given, a statistics filer first counts the base entity's bytes. The
    // spline's own fields are then written with a file filer.
    std::string write(const KcDbSpline& spline, int32_t* entityBytes = nullptr)
    {
        return files.write("spline", false, false, [&](KyStream& stream) {
            if (entityBytes) {
                KyStatisticsFiler statistics(&stream, 12, 1);
                spline.KcDbEntity::dwgOutFields(&statistics);
                *entityBytes = statistics.byteCount();
            }
            KyFileFiler filer(nullptr, 1, nullptr, false);
            EXPECT_EQ(spline.dwgOutFields(&filer), Kcad::eOk);
        });
    }
    Kcad::ErrorStatus read(const std::string& bytes, KcDbSpline& into)
    {
        Kcad::ErrorStatus status = Kcad::eOk;
        // The callback replaces status, so a read that never reaches it returns eOk.
        files.read("spline", bytes, false, false, [&](KyFileReadStream&) {
            KyFileFiler filer(nullptr, 1, nullptr, false);
            status = into.dwgInFields(&filer);
        });
        return status;
    }
    KywebFiles files;
};

using SplineFiling = EngineTest;
} // namespace

TEST_F(SplineFiling, FittedSplinesComeBackFromFitPointsOthersFromTheirNurbsData)
{
    SplineRecordFiles files;
    for (bool fitted : {true, false}) {
        SCOPED_TRACE(fitted ? "fitted" : "rational");
        std::unique_ptr<KcDbSpline> source(fitted ? newFittedSpline() : newRationalSpline());
        KcDbSpline target;
        ASSERT_EQ(files.read(files.write(*source), target), Kcad::eOk);
        // Only the fitted source comes back with fit data. The rational one comes back with NURBS
        // data alone.
        EXPECT_EQ(target.hasFitData(), fitted);
        const std::vector<double> expected = splineNumbers(*source);
        const std::vector<double> got = splineNumbers(target);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], expected[i], 1e-12) << "value " << i;
    }
}

TEST_F(SplineFiling, ARefusedRecordLeavesTheSplineWithoutDefinition)
{
    std::unique_ptr<KcDbSpline> source(newRationalSpline());
    SplineRecordFiles files;
    int32_t entityBytes = 0;
    const std::string bytes = files.write(*source, &entityBytes);
    // The knot count follows the degree, the two flags and two reals.
    const size_t knotCount = size_t(entityBytes) + 3 + 2 * 8;
    std::string damaged = bytes;
    const int16_t negative = -1;
    // Writes -1 over the knot count, in host byte order.
    std::memcpy(&damaged[knotCount], &negative, sizeof(negative));

    // The target starts with a fitted definition, so the test can show that the refused read
    // clears it.
    std::unique_ptr<KcDbSpline> target(newFittedSpline());
    EXPECT_EQ(files.read(damaged, *target), Kcad::eInvalidInput);
    EXPECT_FALSE(target->hasFitData());
    int degree = 0;
    bool rational = false, closed = false, periodic = false;
    KcArray<KcGePoint3d> control;
    KcArray<double> knots, weights;
    double pointTol = 0, knotTol = 0;
    // With no definition left, getNurbsData must return status 291.
    EXPECT_EQ(target->getNurbsData(degree, rational, closed, periodic, control, knots, weights, pointTol, knotTol),
              Kcad::ErrorStatus(291));
    // Every proper prefix of the record, from empty to one byte short, must fail to read.
    for (size_t length = 0; length < bytes.size(); ++length) {
        KcDbSpline cut;
        EXPECT_NE(files.read(bytes.substr(0, length), cut), Kcad::eOk) << length;
    }
}

TEST_F(SplineFiling, ADrawingHoldingBothKindsSavesAndReadsBack)
{
    KywebFiles files;
    KcDbDatabase source;
    std::unique_ptr<KcDbSpline> fitted(newFittedSpline());
    std::unique_ptr<KcDbSpline> rational(newRationalSpline());
    // Separate instances go into the drawing, while fitted and rational stay outside it to supply
    // the expected numbers.
    appendTo(source.modelSpace(), newFittedSpline());
    appendTo(source.modelSpace(), newRationalSpline());
    const std::string path = files.path("splines.kyweb");
    ASSERT_EQ(KyFileOpt::saveAs(&source, path.c_str(), nullptr, 0, false, 7, nullptr), Kcad::eOk);

    KcDbDatabase target;
    ASSERT_EQ(KyFileOpt::readFile(path.c_str(), &target), Kcad::eOk);
    const std::vector<KcDbObjectId> ids = entitiesOfBlock(target.modelSpace());
    ASSERT_EQ(ids.size(), 2u);
    std::vector<std::vector<double>> read;
    for (const KcDbObjectId& id : ids) {
        KcDbObjectPointer<KcDbSpline> spline(id, KcDb::kForRead);
        ASSERT_EQ(spline.m_openStatus, Kcad::eOk);
        read.push_back(splineNumbers(*spline.m_pObject));
    }
    // Entity order is not relied on. The spline whose first number is nonzero is moved to the
    // second slot.
    if (read[0].front() != 0)
        std::swap(read[0], read[1]);
    for (size_t k = 0; k < 2; ++k) {
        const std::vector<double> expected = splineNumbers(k == 0 ? *fitted : *rational);
        ASSERT_EQ(read[k].size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(read[k][i], expected[i], 1e-12) << k << " value " << i;
    }
}
