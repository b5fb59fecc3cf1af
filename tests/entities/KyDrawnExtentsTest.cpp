// Zoom to extents, block extents and picking trust an entity's extents to
// hold what it draws. Every entity kind the engine draws is drawn here as a
// regeneration draws it, into a builder that keeps its graphic units, and its
// quick and its exact extents must each contain the box of those units.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "../fonts/KyTextTestSupport.h"
#include "../graphics/KyKeepingBuilder.h"
#include "EntityWorldDrawOption.h"
#include "KcDbArc.h"
#include "KcDbAttribute.h"
#include "KcDbAttributeDefinition.h"
#include "KcDbBlockReference.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbCircle.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbDimension.h"
#include "KcDbEllipse.h"
#include "KcDbExtents.h"
#include "KcDbHatch.h"
#include "KcDbLine.h"
#include "KcDbMText.h"
#include "KcDbObjectPointer.h"
#include "KcDbPoint.h"
#include "KcDbPolyline.h"
#include "KcDbSolid.h"
#include "KcDbSpline.h"
#include "KcDbText.h"
#include "KcDbTextStyleTableRecord.h"
#include "KyDabebaseSystemVariable.h"
#include "KyDatabaseBound.h"
#include "KyDisplay.h"
#include "KyDrawEventManager.h"
#include "KyDrawTextureManager.h"
#include "KyEngineFixture.h"
#include "KyHatchTestSupport.h"
#include "KySystemEventManager.h"
#include "KyTestSupport.h"
#include "KyUnitObjects.h"
#include "KyVBOObject.h"
#include "KyViewData.h"
#include "editor/KyArxInit.h"

namespace
{
constexpr double kPi = 3.14159265358979323846;

// A box in the XY plane; empty until a point is added.
struct PlaneBox
{
    // Starts inverted, so the first point added sets both bounds at once and isEmpty can tell that
    // no point has come yet.
    double lowX = 1e300, lowY = 1e300, highX = -1e300, highY = -1e300;

    // Checking X is enough, since add and addWithin always move both axes together.
    bool isEmpty() const { return lowX > highX; }
    void add(double x, double y)
    {
        lowX = std::min(lowX, x);
        lowY = std::min(lowY, y);
        highX = std::max(highX, x);
        highY = std::max(highY, y);
    }
    // A point known to within (dx, dy).
    void addWithin(double x, double y, double dx, double dy)
    {
        // A point known only to within (dx, dy) widens the box only by where it surely lies: x =
        // 10 with dx = 0.5 pulls low down to 10.5 at most and high up to 9.5 at least, so float
        // rounding cannot demand a wider extents than the ink needs.
        lowX = std::min(lowX, x + dx);
        lowY = std::min(lowY, y + dy);
        highX = std::max(highX, x - dx);
        highY = std::max(highY, y - dy);
    }
    // The larger side, which scales the tolerance in expectHolds.
    double size() const { return std::max(highX - lowX, highY - lowY); }
};

// How far a vertex stored as this float may lie from where it was meant.
double roundingOf(float value)
{
    // One step to the next float above |value|: for 1.0f that is 2^-23, about 1.2e-7, and the step
    // grows with the magnitude.
    const float size = std::fabs(value);
    return double(std::nextafter(size, INFINITY) - size);
}

// The fonts a text row is drawn with.
enum class Font
{
    BoxShx,   // written by the test: every glyph fills its cell
    RealShx,  // kst32b.shx of ../shared/data, with descenders
    TrueType, // DejaVu Sans
};

const char* fontName(Font font)
{
    switch (font) {
    case Font::BoxShx:
        return "box SHX";
    case Font::RealShx:
        return "kst32b SHX";
    case Font::TrueType:
        return "DejaVu Sans";
    }
    // Reached only by a value outside the three enumerators.
    return "";
}

} // namespace

// A started engine with the three fonts, a drawing with a text style for each
// and a display without a window whose builder keeps every unit drawn.
class DrawnExtents : public ::testing::Test
{
protected:
    // Only the box font is required; kst32b is added only when the shared data folder has it, and
    // DejaVu only when the engine has it and the alias installs. A font that is missing leaves its
    // entry of styles null, and the tests skip it through style().
    void SetUp() override
    {
        engine.add("box.shx", boxShxFont());
        const std::string shared = sharedDataFolder();
        // With no shared folder the stream gets an empty path, fails to open, and the real font is
        // left out.
        std::ifstream real(shared.empty() ? std::string() : shared + "fonts/shx/kst32b.shx", std::ios::binary);
        if (real)
            engine.add("kst32b.shx",
                       std::string(std::istreambuf_iterator<char>(real), std::istreambuf_iterator<char>()));
        Ky::InitArx();
        engine.start();
        // Every test draws with the box font, so a failed load ends the test here.
        ASSERT_NE(engine.load("box.shx"), 0);
        database.reset(new KcDbDatabase());
        styles[int(Font::BoxShx)] = addFontStyle(*database, "Box", "box.shx", "");
        if (real && engine.load("kst32b.shx") != 0)
            styles[int(Font::RealShx)] = addFontStyle(*database, "Real", "kst32b.shx", "");
        if (engine.hasDejaVu() && !installAliasedTestFont(Ky::TTFFilesManage(), engine.fontFolder(),
                                                          TestFont::DejaVuSans, "DejaVu Sans")
                                       .empty())
            styles[int(Font::TrueType)] = addFontStyle(*database, "True", "", "DejaVu Sans");
        modelSpace = database->modelSpace();
    }
    void TearDown() override
    {
        // The builder was made on the display handle and is emptied before that display is
        // released; the database goes before UnInitArx ends what InitArx started.
        builder.clear();
        KyDisplay::Release(handle);
        database.reset();
        Ky::UnInitArx();
        KySystemEventManager::destroyInstance();
        KyDrawEventManager::destroyInstance();
    }

    KcDbObjectId append(const KcDbObjectId& block, KcDbEntity* entity) { return appendTo(block, entity); }
    KcDbObjectId addBlock(const char* name)
    {
        return addSymbolRecord<KcDbBlockTable>(database.get(), name, new KcDbBlockTableRecord());
    }

    // The units the entity draws as a regeneration draws it, in `builder`.
    void draw(const KcDbObjectId& id)
    {
        // Emptied first, so the box that follows holds only this entity's units.
        builder.clear();
        EntityWorldDrawOption drawing(&builder, database.get(), false, KcDbObjectId::kNull, KcDbObjectId::kNull,
                                      1.0, false, &textures, kKcGiRegenForDisplay, 0);
        // The entity is opened for read only for the length of the draw.
        KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
        ASSERT_EQ(entity.m_openStatus, Kcad::eOk);
        drawing.WorldDraw(entity.m_pObject, KcDbObjectId::kNull);
    }
    // The box of the drawn units, and with `inked` of their vertices too.
    PlaneBox unitsBox(bool inked) const
    {
        // The display's view data converts the small float coordinates of the units back to
        // drawing coordinates.
        const KyViewData& view = *static_cast<KyDisplay::stuDisplayHandle*>(handle)->pViewData;
        // Drawing units per small-coordinate unit, which turns a float step into a distance in the
        // drawing.
        const double toDrawing = view.getSmallCoordinatesToDoc().scale();
        PlaneBox box;
        for (const SpaceData::stuGraphUnit* unit : builder.received) {
            KcGePoint2d low, high;
            // Each unit's own box always counts, whether or not its vertices are read.
            unitDrawingBox(view, *unit, low, high);
            box.add(low.x, low.y);
            box.add(high.x, high.y);
            // An area's unit is boxed by the area it fills, whose triangles
            // are rounded to the floats of the triangulator.
            const bool strokes = inked && !(unit->uiFlag & SpaceData::c_uiFlagArea);
            // Vertices are read only for stroked units and only when inked is set; every other
            // unit is given an empty list and adds nothing more.
            for (const KyVBOObject* object : strokes ? unitObjects(unit) : std::vector<KyVBOObject*>()) {
                const KyVBO::stuPoolRange* range = object->range;
                // Walks the pool one stride at a time and takes the first two floats of each
                // vertex as x and y.
                for (uint32_t offset = 0; offset < range->size; offset += range->pool->stride) {
                    const float* f = reinterpret_cast<const float*>(range->pool->vertices + range->offset + offset);
                    KcGePoint3d p(f[0], f[1], 0.0);
                    p.transformBy(view.getSmallCoordinatesToDoc());
                    // Each coordinate is known to within one float step times the scale: with f[0]
                    // = 1.0 and a scale of 1000 that is about 1.2e-4 in the drawing.
                    box.addWithin(p.x, p.y, roundingOf(f[0]) * toDrawing, roundingOf(f[1]) * toDrawing);
                }
            }
        }
        return box;
    }
    // The box of what the entity draws: its units' boxes, which may be the
    // nominal box of what they hold, and their vertices, which say where the
    // ink goes. The vertices are floats from a corner of the view's choosing:
    // the entity is drawn again from the corner of its units, so that they
    // keep the precision of the drawing.
    PlaneBox drawnBox(const KcDbObjectId& id)
    {
        // The first draw only finds where the units lie; with nothing drawn the empty box goes
        // back as it is.
        draw(id);
        const PlaneBox units = unitsBox(false);
        if (units.isEmpty())
            return units;
        auto* view = static_cast<KyDisplay::stuDisplayHandle*>(handle)->pViewData;
        // Moving the small-coordinate corner to the units' own box keeps their floats small, so
        // the second draw rounds them to steps of the drawing's own precision.
        view->ReCalcDocToSmallCoordinates(KcGePoint3d(units.lowX, units.lowY, 0),
                                          KcGePoint3d(units.highX, units.highY, 0));
        draw(id);
        return unitsBox(true);
    }

    // The entity, appended to model space, draws something, and its quick
    // and exact extents both hold it within a millionth of its size.
    void expectExtentsHoldTheDrawing(KcDbEntity* entity) { expectExtentsHoldTheDrawing(append(modelSpace, entity)); }
    // The drawn box is measured once and then checked against both the quick and the exact
    // extents; the entity is opened again for each of the two.
    void expectExtentsHoldTheDrawing(const KcDbObjectId& id)
    {
        const PlaneBox drawn = drawnBox(id);
        ASSERT_FALSE(drawn.isEmpty()) << "nothing drawn";
        for (bool quick : {true, false}) {
            SCOPED_TRACE(quick ? "quick" : "exact");
            KcDbObjectPointer<KcDbEntity> opened(id, KcDb::kForRead);
            KcDbExtents extents;
            // An ASSERT inside the loop ends the test, so a failing quick extents leaves the exact
            // one unchecked.
            ASSERT_EQ(opened.m_pObject->getGeomExtents(extents, quick), Kcad::eOk);
            expectHolds(extents.minPoint(), extents.maxPoint(), drawn);
        }
    }
    // The box from `low` to `high` holds `drawn` within a millionth of its size.
    static void expectHolds(const KcGePoint3d& low, const KcGePoint3d& high, const PlaneBox& drawn)
    {
        // A millionth of the larger side: a box 120 units wide lets the extents fall short by
        // 1.2e-4.
        const double tolerance = 1e-6 * drawn.size();
        // Only falling short fails: extents may reach beyond what is drawn.
        EXPECT_LE(low.x, drawn.lowX + tolerance) << "drawn from x " << drawn.lowX;
        EXPECT_LE(low.y, drawn.lowY + tolerance) << "drawn from y " << drawn.lowY;
        EXPECT_GE(high.x, drawn.highX - tolerance) << "drawn to x " << drawn.highX;
        EXPECT_GE(high.y, drawn.highY - tolerance) << "drawn to y " << drawn.highY;
    }
    // The drawing's bound (kept by model space from one query to the next)
    // holds what the entity draws, and so do its own extents.
    void expectBoundAndExtentsHold(const KcDbObjectId& id)
    {
        const PlaneBox drawn = drawnBox(id);
        ASSERT_FALSE(drawn.isEmpty()) << "nothing drawn";
        // The bound is read for model space as a whole; only its X and Y are compared.
        double x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
        ASSERT_TRUE(Ky::GetKcDbDatabaseBound(database.get(), x0, y0, z0, x1, y1, z1, modelSpace));
        {
            SCOPED_TRACE("drawing bound");
            expectHolds(KcGePoint3d(x0, y0, 0), KcGePoint3d(x1, y1, 0), drawn);
        }
        expectExtentsHoldTheDrawing(id);
    }

    // The text style of the font; null when the font is not there.
    KcDbObjectId style(Font font) const { return styles[int(font)]; }

    // Holds the fonts that SetUp adds and loads; tests add more fonts to it while they run.
    TextEngine engine;
    std::unique_ptr<KcDbDatabase> database;
    KcDbObjectId modelSpace;
    // Indexed by int(Font), one entry per enumerator; an entry stays null when its font is
    // missing.
    KcDbObjectId styles[3];
    // A display with no window, made as the fixture is built; builder is declared after it so that
    // it is made on a handle that already exists.
    void* handle = KyDisplay::InitDisplay(nullptr);
    KeepingBuilder builder{handle};
    KyDrawTextureManager textures;
};

namespace
{
// Centre (3, -2), radius 10, with its angles given in degrees and turned into radians here.
KcDbArc* arc(double startDegrees, double endDegrees, const KcGeVector3d& normal = KcGeVector3d::kZAxis)
{
    auto* made = new KcDbArc(KcGePoint3d(3, -2, 0), 10.0, startDegrees * kPi / 180.0, endDegrees * kPi / 180.0);
    made->setNormal(normal);
    return made;
}

// Each row holds x, y, bulge, start width and end width, added at indexes 0, 1, 2 and so on.
KcDbPolyline* polyline(std::initializer_list<std::array<double, 5>> vertices, bool closed = false)
{
    auto* made = new KcDbPolyline();
    uint32_t index = 0;
    for (const auto& v : vertices)
        made->addVertexAt(index++, KcGePoint2d(v[0], v[1]), v[2], v[3], v[4]);
    made->setClosed(closed);
    return made;
}

// How a text row is set up beyond its string and font.
struct TextSetting
{
    // The table rows fill these fields by position, so a new field anywhere but at the end shifts
    // every row after it.
    const char* what;
    // Given to setHorizontalMode and setVerticalMode as they are; in the table 3 is marked aligned
    // and 5 fit.
    int horizontal = 0;
    int vertical = 0;
    double rotation = 0.0;
    double oblique = 0.0;
    double widthFactor = 1.0;
    bool mirrorX = false;
    bool mirrorY = false;
    // For aligned and fit texts, the alignment point's offset from P.
    double alignDx = 30.0, alignDy = 0.0;
    KcGeVector3d normal = KcGeVector3d::kZAxis;
};
} // namespace

// An arc reaches its circle's top, bottom, left or right only where its sweep crosses that angle:
// across +Y, 45 to 135, has its ends at y = -2 + 7.07 = 5.07, but must be boxed up to y = -2 + 10
// = 8.
TEST_F(DrawnExtents, ArcsHoldTheirWholeSweep)
{
    const struct
    {
        const char* what;
        double start, end;
        KcGeVector3d normal;
    } arcs[] = {
        {"first quadrant", 10, 80, KcGeVector3d::kZAxis},
        {"second quadrant", 100, 170, KcGeVector3d::kZAxis},
        {"third quadrant", 190, 260, KcGeVector3d::kZAxis},
        {"fourth quadrant", 280, 350, KcGeVector3d::kZAxis},
        {"across +Y", 45, 135, KcGeVector3d::kZAxis},
        {"across -X", 135, 225, KcGeVector3d::kZAxis},
        {"across -Y", 225, 315, KcGeVector3d::kZAxis},
        {"across +X, reversed angles", 315, 45, KcGeVector3d::kZAxis},
        {"three quarters from 0", 0, 270, KcGeVector3d::kZAxis},
        {"nearly whole, reversed", 200, 190, KcGeVector3d::kZAxis},
        {"whole turn", 0, 360, KcGeVector3d::kZAxis},
        {"normal -Z", 10, 100, -KcGeVector3d::kZAxis},
        {"tilted normal", 30, 300, KcGeVector3d(0.3, -0.4, 0.866).normal()},
    };
    for (const auto& a : arcs) {
        SCOPED_TRACE(a.what);
        expectExtentsHoldTheDrawing(arc(a.start, a.end, a.normal));
    }
}

// Every setting is drawn in each font that loaded, from P = (100, 100) with a height of 10.
TEST_F(DrawnExtents, TextsHoldTheirLaidOutString)
{
    const TextSetting settings[] = {
        {"left"},
        {"centre", 1},
        {"right", 2},
        {"aligned", 3},
        {"middle", 4},
        {"fit", 5},
        {"left bottom", 0, 1},
        {"centre middle", 1, 2},
        {"right top", 2, 3},
        {"rotated", 0, 0, 2.3},
        {"rotated middle", 4, 0, -0.7},
        {"oblique", 0, 0, 0.0, 0.5},
        {"narrow and wide", 2, 0, 0.0, 0.0, 2.5},
        {"mirrored in X", 0, 0, 0.0, 0.0, 1.0, true},
        {"mirrored in Y", 0, 0, 0.0, 0.0, 1.0, false, true},
        {"mirrored in X, right top", 2, 3, 0.0, 0.0, 1.0, true},
        {"mirrored both, rotated", 1, 0, 1.0, 0.0, 1.0, true, true},
        {"aligned slanting", 3, 0, 0.0, 0.0, 1.0, false, false, 20.0, 15.0},
        {"fit backwards", 5, 0, 0.0, 0.0, 1.0, false, false, -25.0, -5.0},
        {"in the plane of -Z", 1, 2, 0.3, 0.0, 1.0, false, false, 30.0, 0.0, -KcGeVector3d::kZAxis},
        {"in a tilted plane", 0, 0, 0.3, 0.0, 1.0, false, false, 30.0, 0.0, KcGeVector3d(0.5, 0.2, 0.8).normal()},
    };
    for (Font font : {Font::BoxShx, Font::RealShx, Font::TrueType}) {
        SCOPED_TRACE(fontName(font));
        // A font that did not load is reported and its rows are skipped, so the test still passes.
        if (style(font).isNull()) {
            std::printf("%s is not there: its texts are not drawn\n", fontName(font));
            continue;
        }
        for (const TextSetting& s : settings) {
            SCOPED_TRACE(s.what);
            auto* text = new KcDbText(KcGePoint3d(100, 100, 0), "Wide text jq of 24 chars", style(font), 10.0,
                                      s.rotation);
            text->setHorizontalMode(KcDb::TextHorzMode(s.horizontal));
            text->setVerticalMode(KcDb::TextVertMode(s.vertical));
            // Set for every row; only the aligned and fit rows are expected to place their text by
            // it.
            text->setAlignmentPoint(KcGePoint3d(100 + s.alignDx, 100 + s.alignDy, 0));
            text->setOblique(s.oblique);
            text->setWidthFactor(s.widthFactor);
            text->mirrorInX(s.mirrorX);
            text->mirrorInY(s.mirrorY);
            text->setNormal(s.normal);
            expectExtentsHoldTheDrawing(text);
        }
    }
}

TEST_F(DrawnExtents, CurvesAndAreasHoldWhatTheyDraw)
{
    const struct
    {
        const char* what;
        std::function<KcDbEntity*()> make;
    } cases[] = {
        {"line", [] { return new KcDbLine(KcGePoint3d(-5, 2, 0), KcGePoint3d(7, -3, 0)); }},
        {"circle", [] { return new KcDbCircle(KcGePoint3d(4, 5, 0), KcGeVector3d::kZAxis, 6.0); }},
        {"point", [] { return new KcDbPoint(KcGePoint3d(4, 5, 0)); }},
        {"solid", [] {
             // The third and fourth corners are given in that order, so the fill is not a plain
             // rectangle.
             return new KcDbSolid(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(0, 8, 0),
                                  KcGePoint3d(12, 9, 0));
         }},
        {"ellipse",
         [] { return new KcDbEllipse(KcGePoint3d(1, 2, 0), KcGeVector3d::kZAxis, KcGeVector3d(8, 6, 0), 0.4, 0, 2 * kPi); }},
        {"elliptical arc",
         [] { return new KcDbEllipse(KcGePoint3d(1, 2, 0), KcGeVector3d::kZAxis, KcGeVector3d(8, 6, 0), 0.4, 0.5, 4.0); }},
        {"elliptical arc in the plane of -Z",
         [] { return new KcDbEllipse(KcGePoint3d(1, 2, 0), -KcGeVector3d::kZAxis, KcGeVector3d(8, 6, 0), 0.4, 0.5, 2.0); }},
        {"elliptical arc over the end of its major axis",
         [] { return new KcDbEllipse(KcGePoint3d(1, 2, 0), KcGeVector3d::kZAxis, KcGeVector3d(-3, 9, 0), 0.6, 5.0, 1.0); }},
        {"polyline with bulges", [] {
             // Bulges 1.0 and -0.5 bend the first two segments to opposite sides.
             return polyline({{0, 0, 1.0, 0, 0}, {10, 0, -0.5, 0, 0}, {20, 5, 0, 0, 0}});
         }},
        {"closed polyline with a bulge back to its start", [] {
             // The closing segment, from (10, 10) back to (0, 0), carries bulge 2.0, so it swells
             // well past the straight sides.
             return polyline({{0, 0, 0, 0, 0}, {10, 0, 0, 0, 0}, {10, 10, 2.0, 0, 0}}, true);
         }},
        {"polyline with widths", [] {
             return polyline({{0, 0, 0, 4, 4}, {10, 0, 0.7, 3, 1}, {10, 10, 0, 2, 6}});
         }},
        {"polyline with a constant width", [] {
             KcDbPolyline* made = polyline({{0, 0, 0, 0, 0}, {10, 5, 0, 0, 0}, {0, 10, 0.4, 0, 0}});
             made->setConstantWidth(3.0);
             return made;
         }},
        {"wide polyline in the plane of -Z", [] {
             KcDbPolyline* made = polyline({{0, 0, 0.5, 2, 2}, {10, 5, 0, 1, 3}, {0, 10, 0, 0, 0}});
             made->setNormal(-KcGeVector3d::kZAxis);
             return made;
         }},
        {"polyline turning sharply with widths", [] {
             // The path doubles back on itself while 3 wide, so the corners of its strips jut out
             // past the vertices.
             return polyline({{0, 0, 0, 3, 3}, {20, 0, 0, 3, 3}, {2, 2, 0, 3, 3}, {22, 3, 0, 0, 0}});
         }},
        {"spline", [] {
             KcArray<KcGePoint3d> points;
             for (const KcGePoint3d& p : {KcGePoint3d(0, 0, 0), KcGePoint3d(5, 12, 0), KcGePoint3d(10, -8, 0),
                                          KcGePoint3d(15, 4, 0)})
                 points.append(p);
             KcArray<double> knots;
             for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0})
                 knots.append(k);
             auto* made = new KcDbSpline();
             // Four control points and knots 0, 0, 0, 0, 1, 1, 1, 1 give one cubic span.
             made->setNurbsData(3, false, false, false, points, knots, KcArray<double>(), 1e-10, 1e-10);
             return made;
         }},
        {"fitted spline", [] {
             KcArray<KcGePoint3d> fit;
             for (const KcGePoint3d& p : {KcGePoint3d(0, 0, 0), KcGePoint3d(5, 8, 0), KcGePoint3d(10, -6, 0),
                                          KcGePoint3d(14, 0, 0)})
                 fit.append(p);
             auto* made = new KcDbSpline();
             made->setFitData(fit, 3, 1e-10, KcGeVector3d(), KcGeVector3d(), false, false);
             return made;
         }},
        {"solid hatch", [] {
             auto* hatch = new KcDbHatch();
             hatch->setPattern(KcDbHatch::kPreDefined, "SOLID");
             hatch->appendLoop(KcDbHatch::kLoopExternal, hatchSquare(2, 12), hatchValues({0.0, 1.0, 0.0, 0.0}));
             return hatch;
         }},
        {"rotated dimension", [] {
             // The dimension's lines and text lie well away from the three points it is made from.
             return new KcDbRotatedDimension(0.3, KcGePoint3d(0, 0, 0), KcGePoint3d(40, 10, 0), KcGePoint3d(20, 30, 0));
         }},
        {"solid hatch in a tilted plane", [] {
             auto* hatch = new KcDbHatch();
             hatch->setPattern(KcDbHatch::kPreDefined, "SOLID");
             hatch->appendLoop(KcDbHatch::kLoopExternal, hatchSquare(2, 12), hatchValues({0.0, 0.0, 0.0, 0.0}));
             hatch->setNormal(KcGeVector3d(0.3, 0.4, 0.8).normal());
             return hatch;
         }},
    };
    // Each case makes a new entity and appends it to model space, so the cases add up in the
    // drawing without affecting each other's boxes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectExtentsHoldTheDrawing(c.make());
    }
}

TEST_F(DrawnExtents, MTextsHoldTheirLines)
{
    const struct
    {
        const char* what;
        KcDbMText::AttachmentPoint attachment;
        double rotation;
        double width;
    } cases[] = {
        {"top left", KcDbMText::kTopLeft, 0.0, 0.0},
        {"middle centre, rotated", KcDbMText::kMiddleCenter, 0.8, 0.0},
        {"bottom right, wrapped", KcDbMText::kBottomRight, 0.0, 60.0},
    };
    // The real SHX font is left out; a missing font's cases are skipped without a message.
    for (Font font : {Font::BoxShx, Font::TrueType}) {
        SCOPED_TRACE(fontName(font));
        if (style(font).isNull())
            continue;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            auto* mtext = new KcDbMText();
            mtext->setTextStyle(style(font));
            // The \P code breaks the contents into two paragraphs, so there are two lines, each of
            // its own length.
            mtext->setContents("First line of it\\PSecond and a longer line of the text");
            mtext->setLocation(KcGePoint3d(50, 40, 0));
            mtext->setTextHeight(5.0);
            mtext->setAttachment(c.attachment);
            mtext->setRotation(c.rotation);
            // Width 0 leaves each paragraph on one line; 60 is narrower than the second line at
            // height 5, so that line wraps.
            mtext->setWidth(c.width);
            expectExtentsHoldTheDrawing(mtext);
        }
    }
}

TEST_F(DrawnExtents, BlockReferencesHoldTheirContents)
{
    // The inner block mixes an arc, a text and a wide polyline; the outer one nests the inner at
    // (30, 0) beside a circle, so a nested reference is transformed twice.
    const KcDbObjectId inner = addBlock("INNER");
    append(inner, arc(0, 270));
    append(inner, new KcDbText(KcGePoint3d(5, 5, 0), "A text of the block", style(Font::BoxShx), 3.0, 0.0));
    append(inner, polyline({{0, 0, 0.8, 2, 2}, {20, 0, 0, 2, 2}}));
    const KcDbObjectId outer = addBlock("OUTER");
    append(outer, new KcDbBlockReference(KcGePoint3d(30, 0, 0), inner));
    append(outer, new KcDbCircle(KcGePoint3d(0, 0, 0), KcGeVector3d::kZAxis, 4.0));

    const struct
    {
        const char* what;
        KcDbObjectId block;
        double rotation;
        KcGeScale3d scale;
        const char* attribute;
    } cases[] = {
        {"plain", inner, 0.0, KcGeScale3d(1, 1, 1), nullptr},
        {"scaled", inner, 0.0, KcGeScale3d(2, 3, 1), nullptr},
        {"rotated", inner, 0.9, KcGeScale3d(1, 1, 1), nullptr},
        {"mirrored", inner, 0.0, KcGeScale3d(-1, 1, 1), nullptr},
        {"nested, rotated and scaled", outer, 2.5, KcGeScale3d(1.5, 0.5, 1), nullptr},
        {"with an attribute", inner, 0.4, KcGeScale3d(1, 1, 1), "An attribute that runs far"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case adds a new reference at (7, -4) with that case's rotation and scale.
        auto* reference = new KcDbBlockReference(KcGePoint3d(7, -4, 0), c.block);
        reference->setRotation(c.rotation);
        reference->setScaleFactors(c.scale);
        const KcDbObjectId id = append(modelSpace, reference);
        if (c.attribute) {
            KcDbObjectPointer<KcDbBlockReference> opened(id, KcDb::kForWrite);
            // At (40, 10) and rotated, the attribute lies beyond the block's contents, so the
            // extents must take in the attribute as well as the block.
            auto* attribute = new KcDbAttribute(KcGePoint3d(40, 10, 0), c.attribute, "TAG", style(Font::BoxShx));
            attribute->setHeight(4.0);
            attribute->setRotation(0.4);
            ASSERT_EQ(opened.m_pObject->appendAttribute(attribute), Kcad::eOk);
            // Closed while the reference is still open for write; the reference is closed when
            // opened leaves its scope, before the drawing.
            attribute->close();
        }
        expectExtentsHoldTheDrawing(id);
    }
}


TEST_F(DrawnExtents, PointMarkersOfADrawingSizeAndAttributeDefinitionsAreHeld)
{
    KyDabebaseSystemVariable* variables = database->getImpDatabase()->SysVar();
    // Each mode is checked with PDSIZE 3.0, so the marker takes a size in the drawing instead of
    // following the view.
    for (const int mode : {2, 35, 67, 97}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(variables->SetSysVar("PDMODE", mode));
        ASSERT_TRUE(variables->SetSysVar("PDSIZE", 3.0));
        expectExtentsHoldTheDrawing(new KcDbPoint(KcGePoint3d(4, 5, 0)));
    }
    // A definition draws its tag, not its default value.
    auto* definition = new KcDbAttributeDefinition();
    definition->setTextStyle(style(Font::BoxShx));
    definition->setPosition(KcGePoint3d(10, 10, 0));
    definition->setTextString("v");
    definition->setTag("a long tag of the definition");
    definition->setHeight(5.0);
    // The tag is long and the value one letter, so extents made from the value would fall short.
    expectExtentsHoldTheDrawing(definition);
}

// The same text is checked four times without being made again, so any box kept from an earlier
// query must follow the font being loaded, the change to the style and the new height.
TEST_F(DrawnExtents, KeptBoxesFollowTheTextItsStyleAndItsFont)
{
    // A style naming a font that is not loaded draws in the default font
    // until the font comes.
    std::vector<ShxShape> wide;
    // Every letter from a to z gets the same glyph from barGlyph(60, 60), so the text is a
    // different size in this font than in the default one.
    for (char c = 'a'; c <= 'z'; ++c)
        wide.push_back({uint16_t(c), "", barGlyph(60, 60)});
    // Added to the engine but not loaded yet, so the first check draws in the default font.
    engine.add("wide.shx", ShxFontWriter::shapeFont('1', wide));
    const KcDbObjectId late = addFontStyle(*database, "Late", "wide.shx", "");
    const KcDbObjectId id = append(modelSpace, new KcDbText(KcGePoint3d(0, 0, 0), "abc", late, 10.0, 0.0));
    {
        SCOPED_TRACE("in the default font");
        expectBoundAndExtentsHold(id);
    }
    ASSERT_NE(engine.load("wide.shx"), 0);
    {
        SCOPED_TRACE("in its own font");
        expectBoundAndExtentsHold(id);
    }
    {
        // Each change is made in its own scope, so the object is closed again before the next
        // drawing.
        KcDbObjectPointer<KcDbTextStyleTableRecord> record(late, KcDb::kForWrite);
        ASSERT_EQ(record.m_openStatus, Kcad::eOk);
        // The trace that follows names this as the style drawing its text backwards.
        record.m_pObject->setFlagBits(0x02);
    }
    {
        SCOPED_TRACE("its style drawing it backwards");
        expectBoundAndExtentsHold(id);
    }
    {
        KcDbObjectPointer<KcDbText> text(id, KcDb::kForWrite);
        text.m_pObject->setHeight(30.0);
    }
    SCOPED_TRACE("itself taller");
    expectBoundAndExtentsHold(id);
}
