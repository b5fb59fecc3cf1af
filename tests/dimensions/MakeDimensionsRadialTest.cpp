// The radial and diametric layout: text, centre marks, the fit strategies and
// what they write into the dimension's block, and the write-back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "KcCmColor.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbDatabase.h"
#include "KcDbDimStyleTable.h"
#include "KcDbDimension.h"
#include "KcDbLine.h"
#include "KcDbMText.h"
#include "KcDbObjectPointer.h"
#include "KcDbPoint.h"
#include "KcDbSolid.h"
#include "KernelData.h"
#include "KyDimLayoutFixture.h"
#include "KyEngineFixture.h"
#include "KyShxFilesManage.h"
#include "KyTestSupport.h"
#include "dimensions/MakeDimensions.h"

namespace
{
const double kRadialTestPi = 3.14159265358979323846;

// The effective DIMFIT comes from DIMATFIT, or 4 and 5 from DIMTMOVE 1 and 2.
void radialTestFit(KcDbDimStyleTableRecord& style, int fit)
{
    // For example, fit 5 gives DIMTMOVE 2 with DIMATFIT 3, fit 4 gives DIMTMOVE 1 with DIMATFIT 3,
    // and fit 2 gives DIMTMOVE 0 with DIMATFIT 2, so any value from 0 to 5 maps onto the two style
    // variables.
    style.setDimtmove(fit == 4 ? 1 : fit == 5 ? 2 : 0);
    style.setDimatfit(fit < 4 ? fit : 3);
}

// Builds an index colour so tests can compare it with the colorIndex() of what the layout wrote,
// for example 3 for the centre mark.
KcCmColor radialTestColor(int index)
{
    KcCmColor color;
    color.setColorIndex(uint16_t(index));
    return color;
}

// One line entity as read back: its end points, colour index and lineweight as an int, so tests
// can compare the weight with an int-cast KcDb::kLnWt value.
struct RadialTestLine
{
    KcGePoint3d start, end;
    int color;
    int weight;
};

// What a regeneration wrote into the dimension's block.
struct RadialTestBlock
{
    std::vector<RadialTestLine> lines;
    // Parallel to pointColors: entry i of each belongs to the same point entity.
    std::vector<KcGePoint3d> points;
    std::vector<int> pointColors;
    std::vector<KcGePoint3d> arrowTips; // the first corner of each solid
    // The five text vectors are parallel, with one entry per MText in walk order.
    std::vector<std::string> texts;
    std::vector<KcGePoint3d> textPoints;
    std::vector<double> textAngles;
    std::vector<int> textAttachments;
    std::vector<int> textColors;
    // Becomes false once any recorded coordinate or text rotation is NaN or infinite, and stays
    // false.
    bool allFinite = true;

    // Counts the lines joining a and b in either direction within the tolerance, so a line written
    // from (5,0) to (12.5,0) matches a query for (12.5,0) and (5,0). A count is returned rather
    // than a flag, so two zero-length lines at the centre give 2 for the query (o, o).
    int linesBetween(const KcGePoint3d& a, const KcGePoint3d& b, double tolerance = 1e-9) const
    {
        int count = 0;
        for (const RadialTestLine& line : lines) {
            if ((line.start.distanceTo(a) <= tolerance && line.end.distanceTo(b) <= tolerance) ||
                (line.start.distanceTo(b) <= tolerance && line.end.distanceTo(a) <= tolerance))
                ++count;
        }
        return count;
    }
    // Uses a fixed 1e-9 tolerance, so callers must pass the exact tip the layout computes, such as
    // (20q, 20q) for a chord point at 45 degrees.
    bool arrowAt(const KcGePoint3d& tip) const
    {
        for (const KcGePoint3d& p : arrowTips) {
            if (p.distanceTo(tip) <= 1e-9)
                return true;
        }
        return false;
    }
};

bool radialTestFinite(const KcGePoint3d& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Opens the block for read and sorts each entity by kind into a RadialTestBlock. Entities of any
// other kind are skipped but still closed. If the block cannot be opened, the failure is recorded
// through EXPECT and an empty result is returned, whose allFinite is still true.
RadialTestBlock radialTestRead(const KcDbObjectId& blockId)
{
    RadialTestBlock seen;
    KcDbObjectPointer<KcDbBlockTableRecord> block(blockId, KcDb::kForRead);
    EXPECT_EQ(block.m_openStatus, Kcad::eOk);
    if (block.m_openStatus != Kcad::eOk)
        return seen;
    // The iterator comes back through an out-parameter; the unique_ptr deletes it on every return
    // path.
    KcDbBlockTableRecordIterator* walker = nullptr;
    EXPECT_EQ(block.m_pObject->newIterator(walker), Kcad::eOk);
    std::unique_ptr<KcDbBlockTableRecordIterator> owned(walker);
    // The null check on walker keeps the loop from running when newIterator failed.
    for (; walker && !walker->done(); walker->step()) {
        KcDbEntity* entity = nullptr;
        // An entity that cannot be opened is skipped and is not closed by this loop.
        if (walker->getEntity(entity, KcDb::kForRead) != Kcad::eOk)
            continue;
        if (auto* line = KcDbLine::cast(entity)) {
            seen.lines.push_back({line->startPoint(), line->endPoint(), line->colorIndex(), int(line->lineWeight())});
            seen.allFinite =
                seen.allFinite && radialTestFinite(line->startPoint()) && radialTestFinite(line->endPoint());
        } else if (auto* point = KcDbPoint::cast(entity)) {
            seen.points.push_back(point->position());
            seen.pointColors.push_back(point->colorIndex());
            seen.allFinite = seen.allFinite && radialTestFinite(point->position());
        } else if (auto* solid = KcDbSolid::cast(entity)) {
            KcGePoint3d tip;
            // The first corner of a solid is taken as the arrow tip; arrowAt and the tests compare
            // against this point.
            solid->getPointAt(0, tip);
            seen.arrowTips.push_back(tip);
            seen.allFinite = seen.allFinite && radialTestFinite(tip);
        } else if (auto* text = KcDbMText::cast(entity)) {
            seen.texts.push_back(text->contents());
            seen.textPoints.push_back(text->location());
            seen.textAngles.push_back(text->rotation());
            seen.textAttachments.push_back(int(text->attachment()));
            seen.textColors.push_back(text->colorIndex());
            seen.allFinite = seen.allFinite && radialTestFinite(text->location()) && std::isfinite(text->rotation());
        }
        // Each opened entity is closed here, whatever its kind, before the iterator steps.
        entity->close();
    }
    // The walk runs newest first: back to the order of writing.
    std::reverse(seen.lines.begin(), seen.lines.end());
    // After the reversal points[0] is the first point written, which OutputColoursPointsAndFrame
    // expects to be the centre; the text vectors are not reversed.
    std::reverse(seen.points.begin(), seen.points.end());
    std::reverse(seen.pointColors.begin(), seen.pointColors.end());
    std::reverse(seen.arrowTips.begin(), seen.arrowTips.end());
    return seen;
}
} // namespace

// Each test gets a drawing whose current dimension style has known values: unit arrow and text
// size, gap 0.25, two decimals, no suppressed lines, no centre mark, centred text and fit 0. Tests
// change the style through editStyle before adding the dimensions they check.
class RadialDimensionLayout : public DimensionLayoutTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first so the database and its current style exist before editStyle
        // changes them.
        DimensionLayoutTest::SetUp();
        editStyle([](KcDbDimStyleTableRecord& style) {
            style.setDimscale(1.0);
            style.setDimasz(1.0);
            style.setDimtxt(1.0);
            style.setDimgap(0.25);
            // Two decimals with '.' give texts such as R12.50 for a radius of 12.5.
            style.setDimdec(2);
            style.setDimdsep('.');
            style.setDimtofl(false);
            style.setDimsd1(false);
            style.setDimsd2(false);
            // Arrowheads are found in the block as solids by their first corner, so the tests
            // leave DIMBLK null and DIMSAH off.
            style.setDimblk(KcDbObjectId::kNull);
            style.setDimsah(false);
            style.setDimtsz(0.0);
            // DIMCEN 0 here means no centre mark; CentreMarksAndCentreLinesFollowDimcen shows it
            // still writes two zero-length lines at the centre.
            style.setDimcen(0.0);
            style.setDimtad(0);
            style.setDimtih(0);
            style.setDimtoh(0);
            radialTestFit(style, 0);
        });
    }

    // A radial dimension about (0, 0) with its chord point at `chord`, its
    // text at `text`, added to model space and regenerated.
    KcDbObjectId addRadial(const KcGePoint3d& chord, const KcGePoint3d& text, double arcStart = 0.0,
                           double arcEnd = 2.0 * kRadialTestPi)
    {
        // The leader length is 0 and the text "<>" stands for the measured value. The default arc
        // range is the whole circle, so every text angle lies in range.
        auto* dimension = new KcDbRadialDimension(KcGePoint3d(0, 0, 0), chord, 0.0, "<>", database->dimstyle());
        dimension->setExtArcStartAngle(arcStart);
        dimension->setExtArcEndAngle(arcEnd);
        dimension->setTextPosition(text);
        // The dimension is appended before regeneration, and the returned id is the one regenerate
        // was given.
        return regenerate(appendTo(database->currentSpaceId(), dimension));
    }
    KcDbObjectId addDiametric(const KcGePoint3d& chord, const KcGePoint3d& farChord, const KcGePoint3d& text)
    {
        // No centre is given: the measured value is the distance between the two chord points,
        // 12.5 for (6.25,0) and (-6.25,0).
        auto* dimension = new KcDbDiametricDimension(chord, farChord, 0.0, "<>", database->dimstyle());
        dimension->setExtArcStartAngle(0.0);
        dimension->setExtArcEndAngle(2.0 * kRadialTestPi);
        dimension->setTextPosition(text);
        return regenerate(appendTo(database->currentSpaceId(), dimension));
    }
    KcDbObjectId regenerate(const KcDbObjectId& id)
    {
        // Opened for write because regeneration rewrites the block and can move the chord point,
        // which chordOf later reads back.
        KcDbObjectPointer<KcDbDimension> open(id, KcDb::kForWrite);
        EXPECT_EQ(open.m_openStatus, Kcad::eOk);
        EXPECT_EQ(open.m_pObject->recomputeDimBlock(true, false), Kcad::eOk);
        return id;
    }
    RadialTestBlock blockOf(const KcDbObjectId& id)
    {
        // The inner scope closes the dimension before its block is opened for reading.
        KcDbObjectId block;
        {
            KcDbObjectPointer<KcDbDimension> open(id, KcDb::kForRead);
            EXPECT_EQ(open.m_openStatus, Kcad::eOk);
            block = open.m_pObject->dimBlockId();
        }
        return radialTestRead(block);
    }
    KcGePoint3d chordOf(const KcDbObjectId& id)
    {
        // Reads the chord point after regeneration, so tests see where the layout moved it.
        KcDbObjectPointer<KcDbRadialDimension> open(id, KcDb::kForRead);
        EXPECT_EQ(open.m_openStatus, Kcad::eOk);
        return open.m_pObject->chordPoint();
    }
    // The text's box as the layout measures it.
    DimTextSize measure(const std::string& text, double rotation = 0.0)
    {
        // Builds a generator whose variables are read from a probe dimension on the current style,
        // so the box uses the same DIMTXT and DIMGAP as the layouts under test.
        MakeDimensions generator(1);
        std::vector<DimVarEntry> vars(kDimVarCount);
        generator.InitDimVars(vars.data());
        KcDbRadialDimension probe;
        probe.setDimensionStyle(database->dimstyle());
        MakeDimensions::ReadDimVars(&probe, vars.data(), generator.varsByCode(), database.get(), database.get());
        DimTextSize size;
        // MeasureText reports success with 1; the width and height land in size.
        EXPECT_EQ(generator.MeasureText(text, rotation, size, database.get()), 1);
        return size;
    }
};

// Angles are radians. DIMIsSteep is true at 30 and 90 degrees but false at 10, 170, 190 and 350.
// With the range 0.5 to 1.0, 2.0 lies outside it, while 0.75 plus pi lies opposite the range and
// 0.75 does not.
TEST(RadialDimensionPredicates, LeftwardSteepAndTheDefaultRange)
{
    EXPECT_TRUE(DimIsLeftward(kRadialTestPi));
    EXPECT_FALSE(DimIsLeftward(0.0));
    EXPECT_FALSE(DimIsLeftward(kRadialTestPi / 2));
    const struct
    {
        double degrees;
        bool steep;
    } cases[] = {{10, false}, {170, false}, {30, true}, {90, true}, {190, false}, {350, false}};
    for (const auto& c : cases)
        EXPECT_EQ(DimIsSteep(c.degrees * kRadialTestPi / 180.0), c.steep) << c.degrees;

    MakeDimensions generator(1);
    std::vector<DimVarEntry> vars(kDimVarCount);
    generator.InitDimVars(vars.data());
    // The range is set straight on the generator's DimData, with no dimension behind it.
    generator.dimData()->extArcStartAngle = 0.0;
    generator.dimData()->extArcEndAngle = 2.0 * kRadialTestPi;
    for (double angle : {0.0, 1.0, 3.0, 4.5, 6.28})
        EXPECT_TRUE(generator.RadialInExtArcRange(angle)) << angle;
    generator.dimData()->extArcStartAngle = 0.5;
    generator.dimData()->extArcEndAngle = 1.0;
    EXPECT_FALSE(generator.RadialInExtArcRange(2.0));
    EXPECT_TRUE(generator.RadialInOppositeRange(0.75 + kRadialTestPi));
    EXPECT_FALSE(generator.RadialInOppositeRange(0.75));
}

TEST(RadialDimensionPredicates, TextBoxTestsTurnTheBoxWithTheLeader)
{
    MakeDimensions generator(1);
    std::vector<DimVarEntry> vars(kDimVarCount);
    generator.InitDimVars(vars.data());
    // DIMSCALE and DIMASZ are set to 1 so that the arrow piece in the far-arrow checks is one unit
    // long.
    vars[kDimScale].realValue = 1.0;
    vars[kDimAsz].realValue = 1.0;
    DimData& d = *generator.dimData();
    d.textRotation = 0.0;
    d.vertexPoint = KcGePoint3d(0, 0, 0);
    d.textPoint = KcGePoint3d(5, 0, 0);
    const DimTextSize box{4.0, 1.0};
    const struct
    {
        KcGePoint3d start, end;
        bool overlaps;
    } segments[] = {
        {{0, 0, 0}, {10, 0, 0}, true},     // through the box along its length
        {{5, -3, 0}, {5, 3, 0}, true},     // across it
        {{6.9, 0.4, 0}, {20, 0.4, 0}, true}, // one end inside
        {{0, 2, 0}, {10, 2, 0}, false},    // above it
        {{7.5, -3, 0}, {7.5, 3, 0}, false}, // beyond its end
    };
    for (const auto& s : segments)
        EXPECT_EQ(generator.TextBoxOverlapsSegment(box, s.start, s.end), s.overlaps) << s.start.x << "," << s.start.y;
    // Turned with a leader at 90 degrees, the box stands upright.
    d.textPoint = KcGePoint3d(0, 5, 0);
    EXPECT_TRUE(generator.PointInTextBox(box, KcGePoint3d(0, 6.9, 0)));
    EXPECT_FALSE(generator.PointInTextBox(box, KcGePoint3d(1.0, 5, 0)));

    // The far arrow of a radial dimension: its arrow-length piece at the
    // centre side of the chord point.
    d.point10 = KcGePoint3d(0, 0, 0);
    d.point15 = KcGePoint3d(10, 0, 0);
    // The text at (0.5,0) sits on the line between point10 and point15; at (5,3) it lies off that
    // line.
    d.textPoint = KcGePoint3d(0.5, 0, 0);
    EXPECT_TRUE(generator.FarArrowOverlapsText(box, false));
    d.textPoint = KcGePoint3d(5, 3, 0);
    EXPECT_FALSE(generator.FarArrowOverlapsText(box, false));
}

TEST_F(RadialDimensionLayout, TheTextCarriesTheKindPrefix)
{
    // A radius of 12.5 prints as R12.50 after the leading \A1; MText code.
    const RadialTestBlock radial = blockOf(addRadial(KcGePoint3d(12.5, 0, 0), KcGePoint3d(30, 0, 0)));
    ASSERT_EQ(radial.texts.size(), 1u);
    EXPECT_EQ(radial.texts[0], "\\A1;R12.50");
    const RadialTestBlock diametric =
        blockOf(addDiametric(KcGePoint3d(6.25, 0, 0), KcGePoint3d(-6.25, 0, 0), KcGePoint3d(30, 0, 0)));
    ASSERT_EQ(diametric.texts.size(), 1u);
    // The diameter between (6.25,0) and (-6.25,0) is 12.5 and carries the %%c prefix instead of R.
    EXPECT_EQ(diametric.texts[0], "\\A1;%%c12.50");
}

TEST_F(RadialDimensionLayout, CentreMarksAndCentreLinesFollowDimcen)
{
    editStyle([](KcDbDimStyleTableRecord& style) {
        radialTestFit(style, 3);
        // A negative DIMCEN draws centre lines as well as the mark; its size 2.5 sets the numbers
        // checked below.
        style.setDimcen(-2.5);
        style.setDimclre(radialTestColor(3));
        style.setDimlwe(KcDb::kLnWt030);
    });
    // Text far outside: the strategy asks for the centre mark.
    const RadialTestBlock small = blockOf(addRadial(KcGePoint3d(0, 4, 0), KcGePoint3d(0, 30, 0)));
    const KcGePoint3d o(0, 0, 0);
    EXPECT_EQ(small.linesBetween(KcGePoint3d(-2.5, 0, 0), KcGePoint3d(2.5, 0, 0)), 1);
    EXPECT_EQ(small.linesBetween(KcGePoint3d(0, 2.5, 0), KcGePoint3d(0, -2.5, 0)), 1);
    // With radius 4, a centre line would run from 2 × 2.5 = 5 to 4 + 2.5 = 6.5, but its start
    // already lies outside the circle, so only the two mark lines remain.
    EXPECT_EQ(small.linesBetween(KcGePoint3d(-6.5, 0, 0), KcGePoint3d(-5, 0, 0)), 0) << "5 exceeds the radius 4";
    // Only the two mark lines take DIMCLRE colour 3, and each also takes lineweight DIMLWE.
    int marked = 0;
    for (const RadialTestLine& line : small.lines) {
        if (line.color == 3) {
            ++marked;
            EXPECT_EQ(line.weight, int(KcDb::kLnWt030));
        }
    }
    EXPECT_EQ(marked, 2);

    const RadialTestBlock large = blockOf(addRadial(KcGePoint3d(0, 10, 0), KcGePoint3d(0, 40, 0)));
    // With radius 10, each of the four centre lines runs from 5 to 10 + 2.5 = 12.5 along its axis,
    // next to the mark from -2.5 to 2.5.
    EXPECT_EQ(large.linesBetween(KcGePoint3d(-12.5, 0, 0), KcGePoint3d(-5, 0, 0)), 1);
    EXPECT_EQ(large.linesBetween(KcGePoint3d(12.5, 0, 0), KcGePoint3d(5, 0, 0)), 1);
    EXPECT_EQ(large.linesBetween(KcGePoint3d(0, 12.5, 0), KcGePoint3d(0, 5, 0)), 1);
    EXPECT_EQ(large.linesBetween(KcGePoint3d(0, -12.5, 0), KcGePoint3d(0, -5, 0)), 1);
    EXPECT_EQ(large.linesBetween(KcGePoint3d(-2.5, 0, 0), KcGePoint3d(2.5, 0, 0)), 1);

    // The new style value affects only dimensions added after this point.
    editStyle([](KcDbDimStyleTableRecord& style) { style.setDimcen(0.0); });
    const RadialTestBlock none = blockOf(addRadial(KcGePoint3d(0, 10, 0), KcGePoint3d(0, 40, 0)));
    EXPECT_EQ(none.linesBetween(o, o), 2) << "two empty mark lines";
}

TEST_F(RadialDimensionLayout, InsideTextSitsAtHalfTheRadiusOnABrokenLine)
{
    // The text position lies at 45 degrees; the chord point at 0 follows it.
    const KcDbObjectId id = addRadial(KcGePoint3d(20, 0, 0), KcGePoint3d(3, 3, 0));
    const RadialTestBlock seen = blockOf(id);
    // q is cos 45 degrees, so (20q, 20q) is the point at radius 20 and 45 degrees.
    const double q = std::sqrt(0.5);
    ASSERT_EQ(seen.textPoints.size(), 1u);
    // The text sits at half the radius, 10, along the 45 degree line, in middle-centre attachment.
    EXPECT_NEAR(seen.textPoints[0].x, 10 * q, 1e-9);
    EXPECT_NEAR(seen.textPoints[0].y, 10 * q, 1e-9);
    EXPECT_EQ(seen.textAttachments[0], int(KcDbMText::kMiddleCenter));
    const KcGePoint3d chord = chordOf(id);
    EXPECT_NEAR(chord.x, 20 * q, 1e-6);
    EXPECT_NEAR(chord.y, 20 * q, 1e-6);
    EXPECT_EQ(seen.arrowTips.size(), 1u);
    EXPECT_TRUE(seen.arrowAt(KcGePoint3d(20 * q, 20 * q, 0)));
    // Two pieces: from the centre to the text box, and from the box to one
    // arrow length short of the circle; neither enters the box.
    const DimTextSize flat = measure(seen.texts[0]);
    ASSERT_EQ(seen.lines.size(), 2u);
    for (const RadialTestLine& line : seen.lines) {
        const double fromStart = line.start.distanceTo(KcGePoint3d(0, 0, 0));
        const double fromEnd = line.end.distanceTo(KcGePoint3d(0, 0, 0));
        const double near = std::min(fromStart, fromEnd);
        const double far = std::max(fromStart, fromEnd);
        // Each piece must end before the box begins, at 10 - w/2, or begin after it ends, at 10 +
        // w/2.
        EXPECT_TRUE(far <= 10 - flat.width / 2 + 1e-6 || near >= 10 + flat.width / 2 - 1e-6)
            << near << " to " << far;
    }
}

TEST_F(RadialDimensionLayout, DefaultFitOutsideTheRangeAndOppositeIt)
{
    // Range 0 to 90 degrees; the text at 135 degrees: nearer end is 90.
    const KcDbObjectId beyond =
        addRadial(KcGePoint3d(20, 0, 0), KcGePoint3d(-10, 10, 0), 0.0, kRadialTestPi / 2);
    const KcGePoint3d chord = chordOf(beyond);
    EXPECT_NEAR(chord.x, 0.0, 1e-6);
    EXPECT_NEAR(chord.y, 20.0, 1e-6);
    const RadialTestBlock outside = blockOf(beyond);
    ASSERT_EQ(outside.textPoints.size(), 1u);
    EXPECT_GT(outside.textPoints[0].y, 20.0) << "outside, beyond the end";

    // The text at 225 degrees lies opposite the range: the chord point goes
    // to 45 degrees and the line crosses the centre to the text.
    const KcGePoint3d text(-5, -5, 0);
    const KcDbObjectId opposite = addRadial(KcGePoint3d(20, 0, 0), text, 0.0, kRadialTestPi / 2);
    const double q = std::sqrt(0.5);
    const KcGePoint3d moved = chordOf(opposite);
    EXPECT_NEAR(moved.x, 20 * q, 1e-6);
    EXPECT_NEAR(moved.y, 20 * q, 1e-6);
    const RadialTestBlock across = blockOf(opposite);
    // The line starts one arrow length short of radius 20, at (19q, 19q), and runs through the
    // centre to the text.
    EXPECT_EQ(across.linesBetween(KcGePoint3d(19 * q, 19 * q, 0), text, 1e-6), 1);
}

TEST_F(RadialDimensionLayout, TextWiderThanTheRadiusGoesOutside)
{
    // A radius of 2 is smaller than the width of R2.00, so the text goes outside in the direction
    // of (0,1), which is 90 degrees.
    const KcDbObjectId id = addRadial(KcGePoint3d(2, 0, 0), KcGePoint3d(0, 1, 0));
    const RadialTestBlock seen = blockOf(id);
    const DimTextSize size = measure(seen.texts.at(0));
    ASSERT_GT(size.width, 2.0);
    EXPECT_GT(seen.textPoints[0].distanceTo(KcGePoint3d(0, 0, 0)), 2.0);
    // The leader runs from one to two arrow lengths beyond the circle.
    EXPECT_EQ(seen.linesBetween(KcGePoint3d(0, 3, 0), KcGePoint3d(0, 4, 0), 1e-6), 1);
}

TEST_F(RadialDimensionLayout, DiametricTextOutsideWithDimtoflDrawsTheWholeDiameter)
{
    editStyle([](KcDbDimStyleTableRecord& style) {
        radialTestFit(style, 3);
        style.setDimtofl(true);
    });
    // The chord points at (0,5) and (0,-5) give a diameter of 10; the text at (0,30) lies outside.
    const RadialTestBlock seen =
        blockOf(addDiametric(KcGePoint3d(0, 5, 0), KcGePoint3d(0, -5, 0), KcGePoint3d(0, 30, 0)));
    EXPECT_EQ(seen.linesBetween(KcGePoint3d(0, 5, 0), KcGePoint3d(0, -5, 0), 1e-6), 1);
    EXPECT_TRUE(seen.arrowAt(KcGePoint3d(0, 5, 0)));
    EXPECT_TRUE(seen.arrowAt(KcGePoint3d(0, -5, 0)));
    // Beyond the far chord point at -5, the piece runs from -6 to -7, between one and two arrow
    // lengths.
    EXPECT_EQ(seen.linesBetween(KcGePoint3d(0, -6, 0), KcGePoint3d(0, -7, 0), 1e-6), 1) << "one arrow beyond";
}

TEST_F(RadialDimensionLayout, Fit3LandingAndFit5KeepsTheText)
{
    editStyle([](KcDbDimStyleTableRecord& style) {
        radialTestFit(style, 3);
        style.setDimtoh(true);
    });
    // A leader 10 degrees above horizontal: no arrow-length landing piece.
    const double angle = 10.0 * kRadialTestPi / 180.0;
    // The text lies at radius 30 and 10 degrees, outside the radius 10.
    const KcGePoint3d text(30 * std::cos(angle), 30 * std::sin(angle), 0);
    const RadialTestBlock flatLeader = blockOf(addRadial(KcGePoint3d(10, 0, 0), text));
    ASSERT_EQ(flatLeader.textPoints.size(), 1u);
    EXPECT_NEAR(flatLeader.textAngles[0], 0.0, 1e-12);
    for (const RadialTestLine& line : flatLeader.lines) {
        // Zero-length lines are ignored; every other line must rise or fall, so none of them is a
        // horizontal landing.
        if (line.start.distanceTo(line.end) > 0.0) {
            EXPECT_GT(std::fabs(line.end.y - line.start.y), 1e-9) << "no horizontal landing";
        }
    }

    editStyle([](KcDbDimStyleTableRecord& style) {
        radialTestFit(style, 5);
    });
    // (3,4) lies at radius 5 inside radius 20; fit 5 leaves the text there and keeps the chord
    // point at (20,0).
    const KcGePoint3d kept(3, 4, 0);
    const RadialTestBlock fixedText = blockOf(addRadial(KcGePoint3d(20, 0, 0), kept));
    ASSERT_EQ(fixedText.textPoints.size(), 1u);
    EXPECT_NEAR(fixedText.textPoints[0].distanceTo(kept), 0.0, 1e-12);
    EXPECT_TRUE(fixedText.arrowAt(KcGePoint3d(20, 0, 0)));
    // Inside: the line from the centre stops short of the arrow.
    EXPECT_EQ(fixedText.linesBetween(KcGePoint3d(0, 0, 0), KcGePoint3d(19, 0, 0), 1e-6), 1);

    // The text over the chord point's arrowhead sends the arrowhead outside.
    const RadialTestBlock covered = blockOf(addRadial(KcGePoint3d(20, 0, 0), KcGePoint3d(19.5, 0, 0)));
    EXPECT_EQ(covered.linesBetween(KcGePoint3d(21, 0, 0), KcGePoint3d(22, 0, 0), 1e-6), 1);
}

TEST_F(RadialDimensionLayout, AHorizontalLeaderPutsTheTextAtTheCentresHeight)
{
    editStyle([](KcDbDimStyleTableRecord& style) { radialTestFit(style, 4); });
    for (double x : {30.0, -30.0}) {
        // On either side the text keeps its x of ±30, but its y of 7 drops to the centre's y of 0.
        const RadialTestBlock seen = blockOf(addRadial(KcGePoint3d(x > 0 ? 10 : -10, 0, 0), KcGePoint3d(x, 7, 0)));
        ASSERT_EQ(seen.textPoints.size(), 1u);
        EXPECT_NEAR(seen.textPoints[0].y, 0.0, 1e-12) << x;
        EXPECT_NEAR(seen.textPoints[0].x, x, 1e-12) << x;
    }
}

TEST_F(RadialDimensionLayout, BothLinesSuppressedLeaveTextMarkAndPoints)
{
    editStyle([](KcDbDimStyleTableRecord& style) {
        style.setDimsd1(true);
        style.setDimsd2(true);
        // DIMCEN 1 makes the centre mark reach one unit from the centre, which bounds the line
        // check below.
        style.setDimcen(1.0);
    });
    for (int fit : {0, 3, 5}) {
        editStyle([fit](KcDbDimStyleTableRecord& style) { radialTestFit(style, fit); });
        const RadialTestBlock inside = blockOf(addRadial(KcGePoint3d(20, 0, 0), KcGePoint3d(3, 3, 0)));
        // With both lines suppressed each fit still writes the text and two points but no
        // arrowheads, and every line starts within the mark's reach of the centre.
        EXPECT_EQ(inside.texts.size(), 1u) << fit;
        EXPECT_TRUE(inside.arrowTips.empty()) << fit;
        EXPECT_EQ(inside.points.size(), 2u) << fit;
        for (const RadialTestLine& line : inside.lines)
            EXPECT_LE(line.start.distanceTo(KcGePoint3d(0, 0, 0)), 1.0 + 1e-9) << "only the centre mark, fit " << fit;
    }
}

TEST_F(RadialDimensionLayout, OutputColoursPointsAndFrame)
{
    editStyle([](KcDbDimStyleTableRecord& style) {
        style.setDimclrd(radialTestColor(1));
        style.setDimclrt(radialTestColor(2));
        style.setDimlwd(KcDb::kLnWt050);
        // The negative DIMGAP asks for the frame checked below; DIMCLRD and DIMLWD should cover
        // the frame lines as well as the dimension lines.
        style.setDimgap(-0.25);
    });
    const RadialTestBlock seen = blockOf(addRadial(KcGePoint3d(20, 0, 0), KcGePoint3d(3, 3, 0)));
    ASSERT_EQ(seen.points.size(), 2u);
    EXPECT_EQ(seen.points[0], KcGePoint3d(0, 0, 0));
    const double q = std::sqrt(0.5);
    // The second point is the chord point, turned to 45 degrees at radius 20.
    EXPECT_NEAR(seen.points[1].distanceTo(KcGePoint3d(20 * q, 20 * q, 0)), 0.0, 1e-9);
    EXPECT_EQ(seen.pointColors[0], 1);
    EXPECT_EQ(seen.textColors.at(0), 2);
    int framed = 0;
    for (const RadialTestLine& line : seen.lines) {
        EXPECT_EQ(line.color, 1);
        EXPECT_EQ(line.weight, int(KcDb::kLnWt050));
        // Lines with length that start within 10 of the text point are counted as frame lines.
        if (line.start.distanceTo(seen.textPoints[0]) < 10 && std::fabs(line.start.distanceTo(line.end)) > 0)
            ++framed;
    }
    // The frame: the flat size turned by the text angle (45 degrees).
    const DimTextSize flat = measure(seen.texts[0]);
    const double c = std::cos(seen.textAngles[0]);
    const double s = std::sin(seen.textAngles[0]);
    const KcGePoint3d t = seen.textPoints[0];
    // A corner is the offset (x, y) from the text point turned by the text angle, for example (-w,
    // h) for the top left.
    auto corner = [&](double x, double y) { return KcGePoint3d(t.x + x * c - y * s, t.y + x * s + y * c, 0); };
    const double w = flat.width / 2;
    const double h = flat.height / 2;
    // The top, bottom and left sides are checked by their exact corners.
    EXPECT_EQ(seen.linesBetween(corner(-w, h), corner(w, h), 1e-6), 1);
    EXPECT_EQ(seen.linesBetween(corner(-w, -h), corner(w, -h), 1e-6), 1);
    EXPECT_EQ(seen.linesBetween(corner(-w, h), corner(-w, -h), 1e-6), 1);
    EXPECT_GE(framed, 4);
}

TEST_F(RadialDimensionLayout, WriteBackByKindAndDatabase)
{
    // In no database: the centre and the leader length follow too.
    KcDbRadialDimension loose(KcGePoint3d(1, 1, 0), KcGePoint3d(21, 1, 0), 5.0, "<>");
    loose.setExtArcEndAngle(2.0 * kRadialTestPi);
    loose.setTextPosition(KcGePoint3d(4, 4, 0));
    ASSERT_EQ(loose.recomputeDimBlock(true, false), Kcad::eOk);
    EXPECT_EQ(loose.center(), KcGePoint3d(1, 1, 0));
    EXPECT_EQ(loose.leaderLength(), 0.0) << "the layout computes no leader length";
    const double q = std::sqrt(0.5);
    // The text at (4,4) lies at 45 degrees from the centre (1,1), so the chord point moves to x =
    // 1 + 20q.
    EXPECT_NEAR(loose.chordPoint().x, 1 + 20 * q, 1e-6);

    const KcDbObjectId id = addDiametric(KcGePoint3d(10, 0, 0), KcGePoint3d(-10, 0, 0), KcGePoint3d(3, 3, 0));
    KcDbObjectPointer<KcDbDiametricDimension> open(id, KcDb::kForRead);
    ASSERT_EQ(open.m_openStatus, Kcad::eOk);
    // The text (3,3) fits inside the diameter of 20, and both chord points keep their places.
    EXPECT_EQ(open.m_pObject->chordPoint(), KcGePoint3d(10, 0, 0));
    EXPECT_EQ(open.m_pObject->farChordPoint(), KcGePoint3d(-10, 0, 0));
}

TEST_F(RadialDimensionLayout, DegenerateInputStaysFinite)
{
    // For each fit, a zero radius and two equal diametric chord points must still give finite
    // geometry.
    for (int fit : {0, 3, 4, 5}) {
        editStyle([fit](KcDbDimStyleTableRecord& style) {
            radialTestFit(style, fit);
        });
        const RadialTestBlock zero = blockOf(addRadial(KcGePoint3d(0, 0, 0), KcGePoint3d(3, 3, 0)));
        EXPECT_TRUE(zero.allFinite) << fit;
        const RadialTestBlock same =
            blockOf(addDiametric(KcGePoint3d(2, 2, 0), KcGePoint3d(2, 2, 0), KcGePoint3d(3, 3, 0)));
        EXPECT_TRUE(same.allFinite) << fit;
    }
    // A style that is erased leaves the reset table, DIMSCALE 0.
    const KcDbObjectId id = addRadial(KcGePoint3d(10, 0, 0), KcGePoint3d(3, 3, 0));
    {
        KcDbObjectPointer<KcDbDimension> open(id, KcDb::kForWrite);
        ASSERT_EQ(open.m_openStatus, Kcad::eOk);
        KcDbObjectId erased;
        {
            // The record is created and added in its own scope, before its id is opened for write
            // to erase it.
            auto* record = new KcDbDimStyleTableRecord();
            record->setName("Gone");
            erased = addSymbolRecord<KcDbDimStyleTable>(database.get(), "Gone", record);
        }
        {
            KcDbObjectPointer<KcDbDimStyleTableRecord> style(erased, KcDb::kForWrite);
            ASSERT_EQ(style.m_openStatus, Kcad::eOk);
            ASSERT_EQ(style.m_pObject->erase(), Kcad::eOk);
        }
        open.m_pObject->setDimensionStyle(erased);
        EXPECT_EQ(open.m_pObject->recomputeDimBlock(true, false), Kcad::eOk);
    }
    // After regeneration with the erased style, the block must still hold only finite values.
    EXPECT_TRUE(blockOf(id).allFinite);
}
