/*
 * Tests the custom entity and the filer of named values it keeps its data in. The filer holds a
 * resbuf chain under each name and reads it back through typed getters that go by the value class
 * of the stored group code. Its dwgOutFields and dwgInFields file one node per name and turn
 * object-id references into handles. The entity files its type name and its value map, owns and
 * draws preview entities, checks writes against the undo record in assertWrite, and survives a
 * kyweb save as a proxy.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>

#include "KcDbCustomEntity.h"
#include "KcDbCustomEntityDwgFiler.h"
#include "KcDbDwgFilerImplement.h"
#include "KcDbLine.h"
#include "KcDbObjectImp.h"
#include "KcDbProxyEntity.h"
#include "KcDbProxyEntityImp.h"
#include "KyFileOpt.h"
#include "KyForeignContentTestSupport.h"
#include "KyIdList.h"
#include "KyMemoryFileFiler.h"
#include "KyResbufList.h"
#include "KyTestSupport.h"
#include "KyUndo.h"

using NamedValues = ForeignContentTest;
using CustomEntity = ForeignContentTest;

// A filer of another type than the engine's, as extension code files a
// custom entity's own data with.
class KyTypeTenFiler : public KcDbDwgFilerImplement
{
public:
    // Type 10 is a filer type other than the engine's own; the last test shows that through it the
    // entity files only its own data and leaves out the common fields.
    KyTypeTenFiler() : KcDbDwgFilerImplement(KcDb::FilerType(10), KcDb::kKyEntityFileVersionCurrent) {}
};

namespace
{
// The type of the chain under the name, or 0 when there is none.
int typeOf(const KcDbCustomEntityDwgFiler& values, const char* name)
{
    const resbuf* chain = values.GetValue(KyStringA(name));
    return chain ? chain->type : 0;
}
} // namespace

TEST_F(NamedValues, TypedAccessFollowsTheValueClassOfTheStoredCode)
{
    // Built with no map given, so the filer works on a map of its own.
    KcDbCustomEntityDwgFiler values;
    EXPECT_TRUE(values.SetLong("n", 7));
    double real = -1.0;
    // The stored code is a long, so the double getter fails and leaves `real` at its old -1.0.
    EXPECT_FALSE(values.GetDouble("n", real));
    EXPECT_EQ(real, -1.0) << "a value of another kind leaves the out value";
    int32_t number = 0;
    EXPECT_TRUE(values.GetLong("n", number));
    EXPECT_EQ(number, 7);
    EXPECT_FALSE(values.GetLong("missing", number));

    // Group codes read through their value class; readPoint wants 5009 itself.
    resbuf* chain = Ky::kcutBuildList(40, 2.5, 0);
    // SetValue takes the chain over, as the next test shows by nulling the caller's pointer.
    values.SetValue("height", chain);
    // Code 40 has a real value class, so GetDouble accepts it even though the value was never set
    // through SetDouble.
    EXPECT_TRUE(values.GetDouble("height", real));
    EXPECT_EQ(real, 2.5);
    const double xyz[3] = {1, 2, 3};
    chain = Ky::kcutBuildList(10, xyz, 0);
    values.SetValue("at", chain);
    KcGePoint3d point;
    // GetPoint accepts code 10 by its point value class, but readPoint below refuses the same node
    // because it wants code 5009 exactly.
    EXPECT_TRUE(values.GetPoint("at", point));
    EXPECT_EQ(point, KcGePoint3d(1, 2, 3));
    double x = 0, y = 0, z = 0;
    EXPECT_FALSE(values.readPoint("at", x, y, z));

    // writePoint changes a 5009 node in place and replaces any other.
    values.writePoint("p", 1, 1, 1);
    const resbuf* before = values.GetValue("p");
    values.writePoint("p", 4, 5, 6);
    // The second writePoint on a 5009 node keeps the same node and only changes its coordinates.
    EXPECT_EQ(values.GetValue("p"), before);
    EXPECT_TRUE(values.readPoint("p", x, y, z));
    EXPECT_EQ(KcGePoint3d(x, y, z), KcGePoint3d(4, 5, 6));
    // "n" held a 5010 long, so writePoint replaces that node with a new 5009 one.
    values.writePoint("n", 0, 0, 1);
    EXPECT_EQ(typeOf(values, "n"), 5009);

    KyStringA text;
    values.SetString("s", "abc");
    EXPECT_TRUE(values.GetString("s", text));
    EXPECT_EQ(std::string(text), "abc");
}

TEST_F(NamedValues, SetValueTakesTheChainAndReleasesTheOneBefore)
{
    // The test owns this map; the filer below only borrows it, so the value survives the filer's
    // scope.
    KcDbCustomValueMap map;
    {
        KcDbCustomEntityDwgFiler values(&map);
        resbuf* first = Ky::kcutBuildList(5005, "old", 5005, "second node", 0);
        values.SetValue("k", first);
        // The caller's pointer is nulled, which shows that the filer now owns the chain.
        EXPECT_EQ(first, nullptr);
        resbuf* second = Ky::kcutBuildList(5010, 3, 0);
        // Setting "k" again releases the two-node chain set before and takes the new one in its
        // place.
        values.SetValue("k", second);
        EXPECT_EQ(second, nullptr);
        EXPECT_EQ(typeOf(values, "k"), 5010);
    }
    ASSERT_EQ(map.size(), 1u) << "a borrowed map outlives the filer";
    // A temporary filer over the same map clears it; afterwards the map is empty.
    KcDbCustomEntityDwgFiler(&map).clearEmptyMap();
    EXPECT_TRUE(map.empty());
}

TEST_F(NamedValues, FilingKeepsTheFiledKindsAndTurnsReferencesIntoHandles)
{
    // A real line is appended so that the -8000 reference below has a handle to turn into.
    auto* line = new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0));
    const KcDbObjectId lineId = append(line);
    KcDbHandle handle;
    {
        KcDbObjectPointer<KcDbLine> opened(lineId, KcDb::kForRead);
        opened.m_pObject->getAcDbHandle(handle);
    }
    // The filed long keeps only int32_t(handle.value()), so the handle must fit in 32 bits for the
    // comparison at the end to hold.
    ASSERT_LT(handle.value(), 0x100000000ull);

    KcDbCustomEntityDwgFiler values;
    values.SetDouble("a", 1.5);
    values.SetString("b", "text");
    values.SetPoint("c", KcGePoint3d(1, 2, 3));
    values.SetLong("d", -4);
    // A -8000 node holds an old-style object id; filing writes the object's handle in its place.
    resbuf* chain = Ky::kcutBuildList(-8000, lineId.asOldId(), 0);
    values.SetValue("line", chain);
    // A zero id and an id with no object behind it both read back as the long 0.
    chain = Ky::kcutBuildList(-8000, int64_t(0), 0);
    values.SetValue("none", chain);
    chain = Ky::kcutBuildList(-8000, int64_t(0x12345678), 0);
    values.SetValue("unknown", chain);
    // Code 5003 is not among the kinds that are filed, so after the round trip "short" is gone.
    chain = Ky::kcutBuildList(5003, 9, 0);
    values.SetValue("short", chain);
    // Only the first node of this two-node chain is filed, so "two" reads back as 1 with no next
    // node.
    chain = Ky::kcutBuildList(5010, 1, 5010, 2, 0);
    values.SetValue("two", chain);

    KyMemoryFileFiler file;
    ASSERT_EQ(values.dwgOutFields(file.filer()), Kcad::eOk);
    file.rewind();
    KcDbCustomEntityDwgFiler read;
    // A value set before reading, to show that dwgInFields replaces the map instead of merging
    // into it.
    read.SetLong("stale", 1);
    ASSERT_EQ(read.dwgInFields(file.filer()), Kcad::eOk);

    double real = 0;
    int32_t number = 0;
    KcGePoint3d point;
    KyStringA text;
    EXPECT_TRUE(read.GetDouble("a", real));
    EXPECT_EQ(real, 1.5);
    EXPECT_TRUE(read.GetString("b", text));
    EXPECT_EQ(std::string(text), "text");
    EXPECT_TRUE(read.GetPoint("c", point));
    EXPECT_EQ(point, KcGePoint3d(1, 2, 3));
    const struct
    {
        const char* name;
        int32_t value;
    } longs[] = {{"d", -4}, {"line", int32_t(handle.value())}, {"none", 0}, {"unknown", 0}, {"two", 1}};
    for (const auto& row : longs) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(typeOf(read, row.name), 5010);
        EXPECT_TRUE(read.GetLong(row.name, number));
        EXPECT_EQ(number, row.value);
    }
    EXPECT_EQ(read.GetValue("two")->next, nullptr) << "only a chain's first node is filed";
    EXPECT_EQ(read.GetValue("short"), nullptr) << "other kinds are gone";
    EXPECT_EQ(read.GetValue("stale"), nullptr) << "reading replaces the values";
}

TEST_F(NamedValues, ReadingABadCountFailsWith360)
{
    // The stream holds a count followed by a single name, code and value; a count of -1 or of 1000
    // both make dwgInFields fail with eMemoryFilerExhausted.
    for (const int32_t count : {-1, 1000}) {
        SCOPED_TRACE(count);
        KyMemoryFileFiler file;
        file.filer()->writeInt32(count);
        file.filer()->writeString("only");
        file.filer()->writeInt32(5010);
        file.filer()->writeInt32(1);
        file.rewind();
        KcDbCustomEntityDwgFiler read;
        EXPECT_EQ(read.dwgInFields(file.filer()), Kcad::eMemoryFilerExhausted);
    }
}

TEST_F(CustomEntity, FilesItsTypeAndValuesAndFilerTypeTenLeavesOutTheCommonFields)
{
    KcDbCustomEntity entity;
    entity.setTypeName("Door");
    // A null name leaves the name set before, since "Door" is still read back below.
    entity.setTypeName(nullptr);
    // A temporary filer over the entity's own map writes straight into the entity.
    KcDbCustomEntityDwgFiler(entity.getMap()).SetDouble("width", 0.9);

    KcDbCustomEntity read;
    {
        KyMemoryFileFiler file;
        ASSERT_EQ(entity.dwgOutFields(file.filer()), Kcad::eOk);
        file.rewind();
        ASSERT_EQ(read.dwgInFields(file.filer()), Kcad::eOk);
    }
    EXPECT_EQ(std::string(read.getTypeName()), "Door");
    double width = 0;
    EXPECT_TRUE(KcDbCustomEntityDwgFiler(read.getMap()).GetDouble("width", width));
    EXPECT_EQ(width, 0.9);

    // Type 10 carries only the entity's own data: its first item is the format 1.
    KyTypeTenFiler own;
    // Through the type-10 filer only the entity's own data is written, so the first int32 read
    // back is its format number 1.
    ASSERT_EQ(entity.dwgOutFields(&own), Kcad::eOk);
    // Seek back to the start before reading the same stream again.
    own.seek(0, 0);
    int32_t format = 0;
    ASSERT_EQ(own.readInt32(&format), Kcad::eOk);
    EXPECT_EQ(format, 1);
    own.seek(0, 0);
    KcDbCustomEntity fromOwn;
    // Reading the type-10 stream restores the type name as well.
    ASSERT_EQ(fromOwn.dwgInFields(&own), Kcad::eOk);
    EXPECT_EQ(std::string(fromOwn.getTypeName()), "Door");
}

TEST_F(CustomEntity, HasNoGeometryOfItsOwnAndDrawsItsPreviewEntities)
{
    auto* entity = new KcDbCustomEntity();
    const KcDbObjectId id = append(entity);
    auto* piece = new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(5, 0, 0));
    piece->setColorIndex(3);
    const KcDbObjectId pieceId = add(piece);
    // Undo recording is on and a PREVIEW step is open, so the undo at the end can show whether
    // taking the preview entities recorded anything.
    KyUndo* undo = database->undoController();
    undo->EnableRecordUndo(true);
    undo->InCmdFlag("PREVIEW", 0);
    {
        KcDbObjectPointer<KcDbCustomEntity> opened(id, KcDb::kForWrite);
        std::list<KcDbObjectId> ids{pieceId};
        // The piece becomes a preview entity, and its owner becomes this entity, as checked below.
        opened.m_pObject->SetInnerListId(&ids);
        KcDbExtents extents;
        // The entity has no geometry of its own, so asking for its extents fails with
        // eInvalidInput.
        EXPECT_EQ(opened.m_pObject->getGeomExtents(extents, true), Kcad::eInvalidInput);
        EXPECT_EQ(opened.m_pObject->transformBy(KcGeMatrix3d::translation(KcGeVector3d(1, 0, 0))), Kcad::eOk);
        KcArray<void*> pieces;
        // Explode succeeds but gives no pieces.
        EXPECT_EQ(opened.m_pObject->explode(pieces), Kcad::eOk);
        EXPECT_TRUE(pieces.isEmpty());
    }
    {
        KcDbObjectPointer<KcDbLine> line(pieceId, KcDb::kForRead);
        EXPECT_EQ(line.m_pObject->ownerId(), id);
    }
    {
        KcDbObjectPointer<KcDbCustomEntity> opened(id, KcDb::kForRead);
        KyForeignContentDraw draw(database.get());
        // worldDraw draws the preview line with that line's own traits, so the colour seen is its
        // 3.
        EXPECT_TRUE(opened.m_pObject->worldDraw(&draw));
        ASSERT_EQ(draw.names(), (std::vector<std::string>{"line"}));
        EXPECT_EQ(draw.traits.color(), 3) << "drawn with the preview entity's traits";
    }
    {
        KcDbObjectPointer<KcDbCustomEntity> opened(id, KcDb::kForWrite);
        // createPreViewEntity empties the preview list and erases the pieces it held, yet their
        // ids stay valid.
        opened.m_pObject->createPreViewEntity();
        EXPECT_TRUE(opened.m_pObject->getPreViewEntity()->empty());
    }
    EXPECT_TRUE(KyIdList::TestFlags(pieceId, KyIdFlag::kErased));
    EXPECT_TRUE(pieceId.isValid()) << "it stays in the database's store";
    // Taking and dropping the preview entities recorded nothing of theirs.
    undo->InCmdFlag("U", 0);
    // Undoing the step leaves the piece erased, so nothing about it had been recorded.
    undo->UndoCmd();
    EXPECT_TRUE(KyIdList::TestFlags(pieceId, KyIdFlag::kErased));
}

TEST_F(CustomEntity, AssertWriteSkipsIdsWrittenDirectlyOrRecordedInTheCurrentStep)
{
    const KcDbObjectId id = append(new KcDbCustomEntity());
    KcDbObject* opened = nullptr;
    ASSERT_EQ(Ky::kcdbOpenKcDbObject(opened, id, KcDb::kForRead), Kcad::eOk);
    auto* entity = KcDbCustomEntity::cast(opened);
    // The object is open only for read, so assertWrite throws std::logic_error.
    EXPECT_THROW(entity->assertWrite(), std::logic_error) << "open for read";

    // With kDirectWrite set, assertWrite passes even on an object open for read.
    KyIdList::SetFlags(id, KyIdFlag::kDirectWrite, true);
    EXPECT_NO_THROW(entity->assertWrite());
    KyIdList::SetFlags(id, KyIdFlag::kDirectWrite, false);

    // Recorded already: nothing while not open for write, nothing in the
    // step it was recorded in; in a later step the write is recorded again.
    KyIdList::SetFlags(id, KyIdFlag::kUndoRecorded, true);
    EXPECT_NO_THROW(entity->assertWrite()) << "not open for write";
    entity->close();
    KyUndo* undo = database->undoController();
    undo->EnableRecordUndo(true);
    undo->InCmdFlag("EDIT", 0);
    // The index of the current undo step; the loop compares the entity's last recorded step
    // against it.
    const uint16_t current = undo->getCurrentUndoCmdFlagIndex();
    for (const bool sameStep : {true, false}) {
        SCOPED_TRACE(sameStep);
        const size_t before = undo->UndoUnits().size();
        ASSERT_EQ(Ky::kcdbOpenKcDbObject(opened, id, KcDb::kForWrite), Kcad::eOk);
        // Same step: no new undo unit is added. Next step: assertWrite records the write again,
        // adding exactly one unit.
        entity->getImpObject()->setLastUndoCommand(sameStep ? current : uint16_t(current + 1));
        entity->assertWrite();
        entity->close();
        EXPECT_EQ(undo->UndoUnits().size(), before + (sameStep ? 0 : 1));
    }
}

TEST_F(CustomEntity, AKywebFileKeepsItAsAProxyWithoutTheClassOfExtensionCode)
{
    auto* entity = new KcDbCustomEntity();
    entity->setTypeName("Door");
    KcDbCustomEntityDwgFiler(entity->getMap()).SetLong("swing", 3);
    append(entity);
    ScratchFolder folder;
    const std::string first = folder.file("custom.kyweb");
    const std::string second = folder.file("again.kyweb");
    // The file is read back into a fresh database, where the entity arrives as a proxy whose class
    // name is KcDbCustomEntity.
    ASSERT_EQ(KyFileOpt::saveAs(database.get(), first.c_str(), nullptr, 0, false, 7, nullptr), Kcad::eOk);
    KcDbDatabase reread;
    ASSERT_EQ(KyFileOpt::readFile(first.c_str(), &reread), Kcad::eOk);
    const std::vector<KcDbObjectId> read = modelSpaceEntities(reread);
    ASSERT_EQ(read.size(), 1u);
    {
        KcDbObjectPointer<KcDbProxyEntity> proxy(read[0], KcDb::kForRead);
        ASSERT_EQ(proxy.m_openStatus, Kcad::eOk);
        KyStringA name;
        int16_t number = 0;
        proxy.m_pObject->getProxyEntityImp()->GetProxyClass(name, number);
        EXPECT_EQ(std::string(name), "KcDbCustomEntity");
    }
    // Written back by the proxy, the record reads as the first did.
    ASSERT_EQ(KyFileOpt::saveAs(&reread, second.c_str(), nullptr, 0, false, 7, nullptr), Kcad::eOk);
    KcDbDatabase again;
    ASSERT_EQ(KyFileOpt::readFile(second.c_str(), &again), Kcad::eOk);
    ASSERT_EQ(modelSpaceEntities(again).size(), 1u);
    KcDbObjectPointer<KcDbProxyEntity> proxy(modelSpaceEntities(again)[0], KcDb::kForRead);
    ASSERT_EQ(proxy.m_openStatus, Kcad::eOk);
    std::vector<KcDbHandle> handles;
    std::list<KcDbObjectId> pieces;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    proxy.m_pObject->getProxyEntityImp()->GetKyCustomEntityData(handles, pieces, data, size);
    EXPECT_GT(size, 0u) << "the entity's fields travel as the proxy's data";
}
