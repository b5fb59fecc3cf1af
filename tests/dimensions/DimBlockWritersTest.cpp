// The entity writers of dimension blocks and the arrowheads they draw.
#include <gtest/gtest.h>

#include <cmath>
#include <strings.h>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "KcDbBlockReference.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbCircle.h"
#include "KcDbDatabase.h"
#include "KcDbLine.h"
#include "KcDbMText.h"
#include "KcDbObjectPointer.h"
#include "KcDbSolid.h"
#include "KrxDbgUtils.h"
#include "KyEngineFixture.h"
#include "dimensions/MakeDimensions.h"

namespace
{
// Reads a solid's four corners in index order. If the id does not open as a solid, the vector is
// empty and expectCorners fails on the size.
std::vector<KcGePoint3d> writerSolidCorners(const KcDbObjectId& id)
{
    KcDbObjectPointer<KcDbSolid> solid(id, KcDb::kForRead);
    std::vector<KcGePoint3d> corners;
    if (solid.m_openStatus != Kcad::eOk)
        return corners;
    for (uint16_t i = 0; i < 4; ++i) {
        KcGePoint3d corner;
        solid.m_pObject->getPointAt(i, corner);
        corners.push_back(corner);
    }
    return corners;
}

// Gives two default points when the id does not open as a line.
std::pair<KcGePoint3d, KcGePoint3d> writerLineEnds(const KcDbObjectId& id)
{
    KcDbObjectPointer<KcDbLine> line(id, KcDb::kForRead);
    if (line.m_openStatus != Kcad::eOk)
        return {};
    return {line.m_pObject->startPoint(), line.m_pObject->endPoint()};
}

// The entities of a block in the order they were appended.
std::vector<KcDbObjectId> appendOrder(const KcDbObjectId& blockId)
{
    std::vector<KcDbObjectId> ids = entitiesOfBlock(blockId);
    // Index 0 is then the first entity a writer appended, and the tests index into this order.
    return std::vector<KcDbObjectId>(ids.rbegin(), ids.rend());
}

void expectCorners(const std::vector<KcGePoint3d>& corners, const std::vector<KcGePoint3d>& expected)
{
    // An ASSERT here leaves only this helper, so the loop never reads past the shorter vector,
    // while the calling test runs on.
    ASSERT_EQ(corners.size(), expected.size());
    for (size_t i = 0; i < corners.size(); ++i) {
        // Only x and y are compared. The streamed index names the corner that differs.
        EXPECT_NEAR(corners[i].x, expected[i].x, 1e-7) << i;
        EXPECT_NEAR(corners[i].y, expected[i].y, 1e-7) << i;
    }
}
} // namespace

// Each test gets a fresh drawing with an empty block "TARGET" that receives the writers' output.
// It also gets a full table of dimension variables, filled by the generator and then given a
// DIMSCALE of 1.
class DimensionBlockWriters : public NewDrawingTest
{
protected:
    void SetUp() override
    {
        NewDrawingTest::SetUp();
        blockId = addSymbolRecord<KcDbBlockTable>(database.get(), "TARGET", new KcDbBlockTableRecord());
        generator.InitDimVars(vars.data());
        // With a scale of 1, each size in the tests equals its variable, for example DIMASZ.
        vars[kDimScale].realValue = 1.0;
    }

    // Gives the id of the block table record with this name. The id stays null when the table
    // cannot open or has no such record.
    KcDbObjectId arrowBlock(const char* name)
    {
        KcDbObjectId id;
        KcDbSymbolTablePointer<KcDbBlockTable> table(database.get(), KcDb::kForRead);
        if (table.m_openStatus == Kcad::eOk)
            table.m_pObject->getAt(name, id, true);
        return id;
    }

    // Runs `write` on the target block, open for write.
    template <class Write>
    void intoTarget(Write write)
    {
        // If the block cannot open for write, the ASSERT returns from intoTarget without calling
        // write.
        KcDbObjectPointer<KcDbBlockTableRecord> block(blockId, KcDb::kForWrite);
        ASSERT_EQ(block.m_openStatus, Kcad::eOk);
        write(block.m_pObject);
    }

    // Both points of the pair sit at the origin, so only flip decides the arrow's direction; the
    // default-triangle test shows flip drawing toward -x. Returns what AddArrowhead returns.
    bool arrowhead(const char* name, bool flip, const KcGePoint3d& origin = KcGePoint3d(0, 0, 0))
    {
        const KcGePoint3d pair[2] = {KcGePoint3d(0, 0, 0), KcGePoint3d(0, 0, 0)};
        bool drawn = false;
        intoTarget([&](KcDbBlockTableRecord* block) {
            drawn = generator.AddArrowhead(pair, name, block, 0.0, 1.0, 0.0, flip, false, origin, nullptr,
                                           vars.data());
        });
        return drawn;
    }

    KcDbObjectId blockId;
    MakeDimensions generator{1};
    // One entry for each dimension variable, indexed by the kDim* constants.
    std::vector<DimVarEntry> vars = std::vector<DimVarEntry>(kDimVarCount);
};

// A lowercase name makes the block under its uppercase name. Asking again returns 1 but appends
// nothing, and _NONE makes an empty block. Names without the leading underscore, unknown names and
// the empty name return 0 and make no block.
TEST_F(DimensionBlockWriters, StandardArrowheadBlocksAreMadeOnceAndOnlyForWholeNames)
{
    EXPECT_EQ(generator.MakeArrowBlock("_closedblank", database.get(), nullptr, vars.data()), 1);
    const KcDbObjectId closedBlank = arrowBlock("_CLOSEDBLANK");
    ASSERT_FALSE(closedBlank.isNull());
    const std::vector<KcDbObjectId> lines = appendOrder(closedBlank);
    ASSERT_EQ(lines.size(), 3u);
    // The middle line is the back edge at x = -1, from y = -1/6 to 1/6, so the unit arrow is 1
    // long and 1/3 wide with its tip at the origin.
    EXPECT_EQ(writerLineEnds(lines[1]).first, KcGePoint3d(-1, -1.0 / 6, 0));
    EXPECT_EQ(writerLineEnds(lines[1]).second, KcGePoint3d(-1, 1.0 / 6, 0));
    EXPECT_EQ(generator.MakeArrowBlock("_CLOSEDBLANK", database.get(), nullptr, vars.data()), 1);
    EXPECT_EQ(appendOrder(closedBlank).size(), 3u);

    EXPECT_EQ(generator.MakeArrowBlock("_NONE", database.get(), nullptr, vars.data()), 1);
    ASSERT_FALSE(arrowBlock("_NONE").isNull());
    EXPECT_TRUE(appendOrder(arrowBlock("_NONE")).empty());

    for (const char* name : {"DOT", "_SMALL", "_OPEN9", "N", ""}) {
        EXPECT_EQ(generator.MakeArrowBlock(name, database.get(), nullptr, vars.data()), 0) << name;
        // The empty name cannot be looked up, so for it only the return of 0 is checked.
        EXPECT_TRUE(arrowBlock(name).isNull() || *name == '\0') << name;
    }
}

// The solid's corners are symmetric through the origin about the 45-degree diagonal. Their
// midpoints lie at ±0.5 along it (0.35355339 ≈ 0.5/√2), and adjacent corners are 0.08838834·√2 =
// 0.125 apart, so the bar is 1 long and 0.125 wide. The line runs from the origin back to (-1, 0).
TEST_F(DimensionBlockWriters, TheArchitecturalTickIsATurnedBar)
{
    ASSERT_EQ(generator.MakeArrowBlock("_ARCHTICK", database.get(), nullptr, vars.data()), 1);
    const std::vector<KcDbObjectId> entities = appendOrder(arrowBlock("_ARCHTICK"));
    ASSERT_EQ(entities.size(), 2u);
    expectCorners(writerSolidCorners(entities[0]),
                  {KcGePoint3d(0.39774756, 0.30935922, 0), KcGePoint3d(0.30935922, 0.39774756, 0),
                   KcGePoint3d(-0.30935922, -0.39774756, 0), KcGePoint3d(-0.39774756, -0.30935922, 0)});
    EXPECT_EQ(writerLineEnds(entities[1]).first, KcGePoint3d(0, 0, 0));
    EXPECT_EQ(writerLineEnds(entities[1]).second, KcGePoint3d(-1, 0, 0));
}

// With DIMTSZ 0 a missing named block draws nothing, yet AddArrowhead still returns true. With
// DIMTSZ 0.18 it draws one tick through the origin, from (0.18, 0.18) to (-0.18, -0.18).
TEST_F(DimensionBlockWriters, AMissingNamedArrowheadDrawsTheTickOrNothing)
{
    EXPECT_TRUE(arrowhead("_SMALL", false));
    EXPECT_TRUE(appendOrder(blockId).empty());

    vars[kDimTsz].realValue = 0.18;
    EXPECT_TRUE(arrowhead("_SMALL", false));
    const std::vector<KcDbObjectId> entities = appendOrder(blockId);
    ASSERT_EQ(entities.size(), 1u);
    EXPECT_TRUE(writerLineEnds(entities[0]).first.isEqualTo(KcGePoint3d(0.18, 0.18, 0)));
    EXPECT_TRUE(writerLineEnds(entities[0]).second.isEqualTo(KcGePoint3d(-0.18, -0.18, 0)));
}

// DIMASZ 2.5 times DIMSCALE 2 gives an arrow 5 long, with its base at x = 15, or at 5 when
// flipped. The half-width 5/6 ≈ 0.8333 matches the 1/6 ratio of _CLOSEDBLANK, giving 5 ± 0.8333.
// The third and fourth corners coincide, so the solid is a triangle.
TEST_F(DimensionBlockWriters, TheDefaultArrowheadIsAFilledTriangle)
{
    vars[kDimAsz].realValue = 2.5;
    vars[kDimScale].realValue = 2.0;
    EXPECT_TRUE(arrowhead("", false, KcGePoint3d(10, 5, 0)));
    EXPECT_TRUE(arrowhead("", true, KcGePoint3d(10, 5, 0)));
    const std::vector<KcDbObjectId> entities = appendOrder(blockId);
    ASSERT_EQ(entities.size(), 2u);
    expectCorners(writerSolidCorners(entities[0]), {KcGePoint3d(10, 5, 0), KcGePoint3d(15, 4.1666667, 0),
                                                    KcGePoint3d(15, 5.8333333, 0), KcGePoint3d(15, 5.8333333, 0)});
    expectCorners(writerSolidCorners(entities[1]), {KcGePoint3d(10, 5, 0), KcGePoint3d(5, 4.1666667, 0),
                                                    KcGePoint3d(5, 5.8333333, 0), KcGePoint3d(5, 5.8333333, 0)});
    KcDbObjectPointer<KcDbSolid> solid(entities[0], KcDb::kForRead);
    ASSERT_EQ(solid.m_openStatus, Kcad::eOk);
    // A drawn triangle takes the current dimension lineweight, not DIMLWD.
    EXPECT_EQ(int(solid.m_pObject->lineWeight()), DimCurrentLineWeight());
}

TEST_F(DimensionBlockWriters, ABlockArrowheadIsAReferenceWithTheDimensionLineWeight)
{
    vars[kDimAsz].realValue = 0.5;
    vars[kDimLwd].intValue = 35;
    ASSERT_EQ(generator.MakeArrowBlock("_dot", database.get(), nullptr, vars.data()), 1);
    EXPECT_TRUE(arrowhead("_dot", false, KcGePoint3d(1, 2, 0)));
    const std::vector<KcDbObjectId> entities = appendOrder(blockId);
    ASSERT_EQ(entities.size(), 1u);
    KcDbObjectPointer<KcDbBlockReference> reference(entities[0], KcDb::kForRead);
    ASSERT_EQ(reference.m_openStatus, Kcad::eOk);
    EXPECT_EQ(reference.m_pObject->blockTableRecord(), arrowBlock("_DOT"));
    EXPECT_EQ(reference.m_pObject->position(), KcGePoint3d(1, 2, 0));
    EXPECT_EQ(reference.m_pObject->scaleFactors().sx, 0.5);
    EXPECT_EQ(int(reference.m_pObject->lineWeight()), 35);
}

// AddFrame joins the four corners as p1-p2, p1-p3, p2-p4 and p3-p4, which here are the top, left,
// right and bottom of a 2 by 1 box.
TEST_F(DimensionBlockWriters, WritersSetTheirGeometryAndProperties)
{
    intoTarget([&](KcDbBlockTableRecord* block) {
        EXPECT_TRUE(generator.AddFrame(1, 25, KcGePoint3d(0, 1, 0), KcGePoint3d(2, 1, 0), KcGePoint3d(0, 0, 0),
                                       KcGePoint3d(2, 0, 0), block));
    });
    const std::vector<KcDbObjectId> frame = appendOrder(blockId);
    ASSERT_EQ(frame.size(), 4u);
    const KcGePoint3d expected[4][2] = {{{0, 1, 0}, {2, 1, 0}}, {{0, 1, 0}, {0, 0, 0}},
                                        {{2, 1, 0}, {2, 0, 0}}, {{0, 0, 0}, {2, 0, 0}}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(writerLineEnds(frame[i]).first, expected[i][0]) << i;
        EXPECT_EQ(writerLineEnds(frame[i]).second, expected[i][1]) << i;
    }

    intoTarget([&](KcDbBlockTableRecord* block) {
        // A reference to a missing block returns kDimWriteNotDone and appends nothing, so the
        // block holds the 4 frame lines plus 3 entities.
        EXPECT_EQ(DimAddCircle("0", 0, -2, KcGePoint3d(0, 0, 0), 1.0, block), kDimWriteDone);
        EXPECT_EQ(generator.AddLine("0", 0, -2, KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0), block), kDimWriteDone);
        EXPECT_EQ(DimAddBlockReference("0", 0, -2, KcGePoint3d(0, 0, 0), 1.0, 0.0, "NOSUCHBLOCK", block),
                  kDimWriteNotDone);
        EXPECT_EQ(DimAddMText("0", 3, -1, KcGePoint3d(1, 1, 0), 2.5, "10", 0.0, 0.0, "NOSUCHSTYLE",
                              KcDbObjectId::kNull, KcDbMText::AttachmentPoint(5), block),
                  kDimWriteDone);
    });
    const std::vector<KcDbObjectId> all = appendOrder(blockId);
    ASSERT_EQ(all.size(), 7u) << "no reference to a missing block";
    {
        KcDbObjectPointer<KcDbCircle> circle(all[4], KcDb::kForRead);
        ASSERT_EQ(circle.m_openStatus, Kcad::eOk);
        // Names are compared case-insensitively. The circle gets BYBLOCK, while the line written
        // with the same arguments gets another linetype.
        EXPECT_EQ(strcasecmp(KrxDbgUtils::getSymbolTableRecordName(circle.m_pObject->linetypeId(), true).c_str(),
                             "BYBLOCK"),
                  0);
        KcDbObjectPointer<KcDbLine> line(all[5], KcDb::kForRead);
        ASSERT_EQ(line.m_openStatus, Kcad::eOk);
        EXPECT_NE(line.m_pObject->linetypeId(), circle.m_pObject->linetypeId());
    }
    KcDbObjectPointer<KcDbMText> text(all[6], KcDb::kForRead);
    ASSERT_EQ(text.m_openStatus, Kcad::eOk);
    // The colour argument 3 ends up on the text. The unknown style name leaves it with the same
    // style that a freshly appended MText gets.
    EXPECT_EQ(text.m_pObject->colorIndex(), 3);
    EXPECT_EQ(text.m_pObject->attachment(), KcDbMText::AttachmentPoint(5));
    intoTarget([&](KcDbBlockTableRecord* block) {
        // Appended to the block so that it takes the database's default style. It stays in the
        // block after being closed.
        auto* plain = new KcDbMText();
        block->appendAcDbEntity(plain);
        EXPECT_EQ(text.m_pObject->textStyle(), plain->textStyle()) << "the default style";
        plain->close();
    });
}

// A block record that belongs to no database makes both writers return not-done, even for a block
// name that exists in the drawing.
TEST_F(DimensionBlockWriters, TextNeedsADatabase)
{
    KcDbBlockTableRecord loose;
    EXPECT_EQ(DimAddMText("0", 3, -1, KcGePoint3d(1, 1, 0), 2.5, "10", 0.0, 0.0, "", KcDbObjectId::kNull,
                          KcDbMText::AttachmentPoint(5), &loose),
              kDimWriteNotDone);
    EXPECT_EQ(DimAddBlockReference("0", 0, -2, KcGePoint3d(0, 0, 0), 1.0, 0.0, "TARGET", &loose), kDimWriteNotDone);
}
