/*
 * Draws a quadratic spline through the engine's world draw into a KeepingBuilder and measures the
 * drawing box of the single unit it keeps. The spline is drawn once plainly and once through a
 * geometry wrapper that applies a translation. The test also checks that a foreign world draw
 * refuses the spline. The display handle, builder and draw option are members that must be built
 * in declaration order.
 */
#include <gtest/gtest.h>

#include <memory>

#include "../graphics/KyKeepingBuilder.h"
#include "EntityWorldDrawOption.h"
#include "KcDbSpline.h"
#include "KcGeMatrix3d.h"
#include "KcGiWorldDrawImp.h"
#include "KcGiWorldGeometryImpWithEcs.h"
#include "KyDisplay.h"
#include "KyDrawTextureManager.h"
#include "KyEngineFixture.h"
#include "KyForeignWorldDraw.h"

// Splines drawn through the engine's world geometry, on a display handle
// without a window, into a builder that keeps its units.
class SplineDraw : public EngineTest
{
protected:
    void TearDown() override
    {
        // The builder's kept units are cleared before the display handle they were made on is
        // released.
        builder.clear();
        KyDisplay::Release(handle);
        EngineTest::TearDown();
    }
    void expectBox(const KcGePoint2d& low, const KcGePoint2d& high)
    {
        // Each worldDraw is expected to give exactly one unit, so the test clears the builder
        // between draws.
        ASSERT_EQ(builder.received.size(), 1u);
        KcGePoint2d gotLow, gotHigh;
        unitDrawingBox(*static_cast<KyDisplay::stuDisplayHandle*>(handle)->pViewData, *builder.received[0], gotLow,
                       gotHigh);
        EXPECT_NEAR(gotLow.x, low.x, 1e-3);
        EXPECT_NEAR(gotLow.y, low.y, 1e-3);
        EXPECT_NEAR(gotHigh.x, high.x, 1e-3);
        EXPECT_NEAR(gotHigh.y, high.y, 1e-3);
    }

    // Declaration order is construction order: the handle exists before the builder takes it, and
    // the builder and textures exist before drawing stores their addresses.
    void* handle = KyDisplay::InitDisplay(nullptr);
    KeepingBuilder builder{handle};
    KyDrawTextureManager textures;
    EntityWorldDrawOption drawing{&builder, nullptr, false, KcDbObjectId::kNull, KcDbObjectId::kNull, 1.0, false,
                                  &textures, kKcGiRegenForDisplay, 0};
};

TEST_F(SplineDraw, OnePolylineOfTheDispersedCurveMovedByTheEcsMatrix)
{
    // A parabola-like arch from (0, 0) over (10, 10) to (20, 0): its control
    // hull's ends are the curve's ends, its top lies at y 5.
    KcArray<KcGePoint3d> points;
    points.append(KcGePoint3d(0, 0, 0));
    points.append(KcGePoint3d(10, 10, 0));
    points.append(KcGePoint3d(20, 0, 0));
    KcArray<double> knots;
    for (double knot : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0})
        knots.append(knot);
    KcDbSpline spline;
    // Degree 2 with knots 0,0,0,1,1,1 is a single Bézier segment. Its peak at t = 0.5 is 0.25·0 +
    // 0.5·10 + 0.25·0 = 5, which sets the box height below.
    spline.setNurbsData(2, false, false, false, points, knots, KcArray<double>(), 1e-10, 1e-10);

    ASSERT_TRUE(spline.worldDraw(drawing.GetWorldDraw()));
    ASSERT_GE(unitVertexCount(*builder.received.at(0)), 3u) << "a polyline, not a chord";
    expectBox(KcGePoint2d(0, 0), KcGePoint2d(20, 5));
    builder.clear();

    // Inside a block reference the geometry maps every point.
    KcGiWorldDrawImp* world = KcGiWorldDrawImp::cast(drawing.GetWorldDraw());
    ASSERT_NE(world, nullptr);
    KcGiWorldGeometryImp* plain = world->GetGeometry();
    const KcGeMatrix3d shift = KcGeMatrix3d::translation(KcGeVector3d(100, 50, 0));
    // The wrapper is installed for one draw only. The plain geometry is restored before asserting,
    // so a failure cannot leave the world draw holding this stack object.
    KcGiWorldGeometryImpWithEcs mapped(*plain, shift, true, 1.0);
    world->SetGeometry(&mapped);
    const bool drawn = spline.worldDraw(drawing.GetWorldDraw());
    world->SetGeometry(plain);
    ASSERT_TRUE(drawn);
    // The plain box (0,0)-(20,5) shifted by (100, 50).
    expectBox(KcGePoint2d(100, 50), KcGePoint2d(120, 55));

    KyForeignWorldDraw foreign;
    EXPECT_FALSE(spline.worldDraw(&foreign)) << "only the engine's world geometry draws splines";
}
