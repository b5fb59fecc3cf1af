/*
 * Tests hatch drawing through the engine's world-draw path, on a display handle with no window,
 * into a builder that keeps each unit and its colour word. The fixture builds one draw option
 * without a database. Each test draws a hatch, or collects its fill loops through the hatch's
 * implementation, then checks how many units were made, their colours, their vertex counts and
 * their drawing boxes. The cases cover FILLMODE, gradient colours, which loops take part by style
 * and loop bits, clipping by unfilled and text-box loops, and hatches on a tilted plane.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "../graphics/KyKeepingBuilder.h"
#include "EntityWorldDrawOption.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbHatch.h"
#include "KcDbHatchImp.h"
#include "KcGeMatrix3d.h"
#include "KcGiSubEntityTraitsImp.h"
#include "KcGiWorldDrawImp.h"
#include "KyDabebaseSystemVariable.h"
#include "KyDisplay.h"
#include "KyDisplayParam.h"
#include "KyDrawTextureManager.h"
#include "KyEngineFixture.h"
#include "KyHatchTestSupport.h"
#include "KyVBOFormats.h"
#include "resbuf.h"

// A builder that keeps its units and the colour word each was filed with.
class KyColourKeepingBuilder : public KeepingBuilder
{
public:
    using KeepingBuilder::KeepingBuilder;
    // Gets one entry for each unit added, in the order added; the entry is 0 when no display
    // parameter is set.
    std::vector<uint32_t> colours;

protected:
    void OnAddGraphUnitData(SpaceData::stuGraphUnit* unit) override
    {
        // The colour is taken before the base class keeps the unit, so each entry matches the
        // parameters in force when its unit was added.
        colours.push_back(GetDisplayParam() ? KyVBO::colorWordOf(*GetDisplayParam()) : 0u);
        KeepingBuilder::OnAddGraphUnitData(unit);
    }
};

// Hatches drawn through the engine's world geometry, on a display handle
// without a window, into a builder that keeps its units.
class HatchDraw : public EngineTest
{
protected:
    void TearDown() override
    {
        // The kept units are cleared first, then the display handle the builder was made on is
        // released, then the base fixture tears down.
        builder.clear();
        KyDisplay::Release(handle);
        EngineTest::TearDown();
    }
    // Draws with the fixture option, which has no database; the FILLMODE test gives a database of
    // its own to turn fill off.
    bool draw(KcDbHatch& hatch) { return hatch.worldDraw(drawing.GetWorldDraw()); }
    // The loops the fill of `hatch` gets, in order.
    static KcDbHatchImp::stuCollectedLoops fillLoops(const KcDbHatch& hatch, GraphUnitOpt& builder)
    {
        KcDbHatchImp::stuCollectedLoops collected;
        // The result holds the loops in the order the fill uses them; each loop carries its
        // smallest x and its kind (1 marks an inner loop).
        hatch.getKcDbHatchImp()->collectLoops(&builder, nullptr, true, true, collected);
        return collected;
    }
    // The vertex count of the unit added at `index`.
    uint32_t vertices(size_t index) const { return unitVertexCount(*builder.received.at(index)); }
    void expectBox(size_t index, const KcGePoint2d& low, const KcGePoint2d& high, double tol = 1e-3)
    {
        ASSERT_LT(index, builder.received.size());
        KcGePoint2d gotLow, gotHigh;
        // The unit's box is measured in the view data of this fixture's display handle.
        unitDrawingBox(*static_cast<KyDisplay::stuDisplayHandle*>(handle)->pViewData, *builder.received[index], gotLow,
                       gotHigh);
        EXPECT_NEAR(gotLow.x, low.x, tol);
        EXPECT_NEAR(gotLow.y, low.y, tol);
        EXPECT_NEAR(gotHigh.x, high.x, tol);
        EXPECT_NEAR(gotHigh.y, high.y, tol);
    }

    // Members start in the order they are declared: the handle exists before the builder is built
    // on it, and the builder and textures exist before `drawing` takes their addresses.
    void* handle = KyDisplay::InitDisplay(nullptr);
    KyColourKeepingBuilder builder{handle};
    KyDrawTextureManager textures;
    EntityWorldDrawOption drawing{&builder, nullptr, false, KcDbObjectId::kNull, KcDbObjectId::kNull, 1.0, false,
                                  &textures, kKcGiRegenForDisplay, 0};
};

namespace
{
// A single external square from 0 to 10, with one pattern line at angle 0, base (0,0), offset
// (0,1) and no dashes; that gives horizontal lines at y = 0..9.
KcDbHatch* squareHatch(const char* pattern)
{
    auto* hatch = new KcDbHatch();
    hatch->setPattern(KcDbHatch::kPreDefined, pattern);
    hatch->appendLoop(KcDbHatch::kLoopExternal, hatchSquare(0, 10), KcArray<double>());
    hatch->addPatternDefinition(0, 0, 0, 0, 1, KcArray<double>());
    return hatch;
}
} // namespace

TEST_F(HatchDraw, FillModeOffDrawsNoHatch)
{
    KcDbDatabase database;
    resbuf off{};
    off.type = KyRb::kLong;
    off.value.longValue = 0;
    // FILLMODE is set to 0 in this local database only; the fixture's `drawing` has no database
    // and keeps drawing fills.
    ASSERT_TRUE(database.getImpDatabase()->SysVar()->SetSysVar("FILLMODE", &off, false));
    EntityWorldDrawOption offDrawing{&builder, &database, false, KcDbObjectId::kNull, KcDbObjectId::kNull, 1.0, false,
                                     &textures, kKcGiRegenForDisplay, 0};
    for (const char* pattern : {"SOLID", "LINES"}) {
        std::unique_ptr<KcDbHatch> hatch(squareHatch(pattern));
        EXPECT_TRUE(hatch->worldDraw(offDrawing.GetWorldDraw()));
        // With fill off, neither the solid nor the pattern hatch adds a unit, yet worldDraw still
        // returns true.
        EXPECT_TRUE(builder.received.empty()) << pattern;
        EXPECT_TRUE(draw(*hatch));
        EXPECT_EQ(builder.received.size(), 1u) << pattern << " with FILLMODE on";
        builder.clear();
    }
}

TEST_F(HatchDraw, GradientsFillInTheirFirstColourAndObjectTypeTwoDrawsNothing)
{
    std::unique_ptr<KcDbHatch> solid(squareHatch("SOLID"));
    ASSERT_TRUE(draw(*solid));
    // The colour of a plain solid fill is taken as the entity colour, for comparison below.
    ASSERT_EQ(builder.colours.size(), 1u);
    const uint32_t entityColour = builder.colours[0];

    std::unique_ptr<KcDbHatch> gradient(squareHatch("LINES"));
    // A gradient object with no gradient colours set fills in the entity colour.
    gradient->setHatchObjectType(KcDbHatch::kGradientObject);
    ASSERT_TRUE(draw(*gradient));
    ASSERT_EQ(builder.colours.size(), 2u);
    EXPECT_EQ(builder.colours[1], entityColour) << "without colours: the entity colour";

    // The colours red and blue at values 0 and 1; the fill takes the first colour, so its word
    // reads back as rgb (1,0,0).
    gradient->setGradientColors(redAndBlue(), hatchValues({0, 1}));
    // The traits colour is saved here so the test can check that the gradient draw puts it back.
    const uint32_t traitsColour = drawing.GetEntityTraitsImp()->trueColor().color();
    ASSERT_TRUE(draw(*gradient));
    ASSERT_EQ(builder.colours.size(), 3u);
    float rgba[4];
    KyVBO::colorWordToRgba(builder.colours[2], rgba);
    EXPECT_EQ(std::vector<float>(rgba, rgba + 3), (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(drawing.GetEntityTraitsImp()->trueColor().color(), traitsColour) << "the colour is put back";

    // With object type 2 nothing is drawn, so the unit count stays at 3.
    gradient->setHatchObjectType(KcDbHatch::HatchObjectType(2));
    ASSERT_TRUE(draw(*gradient));
    EXPECT_EQ(builder.received.size(), 3u);
}

TEST_F(HatchDraw, FillLoopsFollowTheStyleTheLoopBitsAndTheIslandTest)
{
    // A separate builder on the same handle, used only for collecting loops.
    GraphUnitOpt tool(handle);
    struct Case
    {
        const char* what;
        int style;
        std::vector<std::pair<int32_t, std::pair<double, double>>> loops;  // type, square
        std::vector<std::pair<double, uint32_t>> filled;                    // square low, inner flag
    };
    // Each expected entry gives the low corner of the square and its kind. For example, with style
    // 0 an outer 0..10 square and an island 4..6 give (0, kind 0) then (4, kind 1). With the plain
    // loops listed in reverse, the 4..6 square is first and neither loop becomes inner.
    const Case cases[] = {
        {"style 2 keeps the external loop", 2, {{1, {0, 10}}, {0x10, {4, 6}}}, {{0, 0}}},
        {"style 0 keeps the island as inner", 0, {{1, {0, 10}}, {0x10, {4, 6}}}, {{0, 0}, {4, 1}}},
        {"an island listed first follows its outer loop", 0, {{0x10, {4, 6}}, {1, {0, 10}}}, {{0, 0}, {4, 1}}},
        {"a plain loop within the first becomes inner", 0, {{0, {0, 10}}, {0, {4, 6}}}, {{0, 0}, {4, 1}}},
        {"in the reverse order neither does", 0, {{0, {4, 6}}, {0, {0, 10}}}, {{4, 0}, {0, 0}}},
        {"unfilled and excluded loops leave the fill", 0, {{1, {0, 10}}, {0x20, {4, 6}}, {0x80, {2, 3}}}, {{0, 0}}},
        {"an external text box counts as inner", 0, {{1 | 8, {4, 6}}, {1, {0, 10}}}, {{0, 0}, {4, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KcDbHatch hatch;
        hatch.setHatchStyle(KcDbHatch::HatchStyle(c.style));
        for (const auto& loop : c.loops)
            hatch.appendLoop(loop.first, hatchSquare(loop.second.first, loop.second.second), KcArray<double>());
        const KcDbHatchImp::stuCollectedLoops collected = fillLoops(hatch, tool);
        ASSERT_EQ(collected.loops.size(), c.filled.size());
        for (size_t i = 0; i < c.filled.size(); ++i) {
            EXPECT_EQ(collected.loops[i].dMinX, c.filled[i].first) << i;
            EXPECT_EQ(collected.loops[i].uiLoopKind, c.filled[i].second) << i;
            // A square has four corners; the collected loop repeats the first one at the end,
            // giving five points.
            EXPECT_EQ(collected.loops[i].aryPoints.length(), 5) << "closed on its first point";
        }
    }
}

TEST_F(HatchDraw, UnfilledLoopsStillClipPatternLinesAndTextBoxesCutThem)
{
    std::unique_ptr<KcDbHatch> hatch(squareHatch("LINES"));
    // An unfilled 4..6 square inside the 0..10 square still clips the pattern. Ten lines at y =
    // 0..9 become twelve segments, because the lines at 4 and 5 are each split in two; that is 24
    // vertices.
    hatch->appendLoop(KcDbHatch::kLoopUnfilled, hatchSquare(4, 6), KcArray<double>());
    ASSERT_TRUE(draw(*hatch));
    ASSERT_EQ(builder.received.size(), 1u);
    // Lines y = 0..9, those at 4 and 5 cut in two by the island.
    EXPECT_EQ(vertices(0), 2u * 12);
    builder.clear();

    // Changed to a text box, the same square cuts the lines in the same way: still 24 vertices.
    hatch->setLoopAt(1, KcDbHatch::kLoopTextBox, hatchSquare(4, 6), KcArray<double>());
    ASSERT_TRUE(draw(*hatch));
    EXPECT_EQ(vertices(0), 2u * 12);
    builder.clear();

    // A solid fill leaves the unfilled loop out: one outline-only group.
    hatch->setPattern(KcDbHatch::kPreDefined, "solid");
    hatch->setLoopAt(1, KcDbHatch::kLoopUnfilled, hatchSquare(4, 6), KcArray<double>());
    GraphUnitOpt tool(handle);
    // With a solid pattern only the external loop is collected; the unfilled loop is left out.
    EXPECT_EQ(fillLoops(*hatch, tool).loops.size(), 1u);
}

TEST_F(HatchDraw, TiltedHatchesFillTransformedLoopsAndTransformTheirPattern)
{
    // The square 0..10 on the plane with normal (0,-1,1), mapped to world space; the expected
    // drawing box is the min and max of the two mapped corners.
    const KcGeVector3d tilted(0, -1, 1);
    const KcGeMatrix3d toWorld = KcGeMatrix3d::planeToWorld(tilted.normal());
    const KcGePoint3d a = toWorld * KcGePoint3d(0, 0, 0);
    const KcGePoint3d b = toWorld * KcGePoint3d(10, 10, 0);
    const KcGePoint2d low(std::fmin(a.x, b.x), std::fmin(a.y, b.y));
    const KcGePoint2d high(std::fmax(a.x, b.x), std::fmax(a.y, b.y));
    // Both sides of the box must have real size, so the box checks below can catch a fill that was
    // left flat or in the wrong plane.
    ASSERT_GT(high.x - low.x, 1.0);
    ASSERT_GT(high.y - low.y, 1.0);

    std::unique_ptr<KcDbHatch> solid(squareHatch("SOLID"));
    solid->setNormal(tilted.normal());
    ASSERT_TRUE(draw(*solid));
    expectBox(0, low, high);
    builder.clear();

    std::unique_ptr<KcDbHatch> pattern(squareHatch("LINES"));
    pattern->setNormal(tilted.normal());
    ASSERT_TRUE(draw(*pattern));
    expectBox(0, low, high);
    // The pattern still has ten lines, since its spacing is measured in the hatch's own plane.
    EXPECT_EQ(vertices(0), 2u * 10) << "the ten lines of the plane, whatever their spacing in the drawing";
}
