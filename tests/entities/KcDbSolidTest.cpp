/*
 * Tests KcDbSolid and KcDbTrace, which both hold four corners, through one drawing test and one
 * shared template. The corners p0..p3 all sit at z 1, and the drawn corners are compared after
 * projection onto XY. KyRecordingWorldDraw captures what the entities draw. A KyForeignWorldDraw
 * draw makes worldDraw return false.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "KyEngineFixture.h"
#include "KcDbSolid.h"
#include "KcDbTrace.h"
#include "KyForeignWorldDraw.h"
#include "KyRecordingWorldDraw.h"

namespace
{
using FilledEntity = EngineTest;

// The corners of a 4×3 rectangle at z 1, given in zigzag order: p2 is above p0 and p3 above p1.
const KcGePoint3d p0(0, 0, 1);
const KcGePoint3d p1(4, 0, 1);
const KcGePoint3d p2(0, 3, 1);
const KcGePoint3d p3(4, 3, 1);

TEST_F(FilledEntity, CornersAreFilledInTheirDrawingOrder)
{
    // Each case lists the corner order the entity is expected to draw, as x,y pairs.
    const struct
    {
        const char* what;
        std::function<KcDbEntity*()> make;
        std::vector<double> corners; // the filled corners, projected onto XY
    } cases[] = {
        {"solid of four corners", [] { return new KcDbSolid(p0, p1, p2, p3); }, {0, 0, 4, 0, 4, 3, 0, 3}},
        {"triangle repeats its third corner", [] { return new KcDbSolid(p0, p1, p2); }, {0, 0, 4, 0, 0, 3, 0, 3}},
        {"solid closed on its first corner", [] { return new KcDbSolid(p0, p1, p2, p0); }, {0, 0, 4, 0, 0, 3, 0, 0}},
        {"trace", [] { return new KcDbTrace(p0, p1, p2, p3); }, {0, 0, 4, 0, 4, 3, 0, 3}},
        {"trace closed on its first corner", [] { return new KcDbTrace(p0, p1, p2, p0); }, {0, 0, 4, 0, 0, 0, 0, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<KcDbEntity> entity(c.make());
        KyRecordingWorldDraw draw;
        EXPECT_TRUE(entity->worldDraw(&draw));
        ASSERT_EQ(draw.primitives().size(), 1u);
        EXPECT_TRUE(isPrimitive(draw.primitives()[0], "Solid", c.corners));

        KyForeignWorldDraw foreign;
        EXPECT_FALSE(entity->worldDraw(&foreign));
    }
}

// Runs the same corner, extents and transform checks on KcDbSolid and KcDbTrace.
template <class Filled>
void expectCornerAccess()
{
    Filled filled(p0, p1, p2, p3);
    KcGePoint3d corner(9, 9, 9);
    // Index 4 is refused and corner keeps its preset (9,9,9).
    EXPECT_EQ(filled.getPointAt(4, corner), Kcad::eInvalidInput);
    EXPECT_EQ(corner, KcGePoint3d(9, 9, 9));
    EXPECT_EQ(filled.setPointAt(4, KcGePoint3d(7, 7, 7)), Kcad::eInvalidInput);
    // No corner took (7,7,7) from the refused setPointAt(4).
    for (uint16_t i = 0; i < 4; ++i) {
        EXPECT_EQ(filled.getPointAt(i, corner), Kcad::eOk);
        EXPECT_NE(corner, KcGePoint3d(7, 7, 7)) << i;
    }
    EXPECT_EQ(filled.setPointAt(3, KcGePoint3d(5, -1, 2)), Kcad::eOk);
    filled.getPointAt(3, corner);
    EXPECT_EQ(corner, KcGePoint3d(5, -1, 2));

    KcDbExtents box;
    // The box spans p0..p2 at z 1 and the moved corner (5,-1,2): min (0,-1,1), max (5,3,2).
    EXPECT_EQ(filled.getGeomExtents(box, false), Kcad::eOk);
    EXPECT_EQ(box.minPoint(), KcGePoint3d(0, -1, 1));
    EXPECT_EQ(box.maxPoint(), KcGePoint3d(5, 3, 2));

    // The translation by (1,1,1) moves every corner, z included.
    EXPECT_EQ(filled.transformBy(KcGeMatrix3d::translation(KcGeVector3d(1, 1, 1))), Kcad::eOk);
    filled.getPointAt(0, corner);
    EXPECT_EQ(corner, KcGePoint3d(1, 1, 2));
    filled.getPointAt(3, corner);
    EXPECT_EQ(corner, KcGePoint3d(6, 0, 3));

    KcArray<KcGePoint3d> points;
    KcArray<int> ids;
    // Both classes refuse end snaps and mirroring.
    EXPECT_EQ(filled.getOsnapPoints(KcDb::kOsModeEnd, 0, KcGePoint3d(), KcGePoint3d(), KcGeMatrix3d(), points, ids),
              Kcad::eInvalidInput)
        << "no snap points";
    EXPECT_EQ(filled.Mirror(KcGePoint3d(0, 0, 0), KcGePoint3d(0, 1, 0)), Kcad::eInvalidInput) << "no mirror";
}

TEST_F(FilledEntity, CornersAreReadWrittenBoundedAndTransformed)
{
    {
        SCOPED_TRACE("solid");
        expectCornerAccess<KcDbSolid>();
    }
    {
        SCOPED_TRACE("trace");
        expectCornerAccess<KcDbTrace>();
    }
}
} // namespace
