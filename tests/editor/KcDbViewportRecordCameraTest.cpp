/*
 * Checks the static helpers of Ky3d::KcDbViewportRecordCamera against viewport table records built
 * by the local view helper: whether a view counts as 3D, how the stored centre point shifts the
 * target and how calcCenterPoint turns a point back into a centre, and how the view direction and
 * up vector are derived, including the fallback for a zero direction and the effect of the twist
 * angle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "KcDbViewportRecordCamera.h"
#include "KcDbViewportTableRecord.h"

namespace
{
// Each call builds a fresh record and hands ownership to the caller, so the tests pass get() to
// the camera helpers and the record dies at the end of the expression or scope.
std::unique_ptr<KcDbViewportTableRecord> view(const KcGeVector3d& direction, const KcGePoint3d& target,
                                              const KcGePoint2d& centre, double twist = 0.0)
{
    std::unique_ptr<KcDbViewportTableRecord> record(new KcDbViewportTableRecord());
    record->setViewDirection(direction);
    record->setTarget(target);
    record->setCenterPoint(centre);
    record->setViewTwist(twist);
    return record;
}
} // namespace

TEST(KcDbViewportRecordCamera, OnlyAViewAlongZIsFlat)
{
    // Only a direction on +Z with zero X and Y counts as flat, whatever its length; -Z and the
    // zero vector both count as 3D.
    struct Case
    {
        KcGeVector3d direction;
        bool is3d;
    } cases[] = {
        {KcGeVector3d(0, 0, 5), false},
        {KcGeVector3d(0, 0, 1), false},
        {KcGeVector3d(1, 1, 1), true},
        {KcGeVector3d(0, 0, -1), true},
        {KcGeVector3d(0, 0, 0), true},
    };
    // The streamed direction names the failing case, since the table rows have no label.
    for (const Case& c : cases)
        EXPECT_EQ(Ky3d::KcDbViewportRecordCamera::is3DViewport(
                      view(c.direction, KcGePoint3d(), KcGePoint2d()).get()),
                  c.is3d)
            << c.direction.x << " " << c.direction.y << " " << c.direction.z;
}

TEST(KcDbViewportRecordCamera, TargetMovesByTheCentreAlongTheViewAxes)
{
    // A zero centre leaves the target exactly where it is, even for a tilted view.
    const auto unmoved = view(KcGeVector3d(1, 1, 1), KcGePoint3d(4, 5, 6), KcGePoint2d(0, 0));
    const KcGePoint3d same = Ky3d::KcDbViewportRecordCamera::getTarget(unmoved.get());
    EXPECT_DOUBLE_EQ(same.x, 4);
    EXPECT_DOUBLE_EQ(same.y, 5);
    EXPECT_DOUBLE_EQ(same.z, 6);

    // Looking down +Z the view axes are X and Y, so the centre (3, -4) moves the target (10, 20,
    // 0) to (13, 16, 0).
    const auto plan = view(KcGeVector3d(0, 0, 1), KcGePoint3d(10, 20, 0), KcGePoint2d(3, -4));
    const KcGePoint3d moved = Ky3d::KcDbViewportRecordCamera::getTarget(plan.get());
    EXPECT_NEAR(moved.x, 13, 1e-12);
    EXPECT_NEAR(moved.y, 16, 1e-12);
    EXPECT_NEAR(moved.z, 0, 1e-12);
}

TEST(KcDbViewportRecordCamera, CentreOfAPointUndoesTheTargetOfAPlanView)
{
    for (double twist : {0.0, 0.5}) {
        const auto plan = view(KcGeVector3d(0, 0, 1), KcGePoint3d(10, 20, 0), KcGePoint2d(0, 0), twist);
        // The point (13, 16, 0) is the moved target of the previous test, so without twist the
        // centre comes back as (3, -4).
        const KcGePoint2d centre = Ky3d::KcDbViewportRecordCamera::calcCenterPoint(plan.get(), KcGePoint3d(13, 16, 0));
        if (twist == 0.0) {
            EXPECT_NEAR(centre.x, 3, 1e-12);
            EXPECT_NEAR(centre.y, -4, 1e-12);
        } else {
            // Turned with the view: the offset keeps its length.
            EXPECT_NEAR(centre.x * centre.x + centre.y * centre.y, 25, 1e-9);
            // With a twist of 0.5 the offset turns, so its X must differ clearly from 3 while its
            // length stays 5.
            EXPECT_GT(std::abs(centre.x - 3), 0.1);
        }
    }
}

TEST(KcDbViewportRecordCamera, DirectionFallsBackToZAndUpTurnsAgainstTheTwist)
{
    // A zero direction reads back as the Z axis rather than as a zero vector.
    const auto flat = view(KcGeVector3d(0, 0, 0), KcGePoint3d(), KcGePoint2d());
    EXPECT_TRUE(Ky3d::KcDbViewportRecordCamera::direction(flat.get()).isEqualTo(KcGeVector3d::kZAxis));
    const auto tilted = view(KcGeVector3d(1, 1, 1), KcGePoint3d(), KcGePoint2d());
    EXPECT_TRUE(Ky3d::KcDbViewportRecordCamera::direction(tilted.get()).isEqualTo(KcGeVector3d(1, 1, 1)));
    // Up is perpendicular to the direction it looks along.
    EXPECT_NEAR(Ky3d::KcDbViewportRecordCamera::upVector(tilted.get()).dotProduct(KcGeVector3d(1, 1, 1)), 0, 1e-12);

    // Looking down Z, up is Y; a quarter-turn twist turns it to -X.
    const auto plan = view(KcGeVector3d(0, 0, 1), KcGePoint3d(), KcGePoint2d());
    EXPECT_TRUE(Ky3d::KcDbViewportRecordCamera::upVector(plan.get()).isEqualTo(KcGeVector3d::kYAxis));
    // atan(1) * 2 is a quarter turn, which takes the up vector from +Y to -X.
    const auto twisted = view(KcGeVector3d(0, 0, 1), KcGePoint3d(), KcGePoint2d(), std::atan(1.0) * 2);
    EXPECT_TRUE(Ky3d::KcDbViewportRecordCamera::upVector(twisted.get()).isEqualTo(KcGeVector3d(-1, 0, 0)));
}
