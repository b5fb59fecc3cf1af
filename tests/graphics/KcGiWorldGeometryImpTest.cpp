/*
 * Tests of the engine's world geometry. Each test draws through the fixture's geometry, or through
 * a wrapper that applies a matrix first, into a builder that keeps every unit it receives. The
 * test then reads back the drawing box, the vertex count or the raw vertex data of those units.
 * Because the box and count helpers require exactly one received unit, a test calls clear()
 * between draws. Some tests also call the Ky helper functions directly: span normalising, mirrored
 * arc angles, arc sampling and dash gaps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "KyEngineFixture.h"
#include "EntityWorldDrawOption.h"
#include "GraphUnitOpt.h"
#include "KcGeCircArc2d.h"
#include "KcDbPoint.h"
#include "KcGeMatrix3d.h"
#include "KcGiSubEntityTraitsImp.h"
#include "KcGiTextStyle.h"
#include "KcGiWorldDrawImp.h"
#include "KcGiWorldGeometryImpWithEcs.h"
#include "KernelData.h"
#include "KyDisplay.h"
#include "KyDisplayParam.h"
#include "KyDrawTextureManager.h"
#include "KyKeepingBuilder.h"
#include "KyStartedFonts.h"
#include "KyTestFonts.h"
#include "KyTmpGraphUnitCount.h"
#include "KyVBOFormats.h"
#include "KyVBOObject.h"
#include "KyViewData.h"
#include "KcGiTextData.h"
#include "KyWorldGeometryFunctions.h"
#include "SpaceData.h"
#include "editor/KyArxSettings.h"
#include "KyUnitObjects.h"

namespace
{
using Unit = SpaceData::stuGraphUnit;
// Angles throughout are in radians.
constexpr double kPi = 3.14159265358979323846;

// The engine's geometry of one pass over a builder that keeps its units, on
// a display handle without a window; one drawing unit is some thousands of
// logical units, so the gaps of the patterns below show.
class WorldGeometry : public EngineTest
{
protected:
    // The kept units are dropped before the display handle they were built on is released.
    // TrueType support is switched back on because the text test turns it off and would otherwise
    // leave it off for later tests.
    void TearDown() override
    {
        clear();
        KyDisplay::Release(handle);
        Ky::SetSupportTrueTypeFont(true);
        EngineTest::TearDown();
    }
    void clear() { builder.clear(); }
    KcGiWorldGeometryImp& geometry() { return *drawing.GetWorldGeometry(); }
    // Casts the opaque display handle to reach the view data that unitDrawingBox needs to map a
    // unit into drawing coordinates.
    const KyViewData& view() const { return *static_cast<KyDisplay::stuDisplayHandle*>(handle)->pViewData; }
    // The drawing box of the only unit received.
    void onlyBox(KcGePoint2d& low, KcGePoint2d& high)
    {
        // Exactly one unit must have arrived, so each draw in a test must be preceded by clear()
        // unless it is the first.
        ASSERT_EQ(builder.received.size(), 1u);
        unitDrawingBox(view(), *builder.received[0], low, high);
    }
    void expectBox(const KcGePoint2d& low, const KcGePoint2d& high, double tol = 1e-3)
    {
        KcGePoint2d gotLow;
        KcGePoint2d gotHigh;
        onlyBox(gotLow, gotHigh);
        EXPECT_NEAR(gotLow.x, low.x, tol);
        EXPECT_NEAR(gotLow.y, low.y, tol);
        EXPECT_NEAR(gotHigh.x, high.x, tol);
        EXPECT_NEAR(gotHigh.y, high.y, tol);
    }
    // Vertices of the only unit's objects.
    uint32_t onlyVertexCount()
    {
        // EXPECT is used instead of ASSERT because gtest's fatal assertions only work in void
        // functions. Returning 0 on an empty builder makes the caller's comparison fail without
        // indexing past the end.
        EXPECT_EQ(builder.received.size(), 1u);
        return builder.received.empty() ? 0 : unitVertexCount(*builder.received[0]);
    }

    // Members are initialised in declaration order, so the handle exists before the builder is
    // given it, and the builder and the texture manager exist before the drawing option takes
    // their addresses.
    void* handle = KyDisplay::InitDisplay(nullptr);
    KeepingBuilder builder{handle};
    KyDrawTextureManager textures;
    EntityWorldDrawOption drawing{&builder, nullptr, false, KcDbObjectId::kNull, KcDbObjectId::kNull, 1.0, false,
                                  &textures, kKcGiRegenForDisplay, 0};
};

TEST_F(WorldGeometry, ZeroRadiiDrawTheirCentreAsAPoint)
{
    const KcGePoint3d centre(3, 4, 0);
    // A zero radius collapses the circle to its centre (3, 4).
    geometry().circle(centre, 0.0, KcGeVector3d::kZAxis);
    expectBox(KcGePoint2d(3, 4), KcGePoint2d(3, 4));
    clear();
    geometry().Ellipse(centre, 0.0, 0.0, 0.0, 0.0, 1.0);
    expectBox(KcGePoint2d(3, 4), KcGePoint2d(3, 4));
    clear();
    // A radius of 1e-11 is still treated as zero.
    geometry().Arc(centre, 1e-11, 0.0, 1.0);
    expectBox(KcGePoint2d(3, 4), KcGePoint2d(3, 4));
    clear();
    // In a coordinate system too, at the centre's image.
    KcGiWorldGeometryImpWithEcs moved(geometry(), KcGeMatrix3d::translation(KcGeVector3d(0, 10, 0)), false, 1.0);
    moved.Ellipse(centre, 0.0, 0.0, 0.0, 0.0, 1.0);
    expectBox(KcGePoint2d(3, 14), KcGePoint2d(3, 14));
}

TEST_F(WorldGeometry, PointEntitiesDrawThroughTheGeometryTheyAreHandedTo)
{
    const KcDbPoint point(KcGePoint3d(2, 3, 0));
    KcGiWorldGeometryImpWithEcs moved(geometry(), KcGeMatrix3d::translation(KcGeVector3d(0, 10, 0)), true, 1.0);
    KcGiWorldDrawImp& draw = *drawing.GetWorldDraw();
    // The world draw now holds the wrapper, so the point drawn through moved lands at (2, 3 + 10)
    // = (2, 13).
    draw.SetGeometry(&moved);
    EXPECT_TRUE(moved.point(point));
    expectBox(KcGePoint2d(2, 13), KcGePoint2d(2, 13));
    clear();
    // Drawing through the plain geometry ignores the wrapper the world draw holds and puts the
    // point at (2, 3).
    EXPECT_TRUE(geometry().point(point)) << "drawn without the coordinate system standing in the world draw";
    expectBox(KcGePoint2d(2, 3), KcGePoint2d(2, 3));
    EXPECT_EQ(draw.GetGeometry(), &moved) << "and left standing";
    // Restores the world draw's own geometry for anything the fixture draws later.
    draw.SetGeometry(&geometry());
}

TEST_F(WorldGeometry, CirclesInACoordinateSystemKeepTheirShapeOnlyWhenItScalesUniformly)
{
    const KcGeMatrix3d stretch = KcGeMatrix3d::scaling(2.0, 1.0, 1.0);
    // The x-only stretch is not uniform, so the circle cannot stay a circle. The unit circle at
    // (1, 0) spans x 0..2, which becomes 0..4, while y keeps -1..1.
    KcGiWorldGeometryImpWithEcs stretched(geometry(), stretch, false, 2.0);
    stretched.circle(KcGePoint3d(1, 0, 0), 1.0, KcGeVector3d::kZAxis);
    // A polygon through the matrix: the ellipse x in 0..4, y in -1..1.
    expectBox(KcGePoint2d(0, -1), KcGePoint2d(4, 1), 0.01);
    // More than eight vertices shows the curve was sampled into a polygon.
    EXPECT_GT(onlyVertexCount(), 8u);
    clear();

    // The translation applies first and the scaling second: the centre goes from (0, 0) to (1, 1),
    // then to (3, 3). The radius grows from 1 to 3, giving the box 0..6.
    const KcGeMatrix3d grown = KcGeMatrix3d::scaling(3.0) * KcGeMatrix3d::translation(KcGeVector3d(1, 1, 0));
    KcGiWorldGeometryImpWithEcs uniform(geometry(), grown, true, 3.0);
    uniform.circle(KcGePoint3d(0, 0, 0), 1.0, KcGeVector3d::kZAxis);
    expectBox(KcGePoint2d(0, 0), KcGePoint2d(6, 6), 0.01);
}

TEST_F(WorldGeometry, AMirroringCoordinateSystemReflectsArcAngles)
{
    // Mirrored about the Y axis, the first quadrant's arc lies in the second.
    const KcGeMatrix3d mirror = KcGeMatrix3d::scaling(-1.0, 1.0, 1.0);
    KcGiWorldGeometryImpWithEcs mirrored(geometry(), mirror, true, 1.0);
    mirrored.Arc(KcGePoint3d(0, 0, 0), 2.0, 0.0, kPi / 2);
    // The quarter arc of radius 2 originally spans x 0..2. After the mirror it spans x -2..0.
    expectBox(KcGePoint2d(-2, 0), KcGePoint2d(0, 2), 0.01);

    KcGeCircArc2d arc(KcGePoint2d(0, 0), 2.0, 0.3, 1.2, KcGeVector2d(1, 0), false);
    arc.transformBy(mirror.convertToLocalXYPlane());
    double start = 0;
    double end = 0;
    // A mirror reverses the sweep, so start and end swap and reflect. With s = 0.3 and e = 1.2 the
    // result is start = π − 1.2 ≈ 1.94 and end = π − 0.3 ≈ 2.84.
    Ky::TransformedArcAngles(arc, start, end);
    EXPECT_NEAR(start, kPi - 1.2, 1e-9) << "r - e";
    EXPECT_NEAR(end, kPi - 0.3, 1e-9) << "r - s";
}

TEST_F(WorldGeometry, EllipseSpansComeIntoOneTurnAndNearlyWholeOnesCloseUp)
{
    const struct
    {
        double start;
        double end;
        double drawnStart;
        double drawnEnd;
    } cases[] = {
        {-kPi / 2, kPi, 3 * kPi / 2, kPi},
        {0.0, 2 * kPi, 0.0, 2 * kPi},
        {0.0, 2 * kPi - 0.00005, 0.0, 2 * kPi},
        {0.0, 2 * kPi - 0.001, 0.0, 2 * kPi - 0.001},
        // A whole turn from anywhere is the whole ellipse, not an empty span.
        {5 * kPi, 7 * kPi, 0.0, 2 * kPi},
        {kPi / 2, 5 * kPi / 2, 0.0, 2 * kPi},
        {-kPi, kPi, 0.0, 2 * kPi},
        {1.0, 1.0 + 2 * kPi - 0.00005, 0.0, 2 * kPi},
        {1.0, 1.0, 1.0, 1.0},
    };
    // Failure messages print the input span so the failing case can be identified.
    for (const auto& c : cases) {
        double start = c.start;
        double end = c.end;
        Ky::EllipseDrawSpan(start, end);
        EXPECT_NEAR(start, c.drawnStart, 1e-12) << c.start << " " << c.end;
        EXPECT_NEAR(end, c.drawnEnd, 1e-12) << c.start << " " << c.end;
    }
    // A span 0.00005 short of a full turn closes up, so the box is the whole ellipse −3..3 by
    // −1..1. A gap of 0.001 would stay open, as the cases above show.
    geometry().Ellipse(KcGePoint3d(0, 0, 0), 3.0, 1.0, 0.0, 0.0, 2 * kPi - 0.00005);
    expectBox(KcGePoint2d(-3, -1), KcGePoint2d(3, 1), 0.01);
    clear();
    geometry().Ellipse(KcGePoint3d(0, 0, 0), 3.0, 1.0, 0.0, kPi / 2, 5 * kPi / 2);
    expectBox(KcGePoint2d(-3, -1), KcGePoint2d(3, 1), 0.01);
    clear();
    // In a coordinate system too.
    KcGiWorldGeometryImpWithEcs moved(geometry(), KcGeMatrix3d::translation(KcGeVector3d(0, 10, 0)), true, 1.0);
    // The span −π..π is a whole turn, and the translation lifts the box's y range to 9..11.
    moved.Ellipse(KcGePoint3d(0, 0, 0), 3.0, 1.0, 0.0, -kPi, kPi);
    expectBox(KcGePoint2d(-3, 9), KcGePoint2d(3, 11), 0.01);
}

TEST_F(WorldGeometry, CircularArcsAreSampledToTheSweptPoint)
{
    // The arc has centre (1,1,0), radius 2, normal (0,0,3), start vector (5,0,0.5), a sweep of π/2
    // and a chord tolerance of 0.001. The start vector's part along the normal is dropped, so the
    // first point is (1,1,0) plus 2 along x, which is (3,1,0). The sweep turns counter-clockwise
    // about +Z to end at (1,3,0).
    const std::vector<KcGePoint3d> points = Ky::SampleCircularArc(
        KcGePoint3d(1, 1, 0), 2.0, KcGeVector3d(0, 0, 3), KcGeVector3d(5, 0, 0.5), kPi / 2, 0.001);
    ASSERT_GT(points.size(), 3u);
    EXPECT_TRUE(points.front().isEqualTo(KcGePoint3d(3, 1, 0)));
    EXPECT_TRUE(points.back().isEqualTo(KcGePoint3d(1, 3, 0)));
    for (const KcGePoint3d& point : points)
        EXPECT_NEAR(point.distanceTo(KcGePoint3d(1, 1, 0)), 2.0, 1e-12);
    // Chords keep within the tolerance: their midpoints sag at most that much.
    const KcGePoint3d mid = points[0] + (points[1] - points[0]) / 2;
    EXPECT_LE(2.0 - mid.distanceTo(KcGePoint3d(1, 1, 0)), 0.001 + 1e-12);
    // A start vector parallel to the normal leaves no direction in the arc's plane, so no points
    // are returned.
    EXPECT_TRUE(Ky::SampleCircularArc(KcGePoint3d::kOrigin, 1, KcGeVector3d::kZAxis, KcGeVector3d::kZAxis, 1, 0.1)
                    .empty())
        << "a start vector along the normal";

    geometry().circularArc(KcGePoint3d(0, 0, 0), 2.0, KcGeVector3d::kZAxis, KcGeVector3d::kXAxis, kPi / 2);
    expectBox(KcGePoint2d(0, 0), KcGePoint2d(2, 2), 0.01);
}

TEST_F(WorldGeometry, DashListsReplaceTheLinetypeForOneCallOnly)
{
    const std::vector<KcGePoint2d> line{KcGePoint2d(0, 0), KcGePoint2d(8, 0)};
    geometry().lines({KcGePoint2d(0, 0)}, nullptr);
    EXPECT_TRUE(builder.received.empty()) << "one point draws nothing";

    const std::vector<double> single{1.0};
    // A list with a single entry leaves the line continuous, drawn with just its two end vertices.
    geometry().lines(line, &single);
    EXPECT_EQ(onlyVertexCount(), 2u) << "one entry: the entity's own, continuous linetype";
    clear();

    const std::vector<double> pattern{2.0, -0.5, 0.0, -1.5};
    // Negative entries are gaps and 0.0 is a dot. The largest gap magnitude is 1.5.
    EXPECT_EQ(Ky::LongestGapOfDashes(pattern), 1.5);
    geometry().lines(line, &pattern);
    EXPECT_GT(onlyVertexCount(), 4u) << "dashed";
    const Ky::stuDisplayParam& own = drawing.GetEntityTraitsImp()->getDisplayParam()->m_displayParam;
    // After the call the entity's own display parameter still has no dashes and a zero maximum
    // space. The builder points back at that parameter, so the dash list lasted for one call only.
    EXPECT_TRUE(own.aryDash.empty());
    EXPECT_EQ(own.dMaxSpace, 0.0);
    EXPECT_EQ(builder.GetDisplayParam(), &own);
}

TEST_F(WorldGeometry, DegenerateFillsAndTranslatedConstructionLines)
{
    KcArray<KcGePoint3d> two;
    two.append(KcGePoint3d(0, 0, 0));
    two.append(KcGePoint3d(1, 1, 0));
    // Two points enclose no area. The call still reports success but hands the builder nothing.
    EXPECT_TRUE(geometry().Wiepout(two, true));
    EXPECT_TRUE(builder.received.empty());

    // A ray along X moved up by 10 stays horizontal.
    KcGiWorldGeometryImpWithEcs moved(geometry(), KcGeMatrix3d::translation(KcGeVector3d(0, 10, 0)), true, 1.0);
    moved.xline(KcGePoint3d(0, 0, 0), KcGeVector3d(1, 0, 0), 1);
    ASSERT_EQ(builder.received.size(), 1u);
    // Follows the unit's record to its VBO object and pool range to read the first stored vertex.
    auto* record = static_cast<SpaceData::stuOpenGLObjectPropery*>(builder.received[0]->pData);
    const KyVBO::stuPoolRange* range = static_cast<KyVBOObject*>(record->pObject)->range;
    const auto* vertex = reinterpret_cast<const KyVBO::_kyV3F_XLINE*>(range->pool->vertices + range->offset);
    // A translation leaves directions unchanged, so the stored direction stays (1, 0).
    EXPECT_EQ(vertex->dx, 1.0f);
    EXPECT_EQ(vertex->dy, 0.0f);
}

TEST_F(WorldGeometry, ImagesGivenByEdgeVectorsTakeTheirLengthsAndTheManagersHandle)
{
    // The origin is (1,1) and the edge vectors have lengths 2 and 3, so the image spans
    // (1,1)..(3,4).
    geometry().DrawImageEx(KcGePoint3d(1, 1, 0), KcGeVector3d(2, 0, 0), KcGeVector3d(0, 3, 0), "site.png");
    expectBox(KcGePoint2d(1, 1), KcGePoint2d(3, 4));
    // A nonzero handle shows the file name was registered with the fixture's texture manager.
    EXPECT_NE(textures.getTextureHandle("site.png", false), 0u) << "the name went to the texture manager";
}

TEST_F(WorldGeometry, TextsTakeTheShxPathUnlessATypefaceMayBeDrawnInTrueType)
{
    const KyStartedFonts fonts;
    // The typeface draws in DejaVu Sans, found through its alias.
    ASSERT_FALSE(installAliasedTestFont(Ky::TTFFilesManage(), Ky::GetShxFileDir(), TestFont::DejaVuSans, "Face")
                     .empty())
        << "fonts-dejavu-core is not installed";
    KcGiTextStyle style("", "", 2.0, 1.0, 0.0, 1.0, false, false, false, false, false);
    // The path a text took, read from the units it drew: one unit of SHX
    // strokes, or one triangle unit per TrueType character.
    enum Path { kNone, kShx, kTrueType };
    auto draw = [&] {
        clear();
        geometry().text(KcGePoint3d(1, 2, 0), KcGeVector3d::kZAxis, 0.0, "ab", -1, false, style, 0, 0, 2.0);
        if (builder.received.empty())
            return kNone;
        // The type of the first unit's first object tells the two paths apart.
        if (dynamic_cast<KyVBOV3F_TRIANGLE*>(unitObjects(builder.received[0]).at(0))) {
            EXPECT_EQ(builder.received.size(), 2u) << "a unit per character";
            return kTrueType;
        }
        EXPECT_EQ(builder.received.size(), 1u) << "one unit for the text";
        return kShx;
    };
    // The style starts without a typeface, so the text takes the SHX path.
    EXPECT_EQ(draw(), kShx) << "no typeface";
    style.setFont("Face", true, true, 134, 2);
    EXPECT_EQ(draw(), kTrueType);
    // With TrueType support switched off, even a TrueType typeface is drawn through SHX.
    Ky::SetSupportTrueTypeFont(false);
    EXPECT_EQ(draw(), kShx) << "TrueType switched off";
    Ky::SetSupportTrueTypeFont(true);
    {
        KyTmpGraphUnitCount counting;
        // Within this counter's scope, adding 100000 TrueType texts uses up what the regeneration
        // allows, so the next text falls back to SHX.
        for (int i = 0; i < 100000; ++i)
            KyTmpGraphUnitCount::AddTrueTypeTextNum();
        EXPECT_EQ(draw(), kShx) << "the regeneration's TrueType texts are used up";
    }
    // Default-constructed text data makes text() return false.
    EXPECT_FALSE(geometry().text(KcGiTextData(), style));
}
} // namespace
