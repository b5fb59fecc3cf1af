// A dimension's block: its regeneration, in a scratch database or the
// dimension's own, and the block's drawing, extents, explode and transforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "KcDbBlockReference.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbDimension.h"
#include "KcDbDimensionImp.h"
#include "KcDbExtents.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KcDbPoint.h"
#include "KcGeMatrix3d.h"
#include "KcGiSubEntityTraitsImp.h"
#include "KyArxScopeGuards.h"
#include "KyEngineFixture.h"
#include "KyForeignWorldDraw.h"
#include "KyProbeEntity.h"
#include "KyRecordingWorldDraw.h"

namespace
{
// Tests the block a dimension draws from. A dimension made outside any database regenerates into a
// scratch database of its own, and it drops that database once it is drawn again inside a drawing,
// where the block then lives. regenerate leaves a block alone unless asked to, and then empties
// the same block. transformBy and transformByExplode move the block's placement, drawing switches
// the point display mode to 0 while the block draws, and both explode and extents need a block.
// blockTestDraw records, through a probe entity placed in the block, the traits and transform in
// effect when the block's contents draw.
const double kBlockTestPi = 3.14159265358979323846;

// Rotation 0, extension line points (0,0,0) and (10,0,0), dimension line through (5,3,0), text
// "<>"; the caller owns the result.
KcDbRotatedDimension* blockTestDimension()
{
    return new KcDbRotatedDimension(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(5, 3, 0), "<>");
}

KcDbDatabase* databaseOfBlock(const KcDbObjectId& blockId)
{
    // Opened only to read its owning database; the pointer closes the block when it leaves scope,
    // and a failed open gives null instead.
    KcDbObjectPointer<KcDbBlockTableRecord> block(blockId, KcDb::kForRead);
    return block.m_openStatus == Kcad::eOk ? block.m_pObject->database() : nullptr;
}

// What the probe in a dimension's block saw while the dimension drew: the
// point display mode of the traits and the transform of the geometry.
struct BlockTestDrawSeen
{
    std::vector<int> pointModes;
    std::vector<KcGeMatrix3d> transforms;
};

BlockTestDrawSeen blockTestDraw(KcDbDimension& dimension, int pointMode = 3)
{
    BlockTestDrawSeen seen;
    KyRecordingWorldDraw draw;
    // Starts from a known nonzero mode, so the probe can tell that drawing the block switched it
    // to 0 and the final check can tell that it was put back.
    draw.subEntityTraitsImp()->setPointDisplayMode(pointMode);
    // The static hook runs while the probe entity draws and records the traits' point mode and the
    // geometry transform at that moment.
    KyProbeEntity::s_hook = [&]() {
        seen.pointModes.push_back(draw.subEntityTraitsImp()->pointDisplayMode());
        seen.transforms.push_back(draw.GetGeometry()->getTransformMatrix());
    };
    EXPECT_TRUE(dimension.worldDraw(&draw));
    // Cleared at once: the hook captures this call's locals by reference, and a later draw through
    // a stale hook would write into a dead frame.
    KyProbeEntity::s_hook = nullptr;
    EXPECT_EQ(draw.subEntityTraitsImp()->pointDisplayMode(), pointMode) << "restored";
    return seen;
}
} // namespace

class DimensionBlock : public NewDrawingTest
{
};

TEST_F(DimensionBlock, ARegenerationThatIsNotDueChangesNothing)
{
    std::unique_ptr<KcDbRotatedDimension> dimension(blockTestDimension());
    // Generates a block first, so there is one to keep or to empty.
    ASSERT_EQ(dimension->recomputeDimBlock(true, false), Kcad::eOk);
    const KcDbObjectId block = dimension->dimBlockId();
    const KcDbObjectId style = dimension->dimensionStyle();
    dimension->setDimBlockPosition(KcGePoint3d(1, 2, 3));
    dimension->setDimBlockRotation(0.5);
    dimension->SetUpDimBlock(false);
    KcDbDimensionImp* imp = dimension->getKcDbDimensionImp();
    // With the last argument false, no regeneration is due: block, style, position and rotation
    // all stay, the rotation as its single-precision value.
    EXPECT_EQ(imp->regenerate(nullptr, dimension.get(), 1, false), Kcad::eOk);
    EXPECT_EQ(dimension->dimBlockId(), block);
    EXPECT_EQ(dimension->dimensionStyle(), style);
    EXPECT_EQ(dimension->dimBlockPosition(), KcGePoint3d(1, 2, 3));
    EXPECT_EQ(dimension->dimBlockRotation(), double(0.5f));

    // With true, the block keeps its id but is emptied, and the placement goes back to the origin
    // with no rotation.
    EXPECT_EQ(imp->regenerate(nullptr, dimension.get(), 1, true), Kcad::eOk);
    EXPECT_EQ(dimension->dimBlockId(), block) << "the block is emptied, not replaced";
    EXPECT_EQ(dimension->dimBlockPosition(), KcGePoint3d(0, 0, 0));
    EXPECT_EQ(dimension->dimBlockRotation(), 0.0);
}

TEST_F(DimensionBlock, TheScratchDatabaseServesUntilTheDimensionHasADatabase)
{
    KcDbRotatedDimension* dimension = blockTestDimension();
    KyRecordingWorldDraw draw;
    // Drawing a dimension that has no database makes a scratch database, which holds the block and
    // supplies the style.
    EXPECT_TRUE(dimension->worldDraw(&draw));
    KcDbDatabase* scratch = dimension->getKcDbDimensionImp()->scratchDatabase();
    ASSERT_NE(scratch, nullptr);
    ASSERT_FALSE(dimension->dimBlockId().isNull());
    EXPECT_EQ(databaseOfBlock(dimension->dimBlockId()), scratch);
    EXPECT_EQ(dimension->dimensionStyle(), scratch->dimstyle());

    // After appendTo the test reaches the dimension only through its id and no longer deletes it.
    const KcDbObjectId id = appendTo(database->currentSpaceId(), dimension);
    KcDbObjectPointer<KcDbRotatedDimension> open(id, KcDb::kForWrite);
    ASSERT_EQ(open.m_openStatus, Kcad::eOk);
    // Drawn again inside the drawing, the dimension drops the scratch database and regenerates its
    // block and style in the drawing's own database.
    EXPECT_TRUE(open.m_pObject->worldDraw(&draw));
    EXPECT_EQ(open.m_pObject->getKcDbDimensionImp()->scratchDatabase(), nullptr);
    EXPECT_EQ(databaseOfBlock(open.m_pObject->dimBlockId()), database.get());
    EXPECT_EQ(open.m_pObject->dimensionStyle(), database->dimstyle())
        << "never a style of the dropped scratch database";
}

TEST_F(DimensionBlock, AStyleOfItsOwnStaysWhenTheScratchDatabaseGoes)
{
    const KcDbObjectId style = database->dimstyle();
    KcDbRotatedDimension* dimension = blockTestDimension();
    // A style set explicitly before the scratch database exists is the one kept after the
    // dimension moves into the drawing.
    dimension->setDimensionStyle(style);
    ASSERT_EQ(dimension->recomputeDimBlock(true, false), Kcad::eOk);
    ASSERT_NE(dimension->getKcDbDimensionImp()->scratchDatabase(), nullptr);
    const KcDbObjectId id = appendTo(database->currentSpaceId(), dimension);
    KcDbObjectPointer<KcDbRotatedDimension> open(id, KcDb::kForWrite);
    ASSERT_EQ(open.m_openStatus, Kcad::eOk);
    ASSERT_EQ(open.m_pObject->recomputeDimBlock(true, false), Kcad::eOk);
    EXPECT_EQ(open.m_pObject->dimensionStyle(), style);
}

TEST_F(DimensionBlock, RegeneratingInADatabaseEmptiesTheSameBlock)
{
    const KcDbObjectId id = appendTo(database->currentSpaceId(), blockTestDimension());
    KcDbObjectId block;
    {
        KcDbObjectPointer<KcDbRotatedDimension> open(id, KcDb::kForWrite);
        ASSERT_EQ(open.m_openStatus, Kcad::eOk);
        ASSERT_EQ(open.m_pObject->recomputeDimBlock(true, false), Kcad::eOk);
        block = open.m_pObject->dimBlockId();
        EXPECT_EQ(open.m_pObject->dimensionStyle(), database->dimstyle()) << "a dimension without a style";
    }
    ASSERT_EQ(databaseOfBlock(block), database.get());
    // A stray line added to the block, to see whether regeneration clears the block's old
    // contents.
    const KcDbObjectId old = appendTo(block, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0)));
    {
        KcDbObjectPointer<KcDbRotatedDimension> open(id, KcDb::kForWrite);
        ASSERT_EQ(open.m_pObject->recomputeDimBlock(true, false), Kcad::eOk);
        EXPECT_EQ(open.m_pObject->dimBlockId(), block);
    }
    // The extra argument true lets an erased line still be opened, so its erased state can be
    // checked.
    KcDbObjectPointer<KcDbLine> line(old, KcDb::kForRead, true);
    ASSERT_EQ(line.m_openStatus, Kcad::eOk);
    EXPECT_TRUE(line.m_pObject->isErased());
    const std::vector<KcDbObjectId> now = entitiesOfBlock(block);
    EXPECT_FALSE(now.empty()) << "the regenerated entities";
    EXPECT_EQ(std::find(now.begin(), now.end(), old), now.end());
}

TEST_F(DimensionBlock, TheCommonTransformTurnsAndScalesTheBlockAsTheXDirection)
{
    struct Case
    {
        const char* what;
        KcGeMatrix3d transform;
        KcGePoint3d position, text;
        double rotation, scale;
    };
    // Worked, from position (1,2) and text (3,4): scaling by 2 gives (2,4) and (6,8); a quarter
    // turn maps (x,y) to (-y,x), giving (-2,1) and (-4,3); mirroring x gives (-1,2) and (-3,4).
    // The mirror shows up as a half turn with scale 1, not as a negative scale, and rotations are
    // compared at float precision.
    const Case cases[] = {
        {"scale 2", KcGeMatrix3d::scaling(2.0), KcGePoint3d(2, 4, 0), KcGePoint3d(6, 8, 0), 0.0, 2.0},
        {"quarter turn", KcGeMatrix3d::rotation(kBlockTestPi / 2, KcGeVector3d::kZAxis), KcGePoint3d(-2, 1, 0),
         KcGePoint3d(-4, 3, 0), double(float(kBlockTestPi / 2)), 1.0},
        {"mirror", KcGeMatrix3d::scaling(-1.0, 1.0, 1.0), KcGePoint3d(-1, 2, 0), KcGePoint3d(-3, 4, 0),
         double(float(kBlockTestPi)), 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<KcDbRotatedDimension> dimension(blockTestDimension());
        dimension->setDimBlockPosition(KcGePoint3d(1, 2, 0));
        dimension->setTextPosition(KcGePoint3d(3, 4, 0));
        dimension->SetUpDimBlock(true);
        EXPECT_EQ(dimension->transformBy(c.transform), Kcad::eOk);
        EXPECT_TRUE(dimension->dimBlockPosition().isEqualTo(c.position));
        EXPECT_TRUE(dimension->textPosition().isEqualTo(c.text));
        EXPECT_EQ(dimension->dimBlockRotation(), c.rotation);
        // All three scale components take the transform's single factor, 2 or 1.
        EXPECT_EQ(dimension->dimBlockScale().sx, c.scale);
        EXPECT_EQ(dimension->dimBlockScale().sy, c.scale);
        EXPECT_EQ(dimension->dimBlockScale().sz, c.scale);
        // The transform updates the block in place, so no regeneration is pending afterwards.
        EXPECT_FALSE(dimension->getKcDbDimensionImp()->needsRegeneration());

        KcGePoint3d moved(10, 0, 0);
        moved.transformBy(c.transform);
        EXPECT_TRUE(dimension->xLine2Point().isEqualTo(moved)) << "the kind's points move too";
    }

    std::unique_ptr<KcDbRotatedDimension> dimension(blockTestDimension());
    dimension->setDimBlockPosition(KcGePoint3d(1, 2, 0));
    CDisabledBrowseAssert_KcDbDimension_transformBy suppressed;
    // Transforming through the implementation directly, while the guard object lives, leaves the
    // block's position and scale as they were.
    EXPECT_EQ(dimension->getKcDbDimensionImp()->transformBy(KcGeMatrix3d::scaling(2.0)), Kcad::eOk);
    EXPECT_EQ(dimension->dimBlockPosition(), KcGePoint3d(1, 2, 0));
    EXPECT_EQ(dimension->dimBlockScale().sx, 1.0);
}

TEST_F(DimensionBlock, TheExactTransformMovesTheBlockAsAReference)
{
    std::unique_ptr<KcDbRotatedDimension> dimension(blockTestDimension());
    ASSERT_EQ(dimension->recomputeDimBlock(true, false), Kcad::eOk);
    dimension->setDimBlockPosition(KcGePoint3d(1, 2, 0));
    dimension->setDimBlockRotation(0.5);
    const KcGeMatrix3d stretch = KcGeMatrix3d::scaling(2.0, 1.0, 1.0);

    // A block reference with the same placement, its rotation rounded to a float as the dimension
    // stores it, gets the same stretch and gives the expected result.
    KcDbBlockReference reference;
    reference.setBlockTableRecord(dimension->dimBlockId());
    reference.setPosition(KcGePoint3d(1, 2, 0));
    reference.setRotation(double(0.5f));
    reference.transformBy(stretch);

    // The dimension must end where the reference ends, each value rounded to single precision, and
    // its points stretch too: (10,0,0) becomes (20,0,0) and (5,3,0) becomes (10,3,0).
    EXPECT_EQ(dimension->transformByExplode(stretch), Kcad::eOk);
    EXPECT_TRUE(dimension->dimBlockPosition().isEqualTo(reference.position()));
    EXPECT_EQ(dimension->dimBlockRotation(), double(float(reference.rotation())));
    EXPECT_EQ(dimension->dimBlockScale().sx, double(float(reference.scaleFactors().sx)));
    EXPECT_EQ(dimension->dimBlockScale().sy, double(float(reference.scaleFactors().sy)));
    EXPECT_TRUE(dimension->xLine2Point().isEqualTo(KcGePoint3d(20, 0, 0)));
    EXPECT_TRUE(dimension->dimLinePoint().isEqualTo(KcGePoint3d(10, 3, 0)));

    EXPECT_EQ(dimension->dimBlockScale().sz, double(float(reference.scaleFactors().sz)));
    EXPECT_FALSE(dimension->getKcDbDimensionImp()->needsRegeneration());
}

TEST_F(DimensionBlock, WithoutABlockThereIsNothingToShow)
{
    KcDbRotatedDimension dimension;
    KcDbExtents extents;
    // A default-constructed dimension has no block: extents fail with eInvalidInput, while explode
    // succeeds and hands out nothing.
    EXPECT_EQ(dimension.getGeomExtents(extents, true), Kcad::eInvalidInput);
    KcArray<void*> pieces;
    EXPECT_EQ(dimension.explode(pieces), Kcad::eOk);
    EXPECT_TRUE(pieces.isEmpty());
}

TEST_F(DimensionBlock, TheBlockDrawsAtItsPlacementWithPointDisplayModeZero)
{
    // The probe class is registered before any probe is made and appended to the block.
    KyProbeEntity::registerClass();
    std::unique_ptr<KcDbRotatedDimension> dimension(blockTestDimension());
    ASSERT_EQ(dimension->recomputeDimBlock(true, false), Kcad::eOk);
    ASSERT_NE(dimension->getKcDbDimensionImp()->scratchDatabase(), nullptr);
    appendTo(dimension->dimBlockId(), new KyProbeEntity());
    appendTo(dimension->dimBlockId(), new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0)));

    const BlockTestDrawSeen unturned = blockTestDraw(*dimension);
    ASSERT_EQ(unturned.pointModes.size(), 1u);
    // Only the probe fires the hook, once per draw, and it saw mode 0 even though the draw began
    // at 3.
    EXPECT_EQ(unturned.pointModes[0], 0);

    dimension->setDimBlockPosition(KcGePoint3d(5, 0, 0));
    // 2e10 radians is treated as no rotation, so the block draws with the translation alone.
    dimension->setDimBlockRotation(2e10);
    dimension->SetUpDimBlock(false);
    const BlockTestDrawSeen absurd = blockTestDraw(*dimension);
    ASSERT_EQ(absurd.transforms.size(), 1u);
    EXPECT_TRUE(absurd.transforms[0].isEqualTo(KcGeMatrix3d::translation(KcGeVector3d(5, 0, 0))))
        << "an absurd rotation draws as none";
    dimension->setDimBlockRotation(1.0);
    dimension->SetUpDimBlock(false);
    const BlockTestDrawSeen turned = blockTestDraw(*dimension);
    ASSERT_EQ(turned.transforms.size(), 1u);
    // The draw transform applies the rotation first and the translation after, with the rotation
    // at its float value.
    EXPECT_TRUE(turned.transforms[0].isEqualTo(KcGeMatrix3d::translation(KcGeVector3d(5, 0, 0)) *
                                               KcGeMatrix3d::rotation(double(1.0f), KcGeVector3d::kZAxis)));

    KcArray<void*> pieces;
    // explode hands out new entities that the caller must delete, which the loop does for each
    // piece.
    EXPECT_EQ(dimension->explode(pieces), Kcad::eOk);
    int lines = 0;
    for (int i = 0; i < pieces.length(); ++i) {
        auto* piece = static_cast<KcDbEntity*>(pieces[i]);
        // The line added to the block comes out at the block's placement.
        const KcDbLine* line = KcDbLine::cast(piece);
        // The line starting at (0,0,0) starts at (5,0,0) after the rotation about the block's
        // origin and the move to (5,0,0).
        if (line && line->startPoint().isEqualTo(KcGePoint3d(5, 0, 0)))
            ++lines;
        delete piece;
    }
    EXPECT_EQ(lines, 1);
    KcDbExtents extents;
    EXPECT_EQ(dimension->getGeomExtents(extents, true), Kcad::eOk);

    // A world draw that is not the engine's takes no traits guard.
    KyForeignWorldDraw foreign;
    // The foreign draw still succeeds.
    EXPECT_TRUE(dimension->worldDraw(&foreign));
}
