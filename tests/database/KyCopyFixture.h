#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KcDbAttribute.h"
#include "KcDbBlockReference.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbDatabase.h"
#include "KcDbDictionary.h"
#include "KcDbEntity.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLayout.h"
#include "KcDbLine.h"
#include "KcDbLinetypeTable.h"
#include "KcDbLinetypeTableRecord.h"
#include "KcDbObjectPointer.h"
#include "KcDbRasterImageDef.h"
#include "KcDbSymbolTableImp.h"
#include "KcDbText.h"
#include "KcDbTextStyleTable.h"
#include "KcDbTextStyleTableRecord.h"
#include "KrxDbgUtils.h"
#include "KyDbTestObjects.h"
#include "KyDrawingFixture.h"
#include "KyIdListDirectObject.h"
#include "KyUndo.h"

// An entity that points at one object, the way a raster image points at its
// image definition (a hard pointer).
class KyPointingEntity : public KcDbEntity
{
    KCRX_DECLARE_MEMBERS(KyPointingEntity);

public:
    KcDbObjectId target() const { return m_target; }
    void setTarget(const KcDbObjectId& id)
    {
        assertWriteEnabled();
        m_target = id;
    }

    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;

private:
    KcDbObjectId m_target;
};

// Two default drawings, `source` and `destination`, and the means to fill
// and read them. Each helper closes what it opened.
class CopyTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        KyPointingEntity::rxInit(nullptr, -2, nullptr, false, 1);
        source.reset(new KcDbDatabase());
        destination.reset(new KcDbDatabase());
    }
    void TearDown() override
    {
        destination.reset();
        source.reset();
        DatabaseTest::TearDown();
    }

    // Records of the named kind, added under `name` and closed.
    KcDbObjectId addLayer(KcDbDatabase& db, const char* name, int colorIndex = 7)
    {
        auto* layer = new KcDbLayerTableRecord();
        KcCmColor color;
        color.setColorIndex(uint16_t(colorIndex));
        layer->setColor(color);
        return addSymbolRecord<KcDbLayerTable>(&db, name, layer);
    }
    KcDbObjectId addLinetype(KcDbDatabase& db, const char* name)
    {
        return addSymbolRecord<KcDbLinetypeTable>(&db, name, new KcDbLinetypeTableRecord());
    }
    KcDbObjectId addTextStyle(KcDbDatabase& db, const char* name)
    {
        return addSymbolRecord<KcDbTextStyleTable>(&db, name, new KcDbTextStyleTableRecord());
    }
    KcDbObjectId addBlock(KcDbDatabase& db, const char* name)
    {
        return addSymbolRecord<KcDbBlockTable>(&db, name, new KcDbBlockTableRecord());
    }
    // A line from (x, 0) to (x, 1), on `layer` when it is given.
    KcDbObjectId addLine(const KcDbObjectId& blockId, double x, const KcDbObjectId& layer = KcDbObjectId::kNull)
    {
        auto* line = new KcDbLine(KcGePoint3d(x, 0, 0), KcGePoint3d(x, 1, 0));
        if (!layer.isNull())
            line->setLayer(layer);
        return appendTo(blockId, line);
    }
    KcDbObjectId addReference(const KcDbObjectId& ownerId, const KcDbObjectId& blockId, double x = 0.0)
    {
        return appendTo(ownerId, new KcDbBlockReference(KcGePoint3d(x, 0, 0), blockId));
    }
    // A paper space of its own layout; its block's id.
    KcDbObjectId addPaperSpace(KcDbDatabase& db, const char* name)
    {
        const KcDbObjectId block = addBlock(db, name);
        KcDbDictionary* layouts = nullptr;
        EXPECT_EQ(db.getLayoutDictionary(layouts, KcDb::kForWrite), Kcad::eOk);
        auto* layout = new KcDbLayout();
        KcDbObjectId id;
        EXPECT_EQ(layouts->setAt(name, layout, id), Kcad::eOk);
        layout->setBlockTableRecordId(block);
        layout->close();
        layouts->close();
        return block;
    }
    // An image definition stored under `key` in the drawing's image dictionary.
    KcDbObjectId addImageDefinition(KcDbDatabase& db, const char* key)
    {
        KcDbObjectPointer<KcDbDictionary> images(KrxDbgUtils::getImageDict(&db, true), KcDb::kForWrite);
        EXPECT_EQ(images.m_openStatus, Kcad::eOk);
        auto* definition = new KcDbRasterImageDef();
        KcDbObjectId id;
        EXPECT_EQ(images.m_pObject->setAt(key, definition, id), Kcad::eOk);
        definition->close();
        return id;
    }
    // An attribute with `text`, on `layer` when it is given, attached to the reference.
    KcDbObjectId addAttribute(const KcDbObjectId& referenceId, const char* text,
                              const KcDbObjectId& layer = KcDbObjectId::kNull)
    {
        KcDbObjectPointer<KcDbBlockReference> reference(referenceId, KcDb::kForWrite);
        EXPECT_EQ(reference.m_openStatus, Kcad::eOk);
        auto* attribute = new KcDbAttribute(KcGePoint3d(0, 0, 0), text, "TAG", KcDbObjectId::kNull);
        if (!layer.isNull())
            attribute->setLayer(layer);
        EXPECT_EQ(reference.m_pObject->appendAttribute(attribute), Kcad::eOk);
        const KcDbObjectId id = attribute->objectId();
        attribute->close();
        return id;
    }
    // The texts of the reference's attributes, in list order.
    std::vector<std::string> attributeTexts(const KcDbObjectId& referenceId);
    KcDbObjectId addPointing(const KcDbObjectId& blockId, const KcDbObjectId& target)
    {
        auto* entity = new KyPointingEntity();
        entity->setTarget(target);
        return appendTo(blockId, entity);
    }

    // The record named `name` of the table `Table`, erased ones included; null when none.
    template <class Table>
    KcDbObjectId recordNamed(KcDbDatabase& db, const char* name)
    {
        KcDbSymbolTablePointer<Table> table(&db, KcDb::kForRead);
        KcDbObjectId id;
        if (table.m_openStatus != Kcad::eOk || table.m_pObject->getAt(name, id, true) != Kcad::eOk)
            id.setNull();
        return id;
    }
    KcDbObjectId blockNamed(KcDbDatabase& db, const char* name) { return recordNamed<KcDbBlockTable>(db, name); }
    // The names of the drawing's live blocks.
    std::vector<std::string> blockNames(KcDbDatabase& db)
    {
        std::vector<std::string> names;
        KcDbSymbolTablePointer<KcDbBlockTable> table(&db, KcDb::kForRead);
        for (const auto& entry : table.m_pObject->getbSymbolTableImp()->nameMap())
            if (!KyIdList::IsNullOrErased(entry.second))
                names.push_back(entry.first.c_str());
        return names;
    }
    // The live entities of a block, oldest first.
    std::vector<KcDbObjectId> entitiesOf(const KcDbObjectId& blockId)
    {
        std::vector<KcDbObjectId> ids;
        KcDbObjectPointer<KcDbBlockTableRecord> block(blockId, KcDb::kForRead, true);
        if (block.m_openStatus != Kcad::eOk)
            return ids;
        KcDbBlockTableRecordIterator* iterator = nullptr;
        block.m_pObject->newIterator(iterator, false, true);
        for (; iterator && !iterator->done(); iterator->step(false, true)) {
            KcDbObjectId id;
            iterator->getEntityId(id);
            ids.push_back(id);
        }
        delete iterator;
        return ids;
    }
    // The object `id` names, read without opening it.
    template <class T>
    T* peek(const KcDbObjectId& id)
    {
        return T::cast(KyIdList::GetObjectPointer(id));
    }
    // The start X of every line of the block, in block order.
    std::vector<double> lineXs(const KcDbObjectId& blockId)
    {
        std::vector<double> xs;
        for (const KcDbObjectId& id : entitiesOf(blockId))
            if (const KcDbLine* line = peek<KcDbLine>(id))
                xs.push_back(line->startPoint().x);
        return xs;
    }
    // The databases of every object an entity refers to through its
    // filed references; a null reference gives a null database.
    std::vector<KcDbDatabase*> referencedDatabases(const KcDbObjectId& id);

    // Units in the destination's undo store.
    size_t undoUnits() { return destination->undoController()->UndoUnits().size(); }

    std::unique_ptr<KcDbDatabase> source;
    std::unique_ptr<KcDbDatabase> destination;
};
