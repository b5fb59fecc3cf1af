/*
 * Checks the point entity: the marker its worldDraw records for each PDMODE, PDSIZE and layer, and
 * its snaps, grips, rotation, extents, mirror and transforms. The fixture adds layers named
 * Defpoints and DEFPOINTS to a new drawing, so a case can show whether the layer name is matched
 * with case. Each marker case writes the two system variables into the database and builds a
 * display only when the case wants view data. It then records the drawing through
 * KyRecordingWorldDraw and compares every primitive, in order, against the expected name and
 * numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "KyEngineFixture.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbPoint.h"
#include "KyDabebaseSystemVariable.h"
#include "KyRecordingWorldDraw.h"
#include "KyDisplay.h"
#include "KyViewData.h"

namespace
{
const double kRoot2 = std::sqrt(2.0);

// Holds one recorded primitive as its kind and its numbers, which isPrimitive matches within a
// tolerance.
struct Expected
{
    std::string name;
    std::vector<double> args;
};

// A drawing with layers whose names differ only in case.
class PointTest : public NewDrawingTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first because addLayer needs its database.
        NewDrawingTest::SetUp();
        defpoints = addLayer("Defpoints");
        upperDefpoints = addLayer("DEFPOINTS");
    }

    KcDbObjectId addLayer(const char* name)
    {
        // Each layer is added through the layer table opened for write; the EXPECTs let a failed
        // add show up without ending SetUp.
        auto* record = new KcDbLayerTableRecord();
        record->setName(name);
        KcDbLayerTable* table = nullptr;
        EXPECT_EQ(database->getLayerTable(table, KcDb::kForWrite), Kcad::eOk);
        KcDbObjectId id;
        EXPECT_EQ(table->add(id, record), Kcad::eOk);
        // The record and then the table are closed before the id is returned.
        record->close();
        table->close();
        return id;
    }

    KcDbObjectId defpoints;
    KcDbObjectId upperDefpoints;
};

TEST_F(PointTest, MarkerFollowsLayerPointModeAndSize)
{
    const double h = kRoot2; // the half side of a square and the radius of a circle of size 2
    const struct
    {
        const char* what;
        const char* layer;
        int mode;
        double size;
        double unitsPerPixel; // 0: no view data
        std::vector<Expected> primitives;
    } cases[] = {
        {"Defpoints is always a dot", "Defpoints", 34, 2, 0, {{"point", {1, 2, 3}}}},
        {"the layer name compares with case", "DEFPOINTS", 1, 0, 0, {}},
        {"mode 5 is not a figure: a dot", "0", 5, 0, 0, {{"point", {1, 2, 3}}}},
        {"mode 37 is no mode: a dot without a circle", "0", 37, 2, 0, {{"point", {1, 2, 3}}}},
        {"plus and circle", "0", 34, 2, 0,
         {{"line", {3, 2, 3, -1, 2, 3}}, {"line", {1, 4, 3, 1, 0, 3}}, {"circle", {1, 2, 3, h, 0, 0, 1}}}},
        {"dot and square", "0", 64, 2, 0,
         {{"point", {1, 2, 3}},
          {"line", {1 - h, 2 - h, 3, 1 - h, 2 + h, 3}},
          {"line", {1 - h, 2 + h, 3, 1 + h, 2 + h, 3}},
          {"line", {1 + h, 2 + h, 3, 1 + h, 2 - h, 3}},
          {"line", {1 + h, 2 - h, 3, 1 - h, 2 - h, 3}}}},
        {"cross", "0", 3, 2, 0, {{"line", {1 + h, 2 + h, 3, 1 - h, 2 - h, 3}}, {"line", {1 - h, 2 + h, 3, 1 + h, 2 - h, 3}}}},
        {"tick, square and circle", "0", 100, 2, 0,
         {{"line", {1, 2 + h, 3, 1, 2, 3}},
          {"line", {1 - h, 2 - h, 3, 1 - h, 2 + h, 3}},
          {"line", {1 - h, 2 + h, 3, 1 + h, 2 + h, 3}},
          {"line", {1 + h, 2 + h, 3, 1 + h, 2 - h, 3}},
          {"line", {1 + h, 2 - h, 3, 1 - h, 2 - h, 3}},
          {"circle", {1, 2, 3, h, 0, 0, 1}}}},
        {"size 0 without view data: 1", "0", 2, 0, 0, {{"line", {2, 2, 3, 0, 2, 3}}, {"line", {1, 3, 3, 1, 1, 3}}}},
        {"size 0 is 10 view units", "0", 2, 0, 0.5, {{"line", {6, 2, 3, -4, 2, 3}}, {"line", {1, 7, 3, 1, -3, 3}}}},
        {"negative size without view data", "0", 2, -5, 0,
         {{"line", {6, 2, 3, -4, 2, 3}}, {"line", {1, 7, 3, 1, -3, 3}}}},
        {"negative size in view units", "0", 2, -5, 0.5,
         {{"line", {3.5, 2, 3, -1.5, 2, 3}}, {"line", {1, 4.5, 3, 1, -0.5, 3}}}},
        {"positive size ignores the view", "0", 2, 1, 0.5, {{"line", {2, 2, 3, 0, 2, 3}}, {"line", {1, 3, 3, 1, 1, 3}}}},
    };
    // Modes combine as the cases show: 2 alone draws a plus of half length PDSIZE, 3 a cross, 34
    // the plus with a circle, 64 a dot inside a square, and 100 a tick with the square and the
    // circle. With size 2 the plus about (1, 2, 3) runs from x = 3 to x = -1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KyDabebaseSystemVariable* variables = database->getImpDatabase()->SysVar();
        // Both variables are set anew in each case, so no case inherits the values of the one
        // before.
        variables->SetSysVar("PDMODE", c.mode);
        variables->SetSysVar("PDSIZE", c.size);
        // A display of 1000 by 1000 pixels at the case's units per pixel.
        std::unique_ptr<void, void (*)(void*)> display(KyDisplay::InitDisplay(nullptr), &KyDisplay::Release);
        KyViewData& view = *static_cast<KyDisplay::stuDisplayHandle*>(display.get())->pViewData;
        bool regen = false;
        // With view data a zero or negative size is measured in pixels: at 0.5 units per pixel,
        // size 0 gives a half length of 10 pixels, or 5 units, and size -5 gives 5 pixels, or 2.5
        // units. Without view data size 0 acts as 1 and -5 acts as 5, and a positive size is used
        // as it stands.
        if (c.unitsPerPixel > 0)
            view.ZoomW(KcGePoint3d(-500 * c.unitsPerPixel, -500 * c.unitsPerPixel, 0),
                       KcGePoint3d(500 * c.unitsPerPixel, 500 * c.unitsPerPixel, 0), regen);
        // Passing nullptr instead of the display is what makes a case run without view data.
        KyRecordingWorldDraw draw(database.get(), c.unitsPerPixel > 0 ? display.get() : nullptr);
        const std::string layer = c.layer;
        // The layer is set on the draw's traits, not on the point. On the exact name Defpoints the
        // marker is only a dot whatever the mode, while on DEFPOINTS mode 1 draws nothing.
        draw.subEntityTraits().setLayer(layer == "0" ? database->zeroLayerId()
                                        : layer == "Defpoints" ? defpoints : upperDefpoints);

        KcDbPoint point(KcGePoint3d(1, 2, 3));
        EXPECT_TRUE(point.worldDraw(&draw));
        ASSERT_EQ(draw.primitives().size(), c.primitives.size());
        for (size_t i = 0; i < c.primitives.size(); ++i)
            EXPECT_TRUE(isPrimitive(draw.primitives()[i], c.primitives[i].name, c.primitives[i].args, 1e-12)) << i;
    }
}

TEST_F(PointTest, OnlyTheEngineGeometryRunsThePointDisplay)
{
    // A geometry that no world draw handed out has no traits to draw with.
    KyRecordingWorldGeometry loose;
    EXPECT_FALSE(loose.point(KcDbPoint()));
    EXPECT_TRUE(loose.primitives.empty());
}

TEST_F(PointTest, RotationSnapsGripsAndMirror)
{
    KcDbPoint point(KcGePoint3d(1, 2, 3));
    // The rotation is kept as a float, so 0.1 reads back as double(0.1f) rather than 0.1.
    EXPECT_EQ(point.setEcsRotation(0.1), Kcad::eOk);
    EXPECT_EQ(point.ecsRotation(), double(0.1f));

    // Of modes 1 to 10, only the node mode yields a point, and that point is the position itself.
    for (int mode = 1; mode <= 10; ++mode) {
        KcArray<KcGePoint3d> snaps;
        KcArray<int> ids;
        EXPECT_EQ(point.getOsnapPoints(KcDb::OsnapMode(mode), 0, KcGePoint3d(), KcGePoint3d(), KcGeMatrix3d(), snaps,
                                       ids),
                  Kcad::eOk);
        EXPECT_EQ(snaps.length(), mode == KcDb::kOsModeNode ? 1 : 0) << mode;
        if (mode == KcDb::kOsModeNode) {
            EXPECT_EQ(snaps[0], KcGePoint3d(1, 2, 3));
        }
    }

    KcArray<KcGePoint3d> grips;
    KcArray<int> modes;
    KcArray<int> ids;
    point.getGripPoints(grips, modes, ids);
    ASSERT_EQ(grips.length(), 1);
    EXPECT_EQ(grips[0], KcGePoint3d(1, 2, 3));
    KcArray<int> which;
    which.append(1);
    // A point has the single grip 0, so index 1 leaves it in place.
    point.moveGripPointsAt(which, KcGeVector3d(5, 5, 5));
    EXPECT_EQ(point.position(), KcGePoint3d(1, 2, 3)) << "grip 1 moves nothing";
    which[0] = 0;
    point.moveGripPointsAt(which, KcGeVector3d(1, 1, 0));
    EXPECT_EQ(point.position(), KcGePoint3d(2, 3, 3));

    KcDbExtents box;
    // The extents of a point are the degenerate box at its position.
    EXPECT_EQ(point.getGeomExtents(box, true), Kcad::eOk);
    EXPECT_EQ(box.minPoint(), KcGePoint3d(2, 3, 3));
    EXPECT_EQ(box.maxPoint(), KcGePoint3d(2, 3, 3));

    EXPECT_EQ(point.Mirror(KcGePoint3d(4, 4, 0), KcGePoint3d(4, 4, 0)), Kcad::eInvalidInput);
    EXPECT_EQ(point.position(), KcGePoint3d(2, 3, 3));
    // Mirroring across the y axis through (0, 0) and (0, 1) takes x from 2 to -2 and keeps y at 3.
    EXPECT_EQ(point.Mirror(KcGePoint3d(0, 0, 0), KcGePoint3d(0, 1, 0)), Kcad::eOk);
    EXPECT_NEAR(point.position().x, -2, 1e-12);
    EXPECT_NEAR(point.position().y, 3, 1e-12);

    // Translating by (2, 0, 1) takes x from -2 to 0.
    EXPECT_EQ(point.transformBy(KcGeMatrix3d::translation(KcGeVector3d(2, 0, 1))), Kcad::eOk);
    EXPECT_NEAR(point.position().x, 0, 1e-12);
    EXPECT_EQ(point.ecsRotation(), double(0.1f)) << "transforms leave the rotation";
}
} // namespace
