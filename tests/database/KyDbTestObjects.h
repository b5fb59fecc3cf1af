#pragma once

#include <cstdint>

#include "KcApDocument.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbObject.h"
#include "KyDocBase.h"
#include "KyEngineFixture.h"
#include "KyIdList.h"
#include "KySystemEventManager.h"
#include "KySystemEventReactor.h"
#include "KyTestViews.h"

// A database object with one value and one owned reference, filed after the
// base fields, and counters of the notifications it receives.
class KyTestObject : public KcDbObject
{
    KCRX_DECLARE_MEMBERS(KyTestObject);

public:
    KyTestObject() { ++s_alive; }
    ~KyTestObject() override { --s_alive; }

    int32_t value() const { return m_value; }
    void setValue(int32_t value)
    {
        assertWriteEnabled();
        m_value = value;
    }
    KcDbObjectId reference() const { return m_reference; }
    void setReference(const KcDbObjectId& id)
    {
        assertWriteEnabled();
        m_reference = id;
    }

    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
    void OnObjectCloseEvent() override { ++closeEvents; }
    void objectClose(const KcDbObject*) override { ++objectCloses; }

    int closeEvents = 0;
    int objectCloses = 0;
    // Test objects alive in the process.
    static int s_alive;
    // While set, reading the fields fails with 3 after the base fields.
    static bool s_refuseReads;

private:
    int32_t m_value = 0;
    KcDbObjectId m_reference;
};

// A document that owns nothing: the engine document and a file name.
class KyTestDocument : public KcApDocument
{
public:
    explicit KyTestDocument(KcDbDatabase* database) : m_database(database) {}
    KyDocArx* arxDoc() const override { return nullptr; }
    KyDocBase* GetDocBase() const override { return const_cast<KyTestDocBase*>(&m_docBase); }
    KcDbDatabase* database() const override { return m_database; }
    const char* name() const override { return m_name.c_str(); }
    void setName(const char* name) override { m_name = name ? name : ""; }

private:
    KyTestDocBase m_docBase{nullptr};
    KcDbDatabase* m_database;
    KyStringA m_name;
};

// Counts the database-modified events of the system-event manager.
class KyModifyCounter : public KySystemEventReactor
{
public:
    KyModifyCounter() { KySystemEventManager::getInstance()->RegisterReactor(this); }
    ~KyModifyCounter() override { KySystemEventManager::getInstance()->RemoveReactor(this); }
    void databaseModify(KyDocBase* doc) override
    {
        ++count;
        lastDoc = doc;
    }
    int count = 0;
    KyDocBase* lastDoc = nullptr;
};

// A started engine with the test object class registered.
class DatabaseTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        KyTestObject::rxInit(nullptr, -2, nullptr, false, 1);
    }

    // A new test object added to the database and closed again.
    KcDbObjectId addClosed(KcDbDatabase& database, int32_t value = 0)
    {
        auto* object = new KyTestObject();
        object->setValue(value);
        KcDbObjectId id;
        EXPECT_EQ(database.addKcDbObject(id, object), Kcad::eOk);
        object->close();
        return id;
    }
};
