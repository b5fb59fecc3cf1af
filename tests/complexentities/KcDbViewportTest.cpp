/*
 * Tests KcDbViewport. The first test checks how width, height, centre, view height, view centre
 * and twist decide its paper extents and model-to-paper mapping. That mapping is read through
 * KyT::ViewportModelToPaper applied to the implementation's placement. It also checks that
 * worldDraw draws nothing outside a document's paper layout. The second test checks how entity
 * file versions 1 and 2 round-trip the viewport's settings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "KcDbDwgFilerImplement.h"
#include "KcDbExtents.h"
#include "KcDbViewport.h"
#include "KyEngineFixture.h"
#include "KyRecordingWorldDraw.h"

namespace
{
using Viewport = EngineTest;

KcGePoint3d toPaper(const KcDbViewport& viewport, const KcGePoint3d& model)
{
    // Copies the model point, then maps the copy into paper space with the viewport's current
    // placement.
    return KcGePoint3d(model).transformBy(KyT::ViewportModelToPaper(viewport.getViewportImp()->placement()));
}

void expectNear(const KcGePoint3d& actual, const KcGePoint3d& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.z, expected.z, 1e-9);
}

TEST_F(Viewport, GeometryFollowsTheRectangleTheViewAndTheTwist)
{
    // Builds a placement setter for a given twist, so the mapped, turned and invalid cases share
    // the same rectangle and view.
    const auto mapsModel = [](double twist) {
        return [twist](KcDbViewport& v) {
            v.setHeight(100);
            v.setWidth(200);
            v.setViewHeight(50);
            v.setViewTarget(KcGePoint3d(0, 0, 0));
            v.setViewCenter(KcGePoint2d(10, 20));
            v.setTwistAngle(twist);
            v.setCenterPoint(KcGePoint3d(100, 50, 0));
        };
    };
    const struct
    {
        const char* what;
        std::function<void(KcDbViewport&)> place;
        Kcad::ErrorStatus extentsStatus;
        std::function<void(const KcDbViewport&, const KcDbExtents&)> check;
    } cases[] = {
        {"new", [](KcDbViewport&) {}, Kcad::eNotApplicable, nullptr},
        {"placed",
         [](KcDbViewport& v) {
             v.setWidth(200);
             v.setHeight(100);
             v.setViewHeight(1);
             v.setCenterPoint(KcGePoint3d(100, 50, 7));
         },
         Kcad::eOk,
         [](const KcDbViewport&, const KcDbExtents& e) {
             // The 200 by 100 rectangle centred on (100, 50) spans (0,0) to (200,100); the
             // centre's z of 7 does not carry into the extents.
             EXPECT_EQ(e.minPoint(), KcGePoint3d(0, 0, 0));
             EXPECT_EQ(e.maxPoint(), KcGePoint3d(200, 100, 0));
         }},
        {"mapped", mapsModel(0.0), Kcad::eOk,
         [](const KcDbViewport& v, const KcDbExtents&) {
             // Scale = paper height 100 / view height 50 = 2. The view centre (10, 20) maps to the
             // viewport centre (100, 50), and (20, 20), 10 further in x, maps 20 further: (120,
             // 50).
             expectNear(toPaper(v, KcGePoint3d(10, 20, 0)), KcGePoint3d(100, 50, 0));
             expectNear(toPaper(v, KcGePoint3d(20, 20, 0)), KcGePoint3d(120, 50, 0));
         }},
        {"turned", mapsModel(std::acos(-1.0) / 2), Kcad::eOk,
         [](const KcDbViewport& v, const KcDbExtents&) {
             const KcGePoint3d centre = toPaper(v, KcGePoint3d(0, 0, 0));
             const KcGePoint3d alongX = toPaper(v, KcGePoint3d(1, 0, 0));
             // With a quarter-turn twist, one model unit along x becomes two paper units along y
             // at scale 2.
             EXPECT_NEAR(alongX.x - centre.x, 0.0, 1e-9) << "model x maps onto paper y";
             EXPECT_NEAR(alongX.y - centre.y, 2.0, 1e-9);
         }},
        {"invalid",
         [&](KcDbViewport& v) {
             mapsModel(0.0)(v);
             // Clearing the valid flag on an otherwise mapped viewport makes getGeomExtents report
             // eInvalidInput.
             v.setIsValid(false);
         },
         Kcad::eInvalidInput, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KcDbViewport viewport;
        c.place(viewport);
        KcDbExtents extents;
        EXPECT_EQ(viewport.getGeomExtents(extents, false), c.extentsStatus);
        if (c.check)
            c.check(viewport, extents);
        KyRecordingWorldDraw draw;
        EXPECT_TRUE(viewport.worldDraw(&draw));
        EXPECT_TRUE(draw.primitives().empty()) << "nothing is drawn outside a document's paper layout";
    }
    KcDbViewport viewport;
    // A lone viewport maps layout to model by identity.
    EXPECT_EQ(viewport.LayoutToModelCoord(KcGePoint3d(1, 2, 3)), KcGePoint3d(1, 2, 3));
    EXPECT_EQ(viewport.getLayoutToModelCoordMatrix(), KcGeMatrix3d::kIdentity);
    KcArray<KcDbObjectId> ids;
    EXPECT_FALSE(viewport.getEntitys(ids, true));
}

TEST_F(Viewport, AFileOfEntityVersionOneKeepsTheConstructionScales)
{
    KcDbViewport viewport;
    viewport.setCustomScale(0.5);
    viewport.setStandardScale(KcDbViewport::kScaleToFit);
    viewport.setHeight(10);
    viewport.setOn();
    viewport.setUcsIconAtCorner();
    viewport.setPlotStyleSheet("mono.ctb");
    viewport.setRenderMode(static_cast<KcDbAbstractViewTableRecord::RenderMode>(0x10003));
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        KcDbDwgFilerImplement filer(KcDb::kCopyFiler, static_cast<KcDb::KcDbKyEntityFileVersion>(version));
        ASSERT_EQ(viewport.dwgOut(&filer), Kcad::eOk);
        filer.seek(0, 0);
        KcDbViewport copy;
        ASSERT_EQ(copy.dwgIn(&filer), Kcad::eOk);
        // Version 1 reads back custom scale 1.0 and standard scale k1_1 instead of the written
        // values, while version 2 keeps 0.5 and kScaleToFit. Every other setting survives both
        // versions.
        EXPECT_EQ(copy.customScale(), version == 1 ? 1.0 : 0.5);
        EXPECT_EQ(copy.standardScale(), version == 1 ? KcDbViewport::k1_1 : KcDbViewport::kScaleToFit);
        EXPECT_EQ(copy.height(), 10.0);
        EXPECT_TRUE(copy.isOn());
        EXPECT_FALSE(copy.isUcsIconAtOrigin());
        EXPECT_STREQ(copy.plotStyleSheet(), "mono.ctb");
        EXPECT_EQ(int(copy.renderMode()), 3) << "the low 16 bits";
    }
}
} // namespace
