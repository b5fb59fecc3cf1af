/*
 * Tests the data side of KcDbHatch: defaults, values stored as floats, matching of the solid
 * pattern name, and flags kept across write opens. It checks that bad loop input is refused and
 * that the hatch owns the edge curves it accepts. It also covers pattern definitions and their
 * scaling, transforms, extents and the grip, hatches on a tilted plane, explode and clone. Each
 * test builds a hatch directly or appends it to the fixture's model space and reads the results
 * back through the hatch's getters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "KcDbExtents.h"
#include "KcDbHatch.h"
#include "KcDbHatchImp.h"
#include "KcDbLine.h"
#include "KcDbPolyline.h"
#include "KcGeCircArc2d.h"
#include "KcGeEllipArc2d.h"
#include "KcGeLineSeg2d.h"
#include "KcGeMatrix3d.h"
#include "KcGeNurbCurve2d.h"
#include "KernelData.h"
#include "KyDispalyTable.h"
#include "KyDocArx.h"
#include "KyCurveDocumentTest.h"
#include "KyHatchTestSupport.h"
#include "KyTestDisplay.h"

// A line edge that counts how often edge curves of its kind are deleted.
class KyCountedHatchLine : public KcGeLineSeg2d
{
public:
    KyCountedHatchLine(const KcGePoint2d& a, const KcGePoint2d& b) : KcGeLineSeg2d(a, b) {}
    // Counts every deletion of this edge class in one static counter, so the test can trace when
    // the hatch frees the curves it owns.
    ~KyCountedHatchLine() override { ++s_deleted; }
    static int s_deleted;
};
// Reset to 0 at the start of the test that uses it.
int KyCountedHatchLine::s_deleted = 0;

// A hatch that counts the close notices it gets.
class KyClosingHatch : public KcDbHatch
{
public:
    void objectClose(const KcDbObject* object) override
    {
        // One count per close notice; the notice is still passed on to the base class.
        ++closes;
        KcDbHatch::objectClose(object);
    }
    int closes = 0;
};

using HatchTest = CurveDocumentTest;

namespace
{
// Frees curves the caller still owns, meaning those a refused call did not take.
void deleteEdges(KcArray<KcGeCurve2d*>& edges)
{
    for (int32_t i = 0; i < edges.length(); ++i)
        delete edges[i];
    edges.removeAll();
}

// A hatch with an ANSI31-like pattern over the square 0..10.
KcDbHatch* patternedSquare()
{
    // The square 0..10 with one horizontal pattern line spaced 1, so the pattern covers y = 0..9.
    auto* hatch = new KcDbHatch();
    hatch->setPattern(KcDbHatch::kPreDefined, "LINES");
    hatch->appendLoop(KcDbHatch::kLoopExternal, hatchSquare(0, 10), KcArray<double>());
    hatch->addPatternDefinition(0.0, 0, 0, 0, 1, KcArray<double>());
    return hatch;
}
} // namespace

TEST_F(HatchTest, NewHatchIsAnEmptySolidFillAndKeepsScalarsAsFloats)
{
    KcDbHatch hatch;
    EXPECT_STREQ(hatch.patternName(), "SOLID");
    EXPECT_TRUE(hatch.isSolid());
    EXPECT_EQ(hatch.patternType(), KcDbHatch::kPreDefined);
    EXPECT_EQ(hatch.patternScale(), 1.0);
    EXPECT_EQ(hatch.patternSpace(), 1.0);
    EXPECT_EQ(hatch.pixelSize(), 2.0);
    EXPECT_EQ(hatch.hatchStyle(), KcDbHatch::kNormal);
    EXPECT_EQ(hatch.hatchObjectType(), KcDbHatch::kHatchObject);
    EXPECT_EQ(hatch.numLoops(), 0);
    EXPECT_EQ(hatch.numPatternDefinitions(), 0);

    hatch.setPatternScale(0.1);
    // The scale is stored as a float: 0.1 reads back as float(0.1) widened to double, not as 0.1
    // itself.
    EXPECT_EQ(hatch.patternScale(), double(0.1f));
    EXPECT_NE(hatch.patternScale(), 0.1);

    const struct
    {
        const char* name;
        bool solid;
    } names[] = {{"solid", true}, {"SoLiD_fill", true}, {"SOLIDX", true}, {"SOL", false}, {"", false},
                 {"ANSI31", false}, {nullptr, false}};
    for (const auto& n : names) {
        hatch.setPattern(KcDbHatch::kPreDefined, n.name);
        EXPECT_EQ(hatch.isSolid(), n.solid) << (n.name ? n.name : "null");
    }
    EXPECT_STREQ(hatch.patternName(), "");
    hatch.setPattern(KcDbHatch::kPreDefined, "ANSI31");
    // Passing the hatch its own patternName keeps the name intact.
    hatch.setPattern(KcDbHatch::kUserDefined, hatch.patternName());
    EXPECT_STREQ(hatch.patternName(), "ANSI31") << "a name set from itself";

    KcArray<KcCmColor> colors;
    float unusedValues = 0.0f;
    float* values = &unusedValues;
    uint32_t count = 0;
    KcCmColor* raw = nullptr;
    // A hatch that is not a gradient answers kNotAvailable both to getting and to setting gradient
    // colours.
    EXPECT_EQ(hatch.getGradientColors(count, raw, values), KcDbHatchImp::kNotAvailable);
    EXPECT_EQ(hatch.setGradientColors(0, nullptr, nullptr), KcDbHatchImp::kNotAvailable);
}

TEST_F(HatchTest, OwnFlagsSurviveWriteOpensAndLeaveTheCloseNoticesAlone)
{
    auto* hatch = new KyClosingHatch();
    hatch->setPatternDouble(true);
    hatch->setGradientOneColorMode(true);
    // The hatch is appended through its own pointer, so its close counter can be read while it is
    // closed.
    const KcDbObjectId id = appendTo(modelSpaceId, hatch);
    for (int round = 1; round <= 2; ++round) {
        const int before = hatch->closes;
        {
            KcDbObjectPointer<KcDbHatch> open(id, KcDb::kForWrite);
            ASSERT_EQ(open.m_openStatus, Kcad::eOk);
            EXPECT_TRUE(open.m_pObject->patternDouble());
            EXPECT_TRUE(open.m_pObject->getGradientOneColorMode());
            open.m_pObject->setPixelSize(3.0);
        }
        // Each write open and close adds exactly one close notice, in both rounds.
        EXPECT_EQ(hatch->closes, before + 1) << "round " << round;
    }
    KcDbObjectPointer<KcDbHatch> open(id, KcDb::kForRead);
    EXPECT_TRUE(open.m_pObject->patternDouble());
    EXPECT_TRUE(open.m_pObject->getGradientOneColorMode());
}

TEST_F(HatchTest, BadLoopInputAddsNothingAndLeavesTheCurvesToTheCaller)
{
    KcDbHatch hatch;
    KcArray<KcGeCurve2d*> edges;
    KcArray<int32_t> types;
    // The edges here are owned by the test; each case spoils a copy of the two arrays.
    allHatchEdgeKinds(edges, types);
    struct Case
    {
        const char* what;
        std::function<void(KcArray<KcGeCurve2d*>&, KcArray<int32_t>&)> spoil;
    };
    const Case cases[] = {
        {"no edge", [](KcArray<KcGeCurve2d*>& e, KcArray<int32_t>& t) { e.removeAll(), t.removeAll(); }},
        {"counts differ", [](KcArray<KcGeCurve2d*>&, KcArray<int32_t>& t) { t.removeLast(); }},
        {"null curve", [](KcArray<KcGeCurve2d*>& e, KcArray<int32_t>&) { e[1] = nullptr; }},
        {"curve of another class", [](KcArray<KcGeCurve2d*>&, KcArray<int32_t>& t) { t[0] = KcDbHatch::kCirArc; }},
        {"type outside 1 to 4", [](KcArray<KcGeCurve2d*>&, KcArray<int32_t>& t) { t[3] = 5; }},
    };
    for (const Case& c : cases) {
        KcArray<KcGeCurve2d*> e = edges;
        KcArray<int32_t> t = types;
        c.spoil(e, t);
        // Every case is refused with eInvalidInput and the hatch takes none of the curves.
        EXPECT_EQ(hatch.appendLoop(KcDbHatch::kLoopExternal, e, t), Kcad::eInvalidInput) << c.what;
    }
    // An empty vertex list is refused as well.
    EXPECT_EQ(hatch.appendLoop(KcDbHatch::kLoopExternal, KcArray<KcGePoint2d>(), KcArray<double>()),
              Kcad::eInvalidInput);
    EXPECT_EQ(hatch.numLoops(), 0);
    // No loop was added, so the curves are still the test's to free.
    deleteEdges(edges);
}

TEST_F(HatchTest, LoopsReadBackInTheirFormWithTheirTypeBits)
{
    KcDbHatch hatch;
    ASSERT_EQ(hatch.appendLoop(KcDbHatch::kLoopExternal, hatchSquare(0, 10), hatchValues({0.5, -0.25})), Kcad::eOk);
    KcArray<KcGeCurve2d*> edges;
    KcArray<int32_t> types;
    allHatchEdgeKinds(edges, types);
    ASSERT_EQ(hatch.appendLoop(KcDbHatch::kLoopExternal | KcDbHatch::kLoopPolyline, edges, types), Kcad::eOk);
    ASSERT_EQ(hatch.appendLoop(0, hatchSquare(2, 3), KcArray<double>()), Kcad::eOk);
    // The vertex-form loop reads back as type 3 while the edge-form loop reads back as 1 even
    // though kLoopPolyline was passed, so the polyline bit follows the form the loop is kept in.
    // Index 7 is out of range and gives 0.
    EXPECT_EQ(hatch.loopTypeAt(0), 3);
    EXPECT_EQ(hatch.loopTypeAt(1), 1);
    EXPECT_EQ(hatch.loopTypeAt(7), 0);

    int32_t type = 0;
    KcArray<KcGePoint2d> vertices;
    KcArray<double> bulges;
    ASSERT_EQ(hatch.getLoopAt(0, type, vertices, bulges), Kcad::eOk);
    // Bulges are padded with zeros to one per vertex: the two given become 0.5, -0.25, 0, 0.
    EXPECT_EQ(vertices.length(), 4);
    ASSERT_EQ(bulges.length(), 4);
    EXPECT_EQ(std::vector<double>(bulges.asArrayPtr(), bulges.asArrayPtr() + 4),
              (std::vector<double>{0.5, -0.25, 0, 0}));
    ASSERT_EQ(hatch.getLoopAt(2, type, vertices, bulges), Kcad::eOk);
    EXPECT_EQ(std::vector<double>(bulges.asArrayPtr(), bulges.asArrayPtr() + bulges.length()),
              (std::vector<double>{0, 0, 0, 0}));

    KcArray<KcGeCurve2d*> got;
    KcArray<int32_t> gotTypes;
    ASSERT_EQ(hatch.getLoopAt(1, type, got, gotTypes), Kcad::eOk);
    // The edge form hands back the same curve pointers the hatch took from the caller.
    EXPECT_EQ(got[2], edges[2]) << "the curves handed over are the ones held";
    // Asking a vertex loop for edges, or an edge loop for vertices, gives kLoopNotThere, the same
    // as an index out of range.
    EXPECT_EQ(hatch.getLoopAt(0, type, got, gotTypes), KcDbHatchImp::kLoopNotThere);
    EXPECT_EQ(hatch.getLoopAt(1, type, vertices, bulges), KcDbHatchImp::kLoopNotThere);
    EXPECT_EQ(hatch.getLoopAt(3, type, vertices, bulges), KcDbHatchImp::kLoopNotThere);
    EXPECT_EQ(hatch.getLoopAt(-1, type, got, gotTypes), KcDbHatchImp::kLoopNotThere);
    EXPECT_EQ(hatch.removeLoopAt(3), KcDbHatchImp::kLoopNotThere);
    EXPECT_EQ(hatch.setLoopAt(3, 0, hatchSquare(0, 1), KcArray<double>()), KcDbHatchImp::kLoopNotThere);
}

TEST_F(HatchTest, OwnedEdgeCurvesAreFreedOnceWhenReplacedRemovedOrDestroyed)
{
    // Trace: three loops of three counted lines each. Replacing loop 0 with vertices frees 3.
    // Putting edges into loop 0 frees nothing, since it held vertices. Removing loop 1 frees 3
    // more, for 6. The refused call frees nothing, and the test then deletes its own 3, for 9. The
    // destructor frees loop 0 and loop 2, for 15.
    KyCountedHatchLine::s_deleted = 0;
    auto countedLoop = [](KcArray<KcGeCurve2d*>& edges, KcArray<int32_t>& types) {
        edges.removeAll();
        types.removeAll();
        for (int k = 0; k < 3; ++k) {
            edges.append(new KyCountedHatchLine(KcGePoint2d(k, 0), KcGePoint2d(k + 1, k)));
            types.append(KcDbHatch::kLine);
        }
    };
    KcArray<KcGeCurve2d*> edges;
    KcArray<int32_t> types;
    {
        KcDbHatch hatch;
        for (int loop = 0; loop < 3; ++loop) {
            countedLoop(edges, types);
            ASSERT_EQ(hatch.appendLoop(0, edges, types), Kcad::eOk);
        }
        ASSERT_EQ(hatch.setLoopAt(0, 0, hatchSquare(0, 1), KcArray<double>()), Kcad::eOk);
        EXPECT_EQ(KyCountedHatchLine::s_deleted, 3);
        countedLoop(edges, types);
        ASSERT_EQ(hatch.setLoopAt(0, 0, edges, types), Kcad::eOk);
        EXPECT_EQ(KyCountedHatchLine::s_deleted, 3);
        ASSERT_EQ(hatch.removeLoopAt(1), Kcad::eOk);
        EXPECT_EQ(KyCountedHatchLine::s_deleted, 6);
        // A refused replacement leaves the caller's curves to the caller.
        countedLoop(edges, types);
        // A spline type given for a line curve makes setLoopAt refuse, and the loop it would have
        // replaced stays.
        types[1] = KcDbHatch::kSpline;
        EXPECT_EQ(hatch.setLoopAt(0, 0, edges, types), Kcad::eInvalidInput);
        EXPECT_EQ(KyCountedHatchLine::s_deleted, 6);
        deleteEdges(edges);
        EXPECT_EQ(KyCountedHatchLine::s_deleted, 9);
    }
    EXPECT_EQ(KyCountedHatchLine::s_deleted, 15);
}

TEST_F(HatchTest, PatternDefinitionsAppendTheirDashesAndIndexOutOfRangeIsInvalid)
{
    KcDbHatch hatch;
    // Angle 0.5, base (1,2), offset (3,4), dashes 0.25 and -0.1.
    ASSERT_EQ(hatch.addPatternDefinition(0.5, 1, 2, 3, 4, hatchValues({0.25, -0.1})), Kcad::eOk);
    EXPECT_EQ(hatch.numPatternDefinitions(), 1);
    // The getter appends to `dashes`, so the 9 already there stays first; the dashes come back as
    // floats widened to double.
    KcArray<double> dashes = hatchValues({9});
    double angle = 0, x = 0, y = 0, dx = 0, dy = 0;
    ASSERT_EQ(hatch.getPatternDefinitionAt(0, angle, x, y, dx, dy, dashes), Kcad::eOk);
    EXPECT_EQ(angle, 0.5) << "the line angle stays a double";
    EXPECT_EQ(std::vector<double>(dashes.asArrayPtr(), dashes.asArrayPtr() + dashes.length()),
              (std::vector<double>{9, 0.25f, -0.1f}));
    EXPECT_EQ(hatch.getPatternDefinitionAt(1, angle, x, y, dx, dy, dashes), Kcad::eInvalidInput);
    EXPECT_EQ(hatch.getPatternDefinitionAt(-1, angle, x, y, dx, dy, dashes), Kcad::eInvalidInput);
    // ScalePattern(2) doubles base, offset and dashes: (1,2,3,4,0.25) becomes (2,4,6,8,0.5). The
    // pattern scale value stays 1.
    hatch.ScalePattern(2.0);
    dashes.removeAll();
    hatch.getPatternDefinitionAt(0, angle, x, y, dx, dy, dashes);
    EXPECT_EQ(std::vector<double>({x, y, dx, dy, dashes[0]}), (std::vector<double>{2, 4, 6, 8, 0.5}));
    EXPECT_EQ(hatch.patternScale(), 1.0);
}

TEST_F(HatchTest, TransformMovesLoopsAndPatternBasesAndScalesDashes)
{
    std::unique_ptr<KcDbHatch> hatch(patternedSquare());
    // A second pattern line with base (1,1), offset (0,2) and dashes 0.5 and -0.25.
    hatch->addPatternDefinition(0.0, 1, 1, 0, 2, hatchValues({0.5, -0.25}));
    // A move by 10 in x shifts the base from (1,1) to (11,1), leaves the offset alone, and shifts
    // the extents to 10..20.
    ASSERT_EQ(hatch->transformBy(KcGeMatrix3d::translation(KcGeVector3d(10, 0, 0))), Kcad::eOk);
    double angle = 0, x = 0, y = 0, dx = 0, dy = 0;
    KcArray<double> dashes;
    hatch->getPatternDefinitionAt(1, angle, x, y, dx, dy, dashes);
    EXPECT_EQ(std::vector<double>({x, y, dx, dy}), (std::vector<double>{11, 1, 0, 2}));
    KcDbExtents box;
    ASSERT_EQ(hatch->getGeomExtents(box, false), Kcad::eOk);
    EXPECT_EQ(box.minPoint(), KcGePoint3d(10, 0, 0));
    EXPECT_EQ(box.maxPoint(), KcGePoint3d(20, 10, 0));

    // Rotating by a quarter turn and scaling by 2 gives an angle of pi/2, doubles the dashes to 1
    // and -0.5, and turns the offset (0,2) into (-4,0).
    ASSERT_EQ(hatch->transformBy(KcGeMatrix3d::scaling(2.0) * KcGeMatrix3d::rotation(1.5707963267948966,
                                                                                     KcGeVector3d::kZAxis)),
              Kcad::eOk);
    dashes.removeAll();
    hatch->getPatternDefinitionAt(1, angle, x, y, dx, dy, dashes);
    EXPECT_NEAR(angle, 1.5707963267948966, 1e-9);
    EXPECT_NEAR(dashes[0], 1.0, 1e-6);
    EXPECT_NEAR(dashes[1], -0.5, 1e-6);
    EXPECT_NEAR(dx, -4.0, 1e-6);
    EXPECT_NEAR(dy, 0.0, 1e-6);
}

TEST_F(HatchTest, ExtentsAndTheGripFollowTheLoopsThatTakePart)
{
    KcDbHatch hatch;
    KcArray<KcGePoint2d> line;
    line.append(KcGePoint2d(0, 0));
    line.append(KcGePoint2d(5, 0));
    line.append(KcGePoint2d(10, 0));
    // Three points on one line enclose nothing: extents give eNotApplicable, and grips give
    // eInvalidInput with no points.
    hatch.appendLoop(KcDbHatch::kLoopExternal, line, KcArray<double>());
    KcDbExtents box;
    KcArray<KcGePoint3d> grips;
    KcArray<int> modes, ids;
    EXPECT_EQ(hatch.getGeomExtents(box, false), Kcad::eNotApplicable);
    EXPECT_EQ(hatch.getGripPoints(grips, modes, ids), Kcad::eInvalidInput);
    EXPECT_TRUE(grips.isEmpty());

    // A half disc from a bulge of 1 on the bottom edge.
    KcArray<KcGePoint2d> half;
    half.append(KcGePoint2d(0, 0));
    half.append(KcGePoint2d(10, 0));
    // Two vertices with bulges 0 and 1: the edge back from (10,0) to (0,0) becomes a half circle
    // of radius 5, so the top of the box is at y = 5.
    hatch.setLoopAt(0, KcDbHatch::kLoopExternal, half, hatchValues({0, 1}));
    ASSERT_EQ(hatch.getGeomExtents(box, false), Kcad::eOk);
    EXPECT_NEAR(box.minPoint().y, 0.0, 1e-9);
    EXPECT_NEAR(box.maxPoint().y, 5.0, 1e-9);

    // Style 2 leaves out the island; an unfilled loop leaves a solid fill's box.
    hatch.setLoopAt(0, KcDbHatch::kLoopExternal, hatchSquare(0, 10), KcArray<double>());
    // An outermost loop from -5 to 20 takes part under kNormal and raises the box to 20. Under
    // kIgnore the box falls back to the 0..10 square, and marking the loop unfilled does the same
    // under kNormal.
    hatch.appendLoop(KcDbHatch::kLoopOutermost, hatchSquare(-5, 20), KcArray<double>());
    ASSERT_EQ(hatch.getGeomExtents(box, false), Kcad::eOk);
    EXPECT_EQ(box.maxPoint(), KcGePoint3d(20, 20, 0));
    hatch.setHatchStyle(KcDbHatch::kIgnore);
    ASSERT_EQ(hatch.getGeomExtents(box, false), Kcad::eOk);
    EXPECT_EQ(box.maxPoint(), KcGePoint3d(10, 10, 0));
    hatch.setHatchStyle(KcDbHatch::kNormal);
    hatch.setLoopAt(1, KcDbHatch::kLoopOutermost | KcDbHatch::kLoopUnfilled, hatchSquare(-5, 20), KcArray<double>());
    ASSERT_EQ(hatch.getGeomExtents(box, false), Kcad::eOk);
    EXPECT_EQ(box.maxPoint(), KcGePoint3d(10, 10, 0));

    ASSERT_EQ(hatch.getGripPoints(grips, modes, ids), Kcad::eOk);
    ASSERT_EQ(grips.length(), 1);
    // The one grip is the centre (5,5) of the box of the loops that take part.
    EXPECT_EQ(grips[0], KcGePoint3d(5, 5, 0));

    // Grip 0 moves the hatch as a transform does; other grips do nothing.
    std::unique_ptr<KcDbHatch> moved(patternedSquare());
    std::unique_ptr<KcDbHatch> transformed(patternedSquare());
    KcArray<int> other;
    other.append(1);
    // Index 1 is not a grip, so nothing moves and the box still starts at (0,0).
    moved->moveGripPointsAt(other, KcGeVector3d(3, 4, 0));
    moved->getGeomExtents(box, false);
    EXPECT_EQ(box.minPoint(), KcGePoint3d(0, 0, 0));
    KcArray<int> first;
    first.append(0);
    // Moving grip 0 by (3,4) must give the same extents as translating by (3,4).
    moved->moveGripPointsAt(first, KcGeVector3d(3, 4, 0));
    transformed->transformBy(KcGeMatrix3d::translation(KcGeVector3d(3, 4, 0)));
    KcDbExtents want;
    moved->getGeomExtents(box, true);
    transformed->getGeomExtents(want, true);
    EXPECT_EQ(box.minPoint(), want.minPoint());
    EXPECT_EQ(box.maxPoint(), want.maxPoint());
}

TEST_F(HatchTest, TiltedHatchesMeasureInTheirPlane)
{
    std::unique_ptr<KcDbHatch> hatch(patternedSquare());
    hatch->setNormal(KcGeVector3d(1, 0, 0));
    // Normal +X with elevation 2: the plane is x = 2, so the world box is the min and max of the
    // mapped corners and its x is 2.
    hatch->setElevation(2.0);
    bool identity = true;
    const KcGeMatrix3d toWorld = hatch->getEcs2Wcs(identity);
    EXPECT_FALSE(identity);
    KcDbExtents box;
    ASSERT_EQ(hatch->getGeomExtents(box, false), Kcad::eOk);
    const KcGePoint3d a = toWorld * KcGePoint3d(0, 0, 0);
    const KcGePoint3d b = toWorld * KcGePoint3d(10, 10, 0);
    EXPECT_TRUE(box.minPoint().isEqualTo(KcGePoint3d(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z))));
    EXPECT_NEAR(box.minPoint().x, 2.0, 1e-9) << "the elevation lifts the plane along its normal";

    KcDbHatch flat;
    flat.setElevation(5.0);
    flat.getEcs2Wcs(identity);
    EXPECT_FALSE(identity);
    KcGeMatrix3d unused;
    // With the default +Z normal there is no plane matrix even though the elevation makes the ECS
    // matrix non-identity.
    EXPECT_FALSE(flat.getKcDbHatchImp()->planeToWorldMatrix(unused)) << "a hatch on +Z is drawn at z 0";
}

TEST_F(HatchTest, ExplodeGivesLinesOfThePatternOrTheLoopsOfAFill)
{
    std::unique_ptr<KcDbHatch> hatch(patternedSquare());
    KcArray<void*> pieces;
    ASSERT_EQ(hatch->explode(pieces), Kcad::eOk);
    // Ten pattern lines at y = 0..9, each horizontal, 10 long and at z 0.
    ASSERT_EQ(pieces.length(), 10);
    for (int32_t i = 0; i < pieces.length(); ++i) {
        std::unique_ptr<KcDbLine> line(static_cast<KcDbLine*>(pieces[i]));
        ASSERT_NE(KcDbLine::cast(line.get()), nullptr);
        EXPECT_EQ(line->startPoint().z, 0.0);
        EXPECT_NEAR(line->startPoint().y, line->endPoint().y, 1e-12);
        EXPECT_NEAR(std::fabs(line->endPoint().x - line->startPoint().x), 10.0, 1e-9);
    }

    pieces.removeAll();
    hatch->setPattern(KcDbHatch::kPreDefined, "SOLID");
    // A solid fill explodes into one closed polyline per loop; with two squares that gives two
    // polylines of five vertices each.
    hatch->appendLoop(0, hatchSquare(4, 6), KcArray<double>());
    ASSERT_EQ(hatch->explode(pieces), Kcad::eOk);
    ASSERT_EQ(pieces.length(), 2);
    for (int32_t i = 0; i < pieces.length(); ++i) {
        std::unique_ptr<KcDbPolyline> outline(static_cast<KcDbPolyline*>(pieces[i]));
        ASSERT_NE(KcDbPolyline::cast(outline.get()), nullptr);
        EXPECT_TRUE(outline->isClosed());
        EXPECT_EQ(outline->numVerts(), 5u);
    }

    pieces.removeAll();
    KcDbHatch empty;
    empty.setPattern(KcDbHatch::kPreDefined, "LINES");
    empty.addPatternDefinition(0, 0, 0, 0, 1, KcArray<double>());
    // A pattern hatch with no loops explodes successfully into nothing.
    EXPECT_EQ(empty.explode(pieces), Kcad::eOk);
    EXPECT_TRUE(pieces.isEmpty());
}

TEST_F(HatchTest, CloneCopiesTheWholeHatch)
{
    std::unique_ptr<KcDbHatch> hatch(patternedSquare());
    KcArray<KcGeCurve2d*> edges;
    KcArray<int32_t> types;
    allHatchEdgeKinds(edges, types);
    // The hatch takes these edges, so they are freed with `hatch` and not by the test.
    hatch->appendLoop(KcDbHatch::kLoopOutermost, edges, types);
    hatch->setHatchObjectType(KcDbHatch::kGradientObject);
    hatch->setGradient(KcDbHatch::kUserDefinedGradient, "LINEAR");
    KcArray<KcCmColor> colors;
    colors.append(KcCmColor());
    hatch->setGradientColors(colors, hatchValues({0.25}));
    hatch->setPatternDouble(true);
    // The clone copies loops, pattern, gradient name and type, and the pattern-double flag. It
    // also makes curves of its own, so its edge pointers differ while its extents match to 1e-9.
    std::unique_ptr<KcDbHatch> copy(KcDbHatch::cast(hatch->clone()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->numLoops(), 2);
    EXPECT_EQ(copy->numPatternDefinitions(), 1);
    EXPECT_STREQ(copy->patternName(), "LINES");
    EXPECT_STREQ(copy->gradientName(), "LINEAR");
    EXPECT_EQ(copy->gradientType(), KcDbHatch::kUserDefinedGradient);
    EXPECT_TRUE(copy->isGradient());
    EXPECT_TRUE(copy->patternDouble());
    int32_t type = 0;
    KcArray<KcGeCurve2d*> got;
    KcArray<int32_t> gotTypes;
    ASSERT_EQ(copy->getLoopAt(1, type, got, gotTypes), Kcad::eOk);
    EXPECT_EQ(type, KcDbHatch::kLoopOutermost);
    ASSERT_EQ(gotTypes.length(), 4);
    EXPECT_NE(got[0], edges[0]) << "the copy owns curves of its own";
    KcDbExtents a, b;
    hatch->getGeomExtents(a, false);
    copy->getGeomExtents(b, false);
    EXPECT_TRUE(a.minPoint().isEqualTo(b.minPoint(), KcGeTol(1e-9)));
    EXPECT_TRUE(a.maxPoint().isEqualTo(b.maxPoint(), KcGeTol(1e-9)));
}
