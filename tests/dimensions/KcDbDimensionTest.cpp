// The dimension classes: stored values and their precision, runtime classes,
// cloning and the shared block, the two flags, arrowhead names and the
// transforms of the kinds' points.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "ArxData.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbCloneIdMapping.h"
#include "KcDbDimension.h"
#include "KcDbDimensionImp.h"
#include "KcDbLine.h"
#include "KcDbObjectImp.h"
#include "KcDbObjectPointer.h"
#include "KcGeMatrix3d.h"
#include "KcRxClass.h"
#include "KyArxScopeGuards.h"
#include "KyEngineFixture.h"

namespace
{
// Reads the implementation's needsRegeneration, the mark these tests use to tell whether the
// dimension's block is due for a rebuild.
bool regenerates(const KcDbDimension& dimension)
{
    return dimension.getKcDbDimensionImp()->needsRegeneration();
}
} // namespace

class DimensionClasses : public EngineTest
{
};

// Values are stored as float: 0.1 reads back as 0.10000000149011612, the nearest float widened to
// double; default constructors give a leader length of 1.0 and an arc end parameter of 1.0.
TEST_F(DimensionClasses, ValuesAreKeptInSinglePrecisionWithTheirKindsDefaults)
{
    KcDbRadialDimension radial;
    radial.setTextRotation(0.1);
    radial.setLeaderLength(0.1);
    EXPECT_EQ(radial.textRotation(), 0.10000000149011612);
    EXPECT_EQ(radial.leaderLength(), 0.10000000149011612);
    EXPECT_EQ(radial.extArcEndAngle(), 0.0);
    EXPECT_EQ(KcDbRadialDimension().leaderLength(), 1.0);
    EXPECT_EQ(KcDbDiametricDimension().leaderLength(), 1.0);
    EXPECT_EQ(KcDbArcDimension().arcEndParam(), 1.0);

    // The full radial constructor sets the extension arc from 0 to 2π, which reads back as the
    // float 6.2831854820251465, keeps the text string and leaves the style id null.
    const KcDbRadialDimension made(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0), 2.0, "R<>");
    EXPECT_EQ(made.extArcEndAngle(), 6.2831854820251465);
    EXPECT_EQ(made.extArcStartAngle(), 0.0);
    EXPECT_STREQ(made.dimensionText(), "R<>");
    EXPECT_TRUE(made.dimensionStyle().isNull());

    // A default rotated dimension returns a non-null empty text, attachment point 8, at-least line
    // spacing with factor 1, and keeps its block scale and rotation as floats.
    KcDbRotatedDimension fresh;
    ASSERT_NE(fresh.dimensionText(), nullptr);
    EXPECT_STREQ(fresh.dimensionText(), "");
    EXPECT_EQ(fresh.textAttachment(), KcDbMText::AttachmentPoint(8));
    EXPECT_EQ(fresh.textLineSpacingStyle(), KcDb::kAtLeast);
    EXPECT_EQ(fresh.textLineSpacingFactor(), 1.0);
    fresh.setDimBlockScale(KcGeScale3d(0.1, 2, 3));
    EXPECT_EQ(fresh.dimBlockScale().sx, double(0.1f));
    fresh.setDimBlockRotation(0.1);
    EXPECT_EQ(fresh.dimBlockRotation(), double(0.1f));

    KcDbArcDimension arc;
    // 300 kept in one signed byte wraps to 300 − 256 = 44.
    arc.setArcSymbolType(300);
    EXPECT_EQ(arc.arcSymbolType(), 44) << "one signed byte";
}

// The constructor's false leaves both queries false; useXAxis sets the X query, useYAxis only
// clears it, and the Y query reads false in all three states.
TEST_F(DimensionClasses, OrdinatesFollowTheirXAxisFlagOnly)
{
    KcDbOrdinateDimension ordinate(false, KcGePoint3d(1, 1, 0), KcGePoint3d(2, 2, 0));
    EXPECT_FALSE(ordinate.isUsingXAxis());
    EXPECT_FALSE(ordinate.isUsingYAxis());
    EXPECT_EQ(ordinate.useXAxis(), Kcad::eOk);
    EXPECT_TRUE(ordinate.isUsingXAxis());
    EXPECT_FALSE(ordinate.isUsingYAxis());
    EXPECT_EQ(ordinate.useYAxis(), Kcad::eOk);
    EXPECT_FALSE(ordinate.isUsingXAxis());
    EXPECT_FALSE(ordinate.isUsingYAxis());
}

// Each of the three PP setters returns status 20017 instead of eOk and leaves its point as before;
// the jog angle is kept as the float nearest 0.5.
TEST_F(DimensionClasses, JoggedRadiiRefuseTheirPointEdits)
{
    KcDbRadialDimensionLarge jogged(KcGePoint3d(0, 0, 0), KcGePoint3d(5, 0, 0), KcGePoint3d(1, 1, 0),
                                    KcGePoint3d(2, 2, 0), 0.5);
    jogged.setTextPosition(KcGePoint3d(3, 3, 0));
    const KcGePoint3d elsewhere(9, 9, 9);
    EXPECT_EQ(jogged.setTextPositionPP(elsewhere), Kcad::ErrorStatus(20017));
    EXPECT_EQ(jogged.setJogPointPP(elsewhere), Kcad::ErrorStatus(20017));
    EXPECT_EQ(jogged.setOverrideCenterPP(elsewhere), Kcad::ErrorStatus(20017));
    EXPECT_EQ(jogged.textPosition(), KcGePoint3d(3, 3, 0));
    EXPECT_EQ(jogged.jogPoint(), KcGePoint3d(2, 2, 0));
    EXPECT_EQ(jogged.overrideCenter(), KcGePoint3d(1, 1, 0));
    EXPECT_EQ(jogged.jogAngle(), double(0.5f));
}

// A new dimension starts on the default text position and marked for regeneration;
// SetUpDimBlock(false) clears the mark, and each setter tried here sets it again.
TEST_F(DimensionClasses, FlagsFollowChangesAndFileReads)
{
    KcDbRotatedDimension dimension;
    EXPECT_TRUE(dimension.isUsingDefaultTextPosition());
    EXPECT_TRUE(regenerates(dimension));
    dimension.SetUpDimBlock(false);
    dimension.setTextPosition(KcGePoint3d(1, 2, 0));
    EXPECT_TRUE(regenerates(dimension)) << "any setter marks the block";
    EXPECT_TRUE(dimension.isUsingDefaultTextPosition()) << "setTextPosition leaves the flag";
    dimension.SetUpDimBlock(false);
    dimension.setDimasz(1.0);
    EXPECT_TRUE(regenerates(dimension));
    // Only useSetTextPosition and useDefaultTextPosition change the default-position flag.
    dimension.useSetTextPosition();
    EXPECT_FALSE(dimension.isUsingDefaultTextPosition());
    dimension.useDefaultTextPosition();
    EXPECT_TRUE(dimension.isUsingDefaultTextPosition());

    // The flags are the dimension's own bits, not the object's notification guards.
    const uint16_t flags = dimension.getKcDbDimensionImp()->flags();
    // The dimension's flag word shares no bits with the object's close and modify guards.
    EXPECT_EQ(flags & (KcDbObjectImp::kInObjectClose | KcDbObjectImp::kOpenedForModify), 0);

    // While the read guard is in scope, a newly made dimension is not marked, and objectClose
    // clears the mark on the earlier one.
    KySetCallReadOpt reading;
    KcDbRotatedDimension read;
    EXPECT_FALSE(regenerates(read)) << "made while a file is read";
    dimension.objectClose(&dimension);
    EXPECT_FALSE(regenerates(dimension));
}

TEST_F(DimensionClasses, TransformsMoveTheKindsPoints)
{
    // A translation by (1,2) shifts every stored point, (5,6) text to (6,8) included, keeps the
    // 0.25 rotation, and leaves the block position at (1,2,0).
    KcDbRotatedDimension rotated(0.25, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(5, 5, 0));
    rotated.setTextPosition(KcGePoint3d(5, 6, 0));
    const KcGeMatrix3d shift = KcGeMatrix3d::translation(KcGeVector3d(1, 2, 0));
    EXPECT_EQ(rotated.transformBy(shift), Kcad::eOk);
    EXPECT_EQ(rotated.xLine1Point(), KcGePoint3d(1, 2, 0));
    EXPECT_EQ(rotated.xLine2Point(), KcGePoint3d(11, 2, 0));
    EXPECT_EQ(rotated.dimLinePoint(), KcGePoint3d(6, 7, 0));
    EXPECT_EQ(rotated.rotation(), 0.25) << "angles stay";
    EXPECT_EQ(rotated.textPosition(), KcGePoint3d(6, 8, 0)) << "the common data moves too";
    EXPECT_EQ(rotated.dimBlockPosition(), KcGePoint3d(1, 2, 0));

    // The arc kind's centre and second leader point are shifted by the same (1,2).
    KcDbArcDimension arc(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0), KcGePoint3d(0, 1, 0), KcGePoint3d(1, 1, 0));
    arc.setLeader2Point(KcGePoint3d(3, 3, 0));
    arc.transformBy(shift);
    EXPECT_EQ(arc.centerPoint(), KcGePoint3d(1, 2, 0));
    EXPECT_EQ(arc.leader2Point(), KcGePoint3d(4, 5, 0));

    // The exact transform of explode moves the block's placement and the
    // text as well, without a rebuild.
    rotated.SetUpDimBlock(true);
    // Applied after the first shift, so the text goes from (6,8) to (7,10), and the block position
    // and first extension point from (1,2) to (2,4).
    EXPECT_EQ(rotated.transformByExplode(shift), Kcad::eOk);
    EXPECT_EQ(rotated.textPosition(), KcGePoint3d(7, 10, 0));
    EXPECT_EQ(rotated.dimBlockPosition(), KcGePoint3d(2, 4, 0));
    EXPECT_EQ(rotated.xLine1Point(), KcGePoint3d(2, 4, 0));
}

TEST_F(DimensionClasses, EveryKindRegistersAndCreatesItself)
{
    // Each row pairs a class name with its desc function, file id number and DXF name; only the
    // base, rotated and aligned kinds carry their own DXF name, the rest read "DIMENSION".
    const struct
    {
        const char* name;
        std::function<KcRxClass*()> desc;
        short number;
        const char* dxf;
    } rows[] = {
        {"KcDbDimension", &KcDbDimension::desc, 51, "DIMENSION"},
        {"KcDbRotatedDimension", &KcDbRotatedDimension::desc, 52, "ROTATEDDIMENSION"},
        {"KcDbAlignedDimension", &KcDbAlignedDimension::desc, 53, "ALIGNEDDIMENSION"},
        {"KcDb3PointAngularDimension", &KcDb3PointAngularDimension::desc, 54, "DIMENSION"},
        {"KcDb2LineAngularDimension", &KcDb2LineAngularDimension::desc, 55, "DIMENSION"},
        {"KcDbDiametricDimension", &KcDbDiametricDimension::desc, 56, "DIMENSION"},
        {"KcDbOrdinateDimension", &KcDbOrdinateDimension::desc, 57, "DIMENSION"},
        {"KcDbRadialDimension", &KcDbRadialDimension::desc, 58, "DIMENSION"},
        {"KcDbRadialDimensionLarge", &KcDbRadialDimensionLarge::desc, 59, "DIMENSION"},
        {"KcDbArcDimension", &KcDbArcDimension::desc, 60, "DIMENSION"},
    };
    // For each kind the class must be found both by name and by number, report that number and DXF
    // name, and create an object of exactly that class that casts to KcDbDimension.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        KcRxClass* cls = row.desc();
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(cls, Ky::ClassDictionaryAt(KyStringA(row.name)));
        EXPECT_EQ(cls, Ky::ClassDictionaryAt(row.number));
        EXPECT_EQ(cls->GetFileId(), row.number);
        EXPECT_STREQ(cls->DXF0(), row.dxf);
        const std::unique_ptr<KcRxObject> made(cls->create());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->isA(), cls);
        EXPECT_NE(KcDbDimension::cast(made.get()), nullptr);
    }
    // cast follows the class tree: a line and an aligned dimension both fail the cast to rotated,
    // even though the aligned one is a dimension.
    KcDbLine line;
    EXPECT_EQ(KcDbRotatedDimension::cast(&line), nullptr);
    KcDbAlignedDimension aligned;
    EXPECT_EQ(KcDbRotatedDimension::cast(&aligned), nullptr);
}

// A drawing with a block of two lines to stand for a dimension's block.
class DimensionDrawing : public NewDrawingTest
{
protected:
    // Adds block "*D1" holding two lines from the origin, to (10,0,0) and to (0,10,0).
    void SetUp() override
    {
        NewDrawingTest::SetUp();
        block = addBlock("*D1");
        appendTo(block, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0)));
        appendTo(block, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(0, 10, 0)));
    }

    // Adds an empty block record of that name to the block table and returns its id.
    KcDbObjectId addBlock(const char* name)
    {
        return addSymbolRecord<KcDbBlockTable>(database.get(), name, new KcDbBlockTableRecord());
    }

    // A rotated dimension showing `block`, in model space; its id.
    KcDbObjectId addDimension()
    {
        auto* dimension = new KcDbRotatedDimension(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0),
                                                   KcGePoint3d(5, 5, 0));
        dimension->setDimBlockId(block);
        return appendTo(database->modelSpace(), dimension);
    }

    KcDbObjectId block;
};

TEST_F(DimensionDrawing, ClonesShareTheBlockUntilUnshared)
{
    // A shallow clone keeps the same block id and is not marked; recomputeDimBlock(false, true)
    // then gives the copy a new non-null block with two entities, while the source keeps `block`
    // and its two lines.
    const KcDbObjectId id = addDimension();
    KcDbObjectPointer<KcDbDimension> source(id, KcDb::kForRead);
    std::unique_ptr<KcDbDimension> copy(KcDbDimension::cast(source.m_pObject->clone()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->dimBlockId(), block);
    EXPECT_FALSE(regenerates(*copy));

    ASSERT_EQ(copy->recomputeDimBlock(false, true), Kcad::eOk);
    EXPECT_NE(copy->dimBlockId(), block);
    EXPECT_FALSE(copy->dimBlockId().isNull());
    EXPECT_EQ(entitiesOfBlock(copy->dimBlockId()).size(), 2u);
    EXPECT_EQ(source.m_pObject->dimBlockId(), block);
    EXPECT_EQ(entitiesOfBlock(block).size(), 2u) << "the source's block is untouched";

    // With no block id set, the same call fails with eInvalidInput, leaves the id null and the
    // dimension still marked.
    KcDbRotatedDimension without;
    without.SetUpDimBlock(true);
    EXPECT_EQ(without.recomputeDimBlock(false, true), Kcad::eInvalidInput);
    EXPECT_TRUE(without.dimBlockId().isNull());
    EXPECT_TRUE(regenerates(without));
}

TEST_F(DimensionDrawing, DeepClonesKeepTheBlockAndReportASecondClone)
{
    // A wblock deep clone within the same database, into block TARGET, keeps `block` on the clone
    // and leaves it unmarked.
    const KcDbObjectId id = addDimension();
    const KcDbObjectId target = addBlock("TARGET");
    KcDbObjectPointer<KcDbDimension> source(id, KcDb::kForRead);
    KySameDatabaseClone run(database.get(), KcDb::kDcWblock);
    KcDbObjectPointer<KcDbBlockTableRecord> destination(target, KcDb::kForWrite);
    run.mapping.setDestinationBlock(destination.m_pObject, target);
    KcDbObject* clone = nullptr;
    ASSERT_EQ(source.m_pObject->deepClone(clone, run.mapping), Kcad::eOk);
    ASSERT_NE(KcDbDimension::cast(clone), nullptr);
    EXPECT_EQ(KcDbDimension::cast(clone)->dimBlockId(), block);
    EXPECT_FALSE(regenerates(*KcDbDimension::cast(clone)));
    clone->close();

    // A second deep clone of the same source through the same mapping returns
    // eAlreadyInCloneMapping and leaves the out pointer null.
    KcDbObject* again = nullptr;
    EXPECT_EQ(source.m_pObject->deepClone(again, run.mapping), Kcad::eAlreadyInCloneMapping);
    EXPECT_EQ(again, nullptr);
}

TEST_F(DimensionDrawing, NewDimensionsGetTheirCloseAndKeepTheirTextPosition)
{
    const KcDbObjectId id = addDimension();
    // Opens and closes the dimension for write twice; afterwards it still uses the default text
    // position.
    for (int i = 0; i < 2; ++i) {
        KcDbObjectPointer<KcDbDimension> dimension(id, KcDb::kForWrite);
        ASSERT_EQ(dimension.m_openStatus, Kcad::eOk);
    }
    KcDbObjectPointer<KcDbDimension> dimension(id, KcDb::kForRead);
    EXPECT_TRUE(dimension.m_pObject->isUsingDefaultTextPosition());
    KcDbExtents extents;
    EXPECT_EQ(dimension.m_pObject->getGeomExtents(extents, true), Kcad::eOk);
    // (10,10,0) is the far corner of the block's two lines, beyond the dimension's own points,
    // whose largest y is 5.
    EXPECT_EQ(extents.maxPoint(), KcGePoint3d(10, 10, 0));
}

TEST_F(DimensionDrawing, ArrowheadNamesWaitForTheirBlock)
{
    const KcDbObjectId id = addDimension();
    {
        KcDbObjectPointer<KcDbDimension> dimension(id, KcDb::kForWrite);
        // Before any block named _DOT exists, the name is accepted and kept as a pending string,
        // while the id stays null.
        EXPECT_EQ(dimension.m_pObject->setDimblk1("_DOT"), Kcad::eOk);
        EXPECT_STREQ(dimension.m_pObject->getDimblk1(), "_DOT");
        EXPECT_TRUE(dimension.m_pObject->dimblk1().isNull());
    }
    const KcDbObjectId dot = addBlock("_DOT");
    KcDbObjectPointer<KcDbDimension> dimension(id, KcDb::kForWrite);
    // Once the block exists, the same call binds it: the pending name reads empty and the id is
    // the new block's, also returned by GetDimVarObjectId(343).
    EXPECT_EQ(dimension.m_pObject->setDimblk1("_DOT"), Kcad::eOk);
    EXPECT_STREQ(dimension.m_pObject->getDimblk1(), "");
    EXPECT_EQ(dimension.m_pObject->GetDimVarObjectId(343), dot);
    EXPECT_EQ(dimension.m_pObject->dimblk1(), dot);

    // A pending name is bound by the next rebuild once its block exists.
    dimension.m_pObject->setDimldrblk("_OPEN");
    EXPECT_STREQ(dimension.m_pObject->getDimldrblk(), "_OPEN");
    const KcDbObjectId open = addBlock("_OPEN");
    // The name is still pending before this rebuild, and after it reads empty with dimldrblk
    // returning the _OPEN block's id.
    EXPECT_EQ(dimension.m_pObject->recomputeDimBlock(true, false), Kcad::eOk);
    EXPECT_STREQ(dimension.m_pObject->getDimldrblk(), "");
    EXPECT_EQ(dimension.m_pObject->dimldrblk(), open);
}
