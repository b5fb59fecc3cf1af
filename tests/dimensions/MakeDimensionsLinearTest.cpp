// Rotated and aligned dimensions: direction, measure, fit and the entities of
// their block.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "KcDbBlockTable.h"
#include "KcDbDatabase.h"
#include "KcDbDimStyleTable.h"
#include "KcDbDimension.h"
#include "KcDbLine.h"
#include "KcDbMText.h"
#include "KcDbObjectPointer.h"
#include "KcDbPoint.h"
#include "KcDbSolid.h"
#include "KcDbSymbolTable.h"
#include "KyArxScopeGuards.h"
#include "KyEngineFixture.h"
#include "dimensions/MakeDimensions.h"

namespace
{
// One entity of a dimension block: its kind, its points, colour and lineweight.
struct LinearBlockItem
{
    char kind = '?'; // P point, L line, M mtext, S solid
    KcGePoint3d p1, p2;
    int color = 0;
    int lineWeight = 0;
    std::string contents;
    double rotation = 0.0;
};

std::vector<LinearBlockItem> linearBlockItems(const KcDbObjectId& blockId)
{
    std::vector<LinearBlockItem> items;
    for (const KcDbObjectId& id : entitiesOfBlock(blockId)) {
        KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
        if (entity.m_openStatus != Kcad::eOk)
            continue;
        LinearBlockItem item;
        item.color = entity.m_pObject->colorIndex();
        item.lineWeight = int(entity.m_pObject->lineWeight());
        if (auto* point = KcDbPoint::cast(entity.m_pObject)) {
            item.kind = 'P';
            item.p1 = point->position();
        } else if (auto* line = KcDbLine::cast(entity.m_pObject)) {
            item.kind = 'L';
            item.p1 = line->startPoint();
            item.p2 = line->endPoint();
        } else if (auto* text = KcDbMText::cast(entity.m_pObject)) {
            item.kind = 'M';
            item.p1 = text->location();
            item.contents = text->contents() ? text->contents() : "";
            item.rotation = text->rotation();
        } else if (KcDbSolid::cast(entity.m_pObject)) {
            item.kind = 'S';
        }
        items.push_back(item);
    }
    return items;
}

bool linearSame(const KcGePoint3d& a, const KcGePoint3d& b)
{
    return a.distanceTo(b) < 1e-9;
}

int linearCountLines(const std::vector<LinearBlockItem>& items, const KcGePoint3d& a, const KcGePoint3d& b)
{
    int count = 0;
    for (const LinearBlockItem& item : items) {
        if (item.kind == 'L' && ((linearSame(item.p1, a) && linearSame(item.p2, b)) ||
                                 (linearSame(item.p1, b) && linearSame(item.p2, a))))
            ++count;
    }
    return count;
}

// The contents of the block's text.
std::string linearText(const std::vector<LinearBlockItem>& items)
{
    for (const LinearBlockItem& item : items) {
        if (item.kind == 'M')
            return item.contents;
    }
    return std::string();
}

const LinearBlockItem* linearTextItem(const std::vector<LinearBlockItem>& items)
{
    for (const LinearBlockItem& item : items) {
        if (item.kind == 'M')
            return &item;
    }
    return nullptr;
}

int linearCountKind(const std::vector<LinearBlockItem>& items, char kind)
{
    int count = 0;
    for (const LinearBlockItem& item : items)
        count += item.kind == kind ? 1 : 0;
    return count;
}
} // namespace

class LinearDimensionLayout : public NewDrawingTest
{
protected:
    void SetUp() override
    {
        NewDrawingTest::SetUp();
        editStyle([](KcDbDimStyleTableRecord& style) {
            style.setDimscale(1.0);
            style.setDimasz(0.18);
            style.setDimexo(0.0625);
            style.setDimexe(0.18);
            style.setDimtsz(0.0);
            style.setDimblk("");
            style.setDimtad(0);
            style.setDimtvp(0.0);
            style.setDimtih(true);
            style.setDimtoh(true);
            style.setDimgap(0.09);
        });
    }

    template <class Edit>
    void editStyle(Edit edit)
    {
        KcDbObjectPointer<KcDbDimStyleTableRecord> style(database->dimstyle(), KcDb::kForWrite);
        ASSERT_EQ(style.m_openStatus, Kcad::eOk);
        edit(*style.m_pObject);
    }

    std::vector<LinearBlockItem> regenerate(KcDbDimension& dimension)
    {
        dimension.setDimensionStyle(database->dimstyle());
        EXPECT_EQ(dimension.recomputeDimBlock(true, false), Kcad::eOk);
        return linearBlockItems(dimension.dimBlockId());
    }
};

TEST_F(LinearDimensionLayout, DirectionAndMeasure)
{
    KcDbAlignedDimension aligned(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(5, 3, 0));
    std::vector<LinearBlockItem> items = regenerate(aligned);
    std::vector<KcGePoint3d> points;
    for (const LinearBlockItem& item : items) {
        if (item.kind == 'P')
            points.push_back(item.p1);
    }
    ASSERT_EQ(points.size(), 2u);
    EXPECT_TRUE(linearSame(points[0], KcGePoint3d(0, 0, 0)) || linearSame(points[1], KcGePoint3d(0, 0, 0)));
    EXPECT_TRUE(linearSame(points[0], KcGePoint3d(10, 0, 0)) || linearSame(points[1], KcGePoint3d(10, 0, 0)));
    EXPECT_EQ(linearCountLines(items, KcGePoint3d(0, 0.0625, 0), KcGePoint3d(0, 3.18, 0)), 1);
    EXPECT_EQ(linearCountLines(items, KcGePoint3d(10, 0.0625, 0), KcGePoint3d(10, 3.18, 0)), 1);
    EXPECT_NE(linearText(items).find("10"), std::string::npos) << linearText(items);
    EXPECT_NEAR(aligned.textPosition().x, 5.0, 1e-9);

    // A line point beyond the second point, between the two across the
    // line, turns the direction by 90 degrees.
    KcDbRotatedDimension turned(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 5, 0), KcGePoint3d(20, 2, 0));
    items = regenerate(turned);
    EXPECT_NEAR(std::fmod(turned.rotation() + 6.283185307179586, 6.283185307179586), 1.5707963267948966, 1e-9);
    EXPECT_NE(linearText(items).find("5"), std::string::npos) << linearText(items);

    KcDbRotatedDimension oblique(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 5, 0), KcGePoint3d(5, 2, 0));
    oblique.setOblique(0.7853981633974483);
    items = regenerate(oblique);
    EXPECT_EQ(linearCountLines(items, KcGePoint3d(0.0625, 0.0625, 0), KcGePoint3d(2.18, 2.18, 0)), 1);
    EXPECT_EQ(linearCountLines(items, KcGePoint3d(9.9375, 4.9375, 0), KcGePoint3d(6.82, 1.82, 0)), 1);
    EXPECT_NE(linearText(items).find("10"), std::string::npos) << linearText(items);
}

TEST_F(LinearDimensionLayout, ShortDimensionPutsArrowsAndTailsOutside)
{
    editStyle([](KcDbDimStyleTableRecord& style) {
        style.setDimtih(true);
        style.setDimtix(false);
        style.setDimtoh(true);
        style.setDimtad(0);
        style.setDimtvp(0.0);
        style.setDimatfit(3);
        style.setDimtmove(0);
        style.setDimjust(0);
    });
    KcDbRotatedDimension dimension(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(0.4, 0, 0), KcGePoint3d(0.2, 1, 0));
    const std::vector<LinearBlockItem> items = regenerate(dimension);
    // The tails, each appended once as the line and once with its arrowhead.
    EXPECT_EQ(linearCountLines(items, KcGePoint3d(-0.18, 1, 0), KcGePoint3d(-0.36, 1, 0)), 2);
    EXPECT_EQ(linearCountLines(items, KcGePoint3d(0.58, 1, 0), KcGePoint3d(0.76, 1, 0)), 2);
    EXPECT_GT(dimension.textPosition().x, 0.76);
    EXPECT_EQ(linearCountKind(items, 'S'), 2);
}

TEST_F(LinearDimensionLayout, BlockContentsFollowTheSuppressionsAndColours)
{
    editStyle([](KcDbDimStyleTableRecord& style) {
        style.setDimse1(true);
        style.setDimse2(true);
        KcCmColor red, blue, green;
        red.setColorIndex(1);
        blue.setColorIndex(5);
        green.setColorIndex(3);
        style.setDimclre(red);
        style.setDimclrd(blue);
        style.setDimclrt(green);
    });
    KcDbRotatedDimension suppressed(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(5, 3, 0));
    std::vector<LinearBlockItem> items = regenerate(suppressed);
    EXPECT_EQ(linearCountKind(items, 'P'), 2);
    EXPECT_EQ(linearCountKind(items, 'M'), 1);
    EXPECT_EQ(linearCountKind(items, 'S'), 2);
    for (const LinearBlockItem& item : items) {
        if (item.kind == 'L') {
            EXPECT_EQ(item.color, 5);
            EXPECT_NEAR(item.p1.y, 3.0, 1e-9);
        }
        if (item.kind == 'P') {
            EXPECT_EQ(item.color, 1);
        }
        if (item.kind == 'M') {
            EXPECT_EQ(item.color, 3);
        }
    }
    // The dimension line with the text inside: both pieces twice.
    EXPECT_EQ(linearCountKind(items, 'L'), 4);

    editStyle([](KcDbDimStyleTableRecord& style) {
        style.setDimse1(false);
        style.setDimse2(false);
        style.setDimsd1(true);
        style.setDimsd2(true);
    });
    KcDbRotatedDimension noLine(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(5, 3, 0));
    items = regenerate(noLine);
    EXPECT_EQ(linearCountKind(items, 'S'), 0);
    EXPECT_EQ(linearCountKind(items, 'L'), 2);

    editStyle([](KcDbDimStyleTableRecord& style) {
        style.setDimsd1(false);
        style.setDimsd2(false);
        style.setDimgap(-1.0);
    });
    KcDbRotatedDimension framed(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(5, 3, 0));
    items = regenerate(framed);
    int blueLines = 0;
    for (const LinearBlockItem& item : items)
        blueLines += item.kind == 'L' && item.color == 5 ? 1 : 0;
    // Two pieces twice, and the four sides of the frame.
    EXPECT_EQ(blueLines, 8);
}

TEST_F(LinearDimensionLayout, AnEmptyTextStillGivesOneMTextAndNoGap)
{
    KcDbRotatedDimension dimension(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(5, 3, 0), " ");
    const std::vector<LinearBlockItem> items = regenerate(dimension);
    EXPECT_EQ(linearCountKind(items, 'M'), 1);
    double covered = 0.0;
    for (const LinearBlockItem& item : items) {
        if (item.kind == 'L' && std::fabs(item.p1.y - 3.0) < 1e-9 && std::fabs(item.p2.y - 3.0) < 1e-9)
            covered = std::max(covered, std::fabs(item.p2.x - item.p1.x));
    }
    EXPECT_GE(covered, 4.8);
}

TEST_F(LinearDimensionLayout, WriteBackOutsideADatabaseOnly)
{
    KcDbRotatedDimension dimension(0.2, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(5, 3, 0));
    dimension.setHorizontalRotation(0.5);
    regenerate(dimension);
    const double turn = 6.283185307179586;
    const double back = std::fmod(std::fmod(dimension.rotation() - 0.2, turn) + turn, turn);
    EXPECT_TRUE(back < 1e-9 || turn - back < 1e-9) << dimension.rotation();

    auto* resident = new KcDbRotatedDimension(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 5, 0),
                                              KcGePoint3d(20, 2, 0));
    resident->setDimensionStyle(database->dimstyle());
    const KcDbObjectId id = appendTo(database->currentSpaceId(), resident);
    KcDbObjectPointer<KcDbRotatedDimension> open(id, KcDb::kForWrite);
    ASSERT_EQ(open.m_openStatus, Kcad::eOk);
    EXPECT_EQ(open.m_pObject->recomputeDimBlock(true, false), Kcad::eOk);
    EXPECT_EQ(open.m_pObject->dimLinePoint(), KcGePoint3d(20, 2, 0));
    EXPECT_EQ(open.m_pObject->rotation(), 0.0);
    EXPECT_FALSE(entitiesOfBlock(open.m_pObject->dimBlockId()).empty());
}

TEST_F(LinearDimensionLayout, CoincidentPointsAndAResetTableStayFinite)
{
    KcDbRotatedDimension dimension(0.0, KcGePoint3d(1, 1, 0), KcGePoint3d(1, 1, 0), KcGePoint3d(1, 2, 0));
    std::vector<LinearBlockItem> items = regenerate(dimension);
    EXPECT_NE(linearText(items).find("0"), std::string::npos) << linearText(items);
    EXPECT_FALSE(items.empty());
    for (const LinearBlockItem& item : items) {
        EXPECT_TRUE(std::isfinite(item.p1.x) && std::isfinite(item.p1.y) && std::isfinite(item.p2.x) &&
                    std::isfinite(item.p2.y));
    }

    KcDbObjectId styleId;
    {
        auto* style = new KcDbDimStyleTableRecord();
        styleId = addSymbolRecord<KcDbDimStyleTable>(database.get(), "GONE", style);
    }
    auto* resident = new KcDbRotatedDimension(0.0, KcGePoint3d(1, 1, 0), KcGePoint3d(1, 1, 0), KcGePoint3d(1, 2, 0));
    resident->setDimensionStyle(styleId);
    const KcDbObjectId id = appendTo(database->currentSpaceId(), resident);
    {
        KcDbObjectPointer<KcDbDimStyleTableRecord> style(styleId, KcDb::kForWrite);
        ASSERT_EQ(style.m_openStatus, Kcad::eOk);
        ASSERT_EQ(style.m_pObject->erase(true), Kcad::eOk);
    }
    KcDbObjectId blockId;
    {
        KcDbObjectPointer<KcDbRotatedDimension> open(id, KcDb::kForWrite);
        ASSERT_EQ(open.m_openStatus, Kcad::eOk);
        EXPECT_EQ(open.m_pObject->recomputeDimBlock(true, false), Kcad::eOk);
        blockId = open.m_pObject->dimBlockId();
    }
    for (const LinearBlockItem& item : linearBlockItems(blockId)) {
        EXPECT_TRUE(std::isfinite(item.p1.x) && std::isfinite(item.p1.y) && std::isfinite(item.p2.x) &&
                    std::isfinite(item.p2.y));
    }
}

TEST_F(LinearDimensionLayout, PlacementMirrorsLiftsAndStandsTheText)
{
    // A line point below the two points gives the same shape turned over.
    KcDbRotatedDimension below(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(5, -3, 0));
    std::vector<LinearBlockItem> items = regenerate(below);
    EXPECT_EQ(linearCountLines(items, KcGePoint3d(0, -0.0625, 0), KcGePoint3d(0, -3.18, 0)), 1);
    EXPECT_EQ(linearCountLines(items, KcGePoint3d(10, -0.0625, 0), KcGePoint3d(10, -3.18, 0)), 1);
    EXPECT_NEAR(below.textPosition().y, -3.0, 1e-9);

    // DIMTAD 1: one piece under the lifted text, drawn plain and with its arrowhead.
    editStyle([](KcDbDimStyleTableRecord& style) { style.setDimtad(1); });
    KcDbRotatedDimension above(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(5, 3, 0));
    items = regenerate(above);
    EXPECT_EQ(linearCountLines(items, KcGePoint3d(0.18, 3, 0), KcGePoint3d(9.82, 3, 0)), 2);
    EXPECT_EQ(linearCountKind(items, 'L'), 4);
    EXPECT_GT(above.textPosition().y, 3.0);

    // DIMJUST 3: the text stands over extension line 1, turned by 90 degrees.
    editStyle([](KcDbDimStyleTableRecord& style) {
        style.setDimtad(0);
        style.setDimjust(3);
    });
    KcDbRotatedDimension standing(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(5, 3, 0));
    items = regenerate(standing);
    ASSERT_NE(linearTextItem(items), nullptr);
    EXPECT_NEAR(linearTextItem(items)->rotation, 1.570796326795, 1e-6); // stored as a float
    EXPECT_NEAR(standing.textPosition().x, 0.0, 1e-9);
    EXPECT_GT(standing.textPosition().y, 3.18);
}

TEST_F(LinearDimensionLayout, VerticalTextAngleFollowsDimtih)
{
    for (const bool tih : {true, false}) {
        editStyle([tih](KcDbDimStyleTableRecord& style) { style.setDimtih(tih); });
        KcDbRotatedDimension vertical(1.5707963267948966, KcGePoint3d(0, 0, 0), KcGePoint3d(0, 10, 0),
                                      KcGePoint3d(3, 5, 0));
        const std::vector<LinearBlockItem> items = regenerate(vertical);
        ASSERT_NE(linearTextItem(items), nullptr);
        EXPECT_NEAR(linearTextItem(items)->rotation, tih ? 0.0 : 1.5707963267948966, 1e-6) << tih;
    }
}

TEST_F(LinearDimensionLayout, PlacedTextKeepsItsAlongCoordinate)
{
    KcDbRotatedDimension placed(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(5, 3, 0));
    placed.setTextPosition(KcGePoint3d(3, 4.5, 0));
    placed.useSetTextPosition();
    regenerate(placed);
    EXPECT_NEAR(placed.textPosition().x, 3.0, 1e-9);
    EXPECT_NEAR(placed.textPosition().y, 3.0, 1e-9);

    // Outside a grip drag DIMTMOVE 1 does not free the text from the line.
    editStyle([](KcDbDimStyleTableRecord& style) { style.setDimtmove(1); });
    KcDbRotatedDimension tied(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(5, 3, 0));
    tied.setTextPosition(KcGePoint3d(3, 4.5, 0));
    tied.useSetTextPosition();
    regenerate(tied);
    EXPECT_NEAR(tied.textPosition().y, 3.0, 1e-9);

    // In a grip drag it stays where the entity has it.
    KcDbRotatedDimension dragged(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(5, 3, 0));
    dragged.setTextPosition(KcGePoint3d(3, 4.5, 0));
    dragged.useSetTextPosition();
    {
        CSetDimDragStatus drag(2, 0);
        regenerate(dragged);
    }
    EXPECT_TRUE(linearSame(dragged.textPosition(), KcGePoint3d(3, 4.5, 0)));
}

TEST_F(LinearDimensionLayout, LineweightsFollowTheVariables)
{
    editStyle([](KcDbDimStyleTableRecord& style) {
        style.setDimlwe(KcDb::kLnWt030);
        style.setDimlwd(KcDb::kLnWt013);
    });
    KcDbRotatedDimension dimension(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(5, 3, 0));
    dimension.setLineWeight(KcDb::kLnWt050);
    const std::vector<LinearBlockItem> items = regenerate(dimension);
    ASSERT_EQ(linearCountKind(items, 'P'), 2);
    for (const LinearBlockItem& item : items) {
        if (item.kind == 'P') {
            EXPECT_EQ(item.lineWeight, DimCurrentLineWeight()) << "CELWEIGHT as the engine reads it";
        } else if (item.kind == 'M') {
            EXPECT_EQ(item.lineWeight, 50);
        } else if (item.kind == 'L') {
            const bool extension = std::fabs(item.p1.x - item.p2.x) < 1e-9;
            EXPECT_EQ(item.lineWeight, extension ? 30 : 13);
        }
    }
}

TEST_F(LinearDimensionLayout, ANamedArrowheadGetsItsBlock)
{
    editStyle([](KcDbDimStyleTableRecord& style) {
        style.setDimsah(true);
        style.setDimblk1("_DOT");
    });
    auto* dimension = new KcDbRotatedDimension(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(5, 3, 0));
    dimension->setDimensionStyle(database->dimstyle());
    const KcDbObjectId id = appendTo(database->currentSpaceId(), dimension);
    KcDbObjectId blockId;
    {
        KcDbObjectPointer<KcDbRotatedDimension> open(id, KcDb::kForWrite);
        ASSERT_EQ(open.m_openStatus, Kcad::eOk);
        EXPECT_EQ(open.m_pObject->recomputeDimBlock(true, false), Kcad::eOk);
        blockId = open.m_pObject->dimBlockId();
    }
    KcDbSymbolTablePointer<KcDbBlockTable> blocks(database.get(), KcDb::kForRead);
    ASSERT_EQ(blocks.m_openStatus, Kcad::eOk);
    EXPECT_TRUE(blocks.m_pObject->has("_DOT"));
    // The first end is the block, the second the filled arrowhead.
    const std::vector<LinearBlockItem> items = linearBlockItems(blockId);
    EXPECT_EQ(linearCountKind(items, 'S'), 1);
}

TEST(LinearDimensionTicks, TickNamesAnyCase)
{
    std::vector<DimVarEntry> vars(kDimVarCount);
    const char* names[] = {"_OBLIQUE", "_archtick", "_Integral", "_NONE", "_DOT", ""};
    const bool ticks[] = {true, true, true, true, false, false};
    for (int i = 0; i < 6; ++i) {
        vars[kDimBlk1].strValue = names[i];
        EXPECT_EQ(MakeDimensions::IsTickArrow(kDimBlk1, vars.data()), ticks[i]) << names[i];
    }
    vars[kDimTxt].strValue = "_OBLIQUE";
    EXPECT_FALSE(MakeDimensions::IsTickArrow(kDimTxt, vars.data()));
}
