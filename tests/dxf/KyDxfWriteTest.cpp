// Whole drawings written as DXF files by the plug-in: checked by ezdxf, by the
// groups of the file, and read back by the plug-in.
#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "KcDbArc.h"
#include "KcDbAttributeDefinition.h"
#include "KcDbBlockReference.h"
#include "KcDbCircle.h"
#include "KcDbDimStyleTable.h"
#include "KcDbEllipse.h"
#include "KcDbHatch.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLine.h"
#include "KcDbLinetypeTable.h"
#include "KcDbLinetypeTableRecord.h"
#include "KcDbMText.h"
#include "KcDbPoint.h"
#include "KcDbPolyline.h"
#include "KcDbRegAppTable.h"
#include "KcDbText.h"
#include "KcDbTextStyleTable.h"
#include "KcGePoint2d.h"
#include "KcGeScale3d.h"
#include "KcGeVector3d.h"
#include "KcDbDatabaseImp.h"
#include "KyDabebaseSystemVariable.h"
#include "KyDxfTestSupport.h"
#include "KyDxfValidator.h"
#include "KyOptEntity.h"
#include "KyArxScopeGuards.h"
#include "KyDebugText.h"
#include "KyWriteOpt.h"
#include "resbuf.h"

namespace
{
using DxfWriteGroups = std::vector<std::pair<int, std::string>>;

// The groups of a written file, values without surrounding blanks.
DxfWriteGroups dxfWriteGroupsOf(const std::string& path)
{
    DxfWriteGroups groups;
    std::ifstream in(path);
    std::string code;
    std::string value;
    // Reads the file as alternating code and value lines. A trailing code line with no value line
    // ends the loop and is dropped, and a file that does not open yields no groups at all.
    while (std::getline(in, code) && std::getline(in, value)) {
        // Only trailing carriage returns and blanks are removed, so a value from a CRLF file
        // compares equal to the same value from an LF file. Leading blanks are kept in the value.
        while (!value.empty() && (value.back() == '\r' || value.back() == ' '))
            value.pop_back();
        // std::stoi skips leading blanks in the code line and stops at a trailing '\r', so a
        // padded code such as "  0" reads as 0. A code line that holds no number throws
        // std::invalid_argument, which fails the running test.
        groups.emplace_back(std::stoi(code), value);
    }
    return groups;
}

// The groups from (0, `head`) (2, `name`) to the next (0, `end`), both excluded.
DxfWriteGroups dxfWritePart(const DxfWriteGroups& groups, const char* head, const char* name, const char* end)
{
    // Looks for the first place where (0, head) is directly followed by (2, name). The bound i + 1
    // < size keeps groups[i + 1] in range, and for an empty vector it is 1 < 0, so the loop does
    // not run.
    for (size_t i = 0; i + 1 < groups.size(); ++i) {
        if (groups[i] != std::make_pair(0, std::string(head)) || groups[i + 1] != std::make_pair(2, std::string(name)))
            continue;
        DxfWriteGroups part;
        // Collects everything after the name group up to the first (0, end), so the head's own
        // groups come first. For a LAYER table that is its 70 count. When no end marker follows,
        // the part runs to the end of the file.
        for (size_t k = i + 2; k < groups.size() && groups[k] != std::make_pair(0, std::string(end)); ++k)
            part.push_back(groups[k]);
        return part;
    }
    // No matching head and name gives an empty part. Callers that take .at(0) of its values then
    // throw std::out_of_range, which fails the test rather than reading past the end.
    return {};
}

DxfWriteGroups dxfWriteTable(const DxfWriteGroups& groups, const char* name)
{
    // The part keeps the table's header groups before its first record, so dxfWriteValues(table,
    // 70).at(0) is the table's count and not a record's flags.
    return dxfWritePart(groups, "TABLE", name, "ENDTAB");
}

DxfWriteGroups dxfWriteSection(const DxfWriteGroups& groups, const char* name)
{
    return dxfWritePart(groups, "SECTION", name, "ENDSEC");
}

// The values of `code` in `groups`, in order.
std::vector<std::string> dxfWriteValues(const DxfWriteGroups& groups, int code)
{
    std::vector<std::string> values;
    // Keeps file order and duplicates. A record with one 10 group per vertex gives one value per
    // vertex, e.g. three values for a three-vertex LWPOLYLINE.
    for (const auto& group : groups)
        if (group.first == code)
            values.push_back(group.second);
    return values;
}

// The groups of each record of type `type` (from its 0 group to the next).
std::vector<DxfWriteGroups> dxfWriteRecords(const DxfWriteGroups& groups, const char* type)
{
    // Every 0 group opens a new entry once the first record of `type` has been seen. Groups before
    // that first record, such as a table's header groups, are skipped.
    std::vector<DxfWriteGroups> records;
    for (const auto& group : groups) {
        if (group.first == 0) {
            // A record of another type starts an entry that is not kept.
            if (group.second == type || !records.empty())
                records.emplace_back();
        }
        // A record of another type gets an entry without its 0 group, so the entry collects that
        // record's other groups. The filter below then drops it because its front is not (0,
        // type).
        if (!records.empty() && (group.first != 0 || group.second == type))
            records.back().push_back(group);
    }
    // Example for type LINE: (0,LINE)(8,0)(0,ARC)(40,2)(0,LINE)(8,1) gives the entries
    // [(0,LINE),(8,0)], [(40,2)] and [(0,LINE),(8,1)]. Only the first and the last are kept.
    std::vector<DxfWriteGroups> kept;
    for (auto& record : records)
        if (!record.empty() && record.front() == std::make_pair(0, std::string(type)))
            kept.push_back(std::move(record));
    return kept;
}

// Upper-cases byte by byte, so that names compare without regard to case. The cast to unsigned
// char keeps bytes of non-ASCII text, which may be negative as char, in the range std::toupper
// accepts.
std::string dxfWriteUpper(std::string text)
{
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A message matches only when one of these names follows " in " and ends in "(". So " in
// DICTIONARY(" does not match a message that says " in DICTIONARYVAR(", which is listed on its
// own.
bool dxfWriteIsObjectType(const std::string& message)
{
    static const char* const objects[] = {"DICTIONARY(", "ACDBDICTIONARYWDFLT(", "ACDBPLACEHOLDER(", "MLINESTYLE(",
                                          "LAYOUT(", "DICTIONARYVAR("};
    for (const char* object : objects)
        if (message.find(std::string(" in ") + object) != std::string::npos)
            return true;
    return false;
}

// What every written file must give ezdxf: version AC1015, no audit error,
// only the fixes dxflib's objects and a further paper space bring, and every
// linetype, layer and block that something names present (ignoring case).
void expectValidWrittenFile(const rapidjson::Document& view)
{
    // Checks the version and the recovered flag that the validator reports for the file just
    // written.
    EXPECT_STREQ(view["dxfversion"].GetString(), "AC1015");
    EXPECT_FALSE(view["recovered"].GetBool());
    // Each audit error adds its own failure, so one run shows all of them instead of stopping at
    // the first.
    for (const rapidjson::Value& error : view["audit"]["errors"].GetArray())
        ADD_FAILURE() << "audit error " << error["code"].GetInt() << ": " << error["message"].GetString();
    for (const rapidjson::Value& fix : view["audit"]["fixes"].GetArray()) {
        const int code = fix["code"].GetInt();
        const std::string message = fix["message"].GetString();
        // A fix passes only in three cases. Code 202 must name one of the listed object types, and
        // code 102 must mention TEXT. Code 109 must name a paper space block other than
        // "*Paper_Space" and "*Paper_Space0": a fix naming "*Paper_Space1" passes, while one
        // naming "*Paper_Space0" fails.
        const bool allowed = (code == 202 && dxfWriteIsObjectType(message)) ||
                             (code == 102 && message.find("TEXT") != std::string::npos) ||
                             (code == 109 && message.find("*Paper_Space") != std::string::npos &&
                              message.find("\"*Paper_Space0\"") == std::string::npos &&
                              message.find("\"*Paper_Space\"") == std::string::npos);
        EXPECT_TRUE(allowed) << "audit fix " << code << ": " << message;
    }
    // All three name sets hold upper-cased names. A layer that names "Continuous" is therefore
    // satisfied by a linetype "CONTINUOUS".
    std::set<std::string> linetypes;
    std::set<std::string> layers;
    std::set<std::string> blocks;
    // The linetype set must be complete before the layer loop below, because each layer's linetype
    // is looked up in it while layers are collected.
    for (const rapidjson::Value& linetype : view["linetypes"].GetArray())
        linetypes.insert(dxfWriteUpper(linetype["name"].GetString()));
    for (const rapidjson::Value& layer : view["layers"].GetArray()) {
        layers.insert(dxfWriteUpper(layer["name"].GetString()));
        EXPECT_TRUE(linetypes.count(dxfWriteUpper(layer["linetype"].GetString())))
            << "layer " << layer["name"].GetString() << " names " << layer["linetype"].GetString();
    }
    // Blocks are gathered before any entity is checked, because INSERT entities in model space may
    // name blocks listed later in the array.
    for (const rapidjson::Value& block : view["blocks"].GetArray())
        blocks.insert(dxfWriteUpper(block["name"].GetString()));
    // Every entity must name a known linetype and layer. Only an INSERT also has its block name
    // checked.
    auto checkEntities = [&](const rapidjson::Value& entities) {
        for (const rapidjson::Value& entity : entities.GetArray()) {
            EXPECT_TRUE(linetypes.count(dxfWriteUpper(entity["linetype"].GetString())))
                << entity["type"].GetString() << " names linetype " << entity["linetype"].GetString();
            EXPECT_TRUE(layers.count(dxfWriteUpper(entity["layer"].GetString())))
                << entity["type"].GetString() << " names layer " << entity["layer"].GetString();
            if (std::string(entity["type"].GetString()) == "INSERT") {
                EXPECT_TRUE(blocks.count(dxfWriteUpper(entity["name"].GetString())))
                    << "insert of " << entity["name"].GetString();
            }
        }
    };
    // Checks model space and then the entities of every block that the validator lists.
    checkEntities(view["modelspace"]);
    for (const rapidjson::Value& block : view["blocks"].GetArray())
        checkEntities(block["entities"]);
}

// On success the entity is closed, so callers reopen it through the returned id and not through
// the pointer. When the block does not open or the append fails, the entity was never taken by the
// database: it is deleted and a null id comes back, which callers test with isNull.
KcDbObjectId dxfWriteAppend(KcDbDatabase* database, const char* blockName, KcDbEntity* entity)
{
    KcDbSymbolTableRecordPointer<KcDbBlockTableRecord> block(blockName, database, KcDb::kForWrite);
    KcDbObjectId id;
    if (block.m_openStatus != Kcad::eOk || block.m_pObject->appendAcDbEntity(id, entity) != Kcad::eOk) {
        delete entity;
        return KcDbObjectId();
    }
    entity->close();
    return id;
}

// Adds a named record to the symbol table Table. The result is a null id when the table does not
// open for write, the name is refused or the add fails. In the last two cases the record is
// deleted, since the table did not take it.
template <class Table, class Record>
KcDbObjectId dxfWriteAddRecord(KcDbDatabase* database, const char* name)
{
    KcDbSymbolTablePointer<Table> table(database, KcDb::kForWrite);
    if (table.m_openStatus != Kcad::eOk)
        return KcDbObjectId();
    auto* record = new Record();
    KcDbObjectId id;
    if (record->setName(name) != Kcad::eOk || table.m_pObject->add(id, record) != Kcad::eOk) {
        delete record;
        return KcDbObjectId();
    }
    record->close();
    return id;
}

// When the record was not added, the id is null and does not open, so the origin is not set and
// the null id is returned for the caller to test.
KcDbObjectId dxfWriteAddBlock(KcDbDatabase* database, const char* name, const KcGePoint3d& origin)
{
    const KcDbObjectId id = dxfWriteAddRecord<KcDbBlockTable, KcDbBlockTableRecord>(database, name);
    KcDbObjectPointer<KcDbBlockTableRecord> block(id, KcDb::kForWrite);
    if (block.m_openStatus == Kcad::eOk)
        block.m_pObject->setOrigin(origin);
    return id;
}

// Runs `body` in a child process and answers its exit status (-1 when it did
// not exit).
int dxfWriteInChild(const std::function<int()>& body)
{
    // Flushes every stdio stream before fork. Otherwise text still buffered would be written
    // twice, once by each process.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    // The child leaves through _exit with body's result. This skips atexit handlers and stdio
    // flushing, so the test framework's state is not wound down a second time in the child.
    if (child == 0)
        ::_exit(body());
    int status = 0;
    // A failed fork, a failed wait or a child that ended by a signal all give -1. A child killed
    // by SIGXFSZ, for example, would count as -1 and not as a write status.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    // Only the low 8 bits of the child's return value survive. The values used here, 3 and 100,
    // pass through unchanged.
    return WEXITSTATUS(status);
}

// π/2 in radians. The file shows it as 90 degrees in an ARC's end angle, and its half as 45
// degrees in an INSERT's rotation.
constexpr double kDxfWriteQuarterTurn = 1.5707963267948966;
} // namespace

class DxfWriteTest : public DxfReadTest
{
protected:
    // Answers the writer's status. The tests take 0 as a written file and 3 as a path that cannot
    // be written.
    int writeTo(KcDbDatabase* db, const std::string& path) { return KyDxfOpt().writeDxfFile(db, path.c_str()); }

    // Writes `db` to a scratch file checked by ezdxf; its groups in `groups`.
    std::string writeChecked(KcDbDatabase* db, rapidjson::Document& view, DxfWriteGroups& groups,
                             const std::string& name = "written.dxf")
    {
        // Uses EXPECT and not ASSERT, so a failed write or a failed ezdxf read is reported and the
        // caller's remaining checks still run.
        const std::string path = scratch.file(name);
        EXPECT_EQ(writeTo(db, path), 0);
        std::string failure;
        EXPECT_TRUE(readWithEzdxf(path, view, failure)) << failure;
        // The content checks run only when ezdxf printed a JSON object, so the failure reported
        // above is the one that shows.
        if (view.IsObject())
            expectValidWrittenFile(view);
        // The groups are read from the path whatever ezdxf said, and the path is returned so that
        // callers can read the file back.
        groups = dxfWriteGroupsOf(path);
        return path;
    }
};

namespace
{
// What a layer carries through a write and a read.
struct DxfWriteLayerState
{
    std::string name;
    int color;
    int lineWeight;
    bool frozen;
    bool locked;
    std::string linetype;
    bool operator==(const DxfWriteLayerState& other) const
    {
        // Linetype names compare without regard to case. Name, colour, weight and both flags must
        // match exactly.
        return name == other.name && color == other.color && lineWeight == other.lineWeight &&
               frozen == other.frozen && locked == other.locked && dxfWriteUpper(linetype) == dxfWriteUpper(other.linetype);
    }
};

// Lets googletest print each layer of the two vectors when an EXPECT_EQ on them fails.
std::ostream& operator<<(std::ostream& out, const DxfWriteLayerState& layer)
{
    return out << layer.name << " colour " << layer.color << " weight " << layer.lineWeight << " frozen "
               << layer.frozen << " locked " << layer.locked << " linetype " << layer.linetype;
}

// Collects the layers in table iteration order, so comparing two results also compares the order
// of the layers.
std::vector<DxfWriteLayerState> dxfWriteLayersOf(KcDbDatabase* database)
{
    std::vector<DxfWriteLayerState> layers;
    KcDbSymbolTablePointer<KcDbLayerTable> table(database, KcDb::kForRead);
    KcDbLayerTableIterator* iterator = nullptr;
    // A null iterator is handled like a failed call, and the result is then empty.
    if (table.m_openStatus != Kcad::eOk || table.m_pObject->newIterator(iterator) != Kcad::eOk || !iterator)
        return layers;
    for (; !iterator->done(); iterator->step()) {
        KcDbObjectId id;
        iterator->getRecordId(id);
        // A layer record that does not open is skipped. Its linetype name stays empty when the
        // linetype record does not open, e.g. when that record was erased.
        KcDbSymbolTableRecordPointer<KcDbLayerTableRecord> layer(id, KcDb::kForRead);
        if (layer.m_openStatus != Kcad::eOk)
            continue;
        KyStringA name;
        layer.m_pObject->getName(name);
        KyStringA linetype;
        KcDbSymbolTableRecordPointer<KcDbLinetypeTableRecord> record(layer.m_pObject->linetypeObjectId(),
                                                                     KcDb::kForRead);
        if (record.m_openStatus == Kcad::eOk)
            record.m_pObject->getName(linetype);
        // The colour is stored as a DXF colour number through dxfIndexFromColor, so layers of two
        // databases compare by number.
        layers.push_back({name.c_str(), dxfIndexFromColor(layer.m_pObject->color()),
                          int(layer.m_pObject->lineWeight()), layer.m_pObject->isFrozen(),
                          layer.m_pObject->isLocked(), linetype.c_str()});
    }
    // The iterator comes from newIterator and is freed here, after the loop.
    delete iterator;
    return layers;
}

// The dashes of a linetype record; empty when it does not open.
std::vector<double> dxfWriteDashesOf(KcDbDatabase* database, const char* name)
{
    std::vector<double> dashes;
    // The record is looked up by name. A missing name gives an empty vector, which the round-trip
    // test rejects with EXPECT_FALSE(empty()).
    KcDbSymbolTableRecordPointer<KcDbLinetypeTableRecord> record(name, database, KcDb::kForRead);
    if (record.m_openStatus == Kcad::eOk)
        for (int i = 0; i < record.m_pObject->numDashes(); ++i)
            dashes.push_back(record.m_pObject->dashLengthAt(i));
    return dashes;
}

// The start and end points of the ellipses of `ids`, in order.
std::vector<std::pair<KcGePoint3d, KcGePoint3d>> dxfWriteEllipseEnds(const std::vector<KcDbObjectId>& ids)
{
    // Ids that do not open as ellipses are skipped, so a mixed list of entities yields the
    // ellipses alone, in list order. Two lists are then compared pair by pair.
    std::vector<std::pair<KcGePoint3d, KcGePoint3d>> ends;
    for (const KcDbObjectId& id : ids) {
        KcDbObjectPointer<KcDbEllipse> ellipse(id, KcDb::kForRead);
        if (ellipse.m_openStatus != Kcad::eOk)
            continue;
        KcGePoint3d start;
        KcGePoint3d end;
        ellipse.m_pObject->getStartPoint(start);
        ellipse.m_pObject->getEndPoint(end);
        ends.emplace_back(start, end);
    }
    return ends;
}
} // namespace

TEST_F(DxfWriteTest, TheFlangeDrawingMakesTheRoundTrip)
{
    // The path is built before the skip check. It is used only after that check has passed.
    const std::string flange = sharedDataFolder() + "dxf/qcad-examples/flange.dxf";
    if (sharedDataFolder().empty())
        GTEST_SKIP() << "no shared test data";
    ASSERT_EQ(KyDxfOpt().readDxfFile(database.get(), flange.c_str()), 0);
    rapidjson::Document view;
    DxfWriteGroups groups;
    const std::string path = writeChecked(database.get(), view, groups);
    // The general check lets through a 109 fix for any paper space except the first two. Here the
    // count pins it to exactly one fix, and that fix must name "*Paper_Space1".
    int paperSpaceFixes = 0;
    for (const rapidjson::Value& fix : view["audit"]["fixes"].GetArray())
        if (fix["code"].GetInt() == 109) {
            ++paperSpaceFixes;
            EXPECT_NE(std::string(fix["message"].GetString()).find("\"*Paper_Space1\""), std::string::npos);
        }
    EXPECT_EQ(paperSpaceFixes, 1);

    KcDbDatabase again;
    ASSERT_EQ(KyDxfOpt().readDxfFile(&again, path.c_str()), 0);
    const std::vector<KcDbObjectId> model = dxfTestEntityIds(&again, "*Model_Space");
    // 215 is 153 lines, 18 arcs, 18 circles, 24 ellipses and 2 points (153 + 18 + 18 + 24 + 2).
    EXPECT_EQ(model.size(), 215u);
    const std::pair<const char*, int> kinds[] = {
        {"KcDbLine", 153}, {"KcDbArc", 18}, {"KcDbCircle", 18}, {"KcDbEllipse", 24}, {"KcDbPoint", 2}};
    for (const auto& kind : kinds)
        EXPECT_EQ(dxfTestCountOfClass(model, kind.first), kind.second) << kind.first;
    // The ellipses are paired by position, so the write and the read must keep their order. Each
    // end point must agree within 1e-9.
    const auto firstEnds = dxfWriteEllipseEnds(entitiesOf());
    const auto secondEnds = dxfWriteEllipseEnds(model);
    ASSERT_EQ(secondEnds.size(), firstEnds.size());
    for (size_t i = 0; i < firstEnds.size(); ++i) {
        EXPECT_LT(firstEnds[i].first.distanceTo(secondEnds[i].first), 1e-9) << "ellipse " << i;
        EXPECT_LT(firstEnds[i].second.distanceTo(secondEnds[i].second), 1e-9) << "ellipse " << i;
    }

    const std::vector<DxfWriteLayerState> expected = dxfWriteLayersOf(database.get());
    // All 13 layers must come back in the same order, with the same colour, weight, flags and
    // linetype.
    ASSERT_EQ(expected.size(), 13u);
    EXPECT_EQ(dxfWriteLayersOf(&again), expected);
    // Off in the file (colour -6): it keeps its colour and stays off.
    for (KcDbDatabase* db : {database.get(), &again}) {
        KcDbSymbolTableRecordPointer<KcDbLayerTableRecord> auxIso("aux_iso", db, KcDb::kForRead);
        ASSERT_EQ(auxIso.m_openStatus, Kcad::eOk);
        EXPECT_EQ(auxIso.m_pObject->color().colorIndex(), 6);
        EXPECT_TRUE(auxIso.m_pObject->isOff());
    }

    // Dash lengths are compared for exact equality of doubles, so the written text must read back
    // to the same values.
    for (const char* name : {"DASHDOT", "DASHED"}) {
        const std::vector<double> dashes = dxfWriteDashesOf(&again, name);
        EXPECT_FALSE(dashes.empty()) << name;
        EXPECT_EQ(dashes, dxfWriteDashesOf(database.get(), name)) << name;
    }

    const std::vector<KcDbObjectId> border = dxfTestEntityIds(&again, "Border");
    EXPECT_EQ(dxfTestCountOfClass(border, "KcDbLine"), 62);
    std::set<std::string> inserted;
    // Entries of the Border block that do not open as block references are skipped. A reference
    // whose block record does not open adds an empty name, which makes the set comparison fail.
    for (const KcDbObjectId& id : border) {
        KcDbObjectPointer<KcDbBlockReference> reference(id, KcDb::kForRead);
        if (reference.m_openStatus != Kcad::eOk)
            continue;
        KcDbObjectPointer<KcDbBlockTableRecord> block(reference.m_pObject->blockTableRecord(), KcDb::kForRead);
        KyStringA name;
        if (block.m_openStatus == Kcad::eOk)
            block.m_pObject->getName(name);
        inserted.insert(name.c_str());
    }
    EXPECT_EQ(inserted, (std::set<std::string>{"Revision", "Title"}));
    EXPECT_EQ(dxfTestCountOfClass(dxfTestEntityIds(&again, "Revision"), "KcDbLine"), 22);
    const std::vector<KcDbObjectId> title = dxfTestEntityIds(&again, "Title");
    EXPECT_EQ(dxfTestCountOfClass(title, "KcDbLine"), 54);
    EXPECT_EQ(dxfTestCountOfClass(title, "KcDbPolyline"), 4);
    // The further paper space that the audit fix named is read back as a block of its own.
    EXPECT_FALSE(dxfTestBlockId(&again, "*Paper_Space1").isNull());
}

TEST_F(DxfWriteTest, BadPathsFailWithoutTouchingAnyFile)
{
    // An empty path, a null path and a path in a folder that does not exist all give status 3.
    EXPECT_EQ(writeTo(database.get(), ""), 3);
    EXPECT_EQ(KyDxfOpt().writeDxfFile(database.get(), nullptr), 3);
    EXPECT_EQ(writeTo(database.get(), scratch.file("missing/folder.dxf")), 3);
    std::vector<std::string> names;
    // The scratch folder must stay empty, so no partial or temporary file may be left behind by
    // the failed writes.
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path()))
        names.push_back(entry.path().filename().string());
    // The streamed message is evaluated only when the check fails, that is when names is not
    // empty, so front() is in range.
    EXPECT_TRUE(names.empty()) << names.front();

    KyWriteOpt writer;
    // A null path sets the fixed error text checked here. A missing folder fails with an empty
    // error text.
    EXPECT_FALSE(writer.writeDxf(database.get(), nullptr));
    EXPECT_STREQ(writer.errorText().c_str(), "文件路径为空");
    KyWriteOpt missing;
    EXPECT_FALSE(missing.writeDxf(database.get(), scratch.file("missing/folder.dxf").c_str()));
    EXPECT_TRUE(missing.errorText().IsEmpty());
}

TEST_F(DxfWriteTest, AWriteCutShortByTheFileSizeLimitFailsAndKeepsTheOldFile)
{
    // 2000 lines make the written file outgrow the 64 KiB limit set in the child.
    for (int i = 0; i < 2000; ++i)
        dxfWriteAppend(database.get(), "*Model_Space", new KcDbLine(KcGePoint3d(i, 0, 0), KcGePoint3d(i, 1, 0)));
    const std::string path = scratch.file("kept.dxf");
    const std::string old = "an older file\n";
    // The old contents are put in place first, so the test can see that a cut-short write does not
    // replace them.
    scratch.write("kept.dxf", old);
    // The limit and the ignored signal are set only in a forked child, so they do not reach the
    // test process or the write further down.
    const int status = dxfWriteInChild([&]() {
        // By default SIGXFSZ ends the process once a write passes the limit. Ignoring it makes the
        // write fail instead, so the writer can return its status.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit;
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is lowered and the hard limit is left as it is. If the hard limit is
        // already below 64 KiB, setrlimit fails and the child returns 100.
        limit.rlim_cur = 64 * 1024;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 100;
        return writeTo(database.get(), path);
    });
    // A write cut short by the limit must give status 3, keep the old file byte for byte and leave
    // no other file behind.
    EXPECT_EQ(status, 3);
    EXPECT_EQ(fileContents(path), old);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"kept.dxf"});
    // Without the limit the same write replaces the file.
    rapidjson::Document view;
    DxfWriteGroups groups;
    // The same name is written again without the limit, so the file is replaced and ezdxf sees all
    // 2000 lines.
    writeChecked(database.get(), view, groups, "kept.dxf");
    EXPECT_EQ(view["modelspace"].Size(), 2000u);
}

namespace
{
// Each value gets a leading blank and 7 decimals. Magnitudes below 5e-8, which would round to zero
// anyway, print as 0, so -1e-12 gives " 0.0000000" and not " -0.0000000". snprintf follows the C
// locale's decimal point, and a NaN still prints as nan.
std::string dxfWriteNumbers(std::initializer_list<double> values)
{
    std::string text;
    for (double value : values) {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), " %.7f", std::fabs(value) < 5e-8 ? 0.0 : value);
        text += buffer;
    }
    return text;
}

std::string dxfWritePoint(const KcGePoint3d& point)
{
    return dxfWriteNumbers({point.x, point.y, point.z});
}

// The kind, colour, layer, lineweight and geometry of an entity as text.
std::string dxfWriteDescribe(const KcDbObjectId& id)
{
    KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
    if (entity.m_openStatus != Kcad::eOk)
        return "?";
    const KcDbEntity* e = entity.m_pObject;
    std::string text = std::string(e->isA()->name()) + " colour " + std::to_string(e->colorIndex()) + " layer " +
                       e->layer() + " weight " + std::to_string(int(e->lineWeight())) + ":";
    // The first cast that succeeds picks the geometry. Kinds that none of these casts match, such
    // as a hatch, keep the common prefix alone.
    if (const KcDbLine* line = KcDbLine::cast(e)) {
        text += dxfWritePoint(line->startPoint()) + dxfWritePoint(line->endPoint());
    } else if (const KcDbPoint* point = KcDbPoint::cast(e)) {
        text += dxfWritePoint(point->position());
    } else if (const KcDbArc* arc = KcDbArc::cast(e)) {
        text += dxfWritePoint(arc->center()) + dxfWriteNumbers({arc->radius(), arc->startAngle(), arc->endAngle()});
    } else if (const KcDbCircle* circle = KcDbCircle::cast(e)) {
        text += dxfWritePoint(circle->center()) + dxfWriteNumbers({circle->radius()});
    } else if (const KcDbEllipse* ellipse = KcDbEllipse::cast(e)) {
        const KcGeVector3d axis = ellipse->majorAxis();
        text += dxfWritePoint(ellipse->center()) + dxfWriteNumbers({axis.x, axis.y, axis.z, ellipse->radiusRatio()});
    } else if (const KcDbPolyline* polyline = KcDbPolyline::cast(e)) {
        // Each vertex is followed by its bulge, so a change from a straight segment to an arc
        // shows in the text.
        text += polyline->isClosed() ? " closed" : " open";
        for (uint32_t i = 0; i < polyline->numVerts(); ++i) {
            KcGePoint3d vertex;
            double bulge = 0.0;
            polyline->getPointAt(i, vertex);
            polyline->getBulgeAt(i, bulge);
            text += dxfWritePoint(vertex) + dxfWriteNumbers({bulge});
        }
    } else if (const KcDbText* line = KcDbText::cast(e)) {
        // A text shows its position, its string and its rotation. Its height and style do not
        // appear.
        text += dxfWritePoint(line->position()) + " " + line->textStringConst() + dxfWriteNumbers({line->rotation()});
    } else if (const KcDbBlockReference* reference = KcDbBlockReference::cast(e)) {
        // A block reference shows its block's name, left empty when the record does not open, its
        // position, its rotation and its three scale factors.
        KcDbObjectPointer<KcDbBlockTableRecord> block(reference->blockTableRecord(), KcDb::kForRead);
        KyStringA name;
        if (block.m_openStatus == Kcad::eOk)
            block.m_pObject->getName(name);
        const KcGeScale3d scale = reference->scaleFactors();
        text += std::string(" ") + name.c_str() + dxfWritePoint(reference->position()) +
                dxfWriteNumbers({reference->rotation(), scale.sx, scale.sy, scale.sz});
    }
    return text;
}

// Keeps the order of `ids`, so equal results require the same entities in the same order.
std::vector<std::string> dxfWriteDescribeAll(const std::vector<KcDbObjectId>& ids)
{
    std::vector<std::string> texts;
    for (const KcDbObjectId& id : ids)
        texts.push_back(dxfWriteDescribe(id));
    return texts;
}
} // namespace

class DxfWriteDrawingTest : public DxfWriteTest
{
protected:
    // Model space: the supported kinds with colours, a layer and a
    // lineweight, then a hatch, an MText and an attribute definition; a line
    // in paper space; block "Door" at (1, 2, 0) with a line and a circle.
    void SetUp() override
    {
        // The base SetUp runs first, because the steps below need the database it provides.
        DxfWriteTest::SetUp();
        KcDbDatabase* db = database.get();
        // Layer "Walls" gets colour 5 and lineweight 35. The round trip compares these through
        // dxfWriteLayersOf.
        const KcDbObjectId walls = dxfWriteAddRecord<KcDbLayerTable, KcDbLayerTableRecord>(db, "Walls");
        {
            KcDbObjectPointer<KcDbLayerTableRecord> layer(walls, KcDb::kForWrite);
            ASSERT_EQ(layer.m_openStatus, Kcad::eOk);
            layer.m_pObject->setColor(colorFromDxfIndex(5));
            layer.m_pObject->setLineWeight(KcDb::LineWeight(35));
        }
        // The block origin (1, 2, 0) is checked again after the read back.
        doorId = dxfWriteAddBlock(db, "Door", KcGePoint3d(1, 2, 0));
        ASSERT_FALSE(doorId.isNull());
        dxfWriteAppend(db, "Door", new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(0, 2, 0)));
        dxfWriteAppend(db, "Door", new KcDbCircle(KcGePoint3d(1, 1, 0), KcGeVector3d::kZAxis, 0.25));

        // A line with its own colour 1, layer Walls and weight 50, so the entity's values differ
        // from those of its layer.
        auto* line = new KcDbLine(KcGePoint3d(1, 2, 3), KcGePoint3d(4, 5, 6));
        line->setColorIndex(1);
        line->setLayer("Walls");
        line->setLineWeight(KcDb::LineWeight(50));
        model.push_back(line);
        model.push_back(new KcDbPoint(KcGePoint3d(7, 8, 5)));
        // The arc runs from 0 to a quarter turn. The file must show 0.0 and 90 for these angles.
        auto* arc = new KcDbArc(KcGePoint3d(0, 0, 0), 2.0, 0.0, kDxfWriteQuarterTurn);
        arc->setColorIndex(3);
        model.push_back(arc);
        model.push_back(new KcDbCircle(KcGePoint3d(3, 3, 0), KcGeVector3d::kZAxis, 1.5));
        model.push_back(new KcDbEllipse(KcGePoint3d(10, 0, 0), KcGeVector3d::kZAxis, KcGeVector3d(4, 0, 0), 0.5,
                                        0.3, 2.5));
        auto* polyline = new KcDbPolyline();
        polyline->addVertexAt(KcGePoint2d(0, 0), 0.0);
        // The bulge 0.5 belongs to the second vertex, so the segment from (5, 0) to (5, 5) is an
        // arc. The group 10 values expected later are 0.0, 5.0 and 5.0.
        polyline->addVertexAt(KcGePoint2d(5, 0), 0.5);
        polyline->addVertexAt(KcGePoint2d(5, 5), 0.0);
        polyline->setClosed(true);
        model.push_back(polyline);
        // A style id that opens as no text style.
        auto* text = new KcDbText(KcGePoint3d(1, 1, 0), "Door 1", KcDbObjectId(), 2.5, 0.5);
        model.push_back(text);
        // Two inserts of Door: one turned an eighth of a turn with z scale 2, one scaled (2, 3,
        // 4). The first must show rotation 45 in the file.
        auto* turned = new KcDbBlockReference(KcGePoint3d(20, 0, 0), doorId);
        turned->setRotation(kDxfWriteQuarterTurn / 2);
        turned->setScaleFactors(KcGeScale3d(1, 1, 2));
        model.push_back(turned);
        auto* scaled = new KcDbBlockReference(KcGePoint3d(30, 0, 0), doorId);
        scaled->setScaleFactors(KcGeScale3d(2, 3, 4));
        model.push_back(scaled);
        // The ids keep the order of `model`, so modelIds[6] is the text.
        for (KcDbEntity* entity : model) {
            modelIds.push_back(dxfWriteAppend(db, "*Model_Space", entity));
            ASSERT_FALSE(modelIds.back().isNull());
        }
        {
            // The text is reopened through its id because the append closed it. Its style is set
            // to the Door block id, which is no text style, and the file must still show
            // "Standard" in its group 7.
            KcDbObjectPointer<KcDbText> written(modelIds[6], KcDb::kForWrite);
            ASSERT_EQ(written.m_openStatus, Kcad::eOk);
            written.m_pObject->setTextStyle(doorId);
        }
        auto* mtext = new KcDbMText();
        mtext->setContents("Notes");
        // A hatch, an MText and an attribute definition are appended but not kept in modelIds. The
        // ENTITIES section is expected to list only the nine kinds above, so these three must not
        // be written.
        for (KcDbEntity* ignored : std::initializer_list<KcDbEntity*>{new KcDbHatch(), mtext, new KcDbAttributeDefinition()})
            ASSERT_FALSE(dxfWriteAppend(db, "*Model_Space", ignored).isNull());
        // The line in paper space needs a *Paper_Space block, which is added here when the
        // database has none.
        if (dxfTestBlockId(db, "*Paper_Space").isNull())
            dxfWriteAddBlock(db, "*Paper_Space", KcGePoint3d(0, 0, 0));
        // The read back expects *Paper_Space to be empty, so this line must not reach the file's
        // paper space.
        ASSERT_FALSE(
            dxfWriteAppend(db, "*Paper_Space", new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(9, 9, 0))).isNull());
    }

    KcDbObjectId doorId;
    // The entities in the order they are appended to model space.
    std::vector<KcDbEntity*> model;
    // The ids of the model space entities in append order, which the read back is compared
    // against.
    std::vector<KcDbObjectId> modelIds;
};

TEST_F(DxfWriteDrawingTest, ModelSpaceEntitiesAreWrittenAndReadBackInAnyLocale)
{
    // de_DE.UTF-8 uses a comma as its decimal separator. Writing and reading under it shows
    // whether the file's numbers depend on the locale.
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        // A locale that is not installed is reported as a failure, not skipped, so the check does
        // not silently run under "C" alone.
        if (!std::setlocale(LC_ALL, locale)) {
            ADD_FAILURE() << "locale " << locale << " is not installed";
            continue;
        }
        rapidjson::Document view;
        DxfWriteGroups groups;
        const std::string path = writeChecked(database.get(), view, groups);
        // Back to "C" before the checks, because std::stod and the snprintf in dxfWriteNumbers
        // follow the current locale.
        std::setlocale(LC_ALL, "C");
        const DxfWriteGroups entities = dxfWriteSection(groups, "ENTITIES");
        std::vector<std::string> kinds;
        for (const auto& group : entities)
            if (group.first == 0)
                kinds.push_back(group.second);
        // Exactly nine entities in model space order. The hatch, the MText and the attribute
        // definition are absent.
        EXPECT_EQ(kinds, (std::vector<std::string>{"LINE", "POINT", "ARC", "CIRCLE", "ELLIPSE", "LWPOLYLINE", "TEXT",
                                                   "INSERT", "INSERT"}));
        // The start angle must be written as the text "0.0" exactly, while the end angle only
        // needs to parse to 90.
        const auto arc = dxfWriteRecords(entities, "ARC").at(0);
        EXPECT_EQ(dxfWriteValues(arc, 50), std::vector<std::string>{"0.0"});
        EXPECT_EQ(std::stod(dxfWriteValues(arc, 51).at(0)), 90.0);
        EXPECT_EQ(std::stod(dxfWriteValues(dxfWriteRecords(entities, "INSERT").at(0), 50).at(0)), 45.0);
        const auto polyline = dxfWriteRecords(entities, "LWPOLYLINE").at(0);
        // Group 70 of the polyline is "1", the value written for the closed polyline.
        EXPECT_EQ(dxfWriteValues(polyline, 70), std::vector<std::string>{"1"});
        EXPECT_EQ(dxfWriteValues(polyline, 10), (std::vector<std::string>{"0.0", "5.0", "5.0"}));
        EXPECT_EQ(dxfWriteValues(dxfWriteRecords(entities, "TEXT").at(0), 7), std::vector<std::string>{"Standard"});

        // The file is read under the locale being tested, then the locale goes back to "C" before
        // the entities are described.
        std::setlocale(LC_ALL, locale);
        KcDbDatabase again;
        ASSERT_EQ(KyDxfOpt().readDxfFile(&again, path.c_str()), 0);
        std::setlocale(LC_ALL, "C");
        const std::vector<KcDbObjectId> read = dxfTestEntityIds(&again, "*Model_Space");
        EXPECT_EQ(dxfWriteDescribeAll(read), dxfWriteDescribeAll(modelIds));
        const auto ends = dxfWriteEllipseEnds(read);
        const auto expectedEnds = dxfWriteEllipseEnds(modelIds);
        // Exactly one ellipse must come back. Its end points are compared with those of the
        // original within 1e-9.
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_LT(ends[0].first.distanceTo(expectedEnds[0].first), 1e-9);
        EXPECT_LT(ends[0].second.distanceTo(expectedEnds[0].second), 1e-9);
        EXPECT_EQ(dxfWriteDescribeAll(dxfTestEntityIds(&again, "Door")),
                  dxfWriteDescribeAll(dxfTestEntityIds(database.get(), "Door")));
        KcDbObjectPointer<KcDbBlockTableRecord> door(dxfTestBlockId(&again, "Door"), KcDb::kForRead);
        ASSERT_EQ(door.m_openStatus, Kcad::eOk);
        // The origins are compared through their 7-decimal text, so differences below that
        // precision do not count.
        EXPECT_EQ(dxfWritePoint(door.m_pObject->origin()), dxfWritePoint(KcGePoint3d(1, 2, 0)));
        EXPECT_TRUE(dxfTestEntityIds(&again, "*Paper_Space").empty());
        EXPECT_EQ(dxfWriteLayersOf(&again), dxfWriteLayersOf(database.get()));
    }
}

namespace
{
// The HEADER variables of a written file in order: name, then its groups.
std::vector<std::pair<std::string, DxfWriteGroups>> dxfWriteHeaderOf(const DxfWriteGroups& groups)
{
    // Each group 9 starts a variable, and the groups that follow belong to it.
    // (9,$INSBASE)(10,1)(20,2)(30,3), for example, gives "$INSBASE" with three groups. Groups
    // before the first group 9 are dropped.
    std::vector<std::pair<std::string, DxfWriteGroups>> variables;
    for (const auto& group : dxfWriteSection(groups, "HEADER")) {
        if (group.first == 9)
            variables.emplace_back(group.second, DxfWriteGroups());
        else if (!variables.empty())
            variables.back().second.push_back(group);
    }
    return variables;
}

const DxfWriteGroups* dxfWriteVariable(const std::vector<std::pair<std::string, DxfWriteGroups>>& header,
                                       const char* name)
{
    // Returns the first variable of that name, or null when the header has none.
    for (const auto& variable : header)
        if (variable.first == name)
            return &variable.second;
    return nullptr;
}

std::vector<int> dxfWriteCodes(const DxfWriteGroups* groups)
{
    // A null pointer gives no codes, so a missing variable compares unequal to any expected list
    // instead of being dereferenced.
    std::vector<int> codes;
    if (groups)
        for (const auto& group : *groups)
            codes.push_back(group.first);
    return codes;
}

bool dxfWriteSetColor(KcDbDatabase* database, uint16_t index)
{
    // The colour index is turned into a KcCmColor and passed as its long value through SetSysVar.
    // Success means the call answers kNorm.
    KcCmColor color;
    color.setColorIndex(index);
    resbuf value{};
    value.type = KyRb::kLong;
    value.value.longValue = int32_t(color.color());
    return IKyDxf::SetSysVar("CECOLOR", &value, database) == KyRb::kNorm;
}

// The header problems of a new drawing written in a process that has read no
// DXF file; empty when there are none.
std::string dxfWriteFreshHeaderProblems(KcDbDatabase* database, const std::string& path)
{
    std::string problems;
    // Writes the database again and parses the header of the new file. A failed write is recorded
    // but the stale file is still parsed.
    auto written = [&]() {
        if (KyDxfOpt().writeDxfFile(database, path.c_str()) != 0)
            problems += "the write failed; ";
        return dxfWriteHeaderOf(dxfWriteGroupsOf(path));
    };
    const auto header = written();
    // The code page is always named, so that a reader decodes the strings.
    const std::vector<std::pair<std::string, int>> expected = {{"$ACADVER", 1}, {"$HANDSEED", 5},
        {"$DWGCODEPAGE", 3}, {"$CELTSCALE", 40}, {"$CELTYPE", 6}, {"$TEXTSTYLE", 7}, {"$CLAYER", 8},
        {"$CECOLOR", 62}};
    std::vector<std::pair<std::string, int>> found;
    for (const auto& variable : header)
        found.emplace_back(variable.first, variable.second.size() == 1 ? variable.second[0].first : -1);
    if (found != expected) {
        problems += "header:";
        for (const auto& variable : found)
            problems += " " + variable.first + "/" + std::to_string(variable.second);
        problems += "; ";
    }
    // The size check guards the two indexes. The version must be AC1015 and the handle seed FFFF.
    if (header.size() < 2 || header[0].second.at(0).second != "AC1015" || header[1].second.at(0).second != "FFFF")
        problems += "version or handle seed; ";
    // For each colour, CECOLOR is set, the file is written again and $CECOLOR must be exactly one
    // group 62 with that number.
    for (const auto& colour : {std::make_pair(uint16_t(1), "1"), std::make_pair(uint16_t(256), "256")}) {
        if (!dxfWriteSetColor(database, colour.first))
            problems += "CECOLOR not set; ";
        const auto again = written();
        const DxfWriteGroups* cecolor = dxfWriteVariable(again, "$CECOLOR");
        if (!cecolor || *cecolor != DxfWriteGroups{{62, colour.second}})
            problems += std::string("CECOLOR is not written ") + colour.second + "; ";
    }
    return problems;
}
} // namespace

TEST_F(DxfWriteTest, ANewDrawingCarriesItsCodePageAndTheFiveDefaultVariablesWhenNoFileWasRead)
{
    // Reads record group codes for the process: the check runs in a process
    // of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = scratch.file("fresh.dxf");
    // The body exits 0 when there are no problems and 1 otherwise. The problems go to stderr so
    // that they show in the failure message, and the empty pattern accepts any output.
    EXPECT_EXIT(
        {
            std::string problems = dxfWriteFreshHeaderProblems(database.get(), path);
        rapidjson::Document view;
        std::string failure;
        if (!readWithEzdxf(path, view, failure) || std::string(view["dxfversion"].GetString()) != "AC1015" ||
            view["audit"]["errors"].Size() != 0)
            problems += "ezdxf: " + failure;
            std::fputs(problems.c_str(), stderr);
            std::fflush(stderr);
            ::_exit(problems.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(DxfWriteTest, VariablesWhoseCodesAReadRecordedAreWrittenWithThoseCodes)
{
    // The file gives $LIMMIN only codes 10 and 20, and $INSBASE codes 10, 20 and 30. The reader
    // records these codes.
    const KyDxfPairs header = {{9, "$LIMMIN"}, {10, "-4"}, {20, "5"}, {9, "$INSBASE"}, {10, "1"}, {20, "2"},
                               {30, "3"}, {9, "$PDMODE"}, {70, "3"}};
    ASSERT_EQ(readText(dxfFile(&header, nullptr, nullptr, nullptr)), 0);
    // A second database that read nothing is written, so the codes come from the earlier read and
    // not from this drawing.
    KcDbDatabase other;
    {
        KyDabebaseSystemVariableAutoCreateSysVar create(other.getImpDatabase()->SysVar());
        resbuf limits{};
        limits.type = KyRb::kPoint;
        limits.value.point[0] = 7.0;
        limits.value.point[1] = 8.0;
        limits.value.point[2] = 9.0;
        // LIMMIN is set to (7, 8, 9) in the other database. The file must show 7 and 8 under codes
        // 10 and 20 only: the z value 9 is dropped, and the read values -4 and 5 do not appear.
        ASSERT_EQ(IKyDxf::SetSysVar("LIMMIN", &limits, &other), KyRb::kNorm);
    }
    rapidjson::Document view;
    DxfWriteGroups groups;
    writeChecked(&other, view, groups);
    const auto written = dxfWriteHeaderOf(groups);
    const DxfWriteGroups* limmin = dxfWriteVariable(written, "$LIMMIN");
    ASSERT_NE(limmin, nullptr);
    EXPECT_EQ(dxfWriteCodes(limmin), (std::vector<int>{10, 20}));
    EXPECT_EQ(std::stod(limmin->at(0).second), 7.0);
    EXPECT_EQ(std::stod(limmin->at(1).second), 8.0);
    EXPECT_EQ(dxfWriteCodes(dxfWriteVariable(written, "$INSBASE")), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(dxfWriteCodes(dxfWriteVariable(written, "$PDMODE")), (std::vector<int>{70}));
    // Each name once.
    std::set<std::string> names;
    // No variable name may appear twice in the header.
    for (const auto& variable : written)
        EXPECT_TRUE(names.insert(variable.first).second) << variable.first;
}

TEST_F(DxfWriteTest, TheCodePageIsWrittenByNameAfterAReadThatHadIt)
{
    if (sharedDataFolder().empty())
        GTEST_SKIP() << "no shared test data";
    const std::string sample = sharedDataFolder() + "dxf/acadsharp/sample_AC1015_ascii.dxf";
    ASSERT_EQ(KyDxfOpt().readDxfFile(database.get(), sample.c_str()), 0);
    // A fresh database is written, not the one read, so "ANSI_936" must come from the earlier read
    // and not from the drawing.
    KcDbDatabase fresh;
    rapidjson::Document view;
    DxfWriteGroups groups;
    writeChecked(&fresh, view, groups);
    const auto header = dxfWriteHeaderOf(groups);
    const DxfWriteGroups* codePage = dxfWriteVariable(header, "$DWGCODEPAGE");
    ASSERT_NE(codePage, nullptr);
    EXPECT_EQ(*codePage, (DxfWriteGroups{{3, "ANSI_936"}}));
}

namespace
{
// The records of table `name`: the values of group 2 in order.
std::vector<std::string> dxfWriteTableNames(const DxfWriteGroups& groups, const char* name)
{
    // Takes the first group 2 of each record. A record without group 2 makes .at(0) throw and fail
    // the test.
    std::vector<std::string> names;
    for (const DxfWriteGroups& record : dxfWriteRecords(dxfWriteTable(groups, name), name))
        names.push_back(dxfWriteValues(record, 2).at(0));
    return names;
}

// The record of table `table` named `name`; empty when there is none.
DxfWriteGroups dxfWriteTableRecord(const DxfWriteGroups& groups, const char* table, const char* name)
{
    // Names compare exactly, including case. The first record with that name is returned.
    for (const DxfWriteGroups& record : dxfWriteRecords(dxfWriteTable(groups, table), table))
        if (dxfWriteValues(record, 2).at(0) == name)
            return record;
    return {};
}

// Parses each value with std::stod, which follows the C locale's decimal point.
std::vector<double> dxfWriteReals(const DxfWriteGroups& groups, int code)
{
    std::vector<double> values;
    for (const std::string& value : dxfWriteValues(groups, code))
        values.push_back(std::stod(value));
    return values;
}

// The blocks of the BLOCKS section in order: name, base point and the kinds
// of its entities.
struct DxfWriteBlock
{
    std::string name;
    std::vector<double> base;
    std::vector<std::string> kinds;
};

// A BLOCK group starts a block head that lasts until the next 0 group. In the head, group 2 gives
// the name and groups 10, 20 and 30 give the base point. Later 0 groups other than ENDBLK are the
// block's entity kinds. Example: (0,BLOCK)(2,Door)(10,1)(20,2)(30,3)(0,LINE)…(0,CIRCLE)…(0,ENDBLK)
// gives Door, {1, 2, 3}, {LINE, CIRCLE}.
std::vector<DxfWriteBlock> dxfWriteBlocksOf(const DxfWriteGroups& groups)
{
    std::vector<DxfWriteBlock> blocks;
    bool inHead = false;
    for (const auto& group : dxfWriteSection(groups, "BLOCKS")) {
        if (group.first == 0) {
            inHead = group.second == "BLOCK";
            if (inHead)
                blocks.push_back({});
            else if (group.second != "ENDBLK" && !blocks.empty())
                blocks.back().kinds.push_back(group.second);
        } else if (inHead && group.first == 2) {
            blocks.back().name = group.second;
        } else if (inHead && (group.first == 10 || group.first == 20 || group.first == 30)) {
            blocks.back().base.push_back(std::stod(group.second));
        }
    }
    return blocks;
}
} // namespace

TEST_F(DxfWriteTest, LinetypesAndLayersAreWrittenFromTheDrawing)
{
    // Walls has colour 0, flags 5, DASHED and weight 50. Doors has colour 256, flags 1 and weight
    // -3.
    const KyDxfPairs tables = {{0, "TABLE"}, {2, "LAYER"}, {70, "3"},
        {0, "LAYER"}, {2, "Walls"}, {70, "5"}, {62, "0"}, {6, "DASHED"}, {370, "50"},
        {0, "LAYER"}, {2, "Doors"}, {70, "1"}, {62, "256"}, {6, "Continuous"}, {370, "-3"},
        {0, "ENDTAB"}};
    ASSERT_EQ(readText(dxfFile(nullptr, &tables, nullptr, nullptr)), 0);
    // Counts the linetypes after the read. The LTYPE table's count and its records must match this
    // number.
    int liveLinetypes = 0;
    {
        KcDbSymbolTablePointer<KcDbLinetypeTable> table(database.get(), KcDb::kForRead);
        KcDbLinetypeTableIterator* iterator = nullptr;
        ASSERT_EQ(table.m_pObject->newIterator(iterator), Kcad::eOk);
        for (; !iterator->done(); iterator->step())
            ++liveLinetypes;
        delete iterator;
    }

    rapidjson::Document view;
    DxfWriteGroups groups;
    // Captures stderr so that the write can be required to print nothing.
    testing::internal::CaptureStderr();
    writeChecked(database.get(), view, groups);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    EXPECT_EQ(dxfWriteTableNames(groups, "VPORT"), std::vector<std::string>{"*Active"});
    const DxfWriteGroups ltype = dxfWriteTable(groups, "LTYPE");
    EXPECT_EQ(dxfWriteValues(ltype, 70).at(0), std::to_string(liveLinetypes));
    EXPECT_EQ(dxfWriteTableNames(groups, "LTYPE").size(), size_t(liveLinetypes));
    const DxfWriteGroups dashed = dxfWriteTableRecord(groups, "LTYPE", "DASHED");
    ASSERT_FALSE(dashed.empty());
    EXPECT_FALSE(dxfWriteValues(dashed, 3).at(0).empty());
    // The dash lengths must read back exactly. Group 40 holds 19.05, the sum of the magnitudes
    // 12.7 and 6.35, and is compared with a tolerance because that sum need not be exact in
    // binary.
    EXPECT_EQ(dxfWriteReals(dashed, 49), (std::vector<double>{12.7, -6.35}));
    ASSERT_EQ(dxfWriteReals(dashed, 40).size(), 1u);
    EXPECT_NEAR(dxfWriteReals(dashed, 40)[0], 19.05, 1e-12);
    EXPECT_EQ(dxfWriteReals(dxfWriteTableRecord(groups, "LTYPE", "Continuous"), 40), std::vector<double>{0.0});
    KcDbDatabase again;
    // The file is read back, and the linetype's description must match its group 3.
    ASSERT_EQ(KyDxfOpt().readDxfFile(&again, scratch.file("written.dxf").c_str()), 0);
    KcDbSymbolTableRecordPointer<KcDbLinetypeTableRecord> dashedAgain("DASHED", &again, KcDb::kForRead);
    ASSERT_EQ(dashedAgain.m_openStatus, Kcad::eOk);
    const char* description = nullptr;
    dashedAgain.m_pObject->comments(description);
    EXPECT_EQ(std::string(description), dxfWriteValues(dashed, 3).at(0));

    const DxfWriteGroups layer = dxfWriteTable(groups, "LAYER");
    // Group 70 of the LAYER table is "3", for layers 0, Doors and Walls.
    EXPECT_EQ(dxfWriteValues(layer, 70).at(0), "3");
    // In table order, which is the order of the names.
    EXPECT_EQ(dxfWriteTableNames(groups, "LAYER"), (std::vector<std::string>{"0", "Doors", "Walls"}));
    const struct
    {
        const char* name;
        const char* flags;
        const char* colour;
        const char* lineType;
        const char* weight;
    } layers[] = {// The layer record keeps neither by block nor by layer: both become 7.
                  {"Walls", "5", "7", "DASHED", "50"},
                  {"Doors", "1", "7", "Continuous", "-3"}};
    for (const auto& expected : layers) {
        const DxfWriteGroups record = dxfWriteTableRecord(groups, "LAYER", expected.name);
        EXPECT_EQ(dxfWriteValues(record, 70), std::vector<std::string>{expected.flags}) << expected.name;
        EXPECT_EQ(dxfWriteValues(record, 62), std::vector<std::string>{expected.colour}) << expected.name;
        EXPECT_EQ(dxfWriteUpper(dxfWriteValues(record, 6).at(0)), dxfWriteUpper(expected.lineType)) << expected.name;
        EXPECT_EQ(dxfWriteValues(record, 370), std::vector<std::string>{expected.weight}) << expected.name;
    }

    // A layer whose linetype record is gone.
    const KcDbObjectId lost = dxfWriteAddRecord<KcDbLinetypeTable, KcDbLinetypeTableRecord>(database.get(), "LOST");
    const KcDbObjectId layerId = dxfWriteAddRecord<KcDbLayerTable, KcDbLayerTableRecord>(database.get(), "Stray");
    {
        KcDbObjectPointer<KcDbLayerTableRecord> stray(layerId, KcDb::kForWrite);
        ASSERT_EQ(stray.m_openStatus, Kcad::eOk);
        stray.m_pObject->setLinetypeObjectId(lost);
    }
    {
        KcDbObjectPointer<KcDbLinetypeTableRecord> record(lost, KcDb::kForWrite);
        ASSERT_EQ(record.m_openStatus, Kcad::eOk);
        ASSERT_EQ(record.m_pObject->erase(), Kcad::eOk);
    }
    writeChecked(database.get(), view, groups);
    // The layer is written with CONTINUOUS. The erased record is not counted, so the LTYPE count
    // stays as before.
    EXPECT_EQ(dxfWriteValues(dxfWriteTableRecord(groups, "LAYER", "Stray"), 6), std::vector<std::string>{"CONTINUOUS"});
    EXPECT_EQ(dxfWriteValues(dxfWriteTable(groups, "LTYPE"), 70).at(0), std::to_string(liveLinetypes));
}

TEST_F(DxfWriteTest, TextStylesApplicationsAndDimensionStylesAreNotWritten)
{
    // Records are added to the style, application and dimension style tables. Each table must
    // still be written with only its single default record.
    ASSERT_FALSE((dxfWriteAddRecord<KcDbTextStyleTable, KcDbTextStyleTableRecord>(database.get(), "Notes")).isNull());
    ASSERT_FALSE((dxfWriteAddRecord<KcDbRegAppTable, KcDbRegAppTableRecord>(database.get(), "MYAPP")).isNull());
    ASSERT_FALSE((dxfWriteAddRecord<KcDbDimStyleTable, KcDbDimStyleTableRecord>(database.get(), "ISO")).isNull());
    rapidjson::Document view;
    DxfWriteGroups groups;
    writeChecked(database.get(), view, groups);
    EXPECT_EQ(dxfWriteTableNames(groups, "STYLE"), std::vector<std::string>{"Standard"});
    EXPECT_EQ(dxfWriteTableNames(groups, "APPID"), std::vector<std::string>{"ACAD"});
    EXPECT_EQ(dxfWriteTableNames(groups, "DIMSTYLE"), std::vector<std::string>{"Standard"});
}

TEST_F(DxfWriteTest, BlockRecordsAndBlocksListTheLayoutBlocksFirst)
{
    KcDbDatabase* db = database.get();
    // Door gets base (1, 2, 3) and two entities. *U1 gets one line.
    ASSERT_FALSE(dxfWriteAddBlock(db, "Door", KcGePoint3d(1, 2, 3)).isNull());
    dxfWriteAppend(db, "Door", new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(0, 2, 0)));
    dxfWriteAppend(db, "Door", new KcDbCircle(KcGePoint3d(1, 1, 0), KcGeVector3d::kZAxis, 0.25));
    ASSERT_FALSE(dxfWriteAddBlock(db, "*U1", KcGePoint3d(0, 0, 0)).isNull());
    dxfWriteAppend(db, "*U1", new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(3, 0, 0)));

    rapidjson::Document view;
    DxfWriteGroups groups;
    writeChecked(db, view, groups);
    // The other blocks in table order, which is the order of the names.
    EXPECT_EQ(dxfWriteTableNames(groups, "BLOCK_RECORD"),
              (std::vector<std::string>{"*Model_Space", "*Paper_Space", "*Paper_Space0", "*U1", "Door"}));
    // Five blocks: the three layout blocks, then *U1 and Door.
    std::vector<DxfWriteBlock> blocks = dxfWriteBlocksOf(groups);
    ASSERT_EQ(blocks.size(), 5u);
    const char* const layouts[] = {"*Model_Space", "*Paper_Space", "*Paper_Space0"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(blocks[i].name, layouts[i]);
        // The layout blocks are written with base (0, 0, 0) and no entities, including
        // *Paper_Space0, which this test never added.
        EXPECT_EQ(blocks[i].base, (std::vector<double>{0, 0, 0})) << layouts[i];
        EXPECT_TRUE(blocks[i].kinds.empty()) << layouts[i];
    }
    EXPECT_EQ(blocks[3].name, "*U1");
    EXPECT_EQ(blocks[3].kinds, std::vector<std::string>{"LINE"});
    EXPECT_EQ(blocks[4].name, "Door");
    EXPECT_EQ(blocks[4].base, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(blocks[4].kinds, (std::vector<std::string>{"LINE", "CIRCLE"}));

    // A paper space block named in another case is not listed twice; a
    // further paper space is an ordinary block.
    ASSERT_FALSE(dxfWriteAddBlock(db, "*PAPER_SPACE0", KcGePoint3d(0, 0, 0)).isNull());
    ASSERT_FALSE(dxfWriteAddBlock(db, "*Paper_Space1", KcGePoint3d(0, 0, 0)).isNull());
    dxfWriteAppend(db, "*PAPER_SPACE0", new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(3, 0, 0)));
    writeChecked(db, view, groups);
    // One *Paper_Space0 record only. *Paper_Space1 follows it among the layout names, ahead of
    // *U1.
    EXPECT_EQ(dxfWriteTableNames(groups, "BLOCK_RECORD"),
              (std::vector<std::string>{"*Model_Space", "*Paper_Space", "*Paper_Space0", "*Paper_Space1", "*U1",
                                        "Door"}));
    blocks = dxfWriteBlocksOf(groups);
    ASSERT_EQ(blocks.size(), 6u);
    // *Paper_Space0 stays without entities, although the line was appended to *PAPER_SPACE0.
    EXPECT_TRUE(blocks[2].kinds.empty());
    EXPECT_EQ(blocks[3].name, "*Paper_Space1");
}

namespace
{
// The alignment point of a text of the drawing; NaN when it does not open.
KcGePoint3d dxfWriteAlignmentOf(const KcDbObjectId& id)
{
    // A NaN point prints as nan through dxfWritePoint, so a text that does not open never matches
    // a finite point.
    KcDbObjectPointer<KcDbText> text(id, KcDb::kForRead);
    const double nan = std::nan("");
    return text.m_openStatus == Kcad::eOk ? text.m_pObject->alignmentPoint() : KcGePoint3d(nan, nan, nan);
}
} // namespace

// Left-aligned TEXT usually comes without groups 11 and 21, for which dxflib
// hands NaN: the text takes the point its modes give it, and the file written
// back holds finite numbers that read to the same text.
TEST_F(DxfWriteTest, ATextWithoutAlignmentPointReadsAndWritesFiniteValues)
{
    // The first TEXT has no group 72 and no groups 11 and 21. The second has 72 set to 1 and also
    // lacks 11 and 21.
    const KyDxfPairs entities = {
        {0, "TEXT"}, {8, "0"}, {10, "1"}, {20, "2"}, {30, "0"}, {40, "2.5"}, {1, "Left"},
        {0, "TEXT"}, {8, "0"}, {10, "4"}, {20, "5"}, {30, "0"}, {40, "2.5"}, {1, "Centred"}, {72, "1"}};
    scratch.write("texts.dxf", dxfEntitiesFile(entities));
    ASSERT_EQ(KyDxfOpt().readDxfFile(database.get(), scratch.file("texts.dxf").c_str()), 0);
    const std::vector<KcDbObjectId> ids = entitiesOf();
    ASSERT_EQ(ids.size(), 2u);
    // The left-aligned text gets alignment (0, 0, 0) and not NaN. The centred text keeps (4, 5,
    // 0).
    EXPECT_EQ(dxfWritePoint(dxfWriteAlignmentOf(ids[0])), dxfWritePoint(KcGePoint3d(0, 0, 0)));
    EXPECT_EQ(dxfWritePoint(dxfWriteAlignmentOf(ids[1])), dxfWritePoint(KcGePoint3d(4, 5, 0)))
        << "a centred text stays where the file put it";

    rapidjson::Document view;
    DxfWriteGroups groups;
    const std::string path = writeChecked(database.get(), view, groups);
    // The written file must hold no real that is not finite.
    EXPECT_EQ(dxfNonFiniteReals(path), KyDxfPairs{});
    KcDbDatabase again;
    ASSERT_EQ(KyDxfOpt().readDxfFile(&again, path.c_str()), 0);
    const std::vector<KcDbObjectId> read = dxfTestEntityIds(&again, "*Model_Space");
    // The read back must describe the same two texts in the same order as the first read.
    EXPECT_EQ(dxfWriteDescribeAll(read), dxfWriteDescribeAll(ids));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(dxfWritePoint(dxfWriteAlignmentOf(read[1])), dxfWritePoint(KcGePoint3d(4, 5, 0)));
}

// A value that is no finite number, held by an entity from elsewhere, is
// written as a reader takes it and counted in the engine's debugger output.
TEST_F(DxfWriteTest, ValuesThatAreNotFiniteAreWrittenAsAReaderTakesThemAndCounted)
{
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    // A centred text whose alignment has NaN for x and y and 0 for z.
    auto* centred = new KcDbText(KcGePoint3d(4, 5, 0), "Centred", database->textstyle(), 2.5, 0.0);
    centred->setHorizontalMode(KcDb::kTextCenter);
    centred->setAlignmentPoint(KcGePoint3d(nan, nan, 0));
    KcDbObjectId textId;
    {
        // Its close would place the text from the point it lacks.
        KyTempForbiddenAutoKcDbTextAdjustAlignment keepPlace;
        textId = dxfWriteAppend(database.get(), "*Model_Space", centred);
    }
    // The append must leave the NaN in place. Otherwise the test below would have nothing to
    // replace.
    ASSERT_TRUE(std::isnan(dxfWriteAlignmentOf(textId).x)) << "the text holds NaN";
    // A line whose end x is infinite.
    dxfWriteAppend(database.get(), "*Model_Space", new KcDbLine(KcGePoint3d(1, 2, 0), KcGePoint3d(inf, 3, 0)));

    const std::string path = scratch.file("replaced.dxf");
    KyWriteOpt writer;
    std::vector<std::string> said;
    // The sink is restored right after the write. `said` is a local, and the sink must not keep
    // writing into it once the test ends.
    const KyT::DebugOutputSink previous = KyT::SetDebugOutputSink([&](const char* text) { said.push_back(text); });
    EXPECT_TRUE(writer.writeDxf(database.get(), path.c_str()));
    KyT::SetDebugOutputSink(previous);
    // Three values are replaced: the text's alignment x and y, and the line's end x. The alignment
    // z was already 0.
    EXPECT_EQ(writer.replacedValues(), 3) << "the text's x and y and the line's end x";
    EXPECT_EQ(dxfNonFiniteReals(path), KyDxfPairs{});
    EXPECT_EQ(said, std::vector<std::string>{"KyDxf: 3 values that were not finite were written as a reader takes "
                                             "them: " + path});

    KcDbDatabase again;
    ASSERT_EQ(KyDxfOpt().readDxfFile(&again, path.c_str()), 0);
    const std::vector<KcDbObjectId> read = dxfTestEntityIds(&again, "*Model_Space");
    ASSERT_EQ(read.size(), 2u);
    // After the read back the text sits at (4, 5, 0), and the line's infinite x has become 0.
    EXPECT_EQ(dxfWritePoint(dxfWriteAlignmentOf(read[0])), dxfWritePoint(KcGePoint3d(4, 5, 0)));
    KcDbObjectPointer<KcDbLine> line(read[1], KcDb::kForRead);
    ASSERT_EQ(line.m_openStatus, Kcad::eOk);
    EXPECT_EQ(dxfWritePoint(line.m_pObject->endPoint()), dxfWritePoint(KcGePoint3d(0, 3, 0)));
}

// DXF marks a layer that is off by the negative of its colour number.
TEST_F(DxfWriteTest, AnOffLayerReadsWithItsColourAndIsWrittenNegative)
{
    // Layer Hidden has colour -3 in the file. Shown has 5.
    const KyDxfPairs tables = {{0, "TABLE"}, {2, "LAYER"}, {70, "2"},
        {0, "LAYER"}, {2, "Hidden"}, {70, "0"}, {62, "-3"}, {6, "CONTINUOUS"},
        {0, "LAYER"}, {2, "Shown"}, {70, "0"}, {62, "5"}, {6, "CONTINUOUS"},
        {0, "ENDTAB"}};
    ASSERT_EQ(readText(dxfFile(nullptr, &tables, nullptr, nullptr)), 0);
    // An ASSERT inside the lambda returns only from the lambda, so a record that does not open
    // skips that call's checks while the test goes on.
    const auto expectLayer = [](KcDbDatabase* db, const char* name, uint16_t index, bool off) {
        KcDbSymbolTableRecordPointer<KcDbLayerTableRecord> layer(name, db, KcDb::kForRead);
        ASSERT_EQ(layer.m_openStatus, Kcad::eOk) << name;
        EXPECT_EQ(layer.m_pObject->color().colorIndex(), index) << name;
        EXPECT_EQ(layer.m_pObject->isOff(), off) << name;
    };
    expectLayer(database.get(), "Hidden", 3, true);
    expectLayer(database.get(), "Shown", 5, false);

    rapidjson::Document view;
    DxfWriteGroups groups;
    const std::string path = writeChecked(database.get(), view, groups);
    // The off layer must be written with -3 and the shown layer with 5, then read back with the
    // same colours and states.
    EXPECT_EQ(dxfWriteValues(dxfWriteTableRecord(groups, "LAYER", "Hidden"), 62), std::vector<std::string>{"-3"});
    EXPECT_EQ(dxfWriteValues(dxfWriteTableRecord(groups, "LAYER", "Shown"), 62), std::vector<std::string>{"5"});
    KcDbDatabase again;
    ASSERT_EQ(KyDxfOpt().readDxfFile(&again, path.c_str()), 0);
    expectLayer(&again, "Hidden", 3, true);
    expectLayer(&again, "Shown", 5, false);
}
