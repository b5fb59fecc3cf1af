#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "../database/KyEngineFixture.h"
#include "../graphics/KyKeepingBuilder.h"
#include "EntityWorldDrawOption.h"
#include "GraphUnitOpt.h"
#include "KcDbPolyline.h"
#include "KcGeMatrix3d.h"
#include "KcGiWorldDrawImp.h"
#include "KcGiWorldGeometryImpWithEcs.h"
#include "Ky3d.h"
#include "KyDisplay.h"
#include "KyDrawTextureManager.h"
#include "KyPolylineTestSupport.h"
#include "KyVBOObject.h"
#include "KyViewData.h"
#include "SpaceData.h"

namespace
{
// Polylines drawn through the engine's world geometry into a builder that
// keeps its units, on a display handle without a window.
class PolylineDraw : public EngineTest
{
protected:
    void TearDown() override
    {
        clear();
        KyDisplay::Release(handle);
        EngineTest::TearDown();
    }
    void clear() { builder.clear(); }
    bool draw(KcDbPolyline& polyline) { return polyline.worldDraw(drawing.GetWorldDraw()); }
    const KyViewData& view() const { return *static_cast<KyDisplay::stuDisplayHandle*>(handle)->pViewData; }
    void expectBox(size_t index, const KcGePoint2d& low, const KcGePoint2d& high, double tol = 1e-3)
    {
        ASSERT_LT(index, builder.received.size());
        KcGePoint2d gotLow, gotHigh;
        unitDrawingBox(view(), *builder.received[index], gotLow, gotHigh);
        EXPECT_NEAR(gotLow.x, low.x, tol);
        EXPECT_NEAR(gotLow.y, low.y, tol);
        EXPECT_NEAR(gotHigh.x, high.x, tol);
        EXPECT_NEAR(gotHigh.y, high.y, tol);
    }
    uint32_t vertexCount(size_t index) const { return unitVertexCount(*builder.received[index]); }

    void* handle = KyDisplay::InitDisplay(nullptr);
    KeepingBuilder builder{handle};
    KyDrawTextureManager textures;
    EntityWorldDrawOption drawing{&builder, nullptr, false, KcDbObjectId::kNull, KcDbObjectId::kNull, 1.0, false,
                                  &textures, kKcGiRegenForDisplay, 0};
};

TEST_F(PolylineDraw, PlainVerticesDrawAsOneRunOfLines)
{
    // One run of lines each: three points open, four closed.
    auto twoSegments = makePolyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    twoSegments->removeVertexAt(3);
    EXPECT_TRUE(draw(*twoSegments));
    ASSERT_EQ(builder.received.size(), 1u);
    expectBox(0, KcGePoint2d(0, 0), KcGePoint2d(10, 10));
    const uint32_t open = vertexCount(0);
    clear();

    auto threeSegments = makePolyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    draw(*threeSegments);
    ASSERT_EQ(builder.received.size(), 1u);
    const uint32_t longer = vertexCount(0);
    clear();

    twoSegments->setClosed(true);
    draw(*twoSegments);
    ASSERT_EQ(builder.received.size(), 1u) << "the closing segment joins the same run";
    expectBox(0, KcGePoint2d(0, 0), KcGePoint2d(10, 10));
    EXPECT_EQ(vertexCount(0), 4u);
    EXPECT_EQ(open, 3u);
    EXPECT_EQ(longer, 4u);
}

TEST_F(PolylineDraw, ArcsBreakTheRunAndDrawAsArcs)
{
    auto polyline = makePolyline({{-10, 0}, {0, 0, 0, 1}, {10, 0}, {20, 0}});
    draw(*polyline);
    ASSERT_EQ(builder.received.size(), 3u);
    expectBox(0, KcGePoint2d(-10, 0), KcGePoint2d(0, 0));
    expectBox(1, KcGePoint2d(0, -5), KcGePoint2d(10, 0), 0.01);
    expectBox(2, KcGePoint2d(10, 0), KcGePoint2d(20, 0));
    clear();

    // An arc between coincident points is a dot; one vertex draws nothing.
    auto dot = makePolyline({{3, 4, 0, 0.5}, {3, 4}});
    draw(*dot);
    ASSERT_EQ(builder.received.size(), 1u);
    expectBox(0, KcGePoint2d(3, 4), KcGePoint2d(3, 4));
    clear();
    auto single = makePolyline({{3, 4}});
    draw(*single);
    EXPECT_TRUE(builder.received.empty());
}

TEST_F(PolylineDraw, ThePlaneOfTheNormalAndTheCoordinateSystemPlaceTheDrawing)
{
    auto polyline = makePolyline({{1, 0}, {3, 0}, {3, 2, 0, 1}, {1, 2}});
    const KcGeMatrix3d shift = KcGeMatrix3d::translation(KcGeVector3d(100, 50, 0));
    KcGiWorldGeometryImpWithEcs shifted(*drawing.GetWorldGeometry(), shift, true, 1.0);
    EXPECT_TRUE(shifted.pline(*polyline, 0, 0, false));
    ASSERT_EQ(builder.received.size(), 2u);
    expectBox(0, KcGePoint2d(101, 50), KcGePoint2d(103, 52));
    expectBox(1, KcGePoint2d(101, 52), KcGePoint2d(103, 53), 0.01);
    clear();

    // Seen along -Z the plane's x axis runs the other way.
    polyline->setNormal(KcGeVector3d(0, 0, -1));
    draw(*polyline);
    ASSERT_EQ(builder.received.size(), 2u);
    expectBox(0, KcGePoint2d(-3, 0), KcGePoint2d(-1, 2));
}

TEST_F(PolylineDraw, InThreeDimensionalModeRunsKeepTheirHeight)
{
    // The vertex bytes of the first unit drawn of the polyline.
    auto firstRun = [this](KcDbPolyline& polyline, bool in3d) {
        Ky3d::_ky_is3D = in3d;
        draw(polyline);
        Ky3d::_ky_is3D = false;
        std::vector<uint8_t> bytes;
        if (!builder.received.empty()) {
            auto* record = static_cast<SpaceData::stuOpenGLObjectPropery*>(builder.received[0]->pData);
            const KyVBOObject* object = static_cast<KyVBOObject*>(record->pObject);
            const uint8_t* start = object->range->pool->vertices + object->range->offset;
            bytes.assign(start, start + object->range->size);
        }
        return bytes;
    };
    auto raised = makePolyline({{0, 0, 1}, {10, 0, 2}, {10, 10, 3}, {20, 10, 4, 1}, {20, 20, 5}});
    auto flat = makePolyline({{0, 0}, {10, 0}, {10, 10}, {20, 10, 0, 1}, {20, 20}});

    const std::vector<uint8_t> raised3d = firstRun(*raised, true);
    ASSERT_EQ(builder.received.size(), 2u);
    EXPECT_EQ(vertexCount(0), 4u) << "the three straight segments as one run";
    expectBox(0, KcGePoint2d(0, 0), KcGePoint2d(20, 10));
    expectBox(1, KcGePoint2d(20, 10), KcGePoint2d(25, 20), 0.01);
    clear();
    const std::vector<uint8_t> flat3d = firstRun(*flat, true);
    clear();
    const std::vector<uint8_t> raised2d = firstRun(*raised, false);
    clear();
    const std::vector<uint8_t> flat2d = firstRun(*flat, false);
    ASSERT_FALSE(raised3d.empty());
    EXPECT_NE(raised3d, flat3d) << "3-D runs carry the vertices' z";
    EXPECT_EQ(raised2d, flat2d) << "plane runs do not";
}
} // namespace
