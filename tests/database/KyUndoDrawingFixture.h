#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CKySysVar.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordImp.h"
#include "KcDbDatabase.h"
#include "KcDbEntity.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KcRxClass.h"
#include "KcDbUndoFiler.h"
#include "KyEngineFixture.h"
#include "KyIdList.h"
#include "KyIdListDirectObject.h"
#include "KyResbufUtils.h"
#include "KyUndo.h"
#include "resbuf.h"

// The bytes of an object's undo image: every node's type code and value, texts
// and byte chunks by their contents. Two objects in the same state give the
// same bytes.
inline std::string undoImageBytes(const KcDbObject& object)
{
    KcDbUndoFiler filer;
    EXPECT_EQ(object.dwgOut(&filer), Kcad::eOk);
    std::string bytes;
    for (const resbuf* rb = filer.GetData(); rb; rb = rb->next) {
        bytes.append(reinterpret_cast<const char*>(&rb->type), sizeof rb->type);
        const int kind = Ky::DXFToType(rb->type);
        if (kind == KyRb::kString || kind == KyRb::kDxf0 || kind == KyRb::kFilterOperator) {
            bytes.append(rb->value.string ? rb->value.string : "");
            bytes.push_back('\0');
        } else if (KyRb::isChunk(rb->type)) {
            bytes.append(reinterpret_cast<const char*>(&rb->value.chunk.clen), sizeof rb->value.chunk.clen);
            bytes.append(rb->value.chunk.buf, size_t(rb->value.chunk.clen));
        } else if (rb->type != KyRb::kTempObject) {
            // Nodes come zeroed from the C heap: bytes a value leaves are 0.
            bytes.append(reinterpret_cast<const char*>(&rb->value), sizeof rb->value);
        }
    }
    return bytes;
}

// The undo image bytes of the object `id` names (erased objects too); "" when
// it cannot be read.
inline std::string undoImageBytes(const KcDbObjectId& id)
{
    KyIdListDirectReadObject reader(id);
    return reader.object() && id.isValid() ? undoImageBytes(*reader.object()) : std::string();
}

// A real system variable of the drawing, read and set by name.
inline double sysVarReal(KcDbDatabase* database, const char* name)
{
    resbuf out{};
    EXPECT_EQ(CKySysVar::kcedGetVar(name, &out, database), KyRb::kNorm);
    return out.value.real;
}
inline void setSysVarReal(KcDbDatabase* database, const char* name, double value)
{
    resbuf in{};
    in.type = KyRb::kReal;
    in.value.real = value;
    EXPECT_EQ(CKySysVar::kcedSetVar(name, &in, database), KyRb::kNorm);
}

// A new default drawing with undo recording on. Commands mark the undo store
// as the command runner does: a mark named after each command before its
// changes, and the marks of the undo and redo commands themselves.
class UndoDrawingTest : public NewDrawingTest
{
protected:
    void SetUp() override
    {
        NewDrawingTest::SetUp();
        undo = database->undoController();
        undo->EnableRecordUndo(true);
        modelSpaceId = database->modelSpace();
    }

    void command(const char* name) { undo->InCmdFlag(name, 0); }
    void undoCommand()
    {
        command("U");
        undo->UndoCmd();
    }
    void redoCommand()
    {
        command("REDO");
        undo->RedoCmd();
    }

    // Opens the object for write as a `T`, hands it to `change` and closes it.
    template <class T, class Change>
    static void changeAs(const KcDbObjectId& id, Change change)
    {
        KcDbObject* object = nullptr;
        ASSERT_EQ(Ky::kcdbOpenKcDbObject(object, id, KcDb::kForWrite), Kcad::eOk);
        if (T* typed = T::cast(object))
            change(*typed);
        else
            ADD_FAILURE() << "not a " << T::desc()->name();
        object->close();
    }

    // The entity the tests draw with.
    static KcDbLine* newLine() { return new KcDbLine(KcGePoint3d(0.0, 0.0, 0.0), KcGePoint3d(10.0, 0.0, 0.0)); }

    // A new line with that colour index appended to model space and closed.
    KcDbObjectId appendLine(uint16_t colorIndex)
    {
        KcDbLine* line = newLine();
        line->setColorIndex(colorIndex);
        KcDbObjectPointer<KcDbBlockTableRecord> block(modelSpaceId, KcDb::kForWrite);
        if (block.m_openStatus != Kcad::eOk) {
            ADD_FAILURE() << "model space does not open";
            delete line;
            return KcDbObjectId::kNull;
        }
        KcDbObjectId id;
        EXPECT_EQ(block.m_pObject->appendAcDbEntity(id, line), Kcad::eOk);
        line->close();
        return id;
    }

    // The store of model space.
    KyIdList* modelSpaceStore() const
    {
        KyIdListDirectReadObject reader(modelSpaceId);
        return KcDbBlockTableRecord::cast(reader.object())->getBlockTableRecordImp()->GetIdList();
    }

    // The ids of a store's entries, newest first (erased objects included).
    static std::vector<KcDbObjectId> entriesOf(KyIdList* store)
    {
        std::vector<KcDbObjectId> ids;
        KyIdListCursor* cursor = store->NewIterator();
        for (KyIdListEntry* entry = cursor->store->First(); entry; entry = KyIdList::Next(entry))
            ids.push_back(entry->object ? entry->object->objectId() : KcDbObjectId::kNull);
        delete cursor;
        return ids;
    }

    // Whether the object is in the drawing: in its store and not erased.
    static bool isLive(const KcDbObjectId& id) { return id.isValid() && !KyIdList::IsNullOrErased(id); }

    KyUndo* undo = nullptr;
    KcDbObjectId modelSpaceId;
};
