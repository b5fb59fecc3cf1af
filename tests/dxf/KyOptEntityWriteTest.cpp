// Entities written through KyOptEntity onto a dxflib writer, checked by
// ezdxf: geometry, attributes and the audit of the file.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <dl_dxf.h>
#include <dl_writer_ascii.h>

#include "KcDbArc.h"
#include "KcDbBlockReference.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbCircle.h"
#include "KcDbDatabase.h"
#include "KcDbEllipse.h"
#include "KcDbHatch.h"
#include "KcDbLine.h"
#include "KcDbMText.h"
#include "KcDbObjectPointer.h"
#include "KcDbPoint.h"
#include "KcDbPolyline.h"
#include "KcDbText.h"
#include "KcGePoint2d.h"
#include "KcGeScale3d.h"
#include "KcGeVector3d.h"
#include "KyOptEntity.h"
#include "KyWriteContext.h"
#include "KyDxfValidator.h"
#include "KyEngineFixture.h"
#include "KyTestSupport.h"

namespace
{
constexpr double kWriteQuarterTurn = 1.5707963267948966;
const char* const kWriteTestLayouts[] = {"*Model_Space", "*Paper_Space"};

// Appends `entity` to the block record named `blockName` and returns its new id, closing the
// entity on success. If the block record fails to open or the append fails, the entity is deleted
// here and a null id is returned, which the test rejects with `isNull()`.
KcDbObjectId writeTestAppend(KcDbDatabase* database, const char* blockName, KcDbEntity* entity)
{
    KcDbSymbolTableRecordPointer<KcDbBlockTableRecord> block(blockName, database, KcDb::kForWrite);
    if (block.m_openStatus != Kcad::eOk) {
        delete entity;
        return KcDbObjectId();
    }
    KcDbObjectId id;
    if (block.m_pObject->appendAcDbEntity(id, entity) != Kcad::eOk) {
        delete entity;
        return KcDbObjectId();
    }
    entity->close();
    return id;
}

// The writer's frame around the entities: header, the tables every AC1015
// file needs (layer "0", the three standard linetypes, style "Standard"),
// block "Door" with a line, then the ENTITIES section that `entities` fills.
// No OBJECTS section: readers make the standard dictionaries and the layouts
// of the two layout blocks themselves. (dxflib's own block records add
// "*Paper_Space0", whose layout only its OBJECTS section, without owner
// handles, would give.)
void writeTestFile(const std::string& path, KcDbDatabase* database, const std::vector<KcDbObjectId>& entities,
                   std::vector<bool>& results)
{
    DL_Dxf dxf;
    // `ASSERT_TRUE` in a void function returns only from this helper, so a failed open leaves
    // `results` empty and the caller's size check fails.
    std::unique_ptr<DL_WriterA> writer(dxf.out(path.c_str(), DL_VERSION_2000));
    ASSERT_TRUE(writer);
    DL_WriterA& dw = *writer;
    dxf.writeHeader(dw);
    dw.sectionEnd();
    dw.sectionTables();
    dxf.writeVPort(dw);
    // The count 3 matches the three linetypes written before `tableEnd()`, just as the layer,
    // style and appid tables below each announce and write one record.
    dw.tableLinetypes(3);
    dxf.writeLinetype(dw, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0.0));
    dw.tableEnd();
    dw.tableLayers(1);
    dxf.writeLayer(dw, DL_LayerData("0", 0), DL_Attributes("", 7, 0, "CONTINUOUS", 1.0));
    dw.tableEnd();
    dw.tableStyle(1);
    dxf.writeStyle(dw, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
    dw.tableEnd();
    dxf.writeView(dw);
    dxf.writeUcs(dw);
    dw.tableAppid(1);
    dxf.writeAppid(dw, "ACAD");
    dw.tableEnd();
    dxf.writeDimStyle(dw, 2.5, 1.25, 0.625, 0.625, 2.5);
    // The BLOCK_RECORD table is written by hand with handle 1 and a count of 3: the two layout
    // records from the loop plus "Door" from `writeBlockRecord`.
    dw.dxfString(0, "TABLE");
    dw.dxfString(2, "BLOCK_RECORD");
    dw.dxfHex(5, 1);
    dw.dxfString(100, "AcDbSymbolTable");
    dw.dxfInt(70, 3);
    for (const char* layout : kWriteTestLayouts) {
        dw.dxfString(0, "BLOCK_RECORD");
        // Each record takes the writer's next handle.
        dw.handle();
        dw.dxfString(100, "AcDbSymbolTableRecord");
        dw.dxfString(100, "AcDbBlockTableRecord");
        dw.dxfString(2, layout);
    }
    dxf.writeBlockRecord(dw, "Door");
    dw.tableEnd();
    dw.sectionEnd();

    dw.sectionBlocks();
    // The layout blocks are written empty; "Door" gets one line from (0,0,0) to (0,2,0) with
    // colour 256 and linetype BYLAYER, so the inserts written later name a block that exists in
    // the file.
    for (const char* layout : kWriteTestLayouts) {
        dxf.writeBlock(dw, DL_BlockData(layout, 0, 0.0, 0.0, 0.0));
        dxf.writeEndBlock(dw, layout);
    }
    dxf.writeBlock(dw, DL_BlockData("Door", 0, 0.0, 0.0, 0.0));
    dxf.writeLine(dw, DL_LineData(0.0, 0.0, 0.0, 0.0, 2.0, 0.0), DL_Attributes("0", 256, -1, "BYLAYER", 1.0));
    dxf.writeEndBlock(dw, "Door");
    dw.sectionEnd();

    // The context joins the database to the same `DL_Dxf` that wrote the frame.
    KyWriteContext context(database, &dxf);
    KyOptEntity converter(&context);
    dw.sectionEntities();
    // `results` gets one flag per id, in order, so `results[i]` belongs to `entities[i]`; it is
    // appended to, never cleared.
    for (const KcDbObjectId& id : entities)
        results.push_back(converter.writeEntity(id, dw));
    dw.sectionEnd();
    dw.dxfEOF();
    dw.close();
}

// Compares an ezdxf vector, a 3-element JSON array, with `expected` to within 1e-9 per coordinate.
// A failed `ASSERT` here ends only this helper, not the calling test.
void expectPoint(const rapidjson::Value& point, const KcGePoint3d& expected)
{
    ASSERT_TRUE(point.IsArray());
    ASSERT_EQ(point.Size(), 3u);
    EXPECT_NEAR(point[0].GetDouble(), expected.x, 1e-9);
    EXPECT_NEAR(point[1].GetDouble(), expected.y, 1e-9);
    EXPECT_NEAR(point[2].GetDouble(), expected.z, 1e-9);
}
} // namespace

class DxfEntityWriting : public NewDrawingTest
{
};

TEST_F(DxfEntityWriting, SupportedEntitiesReachEzdxfAsWrittenAndTheFileAuditsClean)
{
    KcDbDatabase* db = database.get();
    {
        // The "Door" block record is added to the database so that both block references and the
        // text's style id can point at it.
        KcDbSymbolTablePointer<KcDbBlockTable> table(db, KcDb::kForWrite);
        ASSERT_EQ(table.m_openStatus, Kcad::eOk);
        auto* door = new KcDbBlockTableRecord();
        door->setName("Door");
        ASSERT_EQ(table.m_pObject->add(door), Kcad::eOk);
        door->close();
    }
    KcDbObjectId doorId;
    {
        // The table is reopened for read only to fetch the new record's id.
        KcDbSymbolTablePointer<KcDbBlockTable> table(db, KcDb::kForRead);
        ASSERT_EQ(table.m_pObject->getAt("Door", doorId), Kcad::eOk);
    }

    std::vector<KcDbObjectId> ids;
    auto* line = new KcDbLine(KcGePoint3d(1, 2, 3), KcGePoint3d(4, 5, 6));
    KcCmColor byBlock;
    // Colour index 0 is BYBLOCK; the written LINE must come back with colour 0.
    byBlock.setColorIndex(0);
    line->setColor(byBlock);
    ids.push_back(writeTestAppend(db, "*Model_Space", line));
    auto* point = new KcDbPoint(KcGePoint3d(7, 8, 5));
    KcCmColor byLayer;
    // Colour index 256 is BYLAYER, expected back unchanged on the POINT.
    byLayer.setColorIndex(256);
    point->setColor(byLayer);
    ids.push_back(writeTestAppend(db, "*Model_Space", point));
    // Radius 2 around the origin from 0 to a quarter turn; ezdxf reports the angles in degrees, 0
    // and 90.
    ids.push_back(writeTestAppend(db, "*Model_Space", new KcDbArc(KcGePoint3d(0, 0, 0), 2.0, 0.0, kWriteQuarterTurn)));
    // Centre (10,0,0), normal +Z, major axis (4,0,0), ratio 0.5, parameters 0.3 to 2.5. Start and
    // end points are taken from the entity itself before it is appended, so ezdxf's computed
    // points are checked against the database's own.
    auto* ellipse = new KcDbEllipse(KcGePoint3d(10, 0, 0), KcGeVector3d::kZAxis, KcGeVector3d(4, 0, 0), 0.5, 0.3, 2.5);
    KcGePoint3d ellipseStart;
    KcGePoint3d ellipseEnd;
    ASSERT_EQ(ellipse->getStartPoint(ellipseStart), Kcad::eOk);
    ASSERT_EQ(ellipse->getEndPoint(ellipseEnd), Kcad::eOk);
    ids.push_back(writeTestAppend(db, "*Model_Space", ellipse));
    // Mirrored: drawn from 2pi - 1.0 to 2pi - 0.3.
    auto* flipped = new KcDbEllipse(KcGePoint3d(-10, 0, 0), KcGeVector3d(0, 0, -1), KcGeVector3d(0, 2, 0), 0.25,
                                    0.3, 1.0);
    KcGePoint3d flippedStart;
    KcGePoint3d flippedEnd;
    ASSERT_EQ(flipped->getStartPoint(flippedStart), Kcad::eOk);
    ASSERT_EQ(flipped->getEndPoint(flippedEnd), Kcad::eOk);
    ids.push_back(writeTestAppend(db, "*Model_Space", flipped));
    ids.push_back(writeTestAppend(db, "*Model_Space", new KcDbCircle(KcGePoint3d(3, 3, 0), KcGeVector3d::kZAxis, 1.5)));
    auto* polyline = new KcDbPolyline();
    // The bulge 0.5 sits on the vertex (5,0), so the expected points below read (5, 0, 0.5) as x,
    // y, bulge.
    polyline->addVertexAt(KcGePoint2d(0, 0), 0.0);
    polyline->addVertexAt(KcGePoint2d(5, 0), 0.5);
    polyline->addVertexAt(KcGePoint2d(5, 5), 0.0);
    polyline->setClosed(true);
    ids.push_back(writeTestAppend(db, "*Model_Space", polyline));
    const KcDbObjectId textId =
        writeTestAppend(db, "*Model_Space", new KcDbText(KcGePoint3d(1, 1, 0), "Door 1", KcDbObjectId(), 2.5, 0.5));
    {
        // A style id that opens as no text style.
        KcDbObjectPointer<KcDbText> text(textId, KcDb::kForWrite);
        ASSERT_EQ(text.m_openStatus, Kcad::eOk);
        // The "Door" block id is not a text style. The written TEXT is expected to fall back to
        // style "Standard", the only style in the file.
        text.m_pObject->setTextStyle(doorId);
    }
    ids.push_back(textId);
    auto* turned = new KcDbBlockReference(KcGePoint3d(20, 0, 0), doorId);
    // Half a quarter turn is pi/4 radians, which ezdxf reports as a rotation of 45 degrees.
    turned->setRotation(kWriteQuarterTurn / 2);
    turned->setScaleFactors(KcGeScale3d(1, 1, 2));
    ids.push_back(writeTestAppend(db, "*Model_Space", turned));
    auto* scaled = new KcDbBlockReference(KcGePoint3d(30, 0, 0), doorId);
    scaled->setScaleFactors(KcGeScale3d(2, 3, 4));
    ids.push_back(writeTestAppend(db, "*Model_Space", scaled));
    // The empty hatch and the MText still report success from `writeEntity`, because every flag is
    // checked, yet neither reaches modelspace.
    ids.push_back(writeTestAppend(db, "*Model_Space", new KcDbHatch()));
    auto* mtext = new KcDbMText();
    mtext->setContents("Notes");
    ids.push_back(writeTestAppend(db, "*Model_Space", mtext));
    // Every append must have produced an id before anything is written.
    for (const KcDbObjectId& id : ids)
        ASSERT_FALSE(id.isNull());

    ScratchFolder folder;
    const std::string path = folder.file("entities.dxf");
    std::vector<bool> results;
    writeTestFile(path, db, ids, results);
    ASSERT_EQ(results.size(), ids.size());
    // The streamed index names which entity failed.
    for (size_t i = 0; i < results.size(); ++i)
        EXPECT_TRUE(results[i]) << "entity " << i;

    rapidjson::Document view;
    std::string failure;
    // `view` is ezdxf's JSON account of the file; `failure` carries the reader's message when it
    // cannot load it.
    ASSERT_TRUE(readWithEzdxf(path, view, failure)) << failure;
    // AC1015 is the DXF version written for `DL_VERSION_2000`.
    EXPECT_STREQ(view["dxfversion"].GetString(), "AC1015");
    EXPECT_EQ(view["audit"]["errors"].Size(), 0u);
    EXPECT_EQ(view["audit"]["fixes"].Size(), 0u);
    // Runs only when fixes exist, to print each audit message next to the failed count check.
    for (const rapidjson::Value& fix : view["audit"]["fixes"].GetArray())
        ADD_FAILURE() << fix["message"].GetString();

    const rapidjson::Value& model = view["modelspace"];
    // The hatch and the MText write nothing.
    ASSERT_EQ(model.Size(), 10u);

    // `at(0)` throws if ezdxf found no LINE, which gtest reports as a failure.
    const rapidjson::Value& lineOut = *ezdxfEntitiesOfType(model, "LINE").at(0);
    expectPoint(lineOut["start"], KcGePoint3d(1, 2, 3));
    expectPoint(lineOut["end"], KcGePoint3d(4, 5, 6));
    EXPECT_EQ(lineOut["color"].GetInt(), 0);

    const rapidjson::Value& pointOut = *ezdxfEntitiesOfType(model, "POINT").at(0);
    expectPoint(pointOut["location"], KcGePoint3d(7, 8, 5));
    EXPECT_EQ(pointOut["color"].GetInt(), 256);

    const rapidjson::Value& arcOut = *ezdxfEntitiesOfType(model, "ARC").at(0);
    EXPECT_DOUBLE_EQ(arcOut["start_angle"].GetDouble(), 0.0);
    EXPECT_DOUBLE_EQ(arcOut["end_angle"].GetDouble(), 90.0);

    // The ellipses come back in writing order: the +Z ellipse first, the mirrored one second.
    const std::vector<const rapidjson::Value*> ellipses = ezdxfEntitiesOfType(model, "ELLIPSE");
    ASSERT_EQ(ellipses.size(), 2u);
    EXPECT_DOUBLE_EQ((*ellipses[0])["ratio"].GetDouble(), 0.5);
    expectPoint((*ellipses[0])["start_point"], ellipseStart);
    expectPoint((*ellipses[0])["end_point"], ellipseEnd);
    expectPoint((*ellipses[1])["start_point"], flippedStart);
    expectPoint((*ellipses[1])["end_point"], flippedEnd);

    const rapidjson::Value& circleOut = *ezdxfEntitiesOfType(model, "CIRCLE").at(0);
    expectPoint(circleOut["center"], KcGePoint3d(3, 3, 0));
    EXPECT_DOUBLE_EQ(circleOut["radius"].GetDouble(), 1.5);

    const rapidjson::Value& polylineOut = *ezdxfEntitiesOfType(model, "LWPOLYLINE").at(0);
    EXPECT_TRUE(polylineOut["closed"].GetBool());
    const rapidjson::Value& vertices = polylineOut["points"];
    ASSERT_EQ(vertices.Size(), 3u);
    // Each row is x, y and bulge, in the vertex order given to `addVertexAt`.
    const double expected[3][3] = {{0, 0, 0}, {5, 0, 0.5}, {5, 5, 0}};
    for (unsigned i = 0; i < 3; ++i)
        for (unsigned k = 0; k < 3; ++k)
            EXPECT_DOUBLE_EQ(vertices[i][k].GetDouble(), expected[i][k]) << "vertex " << i << " value " << k;

    const rapidjson::Value& textOut = *ezdxfEntitiesOfType(model, "TEXT").at(0);
    EXPECT_STREQ(textOut["text"].GetString(), "Door 1");
    EXPECT_STREQ(textOut["style"].GetString(), "Standard");
    // 0.5 radians converted to degrees is about 28.65.
    EXPECT_NEAR(textOut["rotation"].GetDouble(), 0.5 * 57.29577951308232, 1e-9);

    const std::vector<const rapidjson::Value*> inserts = ezdxfEntitiesOfType(model, "INSERT");
    ASSERT_EQ(inserts.size(), 2u);
    // Rows follow writing order: the turned insert at (20,0,0) first, the scaled one at (30,0,0)
    // second.
    const double scales[2][3] = {{1, 1, 2}, {2, 3, 4}};
    for (size_t i = 0; i < 2; ++i) {
        const rapidjson::Value& insert = *inserts[i];
        EXPECT_STREQ(insert["name"].GetString(), "Door");
        EXPECT_DOUBLE_EQ(insert["xscale"].GetDouble(), scales[i][0]);
        EXPECT_DOUBLE_EQ(insert["yscale"].GetDouble(), scales[i][1]);
        EXPECT_DOUBLE_EQ(insert["zscale"].GetDouble(), scales[i][2]);
    }
    EXPECT_DOUBLE_EQ((*inserts[0])["rotation"].GetDouble(), 45.0);
    EXPECT_DOUBLE_EQ((*inserts[1])["rotation"].GetDouble(), 0.0);
}

TEST_F(DxfEntityWriting, NothingIsWrittenWithoutAWriteContextAnEntityThatOpensOrABlockThatOpens)
{
    DL_Dxf dxf;
    KyWriteContext context(database.get(), &dxf);
    KyOptEntity converter(&context);
    ScratchFolder folder;
    std::unique_ptr<DL_WriterA> writer(dxf.out(folder.file("none.dxf").c_str(), DL_VERSION_2000));
    ASSERT_TRUE(writer);
    // A null id writes nothing and returns false.
    EXPECT_FALSE(converter.writeEntity(KcDbObjectId(), *writer));
    const KcDbObjectId lineId = writeTestAppend(database.get(), "*Model_Space", new KcDbLine());
    // A converter built on a read context has no write context, so even a line that opens is
    // refused.
    KyOptEntity reader(static_cast<KyReadContext*>(nullptr));
    EXPECT_FALSE(reader.writeEntity(lineId, *writer));
    // A reference to no block is recognised and skipped.
    const KcDbObjectId referenceId = writeTestAppend(database.get(), "*Model_Space", new KcDbBlockReference());
    // `true` here means the reference was handled, although nothing is written for it.
    EXPECT_TRUE(converter.writeEntity(referenceId, *writer));
    writer->close();
    // After closing, the file must be completely empty: none of the three calls put a single group
    // code into it.
    EXPECT_EQ(fileContents(folder.file("none.dxf")), "");
}
