/*
 * Tests for curves that wrap another curve: the arc-length curve from KyZx::arcLengthCurve, KyYsQx
 * running a base curve through a KyXxHs function, and KyBianHQx showing a base curve through a
 * KyFS. translation builds a frame with unit axes that only shifts. The wrappers point at stack
 * objects that the tests keep alive, and the checks show which queries pass through and which
 * return -1.
 */
#include <gtest/gtest.h>

#include "KyKernelTestHelpers.h"
#include "KyTestCurves.h"
#include "curvekernel/KyBianHQx.h"
#include "curvekernel/KyFS.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyXxHs.h"
#include "curvekernel/KyYsQx.h"
#include "curvekernel/KyZx.h"

namespace
{
KyFS translation(double x, double y, double z)
{
    KyFS shift;
    shift.setFrame(KcGePoint3d(x, y, z), KcGeVector3d(1, 0, 0), KcGeVector3d(0, 1, 0), nullptr, false);
    return shift;
}
} // namespace

TEST(ReparametrisedCurve, ArcLengthCurveOfSegmentWalksByDistance)
{
    KyZx segment(KcGePoint3d(0, 0, 0), KcGePoint3d(3, 4, 0));
    KyQx* byLength = nullptr;
    // For the 3-4-5 segment the range is [0, 5]. s = 2.5 lands at (1.5, 2) with unit tangent (0.6,
    // 0.8), while evalDerivatives returns -1.
    ASSERT_EQ(segment.arcLengthCurve(0, 1, byLength), 0);
    ASSERT_NE(byLength, nullptr);
    EXPECT_EQ(byLength->kind(), 10);
    EXPECT_EQ(byLength->startParam(), 0);
    EXPECT_EQ(byLength->endParam(), 5);
    KcGePoint3d p;
    KcGeVector3d d1;
    ASSERT_EQ(byLength->evalPointDeriv(2.5, p, d1), 0);
    expectPoint(p, 1.5, 2, 0);
    expectVector(d1, 0.6, 0.8, 0);
    KcGeVector3d derivs[2];
    EXPECT_EQ(byLength->evalDerivatives(2.5, 1, derivs), -1);
    delete byLength;

    // Over part of the segment the range is the partial length.
    ASSERT_EQ(segment.arcLengthCurve(0.2, 0.6, byLength), 0);
    // Parameters 0.2 to 0.6 cover 0.4 of length 5, so the range ends at 2 and s = 0 starts at
    // (0.6, 0.8).
    EXPECT_NEAR(byLength->endParam(), 2, 1e-12);
    byLength->evalPoint(0, p);
    expectPoint(p, 0.6, 0.8, 0);
    delete byLength;
}

TEST(ReparametrisedCurve, CloneOwnsItsOwnFunction)
{
    const KyTestCircle circle(KcGePoint3d(0, 0, 0), 1);
    // The test expects parameter 0.5 to reach (0, 1, 0), the circle at pi/2. The clone must hold a
    // separate function object.
    KyYsQx first(&circle, new KyXxHs(0, 1, 0, KyKernel::kPi));
    KyQx* copy = first.clone();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(static_cast<KyYsQx*>(copy)->function(), first.function());
    delete copy;
    KcGePoint3d p;
    ASSERT_EQ(first.evalPoint(0.5, p), 0);
    expectPoint(p, 0, 1, 0);
    EXPECT_FALSE(first.isPlanar());
    EXPECT_EQ(first.period(), 0);
}

TEST(ReparametrisedCurve, DegenerateFunctionErrorIsPassedOn)
{
    const KyZx segment(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0));
    // A function built with equal bounds 2 and 2 fails, and both evaluations pass its -1 on.
    KyYsQx flat(&segment, new KyXxHs(2, 2, 0, 1));
    KcGePoint3d p;
    KcGeVector3d d1;
    EXPECT_EQ(flat.evalPoint(2, p), -1);
    EXPECT_EQ(flat.evalPointDeriv(2, p, d1), -1);
}

TEST(TransformedCurve, ShowsBaseThroughTransformWithoutDerivatives)
{
    const KyTestCircle circle(KcGePoint3d(0, 0, 0), 1);
    const KyFS shift = translation(1, 0, 0);
    int status = -7;
    // status starts at -7 so the test can see the constructor set it to 0.
    KyBianHQx shifted(&circle, &shift, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(shifted.kind(), 8);
    EXPECT_EQ(shifted.period(), circle.period());
    for (double t : {0.0, 1.0, 2.5, 4.0}) {
        KcGePoint3d base, moved;
        circle.evalPoint(t, base);
        ASSERT_EQ(shifted.evalPoint(t, moved), 0);
        expectPoint(moved, base.x + 1, base.y, base.z);
    }
    double length = 0;
    EXPECT_EQ(shifted.length(length), -1);
    KcGePoint3d p;
    KcGeVector3d t;
    double k = 0;
    EXPECT_EQ(shifted.evalCurvature(0, p, t, k, nullptr, nullptr), -1);

    // A clone shares base and transform; deleting it leaves both.
    KyQx* copy = shifted.clone();
    ASSERT_NE(copy, nullptr);
    delete copy;
    ASSERT_EQ(shifted.evalPoint(0, p), 0);
    expectPoint(p, 2, 0, 0);
}

TEST(TransformedCurve, WithoutBaseIsInvalid)
{
    const KyFS shift = translation(1, 0, 0);
    int status = 0;
    // A null base sets kInvalidInput; clone then returns null and evaluation reports the same
    // status.
    KyBianHQx orphan(nullptr, &shift, status);
    EXPECT_EQ(status, KyKernel::kInvalidInput);
    EXPECT_EQ(orphan.clone(), nullptr);
    KcGePoint3d p;
    EXPECT_EQ(orphan.evalPoint(0, p), KyKernel::kInvalidInput);
}
