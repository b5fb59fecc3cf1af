#include <gtest/gtest.h>

#include <cmath>

#include "KcDbViewportRecordCamera.h"
#include "KcDbViewportTableRecord.h"

#include "../database/KyEngineFixture.h"

namespace
{
using ViewportRecordCamera = EngineTest;

TEST_F(ViewportRecordCamera, DirectionFallsBackToZAndOnlyOffAxisViewsAre3d)
{
    const struct
    {
        KcGeVector3d view;
        KcGeVector3d direction;
        bool is3d;
    } cases[] = {
        {{0, 0, 1}, {0, 0, 1}, false},
        {{0, 0, 5}, {0, 0, 5}, false},
        {{1, 1, 1}, {1, 1, 1}, true},
        {{0, 0, -1}, {0, 0, -1}, true},
    };
    for (const auto& c : cases) {
        KcDbViewportTableRecord record;
        record.setViewDirection(c.view);
        SCOPED_TRACE(c.view.z);
        EXPECT_TRUE(Ky3d::KcDbViewportRecordCamera::direction(&record).isEqualTo(c.direction));
        EXPECT_EQ(Ky3d::KcDbViewportRecordCamera::is3DViewport(&record), c.is3d);
    }
    KcDbViewportTableRecord flat;
    flat.setViewDirection(KcGeVector3d(0, 0, 0));
    EXPECT_TRUE(Ky3d::KcDbViewportRecordCamera::direction(&flat).isEqualTo(KcGeVector3d::kZAxis));
}

TEST_F(ViewportRecordCamera, UpVectorTurnsWithTheTwistAndTheTargetFollowsTheCentre)
{
    KcDbViewportTableRecord record;
    record.setTarget(KcGePoint3d(10, 20, 30));
    // Looking down Z: up is Y, and the view's x axis is X.
    EXPECT_TRUE(Ky3d::KcDbViewportRecordCamera::upVector(&record).isEqualTo(KcGeVector3d::kYAxis));
    record.setCenterPoint(KcGePoint2d(0, 0));
    EXPECT_TRUE(Ky3d::KcDbViewportRecordCamera::getTarget(&record).isEqualTo(KcGePoint3d(10, 20, 30)));
    record.setCenterPoint(KcGePoint2d(2, 3));
    EXPECT_TRUE(Ky3d::KcDbViewportRecordCamera::getTarget(&record).isEqualTo(KcGePoint3d(12, 23, 30)));
    // The centre that puts that point in the middle is the centre again.
    EXPECT_TRUE(Ky3d::KcDbViewportRecordCamera::calcCenterPoint(&record, KcGePoint3d(12, 23, 30))
                    .isEqualTo(KcGePoint2d(2, 3)));

    // A twist of a quarter turn turns up by minus that about -Z: from Y to -X.
    record.setViewTwist(std::atan(1.0) * 2);
    EXPECT_TRUE(Ky3d::KcDbViewportRecordCamera::upVector(&record).isEqualTo(KcGeVector3d(-1, 0, 0)))
        << Ky3d::KcDbViewportRecordCamera::upVector(&record).x << " "
        << Ky3d::KcDbViewportRecordCamera::upVector(&record).y;
}
} // namespace
