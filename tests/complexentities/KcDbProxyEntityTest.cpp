/*
 * Tests KcDbProxyEntity and its implementation object, which holds the proxy's kind, its class
 * name and number, custom data and the ids of its pieces. Most tests start from the fixture's
 * addProxyWithLine, which puts a proxy with one line piece into model space. From there the tests
 * measure, explode and draw through the piece, file the record at two versions, copy it by clone,
 * wblock and a kyweb save, and undo a clear. A last test without the fixture checks that releasing
 * a resbuf chain does not free the object held by an item.
 */
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "KcDbLine.h"
#include "KcDbProxyEntity.h"
#include "KcDbProxyEntityImp.h"
#include "KcRxClass.h"
#include "KyDisplayParam.h"
#include "KyFileOpt.h"
#include "KyForeignContentTestSupport.h"
#include "KyMemoryFileFiler.h"
#include "KyResbufList.h"
#include "KyTestSupport.h"
#include "KyUndo.h"

class ProxyEntity : public ForeignContentTest
{
protected:
    // A proxy in model space with one line piece from (0,0) to (4,2) of draw order 50.
    KcDbObjectId addProxyWithLine(KcDbObjectId* pieceId = nullptr)
    {
        auto* proxy = new KcDbProxyEntity();
        // The proxy is appended before any piece is added, because a proxy outside a database
        // refuses pieces with eNotInDatabase.
        const KcDbObjectId id = append(proxy);
        KcDbObjectPointer<KcDbProxyEntity> opened(id, KcDb::kForWrite);
        auto* line = new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(4, 2, 0));
        line->SetDrawOrder(50);
        // After AddEnt the line has an object id to hand back to the caller. It is closed rather
        // than deleted.
        EXPECT_EQ(opened.m_pObject->getProxyEntityImp()->AddEnt(line), Kcad::eOk);
        if (pieceId)
            *pieceId = line->objectId();
        line->close();
        return id;
    }
};

TEST_F(ProxyEntity, NewProxiesArePlainProxiesOfTheProxyClass)
{
    KcDbProxyEntity proxy;
    KcDbProxyEntityImp* imp = proxy.getProxyEntityImp();
    // A default proxy is of kind kProxyEntity and has an inner list, but it has neither a class
    // name nor an original class name.
    EXPECT_EQ(imp->GetProxyType(), KcDbProxyEntityImp::kProxyEntity);
    KyStringA name;
    int16_t number = 0;
    imp->GetProxyClass(name, number);
    EXPECT_EQ(number, 43);
    EXPECT_TRUE(name.empty());
    EXPECT_STREQ(imp->OdOriginalClassName(), "");

    auto* line = new KcDbLine();
    // The proxy has no database, so AddEnt refuses the line and the test must delete it itself.
    EXPECT_EQ(imp->AddEnt(line), Kcad::eNotInDatabase);
    delete line;
    KcDbExtents extents;
    // With no pieces and no database, the extents request reports eNotApplicable instead of an
    // empty box.
    EXPECT_EQ(proxy.getGeomExtents(extents, true), Kcad::eNotApplicable);
    EXPECT_NE(proxy.GetInnerListId(), nullptr);
}

TEST_F(ProxyEntity, CustomDataAndPlaceholderProxiesHaveNoInnerList)
{
    const KcDbObjectId line = add(new KcDbLine());
    // Custom-data proxies and system placeholders are checked in one loop, and SCOPED_TRACE tells
    // which kind failed.
    for (const bool custom : {true, false}) {
        SCOPED_TRACE(custom);
        KcDbProxyEntity proxy;
        KcDbProxyEntityImp* imp = proxy.getProxyEntityImp();
        if (custom)
            imp->SetKyCustomEntityData({}, {}, {1, 2});
        else
            imp->SetKySystemEntityData();
        EXPECT_EQ(proxy.GetInnerListId(), nullptr);
        std::list<KcDbObjectId> ids{line};
        // Handing these kinds an id list does not give them pieces, so GetEnttityIds still returns
        // nothing.
        proxy.SetInnerListId(&ids);
        std::list<KcDbObjectId> held;
        imp->GetEnttityIds(held);
        EXPECT_TRUE(held.empty());
    }
}

TEST_F(ProxyEntity, DrawsMeasuresAndExplodesThroughItsPieces)
{
    KcDbObjectId pieceId;
    const KcDbObjectId id = addProxyWithLine(&pieceId);
    KcDbObjectPointer<KcDbProxyEntity> proxy(id, KcDb::kForRead);
    KcDbExtents extents;
    // The extents come from the single line piece and run from (0,0) to (4,2).
    ASSERT_EQ(proxy.m_pObject->getGeomExtents(extents, true), Kcad::eOk);
    EXPECT_EQ(extents.minPoint(), KcGePoint3d(0, 0, 0));
    EXPECT_EQ(extents.maxPoint(), KcGePoint3d(4, 2, 0));

    KcArray<void*> pieces;
    ASSERT_EQ(proxy.m_pObject->explode(pieces), Kcad::eOk);
    ASSERT_EQ(pieces.length(), 1);
    // explode hands back new objects that belong to no database, and unique_ptr deletes the line
    // at the end of the test.
    std::unique_ptr<KcDbLine> exploded(KcDbLine::cast(static_cast<KcRxObject*>(pieces[0])));
    ASSERT_NE(exploded, nullptr);
    EXPECT_EQ(exploded->database(), nullptr);
    EXPECT_EQ(exploded->endPoint(), KcGePoint3d(4, 2, 0));

    // The pieces are placed after the proxy's own order, and what is drawn
    // after the proxy gets the order it had before.
    KyForeignContentDraw draw(database.get());
    // The traits start at draw order 7, and the check below expects 7 again after worldDraw.
    // Meanwhile the line of order 50 is the only primitive drawn.
    draw.traits.setDrawOrderValue(7.0);
    EXPECT_TRUE(proxy.m_pObject->worldDraw(&draw));
    EXPECT_EQ(draw.names(), (std::vector<std::string>{"line"}));
    EXPECT_EQ(draw.traits.getDisplayParam()->m_displayParam.dDrawOrder, 7.0);
}

TEST_F(ProxyEntity, FilingKeepsTheTypeAndTheOriginalClassName)
{
    KcDbProxyEntity proxy;
    // The original class name is the only field set on the source, so any round trip that drops it
    // shows at once.
    proxy.getProxyEntityImp()->setOdOriginalClassName("AcDbZombie");
    KcDbProxyEntity read;
    // The read target starts as a system placeholder, so reading back kProxyEntity shows that the
    // kind comes from the record.
    read.getProxyEntityImp()->SetKySystemEntityData();
    for (const int version : {11, 12}) {
        SCOPED_TRACE(version);
        const std::string bytes = fileRecord(proxy, version);
        // next starts at 0, so a reader that never sets it fails the -1 check.
        int next = 0;
        ASSERT_EQ(readRecord(read, bytes, version, &next), Kcad::eOk);
        EXPECT_EQ(next, -1) << "the record is read whole";
        EXPECT_EQ(read.getProxyEntityImp()->GetProxyType(), KcDbProxyEntityImp::kProxyEntity);
        EXPECT_STREQ(read.getProxyEntityImp()->OdOriginalClassName(), "AcDbZombie");
    }
    EXPECT_GT(fileRecord(proxy, 12).size(), fileRecord(proxy, 11).size()) << "render data from version 12";
}

TEST_F(ProxyEntity, CopiesOfACustomDataProxyKeepItsDataAndOwnTheirPieces)
{
    KcDbObjectId pieceId;
    const KcDbObjectId id = addProxyWithLine(&pieceId);
    {
        KcDbObjectPointer<KcDbProxyEntity> proxy(id, KcDb::kForWrite);
        KcDbProxyEntityImp* imp = proxy.m_pObject->getProxyEntityImp();
        // The custom data is one handle 0x2A, the piece id and the three bytes 9, 8, 7. A class
        // name, number, entity version and one-item entity data resbuf are set on top.
        imp->SetKyCustomEntityData({KcDbHandle(uint64_t(0x2A))}, {pieceId}, {9, 8, 7});
        imp->SetProxyClass("MyDoor", -2);
        imp->setEntityVersion(4);
        imp->SetEntData(Ky::kcutBuildList(1, "note", 0));
    }
    // In these shared checks, pieces is how many piece ids the copy must list. withEntityData says
    // whether the resbuf entity data must have come along too.
    const auto expectData = [](const KcDbProxyEntity& proxy, size_t pieces, bool withEntityData) {
        const KcDbProxyEntityImp* imp = proxy.getProxyEntityImp();
        std::vector<KcDbHandle> handles;
        std::list<KcDbObjectId> ids;
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        imp->GetKyCustomEntityData(handles, ids, data, size);
        EXPECT_EQ(imp->GetProxyType(), KcDbProxyEntityImp::kProxyCustomEntityData);
        ASSERT_EQ(size, 3u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), 3), "\x09\x08\x07");
        ASSERT_EQ(handles.size(), 1u);
        EXPECT_EQ(handles[0].value(), 0x2Au);
        KyStringA name;
        int16_t number = 0;
        imp->GetProxyClass(name, number);
        EXPECT_EQ(std::string(name), "MyDoor");
        EXPECT_EQ(number, -2);
        EXPECT_EQ(imp->entityVersion(), 4);
        EXPECT_EQ(ids.size(), pieces);
        if (!withEntityData)
            return;
        ASSERT_NE(imp->GetEntData(), nullptr);
        EXPECT_STREQ(imp->GetEntData()->value.string, "note");
    };
    {
        KcDbObjectPointer<KcDbProxyEntity> proxy(id, KcDb::kForRead);
        // A plain clone keeps every field and the entity data but lists no piece ids, so 0 is
        // expected.
        std::unique_ptr<KcRxObject> copy(proxy.m_pObject->clone());
        ASSERT_NE(KcDbProxyEntity::cast(copy.get()), nullptr);
        SCOPED_TRACE("clone");
        expectData(*KcDbProxyEntity::cast(copy.get()), 0, true);
    }

    // A deep clone into another drawing owns copies of the pieces, which a
    // kyweb file keeps.
    KcDbDatabase* written = nullptr;
    KcArray<KcDbObjectId> ids;
    ids.append(id);
    // wblock copies the proxy into a new database, returned through written, which the test then
    // owns.
    ASSERT_EQ(database->wblock(written, ids, KcGePoint3d(0, 0, 0), nullptr), Kcad::eOk);
    std::unique_ptr<KcDbDatabase> destination(written);
    ScratchFolder folder;
    const std::string path = folder.file("proxy.kyweb");
    ASSERT_EQ(KyFileOpt::saveAs(destination.get(), path.c_str(), nullptr, 0, false, 7, nullptr), Kcad::eOk);
    // The loop runs twice: first over the wblock result, then, with a null entry, over a database
    // read back from the saved kyweb file.
    for (KcDbDatabase* drawing : {destination.get(), static_cast<KcDbDatabase*>(nullptr)}) {
        KcDbDatabase reread;
        if (!drawing) {
            ASSERT_EQ(KyFileOpt::readFile(path.c_str(), &reread), Kcad::eOk);
            drawing = &reread;
        }
        SCOPED_TRACE(drawing == destination.get() ? "deep clone" : "kyweb");
        const std::vector<KcDbObjectId> entities = modelSpaceEntities(*drawing);
        ASSERT_EQ(entities.size(), 1u);
        KcDbObjectPointer<KcDbProxyEntity> copy(entities[0], KcDb::kForRead);
        ASSERT_EQ(copy.m_openStatus, Kcad::eOk);
        // The entity data is no part of a drawing file.
        expectData(*copy.m_pObject, 1, drawing == destination.get());
        std::list<KcDbObjectId> pieces;
        copy.m_pObject->getProxyEntityImp()->GetEnttityIds(pieces);
        // Each copy holds one piece, which must be owned by the copied proxy and live in the same
        // database.
        KcDbObjectPointer<KcDbLine> piece(pieces.front(), KcDb::kForRead);
        ASSERT_EQ(piece.m_openStatus, Kcad::eOk);
        EXPECT_EQ(piece.m_pObject->ownerId(), entities[0]);
        EXPECT_EQ(piece.m_pObject->database(), drawing);
    }
}

TEST_F(ProxyEntity, UndoingAClearGivesTheProxyItsDataAndPiecesBack)
{
    KyUndo* undo = database->undoController();
    // Undo recording is turned on and each step begins with InCmdFlag. The test expects UndoCmd,
    // issued under "U", to reverse the clear done under "DELETE".
    undo->EnableRecordUndo(true);
    undo->InCmdFlag("MAKE", 0);
    KcDbObjectId pieceId;
    const KcDbObjectId id = addProxyWithLine(&pieceId);
    {
        KcDbObjectPointer<KcDbProxyEntity> proxy(id, KcDb::kForWrite);
        proxy.m_pObject->getProxyEntityImp()->SetKyCustomEntityData({}, {pieceId}, {5, 6});
    }
    undo->InCmdFlag("DELETE", 0);
    {
        KcDbObject* opened = nullptr;
        // The object is opened through the generic call and cast to KcDbEntity, so clear runs
        // through the base type.
        ASSERT_EQ(Ky::kcdbOpenKcDbObject(opened, id, KcDb::kForWrite), Kcad::eOk);
        ASSERT_EQ(KcDbEntity::cast(opened)->clear(), Kcad::eOk);
    }
    undo->InCmdFlag("U", 0);
    undo->UndoCmd();
    KcDbObjectPointer<KcDbProxyEntity> proxy(id, KcDb::kForRead);
    ASSERT_EQ(proxy.m_openStatus, Kcad::eOk);
    std::vector<KcDbHandle> handles;
    std::list<KcDbObjectId> pieces;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    proxy.m_pObject->getProxyEntityImp()->GetKyCustomEntityData(handles, pieces, data, size);
    // The two bytes of data and the single piece id are back after the undo.
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(pieces, (std::list<KcDbObjectId>{pieceId}));
}

TEST(ProxyEntityResbufs, ReleaseLeavesTheObjectsOfTemporaryItemsAlone)
{
    // kcutNewRb builds one resbuf of the given type. Here its object pointer is aimed at a line on
    // the stack that the chain must not free.
    resbuf* chain = KcDbProxyEntityImp::kcutNewRb(-8500);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->type, -8500);
    KcDbLine line;
    chain->value.object = &line;
    chain->next = Ky::kcutBuildList(1, "text", 0);
    // The chain's second node is built by kcutBuildList, and releasing the whole chain returns
    // 5100.
    EXPECT_EQ(KcDbProxyEntityImp::kcutRelRb(chain), 5100);
    // Freeing the stack line through the chain would corrupt memory, so reading its end point
    // afterwards shows it was left alone.
    EXPECT_EQ(line.endPoint(), KcGePoint3d()) << "the line is still there (AddressSanitizer: no double free)";
}
