/*
 * Tests GraphUnitOpt's GPU builders through a KeepingBuilder, which collects each unit it files in
 * a list the tests can read. Every test draws primitives through the shared builder and reads that
 * list: a unit's kind, its uiFlag bits and its box, and the buffer objects of its chain with their
 * vertex counts. Units are freed with dropReceived, which also restarts the entity, between cases
 * and in TearDown before the display is released. Linetype cases are set through the display
 * parameters, which the builder reads by pointer, so a change to param takes effect on the next
 * draw call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "GraphUnitOpt.h"
#include "KyKeepingBuilder.h"
#include "KcGeMatrix3d.h"
#include "KcGeVector3d.h"
#include "KernelData.h"
#include "Ky3d.h"
#include "KyDashedLine.h"
#include "KyDisplay.h"
#include "KyDisplayParam.h"
#include "KyNumeric.h"
#include "KyTmpGraphUnitCount.h"
#include "KyVBOFormats.h"
#include "KyVBOObject.h"
#include "KyViewData.h"
#include "SpaceData.h"
#include "entities/stuODDrawingEntityGLExchangeData.h"
#include "KyUnitObjects.h"

namespace
{
using Unit = SpaceData::stuGraphUnit;
// The uiFlag bit these tests read as a line filed whole into the layer's line pool, not as its own
// dashed buffer object.
constexpr uint32_t kSimplifiedLine = 0x10000;


// A linetype of a case: its dash pattern, complex units or not, its longest
// gap, and what the case expects.
struct PatternCase
{
    // Label shown through SCOPED_TRACE when a check in this case fails.
    const char* what;
    // Dash lengths in drawing units; the cases write gaps as negative entries, e.g. {2.0, -gap}.
    std::vector<double> dash;
    // When set, usePattern leaves one default complex unit, so the complex list is not empty.
    bool complex;
    // Copied into dMaxSpace, the value the builder compares with the visibility threshold.
    double gap;
    // What this means depends on the test: a simplified line for plain lines, dash pieces as plain
    // segments for ellipses.
    bool expected;
};

// The GPU builders over a new display; the view scale makes one drawing unit
// about 4295 logical units, so a gap of 1 shows and one of 0.9 does not.
class VboPrimitives : public ::testing::Test
{
protected:
    // The builder keeps a pointer to param, so later edits to param reach every draw call without
    // being set again.
    void SetUp() override { builder.SetDisplayParam(&param); }
    // The units give their ranges back before the store goes.
    void TearDown() override
    {
        // Must run before Release, since freeing a unit hands its ranges back to pools owned by
        // the display.
        dropReceived();
        KyDisplay::Release(handle);
    }

    std::vector<Unit*>& received() { return builder.received; }
    // Frees the units received so far and starts a new entity, whose units
    // are no longer chained behind them.
    void dropReceived()
    {
        for (Unit* unit : received())
            GraphUnitOpt::FreeGraphUnitStatic(unit);
        received().clear();
        builder.ReInitOptEnt(0);
    }
    double viewScale() const
    {
        // DlongToLlongDouble(1.0) gives the logical length of one drawing unit; dividing a logical
        // threshold by it turns it into drawing units.
        return static_cast<KyDisplay::stuDisplayHandle*>(handle)->pViewData->DlongToLlongDouble(1.0);
    }
    // The buffer objects of a unit's chain, head first.
    static std::vector<KyVBOObject*> objectsOf(const Unit* unit) { return unitObjects(unit); }
    static uint32_t vertexCount(const KyVBOObject* object)
    {
        // The range size divided by the pool's stride gives the vertex count.
        return object->range->size / object->range->pool->stride;
    }
    // The display parameters take the case's linetype.
    void usePattern(const PatternCase& c)
    {
        param.aryDash = c.dash;
        param.dMaxSpace = c.gap;
        // Cleared first so that a complex list left by an earlier case cannot carry over into a
        // plain one.
        param.aryComplexUnit.clear();
        if (c.complex)
            param.aryComplexUnit.resize(1);
    }
    // Draws a circle of radius 10 or a quarter of it at the origin, expects
    // one unit of one object, tells whether it holds dash pieces (plain
    // segments) or the dispersed curve (one polyline), and drops it.
    void expectCurveObject(bool circle, bool segments, size_t minVertices = 0)
    {
        if (circle)
            builder.circle(KcGePoint3d(0, 0, 0), 10.0);
        else
            builder.Arc(KcGePoint3d(0, 0, 0), 10.0, 0.0, std::acos(-1.0) / 2);
        // A failed ASSERT here returns from the helper before dropReceived, so later cases would
        // also see the leftover unit.
        ASSERT_EQ(received().size(), 1u);
        const std::vector<KyVBOObject*> objects = objectsOf(received().back());
        ASSERT_EQ(objects.size(), 1u);
        // Plain segments and the chain are separate classes, so exactly one of these two checks
        // expects a match.
        EXPECT_EQ(dynamic_cast<KyVBOV3F_LINES*>(objects[0]) != nullptr, segments);
        EXPECT_EQ(dynamic_cast<KyVBOV3F_LINES_CHAIN*>(objects[0]) != nullptr, !segments);
        EXPECT_GE(vertexCount(objects[0]), minVertices);
        dropReceived();
    }
    // Sets only the dashes and the longest gap; any complex units stay as they were.
    void dashed(std::vector<double> pattern, double longestGap)
    {
        param.aryDash = std::move(pattern);
        param.dMaxSpace = longestGap;
    }

    // handle is declared before builder, so it is initialized first and builder is built over a
    // display that already exists.
    void* handle = KyDisplay::InitDisplay(nullptr);
    Ky::stuDisplayParam param;
    KeepingBuilder builder{handle};
};

TEST_F(VboPrimitives, LinesAreDashedOnlyWhenTheLongestGapShows)
{
    // Expected: a continuous line, simplified into the layer's line pool.
    const double threshold = GraphUnitOpt::c_dMinLineTypeSpace / viewScale();
    // The two dashed cases sit either side of the threshold: a gap 0.1% below it is still drawn as
    // a plain line, and a gap equal to it gives dashes.
    const std::vector<PatternCase> cases = {
        {"no pattern", {}, false, 0.0, true},
        {"gap just below the threshold", {2.0, -threshold * 0.999}, false, threshold * 0.999, true},
        {"gap at the threshold", {2.0, -threshold}, false, threshold, false},
        {"a complex pattern", {}, true, threshold, false},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.what);
        usePattern(c);
        if (c.complex) {
            // A dash of 2, then a gap that reaches the end and leaves its mark there.
            param.aryComplexUnit.assign(2, Ky::stuComplexLineTypeUnit());
            param.aryComplexUnit[0].length = 2.0;
            param.aryComplexUnit[1].length = -threshold;
        }
        builder.Line(KcGePoint2d(0, 0), KcGePoint2d(20, 0));
        ASSERT_EQ(received().size(), 1u);
        const Unit* unit = received().back();
        EXPECT_EQ(unit->kind(), uint32_t(SpaceData::kOpenGLObject));
        EXPECT_EQ((unit->uiFlag & kSimplifiedLine) != 0, c.expected);
        if (!c.expected) {
            const std::vector<KyVBOObject*> objects = objectsOf(unit);
            ASSERT_EQ(objects.size(), 1u);
            // Pieces of (2, -gap) over 20 units: dashes at 0, 2 + gap, ...
            EXPECT_EQ(vertexCount(objects[0]) % 2, 0u);
            // More than one segment, so the 20-unit line really was cut into pieces rather than
            // drawn whole.
            EXPECT_GT(vertexCount(objects[0]), 2u);
        }
        dropReceived();
    }
}

TEST_F(VboPrimitives, SingleLinesStopAtTheRegenerationLimitAndHiddenPrimitivesBuildNothing)
{
    {
        // Line counting is active only while this object lives; it guards the count that the next
        // line sets.
        KyTmpGraphUnitCount scope;
        // Starts the count one below the limit, so the next line is the last one allowed and the
        // line after it is refused.
        KernelData::get().lineUnitCount = GraphUnitOpt::c_iMaxSingleLineCount - 1;
        builder.Line(KcGePoint2d(0, 0), KcGePoint2d(1, 1));
        EXPECT_EQ(received().size(), 1u) << "the 3,500,000th line";
        builder.Line(KcGePoint2d(0, 0), KcGePoint2d(1, 1));
        EXPECT_EQ(received().size(), 1u) << "the 3,500,001st line";
        builder.circle(KcGePoint3d(0, 0, 0), 5.0);
        EXPECT_EQ(received().size(), 2u) << "other primitives are not counted";
    }
    // received() is not cleared in this test, so the expected sizes add up: 1, then 1 again, then
    // 2 with the circle, then 3.
    builder.Line(KcGePoint2d(0, 0), KcGePoint2d(1, 1));
    EXPECT_EQ(received().size(), 3u) << "outside the scope nothing is counted";

    // With the line property hidden, none of the fifteen calls below adds a unit, so the count
    // stays at 3.
    param.lineGraphProperty.uiIsVisible = 0;
    KcArray<KcGePoint2d> outline;
    outline.append(KcGePoint2d(0, 0));
    outline.append(KcGePoint2d(1, 0));
    outline.append(KcGePoint2d(1, 1));
    KcArray<Ky::stuLineSeg> segments;
    segments.append({0, 0, 1, 1});
    GraphUnitOpt::stuLoop loop;
    loop.aryPoints = outline;
    builder.Line(KcGePoint2d(0, 0), KcGePoint2d(1, 1));
    builder.Lines(outline, false, false);
    builder.Lines3d_VBO({KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0)}, false, false);
    builder.Arc(KcGePoint3d(0, 0, 0), 5.0, 0.0, 1.0);
    builder.circle(KcGePoint3d(0, 0, 0), 5.0);
    builder.Ellipse(KcGePoint2d(0, 0), 5.0, 2.0, 0.0);
    builder.Point(KcGePoint3d(0, 0, 0));
    builder.xLine_VBO(KcGePoint3d(0, 0, 0), KcGeVector3d(1, 0, 0), 1);
    builder.PatternFill(0, 0, 1, 1, segments);
    builder.SolidFill({loop}, 0, 0, 1, 1, false, 255, false, false);
    builder.WiepoutFill(loop, 0, 0, 1, 1, 0xFF, true);
    builder.PlLineFill(outline, 1.0, KcGePoint2d(0, 0), KcGePoint2d(1, 0), KcGePoint2d(0, 0), KcGePoint2d(1, 1),
                       true);
    builder.PlArcFill(KcGePoint2d(0, 0), 1.0, 0.0, 1.0, outline, 0.5, KcGePoint2d(0, 0), KcGePoint2d(1, 1), true);
    builder.Image(KcGePoint2d(0, 0), 2.0, 1.0, 0.0, 7);
    EXPECT_EQ(received().size(), 3u) << "a hidden primitive files nothing";
}

TEST_F(VboPrimitives, DegenerateCurvesFileNothing)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because none of these lambdas captures anything.
        void (*draw)(GraphUnitOpt&);
        size_t units;
    };
    const Case cases[] = {
        {"ellipse of minor radius 1e-11", [](GraphUnitOpt& b) { b.Ellipse(KcGePoint2d(0, 0), 5.0, 1e-11, 0.0); }, 0},
        {"ellipse of minor radius 1e-9", [](GraphUnitOpt& b) { b.Ellipse(KcGePoint2d(0, 0), 5.0, 1e-9, 0.0); }, 1},
        {"arc of radius -1", [](GraphUnitOpt& b) { b.Arc(KcGePoint3d(0, 0, 0), -1.0, 0.0, 1.0); }, 0},
        {"arc of radius 1", [](GraphUnitOpt& b) { b.Arc(KcGePoint3d(0, 0, 0), 1.0, 0.0, 1.0); }, 1},
        {"polyline of one point", [](GraphUnitOpt& b) { b.Lines_VBO({KcGePoint2d(0, 0)}, false, false); }, 0},
        {"3-D polyline of one point", [](GraphUnitOpt& b) { b.Lines3d_VBO({KcGePoint3d(0, 0, 0)}, false, false); },
         0},
        {"arc with an angle that is not a number",
         [](GraphUnitOpt& b) { b.Arc(KcGePoint3d(0, 0, 0), 1.0, std::nan(""), 1.0); }, 0},
        {"ellipse with a radius that is not a number",
         [](GraphUnitOpt& b) { b.Ellipse(KcGePoint2d(0, 0), std::nan(""), 1.0, 0.0); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.draw(builder);
        EXPECT_EQ(received().size(), c.units);
        dropReceived();
    }
}

TEST_F(VboPrimitives, DashedArcsAndCirclesFallBackToTheirDispersedForm)
{
    // Arcs of radius 10: a quarter turn is 15.7 long, the circle 62.8.
    struct Case
    {
        const char* what;
        bool circle;
        int32_t maxDashedLineNum;
        bool complex;
        double complexGap;
        bool segments;
    };
    const Case cases[] = {
        {"arc walked", false, 3000, false, 0.0, true},
        {"arc repeating more often than the maximum", false, 5, false, 0.0, false},
        {"arc whose complex gap exceeds 0.3 of its length", false, 3000, true, 5.0, false},
        {"arc whose complex gap is within 0.3 of its length", false, 3000, true, 4.0, true},
        {"circle walked", true, 3000, false, 0.0, true},
        {"circle repeating more often than the maximum", true, 20, false, 0.0, false},
        {"circle whose complex gap exceeds 0.3 of its length", true, 3000, true, 19.0, false},
    };
    // Period 2 (a dash of 1 and a gap of 1), so the quarter arc of 15.7 repeats about 8 times and
    // the circle of 62.8 about 31 times; limits of 5 and 20 fall below these and force the
    // dispersed form.
    dashed({1.0, -1.0}, 1.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        param.aryComplexUnit.clear();
        if (c.complex)
            param.aryComplexUnit.resize(1);
        // The complex cases compare this gap with 0.3 of the length: 0.3 × 15.7 = 4.71 for the
        // arc, so 5.0 exceeds it and 4.0 does not; 0.3 × 62.8 = 18.85 for the circle, so 19.0
        // exceeds it.
        param.dMaxComplexSpace = c.complexGap;
        builder.SetMaxDashedLineNum(c.maxDashedLineNum);
        expectCurveObject(c.circle, c.segments);
    }
}

TEST_F(VboPrimitives, ComplexArcsAndCirclesFileTheirPiecesOrFallBackToTheirDispersedForm)
{
    // A dash of 1 and a gap of 1 as complex units only; the arc is 15.7 long.
    param.aryDash.clear();
    param.dMaxSpace = 1.0;
    param.dMaxComplexSpace = 1.0;
    // Two units of lengths 1 and -1 give the same period of 2 as the plain dash cases, but only
    // through the complex list.
    param.aryComplexUnit.assign(2, Ky::stuComplexLineTypeUnit());
    param.aryComplexUnit[0].length = 1.0;
    param.aryComplexUnit[1].length = -1.0;
    const struct
    {
        const char* what;
        bool circle;
        int32_t maxDashedLineNum;
        bool segments;
    } cases[] = {
        {"arc walked", false, 3000, true},
        {"arc repeating more often than the maximum", false, 5, false},
        {"circle walked", true, 3000, true},
        {"circle repeating more often than the maximum", true, 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The arc repeats about 15.7 / 2 ≈ 8 times and the circle about 31, so the limits of 5 and
        // 20 are each too small and 3000 is not.
        builder.SetMaxDashedLineNum(c.maxDashedLineNum);
        // About one dash per 2 units when walked.
        expectCurveObject(c.circle, c.segments, c.segments ? 10u : 0u);
    }
}

TEST_F(VboPrimitives, EllipsesAreDashedOverTheirChordsOrDispersed)
{
    // Expected: dash pieces as plain segments, else one indexed polyline.
    const std::vector<PatternCase> cases = {
        {"no pattern", {}, false, 0.0, false},
        {"gap below the threshold", {1.0, -0.5}, false, 0.5, false},
        {"dashed", {1.0, -1.0}, false, 1.0, true},
        {"a complex pattern, laid over the chords", {}, true, 1.0, true},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.what);
        usePattern(c);
        // The ellipse with radii 20 and 10 has a perimeter of about π(90 − √3500) ≈ 96.9; the 0.3
        // rotation only turns it.
        builder.Ellipse(KcGePoint2d(0, 0), 20.0, 10.0, 0.3);
        ASSERT_EQ(received().size(), 1u);
        const std::vector<KyVBOObject*> objects = objectsOf(received().back());
        ASSERT_EQ(objects.size(), 1u);
        EXPECT_EQ(dynamic_cast<KyVBOV3F_LINES*>(objects[0]) != nullptr, c.expected);
        EXPECT_EQ(dynamic_cast<KyVBOV3F_LINES_CHAIN*>(objects[0]) != nullptr, !c.expected);
        // About 48 dashes of 1 over the ellipse's 96.9, split at some vertices;
        // a one-element complex pattern gives the chords whole.
        if (c.expected && !c.complex) {
            // 96.9 / 2 gives about 48 periods, and each dash needs at least 2 vertices, so at
            // least 96; a dash split at a chord vertex only adds more.
            EXPECT_GE(vertexCount(objects[0]), 2u * 48u);
        }
        if (c.complex) {
            EXPECT_EQ(vertexCount(objects[0]) % 2, 0u);
            EXPECT_GT(vertexCount(objects[0]), 2u);
        }
        dropReceived();
    }
}

TEST_F(VboPrimitives, PolylinesAreDashedPerSegmentOrRunningOnAndThreeDimensionalOnesNever)
{
    // Two legs of 10, so a 1-on, 1-off pattern gives about 10 dashes and more than 10 vertices in
    // total.
    const std::vector<KcGePoint2d> points = {KcGePoint2d(0, 0), KcGePoint2d(10, 0), KcGePoint2d(10, 10)};
    struct Case
    {
        const char* what;
        bool dashedPattern;
        bool continuous;
        bool threeD;
        bool manyVertices;
    };
    const Case cases[] = {
        {"no pattern", false, false, false, false},
        {"pattern restarting at each vertex", true, false, false, true},
        {"pattern running on", true, true, false, true},
        {"3-D polyline with a pattern", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.dashedPattern)
            dashed({1.0, -1.0}, 1.0);
        else
            dashed({}, 0.0);
        if (c.threeD)
            builder.Lines3d_VBO({KcGePoint3d(0, 0, 1), KcGePoint3d(10, 0, 2), KcGePoint3d(10, 10, 3)}, false,
                                c.continuous);
        else
            builder.Lines_VBO(points, false, c.continuous);
        ASSERT_EQ(received().size(), 1u);
        uint32_t vertices = 0;
        // The sum is taken over every object in the chain, since a dashed polyline may spread over
        // more than one.
        for (const KyVBOObject* object : objectsOf(received().back()))
            vertices += vertexCount(object);
        if (c.manyVertices)
            EXPECT_GT(vertices, 10u);
        else
            EXPECT_EQ(vertices, 3u);
        dropReceived();
    }
}

TEST_F(VboPrimitives, LinesThreeDimensionalDropsZ)
{
    KcArray<KcGePoint3d> raised;
    raised.append(KcGePoint3d(0, 0, 5));
    // The two z values differ and are non-zero, so equal output proves that z was dropped and not
    // only read as zero.
    raised.append(KcGePoint3d(10, 0, -7));
    KcArray<KcGePoint2d> flat;
    flat.append(KcGePoint2d(0, 0));
    flat.append(KcGePoint2d(10, 0));
    builder.Lines3d(raised, false, false);
    builder.Lines(flat, false, false);
    ASSERT_EQ(received().size(), 2u);
    const Unit* a = received()[0];
    const Unit* b = received()[1];
    EXPECT_EQ(a->dX, b->dX);
    EXPECT_EQ(a->fWidth, b->fWidth);
    const KyVBOObject* first = objectsOf(a)[0];
    const KyVBOObject* second = objectsOf(b)[0];
    ASSERT_EQ(vertexCount(first), vertexCount(second));
    // Compares the raw vertex data element by element over the range's size, from each range's own
    // offset in its pool.
    for (uint32_t offset = 0; offset < first->range->size; ++offset)
        EXPECT_EQ(first->range->pool->vertices[first->range->offset + offset],
                  second->range->pool->vertices[second->range->offset + offset]);
}

TEST_F(VboPrimitives, HatchSegmentsGoInBlocksOf2560)
{
    KcArray<Ky::stuLineSeg> segments;
    for (int k = 0; k < 2561; ++k)
        segments.append({double(k % 100) + 1.0, 0.0, double(k % 100), 1.0});
    builder.PatternFill(0, 0, 101, 1, segments);
    ASSERT_EQ(received().size(), 1u);
    const Unit* unit = received().back();
    EXPECT_NE(unit->uiFlag & SpaceData::c_uiFlagArea, 0u);
    std::vector<uint32_t> counts;
    for (const KyVBOObject* object : objectsOf(unit))
        counts.push_back(vertexCount(object));
    std::sort(counts.begin(), counts.end());
    // 2560 segments of 2 vertices fill one block of 5120 vertices, and the one segment left over
    // makes a block of 2.
    EXPECT_EQ(counts, (std::vector<uint32_t>{2, 5120}));
}

TEST_F(VboPrimitives, ConstructionLinesCoverTheRangeAndPointsLieAtZeroHeight)
{
    // A construction line is unbounded, so its box is expected to be the whole coordinate range,
    // c_uiX1..c_uiX2 by c_uiY1..c_uiY2.
    builder.xLine_VBO(KcGePoint3d(3, 4, 0), KcGeVector3d(0, 5, 0), 0);
    ASSERT_EQ(received().size(), 1u);
    const Unit* line = received().back();
    EXPECT_NE(line->uiFlag & SpaceData::c_uiFlagNoPoint, 0u);
    EXPECT_EQ(line->uiFlag & SpaceData::c_uiFlagArea, 0u);
    EXPECT_EQ(line->dX, double(SpaceData::c_uiX1));
    EXPECT_EQ(line->dY, double(SpaceData::c_uiY1));
    EXPECT_EQ(line->fWidth, float(SpaceData::c_uiX2 - SpaceData::c_uiX1));
    EXPECT_EQ(line->fHeight, float(SpaceData::c_uiY2 - SpaceData::c_uiY1));

    // Switched on only for the two points and back off straight after, because this global flag
    // would otherwise reach later tests.
    Ky3d::_ky_is3D = true;
    builder.Point(KcGePoint3d(1, 2, 7));
    builder.Point(KcGePoint3d(1, 2, 0));
    Ky3d::_ky_is3D = false;
    ASSERT_EQ(received().size(), 3u);
    // Index 0 is still the construction line, so the two points are at 1 and 2.
    const KyVBOObject* raised = objectsOf(received()[1])[0];
    const KyVBOObject* flat = objectsOf(received()[2])[0];
    ASSERT_EQ(vertexCount(raised), 1u);
    // Reads each vertex as floats with z third, as the V3F layout stores it.
    const auto* a = reinterpret_cast<const float*>(raised->range->pool->vertices + raised->range->offset);
    const auto* b = reinterpret_cast<const float*>(flat->range->pool->vertices + flat->range->offset);
    EXPECT_EQ(a[2], b[2]) << "the point's own z is not used";
    EXPECT_EQ(received()[1]->fWidth, 0.0f);
}

TEST_F(VboPrimitives, AreaFlagGoesWithFillsAndCachedRecordsWithoutPointsFileNothing)
{
    KcArray<KcGePoint2d> outline;
    outline.append(KcGePoint2d(0, 0));
    outline.append(KcGePoint2d(4, 0));
    outline.append(KcGePoint2d(4, 4));
    outline.append(KcGePoint2d(0, 4));
    GraphUnitOpt::stuLoop loop;
    loop.aryPoints = outline;
    loop.dMaxX = loop.dMaxY = 4.0;
    struct Case
    {
        const char* what;
        std::function<void()> draw;
        bool area;
    };
    // The fills that cover an area (solid, wipeout, image) carry the area flag; the wide-polyline
    // pieces do not.
    const std::vector<Case> cases = {
        {"solid fill", [&] { builder.SolidFill({loop}, 0, 0, 4, 4, false, 255, false, false); }, true},
        {"wipeout", [&] { builder.WiepoutFill(loop, 0, 0, 4, 4, 0xFF00FF, true); }, true},
        {"image", [&] { builder.Image(KcGePoint2d(1, 1), 3.0, 2.0, 0.5, 7); }, true},
        {"wide line piece",
         [&] {
             builder.PlLineFill(outline, 1.0, KcGePoint2d(0, 2), KcGePoint2d(4, 2), KcGePoint2d(0, 0),
                                KcGePoint2d(4, 4), true);
         },
         false},
        {"wide arc piece",
         [&] {
             builder.PlArcFill(KcGePoint2d(0, 0), 2.0, 0.0, 1.5, outline, 1.0, KcGePoint2d(0, 0), KcGePoint2d(4, 4),
                               true);
         },
         false},
        {"dashed wide piece",
         [&] {
             GraphUnitOpt::stuPlDashedFillUnit piece;
             // The piece takes eight points: the four outline corners first, then pairs of points
             // that match those passed to the other wide fills.
             for (int i = 0; i < 4; ++i)
                 piece.points[i] = outline[i];
             piece.points[4] = KcGePoint2d(0, 0);
             piece.points[5] = KcGePoint2d(4, 4);
             piece.points[6] = KcGePoint2d(0, 2);
             piece.points[7] = KcGePoint2d(4, 2);
             builder.PlDashedLineFill({piece}, KcGePoint2d(0, 0), KcGePoint2d(4, 4), 1.0, nullptr);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.draw();
        ASSERT_EQ(received().size(), 1u);
        EXPECT_EQ((received().back()->uiFlag & SpaceData::c_uiFlagArea) != 0, c.area);
        dropReceived();
    }

    // A default record has no points, so neither call may file a unit.
    ODDRAWING::stuODDrawingEntityGLExchangeData empty;
    builder.drawExDrawingEntity({&empty}, nullptr, 0, 1.0);
    ODDRAWING::stuODDrawingEntityGLExchangeSimplifyData2d emptySimplified;
    builder.drawExDrawingEntity_SimplifyData2d({&emptySimplified}, nullptr, 1, 1.0);
    EXPECT_TRUE(received().empty());
}

TEST_F(VboPrimitives, CachedRecordsUnderATurningMatrixFileTheBoxOfTheTurnedRecords)
{
    // A square drawn through a 45-degree turn files the same box as the
    // turned square drawn without a matrix.
    KcGePoint3d square[] = {KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(10, 10, 0),
                            KcGePoint3d(0, 10, 0)};
    const KcGeMatrix3d turn = KcGeMatrix3d::rotation(M_PI / 4, KcGeVector3d::kZAxis, KcGePoint3d::kOrigin);
    KcGePoint3d turned[4];
    for (int i = 0; i < 4; ++i)
        turned[i] = KcGePoint3d(square[i]).transformBy(turn);
    auto boxOf = [&](KcGePoint3d* points, const KcGeMatrix3d* matrix) {
        ODDRAWING::stuODDrawingEntityGLExchangeData record;
        record.points = points;
        record.pointCount = 4;
        record.linePoints = points;
        record.linePointCount = 4;
        builder.drawExDrawingEntity({&record}, matrix, 0, 1.0);
        EXPECT_EQ(received().size(), 1u);
        // Returns an all-zero box instead of calling back() on an empty list; the check at the end
        // rules out both boxes being zero.
        if (received().empty())
            return std::array<double, 4>{};
        const Unit* unit = received().back();
        const std::array<double, 4> box{unit->dX, unit->dY, double(unit->fWidth), double(unit->fHeight)};
        dropReceived();
        return box;
    };
    const std::array<double, 4> throughMatrix = boxOf(square, &turn);
    const std::array<double, 4> alreadyTurned = boxOf(turned, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(throughMatrix[i], alreadyTurned[i], 1e-3 * std::max(1.0, std::fabs(alreadyTurned[i]))) << i;
    EXPECT_GT(alreadyTurned[2], 0.0);
}

TEST_F(VboPrimitives, WideFillWidthsSaturate)
{
    struct Case
    {
        double value;
        int64_t expected;
    };
    const Case cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {1e300, std::numeric_limits<int64_t>::max()},
        {-1e300, std::numeric_limits<int64_t>::min()},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KyT::TruncatedInt64(c.value), c.expected) << c.value;

    // A width beyond the 64-bit range at the view scale still files its piece.
    KcArray<KcGePoint2d> outline;
    outline.append(KcGePoint2d(0, 0));
    outline.append(KcGePoint2d(4, 0));
    outline.append(KcGePoint2d(4, 4));
    // At the view scale 1e300 is far beyond the int64 range, so the width goes through the clamped
    // conversion but the piece is still filed.
    builder.PlLineFill(outline, 1e300, KcGePoint2d(0, 2), KcGePoint2d(4, 2), KcGePoint2d(0, 0), KcGePoint2d(4, 4),
                       false);
    EXPECT_EQ(received().size(), 1u);
}

TEST_F(VboPrimitives, TemporaryLinesBecomeAMarkedRunsUnit)
{
    // With the marker switched on, the unit is expected to carry c_uiFlagMarker.
    param.bMarker = true;
    KcArray<KcGePoint2d> points;
    points.append(KcGePoint2d(0, 0));
    points.append(KcGePoint2d(10, 0));
    points.append(KcGePoint2d(10, 10));
    builder.TempDrawLines(points);
    ASSERT_EQ(received().size(), 1u);
    const Unit* unit = received().back();
    EXPECT_EQ(unit->kind(), uint32_t(SpaceData::kTempDrawLines));
    EXPECT_NE(unit->uiFlag & SpaceData::c_uiFlagMarker, 0u);
    // The unit's pData holds the temp-lines record, whose pUnit counts one entry for each of the
    // three points passed in.
    const auto* record = static_cast<SpaceData::stuTempDrawLinesPropery*>(unit->pData);
    ASSERT_NE(record->pUnit, nullptr);
    EXPECT_EQ(record->pUnit->uiCount, 3u);
}
} // namespace
