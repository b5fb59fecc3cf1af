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
#include "KcDbLine.h"
#include "KcDbMText.h"
#include "KcDbObjectPointer.h"
#include "KcDbPoint.h"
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

class AngularLayout : public NewDrawingTest
{
protected:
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

TEST_F(AngularLayout, TextTooWideForTheArcMovesOutsideOnlyWithTmoveZero)
{
    const double r = std::sqrt(50.0);
    for (int tmove : {0, 1}) {
        auto dim = threePoint(KcGePoint3d(5, 5, 0));
        dim->setDimgap(6.0); // a box of 12 against a chord of about 10
        dim->setDimtmove(tmove);
        ASSERT_EQ(dim->recomputeDimBlock(true, false), Kcad::eOk);
        const KcGePoint3d t = dim->textPosition();
        if (tmove == 0) {
            EXPECT_GT(std::fabs(t.x - 5.0) + std::fabs(t.y - 5.0), 1.0);
        } else {
            EXPECT_NEAR(t.x, r * std::cos(kAngularTestPi / 4), 1e-9);
            EXPECT_NEAR(t.y, r * std::sin(kAngularTestPi / 4), 1e-9);
        }
    }
}

TEST_F(AngularLayout, BoxAcrossTheArcCutsItAtTheCrossings)
{
    auto dim = threePoint(KcGePoint3d(5, 5, 0));
    dim->setDimgap(0.5);
    ASSERT_EQ(dim->recomputeDimBlock(true, false), Kcad::eOk);
    const AngularSeenBlock seen = angularTestBlock(*dim);
    ASSERT_EQ(seen.arcs.size(), 2u);
    // The inner ends lie on the box: half size 0.5 plus the measured text,
    // turned by the text direction -pi/4 around (5, 5).
    const double r = std::sqrt(50.0);
    for (double angle : {seen.arcs[0].end, seen.arcs[1].start}) {
        const double x = r * std::cos(angle) - 5.0;
        const double y = r * std::sin(angle) - 5.0;
        const double c = std::cos(-kAngularTestPi / 4);
        const double s = std::sin(-kAngularTestPi / 4);
        const double bx = x * c + y * s;
        const double by = -x * s + y * c;
        EXPECT_NEAR(std::max(std::fabs(bx), std::fabs(by)), 0.5, 1e-2) << angle;
    }
    // Text above the arc leaves the arc whole.
    dim->setDimtad(1);
    ASSERT_EQ(dim->recomputeDimBlock(true, false), Kcad::eOk);
    EXPECT_EQ(angularTestBlock(*dim).arcs.size(), 1u);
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
    // The text's box half sizes are the gap (scaled) plus half the text.
    const KcGePoint3d t = dim->textPosition();
    EXPECT_LT(t.x, 0.0);
    EXPECT_LT(t.y, 0.0);
    const double r = std::sqrt(50.0);
    const double m = r + 0.09;
    // The upper right corner sits at r + |DIMGAP| along the text direction:
    // the text is moved so that T + (bx, by) is that point.
    const double cornerX = -m * std::cos(kAngularTestPi / 4);
    const double cornerY = -m * std::sin(kAngularTestPi / 4);
    const double bx = cornerX - t.x;
    const double by = cornerY - t.y;
    EXPECT_GE(bx, 0.18 - 1e-9);
    EXPECT_NEAR(bx, by, 0.3);
    EXPECT_EQ(seen.texts, 1);
}

TEST_F(AngularLayout, HorizontalOutsideTextLeaderRunsLeftAboveHalfTurn)
{
    auto dim = twoLine(KcGePoint3d(-5, -5, 0));
    KcCmColor color;
    color.setColorIndex(1);
    dim->setDimclrd(color);
    color.setColorIndex(2);
    dim->setDimclre(color);
    dim->setDimgap(6.0);
    dim->setDimtoh(true);
    ASSERT_EQ(dim->recomputeDimBlock(true, false), Kcad::eOk);
    const AngularSeenBlock seen = angularTestBlock(*dim);
    int leaders = 0;
    for (const auto& line : seen.lines) {
        if (line.color != 1)
            continue;
        ++leaders;
        EXPECT_LT(line.end.x, line.start.x);
        EXPECT_NEAR(line.end.y, line.start.y, 1e-12);
    }
    EXPECT_EQ(leaders, 1);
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
    std::vector<AngularSeenLine> leaders;
    for (const auto& line : seen.lines) {
        if (line.color == 1)
            leaders.push_back(line);
    }
    ASSERT_EQ(leaders.size(), 1u);
    // The short leader of one arrow size, not extended; the empty text sits
    // at its end.
    EXPECT_NEAR(std::hypot(leaders[0].end.x - leaders[0].start.x, leaders[0].end.y - leaders[0].start.y), 0.18,
                1e-9);
    EXPECT_NEAR(dim->textPosition().x, leaders[0].end.x, 1e-9);
    EXPECT_NEAR(dim->textPosition().y, leaders[0].end.y, 1e-9);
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
