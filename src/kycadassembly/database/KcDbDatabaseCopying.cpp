/*
 * Copies between databases. insert, the two wblock forms and merge forward to KyCopyOperations and
 * turn its boolean result into eOk or eInvalidInput. GetAllLayoutBlockRecordId collects the block
 * record of each layout that opens.
 */
#include "KcDbDatabase.h"

#include <memory>

#include "KcDbDictionary.h"
#include "KcDbLayout.h"
#include "KcDbObjectPointer.h"
#include "database/KyCopyOperations.h"

namespace
{
Kcad::ErrorStatus statusOf(bool succeeded)
{
    return succeeded ? Kcad::eOk : Kcad::eInvalidInput;
}
} // namespace

Kcad::ErrorStatus KcDbDatabase::insert(KcDbObjectId& blockId, const char* name, KcDbDatabase* source, bool redefine,
                                       KcDbDatabaseInsertResult* result)
{
    return statusOf(KyCopyOperations::insert(this, blockId, name, source, redefine, result));
}

Kcad::ErrorStatus KcDbDatabase::wblock(KcDbDatabase*& destination, const KcArray<KcDbObjectId>& ids,
                                       const KcGePoint3d& base, KyJsonParamValue* parameters)
{
    // Copying into itself is refused before anything changes.
    if (destination == this)
        return Kcad::eInvalidInput;
    // A database made here is handed back through the reference and belongs to the caller. It
    // stays there even if the copy fails.
    if (!destination)
        destination = new KcDbDatabase();
    // The insertion base is set before the entities are copied.
    destination->setInsbase(base);
    return statusOf(KyCopyOperations::wblockSelection(this, destination, ids, parameters));
}

Kcad::ErrorStatus KcDbDatabase::wblock(KcDbDatabase*& destination, KcDbObjectId block, KyJsonParamValue* parameters)
{
    if (destination == this)
        return Kcad::eInvalidInput;
    if (!destination)
        destination = new KcDbDatabase();
    return statusOf(KyCopyOperations::wblockBlock(this, destination, block, parameters));
}

Kcad::ErrorStatus KcDbDatabase::Marge(KcDbDatabase* source, KcGeMatrix3d* transform,
                                      std::vector<KyStringA>* layerNames)
{
    return statusOf(KyCopyOperations::merge(this, source, transform, layerNames));
}

bool KcDbDatabase::GetAllLayoutBlockRecordId(std::set<KcDbObjectId>& ids)
{
    KcDbDictionary* layouts = nullptr;
    if (getLayoutDictionary(layouts, KcDb::kForRead) != Kcad::eOk || !layouts)
        return false;
    // unique_ptr deletes the iterator on every return path.
    const std::unique_ptr<KcDbDictionaryIterator> entries(layouts->newIterator());
    for (; entries && !entries->done(); entries->next()) {
        KcDbObjectPointer<KcDbLayout> layout(entries->objectId(), KcDb::kForRead);
        // Layouts that fail to open are skipped, and the result is still true.
        if (layout.m_openStatus == Kcad::eOk)
            ids.insert(layout.m_pObject->getBlockTableRecordId());
    }
    layouts->close();
    return true;
}
