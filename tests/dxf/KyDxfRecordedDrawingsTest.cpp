// Drawings read from the DXF material and DXF files written by the plug-in,
// held to recorded digests: each readable file of ../shared/data/dxf must read
// into the same entities with the same properties, and each drawing of the
// table must be written as the same bytes, as when the digests were recorded.
//
// A change of the output made on purpose records new digests with
// KY_DXF_DIGESTS_RECORD=<file>, which is then copied over DxfDrawings.digests;
// KY_DXF_DIGESTS_PRINT=<file> keeps the prints of the drawings read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDwgFilerImplement.h"
#include "KcDbLayerTable.h"
#include "KcDbLine.h"
#include "KcDbLinetypeTable.h"
#include "KcDbSymbolTableIterator.h"
#include "KcDbSymbolTableRecord.h"
#include "KyDxfSharedData.h"
#include "KyDxfTestSupport.h"
#include "KyResbufUtils.h"
#include "KyUndo.h"
#include "foundation/KyMd5.h"

namespace
{
std::string md5Hex(const std::string& bytes)
{
    KyMd5State state;
    md5Init(state);
    md5Append(state, reinterpret_cast<const uint8_t*>(bytes.data()), int64_t(bytes.size()));
    uint8_t digest[16];
    md5Finish(state, digest);
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t byte : digest) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

// The recorded digests, by kind and row name ("read flange.dxf").
const std::map<std::string, std::string>& recordedDigests()
{
    static const std::map<std::string, std::string> digests = [] {
        std::map<std::string, std::string> read;
        std::ifstream in(std::string(KY_DXF_TEST_DIR) + "/DxfDrawings.digests");
        std::string kind, row, digest;
        while (in >> kind >> row >> digest)
            read[kind + " " + row] = digest;
        return read;
    }();
    return digests;
}

void appendToNamedFile(const char* variable, const std::string& text)
{
    const char* path = std::getenv(variable);
    if (!path || !*path)
        return;
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << text;
}

// Compares the digest of `bytes` with the one recorded for `kind` and `row`,
// recording it when asked to.
void expectRecordedDigest(const std::string& kind, const std::string& row, const std::string& bytes)
{
    const std::string digest = md5Hex(bytes);
    appendToNamedFile("KY_DXF_DIGESTS_RECORD", kind + " " + row + " " + digest + "\n");
    const auto found = recordedDigests().find(kind + " " + row);
    if (found == recordedDigests().end())
        ADD_FAILURE() << kind << " " << row << " has no recorded digest";
    else
        EXPECT_EQ(found->second, digest) << kind << " " << row;
}

// The bytes of a written file without its HEADER section: which variables
// it holds depends on the header variables of every file the process read
// before, as their codes outlive a read.
std::string writtenAfterHeader(const std::string& bytes)
{
    const std::string header = "  0\nSECTION\n  2\nHEADER\n";
    const std::string end = "  0\nENDSEC\n";
    const size_t start = bytes.find(header);
    const size_t stop = start == std::string::npos ? start : bytes.find(end, start);
    if (stop == std::string::npos)
        return bytes;
    return bytes.substr(0, start) + bytes.substr(stop + end.size());
}

// A reference printed as what it names: a symbol table record by its class and
// name, any other object by its class and handle.
std::string printedReference(int64_t value)
{
    KcDbObjectId id;
    id.setFromOldId(value);
    if (id.isNull())
        return "null";
    KcDbObjectPointer<KcDbObject> object(id, KcDb::kForRead, true);
    if (object.m_openStatus != Kcad::eOk)
        return "unopened";
    std::string text = object.m_pObject->isA()->name();
    if (auto* record = KcDbSymbolTableRecord::cast(object.m_pObject)) {
        KyStringA name;
        record->getName(name);
        return text + " " + name.c_str();
    }
    KcDbHandle handle;
    object.m_pObject->getAcDbHandle(handle);
    return text + " " + handle.getString().c_str();
}

std::string printedReal(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// One line per value the object files, in filing order.
std::string printedFields(const KcDbObject* object)
{
    KcDbDwgFilerImplement filer(KcDb::kCopyFiler, KcDb::kKyEntityFileVersionCurrent);
    if (object->dwgOut(&filer) != Kcad::eOk)
        return "not filed\n";
    std::string text;
    for (const resbuf* node = filer.GetData(); node; node = node->next) {
        text += std::to_string(node->type) + " ";
        if (node->type <= -8000 && node->type >= -8004) {
            text += printedReference(node->value.id);
        } else if (node->type == 1040) {
            text += printedReal(node->value.real);
        } else if (node->type == 1010) {
            for (double coordinate : node->value.point)
                text += printedReal(coordinate) + " ";
        } else {
            KyStringA code, value;
            Ky::DxfToStr(node, code, value);
            text += value.c_str();
        }
        text += "\n";
    }
    return text;
}

// Every block of the drawing by name, and in each its entities in drawing
// order with all they file.
std::string printedDrawing(KcDbDatabase* database)
{
    std::map<std::string, KcDbObjectId> blocks;
    {
        KcDbSymbolTablePointer<KcDbBlockTable> table(database, KcDb::kForRead);
        if (table.m_openStatus != Kcad::eOk)
            return "no block table\n";
        KcDbBlockTableIterator* iterator = nullptr;
        if (table.m_pObject->newIterator(iterator) != Kcad::eOk || !iterator)
            return "no block iterator\n";
        for (; !iterator->done(); iterator->step()) {
            KcDbBlockTableRecord* record = nullptr;
            if (iterator->getRecord(record, KcDb::kForRead) != Kcad::eOk)
                continue;
            KyStringA name;
            record->getName(name);
            blocks[name.c_str()] = record->objectId();
            record->close();
        }
        delete iterator;
    }
    std::string text;
    for (const auto& block : blocks) {
        text += "block " + block.first + "\n";
        for (const KcDbObjectId& id : dxfTestEntityIds(block.second)) {
            KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
            if (entity.m_openStatus != Kcad::eOk) {
                text += "unopened entity\n";
                continue;
            }
            text += std::string("entity ") + entity.m_pObject->isA()->name() + "\n";
            text += printedFields(entity.m_pObject);
        }
    }
    return text;
}

// The names of the records of the symbol table `Table`, in table order.
template <class Table>
std::string printedRecordNames(KcDbDatabase* database, const char* title)
{
    KcDbSymbolTablePointer<Table> table(database, KcDb::kForRead);
    if (table.m_openStatus != Kcad::eOk)
        return std::string("no ") + title + "\n";
    std::string text = title;
    for (const KyStringA& name : dxfTestRecordNames<Table>(database))
        text += std::string(" ") + name.c_str();
    return text + "\n";
}

// The drawing as an undo has to give it back: its blocks and entities, and
// the names of its layers and linetypes.
std::string printedForUndo(KcDbDatabase* database)
{
    return printedDrawing(database) + printedRecordNames<KcDbLayerTable>(database, "layers") +
           printedRecordNames<KcDbLinetypeTable>(database, "linetypes");
}

// The readable files of the DXF material.
std::vector<std::string> readableDxfFiles()
{
    std::vector<std::string> files;
    for (const std::string& file : sharedDxfFiles())
        if (!sharedDxfIsRefused(file))
            files.push_back(file);
    return files;
}

// The reals a writer finds hardest to give the same text: ties at the last
// written digit, values below it, negative zero, long integral parts.
const double kAwkwardReals[] = {0.0,
                                -0.0,
                                0.5,
                                1.0 / 3.0,
                                -2.0 / 3.0,
                                0.1 + 0.2,
                                7.62939453125e-06, // 2^-17: ends in a 5 at the 17th decimal
                                -3.814697265625e-06,
                                1e-17,
                                4.9406564584124654e-324,
                                123456789.123456789,
                                -9007199254740993.0,
                                9.999999999999999e22,
                                1e200,
                                -1.7976931348623157e200};

// Reals of every magnitude from 2^-70 to 2^70, from a seeded generator.
std::vector<double> seededReals(size_t count)
{
    std::mt19937_64 generator(112);
    std::vector<double> reals;
    for (size_t i = 0; i < count; ++i) {
        const uint64_t bits = generator();
        const double mantissa = double(bits >> 11) / double(uint64_t(1) << 53);
        const int exponent = int(bits % 141) - 70;
        reals.push_back(std::ldexp((bits & 1024) ? -mantissa : mantissa, exponent));
    }
    return reals;
}
} // namespace

class DxfRecordedDrawing : public DxfReadTest, public ::testing::WithParamInterface<std::string>
{
};

TEST_P(DxfRecordedDrawing, ReadsAndIsWrittenAsRecorded)
{
    const std::string path = sharedDxfFolder() + "/" + GetParam();
    ASSERT_EQ(KyDxfOpt().readDxfFile(database.get(), path.c_str()), 0);
    const std::string printed = printedDrawing(database.get());
    appendToNamedFile("KY_DXF_DIGESTS_PRINT", "file " + GetParam() + "\n" + printed);
    expectRecordedDigest("read", GetParam(), printed);

    const std::string written = scratch.file("written.dxf");
    ASSERT_EQ(KyDxfOpt().writeDxfFile(database.get(), written.c_str()), 0);
    expectRecordedDigest("written", GetParam(), writtenAfterHeader(fileContents(written)));
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DxfRecordedDrawing);
INSTANTIATE_TEST_SUITE_P(Files, DxfRecordedDrawing, ::testing::ValuesIn(readableDxfFiles()), sharedDxfTestName);

// A read into a drawing that records undo leaves the units it left when they
// were recorded: their number, and their kinds and classes in order (as a
// digest); and one undo takes the whole read back.
TEST_F(DxfReadTest, ReadIntoDrawingThatRecordsUndoKeepsItsUnitsAndIsUndoneWhole)
{
    if (sharedDxfFolder().empty())
        GTEST_SKIP() << "no shared data folder";
    struct Row
    {
        const char* file;
        size_t units;
        const char* digest;
    };
    const Row rows[] = {
        {"acadsharp/sample_AC1015_ascii.dxf", 598, "f7a1d0c3db082f5ca646b39ee8fa9713"},
        {"qcad-examples/flange.dxf", 855, "27a26e054b23fe8408bdf98eee9d8218"},
        {"qcad-tests/block/block003.dxf", 121, "91857843f011956d038442c9945671ab"},
        {"qcad-tests/linetype/linetype000.dxf", 161, "6b1b3ecab33f4b8d9fb0239844aff919"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        KcDbDatabase drawing;
        KyUndo* undo = drawing.undoController();
        ASSERT_NE(undo, nullptr);
        undo->EnableRecordUndo(true);
        const std::string before = printedForUndo(&drawing);
        undo->InCmdFlag("DXFIN", 0);
        ASSERT_EQ(KyDxfOpt().readDxfFile(&drawing, (sharedDxfFolder() + "/" + row.file).c_str()), 0);
        std::string units;
        for (const KyUndo::stuUdUnit* unit : undo->UndoUnits()) {
            KcDbObjectPointer<KcDbObject> object(unit->id, KcDb::kForRead, true);
            units += std::to_string(unit->kind) + " " +
                     (object.m_openStatus == Kcad::eOk ? object.m_pObject->isA()->name() : "-") + "\n";
        }
        EXPECT_EQ(undo->UndoUnits().size(), row.units);
        EXPECT_EQ(md5Hex(units), row.digest);
        EXPECT_NE(printedForUndo(&drawing), before);
        undo->InCmdFlag("U", 0);
        EXPECT_TRUE(undo->UndoCmd());
        EXPECT_EQ(printedForUndo(&drawing), before);
    }
}

// Drawings made in code, whose reals reach every path of the writer's
// formatting, each line from one value.
TEST_F(DxfReadTest, DrawingsMadeInCodeAreWrittenAsRecorded)
{
    const std::vector<double> awkward(std::begin(kAwkwardReals), std::end(kAwkwardReals));
    const std::vector<double> seeded = seededReals(3000);
    const std::vector<std::tuple<std::string, const std::vector<double>*, std::function<KcDbEntity*(double)>>> rows = {
        {"awkward-along-x", &awkward,
         [](double value) { return new KcDbLine(KcGePoint3d(value, 0, 0), KcGePoint3d(0, value, 0)); }},
        {"awkward-everywhere", &awkward,
         [](double value) { return new KcDbLine(KcGePoint3d(value, -value, value / 7), KcGePoint3d(1, 2, value)); }},
        {"seeded", &seeded,
         [](double value) { return new KcDbLine(KcGePoint3d(value, value * 3, -value), KcGePoint3d(value / 3, 1, 0)); }},
    };
    for (const auto& [name, values, make] : rows) {
        KcDbDatabase drawing;
        {
            KcDbSymbolTableRecordPointer<KcDbBlockTableRecord> model("*Model_Space", &drawing, KcDb::kForWrite);
            ASSERT_EQ(model.m_openStatus, Kcad::eOk);
            for (double value : *values) {
                KcDbEntity* entity = make(value);
                ASSERT_EQ(model.m_pObject->appendAcDbEntity(entity), Kcad::eOk);
                entity->close();
            }
        }
        const std::string written = scratch.file(name + ".dxf");
        ASSERT_EQ(KyDxfOpt().writeDxfFile(&drawing, written.c_str()), 0);
        expectRecordedDigest("written", name, writtenAfterHeader(fileContents(written)));
    }
}

// Reals whose fixed notation runs to hundreds of digits are written whole and
// read back as the same values.
TEST_F(DxfReadTest, RealsOfEveryMagnitudeAreWrittenWholeAndReadBack)
{
    const double values[] = {1e200, -1e250, 1.7976931348623157e308, -4.9e-324};
    KcDbDatabase drawing;
    {
        KcDbSymbolTableRecordPointer<KcDbBlockTableRecord> model("*Model_Space", &drawing, KcDb::kForWrite);
        ASSERT_EQ(model.m_openStatus, Kcad::eOk);
        for (double value : values) {
            auto* line = new KcDbLine(KcGePoint3d(value, 1, 0), KcGePoint3d(0, value, 1));
            ASSERT_EQ(model.m_pObject->appendAcDbEntity(line), Kcad::eOk);
            line->close();
        }
    }
    const std::string written = scratch.file("huge.dxf");
    ASSERT_EQ(KyDxfOpt().writeDxfFile(&drawing, written.c_str()), 0);
    ASSERT_EQ(KyDxfOpt().readDxfFile(database.get(), written.c_str()), 0);
    const std::vector<KcDbObjectId> ids = entitiesOf();
    ASSERT_EQ(ids.size(), std::size(values));
    for (size_t i = 0; i < ids.size(); ++i) {
        KcDbObjectPointer<KcDbLine> line(ids[i], KcDb::kForRead);
        ASSERT_EQ(line.m_openStatus, Kcad::eOk);
        // Below 1e-16 fixed notation gives zero.
        const double expected = std::fabs(values[i]) < 1e-16 ? 0.0 : values[i];
        EXPECT_EQ(line.m_pObject->startPoint().x, expected) << values[i];
        EXPECT_EQ(line.m_pObject->endPoint().y, expected) << values[i];
    }
}
