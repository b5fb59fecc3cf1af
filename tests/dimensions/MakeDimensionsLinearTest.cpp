// Rotated and aligned dimensions: direction, measure, fit and the entities of
// their block.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "CKySysVar.h"
#include "KcDbBlockTable.h"
#include "KcDbDatabase.h"
#include "KcDbDimStyleTable.h"
#include "KcDbDimension.h"
#include "KcDbDimensionImp.h"
#include "KcDbExtents.h"
#include "KcDbLine.h"
#include "KcDbMText.h"
#include "KcDbMTextImp.h"
#include "KcDbObjectPointer.h"
#include "KcDbPoint.h"
#include "KcDbSolid.h"
#include "KcDbSymbolTable.h"
#include "KernelData.h"
#include "KyArxScopeGuards.h"
#include "KyDimLayoutFixture.h"
#include "KyDocArx.h"
#include "KyDocumentFunctions.h"
#include "KyEngineFileFormat.h"
#include "KyFileOpt.h"
#include "KyEngineFixture.h"
#include "KyShxFilesManage.h"
#include "KyTestSupport.h"
#include "dimensions/MakeDimensions.h"
#include "resbuf.h"

namespace
{
// One entity of a dimension block: its kind, its points, colour and lineweight.
struct LinearBlockItem
{
    // '?' stays for any entity other than the four read here. Such entities are still listed, so
    // they count toward the size but toward no kind.
    char kind = '?'; // P point, L line, M mtext, S solid
    KcGePoint3d p1, p2;
    int color = 0;
    int lineWeight = 0;
    std::string contents;
    double rotation = 0.0;
};

// Lists the block's entities in iteration order, skipping any that fail to open. Colour and
// lineweight come from every entity and points by type; a solid gives only its first corner.
// Keeping the order lets two blocks be compared item by item.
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
            // A null contents pointer becomes an empty string.
            item.contents = text->contents() ? text->contents() : "";
            item.rotation = text->rotation();
        } else if (auto* solid = KcDbSolid::cast(entity.m_pObject)) {
            item.kind = 'S';
            solid->getPointAt(0, item.p1);
        }
        items.push_back(item);
    }
    return items;
}

// An absolute distance, so the tolerance is in drawing units whatever the size of the coordinates.
bool linearSame(const KcGePoint3d& a, const KcGePoint3d& b, double tolerance = 1e-9)
{
    return a.distanceTo(b) < tolerance;
}

// A line counts in either direction, and each copy counts, so a piece appended twice gives 2.
int linearCountLines(const std::vector<LinearBlockItem>& items, const KcGePoint3d& a, const KcGePoint3d& b,
                     double tolerance = 1e-9)
{
    int count = 0;
    for (const LinearBlockItem& item : items) {
        if (item.kind == 'L' && ((linearSame(item.p1, a, tolerance) && linearSame(item.p2, b, tolerance)) ||
                                 (linearSame(item.p1, b, tolerance) && linearSame(item.p2, a, tolerance))))
            ++count;
    }
    return count;
}

// The contents of the block's text.
std::string linearText(const std::vector<LinearBlockItem>& items)
{
    // Only the first MText is returned; a block without one gives an empty string.
    for (const LinearBlockItem& item : items) {
        if (item.kind == 'M')
            return item.contents;
    }
    return std::string();
}

// The pointer points into items and stays valid only while that vector lives unchanged.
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

// Fixture with a fixed dimension style; the expected coordinates throughout are built from its
// values.
class LinearDimensionLayout : public DimensionLayoutTest
{
protected:
    // With DIMSCALE 1 these give the recurring numbers. Extension lines start 0.0625 from their
    // points and run 0.18 past the dimension line. Arrowheads are 0.18 long. The text box is the
    // text plus 0.09 on each side.
    void SetUp() override
    {
        DimensionLayoutTest::SetUp();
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
    // The extents of an MText with these contents as the dimension's text
    // (the style's DIMTXT, the drawing's text style), measured by the MText.
    KcDbExtents measuredText(const std::string& contents, double rotation = 0.0)
    {
        // The height is DIMTXT x DIMSCALE from the current style, so the measured box matches the
        // text the layout places.
        KcDbObjectPointer<KcDbDimStyleTableRecord> style(database->dimstyle(), KcDb::kForRead);
        return measuredTextExtents(contents, style.m_pObject->dimtxt() * style.m_pObject->dimscale(), rotation);
    }
    // Sizes of the extents along the drawing's x and y axes.
    static double widthOf(const KcDbExtents& extents) { return extents.maxPoint().x - extents.minPoint().x; }
    static double heightOf(const KcDbExtents& extents) { return extents.maxPoint().y - extents.minPoint().y; }

    // The current style is assigned before every recompute so that edits made with editStyle reach
    // the layout. The block is read only after a recompute that must return eOk.
    std::vector<LinearBlockItem> regenerate(KcDbDimension& dimension)
    {
        dimension.setDimensionStyle(database->dimstyle());
        EXPECT_EQ(dimension.recomputeDimBlock(true, false), Kcad::eOk);
        return linearBlockItems(dimension.dimBlockId());
    }
};

// Aligned from (0, 0) to (10, 0), line at y = 3. Each extension line starts DIMEXO 0.0625 off its
// point and stops DIMEXE 0.18 past the line, at 3.18. The two definition points are the measured
// points, and the text holds 10, centred at x = 5.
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
    // The rotation is brought into [0, 2pi) before it is compared with pi/2; the measure is then
    // the y difference, 5.
    EXPECT_NEAR(std::fmod(turned.rotation() + 6.283185307179586, 6.283185307179586), 1.5707963267948966, 1e-9);
    EXPECT_NE(linearText(items).find("5"), std::string::npos) << linearText(items);

    KcDbRotatedDimension oblique(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 5, 0), KcGePoint3d(5, 2, 0));
    oblique.setOblique(0.7853981633974483);
    items = regenerate(oblique);
    EXPECT_EQ(linearCountLines(items, KcGePoint3d(0.0625, 0.0625, 0), KcGePoint3d(2.18, 2.18, 0)), 1);
    EXPECT_EQ(linearCountLines(items, KcGePoint3d(9.9375, 4.9375, 0), KcGePoint3d(6.82, 1.82, 0)), 1);
    EXPECT_NE(linearText(items).find("10"), std::string::npos) << linearText(items);
}

// Both arrowheads lie outside the 0.4 span. Each tail starts at its arrowhead's back, 0.18 past an
// extension line, and runs a further 0.18: -0.18 to -0.36 and 0.58 to 0.76. The text sits beyond
// the second tail.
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
    // The two solids are the arrowheads.
    EXPECT_EQ(linearCountKind(items, 'S'), 2);
    // Half the turned box (text and twice the gap) beyond the second tail.
    const double turnedWidth = widthOf(measuredText(linearText(items))) + 2 * 0.09;
    EXPECT_NEAR(dimension.textPosition().x, 0.76 + turnedWidth / 2.0, 1e-9);
    EXPECT_NEAR(dimension.textPosition().y, 1.0, 1e-9);
}

// With both extension lines suppressed, the block keeps the two points, one MText, two solids, and
// only dimension-line pieces at y = 3. Colours follow the style: lines DIMCLRD 5, text DIMCLRT 3,
// and the definition points DIMCLRE 1.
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

    // Suppressing both dimension-line pieces removes their arrowheads too, leaving only the two
    // extension lines.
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

    // A negative gap draws a frame around the text in the dimension-line colour.
    editStyle([](KcDbDimStyleTableRecord& style) {
        style.setDimsd1(false);
        style.setDimsd2(false);
        style.setDimgap(-1.0);
    });
    KcDbRotatedDimension framed(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(5, 3, 0));
    items = regenerate(framed);
    // Blue lines are the dimension-line pieces and the frame sides, both coloured DIMCLRD.
    int blueLines = 0;
    for (const LinearBlockItem& item : items)
        blueLines += item.kind == 'L' && item.color == 5 ? 1 : 0;
    // Two pieces twice, and the four sides of the frame.
    EXPECT_EQ(blueLines, 8);
    // The frame is the text's box grown by the gap of 1 on each side.
    const KcDbExtents text = measuredText(linearText(items));
    // Half the measured text plus the gap's size of 1 on each axis.
    const double halfWidth = widthOf(text) / 2.0 + 1.0, halfHeight = heightOf(text) / 2.0 + 1.0;
    const KcGePoint3d at = framed.textPosition();
    const KcGePoint3d topLeft(at.x - halfWidth, at.y + halfHeight, 0), topRight(at.x + halfWidth, at.y + halfHeight, 0);
    const KcGePoint3d bottomLeft(at.x - halfWidth, at.y - halfHeight, 0),
        bottomRight(at.x + halfWidth, at.y - halfHeight, 0);
    EXPECT_EQ(linearCountLines(items, topLeft, topRight), 1);
    EXPECT_EQ(linearCountLines(items, topLeft, bottomLeft), 1);
    EXPECT_EQ(linearCountLines(items, topRight, bottomRight), 1);
    EXPECT_EQ(linearCountLines(items, bottomLeft, bottomRight), 1);
    // The frame does not move the text from the line point (5, 3).
    EXPECT_TRUE(linearSame(at, KcGePoint3d(5, 3, 0)));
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
    // Turned by the layout: the new direction, the text position it computed,
    // and the text, points and oblique angle it worked with.
    KcDbRotatedDimension turned(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 5, 0), KcGePoint3d(20, 2, 0), "<> mm");
    regenerate(turned);
    // The line point (20, 2) lies beyond x = 10 and between y = 0 and 5, so the direction becomes
    // pi/2. The text centres midway along 0 to 5, at (20, 2.5), and the text, points and angles
    // read back as given.
    EXPECT_NEAR(turned.rotation(), 1.570796326795, 1e-12);
    EXPECT_TRUE(linearSame(turned.textPosition(), KcGePoint3d(20, 2.5, 0)));
    EXPECT_STREQ(turned.dimensionText(), "<> mm");
    EXPECT_EQ(turned.xLine1Point(), KcGePoint3d(0, 0, 0));
    EXPECT_EQ(turned.xLine2Point(), KcGePoint3d(10, 5, 0));
    EXPECT_EQ(turned.dimLinePoint(), KcGePoint3d(20, 2, 0));
    EXPECT_EQ(turned.oblique(), 0.0);
    EXPECT_EQ(turned.horizontalRotation(), 0.0);
    EXPECT_EQ(turned.textRotation(), 0.0);

    // User-positioned text moves the dimension line to it: the line point
    // written back lies on the line through the text.
    editStyle([](KcDbDimStyleTableRecord& style) { style.setDimupt(true); });
    KcDbAlignedDimension aligned(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(5, 3, 0));
    aligned.setOblique(1.2);
    regenerate(aligned);
    // The oblique of 1.2 reads back unchanged, and the text stays centred at x = 5.
    EXPECT_TRUE(linearSame(aligned.dimLinePoint(), KcGePoint3d(5, 3, 0)));
    EXPECT_EQ(aligned.oblique(), 1.2);
    EXPECT_NEAR(aligned.textPosition().x, 5.0, 1e-9);
    editStyle([](KcDbDimStyleTableRecord& style) { style.setDimupt(false); });

    // A given rotation of 0.2 comes back equal to it modulo a full turn, and the horizontal
    // rotation is untouched.
    KcDbRotatedDimension dimension(0.2, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(5, 3, 0));
    dimension.setHorizontalRotation(0.5);
    regenerate(dimension);
    const double turn = 6.283185307179586;
    // The inner fmod can be negative, so adding a turn and taking fmod again lands in [0, turn). A
    // result just under a turn also counts as a match.
    const double back = std::fmod(std::fmod(dimension.rotation() - 0.2, turn) + turn, turn);
    EXPECT_TRUE(back < 1e-9 || turn - back < 1e-9) << dimension.rotation();
    EXPECT_EQ(dimension.horizontalRotation(), 0.5);

    // Inside a database the same turned case writes nothing back. The line point stays (20, 2) and
    // the rotation 0, unlike the turn to pi/2 above, yet the block is still filled.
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

// Coincident points measure 0. The tails lie on the line y = 2, from 0.82 to 0.64 and from 1.18 to
// 1.36, each counted twice. No coordinate becomes NaN or infinite.
TEST_F(LinearDimensionLayout, CoincidentPointsAndAResetTableStayFinite)
{
    KcDbRotatedDimension dimension(0.0, KcGePoint3d(1, 1, 0), KcGePoint3d(1, 1, 0), KcGePoint3d(1, 2, 0));
    std::vector<LinearBlockItem> items = regenerate(dimension);
    EXPECT_NE(linearText(items).find("0"), std::string::npos) << linearText(items);
    // Nothing fits between lines that coincide: arrows and text go outside.
    EXPECT_EQ(linearCountLines(items, KcGePoint3d(0.82, 2, 0), KcGePoint3d(0.64, 2, 0)), 2);
    EXPECT_EQ(linearCountLines(items, KcGePoint3d(1.18, 2, 0), KcGePoint3d(1.36, 2, 0)), 2);
    EXPECT_FALSE(items.empty());
    for (const LinearBlockItem& item : items) {
        EXPECT_TRUE(std::isfinite(item.p1.x) && std::isfinite(item.p1.y) && std::isfinite(item.p2.x) &&
                    std::isfinite(item.p2.y));
    }

    // A style named GONE is added, referenced by a resident dimension and then erased. Recomputing
    // with the erased style still returns eOk and gives finite coordinates.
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
    // The extension lines run down from -0.0625 to -3.18, and the text centres at y = -3.
    EXPECT_EQ(linearCountLines(items, KcGePoint3d(0, -0.0625, 0), KcGePoint3d(0, -3.18, 0)), 1);
    EXPECT_EQ(linearCountLines(items, KcGePoint3d(10, -0.0625, 0), KcGePoint3d(10, -3.18, 0)), 1);
    EXPECT_NEAR(below.textPosition().y, -3.0, 1e-9);

    // DIMTAD 1: one piece under the lifted text, drawn plain and with its arrowhead.
    editStyle([](KcDbDimStyleTableRecord& style) { style.setDimtad(1); });
    KcDbRotatedDimension above(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(5, 3, 0));
    items = regenerate(above);
    // The whole line between the arrowhead backs, 0.18 to 9.82, is not cut by the lifted text.
    // With the two extension lines that makes 4 lines.
    EXPECT_EQ(linearCountLines(items, KcGePoint3d(0.18, 3, 0), KcGePoint3d(9.82, 3, 0)), 2);
    EXPECT_EQ(linearCountKind(items, 'L'), 4);
    // Lifted by half the text box (text and twice the gap).
    const double boxHeight = heightOf(measuredText(linearText(items))) + 2 * 0.09;
    EXPECT_NEAR(above.textPosition().y, 3.0 + boxHeight / 2.0, 1e-9);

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
    // Half the turned box beyond the end of extension line 1.
    const double turnedWidth = widthOf(measuredText(linearText(items))) + 2 * 0.09;
    EXPECT_NEAR(standing.textPosition().y, 3.18 + turnedWidth / 2.0, 1e-9);
}

// A dimension rotated to pi/2 along x = 0. With DIMTIH on, the text keeps rotation 0; with it off,
// the text turns with the line to pi/2.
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

// A set text position with useSetTextPosition keeps its x of 3 but is pulled back onto the
// dimension line, y = 3.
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
    std::vector<LinearBlockItem> items;
    {
        // The drag status lives only in this scope, so it covers this regeneration alone.
        CSetDimDragStatus drag(2, 0);
        items = regenerate(dragged);
    }
    EXPECT_TRUE(linearSame(dragged.textPosition(), KcGePoint3d(3, 4.5, 0)));
    // The line stays whole; a leader runs from its middle to the box corner
    // facing it, and a landing of the gap along the line toward the text.
    const KcDbExtents text = measuredText(linearText(items));
    // The middle of the line, x = 5, lies right of the text at x = 3, so the facing corner is the
    // lower right one. It lies half the box (text plus 2 x 0.09) right of and below (3, 4.5).
    const KcGePoint3d corner(3 + (widthOf(text) + 0.18) / 2.0, 4.5 - (heightOf(text) + 0.18) / 2.0, 0);
    // The whole line from 0 to 10 appears twice, so the text no longer cuts it.
    EXPECT_EQ(linearCountLines(items, KcGePoint3d(0, 3, 0), KcGePoint3d(10, 3, 0)), 2);
    EXPECT_EQ(linearCountLines(items, KcGePoint3d(5, 3, 0), corner), 1);
    EXPECT_EQ(linearCountLines(items, corner, KcGePoint3d(corner.x - 0.09, corner.y, 0)), 1);
}

// The entity's lineweight 50 goes to the text, DIMLWE 30 to the extension lines and DIMLWD 13 to
// the dimension-line pieces. The extension lines are found as the lines with equal x at both ends.
// The points take the current lineweight.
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

// With DIMSAH and DIMBLK1 set to _DOT, recomputing a resident dimension adds a _DOT block to the
// block table.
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

// IsTickArrow matches the names regardless of case: _OBLIQUE, _ARCHTICK, _INTEGRAL and _NONE are
// ticks; _DOT and the empty name are not. kDimTxt gives false even when it holds _OBLIQUE.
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


TEST_F(LinearDimensionLayout, LeadersCarryTextThatDoesNotFit)
{
    // 0.18 + 0.38 + 0.0625 = 0.6225.
    const double leader = 0.18 + 0.38 + 0.0625; // (DIMEXE + DIMDLI + DIMEXO) x DIMSCALE
    editStyle([](KcDbDimStyleTableRecord& style) {
        style.setDimdli(0.38);
        style.setDimtix(false);
        style.setDimtoh(false);
        style.setDimatfit(3);
        style.setDimtmove(1); // DIMFIT 4: text on a leader
    });
    // The 75-degree leader from the middle of the line between the extension
    // lines, with a landing of the gap; the text follows the landing.
    KcDbRotatedDimension slanted(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(0.4, 0, 0), KcGePoint3d(0.2, 1, 0));
    std::vector<LinearBlockItem> items = regenerate(slanted);
    double box = widthOf(measuredText(linearText(items))) + 2 * 0.09;
    // 75 degrees is 1.3089969389958334 rad, so the bend is at (0.2 + 0.6225 cos 75°, 1 + 0.6225
    // sin 75°) ≈ (0.361, 1.601). The dimension line between the extension lines appears once,
    // whole.
    const KcGePoint3d bend(0.2 + leader * std::cos(1.3089969389958334), 1 + leader * std::sin(1.3089969389958334), 0);
    EXPECT_EQ(linearCountLines(items, KcGePoint3d(0, 1, 0), KcGePoint3d(0.4, 1, 0)), 1);
    EXPECT_EQ(linearCountLines(items, KcGePoint3d(0.2, 1, 0), bend), 1);
    EXPECT_EQ(linearCountLines(items, bend, KcGePoint3d(bend.x + 0.09, bend.y, 0)), 1);
    EXPECT_TRUE(linearSame(slanted.textPosition(), KcGePoint3d(bend.x + 0.09 + box / 2.0, bend.y, 0)))
        << slanted.textPosition().x << " " << slanted.textPosition().y;

    // With DIMTOH set the leader stands at 90 degrees; its landing and the
    // horizontal text run along the drawing's x axis.
    editStyle([](KcDbDimStyleTableRecord& style) { style.setDimtoh(true); });
    KcDbRotatedDimension upright(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(0.4, 0, 0), KcGePoint3d(0.2, 1, 0));
    items = regenerate(upright);
    box = widthOf(measuredText(linearText(items))) + 2 * 0.09;
    // At 90 degrees the cosine is almost zero, so the top is about (0.2, 1.6225).
    const KcGePoint3d top(0.2 + leader * std::cos(1.570796326795), 1 + leader * std::sin(1.570796326795), 0);
    EXPECT_EQ(linearCountLines(items, KcGePoint3d(0.2, 1, 0), top), 1);
    EXPECT_EQ(linearCountLines(items, top, KcGePoint3d(top.x + 0.09, top.y, 0)), 1);
    EXPECT_TRUE(linearSame(upright.textPosition(), KcGePoint3d(top.x + 0.09 + box / 2.0, top.y, 0)))
        << upright.textPosition().x << " " << upright.textPosition().y;
    ASSERT_NE(linearTextItem(items), nullptr);
    EXPECT_EQ(linearTextItem(items)->rotation, 0.0);

    // A turned dimension with DIMTOH set and another DIMFIT: the reflected
    // leader runs one arrow size from the end of the second tail, across the
    // line, and the horizontal text follows it. The extension lines end
    // DIMEXO beyond the dimension line.
    editStyle([](KcDbDimStyleTableRecord& style) { style.setDimtmove(0); });
    KcDbRotatedDimension vertical(1.5707963267948966, KcGePoint3d(0, 0, 0), KcGePoint3d(0, 0.4, 0),
                                  KcGePoint3d(-1, 0.2, 0));
    items = regenerate(vertical);
    box = widthOf(measuredText(linearText(items))) + 2 * 0.09;
    // The 0.4 span puts the second tail's end at 0.4 + 0.36 = 0.76. From the line at x = -1 the
    // leader runs one arrow size, 0.18, to x = -0.82, and the text centres half a box beyond that.
    EXPECT_EQ(linearCountLines(items, KcGePoint3d(-1, 0.76, 0), KcGePoint3d(-0.82, 0.76, 0), 1e-6), 1);
    EXPECT_TRUE(linearSame(vertical.textPosition(), KcGePoint3d(-1 + 0.18 + box / 2.0, 0.76, 0), 1e-6))
        << vertical.textPosition().x << " " << vertical.textPosition().y;
    EXPECT_EQ(linearCountLines(items, KcGePoint3d(-0.0625, 0, 0), KcGePoint3d(-1.0625, 0, 0)), 1);
    EXPECT_EQ(linearCountLines(items, KcGePoint3d(-0.0625, 0.4, 0), KcGePoint3d(-1.0625, 0.4, 0)), 1);
    ASSERT_NE(linearTextItem(items), nullptr);
    EXPECT_EQ(linearTextItem(items)->rotation, 0.0);
}

// Leaders of text the fit has moved: the text stays where the fit put it.
TEST_F(LinearDimensionLayout, LeadersOfMovedText)
{
    const double leader = 0.18 + 0.38 + 0.0625;
    editStyle([](KcDbDimStyleTableRecord& style) {
        style.setDimdli(0.38);
        style.setDimtix(false);
        style.setDimtoh(true);
        style.setDimupt(true);
        style.setDimatfit(3);
        style.setDimtmove(1);
    });
    // The 90-degree leader without a landing.
    KcDbRotatedDimension upright(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(0.4, 0, 0), KcGePoint3d(3, 1, 0));
    std::vector<LinearBlockItem> items = regenerate(upright);
    const KcGePoint3d top(0.2 + leader * std::cos(1.570796326795), 1 + leader * std::sin(1.570796326795), 0);
    EXPECT_EQ(linearCountLines(items, KcGePoint3d(0.2, 1, 0), top), 1);
    // No landing: nothing runs 0.09 on from the top of the leader.
    EXPECT_EQ(linearCountLines(items, top, KcGePoint3d(top.x + 0.09, top.y, 0)), 0);
    // The text stays at the line point (3, 1) rather than following the leader.
    EXPECT_TRUE(linearSame(upright.textPosition(), KcGePoint3d(3, 1, 0)));

    // The reflected leader runs from the text's edge one arrow size on; the
    // dimension line moves to its start.
    editStyle([](KcDbDimStyleTableRecord& style) { style.setDimtmove(0); });
    KcDbRotatedDimension vertical(1.5707963267948966, KcGePoint3d(0, 0, 0), KcGePoint3d(0, 0.4, 0),
                                  KcGePoint3d(-1, 3, 0));
    items = regenerate(vertical);
    const double box = widthOf(measuredText(linearText(items))) + 2 * 0.09;
    // The text at x = -1 has its far edge at -1 - box/2, and the leader adds 0.18 beyond that; the
    // moved dimension line lies there.
    const double line = 1 + box / 2.0 + 0.18; // across the dimension direction
    EXPECT_TRUE(linearSame(vertical.textPosition(), KcGePoint3d(-1, 3, 0), 1e-9));
    EXPECT_EQ(linearCountLines(items, KcGePoint3d(-line, 3, 0), KcGePoint3d(-1 - box / 2.0, 3, 0), 1e-6), 1);
    EXPECT_EQ(linearCountLines(items, KcGePoint3d(-0.0625, 0, 0), KcGePoint3d(-line - 0.0625, 0, 0), 1e-6), 1);
    // The second tail runs on to the leader's start.
    EXPECT_EQ(linearCountLines(items, KcGePoint3d(-line, 0.58, 0), KcGePoint3d(-line, 3, 0), 1e-6), 2);
}

// The piece from 0.18 to 0.82 is the whole line between the arrowhead backs, found twice. The
// leader starts at its middle, x = 0.5. The ASSERT guards the premise that the box of "<> long" is
// at least the 1.0 span.
TEST_F(LinearDimensionLayout, TextOutsideArrowsInsideOnALeader)
{
    const double leader = 0.18 + 0.38 + 0.0625;
    editStyle([](KcDbDimStyleTableRecord& style) {
        style.setDimdli(0.38);
        style.setDimtix(false);
        style.setDimtoh(false);
        style.setDimatfit(3);
        style.setDimtmove(1);
    });
    // The text is wider than the line, the arrows fit: the 75-degree leader
    // starts at the middle of the first piece.
    KcDbRotatedDimension dimension(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0), KcGePoint3d(0.5, 1, 0),
                                   "<> long");
    const std::vector<LinearBlockItem> items = regenerate(dimension);
    const double box = widthOf(measuredText(linearText(items))) + 2 * 0.09;
    ASSERT_GE(box, 1.0) << "the text must not fit: " << linearText(items);
    const KcGePoint3d bend(0.5 + leader * std::cos(1.3089969389958334), 1 + leader * std::sin(1.3089969389958334), 0);
    EXPECT_EQ(linearCountLines(items, KcGePoint3d(0.18, 1, 0), KcGePoint3d(0.82, 1, 0)), 2);
    EXPECT_EQ(linearCountLines(items, KcGePoint3d(0.5, 1, 0), bend), 1);
    EXPECT_EQ(linearCountLines(items, bend, KcGePoint3d(bend.x + 0.09, bend.y, 0)), 1);
    EXPECT_TRUE(linearSame(dimension.textPosition(), KcGePoint3d(bend.x + 0.09 + box / 2.0, bend.y, 0)));
    EXPECT_EQ(linearCountKind(items, 'S'), 2);
}

// Text a user placed away from a line it does not fit: after the fit has
// moved it, the piece that leads to it runs to the text's edge.
TEST_F(LinearDimensionLayout, MovedTextIsReachedByTheSecondPiece)
{
    struct MovedCase
    {
        double length; // measured value: 1 keeps the arrows inside, 0.4 puts them outside
        double textX;  // the line point, where the text is put
        int tad;
        double from, to, toBoxes; // the piece: from, to + toBoxes x box width
        double expectedX, expectedBoxes;
    };
    const MovedCase cases[] = {
        {1.0, 3, 0, 1.0, 3, -0.5, 3, 0},        // arrows inside, text beyond extension line 2
        {1.0, -2, 0, 0.0, -2, 0.5, -2, 0},      // ... before extension line 1
        {1.0, 3, 1, 1.0, 3, 0.5, 3, 0},         // ... lifted: the piece runs on under the text
        {0.4, 3, 0, 0.58, 3, -0.5, 3, 0},       // arrows outside, the second tail runs to the text
        {0.4, -3, 0, -0.18, -3, 0.5, -3, 0},    // ... before extension line 1
        {0.4, 0, 0, 0.76, 0.58, 0, 0.58, 0.5},  // ... at extension line 1: moved beyond the tail
    };
    editStyle([](KcDbDimStyleTableRecord& style) {
        style.setDimupt(true);
        style.setDimtix(false);
        style.setDimtoh(false);
        style.setDimatfit(3);
        style.setDimtmove(0);
    });
    for (const MovedCase& moved : cases) {
        // Style edits persist, so each case sets DIMTAD anew over the settings made before the
        // loop.
        editStyle([&moved](KcDbDimStyleTableRecord& style) { style.setDimtad(moved.tad); });
        KcDbRotatedDimension dimension(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(moved.length, 0, 0),
                                       KcGePoint3d(moved.textX, 1, 0));
        const std::vector<LinearBlockItem> items = regenerate(dimension);
        const double box = widthOf(measuredText(linearText(items))) + 2 * 0.09;
        const KcGePoint3d to(moved.to + moved.toBoxes * box, 1, 0);
        // Appended once as a piece and once with its arrowhead.
        EXPECT_EQ(linearCountLines(items, KcGePoint3d(moved.from, 1, 0), to), 2)
            << moved.length << " " << moved.textX << " " << moved.tad;
        EXPECT_NEAR(dimension.textPosition().x, moved.expectedX + moved.expectedBoxes * box, 1e-9)
            << moved.length << " " << moved.textX;
    }
}

TEST_F(LinearDimensionLayout, DefinitionPointsCarryTheCurrentLineweight)
{
    // CELWEIGHT is read from the current drawing: a document makes one current.
    struct ActiveDocument
    {
        KyDocArx document;
        // Makes its own document active for the test body and clears the active document on
        // destruction.
        ActiveDocument() { Ky::SetActiveDoc(&document); }
        ~ActiveDocument() { Ky::SetActiveDoc(nullptr); }
    } active;
    // For 25 and then -1, CELWEIGHT is set through kcedSetVar, and the two definition points come
    // back with exactly that value.
    for (const int weight : {25, -1}) {
        resbuf value{};
        value.type = KyRb::kLong;
        value.value.longValue = weight;
        EXPECT_EQ(Ky::kcedSetVar("CELWEIGHT", &value), KyRb::kNorm) << weight;
        KcDbRotatedDimension dimension(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(5, 3, 0));
        const std::vector<LinearBlockItem> items = regenerate(dimension);
        ASSERT_EQ(linearCountKind(items, 'P'), 2);
        for (const LinearBlockItem& item : items) {
            if (item.kind == 'P') {
                EXPECT_EQ(item.lineWeight, weight);
            }
        }
    }
}

// DIMSAH goes into the dimension's override list. Setting DIMBLK1 to _DOT before that block exists
// keeps the name pending, so it reads back as _DOT.
TEST_F(LinearDimensionLayout, APendingArrowheadIsMadeAndBoundByTheRun)
{
    auto* dimension = new KcDbRotatedDimension(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(5, 3, 0));
    dimension->setDimensionStyle(database->dimstyle());
    const KcDbObjectId id = appendTo(database->currentSpaceId(), dimension);
    KcDbObjectPointer<KcDbRotatedDimension> open(id, KcDb::kForWrite);
    ASSERT_EQ(open.m_openStatus, Kcad::eOk);
    open.m_pObject->SetDimVarInt(173, 1); // DIMSAH, the override list
    ASSERT_EQ(open.m_pObject->setDimblk1("_DOT"), Kcad::eOk);
    EXPECT_STREQ(open.m_pObject->getDimblk1(), "_DOT") << "no block yet: pending";
    EXPECT_EQ(open.m_pObject->recomputeDimBlock(true, false), Kcad::eOk);

    KcDbObjectId dot;
    {
        KcDbSymbolTablePointer<KcDbBlockTable> blocks(database.get(), KcDb::kForRead);
        ASSERT_EQ(blocks.m_openStatus, Kcad::eOk);
        ASSERT_EQ(blocks.m_pObject->getAt("_DOT", dot), Kcad::eOk);
    }
    // After the recompute the _DOT block exists: the name reads back empty and the id variable
    // holds the block's id.
    EXPECT_STREQ(open.m_pObject->getDimblk1(), "");
    EXPECT_EQ(open.m_pObject->GetDimVarObjectId(343), dot);
}

// A rotated dimension at 0.5 is recomputed, saved as kyweb and read into a second database. The
// copy needs no regeneration, and its block matches the written one item by item in kind, points,
// text and colour, which relies on linearBlockItems keeping block order.
TEST_F(LinearDimensionLayout, AKywebDrawingKeepsTheRegeneratedBlock)
{
    auto* dimension = new KcDbRotatedDimension(0.5, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 2, 0), KcGePoint3d(4, 7, 0));
    dimension->setDimensionStyle(database->dimstyle());
    const KcDbObjectId id = appendTo(database->modelSpace(), dimension);
    KcDbObjectId blockId;
    {
        KcDbObjectPointer<KcDbRotatedDimension> open(id, KcDb::kForWrite);
        ASSERT_EQ(open.m_openStatus, Kcad::eOk);
        ASSERT_EQ(open.m_pObject->recomputeDimBlock(true, false), Kcad::eOk);
        blockId = open.m_pObject->dimBlockId();
    }
    const std::vector<LinearBlockItem> written = linearBlockItems(blockId);
    // More than 8 items means the comparison covers a full block, not an empty or partial one.
    ASSERT_GT(written.size(), 8u);

    ScratchFolder folder;
    const std::string path = folder.file("rotated.kyweb");
    ASSERT_EQ(KyFileOpt::saveAs(database.get(), path.c_str(), nullptr, 1, false, 0, nullptr), Kcad::eOk);
    KcDbDatabase target;
    ASSERT_EQ(readKywebWithEngineFormat(target, path.c_str()), Kcad::eOk);

    KcDbObjectId readId;
    for (const KcDbObjectId& entity : entitiesOfBlock(target.modelSpace())) {
        if (KcDbObjectPointer<KcDbRotatedDimension>(entity, KcDb::kForRead).m_openStatus == Kcad::eOk)
            readId = entity;
    }
    ASSERT_FALSE(readId.isNull());
    KcDbObjectPointer<KcDbRotatedDimension> copy(readId, KcDb::kForRead);
    ASSERT_EQ(copy.m_openStatus, Kcad::eOk);
    // needsRegeneration being false shows that the stored block was read, not rebuilt on loading.
    EXPECT_FALSE(copy.m_pObject->getKcDbDimensionImp()->needsRegeneration());
    const std::vector<LinearBlockItem> read = linearBlockItems(copy.m_pObject->dimBlockId());
    ASSERT_EQ(read.size(), written.size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].kind, written[i].kind) << i;
        EXPECT_TRUE(linearSame(read[i].p1, written[i].p1) && linearSame(read[i].p2, written[i].p2)) << i;
        EXPECT_EQ(read[i].contents, written[i].contents) << i;
        EXPECT_EQ(read[i].color, written[i].color) << i;
    }
}

// Text placed before extension line 1 that the fit does not move: it lies
// off the line, half its turned width beyond the outer end of the second
// piece as that was built.
TEST_F(LinearDimensionLayout, UnmovedTextBeforeExtensionLine1StaysOffTheLine)
{
    struct UnmovedCase
    {
        double length;
        bool toh;
        double pieceFrom, pieceTo, pieceToBoxes; // the second piece
        double textX, textBoxes;                 // the text centre: textX + textBoxes x box width
    };
    const UnmovedCase cases[] = {
        // Arrows inside: the piece leads from extension line 1 to a arrow
        // size past the text's right edge.
        {1.0, false, 0.0, -2 + 0.18, 0.5, -2 + 0.18, 0},
        // Arrows outside: the second tail lies before extension line 1.
        {0.4, true, -0.18, -0.36, 0, -0.36, -0.5},
        {0.4, false, -0.18, -0.36, 0, -0.36, -0.5},
    };
    editStyle([](KcDbDimStyleTableRecord& style) {
        style.setDimtix(false);
        style.setDimatfit(3);
    });
    for (const UnmovedCase& unmoved : cases) {
        // DIMTOH changes per case; DIMTIX and DIMATFIT, set before the loop, stay.
        editStyle([&unmoved](KcDbDimStyleTableRecord& style) { style.setDimtoh(unmoved.toh); });
        KcDbRotatedDimension dimension(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(unmoved.length, 0, 0),
                                       KcGePoint3d(unmoved.length / 2, 1, 0));
        dimension.setTextPosition(KcGePoint3d(-2, 1, 0));
        dimension.useSetTextPosition();
        const std::vector<LinearBlockItem> items = regenerate(dimension);
        const double box = widthOf(measuredText(linearText(items))) + 2 * 0.09;
        const KcGePoint3d to(unmoved.pieceTo + unmoved.pieceToBoxes * box, 1, 0);
        EXPECT_EQ(linearCountLines(items, KcGePoint3d(unmoved.pieceFrom, 1, 0), to), 2)
            << unmoved.length << " " << unmoved.toh;
        EXPECT_NEAR(dimension.textPosition().x, unmoved.textX + unmoved.textBoxes * box, 1e-9)
            << unmoved.length << " " << unmoved.toh;
        EXPECT_NEAR(dimension.textPosition().y, 1.0, 1e-9);
        // The text's right edge must not pass the nearer end of the piece, so text and piece do
        // not overlap.
        EXPECT_LT(dimension.textPosition().x + box / 2.0, std::min(to.x, unmoved.pieceFrom) + 1e-9)
            << "clear of the piece";
    }
}
