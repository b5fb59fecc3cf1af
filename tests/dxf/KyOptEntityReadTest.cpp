// Entities and block definitions of small DXF files read into a new drawing:
// what each kind becomes, its attributes, and where it lands.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include "KcDbArc.h"
#include "KcDbBlockReference.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbExtents.h"
#include "KcDbEllipse.h"
#include "KcDbLine.h"
#include "KcDbLinetypeTable.h"
#include "KcDbObjectPointer.h"
#include "KcDbPoint.h"
#include "KcDbPolyline.h"
#include "KcDbText.h"
#include "KcDbTextStyleTable.h"
#include "KcGePoint2d.h"
#include "IKyDxf.h"
#include "KyOptBlockTable.h"
#include "KyOptEntity.h"
#include "KyReadContext.h"
#include "KyDxfDrawingQueries.h"
#include "KyDxfTestSupport.h"

namespace
{
// A DXF file of the given sections' bodies; an empty body leaves its section out.
std::string entityReadFile(const std::string& blocks, const std::string& entities)
{
    // Only BLOCKS is optional; ENTITIES is always written, even with an empty body, and the text
    // always ends with EOF.
    std::string text;
    if (!blocks.empty())
        text += "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n";
    text += "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
    return text;
}

// One BLOCK ... ENDBLK of that name, base point (x, y, z) and entities.
std::string entityReadBlock(const std::string& name, const std::string& base, const std::string& body)
{
    // Each group is a code line followed by a value line. base must already hold the 10/20/30
    // groups with their newlines, and flag 70 is written as 0.
    return "0\nBLOCK\n8\n0\n2\n" + name + "\n70\n0\n" + base + body + "0\nENDBLK\n8\n0\n";
}

// The vertices of the three-vertex polylines of these tests: a bulge of 0.5
// after the second, the last at (5, 5).
void expectReadPolylineVertices(const KcDbPolyline* polyline)
{
    // ASSERT only returns from this helper, so the caller keeps running after a failed count.
    // Indexes start at 0: bulge index 1 is the second vertex and point index 2 the last.
    ASSERT_EQ(polyline->numVerts(), 3u);
    double bulge = 0.0;
    ASSERT_EQ(polyline->getBulgeAt(1, bulge), Kcad::eOk);
    EXPECT_DOUBLE_EQ(bulge, 0.5);
    KcGePoint2d last;
    ASSERT_EQ(polyline->getPointAt(2, last), Kcad::eOk);
    EXPECT_DOUBLE_EQ(last.x, 5.0);
    EXPECT_DOUBLE_EQ(last.y, 5.0);
}

// A line on layer 0 from (0, 0, 0) to (1, 1, 0), used wherever a test only needs some entity.
const char* const kReadLine = "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n";

} // namespace

// Reads DXF text into the fixture's database through DxfReadTest, whose readText answers 0 on
// success.
class DxfEntityReading : public DxfReadTest
{
protected:
    bool read(const std::string& text) { return readText(text) == 0; }

    // Model space entity ids in stored order; the tests index them as the file's order of
    // entities.
    std::vector<KcDbObjectId> modelSpace() { return dxfTestEntityIds(database.get(), "*Model_Space"); }
};

TEST_F(DxfEntityReading, ArcAnglesAndInsertRotationsArriveInRadians)
{
    // The arc has centre (1, 2), radius 3 and runs from 0 to 90 degrees. The INSERT of Door has
    // scales 2, 3, 4 and a rotation of 45 degrees.
    ASSERT_TRUE(read(entityReadFile(entityReadBlock("Door", "10\n0\n20\n0\n30\n0\n", kReadLine),
                                    "0\nARC\n8\n0\n10\n1\n20\n2\n30\n0\n40\n3\n50\n0\n51\n90\n"
                                    "0\nINSERT\n8\n0\n2\nDoor\n10\n4\n20\n5\n30\n0\n41\n2\n42\n3\n43\n4\n50\n45\n")));
    const std::vector<KcDbObjectId> ids = modelSpace();
    ASSERT_EQ(ids.size(), 2u);
    KcDbObjectPointer<KcDbArc> arc(ids[0], KcDb::kForRead);
    ASSERT_EQ(arc.m_openStatus, Kcad::eOk);
    EXPECT_DOUBLE_EQ(arc.m_pObject->startAngle(), 0.0);
    // 90 degrees read from group 51 arrive as pi/2.
    EXPECT_DOUBLE_EQ(arc.m_pObject->endAngle(), 1.5707963267948966);
    EXPECT_DOUBLE_EQ(arc.m_pObject->radius(), 3.0);
    KcDbObjectPointer<KcDbBlockReference> insert(ids[1], KcDb::kForRead);
    ASSERT_EQ(insert.m_openStatus, Kcad::eOk);
    // 45 degrees from group 50 become pi/4.
    EXPECT_DOUBLE_EQ(insert.m_pObject->rotation(), 0.7853981633974483);
    // The reference binds to the Door block read from BLOCKS, looked up again by name.
    EXPECT_EQ(insert.m_pObject->blockTableRecord(), dxfTestBlockId(database.get(), "Door"));
    const KcGeScale3d scale = insert.m_pObject->scaleFactors();
    EXPECT_DOUBLE_EQ(scale.sx, 2.0);
    EXPECT_DOUBLE_EQ(scale.sy, 3.0);
    EXPECT_DOUBLE_EQ(scale.sz, 4.0);
}

TEST_F(DxfEntityReading, EllipseArcsEndAtTheFilesPointsAndAWholeTurnStaysClosed)
{
    // First ellipse: centre (1, 2), major axis (4, 0), ratio 0.5, parameters 0.5 to 2.0. The
    // second runs from 0 to 2 pi, one whole turn.
    ASSERT_TRUE(read(entityReadFile("", "0\nELLIPSE\n8\n0\n10\n1\n20\n2\n30\n0\n11\n4\n21\n0\n31\n0\n40\n0.5\n"
                                        "41\n0.5\n42\n2.0\n"
                                        "0\nELLIPSE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n0\n21\n3\n31\n0\n40\n0.25\n"
                                        "41\n0\n42\n6.283185307179586\n")));
    const std::vector<KcDbObjectId> ids = modelSpace();
    ASSERT_EQ(ids.size(), 2u);
    KcDbObjectPointer<KcDbEllipse> arc(ids[0], KcDb::kForRead);
    ASSERT_EQ(arc.m_openStatus, Kcad::eOk);
    KcGePoint3d start;
    KcGePoint3d end;
    ASSERT_EQ(arc.m_pObject->getStartPoint(start), Kcad::eOk);
    ASSERT_EQ(arc.m_pObject->getEndPoint(end), Kcad::eOk);
    // P(t) = C + cos(t) major + sin(t) minor, minor = (0, 2).
    EXPECT_NEAR(start.x, 1 + 4 * std::cos(0.5), 1e-9);
    EXPECT_NEAR(start.y, 2 + 2 * std::sin(0.5), 1e-9);
    // The minor axis is the ratio 0.5 times the major length 4, so its length is 2. For the end, x
    // = 1 + 4 cos 2 ≈ -0.66, which shows the parameters are kept as parameters.
    EXPECT_NEAR(end.x, 1 + 4 * std::cos(2.0), 1e-9);
    EXPECT_NEAR(end.y, 2 + 2 * std::sin(2.0), 1e-9);
    KcDbObjectPointer<KcDbEllipse> whole(ids[1], KcDb::kForRead);
    ASSERT_EQ(whole.m_openStatus, Kcad::eOk);
    // Start 0 and end 2 pi make the second ellipse whole, so it reads back as closed.
    EXPECT_TRUE(whole.m_pObject->isClosed());
}

TEST_F(DxfEntityReading, ColourNumbersAndLineweightsMapAsDxfMeansThem)
{
    // color and width are the 62 and 370 groups written; method, index and weight are what the
    // point must come back with.
    struct Case
    {
        int color;
        int width;
        uint8_t method;
        uint16_t index;
        int weight;
    };
    // Colour 0 gives by block, 7 an ordinary index, and 256 by layer; -5 and 300 give by layer.
    // Widths 211, -3 and 50 come back unchanged, while 212 and -4 come back as 0.
    const Case cases[] = {
        {0, 211, KcCmColor::kByBlock, 0, 211},    {7, 212, KcCmColor::kByColor, 7, 0},
        {256, -3, KcCmColor::kByLayer, 256, -3},  {-5, -4, KcCmColor::kByLayer, 256, 0},
        {300, 50, KcCmColor::kByLayer, 256, 50},
    };
    std::string entities;
    // Every POINT sits at (1, 2, 5), so the loop can also check z.
    for (const Case& c : cases)
        entities += "0\nPOINT\n8\n0\n62\n" + std::to_string(c.color) + "\n370\n" + std::to_string(c.width) +
                    "\n10\n1\n20\n2\n30\n5\n";
    ASSERT_TRUE(read(entityReadFile("", entities)));
    const std::vector<KcDbObjectId> ids = modelSpace();
    // One point per case in file order, so ids[i] pairs with cases[i].
    ASSERT_EQ(ids.size(), std::size(cases));
    for (size_t i = 0; i < ids.size(); ++i) {
        KcDbObjectPointer<KcDbPoint> point(ids[i], KcDb::kForRead);
        ASSERT_EQ(point.m_openStatus, Kcad::eOk);
        EXPECT_EQ(point.m_pObject->color().colorMethod(), cases[i].method) << cases[i].color;
        EXPECT_EQ(point.m_pObject->colorIndex(), cases[i].index) << cases[i].color;
        EXPECT_EQ(int(point.m_pObject->lineWeight()), cases[i].weight) << cases[i].width;
        // The point keeps its z.
        EXPECT_DOUBLE_EQ(point.m_pObject->position().z, 5.0);
    }
}

// dxflib fills an entity's width from its thickness (group 39) when the
// entity has no group 370: the thickness is never taken for a lineweight.
TEST_F(DxfEntityReading, ThicknessIsNoLineweightAndAnEntityWithoutOneIsByLayer)
{
    // Outer inserts Inner with thickness 7 and no 370. Inner is defined after Outer, so that
    // reference can only be made once the whole file is read.
    const std::string blocks =
        entityReadBlock("Outer", "10\n0\n20\n0\n30\n0\n", "0\nINSERT\n8\n0\n2\nInner\n39\n7\n10\n0\n20\n0\n30\n0\n") +
        entityReadBlock("Inner", "10\n0\n20\n0\n30\n0\n", kReadLine);
    // Four model space entities: thickness 50 alone, a circle with thickness 1.5, thickness 50
    // beside a 370 of 30, and thickness 0.
    ASSERT_TRUE(read(entityReadFile(blocks, "0\nLINE\n8\n0\n39\n50\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n"
                                            "0\nCIRCLE\n8\n0\n39\n1.5\n10\n0\n20\n0\n30\n0\n40\n2\n"
                                            "0\nLINE\n8\n0\n39\n50\n370\n30\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n"
                                            "0\nLINE\n8\n0\n39\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n")));
    // A failed open gives -100 instead of reading a lineweight from an object that did not open.
    const auto weightOf = [](const KcDbObjectId& id) {
        KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
        return entity.m_openStatus == Kcad::eOk ? int(entity.m_pObject->lineWeight()) : -100;
    };
    const std::vector<KcDbObjectId> ids = modelSpace();
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(weightOf(ids[0]), KcDb::kLnWtByLayer) << "thickness 50";
    EXPECT_EQ(weightOf(ids[1]), KcDb::kLnWtByLayer) << "thickness 1.5";
    EXPECT_EQ(weightOf(ids[2]), 30) << "370 beside a thickness";
    EXPECT_EQ(weightOf(ids[3]), KcDb::kLnWtByLayer) << "thickness 0";
    // A reference made once the whole file is read keeps what it was read with.
    const std::vector<KcDbObjectId> outer = dxfTestEntityIds(database.get(), "Outer");
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_EQ(weightOf(outer[0]), KcDb::kLnWtByLayer);
}

namespace
{
// The lineweight and linetype of each entity an add-object callback saw.
struct SeenByAddCallback
{
    // The entity's lineweight as an int, taken when the callback ran.
    int weight;
    // The linetype id the entity held when the callback ran.
    KcDbObjectId linetype;
};
// Global because the callback lambda captures nothing; the test clears it first so no earlier
// entries remain.
std::vector<SeenByAddCallback> seenByAddCallback;
} // namespace

// A host's add-object callback sees a read entity as the append gives it, the
// drawing's current lineweight and linetype, as it sees an entity a host
// appends; the file's are set after it.
TEST_F(DxfEntityReading, AnAddObjectCallbackSeesTheAppendsLineweightAndLinetype)
{
    seenByAddCallback.clear();
    // The callback is called for every added object; only entities are recorded.
    database->getImpDatabase()->SetAddOBjectProc([](KcDbObject* object, KcDbHandle*) {
        if (const KcDbEntity* entity = KcDbEntity::cast(object))
            seenByAddCallback.push_back({int(entity->lineWeight()), entity->linetypeId()});
    });
    {
        // A line appended directly gives the baseline of what an append hands the callback.
        KcDbObjectPointer<KcDbBlockTableRecord> model(database->modelSpace(), KcDb::kForWrite);
        ASSERT_EQ(model.m_openStatus, Kcad::eOk);
        auto* line = new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0));
        ASSERT_EQ(model.m_pObject->appendAcDbEntity(line), Kcad::eOk);
        line->close();
    }
    // The file's line names linetype CONTINUOUS and lineweight 50.
    ASSERT_TRUE(read(entityReadFile("", "0\nLINE\n8\n0\n6\nCONTINUOUS\n370\n50\n"
                                        "10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n")));
    // The callback is removed once the read is done, so nothing after it is recorded.
    database->getImpDatabase()->SetAddOBjectProc(nullptr);
    ASSERT_EQ(seenByAddCallback.size(), 2u);
    // Entry 0 is the appended line and entry 1 the read one; both carried the same values when
    // added.
    EXPECT_EQ(seenByAddCallback[1].weight, seenByAddCallback[0].weight);
    EXPECT_EQ(seenByAddCallback[1].linetype, seenByAddCallback[0].linetype);
    const std::vector<KcDbObjectId> ids = modelSpace();
    ASSERT_EQ(ids.size(), 2u);
    KcDbObjectPointer<KcDbLine> line(ids[1], KcDb::kForRead);
    ASSERT_EQ(line.m_openStatus, Kcad::eOk);
    // After the read, the line holds the file's own lineweight and linetype.
    EXPECT_EQ(int(line.m_pObject->lineWeight()), 50);
    EXPECT_STRCASEEQ(line.m_pObject->linetype(), "Continuous");
}

TEST_F(DxfEntityReading, EntitiesTakeTheirLayerAndAnUnnamedLinetypeIsByLayer)
{
    // The LAYER table holds Walls only; the second line names a layer the table lacks.
    ASSERT_TRUE(read("0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n1\n"
                     "0\nLAYER\n2\nWalls\n70\n0\n62\n3\n6\nCONTINUOUS\n0\nENDTAB\n0\nENDSEC\n" +
                     entityReadFile("", "0\nLINE\n8\nWalls\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n"
                                        "0\nLINE\n8\nNoSuchLayer\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n")));
    const std::vector<KcDbObjectId> ids = modelSpace();
    ASSERT_EQ(ids.size(), 2u);
    KcDbObjectId byLayer;
    {
        KcDbSymbolTablePointer<KcDbLinetypeTable> linetypes(database.get(), KcDb::kForRead);
        ASSERT_EQ(linetypes.m_openStatus, Kcad::eOk);
        // The ByLayer id is fetched inside its own block, so the table is closed before the lines
        // are opened.
        ASSERT_EQ(linetypes.m_pObject->getAt("ByLayer", byLayer), Kcad::eOk);
    }
    KcDbObjectPointer<KcDbLine> walls(ids[0], KcDb::kForRead);
    ASSERT_EQ(walls.m_openStatus, Kcad::eOk);
    EXPECT_STREQ(walls.m_pObject->layer(), "Walls");
    // The line has no group 6, so its linetype is ByLayer.
    EXPECT_EQ(walls.m_pObject->linetypeId(), byLayer);
    // A layer the drawing lacks leaves the entity on the current layer.
    KcDbObjectPointer<KcDbLine> other(ids[1], KcDb::kForRead);
    ASSERT_EQ(other.m_openStatus, Kcad::eOk);
    EXPECT_EQ(other.m_pObject->layerId(), database->clayer());
}

// More layers than the reader keeps at hand, met in an order that makes
// names it keeps in one place follow each other: each entity still takes its
// own layer.
TEST_F(DxfEntityReading, EachEntityTakesItsOwnLayerAmongMany)
{
    constexpr int kLayers = 40;
    std::string tables = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n" + std::to_string(kLayers) + "\n";
    for (int i = 0; i < kLayers; ++i)
        tables += "0\nLAYER\n2\nLayer" + std::to_string(i) + "\n70\n0\n62\n7\n6\nCONTINUOUS\n";
    tables += "0\nENDTAB\n0\nENDSEC\n";
    std::vector<int> order;
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < kLayers; ++i)
            order.push_back(round == 1 ? (i * 7) % kLayers : i);
    std::string entities;
    for (const int layer : order)
        entities += "0\nLINE\n8\nLayer" + std::to_string(layer) + "\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n";
    ASSERT_TRUE(read(tables + entityReadFile("", entities)));
    const std::vector<KcDbObjectId> ids = modelSpace();
    // 120 lines, three per layer.
    ASSERT_EQ(ids.size(), order.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        KcDbObjectPointer<KcDbLine> line(ids[i], KcDb::kForRead);
        ASSERT_EQ(line.m_openStatus, Kcad::eOk);
        // The entity index goes into the message so a wrong layer can be traced to its place in
        // order.
        EXPECT_EQ(std::string(line.m_pObject->layer()), "Layer" + std::to_string(order[i])) << "entity " << i;
    }
}

TEST_F(DxfEntityReading, TextKeepsItsRadiansAndAnUnknownStyleFallsToTheCurrentOne)
{
    // The first text: rotation 30, unknown style, 72 of 1, 73 of 2, width 0.8 and alignment point
    // (3, 2). The second names Standard.
    ASSERT_TRUE(read(entityReadFile("", "0\nTEXT\n8\n0\n10\n1\n20\n2\n30\n0\n40\n2.5\n1\nHello\n50\n30\n"
                                        "7\nNoSuchStyle\n72\n1\n11\n3\n21\n2\n31\n0\n73\n2\n41\n0.8\n"
                                        "0\nTEXT\n8\n0\n10\n1\n20\n2\n30\n0\n40\n2.5\n1\nWorld\n7\nStandard\n")));
    const std::vector<KcDbObjectId> ids = modelSpace();
    ASSERT_EQ(ids.size(), 2u);
    KcDbObjectId standard;
    {
        KcDbSymbolTablePointer<KcDbTextStyleTable> styles(database.get(), KcDb::kForRead);
        ASSERT_EQ(styles.m_pObject->getAt("Standard", standard), Kcad::eOk);
    }
    KcDbObjectPointer<KcDbText> text(ids[0], KcDb::kForRead);
    ASSERT_EQ(text.m_openStatus, Kcad::eOk);
    EXPECT_STREQ(text.m_pObject->textStringConst(), "Hello");
    // 30 degrees come back as pi/6.
    EXPECT_NEAR(text.m_pObject->rotation(), 0.5235987755982988, 1e-6);
    // Group 72 of 1 reads as centred and group 73 of 2 as middle.
    EXPECT_EQ(text.m_pObject->horizontalMode(), KcDb::kTextCenter);
    EXPECT_EQ(text.m_pObject->verticalMode(), KcDb::kTextVertMid);
    EXPECT_NEAR(text.m_pObject->widthFactor(), 0.8, 1e-6);
    EXPECT_NEAR(text.m_pObject->alignmentPoint().x, 3.0, 1e-6);
    // NoSuchStyle is not in the style table, so the drawing's current text style is used.
    EXPECT_EQ(text.m_pObject->textStyle(), database->textstyle());
    KcDbObjectPointer<KcDbText> named(ids[1], KcDb::kForRead);
    ASSERT_EQ(named.m_openStatus, Kcad::eOk);
    EXPECT_EQ(named.m_pObject->textStyle(), standard);
}

TEST_F(DxfEntityReading, ReservedBlockDefinitionsDropWithTheirEntitiesAndThePolylineBeforeKeepsItsVertices)
{
    // A closed (70 of 1) LWPOLYLINE with vertices (0, 0), (5, 0) with bulge 0.5, and (5, 5).
    const std::string polyline = "0\nLWPOLYLINE\n8\n0\n90\n3\n70\n1\n10\n0\n20\n0\n10\n5\n20\n0\n42\n0.5\n10\n5\n20\n5\n";
    // Frame comes before three reserved names; those definitions are dropped together with their
    // entities.
    const std::string blocks = entityReadBlock("Frame", "10\n0\n20\n0\n30\n0\n", polyline) +
                               entityReadBlock("*Model_Space", "10\n0\n20\n0\n30\n0\n", polyline + kReadLine) +
                               entityReadBlock("$MODEL_space", "10\n0\n20\n0\n30\n0\n", kReadLine) +
                               entityReadBlock("*Paper_Space", "10\n0\n20\n0\n30\n0\n", kReadLine);
    ASSERT_TRUE(read(entityReadFile(blocks, "")));
    // Even the polyline and line inside the *Model_Space definition do not reach model space.
    EXPECT_TRUE(modelSpace().empty());
    // No block is created for $MODEL_space.
    EXPECT_TRUE(dxfTestBlockId(database.get(), "$MODEL_space").isNull());
    const std::vector<KcDbObjectId> frame = dxfTestEntityIds(database.get(), "Frame");
    ASSERT_EQ(frame.size(), 1u);
    KcDbObjectPointer<KcDbPolyline> kept(frame[0], KcDb::kForRead);
    ASSERT_EQ(kept.m_openStatus, Kcad::eOk);
    // The polyline last in Frame, right before the dropped definitions, keeps its closed flag and
    // all three vertices.
    EXPECT_TRUE(kept.m_pObject->isClosed());
    expectReadPolylineVertices(kept.m_pObject);
}

// The last entity of a file, and the last of a block, is a polyline: each is
// closed with its vertices before the linetypes the file names are set at the
// end of the read, and the text styles remembered for the read keep each text
// on its own.
TEST_F(DxfEntityReading, PolylinesLastInTheirBlockKeepTheirVerticesAndTheLinetypeMadeAtTheEnd)
{
    // The same three vertices, open (70 of 0), naming linetype DASHED.
    const std::string polyline = "0\nLWPOLYLINE\n8\n0\n6\nDASHED\n90\n3\n70\n0\n10\n0\n20\n0\n10\n5\n20\n0\n"
                                 "42\n0.5\n10\n5\n20\n5\n";
    const std::string texts = "0\nTEXT\n8\n0\n10\n0\n20\n0\n30\n0\n40\n1\n1\nA\n7\nNoSuchStyle\n"
                              "0\nTEXT\n8\n0\n10\n0\n20\n0\n30\n0\n40\n1\n1\nB\n7\nStandard\n";
    // Seam holds only the polyline. Model space holds text A, text B, the filler line and the
    // polyline, which is the file's last entity.
    ASSERT_TRUE(read(entityReadFile(entityReadBlock("Seam", "10\n0\n20\n0\n30\n0\n", polyline),
                                    texts + kReadLine + polyline)));
    const std::vector<KcDbObjectId> model = modelSpace();
    ASSERT_EQ(model.size(), 4u);
    const std::vector<KcDbObjectId> seam = dxfTestEntityIds(database.get(), "Seam");
    ASSERT_EQ(seam.size(), 1u);
    // model[3] ends the file and seam[0] ends its block; both are checked the same way.
    for (const KcDbObjectId& id : {model[3], seam[0]}) {
        KcDbObjectPointer<KcDbPolyline> read(id, KcDb::kForWrite);
        ASSERT_EQ(read.m_openStatus, Kcad::eOk);
        // The name is compared without regard to case.
        EXPECT_STRCASEEQ(read.m_pObject->linetype(), "DASHED");
        expectReadPolylineVertices(read.m_pObject);
    }
    KcDbObjectId standard;
    {
        KcDbSymbolTablePointer<KcDbTextStyleTable> styles(database.get(), KcDb::kForRead);
        ASSERT_EQ(styles.m_pObject->getAt("Standard", standard), Kcad::eOk);
    }
    KcDbObjectPointer<KcDbText> unknown(model[0], KcDb::kForRead);
    KcDbObjectPointer<KcDbText> named(model[1], KcDb::kForRead);
    ASSERT_EQ(unknown.m_openStatus, Kcad::eOk);
    ASSERT_EQ(named.m_openStatus, Kcad::eOk);
    // A names an unknown style and falls to the current one; B keeps Standard.
    EXPECT_EQ(unknown.m_pObject->textStyle(), database->textstyle());
    EXPECT_EQ(named.m_pObject->textStyle(), standard);
}

TEST_F(DxfEntityReading, BlocksAreAddedOnceWithAFlatOriginAndNumberedPaperSpacesBecomeBlocks)
{
    {
        // Door exists before the read, with origin (9, 9, 9).
        KcDbSymbolTablePointer<KcDbBlockTable> table(database.get(), KcDb::kForWrite);
        ASSERT_EQ(table.m_openStatus, Kcad::eOk);
        auto* existing = new KcDbBlockTableRecord();
        existing->setName("Door");
        existing->setOrigin(KcGePoint3d(9, 9, 9));
        ASSERT_EQ(table.m_pObject->add(existing), Kcad::eOk);
        existing->close();
    }
    const KcDbObjectId doorBefore = dxfTestBlockId(database.get(), "Door");
    // The file redefines Door with base (1, 1, 0), adds a numbered paper space, and defines Base
    // with base (5, 6, 7).
    const std::string blocks = entityReadBlock("Door", "10\n1\n20\n1\n30\n0\n", kReadLine) +
                               entityReadBlock("*Paper_Space0", "10\n0\n20\n0\n30\n0\n", kReadLine) +
                               entityReadBlock("Base", "10\n5\n20\n6\n30\n7\n", kReadLine);
    ASSERT_TRUE(read(entityReadFile(blocks, "0\nINSERT\n8\n0\n2\nDoor\n10\n0\n20\n0\n30\n0\n")));
    // Same id: the Door already in the drawing is kept, not replaced.
    EXPECT_EQ(dxfTestBlockId(database.get(), "Door"), doorBefore);
    // The file's line for Door is not added to the existing block.
    EXPECT_TRUE(dxfTestEntityIds(doorBefore).empty());
    {
        KcDbObjectPointer<KcDbBlockTableRecord> door(doorBefore, KcDb::kForRead);
        ASSERT_EQ(door.m_openStatus, Kcad::eOk);
        // The origin stays at 9, not the file's 1.
        EXPECT_DOUBLE_EQ(door.m_pObject->origin().x, 9.0);
    }
    const std::vector<KcDbObjectId> model = modelSpace();
    ASSERT_EQ(model.size(), 1u);
    KcDbObjectPointer<KcDbBlockReference> insert(model[0], KcDb::kForRead);
    ASSERT_EQ(insert.m_openStatus, Kcad::eOk);
    // The INSERT binds to the Door that existed before the read.
    EXPECT_EQ(insert.m_pObject->blockTableRecord(), doorBefore);

    // *Paper_Space0 is numbered, so it is read as an ordinary block holding its line.
    EXPECT_EQ(dxfTestEntityIds(database.get(), "*Paper_Space0").size(), 1u);
    KcDbObjectPointer<KcDbBlockTableRecord> base(dxfTestBlockId(database.get(), "Base"), KcDb::kForRead);
    ASSERT_EQ(base.m_openStatus, Kcad::eOk);
    const KcGePoint3d origin = base.m_pObject->origin();
    EXPECT_DOUBLE_EQ(origin.x, 5.0);
    EXPECT_DOUBLE_EQ(origin.y, 6.0);
    // The base point's z of 7 is dropped: the block origin is read flat.
    EXPECT_DOUBLE_EQ(origin.z, 0.0);
}

TEST_F(DxfEntityReading, ForwardInsertsAreMadeOnceTheirBlockExistsAndOthersAreDropped)
{
    // Border holds a line, an INSERT of Title (defined after Border), and an INSERT of Never,
    // which no block defines.
    const std::string blocks =
        entityReadBlock("Border", "10\n0\n20\n0\n30\n0\n",
                        std::string(kReadLine) + "0\nINSERT\n8\n0\n2\nTitle\n10\n1\n20\n2\n30\n0\n"
                                                 "0\nINSERT\n8\n0\n2\nNever\n10\n1\n20\n2\n30\n0\n") +
        entityReadBlock("Title", "10\n0\n20\n0\n30\n0\n", kReadLine);
    ASSERT_TRUE(read(entityReadFile(blocks, "0\nINSERT\n8\n0\n2\nBorder\n10\n0\n20\n0\n30\n0\n"
                                            "0\nINSERT\n8\n0\n2\nNever\n10\n0\n20\n0\n30\n0\n")));
    const std::vector<KcDbObjectId> border = dxfTestEntityIds(database.get(), "Border");
    // Only the Title reference is made inside Border; the one to Never is dropped.
    ASSERT_EQ(dxfTestCountOfClass(border, "KcDbBlockReference"), 1);
    for (const KcDbObjectId& id : border) {
        KcDbObjectPointer<KcDbBlockReference> insert(id, KcDb::kForRead);
        // The line does not open as a block reference and is skipped.
        if (insert.m_openStatus == Kcad::eOk) {
            EXPECT_EQ(insert.m_pObject->blockTableRecord(), dxfTestBlockId(database.get(), "Title"));
            EXPECT_DOUBLE_EQ(insert.m_pObject->position().y, 2.0);
        }
    }
    // Model space keeps the Border reference and drops the one to Never.
    EXPECT_EQ(dxfTestCountOfClass(modelSpace(), "KcDbBlockReference"), 1);
}

TEST_F(DxfEntityReading, KindsTheReaderDoesNotTakeCreateNothing)
{
    // Six kinds, one entity each, ahead of a line the reader does take.
    const std::string entities =
        "0\nMTEXT\n8\n0\n10\n0\n20\n0\n30\n0\n40\n1\n1\nNote\n"
        "0\nHATCH\n8\n0\n10\n0\n20\n0\n30\n0\n2\nSOLID\n70\n1\n71\n0\n91\n0\n75\n0\n76\n1\n98\n0\n"
        "0\nSPLINE\n8\n0\n70\n8\n71\n3\n72\n0\n73\n0\n74\n0\n"
        "0\nDIMENSION\n8\n0\n2\n*D1\n10\n0\n20\n0\n30\n0\n70\n0\n"
        "0\nSOLID\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n0\n22\n1\n32\n0\n13\n1\n23\n1\n33\n0\n"
        "0\n3DFACE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n0\n22\n1\n32\n0\n13\n1\n23\n1\n33\n0\n";
    // Debug output is captured for this read only.
    CapturedDebugOutput debug;
    ASSERT_TRUE(read(entityReadFile("", entities + kReadLine)));
    const std::vector<KcDbObjectId> ids = modelSpace();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(dxfTestCountOfClass(ids, "KcDbLine"), 1);
    // ... and the read says so, in one message.
    EXPECT_EQ(debug.lines(), std::vector<std::string>{std::string(IKyDxf::kReadLeftOut) +
                                                      scratch.file("drawing.dxf") +
                                                      ": 6 entities left out (the DXF reader does not take "
                                                      "them): 3DFACE 1, DIMENSION 1, HATCH 1, MTEXT 1, SOLID 1, "
                                                      "SPLINE 1"});
}

// What the read leaves out is counted by kind: kinds it does not take, and
// entities of kinds it takes that it refuses (in a block definition the
// drawing has, a reference to a block never defined); the parts of a
// polyline and the limits of a block are no entities of their own.
TEST_F(DxfEntityReading, EntitiesLeftOutAreCountedByKindAndNothingIsSaidWhenAllAreTaken)
{
    // An old-style POLYLINE with two VERTEX records and SEQEND, followed by a two-vertex
    // LWPOLYLINE.
    const std::string polylines = "0\nPOLYLINE\n8\n0\n66\n1\n10\n0\n20\n0\n30\n0\n"
                                  "0\nVERTEX\n8\n0\n10\n0\n20\n0\n30\n0\n0\nVERTEX\n8\n0\n10\n1\n20\n0\n30\n0\n"
                                  "0\nSEQEND\n8\n0\n"
                                  "0\nLWPOLYLINE\n8\n0\n90\n2\n70\n0\n10\n0\n20\n0\n10\n1\n20\n1\n";
    // In the first read Door is new, and the *Model_Space definition is empty, so everything is
    // taken.
    const std::string taken = entityReadBlock("Door", "10\n0\n20\n0\n30\n0\n", kReadLine + polylines) +
                              entityReadBlock("*Model_Space", "10\n0\n20\n0\n30\n0\n", "");
    const std::string insert = "0\nINSERT\n8\n0\n2\nDoor\n10\n0\n20\n0\n30\n0\n";
    {
        // This capture ends with its block, so the second read is captured on its own.
        CapturedDebugOutput debug;
        ASSERT_TRUE(read(entityReadFile(taken, kReadLine + polylines + insert)));
        // No message at all is written when nothing is left out.
        EXPECT_EQ(debug.lines(), std::vector<std::string>{}) << "every entity was taken";
    }
    // Door is already in the drawing from the first read, so the line, both polylines and the
    // circle of this definition are refused, and so is the line of the reserved *Paper_Space.
    const std::string refused =
        entityReadBlock("Door", "10\n0\n20\n0\n30\n0\n", kReadLine + polylines + "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n30\n0\n40\n1\n") +
        entityReadBlock("*Paper_Space", "10\n0\n20\n0\n30\n0\n", kReadLine);
    CapturedDebugOutput debug;
    // Model space gets a reference to the undefined Nowhere, an MTEXT, and the Door reference,
    // which is taken.
    ASSERT_TRUE(read(entityReadFile(refused, "0\nINSERT\n8\n0\n2\nNowhere\n10\n0\n20\n0\n30\n0\n0\nMTEXT\n8\n0\n"
                                             "10\n0\n20\n0\n30\n0\n40\n1\n1\nNote\n" + insert)));
    EXPECT_EQ(debug.lines(), std::vector<std::string>{std::string(IKyDxf::kReadLeftOut) +
                                                      scratch.file("drawing.dxf") +
                                                      ": 7 entities left out (the DXF reader does not take "
                                                      "them): LINE 2, CIRCLE 1, INSERT 1, LWPOLYLINE 1, MTEXT 1, "
                                                      "POLYLINE 1"});
}

// A fit or aligned text is defined by its two points, which is all many
// writers store: it is drawn between them (along the line from the first to
// the second, its glyphs reaching both ends), not at its unfitted width.
TEST_F(DxfEntityReading, FitAndAlignedTextsLieBetweenTheirTwoPoints)
{
    // The file comes from a shared data folder; the test is skipped when the folder or the file is
    // missing.
    const std::string path = sharedDxfFolder() + "/ezdxf-examples/text_alignments.dxf";
    if (sharedDxfFolder().empty() || !std::ifstream(path))
        GTEST_SKIP() << "../shared/data/dxf is absent: text_alignments.dxf is not there";
    ASSERT_EQ(KyDxfOpt().readDxfFile(database.get(), path.c_str()), 0);
    // Counts the texts actually checked, so a file without fit or aligned texts fails instead of
    // passing empty.
    int checked = 0;
    for (const KcDbObjectId& id : modelSpace()) {
        KcDbObjectPointer<KcDbText> text(id, KcDb::kForRead);
        if (text.m_openStatus != Kcad::eOk)
            continue;
        const KcDb::TextHorzMode mode = text.m_pObject->horizontalMode();
        if (mode != KcDb::kTextFit && mode != KcDb::kTextAlign)
            continue;
        SCOPED_TRACE(text.m_pObject->textStringConst());
        ++checked;
        // The file's two points: (15, 10) or (15, 0), and (35, 5).
        const KcGePoint3d first = text.m_pObject->position();
        const KcGePoint3d second = text.m_pObject->alignmentPoint();
        // Only x is pinned for the first point, since its y is 10 or 0 depending on the text.
        EXPECT_DOUBLE_EQ(first.x, 15.0);
        EXPECT_DOUBLE_EQ(second.x, 35.0);
        EXPECT_DOUBLE_EQ(second.y, 5.0);
        // Along the line, in whole turns (kept as a float).
        const double along = std::atan2(second.y - first.y, second.x - first.x);
        // For first (15, 0) and second (35, 5), along = atan2(5, 20) ≈ 0.245 radians.
        EXPECT_NEAR(std::remainder(text.m_pObject->rotation() - along, 2.0 * std::acos(-1.0)), 0.0, 1e-6);
        KcDbExtents drawn;
        ASSERT_EQ(text.m_pObject->getGeomExtents(drawn, false), Kcad::eOk);
        // Across the line the box grows by the height times the sine of the
        // slope at most; along it the glyphs reach both ends within a
        // glyph's side bearing, less than the height.
        const double height = text.m_pObject->height();
        const double slope = std::fabs(std::sin(text.m_pObject->rotation()));
        // For that slope, sin 0.245 ≈ 0.243, so across ≈ 0.343 times the height.
        const double across = height * slope + 0.1 * height;
        EXPECT_GE(drawn.minPoint().x, first.x - across);
        EXPECT_LE(drawn.minPoint().x, first.x + height);
        EXPECT_LE(drawn.maxPoint().x, second.x + across);
        EXPECT_GE(drawn.maxPoint().x, second.x - height);
        EXPECT_GE(drawn.minPoint().y, std::min(first.y, second.y) - across);
        // The top is bounded at 1.5 heights above the higher of the two points.
        EXPECT_LE(drawn.maxPoint().y, std::max(first.y, second.y) + height * 1.5);
    }
    // The file holds exactly two fit or aligned texts.
    EXPECT_EQ(checked, 2);
}

TEST_F(DxfEntityReading, InsertsThatWouldPutABlockInsideItselfAreDropped)
{
    // Self inserts itself; A inserts B and B inserts A.
    const std::string blocks =
        entityReadBlock("Self", "10\n0\n20\n0\n30\n0\n", "0\nINSERT\n8\n0\n2\nSelf\n10\n0\n20\n0\n30\n0\n") +
        entityReadBlock("A", "10\n0\n20\n0\n30\n0\n", "0\nINSERT\n8\n0\n2\nB\n10\n0\n20\n0\n30\n0\n") +
        entityReadBlock("B", "10\n0\n20\n0\n30\n0\n", "0\nINSERT\n8\n0\n2\nA\n10\n0\n20\n0\n30\n0\n");
    // Model space inserts *Model_Space and A; only the reference to A is kept.
    ASSERT_TRUE(read(entityReadFile(blocks, "0\nINSERT\n8\n0\n2\n*Model_Space\n10\n0\n20\n0\n30\n0\n"
                                            "0\nINSERT\n8\n0\n2\nA\n10\n0\n20\n0\n30\n0\n")));
    // Self's reference to itself is dropped, leaving the block empty.
    EXPECT_TRUE(dxfTestEntityIds(database.get(), "Self").empty());
    // B inserts A, read first; A's insert of B, made after the parse, would close the loop.
    EXPECT_EQ(dxfTestEntityIds(database.get(), "B").size(), 1u);
    EXPECT_TRUE(dxfTestEntityIds(database.get(), "A").empty());
    const std::vector<KcDbObjectId> model = modelSpace();
    ASSERT_EQ(model.size(), 1u);
    KcDbObjectPointer<KcDbBlockReference> insert(model[0], KcDb::kForRead);
    ASSERT_EQ(insert.m_openStatus, Kcad::eOk);
    EXPECT_EQ(insert.m_pObject->blockTableRecord(), dxfTestBlockId(database.get(), "A"));
}

TEST_F(DxfEntityReading, ConversionCreatesNothingWithoutAnOpenCurrentBlockAndReportsNamedLinetypes)
{
    // A plain adapter serves as the attribute source; the context ties it and the parser to the
    // database without reading any file.
    DL_CreationAdapter filter;
    DL_Dxf dxf;
    KyReadContext context(database.get(), &dxf, &filter);
    KyOptEntity converter(&context);

    // A null current block: no entity can be created.
    context.setCurrentBlockId(KcDbObjectId());
    EXPECT_TRUE(converter.addLine(DL_LineData(0, 0, 0, 1, 1, 0)).isNull());
    EXPECT_TRUE(converter.addPolyline(DL_PolylineData(2, 0, 0, 0)).isNull());
    // A vertex with no polyline before it must create nothing; the emptiness check below covers
    // it.
    converter.addVertex(DL_VertexData(1, 2, 0, 0));
    // A current block that opens as no block.
    context.setCurrentBlockId(database->clayer());
    // The layer id opens as no block record, so the circle also gives null.
    EXPECT_TRUE(converter.addCircle(DL_CircleData(0, 0, 0, 1)).isNull());
    EXPECT_TRUE(modelSpace().empty());

    context.setCurrentBlockId(context.modelSpaceId());
    // Layer 0, colour 1, width 50, linetype Dashed, linetype scale 1.
    filter.setAttributes(DL_Attributes("0", 1, 50, "Dashed", 1.0));
    const KcDbObjectId dashed = converter.addLine(DL_LineData(0, 0, 0, 1, 1, 0));
    ASSERT_FALSE(dashed.isNull());
    // The drawing has no DASHED yet: the name is kept for the end of the read.
    ASSERT_EQ(context.lineTypeRefs().count("DASHED"), 1u);
    // The file's Dashed is kept under the upper-case key DASHED, with the id of the line waiting
    // for it.
    EXPECT_EQ(context.lineTypeRefs().at("DASHED"), std::vector<KcDbObjectId>{dashed});
    // dxflib names no linetype as "BYLAYER", which the drawing has: it is set
    // as the line is made, and nothing is kept.
    filter.setAttributes(DL_Attributes("0", 1, 50, "", 1.0));
    const KcDbObjectId unnamed = converter.addLine(DL_LineData(0, 0, 0, 1, 1, 0));
    ASSERT_FALSE(unnamed.isNull());
    // Still one entry: the unnamed line added nothing.
    EXPECT_EQ(context.lineTypeRefs().size(), 1u);
    // The model space is held open for write until the run of entities ends.
    context.endEntityRun();
    {
        KcDbSymbolTablePointer<KcDbLinetypeTable> table(database.get(), KcDb::kForRead);
        ASSERT_EQ(table.m_openStatus, Kcad::eOk);
        KcDbObjectId byLayer;
        ASSERT_EQ(table.m_pObject->getAt("ByLayer", byLayer), Kcad::eOk);
        KcDbObjectPointer<KcDbEntity> line(unnamed, KcDb::kForRead);
        ASSERT_EQ(line.m_openStatus, Kcad::eOk);
        EXPECT_EQ(line.m_pObject->linetypeId(), byLayer);
    }
    // Both lines are in model space once endEntityRun has released the block.
    EXPECT_EQ(modelSpace().size(), 2u);

    // A block in no drawing refuses the append: the entity is deleted (the
    // sanitizer build sees a leak otherwise) and the null id answered.
    KcDbBlockTableRecord loose;
    EXPECT_TRUE(converter.appendToCurrentBlock(new KcDbLine(), filter.getAttributes(), &loose).isNull());
}

// The current block stays open for write from the first entity of a run to
// the end of the run: a change of the current block, or the end of the read
// context, closes it.
TEST_F(DxfEntityReading, CurrentBlockIsHeldOpenForARunOfEntitiesOnly)
{
    DL_CreationAdapter filter;
    DL_Dxf dxf;
    {
        KyReadContext context(database.get(), &dxf, &filter);
        KyOptEntity converter(&context);
        const KcDbObjectId model = context.modelSpaceId();
        // Before any entity, model space opens for read normally.
        EXPECT_EQ(KcDbObjectPointer<KcDbBlockTableRecord>(model, KcDb::kForRead).m_openStatus, Kcad::eOk);
        ASSERT_FALSE(converter.addLine(DL_LineData(0, 0, 0, 1, 1, 0)).isNull());
        ASSERT_FALSE(converter.addCircle(DL_CircleData(0, 0, 0, 1)).isNull());
        // After two entities, the block is still held for write, so another open fails with
        // eWasOpenForWrite.
        EXPECT_EQ(KcDbObjectPointer<KcDbBlockTableRecord>(model, KcDb::kForRead).m_openStatus,
                  Kcad::eWasOpenForWrite);
        context.setCurrentBlockId(KcDbObjectId());
        // Changing the current block closed it.
        EXPECT_EQ(KcDbObjectPointer<KcDbBlockTableRecord>(model, KcDb::kForRead).m_openStatus, Kcad::eOk);
        context.setCurrentBlockId(model);
        // Setting it back and adding a line starts a new run, which the context's destruction
        // ends.
        ASSERT_FALSE(converter.addLine(DL_LineData(0, 0, 0, 2, 2, 0)).isNull());
    }
    // Three lines and circles in total, all in model space once the context is gone.
    EXPECT_EQ(modelSpace().size(), 3u);
}

TEST(DxfReservedBlockNames, OnlyTheUnnumberedModelAndPaperSpacesInAnyCase)
{
    // Case does not matter, and both the * and $ prefixes count as reserved.
    for (const char* reserved : {"*Model_Space", "*MODEL_SPACE", "$model_space", "*paper_space", "$Paper_Space"})
        EXPECT_TRUE(isModelOrPaperSpaceName(reserved)) << reserved;
    // Numbered paper spaces, a missing prefix, a trailing space, the empty name and ordinary names
    // are not reserved.
    for (const char* free : {"*Paper_Space0", "*Paper_Space1", "Model_Space", "*Model_Space ", "", "Door"})
        EXPECT_FALSE(isModelOrPaperSpaceName(free)) << free;
}
