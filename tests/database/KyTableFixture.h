#pragma once

#include "KcDbDwgFilerImplement.h"
#include "KcDbLayerTable.h"
#include "KcDbLinetypeTable.h"
#include "KcDbRegAppTable.h"
#include "KcDbTextStyleTable.h"
#include "KcDbViewportTable.h"
#include "KyDrawingFixture.h"

// Files `source` through an in-memory filer of `type` into `target`; the
// status of reading.
inline Kcad::ErrorStatus fileThrough(KcDb::FilerType type, const KcDbObject& source, KcDbObject& target)
{
    KcDbDwgFilerImplement filer(type, KcDb::kKyEntityFileVersionCurrent);
    const Kcad::ErrorStatus written = source.dwgOut(&filer);
    if (written != Kcad::eOk)
        return written;
    filer.seek(0, 0);
    return target.dwgIn(&filer);
}

// The drawing with empty layer, linetype, text style, viewport and
// registered application tables placed as the database's fixed ids.
class TablesTest : public DrawingTest
{
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        KcDbDatabaseImp* imp = database->getImpDatabase();
        imp->setLayerTableId(addTable(new KcDbLayerTable()));
        imp->setLinetypeTableId(addTable(new KcDbLinetypeTable()));
        imp->setTextStyleTableId(addTable(new KcDbTextStyleTable()));
        imp->setViewportTableId(addTable(new KcDbViewportTable()));
        imp->setRegAppTableId(addTable(new KcDbRegAppTable()));
    }

    KcDbObjectId addTable(KcDbSymbolTable* table)
    {
        KcDbObjectId id;
        EXPECT_EQ(database->addKcDbObject(id, table), Kcad::eOk);
        table->close();
        return id;
    }

    // Adds `record` under `name` to the table of `Table` and closes it.
    template <class Table, class Record>
    KcDbObjectId addRecord(const char* name, Record* record)
    {
        record->setName(name);
        KcDbSymbolTablePointer<Table> table(database.get(), KcDb::kForWrite);
        EXPECT_EQ(table.m_openStatus, Kcad::eOk);
        KcDbObjectId id;
        EXPECT_EQ(table.m_pObject->add(id, record), Kcad::eOk);
        record->close();
        return id;
    }
};
