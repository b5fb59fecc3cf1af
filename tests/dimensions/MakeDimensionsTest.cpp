// The dimension block generator: effective variables from the style and the
// overrides, classification, arrowhead names and refused input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbDimStyleTable.h"
#include "KcDbDimension.h"
#include "KcDbDimensionImp.h"
#include "KcDbObjectPointer.h"
#include "KyDimLayoutFixture.h"
#include "KyEngineFixture.h"
#include "KyResbufList.h"
#include "dimensions/MakeDimensions.h"
#include "resbuf.h"

namespace
{
// Builds a generator, resets a fresh table of every variable, then reads the dimension's style and
// overrides into that table. The by-code map handed to ReadDimVars points into this same vector,
// so overrides found by DXF code land in the returned entries.
std::vector<DimVarEntry> generatorVars(KcDbDimension& dimension, KcDbDatabase* database)
{
    MakeDimensions generator(1);
    std::vector<DimVarEntry> vars(kDimVarCount);
    generator.InitDimVars(vars.data());
    MakeDimensions::ReadDimVars(&dimension, vars.data(), generator.varsByCode(), database, database);
    return vars;
}

// The handle text of the first 1005 item of the dimension's "ACAD" data.
std::string generatorHandleText(const KcDbDimension& dimension)
{
    // The list comes back to the caller, who frees it below once the handle text has been copied
    // out.
    resbuf* acad = dimension.xData("ACAD");
    std::string text;
    for (const resbuf* item = acad; item; item = item->next) {
        // Each later 1005 item overwrites the text, so when there are several, the last one is
        // kept. An item with a null string is skipped.
        if (item->type == 1005 && item->value.string)
            text = item->value.string;
    }
    Ky::kcutRelRb(acad);
    return text;
}
} // namespace

// Adds block-making to the style fixture, which supplies the database and the editStyle used by
// these tests.
class DimensionGenerator : public DimensionStyleTest
{
protected:
    KcDbObjectId addBlock(const char* name)
    {
        // Returns the new record's id, which a test uses as the object id of an arrowhead
        // override.
        return addSymbolRecord<KcDbBlockTable>(database.get(), name, new KcDbBlockTableRecord());
    }
};

TEST_F(DimensionGenerator, TheTableListsEveryVariableOnceInItsOrder)
{
    MakeDimensions generator(1);
    std::vector<DimVarEntry> vars(kDimVarCount);
    generator.InitDimVars(vars.data());
    // InitDimVars fills varsByCode with one entry per DXF code.
    EXPECT_EQ(generator.varsByCode().size(), size_t(kDimVarCount)) << "the codes are all different";
    EXPECT_EQ(vars[kDimAdec].name, "DIMADEC");
    EXPECT_EQ(vars[kDimLwe].name, "DIMLWE");
    EXPECT_EQ(vars[kDimLwe].dxfCode, 372);
    EXPECT_EQ(vars[kDimTxsty].valueType, 5005);
    EXPECT_EQ(vars[kDimScale].valueType, 5001);
    // The map stores pointers into the array given to InitDimVars; here code 287 points to the
    // DIMFIT entry.
    EXPECT_EQ(generator.varsByCode().at(287), &vars[kDimFit]);
    // These are the defaults the generator holds before any dimension is read.
    EXPECT_EQ(generator.layer(), "0");
    ASSERT_NE(generator.dimData(), nullptr);
    EXPECT_EQ(generator.dimData()->lineWeight, -1);
    EXPECT_EQ(generator.dimData()->textColor.colorIndex(), 256);
    EXPECT_EQ(generator.dimData()->textColor.method(), 0xC0000000u);
}

TEST_F(DimensionGenerator, OverridesApplyByCodeAndOnlyAsTheirKindAllows)
{
    editStyle([](KcDbDimStyleTableRecord& style) {
        style.setDimscale(2.0);
        style.setDimpost("mm");
        style.setDimblk1("_OPEN");
    });
    const KcDbObjectId dot = addBlock("_DOT");
    KcDbRotatedDimension dimension(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(5, 3, 0));
    dimension.setDimensionStyle(database->dimstyle());

    // With no overrides, the style's DIMSCALE 2 and DIMPOST "mm" come through unchanged.
    std::vector<DimVarEntry> vars = generatorVars(dimension, database.get());
    EXPECT_EQ(vars[kDimScale].realValue, 2.0);
    EXPECT_EQ(vars[kDimPost].strValue, "mm");

    // Code 40 overrides DIMSCALE, and an override value of 0 is read as 1.
    dimension.SetDimVarDouble(40, 0.0);
    // Code 343 takes an object id, and the table stores the name of the block it refers to, here
    // "_DOT".
    dimension.SetDimVarObjectId(343, dot);
    vars = generatorVars(dimension, database.get());
    EXPECT_EQ(vars[kDimScale].realValue, 1.0) << "an overridden DIMSCALE of 0 means 1";
    EXPECT_EQ(vars[kDimBlk1].strValue, "_DOT");

    // The same handle under the name's own code, and a DIMPOST text, change nothing.
    const std::string handle = generatorHandleText(dimension);
    // The handle written for the 343 override is reused below under a different code.
    ASSERT_FALSE(handle.empty());
    // Replaces the dimension's ACAD data. Code 6 paired with a handle and code 3 paired with "cm"
    // do not match the kind their variables take and are ignored. Code 41 with a real 0.5 applies
    // to DIMASZ. The 343 override is gone, so DIMBLK1 falls back to the style's "_OPEN".
    resbuf* acad = Ky::kcutBuildList(1001, "ACAD", 1000, "DSTYLE", 1002, "{", 1070, 6, 1005, handle.c_str(), 1070,
                                     3, 1000, "cm", 1070, 41, 1040, 0.5, 1002, "}", 0);
    ASSERT_EQ(dimension.setXData(acad), Kcad::eOk);
    Ky::kcutRelRb(acad);
    vars = generatorVars(dimension, database.get());
    EXPECT_EQ(vars[kDimBlk1].strValue, "_OPEN");
    EXPECT_EQ(vars[kDimPost].strValue, "mm");
    EXPECT_EQ(vars[kDimAsz].realValue, 0.5);
}

TEST_F(DimensionGenerator, TheDimensionsOwnArrowheadNamesCountOnlyWithOverrides)
{
    editStyle([](KcDbDimStyleTableRecord& style) { style.setDimblk1("_DOT"); });
    KcDbRotatedDimension dimension(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(5, 3, 0));
    dimension.setDimensionStyle(database->dimstyle());
    // While the dimension carries no overrides, the name set on the dimension itself is ignored,
    // so the style's "_DOT" wins.
    dimension.setDimblk1("_OPEN");
    ASSERT_STREQ(dimension.getDimblk1(), "_OPEN");
    EXPECT_EQ(generatorVars(dimension, database.get())[kDimBlk1].strValue, "_DOT");

    // Any override, even of an unrelated variable such as DIMASZ by code 41, makes the dimension's
    // own "_OPEN" count.
    dimension.SetDimVarDouble(41, 0.25);
    EXPECT_EQ(generatorVars(dimension, database.get())[kDimBlk1].strValue, "_OPEN");
}

TEST_F(DimensionGenerator, FitAndUnitAreDerived)
{
    struct Case
    {
        int tmove, atfit, lunit, frac, fit, unit;
    };
    // Each row gives DIMTMOVE, DIMATFIT, DIMLUNIT and DIMFRAC, then the expected fit and unit.
    // With DIMTMOVE 0, DIMATFIT passes through (3 to 3, 1 to 1). DIMTMOVE 1 gives 4 whether
    // DIMATFIT is 0 or 3, and DIMTMOVE 2 gives 5. DIMLUNIT 2 stays 2. With DIMFRAC 2, DIMLUNIT 5
    // and 4 become 7 and 6. With DIMFRAC 0, 5 stays 5 and 6 becomes 8.
    const Case cases[] = {
        {0, 3, 2, 0, 3, 2}, {1, 0, 2, 0, 4, 2}, {1, 3, 2, 0, 4, 2}, {2, 1, 2, 0, 5, 2},
        {0, 1, 5, 2, 1, 7}, {0, 1, 4, 2, 1, 6}, {0, 1, 5, 0, 1, 5}, {0, 1, 6, 0, 1, 8},
    };
    for (const Case& c : cases) {
        // Every case edits the one shared style and reads a new dimension. A row therefore sees
        // earlier rows' values only in fields it does not set itself.
        editStyle([&c](KcDbDimStyleTableRecord& style) {
            style.setDimtmove(c.tmove);
            style.setDimatfit(c.atfit);
            style.setDimlunit(c.lunit);
            style.setDimfrac(c.frac);
        });
        KcDbAlignedDimension dimension(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0), KcGePoint3d(0, 1, 0));
        dimension.setDimensionStyle(database->dimstyle());
        const std::vector<DimVarEntry> vars = generatorVars(dimension, database.get());
        EXPECT_EQ(vars[kDimFit].intValue, c.fit) << c.tmove << " " << c.atfit;
        EXPECT_EQ(vars[kDimUnit].intValue, c.unit) << c.lunit << " " << c.frac;
    }
}

TEST_F(DimensionGenerator, AStyleThatDoesNotOpenLeavesTheResetTable)
{
    KcDbRotatedDimension dimension(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(5, 3, 0));
    // Points the style at the block table, which cannot be opened as a dimension style record.
    dimension.setDimensionStyle(database->blockTableId());
    dimension.SetDimVarDouble(41, 0.5);
    const std::vector<DimVarEntry> vars = generatorVars(dimension, database.get());
    // The table stays as InitDimVars reset it, so DIMSCALE is 0 here, not the 1 that an override
    // of 0 would give.
    EXPECT_EQ(vars[kDimScale].realValue, 0.0);
    EXPECT_EQ(vars[kDimAsz].realValue, 0.0) << "no override applies";
}

TEST_F(DimensionGenerator, ArrowheadNamesFollowDimsah)
{
    editStyle([](KcDbDimStyleTableRecord& style) {
        style.setDimsah(true);
        style.setDimblk("_OPEN");
        style.setDimblk1("_closefilled");
        style.setDimblk2("_CLOSEFILLED");
    });
    KcDbRotatedDimension dimension(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(5, 3, 0));
    dimension.setDimensionStyle(database->dimstyle());
    std::vector<DimVarEntry> vars = generatorVars(dimension, database.get());
    MakeDimensions generator(1);
    KyStringA first, second;
    generator.GetArrowBlocks(database.get(), nullptr, vars.data(), first, second);
    // With DIMSAH on, the first name comes back empty and the second is DIMBLK2 exactly as the
    // style wrote it.
    EXPECT_EQ(first, "");
    EXPECT_EQ(second, "_CLOSEFILLED");

    // DIMSAH is changed in the read table directly, and the next call sees it without rereading
    // the style.
    vars[kDimSah].intValue = 0;
    generator.GetArrowBlocks(database.get(), nullptr, vars.data(), first, second);
    EXPECT_EQ(first, "_OPEN");
    EXPECT_EQ(second, "_OPEN");
    KcDbSymbolTablePointer<KcDbBlockTable> table(database.get(), KcDb::kForRead);
    ASSERT_EQ(table.m_openStatus, Kcad::eOk);
    EXPECT_TRUE(table.m_pObject->has("_OPEN")) << "the arrowhead block was made";
    // Once DIMSAH is off, no block is created for DIMBLK2's name.
    EXPECT_FALSE(table.m_pObject->has("_CLOSEFILLED"));
}

TEST_F(DimensionGenerator, ClassificationCopiesTheKindsPoints)
{
    MakeDimensions generator(1);
    std::vector<DimVarEntry> vars(kDimVarCount);
    generator.InitDimVars(vars.data());

    KcDbRotatedDimension rotated(0.2, KcGePoint3d(1, 2, 0), KcGePoint3d(3, 4, 0), KcGePoint3d(5, 6, 0), "<> mm");
    rotated.setHorizontalRotation(0.5);
    rotated.useSetTextPosition();
    DimData data;
    int kind = -1;
    ASSERT_TRUE(MakeDimensions::ReadDimData(&rotated, &data, vars.data(), 1, kind));
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(data.dimType, 32 + 128);
    // point10 takes the dimension line point and point13 the first extension line point.
    EXPECT_EQ(data.point10, KcGePoint3d(5, 6, 0));
    EXPECT_EQ(data.point13, KcGePoint3d(1, 2, 0));
    EXPECT_EQ(data.text, "<> mm");
    // The rotation is the sum of both angles less a full turn: 0.5 + 0.2 - 2π, about -5.583.
    EXPECT_NEAR(data.rotation, rotated.horizontalRotation() + rotated.rotation() - 6.283185307179586, 1e-12);

    KcDbDiametricDimension diametric(KcGePoint3d(0, 0, 0), KcGePoint3d(4, 0, 0), 1.0);
    // Resets the data so fields from the rotated case cannot leak into the diametric checks.
    data = DimData();
    ASSERT_TRUE(MakeDimensions::ReadDimData(&diametric, &data, vars.data(), 1, kind));
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(data.dimType, 35);
    // The radius is half the chord from (0,0,0) to (4,0,0): 4 / 2 = 2.
    EXPECT_EQ(data.radius, 2.0);
    EXPECT_EQ(data.point13, KcGePoint3d(2, 0, 0));

    KcDbOrdinateDimension ordinate(true, KcGePoint3d(1, 1, 0), KcGePoint3d(2, 2, 0));
    ASSERT_TRUE(MakeDimensions::ReadDimData(&ordinate, &data, vars.data(), 1, kind));
    // data is not reset before this call, because only kind is checked.
    EXPECT_EQ(kind, 6 + 64);

    KcDbArcDimension arc;
    KcDbRadialDimensionLarge jogged;
    // Sets kind to a marker so the check below shows that failing calls leave it unchanged.
    kind = -1;
    EXPECT_FALSE(MakeDimensions::ReadDimData(&arc, &data, vars.data(), 1, kind));
    EXPECT_FALSE(MakeDimensions::ReadDimData(&jogged, &data, vars.data(), 1, kind));
    EXPECT_EQ(kind, -1);
}

TEST_F(DimensionGenerator, KindsWithoutALayoutGetAnEmptyBlockAndNothingWrittenBack)
{
    KcDbArcDimension arc;
    KcDbRadialDimensionLarge jogged;
    KcDbOrdinateDimension ordinate(true, KcGePoint3d(1, 1, 0), KcGePoint3d(2, 2, 0));
    KcDbDimension* kinds[] = {&arc, &jogged, &ordinate};
    for (KcDbDimension* dimension : kinds) {
        // Records the text position before the run, to show that nothing is written back.
        const KcGePoint3d text = dimension->textPosition();
        // Recompute still succeeds for kinds with no layout and makes a block, but leaves it
        // empty.
        EXPECT_EQ(dimension->recomputeDimBlock(true, false), Kcad::eOk);
        ASSERT_FALSE(dimension->dimBlockId().isNull());
        EXPECT_TRUE(entitiesOfBlock(dimension->dimBlockId()).empty());
        EXPECT_EQ(dimension->textPosition(), text);
    }
}

TEST_F(DimensionGenerator, PointsThatAreNotFiniteStopTheLayout)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // This dimension has a NaN in its first extension line point.
    KcDbRotatedDimension badPoint(0.0, KcGePoint3d(nan, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(5, 3, 0), "a");
    KcDbRotatedDimension badText(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(5, 3, 0), "b");
    // Here only the text position is infinite; the defining points are all finite.
    badText.setTextPosition(KcGePoint3d(inf, 0, 0));
    KcDbRotatedDimension good(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(5, 3, 0), "c");
    struct Case
    {
        KcDbRotatedDimension* dimension;
        const char* text;
        int status;
    };
    // Each case holds the dimension, the text it was built with, and the status Generate should
    // return: 3 for non-finite input and 0 for the good one.
    for (const Case& c : {Case{&badPoint, "a", 3}, Case{&badText, "b", 3}, Case{&good, "c", 0}}) {
        const KcGePoint3d text = c.dimension->textPosition();
        EXPECT_EQ(c.dimension->recomputeDimBlock(true, false), Kcad::eOk);
        ASSERT_FALSE(c.dimension->dimBlockId().isNull());
        // The block gets entities only when generation succeeds.
        EXPECT_EQ(entitiesOfBlock(c.dimension->dimBlockId()).empty(), c.status != 0);
        // The defining points are not rewritten, whether the run succeeds or not.
        EXPECT_EQ(c.dimension->dimLinePoint(), KcGePoint3d(5, 3, 0));
        EXPECT_EQ(c.dimension->xLine2Point(), KcGePoint3d(10, 0, 0));
        EXPECT_STREQ(c.dimension->dimensionText(), c.text);
        if (c.dimension == &badText) {
            // The infinite text position is kept as it was.
            EXPECT_TRUE(std::isinf(c.dimension->textPosition().x));
        } else if (c.status != 0) {
            EXPECT_EQ(c.dimension->textPosition(), text);
        } else {
            EXPECT_NE(c.dimension->textPosition(), text) << "the laid-out text written back";
            EXPECT_TRUE(std::isfinite(c.dimension->textPosition().x));
        }

        // The generator itself refuses the run.
        MakeDimensions generator(1);
        // Do binds the generator to the dimension's block, its scratch database and the dimension
        // before Generate runs.
        generator.Do(c.dimension->dimBlockId(), c.dimension->getKcDbDimensionImp()->scratchDatabase(), c.dimension);
        EXPECT_EQ(generator.Generate(), c.status);
    }
    // The NaN stays in the entity after both the recompute and the generator run.
    EXPECT_TRUE(std::isnan(badPoint.xLine1Point().x));
}

TEST_F(DimensionGenerator, AnErasedStyleRegeneratesWithTheResetTable)
{
    KcDbObjectId styleId;
    {
        auto* style = new KcDbDimStyleTableRecord();
        // Adds a style record named "GONE", which the dimension refers to before the record is
        // erased.
        styleId = addSymbolRecord<KcDbDimStyleTable>(database.get(), "GONE", style);
    }
    KcDbRotatedDimension* dimension =
        new KcDbRotatedDimension(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(5, 3, 0));
    dimension->setDimensionStyle(styleId);
    // The dimension is appended to the current space so it can be reopened by id after the style
    // is erased.
    const KcDbObjectId id = appendTo(database->currentSpaceId(), dimension);
    {
        // The pointer's scope closes the style again before the dimension is opened.
        KcDbObjectPointer<KcDbDimStyleTableRecord> style(styleId, KcDb::kForWrite);
        ASSERT_EQ(style.m_openStatus, Kcad::eOk);
        // erase(true) marks the record erased while the dimension still holds its id.
        ASSERT_EQ(style.m_pObject->erase(true), Kcad::eOk);
    }
    KcDbObjectPointer<KcDbRotatedDimension> open(id, KcDb::kForWrite);
    ASSERT_EQ(open.m_openStatus, Kcad::eOk);
    // Recompute falls back to the reset table and still produces a block.
    EXPECT_EQ(open.m_pObject->recomputeDimBlock(true, false), Kcad::eOk);
    EXPECT_FALSE(open.m_pObject->dimBlockId().isNull());
}
