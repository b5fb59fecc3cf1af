// The angular layout: rays and sector, the measured angle, extension lines,
// fitting the text, text placement and the entities written to the block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "KcCmColor.h"
#include "KcDbArc.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbDimension.h"
#include "KcDbEntity.h"
#include "KcDbExtents.h"
#include "KcDbLine.h"
#include "KcDbMText.h"
#include "KcDbObjectPointer.h"
#include "KcDbPoint.h"
#include "KernelData.h"
#include "KyDimLayoutFixture.h"
#include "KyEngineFixture.h"
#include "dimensions/MakeDimensions.h"

namespace
{
const double kAngularTestPi = 3.14159265358979323846;

struct AngularSeenArc
{
    double start, end, radius;
    int color, weight;
};
struct AngularSeenLine
{
    KcGePoint3d start, end;
    int color, weight;
};

// What the dimension's block holds after a regeneration.
struct AngularSeenBlock
{
    std::vector<AngularSeenArc> arcs;
    std::vector<AngularSeenLine> lines;
    std::vector<KcGePoint3d> points;
    std::vector<int> pointWeights, pointColors;
    int texts = 0;
    std::string textContents;
    KcGePoint3d textLocation;
    double textRotation = 0.0;
    int textColor = 0, textWeight = 0;
    int entities = 0;
    bool allFinite = true;

    std::vector<AngularSeenLine> linesOfColor(int color) const
    {
        std::vector<AngularSeenLine> out;
        for (const auto& line : lines) {
            if (line.color == color)
                out.push_back(line);
        }
        return out;
    }
};

bool angularTestFinite(const KcGePoint3d& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

AngularSeenBlock angularTestBlock(KcDbDimension& dimension)
{
    AngularSeenBlock seen;
    KcDbObjectPointer<KcDbBlockTableRecord> block(dimension.dimBlockId(), KcDb::kForRead);
    if (block.m_openStatus != Kcad::eOk)
        return seen;
    KcDbBlockTableRecordIterator* it = nullptr;
    if (block.m_pObject->newIterator(it) != Kcad::eOk)
        return seen;
    for (; !it->done(); it->step()) {
        KcDbEntity* entity = nullptr;
        if (it->getEntity(entity, KcDb::kForRead) != Kcad::eOk)
            continue;
        ++seen.entities;
        if (auto* arc = KcDbArc::cast(entity)) {
            seen.arcs.push_back({arc->startAngle(), arc->endAngle(), arc->radius(), int(arc->colorIndex()),
                                 int(arc->lineWeight())});
            seen.allFinite = seen.allFinite && std::isfinite(arc->startAngle()) && std::isfinite(arc->endAngle()) &&
                             std::isfinite(arc->radius()) && angularTestFinite(arc->center());
        } else if (auto* line = KcDbLine::cast(entity)) {
            seen.lines.push_back({line->startPoint(), line->endPoint(), int(line->colorIndex()),
                                  int(line->lineWeight())});
            seen.allFinite = seen.allFinite && angularTestFinite(line->startPoint()) &&
                             angularTestFinite(line->endPoint());
        } else if (auto* point = KcDbPoint::cast(entity)) {
            seen.points.push_back(point->position());
            seen.pointWeights.push_back(int(point->lineWeight()));
            seen.pointColors.push_back(int(point->colorIndex()));
            seen.allFinite = seen.allFinite && angularTestFinite(point->position());
        } else if (auto* text = KcDbMText::cast(entity)) {
            ++seen.texts;
            seen.textLocation = text->location();
            seen.textContents = text->contents();
            seen.textRotation = text->rotation();
            seen.textColor = int(text->colorIndex());
            seen.textWeight = int(text->lineWeight());
            seen.allFinite = seen.allFinite && angularTestFinite(text->location()) &&
                             std::isfinite(text->rotation());
        }
        entity->close();
    }
    delete it;
    // The iterator gives the newest entity first: back to writing order.
    std::reverse(seen.arcs.begin(), seen.arcs.end());
    std::reverse(seen.lines.begin(), seen.lines.end());
    std::reverse(seen.points.begin(), seen.points.end());
    std::reverse(seen.pointColors.begin(), seen.pointColors.end());
    std::reverse(seen.pointWeights.begin(), seen.pointWeights.end());
    return seen;
}

} // namespace

class AngularLayout : public DimensionLayoutTest
{
protected:
    // Half sizes of the text box the layout works with: the extents of the
    // contents as an MText of `height` in the drawing's text style, plus the
    // gap on each side.
    struct Box
    {
        double bx, by;
    };
    Box measuredBox(const std::string& contents, double height, double gap) const
    {
        const KcDbExtents extents = measuredTextExtents(contents, height);
        const double w = extents.maxPoint().x - extents.minPoint().x;
        const double h = extents.maxPoint().y - extents.minPoint().y;
        return {w / 2 + std::fabs(gap), h / 2 + std::fabs(gap)};
    }
    // Sizes of a drawing in inches, whatever the drawing's style says.
    static void inchSizes(KcDbDimension& dim)
    {
        dim.setDimscale(1.0);
        dim.setDimtxt(0.18);
        dim.setDimasz(0.18);
        dim.setDimexo(0.0625);
        dim.setDimexe(0.18);
        dim.setDimgap(0.09);
        dim.setDimtad(0);
        dim.setDimtih(false);
        dim.setDimtoh(false);
        dim.setDimtmove(0);
    }
    std::unique_ptr<KcDb3PointAngularDimension> threePoint(const KcGePoint3d& arcPoint)
    {
        auto dim = std::make_unique<KcDb3PointAngularDimension>(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0),
                                                                KcGePoint3d(0, 10, 0), arcPoint);
        dim->setDimensionStyle(database->dimstyle());
        inchSizes(*dim);
        return dim;
    }
    std::unique_ptr<KcDb2LineAngularDimension> twoLine(const KcGePoint3d& arcPoint)
    {
        auto dim = std::make_unique<KcDb2LineAngularDimension>(KcGePoint3d(1, 0, 0), KcGePoint3d(10, 0, 0),
                                                               KcGePoint3d(0, 1, 0), KcGePoint3d(0, 10, 0),
                                                               arcPoint);
        dim->setDimensionStyle(database->dimstyle());
        inchSizes(*dim);
        return dim;
    }
    // The text of threePoint((5, 5)), a right angle.
    std::string defaultContents()
    {
        auto dim = threePoint(KcGePoint3d(5, 5, 0));
        EXPECT_EQ(dim->recomputeDimBlock(true, false), Kcad::eOk);
        return angularTestBlock(*dim).textContents;
    }
    // The angle that a chord of length `chord` subtends on a circle.
    static double chordAngle(double chord, double radius)
    {
        return std::acos(1.0 - chord * chord / (2 * radius * radius));
    }
    static KcGePoint3d polar(const KcGePoint3d& base, double angle, double distance)
    {
        return KcGePoint3d(base.x + distance * std::cos(angle), base.y + distance * std::sin(angle), base.z);
    }
    // Arc pieces merged into the sweep they cover: the first start and last end.
    static bool coversFromTo(const AngularSeenBlock& seen, double from, double to)
    {
        bool start = false;
        bool end = false;
        for (const auto& arc : seen.arcs) {
            start = start || std::fabs(std::remainder(arc.start - from, 2 * kAngularTestPi)) < 0.1;
            end = end || std::fabs(std::remainder(arc.end - to, 2 * kAngularTestPi)) < 0.1;
        }
        return start && end;
    }
};

TEST_F(AngularLayout, ThreePointSideOfTheArcPointChoosesTheSweep)
{
    struct Case
    {
        KcGePoint3d arcPoint;
        double measured, from, to;
        const char* degrees;
    } cases[] = {
        {{-5, -5, 0}, 3 * kAngularTestPi / 2, kAngularTestPi / 2, 0.0, "270"},
        {{5, 5, 0}, kAngularTestPi / 2, 0.0, kAngularTestPi / 2, "90"},
    };
    for (const auto& c : cases) {
        auto dim = threePoint(c.arcPoint);
        ASSERT_EQ(dim->recomputeDimBlock(true, false), Kcad::eOk);
        const AngularSeenBlock seen = angularTestBlock(*dim);
        EXPECT_NE(seen.textContents.find(c.degrees), std::string::npos) << seen.textContents;
        EXPECT_EQ(seen.textContents.find("270") != std::string::npos, c.measured > kAngularTestPi);
        ASSERT_FALSE(seen.arcs.empty());
        EXPECT_TRUE(coversFromTo(seen, c.from, c.to)) << c.arcPoint.x;
        ASSERT_EQ(seen.points.size(), 3u);
        EXPECT_EQ(seen.points[0], KcGePoint3d(10, 0, 0));
        EXPECT_EQ(seen.points[1], KcGePoint3d(0, 10, 0));
        EXPECT_EQ(seen.points[2], KcGePoint3d(0, 0, 0));
        // The text sits in the middle of the arc.
        const double mid = c.from + c.measured / 2;
        const double r = std::sqrt(50.0);
        EXPECT_NEAR(dim->textPosition().x, r * std::cos(mid), 1e-9);
        EXPECT_NEAR(dim->textPosition().y, r * std::sin(mid), 1e-9);
    }
}

TEST_F(AngularLayout, TwoLineSectorBetweenBackwardExtensions)
{
    auto dim = twoLine(KcGePoint3d(-5, -5, 0));
    ASSERT_EQ(dim->recomputeDimBlock(true, false), Kcad::eOk);
    const AngularSeenBlock seen = angularTestBlock(*dim);
    EXPECT_NE(seen.textContents.find("90"), std::string::npos) << seen.textContents;
    EXPECT_TRUE(coversFromTo(seen, kAngularTestPi, 3 * kAngularTestPi / 2));
    EXPECT_EQ(seen.points.size(), 4u);
    const double r = std::sqrt(50.0);
    EXPECT_NEAR(dim->textPosition().x, -5.0, 1e-9);
    EXPECT_NEAR(dim->textPosition().y, -5.0, 1e-9);
    EXPECT_NEAR(std::hypot(dim->textPosition().x, dim->textPosition().y), r, 1e-9);
    EXPECT_TRUE(seen.allFinite);
}

TEST_F(AngularLayout, TwoLineParallelLinesLeaveTheBlockEmpty)
{
    auto dim = std::make_unique<KcDb2LineAngularDimension>(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0),
                                                           KcGePoint3d(0, 3, 0), KcGePoint3d(10, 3, 0),
                                                           KcGePoint3d(5, 5, 0));
    dim->setDimensionStyle(database->dimstyle());
    dim->recomputeDimBlock(true, false);
    EXPECT_EQ(angularTestBlock(*dim).entities, 0);
}

TEST_F(AngularLayout, ArcCrossingADefiningLineDropsThatExtensionLine)
{
    // The arc of radius 5 around (0, 0) crosses both lines, which start at 1.
    auto crossing = twoLine(KcGePoint3d(3, 4, 0));
    ASSERT_EQ(crossing->recomputeDimBlock(true, false), Kcad::eOk);
    const AngularSeenBlock crossed = angularTestBlock(*crossing);
    // Lines from the extension layer (DIMCLRE is by block by default; the
    // arrowheads are solids), so any line here is an extension line.
    EXPECT_TRUE(crossed.lines.empty());
    // An arc inside the lines' start points needs both extension lines.
    auto inside = std::make_unique<KcDb2LineAngularDimension>(KcGePoint3d(5, 0, 0), KcGePoint3d(10, 0, 0),
                                                              KcGePoint3d(0, 5, 0), KcGePoint3d(0, 10, 0),
                                                              KcGePoint3d(2, 2, 0));
    inside->setDimensionStyle(database->dimstyle());
    inchSizes(*inside);
    ASSERT_EQ(inside->recomputeDimBlock(true, false), Kcad::eOk);
    EXPECT_EQ(angularTestBlock(*inside).lines.size(), 2u);
}

TEST_F(AngularLayout, UserMovedTextGoesBackToTheMiddleOfTheArc)
{
    auto dim = threePoint(KcGePoint3d(5, 5, 0));
    for (int run = 0; run < 2; ++run) {
        dim->setTextPosition(KcGePoint3d(40, -3, 0));
        ASSERT_EQ(dim->recomputeDimBlock(true, false), Kcad::eOk);
        EXPECT_NEAR(dim->textPosition().x, 5.0, 1e-9);
        EXPECT_NEAR(dim->textPosition().y, 5.0, 1e-9);
    }
}

TEST_F(AngularLayout, ThreePointReflexSideSwapsTheSuppressedExtensionLine)
{
    auto dim = threePoint(KcGePoint3d(-5, -5, 0));
    dim->setDimse1(true);
    ASSERT_EQ(dim->recomputeDimBlock(true, false), Kcad::eOk);
    const AngularSeenBlock seen = angularTestBlock(*dim);
    ASSERT_EQ(seen.lines.size(), 1u);
    // The line left runs along the first ray (y = 0), from the first point.
    EXPECT_NEAR(seen.lines[0].start.y, 0.0, 1e-12);
    EXPECT_NEAR(seen.lines[0].end.y, 0.0, 1e-12);
}

TEST_F(AngularLayout, EntitiesTakeTheirColoursAndLineweights)
{
    auto dim = threePoint(KcGePoint3d(5, 5, 0));
    KcCmColor color;
    color.setColorIndex(1);
    dim->setDimclrd(color);
    color.setColorIndex(2);
    dim->setDimclre(color);
    color.setColorIndex(3);
    dim->setDimclrt(color);
    dim->setDimlwd(KcDb::kLnWt030);
    dim->setDimlwe(KcDb::kLnWt050);
    dim->setLineWeight(KcDb::kLnWt013);
    dim->setDimgap(-0.09);
    ASSERT_EQ(dim->recomputeDimBlock(true, false), Kcad::eOk);
    const AngularSeenBlock seen = angularTestBlock(*dim);
    ASSERT_FALSE(seen.arcs.empty());
    for (const auto& arc : seen.arcs) {
        EXPECT_EQ(arc.color, 1);
        EXPECT_EQ(arc.weight, 30);
    }
    int extension = 0;
    int frame = 0;
    for (const auto& line : seen.lines) {
        if (line.color == 2 && line.weight == 50)
            ++extension;
        if (line.color == 1 && line.weight == 30)
            ++frame;
    }
    EXPECT_EQ(extension, 2);
    EXPECT_EQ(frame, 4); // the negative gap frames the text
    ASSERT_EQ(seen.points.size(), 3u);
    for (int color : seen.pointColors)
        EXPECT_EQ(color, 2);
    EXPECT_EQ(seen.texts, 1);
    EXPECT_EQ(seen.textColor, 3);
    EXPECT_EQ(seen.textWeight, 13);
}

TEST_F(AngularLayout, DegenerateInputWritesOnlyFiniteEntities)
{
    // The arc point on the vertex: no radius, so no arc.
    auto zero = threePoint(KcGePoint3d(0, 0, 0));
    zero->recomputeDimBlock(true, false);
    const AngularSeenBlock zeroSeen = angularTestBlock(*zero);
    EXPECT_TRUE(zeroSeen.allFinite);
    EXPECT_TRUE(zeroSeen.arcs.empty());
    EXPECT_EQ(zeroSeen.texts, 1);
    EXPECT_EQ(zeroSeen.points.size(), 3u);
    EXPECT_EQ(zeroSeen.lines.size(), 2u);

    // The first defining point on the vertex.
    KcDb3PointAngularDimension onVertex(KcGePoint3d(0, 0, 0), KcGePoint3d(0, 0, 0), KcGePoint3d(0, 10, 0),
                                        KcGePoint3d(5, 5, 0));
    onVertex.setDimensionStyle(database->dimstyle());
    inchSizes(onVertex);
    onVertex.recomputeDimBlock(true, false);
    EXPECT_TRUE(angularTestBlock(onVertex).allFinite);

    // A style whose numbers are all 0.
    auto unscaled = twoLine(KcGePoint3d(5, 5, 0));
    unscaled->setDimscale(0.0);
    unscaled->recomputeDimBlock(true, false);
    EXPECT_TRUE(angularTestBlock(*unscaled).allFinite);
}

TEST_F(AngularLayout, TwoLineArcPointOnALineKeepsTheLinesRays)
{
    auto dim = twoLine(KcGePoint3d(5, 0, 0));
    ASSERT_EQ(dim->recomputeDimBlock(true, false), Kcad::eOk);
    const AngularSeenBlock seen = angularTestBlock(*dim);
    // Rays 0 and pi/2; the point on the start ray counts as outside the
    // quarter, so the arc runs the long way from pi/2 to 0.
    EXPECT_TRUE(coversFromTo(seen, kAngularTestPi / 2, 0.0));
    EXPECT_NE(seen.textContents.find("90"), std::string::npos) << seen.textContents;
}

// The quarter arc of radius sqrt(50) from (10, 0) to (0, 10): a text wider
// than the chord between the arrowheads' inner ends does not fit. The text's
// extent is its measured width, or with DIMTIH set its measured height, plus
// the gap on each side. Four decimals make the text long and low.
TEST_F(AngularLayout, FittingComparesTheRoomWithTheTextExtent)
{
    const double r = std::sqrt(50.0);
    const double a = 0.18;
    const double phi1 = chordAngle(a, r);
    const double room = 2 * r * std::sin(kAngularTestPi / 4 - phi1);
    auto longText = [&] {
        auto dim = threePoint(KcGePoint3d(5, 5, 0));
        dim->setDimadec(4);
        return dim;
    };
    std::string contents;
    {
        auto dim = longText();
        ASSERT_EQ(dim->recomputeDimBlock(true, false), Kcad::eOk);
        contents = angularTestBlock(*dim).textContents;
    }
    const Box unit = measuredBox(contents, 1.0, 0.0);
    const double widthPerHeight = 2 * unit.bx;
    const double heightPerHeight = 2 * unit.by;
    ASSERT_GT(heightPerHeight, 0.0);
    struct Case
    {
        bool tih;
        int tmove;
        double height;
        bool outside;
    } cases[] = {
        {false, 0, (room + 0.01 - 0.18) / widthPerHeight, true},
        {false, 0, (room - 0.01 - 0.18) / widthPerHeight, false},
        {false, 1, (room + 0.01 - 0.18) / widthPerHeight, false},
        // Horizontal text wider than the room but low enough fits.
        {true, 0, (room + 0.5 - 0.18) / widthPerHeight, false},
        {false, 0, (room + 0.5 - 0.18) / widthPerHeight, true},
        {true, 0, (room + 0.01 - 0.18) / heightPerHeight, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "DIMTIH " << c.tih << " DIMTMOVE " << c.tmove << " DIMTXT " << c.height);
        auto dim = longText();
        dim->setDimtxt(c.height);
        dim->setDimtih(c.tih);
        dim->setDimtmove(c.tmove);
        ASSERT_EQ(dim->recomputeDimBlock(true, false), Kcad::eOk);
        const AngularSeenBlock seen = angularTestBlock(*dim);
        ASSERT_EQ(seen.textContents, contents);
        const Box box = measuredBox(contents, c.height, 0.09);
        EXPECT_EQ((c.tih ? 2 * box.by : 2 * box.bx) > room, c.outside || c.tmove != 0);
        if (c.tih) {
            EXPECT_GT(2 * box.bx, room);
        }
        const KcGePoint3d t = dim->textPosition();
        if (c.outside) {
            // Half the box beyond the arc point a chord of sqrt(2) arrow
            // sizes before the start ray.
            const KcGePoint3d l0 = polar(KcGePoint3d(0, 0, 0), -std::acos(1 - a * a / (r * r)), r);
            EXPECT_NEAR(t.distanceTo(l0), box.bx, 1e-9);
            EXPECT_LT(t.y, 0.0);
        } else {
            EXPECT_NEAR(t.x, 5.0, 1e-9);
            EXPECT_NEAR(t.y, 5.0, 1e-9);
        }
        if (c.tmove != 0) {
            // The arrowheads stay inside: the arc runs from the first
            // arrowhead's inner end to the second's, with no stubs beyond.
            ASSERT_FALSE(seen.arcs.empty());
            EXPECT_NEAR(seen.arcs.front().start, phi1, 1e-12);
            EXPECT_NEAR(seen.arcs.back().end, kAngularTestPi / 2 - phi1, 1e-12);
            for (const auto& arc : seen.arcs) {
                EXPECT_GE(arc.start, phi1 - 1e-12);
                EXPECT_LE(arc.end, kAngularTestPi / 2 - phi1 + 1e-12);
            }
        }
    }
}

TEST_F(AngularLayout, BoxAcrossTheArcCutsItAtTheCrossings)
{
    const double r = std::sqrt(50.0);
    const double phi1 = chordAngle(0.18, r);
    auto dim = threePoint(KcGePoint3d(5, 5, 0));
    dim->setDimgap(0.5);
    ASSERT_EQ(dim->recomputeDimBlock(true, false), Kcad::eOk);
    const AngularSeenBlock seen = angularTestBlock(*dim);
    // The box lies along the arc at its middle: the arc leaves through the
    // box's ends, half the box's width from the middle along the chord.
    const Box box = measuredBox(seen.textContents, 0.18, 0.5);
    const double half = std::asin(box.bx / r);
    ASSERT_EQ(seen.arcs.size(), 2u);
    EXPECT_NEAR(seen.arcs[0].start, phi1, 1e-12);
    EXPECT_NEAR(seen.arcs[0].end, kAngularTestPi / 4 - half, 1e-12);
    EXPECT_NEAR(seen.arcs[1].start, kAngularTestPi / 4 + half, 1e-12);
    EXPECT_NEAR(seen.arcs[1].end, kAngularTestPi / 2 - phi1, 1e-12);

    // Text above the arc: a negative gap lifts the text by its half height
    // and twice the gap, so the box, |gap| larger than the text, stays clear
    // of the arc, which is left whole between the arrowheads.
    dim->setDimgap(-0.5);
    dim->setDimtad(1);
    ASSERT_EQ(dim->recomputeDimBlock(true, false), Kcad::eOk);
    const AngularSeenBlock above = angularTestBlock(*dim);
    const Box aboveBox = measuredBox(above.textContents, 0.18, 0.5);
    const double lift = 0.09 + 1.0;
    EXPECT_NEAR(dim->textPosition().distanceTo(KcGePoint3d(0, 0, 0)), r + lift, 1e-9);
    EXPECT_GT(r + lift - aboveBox.by, r);
    ASSERT_EQ(above.arcs.size(), 1u);
    EXPECT_NEAR(above.arcs[0].start, phi1, 1e-12);
    EXPECT_NEAR(above.arcs[0].end, kAngularTestPi / 2 - phi1, 1e-12);
}

TEST_F(AngularLayout, TadTwoPutsHorizontalTextCornerAnUnscaledGapOutside)
{
    auto dim = threePoint(KcGePoint3d(-5, -5, 0));
    dim->setDimtih(true);
    dim->setDimtad(2);
    dim->setDimscale(2.0);
    dim->setDimtxt(0.09);
    dim->setDimasz(0.09);
    ASSERT_EQ(dim->recomputeDimBlock(true, false), Kcad::eOk);
    const AngularSeenBlock seen = angularTestBlock(*dim);
    ASSERT_EQ(seen.texts, 1);
    // The box holds the scaled gap; its upper right corner sits on the
    // middle ray, the unscaled gap outside the arc.
    const Box box = measuredBox(seen.textContents, 0.18, 0.18);
    const double m = std::sqrt(50.0) + 0.09;
    const KcGePoint3d t = dim->textPosition();
    EXPECT_NEAR(t.x + box.bx, m * std::cos(5 * kAngularTestPi / 4), 1e-9);
    EXPECT_NEAR(t.y + box.by, m * std::sin(5 * kAngularTestPi / 4), 1e-9);
    EXPECT_NEAR(seen.textLocation.x, t.x, 1e-12);
    EXPECT_NEAR(seen.textLocation.y, t.y, 1e-12);
    EXPECT_EQ(seen.arcs.size(), 1u);
}

TEST_F(AngularLayout, HorizontalOutsideTextLeaderRunsLeftAboveHalfTurn)
{
    auto dim = twoLine(KcGePoint3d(-5, -5, 0));
    KcCmColor color;
    color.setColorIndex(1);
    dim->setDimclrd(color);
    color.setColorIndex(2);
    dim->setDimclre(color);
    // A text twice as wide as the arc is long.
    const double height = 2 * kAngularTestPi / 2 * std::sqrt(50.0) / (2 * measuredBox(defaultContents(), 1, 0).bx);
    dim->setDimtxt(height);
    dim->setDimtoh(true);
    ASSERT_EQ(dim->recomputeDimBlock(true, false), Kcad::eOk);
    const AngularSeenBlock seen = angularTestBlock(*dim);
    std::vector<AngularSeenLine> leaders = seen.linesOfColor(1);
    ASSERT_EQ(leaders.size(), 1u);
    // The arc runs from pi: the leader starts on it a chord of sqrt(2)
    // arrow sizes before, runs one arrow size to the left, and the text's
    // middle is half the box further left.
    const double r = std::sqrt(50.0);
    const double a = 0.18;
    const KcGePoint3d l0 = polar(KcGePoint3d(0, 0, 0), kAngularTestPi - std::acos(1 - a * a / (r * r)), r);
    const KcGePoint3d l1(l0.x - a, l0.y, 0.0);
    EXPECT_NEAR(leaders[0].start.distanceTo(l0), 0.0, 1e-9);
    EXPECT_NEAR(leaders[0].end.distanceTo(l1), 0.0, 1e-9);
    const Box box = measuredBox(seen.textContents, height, 0.09);
    EXPECT_NEAR(dim->textPosition().x, l1.x - box.bx, 1e-9);
    EXPECT_NEAR(dim->textPosition().y, l1.y, 1e-9);
    EXPECT_NEAR(seen.textRotation, 0.0, 1e-12);

    // Text above the line: lifted by the clearance, and the leader runs on
    // under the whole box.
    dim->setDimtad(1);
    ASSERT_EQ(dim->recomputeDimBlock(true, false), Kcad::eOk);
    const AngularSeenBlock above = angularTestBlock(*dim);
    leaders = above.linesOfColor(1);
    ASSERT_EQ(leaders.size(), 1u);
    EXPECT_NEAR(leaders[0].start.distanceTo(l0), 0.0, 1e-9);
    EXPECT_NEAR(leaders[0].end.distanceTo(KcGePoint3d(l1.x - 2 * box.bx, l1.y, 0.0)), 0.0, 1e-9);
    EXPECT_NEAR(dim->textPosition().x, l1.x - box.bx, 1e-9);
    EXPECT_NEAR(dim->textPosition().y, l1.y + height / 2 + 0.09, 1e-9);
}

TEST_F(AngularLayout, ZeroClearanceKeepsOutsideTextAtTheShortLeader)
{
    auto dim = threePoint(KcGePoint3d(5, 5, 0));
    KcCmColor color;
    color.setColorIndex(1);
    dim->setDimclrd(color);
    dim->setDimgap(0.0);
    dim->setDimtxt(0.0);
    dim->setDimtoh(true);
    dim->setDimtad(1);
    ASSERT_EQ(dim->recomputeDimBlock(true, false), Kcad::eOk);
    const AngularSeenBlock seen = angularTestBlock(*dim);
    std::vector<AngularSeenLine> leaders = seen.linesOfColor(1);
    ASSERT_EQ(leaders.size(), 1u);
    // The short leader of one arrow size to the right, not extended under
    // the text, whose middle is half its box beyond the leader's end (a text
    // of height 0 measures nothing).
    const double r = std::sqrt(50.0);
    const double a = 0.18;
    const KcGePoint3d l0 = polar(KcGePoint3d(0, 0, 0), -std::acos(1 - a * a / (r * r)), r);
    EXPECT_NEAR(leaders[0].start.distanceTo(l0), 0.0, 1e-9);
    EXPECT_NEAR(leaders[0].end.distanceTo(KcGePoint3d(l0.x + a, l0.y, 0.0)), 0.0, 1e-9);
    const Box box = measuredBox(seen.textContents, 0.0, 0.0);
    EXPECT_NEAR(dim->textPosition().x, leaders[0].end.x + box.bx, 1e-9);
    EXPECT_NEAR(dim->textPosition().y, leaders[0].end.y, 1e-9);
}

TEST_F(AngularLayout, NegativeGapFramesTheTextAGapWider)
{
    auto dim = threePoint(KcGePoint3d(5, 5, 0));
    KcCmColor color;
    color.setColorIndex(1);
    dim->setDimclrd(color);
    dim->setDimgap(-0.09);
    ASSERT_EQ(dim->recomputeDimBlock(true, false), Kcad::eOk);
    const AngularSeenBlock seen = angularTestBlock(*dim);
    ASSERT_NEAR(dim->textPosition().x, 5.0, 1e-9);
    ASSERT_NEAR(dim->textPosition().y, 5.0, 1e-9);
    // The frame is the box around the text turned along the arc (-pi/4).
    const Box box = measuredBox(seen.textContents, 0.18, 0.09);
    const double c = std::cos(-kAngularTestPi / 4);
    const double s = std::sin(-kAngularTestPi / 4);
    auto corner = [&](double x, double y) { return KcGePoint3d(5 + x * c - y * s, 5 + x * s + y * c, 0.0); };
    const KcGePoint3d k[4] = {corner(-box.bx, box.by), corner(box.bx, box.by), corner(-box.bx, -box.by),
                              corner(box.bx, -box.by)};
    const int edges[4][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}};
    const std::vector<AngularSeenLine> frame = seen.linesOfColor(1);
    ASSERT_EQ(frame.size(), 4u);
    for (const auto& edge : edges) {
        const KcGePoint3d& p = k[edge[0]];
        const KcGePoint3d& q = k[edge[1]];
        const bool found = std::any_of(frame.begin(), frame.end(), [&](const AngularSeenLine& line) {
            return (line.start.distanceTo(p) < 1e-9 && line.end.distanceTo(q) < 1e-9) ||
                   (line.start.distanceTo(q) < 1e-9 && line.end.distanceTo(p) < 1e-9);
        });
        EXPECT_TRUE(found) << edge[0] << "-" << edge[1];
    }
}

TEST_F(AngularLayout, DefinitionPointsTakeTheCurrentLineweight)
{
    auto dim = threePoint(KcGePoint3d(5, 5, 0));
    ASSERT_EQ(dim->recomputeDimBlock(true, false), Kcad::eOk);
    const AngularSeenBlock seen = angularTestBlock(*dim);
    ASSERT_EQ(seen.pointWeights.size(), 3u);
    for (int weight : seen.pointWeights)
        EXPECT_EQ(weight, int(DimCurrentLineWeight()));
}

