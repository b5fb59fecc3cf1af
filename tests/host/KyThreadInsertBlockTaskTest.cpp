/*
 * Tests block insertion from a file in a windowless control. runInsertion hands a request to a
 * KyThreadInsertBlockTask, runs it through the thread director and reads the request back for its
 * status and block id. The block table is listed before and after each run, along with the
 * database's modified flag. The control's insertBlock is also tested for how it answers a block
 * name that already exists, and KyDraw::LoadFonts for never calling its callback.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbLine.h"
#include "KcDbDatabase.h"
#include "KcDbObjectPointer.h"
#include "KcDbSymbolTableIterator.h"
#include "KyHostShellFixture.h"
#include "KyOneLineDrawing.h"
#include "KyIdList.h"
#include "KyThreadDirector.h"
#include "KyThreadInsertBlockTask.h"

class KyInsertBlock : public HostShellTest
{
protected:
    void SetUp() override
    {
        HostShellTest::SetUp();
        control = windowless();
    }

    // The names of the drawing's block records, erased ones included.
    std::vector<std::string> blockNames() const
    {
        std::vector<std::string> names;
        KcDbSymbolTablePointer<KcDbBlockTable> blocks(control->getDatabase(), KcDb::kForRead);
        KcDbBlockTableIterator* records = nullptr;
        // Listing erased records too means a run that erases or adds a record changes the list.
        blocks.m_pObject->newIterator(records, true, false);
        for (; !records->done(); records->step(true, false)) {
            KcDbBlockTableRecord* record = nullptr;
            records->getRecord(record, KcDb::kForRead, true);
            const char* name = nullptr;
            record->getName(name);
            names.push_back(name);
            record->close();
        }
        // The caller owns the iterator that newIterator creates and must delete it.
        delete records;
        return names;
    }
    // Runs an insertion of `file` as the block "PART"; the request as it ended.
    KyDrawAsyncOperate::stuInsertBlockFileData runInsertion(const std::string& file)
    {
        KyDrawAsyncOperate::stuInsertBlockFileData request;
        request.file = file;
        request.blockName = "PART";
        auto* task = new KyThreadInsertBlockTask(&request, control->getAsyncOperate());
        EXPECT_EQ(task->getType(), KyThreadTask::kInsertBlock);
        // The test takes its own reference to the task before the run and gives it up only after
        // it has copied the request back, so the outcome is read from a task it still holds.
        task->retain();
        KyThreadDirector::getInstance()->RunTask(task);
        const KyDrawAsyncOperate::stuInsertBlockFileData outcome = task->request();
        task->release();
        return outcome;
    }

    KyOcxObject* control = nullptr;
};

TEST_F(KyInsertBlock, FilesThatCannotBeInsertedLeaveTheDrawingAlone)
{
    const std::string unreadable = engineFolder.path() + "/missing.kyweb";
    // Files of an unsupported type are expected to end with status 4, and missing files with
    // status 1. In every case the block id stays null.
    const struct
    {
        const char* what;
        std::string file;
        int32_t status;
    } cases[] = {
        {"a picture", engineFolder.path() + "/part.png", 4},
        {"no extension", engineFolder.path() + "/part", 4},
        {"an unreadable drawing", unreadable, 1},
        {"an unreadable DXF file", engineFolder.path() + "/missing.dxf", 1},
    };
    const std::vector<std::string> before = blockNames();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const KyDrawAsyncOperate::stuInsertBlockFileData outcome = runInsertion(c.file);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_TRUE(outcome.blockId.isNull());
        EXPECT_EQ(blockNames(), before);
        // A failed insertion must also leave the database unmarked, as well as leaving the block
        // table unchanged.
        EXPECT_FALSE(control->getDatabase()->isModifyed());
    }
}

TEST_F(KyInsertBlock, AReadableDrawingBecomesABlockAndMarksTheDrawingModified)
{
    const std::string file = engineFolder.path() + "/part.kyweb";
    saveOneLineDrawing(file);
    ASSERT_FALSE(control->getDatabase()->isModifyed());
    const KyDrawAsyncOperate::stuInsertBlockFileData outcome = runInsertion(file);
    EXPECT_EQ(outcome.status, 0);
    ASSERT_FALSE(outcome.blockId.isNull());
    const std::vector<std::string> names = blockNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "PART"), names.end());
    // The saved drawing holds a single line, so the new block has exactly one entity.
    EXPECT_EQ(entityCount(outcome.blockId), 1) << "the line";
    EXPECT_TRUE(control->getDatabase()->isModifyed());
}

TEST_F(KyInsertBlock, AnExistingBlockNameIsAnsweredWithoutReadingTheFile)
{
    KcDbObjectId block;
    {
        KcDbSymbolTablePointer<KcDbBlockTable> blocks(control->getDatabase(), KcDb::kForWrite);
        auto* record = new KcDbBlockTableRecord();
        record->setName("DOOR");
        ASSERT_EQ(blocks.m_pObject->add(block, record), Kcad::eOk);
        // The DOOR record is created and then erased, so its name exists only on an erased record.
        record->erase();
        record->close();
    }
    ASSERT_TRUE(KyIdList::IsNullOrErased(block));
    // The file does not exist, so these true results come from the existing name alone, and the
    // first call also brings the erased record back.
    EXPECT_TRUE(control->insertBlock("no such file.kyweb", "DOOR", false, 0, nullptr, 0, false, false));
    EXPECT_FALSE(KyIdList::IsNullOrErased(block)) << "restored";
    EXPECT_TRUE(control->insertBlock("no such file.kyweb", "DOOR", false, 0, nullptr, 0, false, false));
    EXPECT_FALSE(control->insertBlock("no such file.kyweb", "WINDOW", false, 0, nullptr, 0, false, false));
    // With this flag set the name check is skipped, the missing file is read, and the call fails.
    EXPECT_FALSE(control->insertBlock("no such file.kyweb", "DOOR", false, 0, nullptr, 0, true, false))
        << "the check skipped";
    EXPECT_FALSE(control->insertBlock(nullptr, nullptr, false, 0, nullptr, 0, false, false));
}

TEST_F(KyInsertBlock, LoadingFontsNeverCallsBack)
{
    int calls = 0;
    // Neither a list of fonts nor an empty list may call the callback.
    KyDraw::LoadFonts({"simplex.shx", "DejaVuSans.ttf"}, [&](bool) { ++calls; });
    KyDraw::LoadFonts({}, [&](bool) { ++calls; });
    EXPECT_EQ(calls, 0);
}
