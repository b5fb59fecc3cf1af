#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbDatabaseReactor.h"
#include "KcDbEntity.h"
#include "KcDbLayout.h"
#include "KyDabebaseSystemVariable.h"
#include "KyDbTestObjects.h"
#include "KyDrawingFixture.h"
#include "KyFakeFilePlugins.h"
#include "KyNewLog.h"
#include "KyTestSupport.h"

// An entity with a fixed box.
class KyFilesBoxEntity : public KcDbEntity
{
public:
    KyFilesBoxEntity(const KcGePoint3d& low, const KcGePoint3d& high) : m_box(low, high) {}
    Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents, bool) const override
    {
        extents = m_box;
        return Kcad::eOk;
    }

private:
    KcDbExtents m_box;
};

// Counts databaseReInit and runs a check at that moment.
class KyReInitReactor : public KcDbDatabaseReactor
{
public:
    void databaseReInit() override
    {
        ++count;
        if (check)
            check();
    }
    int count = 0;
    std::function<void()> check;
};

// The log lines written while it lives, as (level word, text).
class CapturedLog
{
public:
    CapturedLog()
    {
        Ky::InitLog();
        Ky::setLogPath(m_folder.path(), "files_");
    }
    ~CapturedLog() { KyNewLog::stop(); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    // Stops the logger so that every queued line is in the file.
    std::vector<std::pair<std::string, std::string>> lines()
    {
        KyNewLog::stop();
        std::vector<std::pair<std::string, std::string>> result;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.path())) {
            const std::string text = fileContents(entry.path().string());
            size_t start = 0;
            while ((start = text.find('{', start)) != std::string::npos) {
                const size_t colon = text.find(':', start);
                const size_t close = text.find('}', start);
                const size_t end = text.find('\n', close);
                result.emplace_back(text.substr(start + 1, colon - start - 1),
                                    text.substr(close + 1, end == std::string::npos ? end : end - close - 1));
                start = close;
            }
        }
        return result;
    }

private:
    ScratchFolder m_folder;
};

// A block record of the database, found by name or added under that name;
// the block table too when the database has none yet.
inline KcDbObjectId ensureBlock(KcDbDatabase& database, const char* name)
{
    KcDbDatabaseImp* imp = database.getImpDatabase();
    if (imp->blockTableId().isNull()) {
        KcDbObjectId tableId;
        auto* table = new KcDbBlockTable();
        EXPECT_EQ(database.addKcDbObject(tableId, table), Kcad::eOk);
        table->close();
        imp->setBlockTableId(tableId);
    }
    KcDbObjectPointer<KcDbBlockTable> table(imp->blockTableId(), KcDb::kForWrite);
    EXPECT_EQ(table.m_openStatus, Kcad::eOk);
    KcDbObjectId id;
    if (table.m_pObject->getAt(name, id) == Kcad::eOk)
        return id;
    auto* record = new KcDbBlockTableRecord();
    record->setName(name);
    EXPECT_EQ(table.m_pObject->add(id, record), Kcad::eOk);
    record->close();
    return id;
}

// The current space; a database without a current layout gets "*Model_Space"
// and a layout showing it made current.
inline KcDbObjectId ensureCurrentSpace(KcDbDatabase& database)
{
    if (database.currentSpaceId().isValid())
        return database.currentSpaceId();
    const KcDbObjectId modelSpace = ensureBlock(database, "*Model_Space");
    auto* layout = new KcDbLayout();
    layout->setLayoutName("Model");
    layout->setBlockTableRecordId(modelSpace);
    KcDbObjectId layoutId;
    EXPECT_EQ(database.addKcDbObject(layoutId, layout), Kcad::eOk);
    layout->close();
    database.getImpDatabase()->SysVar()->SetCurLayoutId(layoutId);
    return modelSpace;
}

// A started engine and a database of a test document, modified and with both
// dirty flags set, as a drawing in use would be.
class DatabaseFilesTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        database.reset(new KcDbDatabase());
        document.reset(new KyTestDocument(database.get()));
        imp()->SetDocument(document.get());
        markInUse();
    }
    void TearDown() override
    {
        imp()->SetDocument(nullptr);
        database.reset();
        document.reset();
        EngineTest::TearDown();
    }

    KcDbDatabaseImp* imp() const { return database->getImpDatabase(); }
    void markInUse()
    {
        database->setModifyed(true);
        imp()->SetLayerState(true);
        imp()->SetLineTypeState(true);
    }
    // Not modified, dirty flags clear.
    void expectSettled() const
    {
        EXPECT_FALSE(database->isModifyed());
        EXPECT_FALSE(imp()->isDirtyLayerState());
        EXPECT_FALSE(imp()->isDirtyLineTypeState());
    }

    std::unique_ptr<KcDbDatabase> database;
    std::unique_ptr<KyTestDocument> document;
};
