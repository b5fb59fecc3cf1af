/*
 * Checks the geometry helpers of KyDrawGL without a context, then draws through them into a 64 by
 * 48 back buffer and reads the pixels back. DrawGl::SetUp needs a display and a ready harness
 * before it builds the pixel view, then clears to black and sets red, so every check only looks at
 * the red byte. The draw colour is set through a static call and carries over between tests, so
 * TearDown sets it back to white.
 */
#include <gtest/gtest.h>

#include <glad/gl.h>

#include <cmath>
#include <memory>
#include <vector>

#include "KyCocosMat4.h"
#include "KyDrawGL.h"
#include "KyGlTestSupport.h"
#include "KyOpenGLRenderingManage.h"
#include "KyOpenGLWindows.h"
#include "KyRequireDisplay.h"

TEST(KyDrawGL, CirclePointsCloseOntoTheFirst)
{
    // Each run fills segments + 1 points of two floats. The last point repeats the first, centred
    // at (10, -5) with radius 4 and starting at 0.5 radians.
    for (const unsigned segments : {3u, 20u, 64u}) {
        SCOPED_TRACE(segments);
        std::vector<float> points(2 * (segments + 1));
        KyDrawGL::circlePoints({10, -5}, 4, 0.5, segments, points.data());
        EXPECT_NEAR(points[0], 10 + 4 * std::cos(0.5), 1e-5);
        EXPECT_NEAR(points[1], -5 + 4 * std::sin(0.5), 1e-5);
        // Index 2 * segments is the closing point. With 3 segments, that is floats 6 and 7.
        EXPECT_NEAR(points[2 * segments], points[0], 1e-5);
        EXPECT_NEAR(points[2 * segments + 1], points[1], 1e-5);
        for (unsigned i = 0; i <= segments; ++i)
            EXPECT_NEAR(std::hypot(points[2 * i] - 10, points[2 * i + 1] + 5), 4, 1e-5);
    }
}

TEST(KyDrawGL, SegmentCornersSpanTwiceTheHalfWidthAndCollapseForAPoint)
{
    float corners[8];
    KyDrawGL::segmentCorners(0, 0, 10, 0, 2, corners);
    // A horizontal segment from (0, 0) to (10, 0) with half width 2 gives corners at y -2 and y 2,
    // in the order start below, end below, start above, end above.
    const float wide[8] = {0, -2, 10, -2, 0, 2, 10, 2};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(corners[i], wide[i]) << i;
    // A zero-length segment must give four copies of the point rather than values from normalising
    // a zero direction.
    KyDrawGL::segmentCorners(3, 4, 3, 4, 2, corners);
    for (int i = 0; i < 8; i += 2) {
        EXPECT_EQ(corners[i], 3.0f);
        EXPECT_EQ(corners[i + 1], 4.0f);
    }
}

namespace
{
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// A view's programs current with a pixel projection, black back buffer.
class DrawGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KY_REQUIRE_DISPLAY();
        ASSERT_TRUE(harness.ready());
        pixels = std::make_unique<KyGlPixelView>(harness, view, kWidth, kHeight);
        ASSERT_TRUE(pixels->ready());
        manager = pixels->manager();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        KyDrawGL::setDrawColor(KyPixel(255, 0, 0, 255));
    }
    void TearDown() override { KyDrawGL::setDrawColor(KyPixel(0xFFFFFFFFu)); }
    // The read-back image is indexed with row 0 at the top, while drawing uses y up, so y is
    // flipped.
    static bool lit(const KyGlImage& image, int x, int y) { return image.at(x, kHeight - 1 - y).r > 0; }
    KyGlImage image() const { return readBackBuffer(kWidth, kHeight); }

    KyGlViewHarness harness;
    KyViewBase* view = new KyTestView(nullptr);
    KyGlTestDocument document{view};
    std::unique_ptr<KyGlPixelView> pixels;
    KyOpenGLRenderingManage* manager = nullptr;
};
} // namespace

TEST_F(DrawGl, RectangleDrawsItsFourEdges)
{
    // The half-pixel coordinates land on pixel centres, so the edges light columns 10 and 50 and
    // rows 8 and 40. The unlit centre (30, 24) shows that only the outline is drawn.
    KyDrawGL::drawRect({10.5, 8.5}, {50.5, 40.5});
    const KyGlImage picture = image();
    EXPECT_TRUE(lit(picture, 30, 8));
    EXPECT_TRUE(lit(picture, 50, 24));
    EXPECT_TRUE(lit(picture, 30, 40));
    EXPECT_TRUE(lit(picture, 10, 24));
    EXPECT_FALSE(lit(picture, 30, 24));
    EXPECT_FALSE(lit(picture, 5, 5));
}

TEST_F(DrawGl, ColoursAreDrawnOpaqueWhateverTheirAlphaByte)
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // With blending on, alpha 0 would leave the black pixel unchanged. The full colour at the
    // pixel shows that the alpha byte is ignored.
    KyDrawGL::setDrawColor(KyPixel(0, 200, 100, 0));
    KyDrawGL::drawSegment(10, 24, 50, 24, 3);
    glDisable(GL_BLEND);
    EXPECT_TRUE(pixelIs(image(), 30, kHeight - 1 - 24, 0, 200, 100));
}

TEST_F(DrawGl, SegmentsCirclesAndFansFillWhatTheyCover)
{
    KyDrawGL::drawSegment(10, 24, 50, 24, 3);
    KyDrawGL::drawSegment(5, 5, 5, 5, 3); // from a point to itself: nothing, no fault
    KyGlImage picture = image();
    // Row 26 lies inside the stroke around y 24 and row 29 lies outside it.
    EXPECT_TRUE(lit(picture, 30, 26));
    EXPECT_FALSE(lit(picture, 30, 29));
    EXPECT_FALSE(lit(picture, 5, 5));

    glClear(GL_COLOR_BUFFER_BIT);
    KyDrawGL::drawCircle({32, 24}, 15, 0, 20);
    picture = image();
    // The rim sits at x 32 + 15 = 47, and rasterising may light it at column 46 or 47.
    EXPECT_TRUE(lit(picture, 46, 24) || lit(picture, 47, 24));
    EXPECT_FALSE(lit(picture, 32, 24));

    glClear(GL_COLOR_BUFFER_BIT);
    KyDrawGL::drawSolidCircle({32, 24}, 15, 0, 20);
    picture = image();
    EXPECT_TRUE(lit(picture, 32, 24));
    EXPECT_TRUE(lit(picture, 40, 30));
    EXPECT_FALSE(lit(picture, 2, 2));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(DrawGl, SolidPolygonsWithBadCountsOrIndicesDrawNothing)
{
    const float square[8] = {10, 10, 50, 10, 50, 40, 10, 40};
    const uint16_t beyond[6] = {0, 1, 2, 0, 2, 4};
    const uint16_t good[6] = {0, 1, 2, 0, 2, 3};
    // The size is in bytes: 32 bytes hold four 2D vertices, so index 4 points past the last
    // vertex.
    KyDrawGL::drawSolidPoly(square, int(sizeof square), 6, beyond, GL_TRIANGLES);
    KyDrawGL::drawSolidPoly(square, int(sizeof square) - 1, 6, good, GL_TRIANGLES); // vertex 3 incomplete
    KyDrawGL::drawSolidPoly(square, int(sizeof square), -6, good, GL_TRIANGLES);
    // A count of 5 asks for more vertices than the 4 supplied.
    KyDrawGL::drawSolid(square, int(sizeof square), 5, GL_TRIANGLE_FAN);
    KyDrawGL::drawSolid(square, -8, 4, GL_TRIANGLE_FAN);
    EXPECT_FALSE(lit(image(), 30, 24));
    KyDrawGL::drawSolidPoly(square, int(sizeof square), 6, good, GL_TRIANGLES);
    EXPECT_TRUE(lit(image(), 30, 24));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(DrawGl, WithoutACurrentManagerNothingIsDrawn)
{
    KyOpenGLRenderingManage::setCurrent(nullptr);
    KyDrawGL::drawSegment(10, 24, 50, 24, 3);
    // The manager is restored before reading back, so the fixture's context stays usable.
    KyOpenGLRenderingManage::setCurrent(manager);
    EXPECT_FALSE(lit(image(), 30, 24));
}
