/*
 * Tests KyCamera's zoom, field fitting, zoom window, dolly, perspective inverse, orbit, pan, roll
 * and view twist. plainCamera builds one known orthographic camera, and pixelOf sends a world
 * point through the world-to-eye, projection and screen matrices in that order, so checks can be
 * made in pixels. Settings take effect only through calcMatrix (or calcEyeMatrix for the eye),
 * which the tests call after changing them. expectSameView checks that refused operations leave
 * field, position and target exactly untouched.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "KyCamera.h"

namespace
{
constexpr double kTwoPi = 6.283185307179586;

// An orthographic camera looking down -z at (5, 5, 0) over a 10 x 8 field in a
// window of 100 x 80 pixels.
KyCamera plainCamera()
{
    KyCamera camera;
    camera.setField(10.0, 8.0);
    camera.setViewSize(100.0, 80.0);
    camera.setTarge(KcGePoint3d(5, 5, 0));
    camera.setPosition(KcGePoint3d(5, 5, 1));
    camera.setUpVector(KcGeVector3d(0, 1, 0));
    camera.setClipPlaneDist(100.0, -100.0);
    camera.calcMatrix();
    return camera;
}

// The pixel of a world point.
KcGePoint3d pixelOf(const KyCamera& camera, const KcGePoint3d& world)
{
    KcGePoint3d p = world;
    p.transformBy(camera.getWorldToEyeMatrix());
    p.transformBy(camera.getProjectionMatrix());
    p.transformBy(camera.getScreenMatrix());
    return p;
}

void expectSameView(const KyCamera& actual, const KyCamera& expected)
{
    // Exact equality: an operation that refuses must not touch these values at all. Up vector and
    // matrices are not compared.
    EXPECT_EQ(actual.getFieldWidth(), expected.getFieldWidth());
    EXPECT_EQ(actual.getFieldHeight(), expected.getFieldHeight());
    EXPECT_EQ(actual.getPosition(), expected.getPosition());
    EXPECT_EQ(actual.getTarge(), expected.getTarge());
}

// Factors 0, -1 and NaN are each refused in both projections; a factor of 2 halves the field from
// 10 x 8 to 5 x 4.
TEST(KyCamera, ZoomByAFactorThatIsNotPositiveChangesNothing)
{
    for (const double factor : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        for (const bool perspective : {false, true}) {
            SCOPED_TRACE(::testing::Message() << factor << (perspective ? " perspective" : ""));
            KyCamera camera = plainCamera();
            camera.setPerspective(perspective);
            const KyCamera before = camera;
            camera.zoom(factor);
            expectSameView(camera, before);
        }
    }
    KyCamera camera = plainCamera();
    camera.zoom(2.0);
    EXPECT_EQ(camera.getFieldWidth(), 5.0);
    EXPECT_EQ(camera.getFieldHeight(), 4.0);
}

// With no window size set, the projection still holds only finite numbers and maps the eye origin
// to the middle (0.5, 0.5) of the normalised square.
TEST(KyCamera, DefaultCameraWithoutWindowMapsTheEyeToTheNormalisedCentre)
{
    KyCamera camera;
    camera.calcMatrix();
    const KcGeMatrix3d& projection = camera.getProjectionMatrix();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_TRUE(std::isfinite(projection.entry[r][c])) << r << ", " << c;
    const KcGePoint3d center = projection * KcGePoint3d(0, 0, 0);
    EXPECT_EQ(center.x, 0.5);
    EXPECT_EQ(center.y, 0.5);
    // The clip projection maps the normalised cube onto [-1, 1].
    const KcGePoint3d clip = camera.getClipProjectionMatrix() * KcGePoint3d(0, 0, 0);
    EXPECT_EQ(clip.x, 0.0);
    EXPECT_EQ(clip.y, 0.0);
}

TEST(KyCamera, FieldIsWidenedToTheWindowsAspect)
{
    // 10 x 8 in 100 x 80 fits; in 200 x 80 the width doubles, in 100 x 160
    // the height.
    const struct
    {
        double width, height, fieldWidth, fieldHeight;
    } cases[] = {{100, 80, 10, 8}, {200, 80, 20, 8}, {100, 160, 10, 16}};
    for (const auto& c : cases) {
        KyCamera camera = plainCamera();
        camera.setViewSize(c.width, c.height);
        camera.calcMatrix();
        const KcGePoint3d corner = pixelOf(camera, KcGePoint3d(5 + c.fieldWidth / 2, 5 + c.fieldHeight / 2, 0));
        EXPECT_NEAR(corner.x, c.width, 1e-9) << c.width << " x " << c.height;
        EXPECT_NEAR(corner.y, 0.0, 1e-9) << c.width << " x " << c.height;
    }
}

TEST(KyCamera, ZoomWindowOfTheFieldItselfChangesNothing)
{
    KyCamera camera = plainCamera();
    const KyCamera before = camera;
    // The field spans x 0..10 and y 1..9, so this window is the field itself; a corner off by
    // 1e-11 still counts as the same.
    camera.zoomWindow(KcGePoint2d(0, 1), KcGePoint2d(10, 9));
    expectSameView(camera, before);
    camera.zoomWindow(KcGePoint2d(0, 1), KcGePoint2d(10, 9 + 1e-11));
    expectSameView(camera, before);

    // Another window moves target and eye to its centre and takes its size.
    camera.zoomWindow(KcGePoint2d(2, 3), KcGePoint2d(4, 7));
    EXPECT_EQ(camera.getTarge(), KcGePoint3d(3, 5, 0));
    EXPECT_EQ(camera.getPosition(), KcGePoint3d(3, 5, 1));
    EXPECT_EQ(camera.getFieldWidth(), 2.0);
    EXPECT_EQ(camera.getFieldHeight(), 4.0);

    KyCamera perspective = plainCamera();
    perspective.setPerspective(true);
    perspective.calcMatrix();
    const KyCamera unchanged = perspective;
    // In perspective, zoomWindow leaves the view as it was.
    perspective.zoomWindow(KcGePoint2d(2, 3), KcGePoint2d(4, 7));
    expectSameView(perspective, unchanged);
}

TEST(KyCamera, DollyViewMovesTheDrawingByPixels)
{
    const struct
    {
        int px, py;
    } cases[] = {{7, -3}, {-40, 25}, {0, 0}};
    for (const auto& c : cases) {
        KyCamera camera = plainCamera();
        const KcGePoint3d point(6.5, 2.25, 0);
        const KcGePoint3d before = pixelOf(camera, point);
        // Moving the eye by (px, py) pixels shifts every drawn point by the same pixels; only the
        // eye matrix needs rebuilding afterwards.
        camera.dolly_view(c.px, c.py);
        camera.calcEyeMatrix();
        const KcGePoint3d after = pixelOf(camera, point);
        EXPECT_NEAR(after.x, before.x + c.px, 1e-9) << c.px << ", " << c.py;
        EXPECT_NEAR(after.y, before.y + c.py, 1e-9) << c.px << ", " << c.py;
    }
}

TEST(KyCamera, PerspectiveProjectionComesBackThroughItsInverse)
{
    KyCamera camera = plainCamera();
    camera.setPerspective(true);
    camera.calcMatrix();
    const KcGeMatrix3d& projection = camera.getProjectionMatrix();
    ASSERT_NE(projection.entry[3][2], 0.0) << "a perspective projection divides by depth";
    for (const KcGePoint3d eye : {KcGePoint3d(1, 2, -3), KcGePoint3d(-4, 0.5, 50), KcGePoint3d(0, 0, 0)}) {
        KcGePoint3d normalised = eye;
        normalised.transformBy_new(projection);
        KcGePoint3d back = normalised;
        back.transformBy_new(camera.getInverseProjectionMatrix());
        EXPECT_NEAR(back.x, eye.x, 1e-9);
        EXPECT_NEAR(back.y, eye.y, 1e-9);
        EXPECT_NEAR(back.z, eye.z, 1e-9);
    }
    // The target plane keeps its orthographic place; depth runs from 0 at the
    // front clip to 1 at the back.
    KcGePoint3d onTarget(2.5, -1, 0);
    onTarget.transformBy_new(projection);
    // On the target plane, perspective matches orthographic: x 2.5 across a 10-unit field gives
    // 0.5 + 0.25 = 0.75.
    EXPECT_NEAR(onTarget.x, 0.5 + 2.5 / 10.0, 1e-12);
    KcGePoint3d front(0, 0, 100);
    KcGePoint3d back(0, 0, -100);
    EXPECT_NEAR(front.transformBy_new(projection).z, 0.0, 1e-12);
    EXPECT_NEAR(back.transformBy_new(projection).z, 1.0, 1e-12);
}

TEST(KyCamera, OrbitTurnsTheEyeAboutTheTargetAndPanTurnsTheCameraOnTheSpot)
{
    KyCamera orbiting = plainCamera();
    // Orbit keeps the target and swings the eye, keeping the one-unit distance and an up vector
    // square to the view line.
    orbiting.orbit(0.4, 0.7);
    EXPECT_EQ(orbiting.getTarge(), KcGePoint3d(5, 5, 0));
    EXPECT_NEAR(orbiting.getPosition().distanceTo(orbiting.getTarge()), 1.0, 1e-12);
    EXPECT_NEAR(orbiting.getUpVector().dotProduct(orbiting.getPosition() - orbiting.getTarge()), 0.0, 1e-12);

    KyCamera panning = plainCamera();
    // Pan keeps the eye and swings the target, so the view line turns the same way as in the
    // orbit.
    panning.pan(0.4, 0.7);
    EXPECT_EQ(panning.getPosition(), KcGePoint3d(5, 5, 1));
    EXPECT_NEAR(panning.getPosition().distanceTo(panning.getTarge()), 1.0, 1e-12);
    // Both turned the same way.
    EXPECT_TRUE((orbiting.getPosition() - orbiting.getTarge()).isEqualTo(panning.getPosition() - panning.getTarge()));

    // A quarter turn about the right vector looks along +y.
    KyCamera quarter = plainCamera();
    // Turning the eye at (5, 5, 1) a quarter turn about the right vector brings it to (5, 4, 0),
    // and up becomes +z.
    quarter.orbit(kTwoPi / 4, 0.0);
    EXPECT_TRUE(quarter.getPosition().isEqualTo(KcGePoint3d(5, 4, 0)));
    EXPECT_TRUE(quarter.getUpVector().isEqualTo(KcGeVector3d(0, 0, 1)));
}

TEST(KyCamera, RollTurnsTheViewAndTwistMeasuresIt)
{
    const struct
    {
        double roll;
        double twist;
    } cases[] = {{0.0, 0.0}, {0.3, kTwoPi - 0.3}, {-1.0, 1.0}};
    for (const auto& c : cases) {
        KyCamera camera = plainCamera();
        camera.roll(c.roll);
        EXPECT_NEAR(camera.viewTwist(), c.twist, 1e-12) << c.roll;
        EXPECT_NEAR(camera.getUpVector().x, -std::sin(c.roll), 1e-12);
    }
}
} // namespace
