/*
 * Tests the Ky3d switch between 2D and 3D, and the camera that KcDbViewportRecordCamera derives
 * from a viewport table record. The provider, _ky_is3D and _ky_iStaticAddOpt are globals, so the
 * fixture installs a 2D provider and puts all three back in TearDown. A KyTempSet3dVariablerStatus
 * guard sets the flag from the provider installed when it is built. When the guard goes out of
 * scope it restores the earlier flag and changes the add mode with it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Ky3d.h"
#include "KcDbViewportRecordCamera.h"
#include "KcDbViewportTableRecord.h"

namespace
{
// Installs the 2D provider for one test and puts the flags and the provider
// back afterwards.
class ThreeDimensionalSwitch : public testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before init so TearDown can reinstall it.
        saved = Ky3d::Ky3dBase::instance();
        Ky3d::Ky3dBase::init(&flat);
    }
    void TearDown() override
    {
        Ky3d::Ky3dBase::init(saved);
        Ky3d::set3D(false);
        // Reset by hand because a guard ending over a true flag leaves the add mode at 2.
        Ky3d::_ky_iStaticAddOpt = 1;
    }

    Ky3d::KyDraw2d flat;
    Ky3d::KyDraw3d deep;
    Ky3d::Ky3dBase* saved = nullptr;
};

TEST_F(ThreeDimensionalSwitch, TheGuardDrawsAsTheProviderSaysAndGivesBackTheFlagWithItsAddMode)
{
    EXPECT_EQ(Ky3d::_ky_iStaticAddOpt, 1);
    // With the flat provider the guard clears the flag either way; on exit the add mode becomes 2
    // only when the restored flag is true.
    for (bool was3d : {false, true}) {
        Ky3d::set3D(was3d);
        EXPECT_EQ(Ky3d::_ky_is3D, was3d);
        EXPECT_EQ(Ky3d::_ky_iStaticAddOpt, 1) << "set3D leaves the add mode";
        {
            Ky3d::KyTempSet3dVariablerStatus guard{KcDbObjectId()};
            EXPECT_FALSE(Ky3d::_ky_is3D);
            EXPECT_EQ(Ky3d::_ky_iStaticAddOpt, 1);
        }
        EXPECT_EQ(Ky3d::_ky_is3D, was3d);
        EXPECT_EQ(Ky3d::_ky_iStaticAddOpt, was3d ? 2 : 1);
    }
}

TEST_F(ThreeDimensionalSwitch, NestedGuardsRestoreTheirOwnFlags)
{
    Ky3d::set3D(false);
    {
        // The provider is swapped before each guard because each guard reads it only when built.
        Ky3d::Ky3dBase::init(&deep);
        Ky3d::KyTempSet3dVariablerStatus outer{KcDbObjectId()};
        EXPECT_TRUE(Ky3d::_ky_is3D);
        EXPECT_EQ(Ky3d::_ky_iStaticAddOpt, 2);
        {
            Ky3d::Ky3dBase::init(&flat);
            Ky3d::KyTempSet3dVariablerStatus inner{KcDbObjectId()};
            EXPECT_FALSE(Ky3d::_ky_is3D);
            EXPECT_EQ(Ky3d::_ky_iStaticAddOpt, 1);
        }
        // Each guard restores the flag that held when it was built: the inner one restores true
        // with add mode 2, and the outer one restores false with add mode 1.
        EXPECT_TRUE(Ky3d::_ky_is3D) << "the inner guard gives back the outer's flag";
        EXPECT_EQ(Ky3d::_ky_iStaticAddOpt, 2);
    }
    EXPECT_FALSE(Ky3d::_ky_is3D);
    EXPECT_EQ(Ky3d::_ky_iStaticAddOpt, 1);
}

TEST(ViewportCamera, AFarTargetKeepsTheEyeApartAtDoublePrecision)
{
    KcDbViewportTableRecord record;
    record.setTarget(KcGePoint3d(1e9, 0, 0));
    record.setViewDirection(KcGeVector3d(0.001, 0, 0));
    record.setCenterPoint(KcGePoint2d(0, 0));
    Ky3d::KcDbViewportRecordCamera camera;
    camera.setView(&record);
    // The eye sits 100 units from the target along a direction of length 0.001; 1e9 + 100 is exact
    // in a double, so the difference survives.
    EXPECT_EQ(camera.position(), KcGePoint3d(1e9 + 100, 0, 0));
    EXPECT_EQ(camera.target(), KcGePoint3d(1e9, 0, 0));
    EXPECT_TRUE(camera.getEyeVector().isEqualTo(KcGeVector3d(100, 0, 0)));
}

TEST(ViewportCamera, APlanViewsFrameHasItsXAlongWorldX)
{
    KcDbViewportTableRecord record;
    record.setTarget(KcGePoint3d(5, 6, 0));
    record.setViewDirection(KcGeVector3d(0, 0, 2));
    Ky3d::KcDbViewportRecordCamera camera;
    camera.setView(&record);
    // Here the eye is the target plus the direction itself: (5, 6, 0) + (0, 0, 2).
    EXPECT_EQ(camera.position(), KcGePoint3d(5, 6, 2));
    EXPECT_TRUE(camera.upVectorOfView().isEqualTo(KcGeVector3d::kYAxis));
    // The x vector keeps the length 2 of the view direction.
    EXPECT_TRUE(camera.getXVector().isEqualTo(KcGeVector3d(2, 0, 0)));
    const KcGeMatrix3d frame = camera.viewToWorldMatrix();
    // The view origin maps to the target, view y to world y, and view z to the direction (0, 0,
    // 2).
    EXPECT_EQ(KcGePoint3d(0, 0, 0).transformBy(frame), KcGePoint3d(5, 6, 0));
    EXPECT_EQ(KcGePoint3d(0, 1, 0).transformBy(frame), KcGePoint3d(5, 7, 0));
    EXPECT_EQ(KcGePoint3d(0, 0, 1).transformBy(frame), KcGePoint3d(5, 6, 2));
}

TEST(ViewportCamera, TheCentreOfAPointInAViewAlongXIsFiniteAndLeadsBackToIt)
{
    KcDbViewportTableRecord record;
    record.setTarget(KcGePoint3d(0, 0, 0));
    record.setViewDirection(KcGeVector3d(1, 0, 0));
    // A view along x with the point (0, 2, 3); its centre, stored back, must lead getTarget to the
    // same point within 1e-12.
    const KcGePoint2d centre = Ky3d::KcDbViewportRecordCamera::calcCenterPoint(&record, KcGePoint3d(0, 2, 3));
    ASSERT_TRUE(std::isfinite(centre.x) && std::isfinite(centre.y));
    record.setCenterPoint(centre);
    const KcGePoint3d back = Ky3d::KcDbViewportRecordCamera::getTarget(&record);
    EXPECT_NEAR(back.x, 0, 1e-12);
    EXPECT_NEAR(back.y, 2, 1e-12);
    EXPECT_NEAR(back.z, 3, 1e-12);
}
} // namespace
