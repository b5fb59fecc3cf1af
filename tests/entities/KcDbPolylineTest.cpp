/*
 * Tests KcDbPolyline's vertex storage and editing, its filing, and its transforms. Tests reach
 * through getKcDbPolylineImp to the stuVertex records, whose kind is derived from the bulge and
 * widths. Judging by the factory table, kind 1 has neither, 2 has widths only, 3 has a bulge only
 * and 4 has both. Setters replace records rather than edit them, so the tests also check that
 * lastVertex and the KcDbPolylineCompute accessor still find the new records. Filing is checked by
 * round trips at several versions and by reading hand-built or truncated byte records.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "../database/KyDrawingFixture.h"
#include "KcDbPolyline.h"
#include "KcDbPolylineImp.h"
#include "KcDbExtents.h"
#include "KcGeMatrix3d.h"
#include "KyArxScopeGuards.h"
#include "KcRxClass.h"
#include "KyMemoryFileFiler.h"
#include "KyPolylineTestSupport.h"

namespace
{
using Polyline = EngineTest;

// Returns the raw record at index so a test can check its kind.
const KcDbPolylineImp::stuVertex* vertexAt(const KcDbPolyline& polyline, uint32_t index)
{
    return polyline.getKcDbPolylineImp()->vertexAt(index);
}

// An empty polyline refuses reads and removals. Only index 0 is a valid insert point, and later
// inserts may go at any index up to the count.
TEST_F(Polyline, AnEmptyPolylineInsertsOnlyAtTheFront)
{
    KcDbPolyline polyline;
    EXPECT_EQ(polyline.numVerts(), 0u);
    EXPECT_FALSE(polyline.isClosed());
    KcGePoint2d point;
    double bulge = 0.0;
    double start = 0.0;
    double end = 0.0;
    // The failure codes differ: a point read answers eInvalidIndex, while bulge and width reads
    // answer eInvalidInput.
    EXPECT_EQ(polyline.getPointAt(0, point), Kcad::eInvalidIndex);
    EXPECT_EQ(polyline.getBulgeAt(0, bulge), Kcad::eInvalidInput);
    EXPECT_EQ(polyline.getWidthsAt(0, start, end), Kcad::eInvalidInput);
    EXPECT_EQ(polyline.removeVertexAt(0), Kcad::eInvalidIndex);
    EXPECT_EQ(polyline.addVertexAt(1, KcGePoint2d(1, 1)), Kcad::eInvalidIndex);
    EXPECT_EQ(polyline.numVerts(), 0u);
    EXPECT_EQ(polyline.addVertexAt(0, KcGePoint2d(1, 1)), Kcad::eOk);
    // Worked order: (1,1) first, (3,3) appended at 1, (2,2) inserted before it, (0,0) put in
    // front, then (4,4) appended by the index-less overload.
    EXPECT_EQ(polyline.addVertexAt(1, KcGePoint2d(3, 3)), Kcad::eOk);
    EXPECT_EQ(polyline.addVertexAt(1, KcGePoint2d(2, 2)), Kcad::eOk);
    EXPECT_EQ(polyline.addVertexAt(0, KcGePoint2d(0, 0)), Kcad::eOk);
    EXPECT_EQ(polyline.addVertexAt(KcGePoint2d(4, 4)), Kcad::eOk);
    expectVertices(polyline, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}});
    EXPECT_EQ(polyline.getKcDbPolylineImp()->lastVertex()->x, 4.0);

    EXPECT_EQ(polyline.removeVertexAt(4), Kcad::eOk);
    EXPECT_EQ(polyline.removeVertexAt(0), Kcad::eOk);
    // After two removals three vertices remain, so index 3 is now past the end.
    EXPECT_EQ(polyline.removeVertexAt(3), Kcad::eInvalidIndex);
    expectVertices(polyline, {{1, 1}, {2, 2}, {3, 3}});
    // The last vertex is still known after removing the old one.
    EXPECT_EQ(polyline.addVertexAt(KcGePoint2d(9, 9)), Kcad::eOk);
    expectVertices(polyline, {{1, 1}, {2, 2}, {3, 3}, {9, 9}});
}

// Each row gives the inputs to addVertexAt and the kind, bulge and widths stored for them.
TEST_F(Polyline, TheVertexFactoryDerivesTheKindFromTheValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        const char* what;
        double constantWidth;
        double bulge;
        double startWidth;
        double endWidth;
        int kind;
        double storedBulge;
        double storedStart;
        double storedEnd;
    } cases[] = {
        {"-1 widths take the constant width", 2.0, 0.5, -1.0, -1.0, 4, 0.5, 2.0, 2.0},
        {"without a constant width -1 is no width", 0.0, 0.5, -1.0, -1.0, 3, 0.5, 0.0, 0.0},
        {"widths up to 1e-5 are none", 0.0, 0.0, 0.000005, 0.0, 1, 0.0, 0.0, 0.0},
        {"a negative width is kept as 0", 0.0, 0.0, -3.0, 0.5, 2, 0.0, 0.0, 0.5},
        {"not a number is kept as 0", 0.0, 0.0, nan, 0.5, 2, 0.0, 0.0, 0.5},
        {"a bulge of 1e-11 is none", 0.0, 1e-11, 0.0, 0.0, 1, 0.0, 0.0, 0.0},
        {"a bulge of 2e-10 stays", 0.0, 2e-10, 0.0, 0.0, 3, 2e-10, 0.0, 0.0},
        {"only exactly -1 asks for the constant width", 2.0, 0.0, -1.5, 3.0, 2, 0.0, 0.0, 3.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KcDbPolyline polyline;
        polyline.setConstantWidth(c.constantWidth);
        polyline.addVertexAt(KcGePoint2d(1, 2), c.bulge, c.startWidth, c.endWidth);
        EXPECT_EQ(vertexAt(polyline, 0)->kind, c.kind);
        // Preset to -7 so a getter that wrote nothing would fail the check.
        double bulge = -7.0;
        double start = -7.0;
        double end = -7.0;
        EXPECT_EQ(polyline.getBulgeAt(0, bulge), Kcad::eOk);
        EXPECT_EQ(polyline.getWidthsAt(0, start, end), Kcad::eOk);
        EXPECT_EQ(bulge, c.storedBulge);
        EXPECT_EQ(start, c.storedStart);
        EXPECT_EQ(end, c.storedEnd);
    }
}

// Each setter rebuilds the record and keeps the fields it does not set.
TEST_F(Polyline, SettersRemakeRecordsAndKeepWhatTheyDoNotSet)
{
    auto polyline = makePolyline({{0, 0, 7, 0.5, 1, 2}, {10, 0, 7}, {10, 10, 7, 0, 3, 4}});
    // The 2D overload resets z to 0 (7 becomes 0) and keeps the bulge 0.5 and widths 1,2. The 3D
    // overload below sets z as well.
    EXPECT_EQ(polyline->setPointAt(0, KcGePoint2d(1, 1)), Kcad::eOk);
    EXPECT_EQ(polyline->setPointAt(1, KcGePoint3d(11, 1, 5)), Kcad::eOk);
    EXPECT_EQ(polyline->setPointAt(3, KcGePoint2d(1, 1)), Kcad::eInvalidIndex);
    expectVertices(*polyline, {{1, 1, 0, 0.5, 1, 2}, {11, 1, 5}, {10, 10, 7, 0, 3, 4}});

    EXPECT_EQ(polyline->setBulgeAt(0, 0.0), Kcad::eOk);
    // With the bulge gone only the widths remain, so the kind drops from 4 to 2.
    EXPECT_EQ(vertexAt(*polyline, 0)->kind, 2);
    EXPECT_EQ(polyline->setWidthsAt(2, -1.0, -1.0), Kcad::eOk);
    // -1 widths with no constant width set mean no width at all, so the vertex drops to kind 1.
    EXPECT_EQ(vertexAt(*polyline, 2)->kind, 1);
    EXPECT_EQ(polyline->setBulgeAt(2, -0.25), Kcad::eOk);
    EXPECT_EQ(polyline->setBulgeAt(3, 1.0), Kcad::eInvalidIndex);
    EXPECT_EQ(polyline->setWidthsAt(3, 1.0, 1.0), Kcad::eInvalidIndex);
    expectVertices(*polyline, {{1, 1, 0, 0, 1, 2}, {11, 1, 5}, {10, 10, 7, -0.25}});
    // lastVertex must point at the rebuilt last record, not the one it replaced.
    EXPECT_EQ(polyline->getKcDbPolylineImp()->lastVertex(), vertexAt(*polyline, 2));
}

TEST_F(Polyline, ConstantWidthAndWidthScaling)
{
    auto polyline = makePolyline({{0, 0, 0, 0.5, 1, 2}, {10, 0, 0, 0, 3, 3}, {20, 0}});
    // A constant width of 0 clears every vertex's own widths; vertex 0 keeps only its bulge and
    // becomes kind 3.
    EXPECT_EQ(polyline->setConstantWidth(0.0), Kcad::eOk);
    expectVertices(*polyline, {{0, 0, 0, 0.5}, {10, 0}, {20, 0}});
    EXPECT_EQ(vertexAt(*polyline, 0)->kind, 3);

    // A non-zero constant width is written into every vertex, so the first vertex becomes kind 4.
    EXPECT_EQ(polyline->setConstantWidth(1.5), Kcad::eOk);
    expectVertices(*polyline, {{0, 0, 0, 0.5, 1.5, 1.5}, {10, 0, 0, 0, 1.5, 1.5}, {20, 0, 0, 0, 1.5, 1.5}});
    EXPECT_EQ(vertexAt(*polyline, 0)->kind, 4);

    // Factors below 1e-7, and a factor that is not a number, change nothing.
    for (double factor : {1e-8, -2.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(factor);
        // Each rejected factor leaves every vertex width untouched.
        EXPECT_EQ(polyline->sclaeWidth(factor), Kcad::eInvalidInput);
        expectVertices(*polyline,
                       {{0, 0, 0, 0.5, 1.5, 1.5}, {10, 0, 0, 0, 1.5, 1.5}, {20, 0, 0, 0, 1.5, 1.5}});
    }
    double width = 0.0;
    polyline->getConstantWidth(width);
    EXPECT_EQ(width, 1.5);
    // Factor 2 doubles the constant width 1.5→3 and each vertex width with it.
    EXPECT_EQ(polyline->sclaeWidth(2.0), Kcad::eOk);
    polyline->getConstantWidth(width);
    EXPECT_EQ(width, 3.0);
    expectVertices(*polyline, {{0, 0, 0, 0.5, 3, 3}, {10, 0, 0, 0, 3, 3}, {20, 0, 0, 0, 3, 3}});

    // The constant width is kept as a float.
    polyline->setConstantWidth(0.1);
    polyline->getConstantWidth(width);
    // The constant width is stored as a float, so 0.1 reads back as the float value 0.1f.
    EXPECT_EQ(width, double(0.1f));
}

// Reversing reverses the vertex order and moves each segment's bulge and widths to the vertex that
// now starts it. The bulge is negated and the two widths swap.
TEST_F(Polyline, ReverseRunsEverySegmentTheOtherWay)
{
    auto polyline = makePolyline({{0, 0, 1, 0.5}, {10, 0, 2, 0, 1, 2}, {20, 0, 3}});
    polyline->setType(KcDbPolyline::kQuadSplinePoly);
    EXPECT_EQ(polyline->reverse(), Kcad::eOk);
    // The segment (0,0)→(10,0) with bulge 0.5 becomes (10,0)→(0,0) with -0.5, and the widths 1→2
    // on (10,0)→(20,0) become 2→1 on (20,0).
    expectVertices(*polyline, {{20, 0, 3, 0, 2, 1}, {10, 0, 2, -0.5}, {0, 0, 1}});
    EXPECT_EQ(polyline->getType(), KcDbPolyline::kQuadSplinePoly);

    // Closed, the closing segment's data move to the old first vertex.
    auto closed = makePolyline({{0, 0, 0, 0, 1, 1}, {10, 0}, {10, 10, 0, 1}}, true);
    closed->reverse();
    // The closing segment (10,10)→(0,0) with bulge 1 now runs (0,0)→(10,10), so -1 sits on (0,0).
    // The widths of (0,0)→(10,0) move to (10,0).
    expectVertices(*closed, {{10, 10}, {10, 0, 0, 0, 1, 1}, {0, 0, 0, -1}});
    EXPECT_TRUE(closed->isClosed());
}

// The eight raw bytes of a double in host byte order, for building records by hand.
std::string doubleBytes(double value)
{
    std::string bytes(8, '\0');
    std::memcpy(&bytes[0], &value, 8);
    return bytes;
}

// Round-trips vertices, closed flag, type and elevation through records at versions 12 and 7 and
// through copyThroughFiler.
TEST_F(Polyline, FilingKeepsVerticesFlagsAndType)
{
    auto source = makePolyline({{0, 0, 1, 0.5, 1, 2}, {10, 0, 2, 0, 0, 0}, {10, 10, 3, -0.25}, {0, 10, 4, 0, 2, 0}},
                               true);
    source->setType(KcDbPolyline::kCubicSplinePoly);
    source->getKcDbPolylineImp()->setElevation(2.5);

    for (int version : {12, 7}) {
        SCOPED_TRACE(version);
        KcDbPolyline target;
        // The extra (99,99) vertex checks that reading replaces the vertex list instead of
        // appending to it.
        target.addVertexAt(KcGePoint2d(99, 99));
        int next = 0;
        ASSERT_EQ(readRecord(target, fileRecord(*source, version), version, &next), Kcad::eOk);
        // A next of -1 means no bytes were left after the polyline part.
        EXPECT_EQ(next, -1) << "the reader took the whole record";
        // The second vertex was filed with zero widths, so it comes back as a plain vertex.
        expectVertices(target, {{0, 0, 1, 0.5, 1, 2}, {10, 0, 2}, {10, 10, 3, -0.25}, {0, 10, 4, 0, 2, 0}});
        EXPECT_TRUE(target.isClosed());
        EXPECT_EQ(target.getType(), KcDbPolyline::kCubicSplinePoly);
        EXPECT_EQ(target.getKcDbPolylineImp()->elevation(), 2.5);
    }

    KcDbPolyline copy;
    ASSERT_EQ(copyThroughFiler(*source, copy), Kcad::eOk);
    EXPECT_EQ(verticesOf(copy).size(), 4u);
    EXPECT_EQ(copy.getType(), KcDbPolyline::kCubicSplinePoly);
    EXPECT_TRUE(copy.isClosed());
}

// A vertex with no widths of its own reads back with the constant width, while a vertex with
// widths keeps them.
TEST_F(Polyline, VerticesWithoutWidthsReadBackWithTheConstantWidth)
{
    KcDbPolyline source;
    source.setConstantWidth(3.0);
    source.addVertexAt(KcGePoint2d(0, 0), 0.0, 0.0, 0.0);
    source.addVertexAt(KcGePoint2d(5, 0), 0.0, 1.0, 2.0);
    // Widths of 0 are not the -1 marker, so the first vertex is stored without width even though a
    // constant width is set.
    EXPECT_EQ(vertexAt(source, 0)->kind, 1);
    KcDbPolyline target;
    ASSERT_EQ(readRecord(target, fileRecord(source, 12), 12), Kcad::eOk);
    expectVertices(target, {{0, 0, 0, 0, 3, 3}, {5, 0, 0, 0, 1, 2}});

    KcDbPolyline copy;
    ASSERT_EQ(copyThroughFiler(source, copy), Kcad::eOk);
    expectVertices(copy, {{0, 0, 0, 0, 3, 3}, {5, 0, 0, 0, 1, 2}});
}

// At version 6 the record holds no type. At version 12 the type is the last four bytes.
TEST_F(Polyline, TheTypeIsFiledOnlyAfterVersion6)
{
    KcDbPolyline source;
    source.addVertexAt(KcGePoint2d(1, 2));
    source.setType(KcDbPolyline::kFitCurvePoly);
    const std::string old = fileRecord(source, 6);
    ASSERT_FALSE(old.empty());
    // The last byte is zero because no type bytes follow the vertices.
    EXPECT_EQ(old.back(), '\0') << "the record ends with the end of the vertices";
    const std::string current = fileRecord(source, 12);
    int32_t type = 0;
    std::memcpy(&type, current.data() + current.size() - 4, 4);
    // kFitCurvePoly is filed as 1.
    EXPECT_EQ(type, 1);

    KcDbPolyline target;
    target.setType(KcDbPolyline::kQuadSplinePoly);
    int next = 0;
    // One extra byte follows the version 6 record. The reader hands it back in next and does not
    // use it, so the type set before reading stays.
    EXPECT_EQ(readRecord(target, old + "\x4D", 6, &next), Kcad::eOk);
    EXPECT_EQ(next, 0x4D);
    EXPECT_EQ(target.getType(), KcDbPolyline::kQuadSplinePoly);
    expectVertices(target, {{1, 2}});
}

// The polyline part of a record follows the curve part; an empty polyline
// files 1 + 8 + 8 + 1 + 4 bytes of its own at version 12.
TEST_F(Polyline, UnknownKindsAddNoVertexAndCutRecordsStopAt360)
{
    KcDbPolyline empty;
    const std::string emptyRecord = fileRecord(empty, 12);
    // Per the comment above, an empty polyline's own part is 1+8+8+1+4 = 22 bytes, so cutting
    // those off leaves only the curve part.
    const std::string curvePart = emptyRecord.substr(0, emptyRecord.size() - 22);
    // Each polyline part is built as a zero byte and two doubles, then vertex records, then a zero
    // byte and four zero bytes.
    const std::string head = std::string(1, '\0') + doubleBytes(0.0) + doubleBytes(0.0);
    const std::string point = doubleBytes(1) + doubleBytes(2) + doubleBytes(3);
    const std::string tail = std::string(1, '\0') + std::string(4, '\0');

    // Kind 9 is followed by its point only; reading goes on with the next kind.
    KcDbPolyline target;
    // Kind 9 is followed only by its point and is skipped. Kind 3 then carries a point and a bulge
    // of 0.5, which becomes the one vertex.
    ASSERT_EQ(readRecord(target, curvePart + head + "\x09" + point + "\x03" + point + doubleBytes(0.5) + tail, 12),
              Kcad::eOk);
    expectVertices(target, {{1, 2, 3, 0.5}});

    auto source = makePolyline({{0, 0, 1, 0.5, 1, 2}, {10, 0, 2}});
    const std::string whole = fileRecord(*source, 12);
    // Every cut inside the polyline part must fail with eMemoryFilerExhausted and not add more
    // vertices than the whole record holds.
    for (size_t cut = curvePart.size(); cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        KcDbPolyline reader;
        EXPECT_EQ(readRecord(reader, whole.substr(0, cut), 12), Kcad::eMemoryFilerExhausted);
        EXPECT_LE(reader.numVerts(), 2u);
    }
}

// Reading a record must drop the cached extents and curve, so the next queries measure the new
// vertices.
TEST_F(Polyline, ReadingDropsTheCachedExtentsAndCurve)
{
    auto polyline = makePolyline({{0, 0}, {10, 0}});
    const auto other = makePolyline({{100, 50}, {200, 50}, {200, 80}});
    KcDbExtents extents;
    double end = 0.0;
    // Fills the caches from the two-point line before reading over it.
    ASSERT_EQ(polyline->getGeomExtents(extents, true), Kcad::eOk);
    ASSERT_EQ(polyline->getEndParam(end), Kcad::eOk);
    // Also while the write check, which would send the change notice, is off.
    CDisableAssertWrite unchecked;
    // The write check stays off from here to the end of the test, so the change notice is not sent
    // while reading over the polyline.
    ASSERT_EQ(readRecord(*polyline, fileRecord(*other, 12), 12), Kcad::eOk);
    ASSERT_EQ(polyline->getGeomExtents(extents, true), Kcad::eOk);
    EXPECT_EQ(extents.minPoint(), KcGePoint3d(100, 50, 0));
    EXPECT_EQ(extents.maxPoint(), KcGePoint3d(200, 80, 0));
    ASSERT_EQ(polyline->getEndParam(end), Kcad::eOk);
    // Three open vertices give an end parameter of 2.
    EXPECT_NEAR(end, 2.0, 1e-12);
}

// A translation by (1,2,3) moves x and y only; each vertex z and the elevation of 4 stay put.
TEST_F(Polyline, TransformMovesXAndYAndKeepsEveryZ)
{
    auto polyline = makePolyline({{0, 0, 5, 0.5, 1, 2}, {10, 0, -3}});
    polyline->getKcDbPolylineImp()->setElevation(4.0);
    EXPECT_EQ(polyline->transformBy(KcGeMatrix3d::translation(KcGeVector3d(1, 2, 3))), Kcad::eOk);
    expectVertices(*polyline, {{1, 2, 5, 0.5, 1, 2}, {11, 2, -3}});
    EXPECT_EQ(polyline->getKcDbPolylineImp()->elevation(), 4.0);
}

// Mirroring reflects each x,y, negates every bulge so arcs keep their shape, and keeps z and
// widths.
TEST_F(Polyline, MirrorReflectsVerticesAndTurnsArcsOver)
{
    auto polyline = makePolyline({{3, 4, 6, 0.5, 1, 2}, {8, 4, 1, -1}, {8, 9}});
    ASSERT_EQ(polyline->Mirror(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0)), Kcad::eOk);
    // About the x axis, y changes sign: (3,4) becomes (3,-4), and bulges 0.5 and -1 become -0.5
    // and 1.
    expectVertices(*polyline, {{3, -4, 6, -0.5, 1, 2}, {8, -4, 1, 1}, {8, -9}}, 1e-9);

    // A slanted line: (1, 0) goes to (0, 1) about y = x.
    auto slanted = makePolyline({{1, 0, 0, 1}, {3, 0}});
    ASSERT_EQ(slanted->Mirror(KcGePoint3d(0, 0, 0), KcGePoint3d(2, 2, 0)), Kcad::eOk);
    expectVertices(*slanted, {{0, 1, 0, -1}, {0, 3}});

    auto single = makePolyline({{1, 1}});
    // A single vertex, coincident line points and points apart only in z are all refused.
    EXPECT_EQ(single->Mirror(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0)), Kcad::eInvalidInput);
    EXPECT_EQ(polyline->Mirror(KcGePoint3d(1, 1, 0), KcGePoint3d(1, 1, 0)), Kcad::eInvalidInput);
    EXPECT_EQ(polyline->Mirror(KcGePoint3d(1, 1, 0), KcGePoint3d(1, 1, 5)), Kcad::eInvalidInput)
        << "points apart in z only give no line in the plane";
    // The refused calls left the earlier mirrored vertices exactly as they were.
    expectVertices(*polyline, {{3, -4, 6, -0.5, 1, 2}, {8, -4, 1, 1}, {8, -9}}, 1e-9);
}

// KcDbPolylineCompute reads and writes the polyline's own records. getPointAt returns the vertex z
// too.
TEST_F(Polyline, TheAccessorReadsAndWritesInPlace)
{
    auto polyline = makePolyline({{0, 0, 1, 0.5}, {10, 0, 2, 0, 1, 2}, {20, 0, 3}});
    KcDbPolylineCompute compute(polyline.get());
    EXPECT_EQ(compute.numVerts(), 3u);
    KcGePoint3d point;
    EXPECT_EQ(compute.getPointAt(1, point), Kcad::eOk);
    EXPECT_EQ(point, KcGePoint3d(10, 0, 2));
    EXPECT_EQ(compute.getPointAt(3, point), Kcad::eInvalidIndex);
    double bulge = 0.0, start = 0.0, end = 0.0;
    EXPECT_EQ(compute.getBulgeAt(0, bulge), Kcad::eOk);
    EXPECT_EQ(bulge, 0.5);
    // As on the polyline, a bad index gives eInvalidInput for a bulge read and eInvalidIndex for a
    // point read.
    EXPECT_EQ(compute.getBulgeAt(3, bulge), Kcad::eInvalidInput);
    EXPECT_EQ(compute.getWidthsAt(1, start, end), Kcad::eOk);
    EXPECT_EQ(end, 2.0);

    EXPECT_EQ(compute.setPointAt(2, KcGePoint3d(30, 1, 9)), Kcad::eOk);
    EXPECT_EQ(compute.setWidthsAt(0, 4, 5), Kcad::eOk);
    // Both a negative index and one past the end are refused.
    EXPECT_EQ(compute.setWidthsAt(-1, 4, 5), Kcad::eInvalidIndex);
    EXPECT_EQ(compute.setWidthsAt(3, 4, 5), Kcad::eInvalidIndex);
    // setWidthsAt rebuilt record 0, and the accessor must find the new record at the same index.
    EXPECT_EQ(compute.getWidthsAt(0, start, end), Kcad::eOk) << "the index follows the remade record";
    EXPECT_EQ(start, 4.0);
    expectVertices(*polyline, {{0, 0, 1, 0.5, 4, 5}, {10, 0, 2, 0, 1, 2}, {30, 1, 9}});

    KcDbPolyline empty;
    // Over an empty polyline every index is out of range.
    KcDbPolylineCompute none(&empty);
    EXPECT_EQ(none.numVerts(), 0u);
    EXPECT_EQ(none.setWidthsAt(0, 1, 1), Kcad::eInvalidIndex);
}

// Checks the class data registered for KcDbPolyline at start-up, that it derives from KcDbCurve
// and that create makes a new polyline.
TEST_F(Polyline, TheClassIsRegisteredAtStartUp)
{
    KcRxClass* cls = KcDbPolyline::desc();
    ASSERT_NE(cls, nullptr);
    EXPECT_STREQ(cls->name(), "KcDbPolyline");
    EXPECT_STREQ(cls->DXF0(), "LWPOLYLINE");
    EXPECT_EQ(cls->GetFileId(), 36);
    EXPECT_TRUE(cls->isUpgrade());
    EXPECT_STREQ(cls->App(), "多段线");
    EXPECT_EQ(cls->GetParent(), KcDbCurve::desc());
    // create allocates a new object, and unique_ptr frees it when the test ends.
    std::unique_ptr<KcRxObject> made(cls->create());
    EXPECT_NE(KcDbPolyline::cast(made.get()), nullptr);
    KcDbPolyline polyline;
    EXPECT_EQ(polyline.isA(), cls);
    EXPECT_TRUE(polyline.isKindOf(KcDbCurve::desc()));
}
} // namespace
