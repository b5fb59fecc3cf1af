/*
 * Tests that text drawn through a KeepingBuilder becomes the expected drawing units, and that the
 * builder's placement and measuring agree with what it draws. The fixture owns a text engine, a
 * display made without a window and a builder bound to that display; the builder collects each
 * unit it makes in `received`. Helpers turn a unit back into drawing-space points: the unit's box,
 * its object chain, the vertices of each object and one polyline per stroke. Fonts are added to
 * the engine before `start` and loaded after it, and the units drawn are freed by `dropReceived`
 * between draws and by `TearDown` at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "../graphics/KyKeepingBuilder.h"
#include "KcGeBoundBlock2d.h"
#include "KcGeVector2d.h"
#include "KyDisplay.h"
#include "KyDisplayParam.h"
#include "KyNewText.h"
#include "KyShxFontTestSupport.h"
#include "KyTextMeasure.h"
#include "KyTextTestSupport.h"
#include "KyTrueTypeFontManager.h"
#include "KyTrueTypeOutline.h"
#include "KyVBOFormats.h"
#include "KyVBOObject.h"
#include "KyViewData.h"
#include "fonts/KyStrokePieces.h"
#include "KyUnitObjects.h"

namespace
{
using Unit = SpaceData::stuGraphUnit;
using Polyline = std::vector<KcGePoint2d>;
constexpr double kPi = 3.14159265358979323846;

// Checks both coordinates against one tolerance. The default 1e-3 allows for the vertices read
// back by `verticesOf`, which are stored as floats.
void expectPoint(const KcGePoint2d& got, double x, double y, double tol = 1e-3)
{
    EXPECT_NEAR(got.x, x, tol);
    EXPECT_NEAR(got.y, y, tol);
}

// A builder over a display without a window, in a started text engine.
class TextDrawing : public ::testing::Test
{
protected:
    // The builder keeps a pointer to `param`, so a test can change the visibility or the complex
    // linetype in `param` later and the next draw uses the new values.
    void SetUp() override { builder.SetDisplayParam(&param); }
    // Frees every unit the test left in `received`, and only after that releases the display they
    // were drawn for.
    void TearDown() override
    {
        for (Unit* unit : builder.received)
            GraphUnitOpt::FreeGraphUnitStatic(unit);
        builder.received.clear();
        KyDisplay::Release(handle);
    }
    // The display handle is opaque; it is cast to the display's own handle type to reach the view
    // data, which holds the logic-to-drawing conversions.
    const KyViewData& view() const { return *static_cast<KyDisplay::stuDisplayHandle*>(handle)->pViewData; }
    // Lets one test draw several times, each time checking only the new units: the old ones are
    // freed and the builder's `ReInitOptEnt(0)` is called.
    void dropReceived()
    {
        for (Unit* unit : builder.received)
            GraphUnitOpt::FreeGraphUnitStatic(unit);
        builder.received.clear();
        builder.ReInitOptEnt(0);
    }
    // The drawing box of a unit.
    void boxOf(const Unit& unit, KcGePoint2d& low, KcGePoint2d& high) const
    {
        // The unit keeps its box in logic units as a corner (dX, dY) and a size. Both opposite
        // corners are converted, and min/max then order them whatever direction the view's axes
        // run.
        const KcGePoint2d a = view().LToD(KcGePoint2d(unit.dX, unit.dY));
        const KcGePoint2d b = view().LToD(KcGePoint2d(unit.dX + unit.fWidth, unit.dY + unit.fHeight));
        low = KcGePoint2d(std::min(a.x, b.x), std::min(a.y, b.y));
        high = KcGePoint2d(std::max(a.x, b.x), std::max(a.y, b.y));
    }
    // The objects of a unit's chain, head first.
    static std::vector<const KyVBOObject*> objectsOf(const Unit& unit)
    {
        // `unitObjects` hands back mutable pointers; they are only read here, so they are copied
        // as const.
        const std::vector<KyVBOObject*> objects = unitObjects(&unit);
        return std::vector<const KyVBOObject*>(objects.begin(), objects.end());
    }
    // The drawing points of an object's vertices, in their order.
    Polyline verticesOf(const KyVBOObject& object) const
    {
        Polyline out;
        // `range->offset` and `range->size` count bytes in the pool's vertex block, so the loop
        // steps one vertex `stride` at a time. For example, a size of 24 with a stride of 12 gives
        // two vertices. Only the first two floats of each vertex are read, as x and y in the
        // view's small coordinates, which `getSmallCoordinatesToDoc` maps to drawing points.
        const KyVBO::stuPoolRange* range = object.range;
        for (uint32_t offset = 0; offset < range->size; offset += range->pool->stride) {
            const float* f = reinterpret_cast<const float*>(range->pool->vertices + range->offset + offset);
            KcGePoint3d p(f[0], f[1], 0.0);
            p.transformBy(view().getSmallCoordinatesToDoc());
            out.emplace_back(p.x, p.y);
        }
        return out;
    }
    // The drawing points of each stroke of a stroke unit, sorted: a polyline
    // object, or one stroke of an object that holds several.
    std::vector<Polyline> polylinesOf(const Unit& unit) const
    {
        std::vector<Polyline> out;
        for (const KyVBOObject* object : objectsOf(unit)) {
            const Polyline vertices = verticesOf(*object);
            // A strokes object packs several strokes into one vertex range. `strokeRecords` gives
            // each stroke as the half-open index range [first, end) into those vertices. Any other
            // object is taken as a single polyline.
            const auto* strokes = dynamic_cast<const KyVBOStrokesObject*>(object);
            if (!strokes) {
                out.push_back(vertices);
                continue;
            }
            for (uint32_t k = 0; k < strokes->strokeCount(); ++k) {
                uint32_t first = 0, end = 0;
                strokes->strokeRecords(k, first, end);
                out.emplace_back(vertices.begin() + first, vertices.begin() + end);
            }
        }
        // The chain does not keep the drawing order: left to right, then bottom up.
        std::sort(out.begin(), out.end(), [](const Polyline& a, const Polyline& b) {
            // Sorts by the first point's x, then by its y, so each test can index the strokes in a
            // fixed order.
            return a[0].x != b[0].x ? a[0].x < b[0].x : a[0].y < b[0].y;
        });
        return out;
    }
    // Starts the engine with the face "DejaVu Sans"; null when it does not load.
    KyTTF::KyTrueTypeFont* startWithDejaVuSans()
    {
        // The engine is started before the alias is added. The alias maps the face name to the
        // system's DejaVu Sans file, and the name is then looked up through that alias.
        engine.start();
        Ky::TTFFilesManage().AddFontAliasName("DejaVu Sans", systemFontName(TestFont::DejaVuSans).c_str());
        KyTTF::KyTrueTypeFont* font = Ky::TTFFilesManage().getTrueTypeFont("DejaVu Sans");
        return font && !font->isInvalid() ? font : nullptr;
    }
    void shxText(const KcGePoint2d& at, const char* text, int64_t font, double height = 16.0)
    {
        // Only the point, the text, the font and the height vary between calls. Every other
        // argument is fixed at zero, false, null or 1.0.
        builder.ShxText(at, text, 0, 0, font, 0, height, 0.0, 1.0, 0.0, false, false, false, nullptr, 0.0, 0);
    }

    TextEngine engine;
    // Members are initialised in the order they are declared. `handle` must therefore come before
    // `builder`, which is constructed from it, and `param` exists before `SetUp` hands it to the
    // builder.
    void* handle = KyDisplay::InitDisplay(nullptr);
    Ky::stuDisplayParam param;
    KeepingBuilder builder{handle};
};

// One pen path of 1000 points: 999 unit steps to the right.
std::string longPenPath()
{
    // Each {0x08, 1, 0} triple is one of the unit steps named above. The ints are narrowed to
    // chars when the string is built: 999 triples and a closing 0, 2998 bytes in all.
    std::vector<int> steps;
    for (int i = 0; i < 999; ++i)
        steps.insert(steps.end(), {0x08, 1, 0});
    steps.push_back(0);
    return std::string(steps.begin(), steps.end());
}

// 'A' draws 20 of its 20, 'B' 2 of its 4, space draws nothing; cell height 16.
const std::vector<ShxShape> kBars = {{'A', "", barGlyph(20, 20)},
                                     {'B', "", barGlyph(2, 4)},
                                     {' ', "", ShxFontWriter::bytes({0x02, 0x08, 0x05, 0x00, 0x00})}};
} // namespace

// Each case is checked from the point (10, 20), with 6 and 2 passed after the point. Horizontal
// modes 1 and 4 move the start left by half of the 6, to 7, and mode 2 by all of it, to 4.
// Vertical mode 2 moves it down by half of the 2, to 19, and mode 3 by all of it, to 18. Modes
// 3/1, 5 and 6 keep the point. Without oblique or mirroring the placement stays the identity.
TEST(KyTextPlacement, StartPointFollowsTheModes)
{
    const KcGePoint2d p(10, 20);
    const struct
    {
        int horz, vert;
        double x, y;
    } cases[] = {{0, 0, 10, 20}, {3, 1, 10, 20}, {5, 0, 10, 20}, {1, 0, 7, 20}, {4, 0, 7, 20},
                 {2, 0, 4, 20},  {0, 2, 10, 19}, {0, 3, 10, 18}, {6, 0, 10, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.horz << "/" << c.vert);
        KcGePoint2d start;
        KcGeMatrix2d placement;
        EXPECT_TRUE(GraphUnitOpt::ComputeText(p, 6, c.horz, c.vert, 2, 0, 0, false, false, false, nullptr, start,
                                              placement));
        EXPECT_EQ(start, KcGePoint2d(c.x, c.y));
        EXPECT_EQ(placement, KcGeMatrix2d::kIdentity);
    }
}

TEST(KyTextPlacement, ObliqueNearAQuarterTurnAndMirroring)
{
    const KcGePoint2d p(10, 20);
    // Maps the point q through the placement made for the given oblique angle and mirroring.
    auto place = [&](double oblique, bool upsideDown, bool backward, const KcGePoint2d& q) {
        KcGePoint2d start;
        KcGeMatrix2d placement;
        GraphUnitOpt::ComputeText(p, 6, 0, 0, 2, 0, oblique, upsideDown, backward, false, nullptr, start, placement);
        return KcGePoint2d(q).transformBy(placement);
    };
    const KcGePoint2d above(10, 21);
    // Within 0.0009 of a quarter or three-quarter turn, either way, and at magnitudes of 1e-11, a
    // point 1 above the baseline keeps its x. Such angles are therefore treated as no slant.
    for (double oblique : {kPi / 2, 3 * kPi / 2, kPi / 2 + 0.0009, 3 * kPi / 2 - 0.0009, 1e-11, -kPi / 2,
                           -3 * kPi / 2, -kPi / 2 - 0.0009, -1e-11}) {
        SCOPED_TRACE(oblique);
        const KcGePoint2d got = place(oblique, false, false, above);
        EXPECT_NEAR(got.x, 10, 1e-12);
        EXPECT_NEAR(got.y, 21, 1e-12);
    }
    // Elsewhere the point 1 above the baseline moves by tan(oblique). At 0.3 that is about 0.309.
    // At a quarter turn plus 0.0011 it is about -909, which shows the no-slant band ends between
    // 0.0009 and 0.0011.
    expectPoint(place(0.3, false, false, above), 10 + std::tan(0.3), 21, 1e-12);
    expectPoint(place(kPi / 2 + 0.0011, false, false, above), 10 + std::tan(kPi / 2 + 0.0011), 21, 1e-6);

    // Upside-down reflects about the baseline through the point, backward
    // about the vertical through it, both turn the text half round.
    const KcGePoint2d glyph(11, 21);
    expectPoint(place(0, true, false, glyph), 11, 19, 1e-12);
    expectPoint(place(0, false, true, glyph), 9, 21, 1e-12);
    expectPoint(place(0, true, true, glyph), 9, 19, 1e-12);
}

TEST_F(TextDrawing, ShxTextIsOneUnitOfOneStrokeChainBoxedByItsInk)
{
    engine.add("bars.shx", ShxFontWriter::shapeFont('1', kBars));
    engine.start();
    const int64_t font = engine.load("bars");

    // With the bars font, 'A' moves the pen 20 and inks all of it, and 'B' moves it 4 but inks
    // only 2. The text therefore draws two strokes, 0–20 and 20–22, at the baseline, and the box
    // spans 0–22 by the cell height 16.
    shxText(KcGePoint2d(0, 0), "AB", font);
    ASSERT_EQ(builder.received.size(), 1u);
    KcGePoint2d low, high;
    boxOf(*builder.received[0], low, high);
    // The pen travels 24; the box stops at B's ink, 2 short of it.
    expectPoint(low, 0, 0);
    expectPoint(high, 22, 16);
    const std::vector<Polyline> lines = polylinesOf(*builder.received[0]);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0].size(), 2u);
    expectPoint(lines[0][0], 0, 0);
    expectPoint(lines[0][1], 20, 0);
    expectPoint(lines[1][0], 20, 0);
    expectPoint(lines[1][1], 22, 0);
    dropReceived();

    std::string longText;
    for (int i = 0; i < 200; ++i)
        longText += "AB";
    // 400 characters at height 1 still make a single unit, holding one stroke per character.
    shxText(KcGePoint2d(0, 0), longText.c_str(), font, 1.0);
    ASSERT_EQ(builder.received.size(), 1u);
    EXPECT_EQ(polylinesOf(*builder.received[0]).size(), 400u);
    dropReceived();

    // Nothing for a hidden primitive, a refused box or a text without ink.
    param.lineGraphProperty.uiIsVisible = 0;
    shxText(KcGePoint2d(0, 0), "AB", font);
    EXPECT_TRUE(builder.received.empty());
    param.lineGraphProperty.uiIsVisible = 1;
    shxText(KcGePoint2d(std::numeric_limits<double>::quiet_NaN(), 0), "AB", font);
    EXPECT_TRUE(builder.received.empty());
    shxText(KcGePoint2d(0, 0), "  ", font);
    EXPECT_TRUE(builder.received.empty());
    shxText(KcGePoint2d(0, 0), "", font);
    EXPECT_TRUE(builder.received.empty());
    // The units handed back are handed out again: the store still gives one.
    shxText(KcGePoint2d(0, 0), "A", font);
    EXPECT_EQ(builder.received.size(), 1u);
}

TEST_F(TextDrawing, UnderlineSpansEachCharacterFromTheCodeOn)
{
    engine.add("bars.shx", ShxFontWriter::shapeFont('1', kBars));
    engine.start();
    // "%%u" switches underlining on after the first 'A', so only the second 'A' and the 'B' are
    // ruled. The rule lies at -3.2, which is 0.2 of the height 16. It spans each character's
    // advance, not its ink: 20–40 for 'A', then 40–44 for 'B'.
    shxText(KcGePoint2d(0, 0), "A%%uAB", engine.load("bars"));
    ASSERT_EQ(builder.received.size(), 1u);
    std::vector<Polyline> underlines;
    for (const Polyline& line : polylinesOf(*builder.received[0]))
        if (line.size() == 2 && std::fabs(line[0].y + 3.2) < 1e-3)
            underlines.push_back(line);
    ASSERT_EQ(underlines.size(), 2u);
    expectPoint(underlines[0][0], 20, -3.2);
    expectPoint(underlines[0][1], 40, -3.2);
    expectPoint(underlines[1][0], 40, -3.2);
    expectPoint(underlines[1][1], 44, -3.2);
}

TEST_F(TextDrawing, PerCodeScalesAndMatricesStayInForce)
{
    // The font named txt.shx raises and shrinks by 0.4 from code 140 on.
    engine.add("txt.shx", ShxFontWriter::shapeFont('1', kBars));
    engine.start();
    const int64_t font = engine.load("txt");
    // The font's scale for code 140 (0x8C, the second character of the text) is expected to be
    // 0.4.
    ASSERT_EQ(shxFontOfId(font)->GetScale(140), 0.4);
    KyNewText::KyTextStyle style;
    style.font = font;
    style.height = 16.0;
    KyNewText::KyTextDraw drawer;
    // After code 140 each 'A' draws at 0.4 size, so its advance is 0.4 × 20 = 8. The first 'A'
    // runs 0–20 at the baseline, and the next two run 20–28 and 28–36 at y 30.
    drawer.init(std::u16string(u"A\u008C%%uAA"), &style, 0.0);
    drawer.ShxDraw(builder, KcGePoint2d(0, 0));
    ASSERT_EQ(builder.received.size(), 1u);
    std::vector<Polyline> glyphs, underlines;
    for (const Polyline& line : polylinesOf(*builder.received[0]))
        (line[0].y > 29.0 || line[0].y == 0.0 ? glyphs : underlines).push_back(line);
    ASSERT_EQ(glyphs.size(), 3u);
    ASSERT_EQ(underlines.size(), 2u);
    // Both later glyphs are raised by 30 and shrunk, and step by 0.4 of 20.
    expectPoint(glyphs[0][1], 20, 0);
    expectPoint(glyphs[1][0], 20, 30);
    expectPoint(glyphs[1][1], 28, 30);
    expectPoint(glyphs[2][0], 28, 30);
    // The underline of each follows its glyph's shrunk advance.
    const double first = underlines[0][1].x - underlines[0][0].x;
    EXPECT_NEAR(underlines[1][1].x - underlines[1][0].x, first, 1e-3);
    EXPECT_NEAR(underlines[1][0].x - underlines[0][0].x, 8, 1e-3);
    EXPECT_LT(first, 20 * 0.4 + 1e-3);
}

TEST(KyStrokePieces, AStrokeLongerThanTheStorageIsHandedOnInJoinedPieces)
{
    std::vector<Polyline> pieces;
    // Collects each piece handed on by KyStrokePieces as one polyline.
    auto sink = [&pieces](const double* xs, const double* ys, uint32_t count) {
        Polyline line;
        for (uint32_t i = 0; i < count; ++i)
            line.emplace_back(xs[i], ys[i]);
        pieces.push_back(line);
    };
    // 2000 points are added as one stroke, then a single point as another. Each piece is at most
    // kStrokeStorage points long, and each piece after the first repeats the last point of the
    // piece before it. Dropping the first point of every later piece therefore rebuilds the 2000
    // points in order. The lone point (5, 5) gives no piece, which leaves three.
    KyStrokePieces<double, decltype(sink)> gather(KyNewText::KyTextDraw::kStrokeStorage, sink);
    for (int i = 0; i < 2000; ++i)
        gather.add(i, -i);
    gather.end();
    gather.add(5, 5);
    gather.end();
    ASSERT_EQ(pieces.size(), 3u) << "a lone point is no stroke";
    std::vector<KcGePoint2d> all;
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_LE(pieces[i].size(), KyNewText::KyTextDraw::kStrokeStorage);
        all.insert(all.end(), pieces[i].begin() + (i ? 1 : 0), pieces[i].end());
    }
    ASSERT_EQ(all.size(), 2000u);
    for (int i = 0; i < 2000; ++i)
        EXPECT_EQ(all[i], KcGePoint2d(i, -i));
}

TEST_F(TextDrawing, APenPathOfMoreThanAStrokeDrawsAllItsPoints)
{
    engine.add("long.shx", ShxFontWriter::shapeFont('1', {{'A', "", longPenPath()}}));
    engine.start();
    const int64_t font = engine.load("long");
    double advance = 0, cell = 0, realWidth = 0;
    const KyShxFile::stuShxPline* strokes = nullptr;
    // Sums the point counts of the font's own strokes for 'A', which must exceed kStrokeStorage
    // for the test to mean anything.
    engine.shx().GetData(shxFontOfId(font), 'A', advance, cell, strokes, realWidth, false);
    size_t points = 0;
    for (const KyShxFile::stuShxPline* stroke = strokes; stroke; stroke = stroke->next)
        points += size_t(stroke->count);
    ASSERT_GT(points, size_t(KyNewText::KyTextDraw::kStrokeStorage));

    // Drawing at the cell height keeps font units and drawing units 1:1. Then every font point
    // must come out as one drawn vertex, and the rightmost vertex must reach the glyph's real
    // width.
    shxText(KcGePoint2d(0, 0), "A", font, cell);
    ASSERT_EQ(builder.received.size(), 1u);
    size_t drawn = 0;
    double right = 0.0;
    for (const Polyline& line : polylinesOf(*builder.received[0])) {
        drawn += line.size();
        for (const KcGePoint2d& p : line)
            right = std::max(right, p.x);
    }
    EXPECT_EQ(drawn, points);
    EXPECT_NEAR(right, realWidth, 1e-2);

    // The complex-linetype text path must give the same number of points, spread over its node
    // list. The list is freed with FreeUnitDoubleArray.
    SpaceData::stuUnitDoubleArray* nodes = builder.CreateComplexDashedLineText_WebNew(
        KcGePoint2d(0, 0), "A", font, 0, cell, 0, 1, 0, 0, 0, KcGeVector2d(1, 0));
    size_t nodePoints = 0;
    for (auto* node = nodes; node; node = node->pNext)
        nodePoints += node->uiCount;
    EXPECT_EQ(nodePoints, points);
    SpaceData::FreeUnitDoubleArray(nodes);
}

TEST_F(TextDrawing, StrokedShxTextKeepsEveryPointAndRulesItsGlyphs)
{
    // 'A' is one pen path of 1000 points (999 unit steps to the right), which
    // the font hands over as polylines of at most 800 points; 'B' and 'C' as
    // in the bars font.
    engine.add("long.shx", ShxFontWriter::shapeFont('1', {{'A', "", longPenPath()},
                                                          {'B', "", barGlyph(20, 20)},
                                                          {'C', "", barGlyph(2, 4)}}));
    engine.start();
    const int64_t font = engine.load("long");
    auto stroked = [&](const char* text, double height) {
        builder.ShxText_VBO(KcGePoint2d(0, 0), text, 0, 0, font, 0, height, 0.0, 1.0, 0.0, false, false, false,
                            nullptr);
    };
    // An empty text adds no unit on the VBO path either.
    stroked("", 16);
    EXPECT_TRUE(builder.received.empty());

    double advance = 0, cell = 0, realWidth = 0;
    const KyShxFile::stuShxPline* strokes = nullptr;
    engine.shx().GetData(shxFontOfId(font), 'A', advance, cell, strokes, realWidth, false);
    size_t points = 0;
    for (const KyShxFile::stuShxPline* stroke = strokes; stroke; stroke = stroke->next) {
        // The font hands the 1000-point path over as polylines of at most 800 points each, and the
        // drawn vertex count must equal their sum.
        EXPECT_LE(stroke->count, 800);
        points += size_t(stroke->count);
    }
    ASSERT_GT(points, 800u);
    stroked("A", cell);
    ASSERT_EQ(builder.received.size(), 1u);
    size_t drawn = 0;
    for (const Polyline& line : polylinesOf(*builder.received[0]))
        drawn += line.size();
    EXPECT_EQ(drawn, points);
    dropReceived();

    // Bars of 20 and 2 at cell height: the box runs to the pen's end (24);
    // underlining from its switch on rules each glyph 0.2 heights below.
    engine.shx().GetData(shxFontOfId(font), 'B', advance, cell, strokes, realWidth, false);
    // 'B' moves the pen 20 and inks all 20, and 'C' moves it 4 and inks 2. "B%%uBC" therefore
    // gives a box 0–44 wide that runs to the pen's end, not to C's ink at 42. There are three
    // glyph strokes, with C at 40–42. The rules lie 0.2 × cell below the baseline, at 20–40 under
    // the second 'B' and 40–44 under 'C'.
    stroked("B%%uBC", cell);
    ASSERT_EQ(builder.received.size(), 1u);
    KcGePoint2d low, high;
    boxOf(*builder.received[0], low, high);
    expectPoint(low, 0, 0);
    expectPoint(high, 44, cell);
    std::vector<Polyline> glyphs, rules;
    for (const Polyline& line : polylinesOf(*builder.received[0]))
        (std::fabs(line[0].y + 0.2 * cell) < 1e-3 ? rules : glyphs).push_back(line);
    ASSERT_EQ(glyphs.size(), 3u);
    ASSERT_EQ(rules.size(), 2u);
    expectPoint(glyphs[2][0], 40, 0);
    expectPoint(glyphs[2][1], 42, 0);
    expectPoint(rules[0][0], 20, -0.2 * cell);
    expectPoint(rules[0][1], 40, -0.2 * cell);
    expectPoint(rules[1][0], 40, -0.2 * cell);
    expectPoint(rules[1][1], 44, -0.2 * cell);
    dropReceived();

    // Through the text iterator the same line is drawn as ShxText draws it.
    builder.ShxText_VBO_New(KcGePoint2d(0, 0), "BC", 0, 0, font, 0, cell, 0.0, 1.0, 0.0, false, false, false,
                            nullptr, 0.0, 0);
    ASSERT_EQ(builder.received.size(), 1u);
    EXPECT_EQ(polylinesOf(*builder.received[0]).size(), 2u);
}

TEST_F(TextDrawing, ALineOfAComplexLinetypeCarriesItsTextRuns)
{
    engine.add("bars.shx", ShxFontWriter::shapeFont('1', kBars));
    engine.start();
    const int64_t font = engine.load("bars");
    // (4, -1, "A", -1): dashes from 0, 6, 12 and 18, an 'A' 1 high at 5, 11 and 17.
    auto element = [](double length) {
        Ky::stuComplexLineTypeUnit unit;
        unit.length = length;
        return unit;
    };
    Ky::stuComplexLineTypeUnit text;
    text.kind = 2;
    text.text = "A";
    text.fontId = font;
    // The period is 4 + 1 + 1 = 6, with the text placed after the first gap. Along 0–20 this gives
    // dashes 0–4, 6–10, 12–16 and 18–20 (the last cut at the line's end), and an 'A' at 5, 11 and
    // 17.
    param.aryComplexUnit = {element(4), element(-1), text, element(-1)};
    param.dMaxSpace = 1;
    // The test only goes on when dMaxSpace, converted to logic units, reaches
    // GraphUnitOpt::c_dMinLineTypeSpace.
    ASSERT_GE(param.dMaxSpace * view().DlongToLlongDouble(1.0), GraphUnitOpt::c_dMinLineTypeSpace);

    builder.Line_VBO(KcGePoint3d(0, 0, 0), KcGePoint3d(20, 0, 0));
    ASSERT_EQ(builder.received.size(), 1u);
    const std::vector<const KyVBOObject*> objects = objectsOf(*builder.received[0]);
    ASSERT_GE(objects.size(), 2u) << "the dashes and the texts' strokes";
    // The first object holds the dashes as pairs of end points: four dashes, eight vertices. Every
    // later object holds text strokes.
    const Polyline dashes = verticesOf(*objects[0]);
    const double ends[] = {0, 4, 6, 10, 12, 16, 18, 20};
    ASSERT_EQ(dashes.size(), 8u);
    for (size_t i = 0; i < 8; ++i)
        expectPoint(dashes[i], ends[i], 0);
    std::vector<Polyline> strokes;
    for (size_t i = 1; i < objects.size(); ++i)
        strokes.push_back(verticesOf(*objects[i]));
    std::vector<KcGePoint2d> points;
    for (const Polyline& stroke : strokes)
        points.insert(points.end(), stroke.begin(), stroke.end());
    std::sort(points.begin(), points.end(), [](const KcGePoint2d& a, const KcGePoint2d& b) { return a.x < b.x; });
    // Each 'A' is a bar along its whole advance (20 of a cell of 16) at height 1.
    const double bar = 20.0 / 16.0;
    const double xs[] = {5, 5 + bar, 11, 11 + bar, 17, 17 + bar};
    ASSERT_EQ(points.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
        expectPoint(points[i], xs[i], 0);
}

TEST_F(TextDrawing, ATrueTypeGlyphIsOneUnitOfItsTriangles)
{
    ASSERT_TRUE(engine.hasDejaVu()) << "fonts-dejavu-core is not installed";
    KyTTF::KyTrueTypeFont* font = startWithDejaVuSans();
    ASSERT_NE(font, nullptr);
    Ky::stuTrueTypeOutline o;
    ASSERT_EQ(font->getFillTriangle('O', o), KyResult::eOk);
    // k scales the font's above-baseline height to 10. The placement puts the glyph's origin at
    // (5, 5) with scale k on both axes.
    const double k = 10.0 / font->getAbove();
    KcGeMatrix2d placement;
    placement.setCoordSystem(KcGePoint2d(5, 5), KcGeVector2d(k, 0), KcGeVector2d(0, k));
    builder.AddTrueTypeChar(o, placement, 10.0);
    ASSERT_EQ(builder.received.size(), 1u);
    const std::vector<const KyVBOObject*> objects = objectsOf(*builder.received[0]);
    ASSERT_EQ(objects.size(), 1u);
    const auto* triangles = dynamic_cast<const KyVBOIndexedObject*>(objects[0]);
    ASSERT_NE(triangles, nullptr);

    const Polyline vertices = verticesOf(*triangles);
    // A point is covered when it lies inside any triangle of the index list. It must be on the
    // same side of all three edges, and both windings and points on an edge count.
    auto covered = [&](const KcGePoint2d& q) {
        auto side = [](const KcGePoint2d& a, const KcGePoint2d& b, const KcGePoint2d& c) {
            return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        };
        for (uint32_t i = 0; i + 2 < triangles->indexCount; i += 3) {
            const KcGePoint2d& a = vertices.at(triangles->indices[i]);
            const KcGePoint2d& b = vertices.at(triangles->indices[i + 1]);
            const KcGePoint2d& c = vertices.at(triangles->indices[i + 2]);
            const double d1 = side(a, b, q), d2 = side(b, c, q), d3 = side(c, a, q);
            if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0))
                return true;
        }
        return false;
    };
    KcGePoint2d low, high;
    o.box->getMinMaxPoints(low, high);
    low.transformBy(placement);
    high.transformBy(placement);
    const double middle = (low.y + high.y) / 2;
    // A point 3% into the box from the left, at mid-height, must fall in the ring of 'O', and the
    // centre must fall in its hole. The unit's box must equal the glyph box after placement.
    EXPECT_TRUE(covered(KcGePoint2d(low.x + 0.03 * (high.x - low.x), middle))) << "the ring";
    EXPECT_FALSE(covered(KcGePoint2d((low.x + high.x) / 2, middle))) << "the hole";
    KcGePoint2d boxLow, boxHigh;
    boxOf(*builder.received[0], boxLow, boxHigh);
    expectPoint(boxLow, low.x, low.y);
    expectPoint(boxHigh, high.x, high.y);
}

TEST_F(TextDrawing, MeasuresTheRealUnifont)
{
    KY_REQUIRE_REAL_FONTS();
    std::filesystem::copy_file(realFontFolder() + "kst32b.shx", engine.fontFolder() + "/kst32b.shx");
    engine.start();
    const int64_t font = engine.load("kst32b");
    ASSERT_NE(font, 0);
    KyNewText::KyTextStyle style;
    style.font = font;
    style.height = 64.0;
    KyNewText::KyTextDraw drawer;
    // The text mixes a plain 'A', an escaped \U+4E2D and a typed U+3042, and all three must
    // resolve to the same codes passed to GetData below.
    drawer.init(std::u16string(u"A\\U+4E2D\u3042"), &style, 0.0);
    double advances = 0, lastAdvance = 0, lastReal = 0;
    size_t strokes = 0;
    for (char16_t code : {u'A', char16_t(0x4E2D), char16_t(0x3042)}) {
        double advance = 0, cell = 0, realWidth = 0;
        const KyShxFile::stuShxPline* glyph = nullptr;
        engine.shx().GetData(shxFontOfId(font), code, advance, cell, glyph, realWidth, true);
        ASSERT_EQ(cell, 64.0) << "the text height is the cell height";
        advances += advance;
        lastAdvance = advance;
        lastReal = realWidth;
        for (; glyph; glyph = glyph->next)
            strokes += glyph->count >= 2 ? 1 : 0;
    }
    // The measured width is the sum of the advances, less the part of the last advance beyond its
    // ink (advance − real width).
    EXPECT_NEAR(drawer.ComputeShxTextWidth(true), advances - (lastAdvance - lastReal), 1e-9);

    drawer.ShxDraw(builder, KcGePoint2d(0, 0));
    ASSERT_EQ(builder.received.size(), 1u);
    EXPECT_EQ(polylinesOf(*builder.received[0]).size(), strokes);
}

TEST_F(TextDrawing, TrueTypeTextIsOneUnitPerCharacter)
{
    ASSERT_TRUE(engine.hasDejaVu()) << "fonts-dejavu-core is not installed";
    KyTTF::KyTrueTypeFont* font = startWithDejaVuSans();
    ASSERT_NE(font, nullptr);
    const double height = 2.0;
    const double k = height / font->getAbove();
    auto draw = [&](const char* text) {
        builder.TrueTypeText(KcGePoint2d(0, 0), text, 0, 0, "DejaVu Sans", false, 0, 0, 0.0, height, 0.0, 1.0, false,
                             false, false, nullptr, false, 0.0, 0);
    };
    draw("");
    EXPECT_TRUE(builder.received.empty());

    // The escape \U+03A6 and the plain 'A' give two characters, and each becomes its own unit.
    draw("\\U+03A6A");
    ASSERT_EQ(builder.received.size(), 2u);
    Ky::stuTrueTypeOutline phi, a;
    ASSERT_EQ(font->getFillTriangle(0x03A6, phi), KyResult::eOk);
    ASSERT_EQ(font->getFillTriangle('A', a), KyResult::eOk);
    KcGePoint2d glyphLow, glyphHigh, low, high;
    phi.box->getMinMaxPoints(glyphLow, glyphHigh);
    boxOf(*builder.received[0], low, high);
    // Φ's box is drawn shifted left by 0.2 of its scaled advance, and 'A' starts at 0.8 of that
    // advance, i.e. Φ's advance less the same shift.
    const double phiShift = 0.2 * k * phi.advance[0];
    expectPoint(low, k * glyphLow.x - phiShift, k * glyphLow.y);
    expectPoint(high, k * glyphHigh.x - phiShift, k * glyphHigh.y);
    a.box->getMinMaxPoints(glyphLow, glyphHigh);
    boxOf(*builder.received[1], low, high);
    const double pen = 0.8 * k * phi.advance[0];
    expectPoint(low, pen + k * glyphLow.x, k * glyphLow.y);
    expectPoint(high, pen + k * glyphHigh.x, k * glyphHigh.y);
}

TEST_F(TextDrawing, ATrueTypeTextIsMeasuredAsWideAsItIsDrawn)
{
    ASSERT_TRUE(engine.hasDejaVu()) << "fonts-dejavu-core is not installed";
    KyTTF::KyTrueTypeFont* font = startWithDejaVuSans();
    ASSERT_NE(font, nullptr);
    const double height = 2.0;
    const double widthFactor = 0.75;
    builder.TrueTypeText(KcGePoint2d(0, 0), "HI", 0, 0, "DejaVu Sans", false, 0, 0, 0.0, height, 0.0, widthFactor,
                         false, false, false, nullptr, false, 0.0, 0);
    ASSERT_EQ(builder.received.size(), 2u);
    // The drawn text ends one advance of 'I' after the pen reached it.
    Ky::stuTrueTypeOutline last;
    ASSERT_EQ(font->getFillTriangle('I', last), KyResult::eOk);
    KcGePoint2d glyphLow, glyphHigh, low, high;
    last.box->getMinMaxPoints(glyphLow, glyphHigh);
    boxOf(*builder.received[1], low, high);
    const double kx = height / font->getAbove() * widthFactor;
    // Subtracting the scaled glyph's left edge from the drawn box's left edge recovers the pen
    // position at 'I'. Adding I's scaled advance gives the end of the drawn text. The scale kx
    // includes the width factor of 0.75.
    const double drawnWidth = low.x - kx * glyphLow.x + kx * last.advance[0];

    KyExtents box;
    KyT::CalcTextWidth(box, KcGePoint3d(0, 0, 0), KcGeVector3d::kZAxis, 0.0, height, widthFactor, 0.0, "HI", false,
                       false, false, 0, 0, 0, 0, nullptr, "DejaVu Sans", false, false, 0, 0, false, false, 0);
    EXPECT_NEAR(box.minPoint().x, 0.0, 1e-9);
    // CalcTextWidth must start at 0, end where the drawn text ends, and have the text height as
    // its top.
    EXPECT_NEAR(box.maxPoint().x, drawnWidth, 1e-3);
    EXPECT_NEAR(box.maxPoint().y, height, 1e-9);
}

TEST_F(TextDrawing, TrueTypeTextWithoutALoadedFontAddsNothing)
{
    // Neither the face asked for nor the default file loads, so nothing may be drawn.
    Ky::setDefaultTrueTypeFontFile("missing.ttf");
    engine.start();
    builder.TrueTypeText(KcGePoint2d(0, 0), "AB", 0, 0, "nosuchface", false, 0, 0, 0.0, 2.0, 0.0, 1.0, false, false,
                         false, nullptr, false, 0.0, 0);
    EXPECT_TRUE(builder.received.empty());
}

namespace
{
// Turns a node list into one polyline per node, in list order.
std::vector<Polyline> nodesOf(const SpaceData::stuUnitDoubleArray* nodes)
{
    std::vector<Polyline> out;
    for (; nodes; nodes = nodes->pNext) {
        Polyline line;
        for (uint32_t i = 0; i < nodes->uiCount; ++i)
            line.emplace_back(nodes->pdX[i], nodes->pdY[i]);
        out.push_back(line);
    }
    return out;
}

double widthOf(const std::vector<Polyline>& lines)
{
    // With no points at all the span is high − low = −1e300 − 1e300 = −2e300.
    double low = 1e300, high = -1e300;
    for (const Polyline& line : lines)
        for (const KcGePoint2d& p : line) {
            low = std::min(low, p.x);
            high = std::max(high, p.x);
        }
    return high - low;
}
} // namespace

TEST_F(TextDrawing, ComplexLinetypeTextElements)
{
    engine.add("simplex.shx", ShxFontWriter::shapeFont('1', kBars));
    engine.add("plain.shx", ShxFontWriter::shapeFont('1', kBars));
    engine.add("ltypeshp.shx", ShxFontWriter::ltypeShapeFont());
    engine.start();
    const int64_t simplex = engine.load("SIMPLEX");
    const int64_t plain = engine.load("plain");
    const KcGeVector2d along(1, 0);
    auto element = [&](const char* text, int64_t font, int shape = 0) {
        SpaceData::stuUnitDoubleArray* nodes =
            builder.CreateComplexDashedLineText_WebNew(KcGePoint2d(0, 0), text, font, 0, 1.0, 0, 1, 0, 0, shape, along);
        std::vector<Polyline> lines = nodesOf(nodes);
        SpaceData::FreeUnitDoubleArray(nodes);
        return lines;
    };
    // The same shapes loaded as SIMPLEX are expected to draw 2.9 times as wide as under "plain".
    // Under "plain", 'A' at height 1 spans 20/16.
    EXPECT_NEAR(widthOf(element("A", simplex)), 2.9 * widthOf(element("A", plain)), 1e-9);
    EXPECT_NEAR(widthOf(element("A", plain)), 20.0 / 16.0, 1e-9);
    EXPECT_TRUE(element("", plain).empty());

    const int64_t shapes = engine.load("ltypeshp");
    // A shape element (code 132) draws even with empty text.
    EXPECT_FALSE(element("", shapes, 132).empty()) << "a shape needs no text";

    // Underlined from the switch on: a two-point node per glyph, 0.2 cells low.
    const std::vector<Polyline> lines = element("A%%uAB", plain);
    std::vector<Polyline> underlines;
    for (const Polyline& line : lines)
        if (std::fabs(line[0].y + 0.2) < 1e-9)
            underlines.push_back(line);
    ASSERT_EQ(underlines.size(), 2u);
    expectPoint(underlines[0][0], 20.0 / 16, -0.2, 1e-9);
    expectPoint(underlines[0][1], 40.0 / 16, -0.2, 1e-9);
    expectPoint(underlines[1][1], 44.0 / 16, -0.2, 1e-9);

    // Empty or no fonts give nothing on the grid path.
    EXPECT_EQ(builder.CreateComplexDashedLineText(KcGePoint2d(0, 0), "A", 0, 0, 1, 0, 1, 0, 0, 0, along), nullptr);
    EXPECT_FALSE(GraphUnitOpt::IsHz(""));
    EXPECT_FALSE(GraphUnitOpt::IsHz("A"));
    // A lone "\xD6" is expected to be false, while "A\xD6\xD0" is true.
    EXPECT_FALSE(GraphUnitOpt::IsHz("\xD6"));
    EXPECT_TRUE(GraphUnitOpt::IsHz("A\xD6\xD0"));
}

TEST_F(TextDrawing, GridTextNodesEndWhereTheirSegmentsAreClipped)
{
    // 'V' runs 20 right and back again along the baseline.
    engine.add("plain.shx", ShxFontWriter::shapeFont('1', {{'V', "", ShxFontWriter::bytes({0x08, 10, 0, 0x08, 0xF6, 0, 0})}}));
    engine.start();
    const int64_t font = engine.load("plain");
    // The right edge of the logic grid, and the number of logic units in one drawing unit.
    const double edge = double(SpaceData::c_uiX2);
    const double logicPerDrawing = view().DlongToLlongDouble(1.0);
    // The turn of the 'V' lies one drawing unit beyond the right edge of the grid.
    const KcGePoint2d start = view().LToD(KcGePoint2d(edge - logicPerDrawing, 1.0e8));
    auto* nodes = builder.CreateComplexDashedLineText_New(start, "V", font, 0, 16.0 * 2 / 20, 0, 1, 0, 0, 0,
                                                          KcGeVector2d(1, 0));
    std::vector<std::vector<uint32_t>> xs;
    for (auto* node = nodes; node; node = node->pNext)
        xs.emplace_back(node->puiX, node->puiX + node->uiCount);
    // The grid nodes keep separate x and y arrays, which are released with std::free together with
    // each node.
    for (auto* node = nodes; node;) {
        auto* next = node->pNext;
        std::free(node->puiX);
        std::free(node->puiY);
        std::free(node);
        node = next;
    }
    ASSERT_EQ(xs.size(), 2u);
    ASSERT_EQ(xs[0].size(), 2u);
    ASSERT_EQ(xs[1].size(), 2u);
    // The outward segment is cut at c_uiX2, and the return segment starts there. The return
    // segment ends near the start, within 2 grid units.
    EXPECT_EQ(xs[0][1], SpaceData::c_uiX2);
    EXPECT_EQ(xs[1][0], SpaceData::c_uiX2);
    EXPECT_NEAR(double(xs[1][1]), edge - logicPerDrawing, 2.0);
}

TEST_F(TextDrawing, TheRealLinetypeBoxShape)
{
    KY_REQUIRE_REAL_FONTS();
    std::filesystem::copy_file(realFontFolder() + "ltypeshp.shx", engine.fontFolder() + "/ltypeshp.shx");
    engine.start();
    const int64_t shapes = engine.load("ltypeshp");
    unsigned short box = 0;
    // The shape named "BOX" is looked up by name and must be code 132. Drawn at height 1, it is
    // one closed path of six points, 2 wide and from −1 to 1 high.
    ASSERT_TRUE(engine.shx().GetQwmFormSymbolName(shapes, "BOX", box));
    EXPECT_EQ(box, 132);
    SpaceData::stuUnitDoubleArray* nodes = builder.CreateComplexDashedLineText_WebNew(
        KcGePoint2d(0, 0), "", shapes, 0, 1.0, 0.0, 1.0, 0.0, 0.0, box, KcGeVector2d(1, 0));
    const std::vector<Polyline> lines = nodesOf(nodes);
    SpaceData::FreeUnitDoubleArray(nodes);
    ASSERT_EQ(lines.size(), 1u);
    const Polyline expected = {{0, 0}, {0, 1}, {2, 1}, {2, -1}, {0, -1}, {0, 0}};
    ASSERT_EQ(lines[0].size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        expectPoint(lines[0][i], expected[i].x, expected[i].y, 1e-9);
}
