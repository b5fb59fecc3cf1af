/*
 * Temporarily recolours a drawing and records each change so that DoRestore can put the old
 * colours back. Do gives every layer the new colour; it then recolours entities in every block
 * other than the current space, where ByLayer and ByBlock entities keep their colour, and finally
 * every entity of the current space. DoEntity recolours only the given entities. Records hold
 * layer colours, entity colours (including attributes and proxy pieces) and MText contents whose
 * inline colour codes were removed. recordDatabase ties them all to the first database touched and
 * to its count at that moment. DoRestore writes back only while that count is unchanged; it then
 * clears everything, as the destructor does when asked.
 */
#include "KyTempModifyColorImp.h"

#include <list>
#include <memory>
#include <vector>

#include "KcDbBlockReference.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbDimension.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbMText.h"
#include "KcDbMTextImp.h"
#include "KcDbObjectIterator.h"
#include "KcDbProxyEntity.h"
#include "KcDbProxyEntityImp.h"
#include "KcDbSymbolTable.h"
#include "KcDbSymbolTableIterator.h"

namespace
{
// The colour a change paints with when the host gives none.
constexpr uint16_t kDefaultColorIndex = 7;

// A null colour yields index 7.
KcCmColor colorOrDefault(const KcCmColor* color)
{
    if (color)
        return *color;
    KcCmColor fallback;
    fallback.setColorIndex(kDefaultColorIndex);
    return fallback;
}

// A pointer to a member function, so one helper can read either the layer table or the block
// table.
typedef Kcad::ErrorStatus (KcDbDatabase::*TableOpener)(KcDbSymbolTable*&, KcDb::OpenMode);

// The records of one of the database's tables, from the start, erased ones
// skipped; false when the table or its iterator cannot be had.
bool tableRecordIds(KcDbDatabase* database, TableOpener open, std::vector<KcDbObjectId>& ids)
{
    KcDbSymbolTable* table = nullptr;
    if ((database->*open)(table, KcDb::kForRead) != Kcad::eOk || !table)
        return false;
    KcDbSymbolTableIterator* walk = nullptr;
    // Owned even when null; the loop is skipped when there is no iterator, and the function
    // returns false with nothing added.
    const bool walked = table->newIterator(walk) == Kcad::eOk && walk;
    std::unique_ptr<KcDbSymbolTableIterator> owned(walk);
    for (; walked && !walk->done(); walk->step()) {
        KcDbObjectId id;
        if (walk->getRecordId(id) == Kcad::eOk)
            ids.push_back(id);
    }
    // The iterator is released before its table is closed.
    owned.reset();
    table->close();
    return walked;
}

bool isInheritedColor(const KcCmColor& color)
{
    return color.isByLayer() || color.isByBlock();
}

// Dimensions keep their block as it is drawn when their colour changes.
void keepDimensionBlock(KcDbEntity* entity)
{
    // The cast gives null for non-dimensions, which are then left alone.
    if (KcDbDimension* dimension = KcDbDimension::cast(entity))
        dimension->SetUpDimBlock(false);
}
} // namespace

KyTempModifyColorImp::~KyTempModifyColorImp()
{
    // The flag comes from the latest Do or DoEntity call.
    if (restoreOnDestroy)
        DoRestore();
}

bool KyTempModifyColorImp::Do(KcDbDatabase* target, bool restoreOnDestroyFlag, const KcCmColor* color)
{
    // Refused before the earlier records go, so that a bad call loses nothing.
    if (!target)
        return false;
    std::vector<KcDbObjectId> layerIds;
    if (!tableRecordIds(target, &KcDbDatabase::getLayerTable, layerIds))
        return false;
    // Records from an earlier call are dropped without being restored.
    ClearRestoreData();
    restoreOnDestroy = restoreOnDestroyFlag;
    const KcCmColor newColor = colorOrDefault(color);

    for (const KcDbObjectId& id : layerIds) {
        KcDbObjectPointer<KcDbLayerTableRecord> layer(id, KcDb::kForWrite);
        // A layer that cannot be opened for write is neither recorded nor changed.
        if (layer.m_openStatus != Kcad::eOk)
            continue;
        // The old colour is recorded before the new one is set, so DoRestore can undo exactly what
        // changed.
        layerColors.push_back({id, layer.m_pObject->color()});
        layer.m_pObject->setColor(newColor);
    }
    // Recorded before the blocks are walked, so that the layers can be put
    // back even when the block table fails.
    recordDatabase(target);

    std::vector<KcDbObjectId> blockIds;
    if (!tableRecordIds(target, &KcDbDatabase::getBlockTable, blockIds))
        return false;
    // Inside block definitions inherited colours stay: the references take
    // the new colour and pass it on.
    const KcDbObjectId currentSpace = target->currentSpaceId();
    for (const KcDbObjectId& id : blockIds)
        if (id != currentSpace)
            DoBlkRecord(id, newColor, true);
    // The current space passes false, so even its ByLayer and ByBlock entities take the new
    // colour.
    DoBlkRecord(currentSpace, newColor, false);
    // True only when at least one layer or entity colour was recorded.
    return !layerColors.empty() || !entityColors.empty();
}

void KyTempModifyColorImp::DoEntity(const KcArray<KcDbObjectId>& ids, bool restoreOnDestroyFlag,
                                    const KcCmColor* color)
{
    // Earlier records are kept, and these changes are added to them.
    restoreOnDestroy = restoreOnDestroyFlag;
    const KcCmColor newColor = colorOrDefault(color);
    for (int32_t i = 0; i < ids.length(); ++i)
        ModifyEntityColor(ids.at(i), newColor, false);
}

void KyTempModifyColorImp::DoRestore()
{
    // With no recorded database, or with a count different from the one recorded at the first
    // change, nothing is written back; the records are still cleared.
    if (database && database->getImpDatabase()->getCount() == databaseCount) {
        for (const stuIdColor& record : layerColors) {
            KcDbObjectPointer<KcDbLayerTableRecord> layer(record.id, KcDb::kForWrite);
            if (layer.m_openStatus == Kcad::eOk)
                layer.m_pObject->setColor(record.color);
        }
        // Newest first: an entity recoloured twice ends with the colour it
        // had before the first change.
        for (auto record = entityColors.rbegin(); record != entityColors.rend(); ++record) {
            KcDbObjectPointer<KcDbEntity> entity(record->id, KcDb::kForWrite);
            if (entity.m_openStatus != Kcad::eOk)
                continue;
            entity.m_pObject->setColor(record->color, true);
            keepDimensionBlock(entity.m_pObject);
        }
        for (auto record = mtextContents.rbegin(); record != mtextContents.rend(); ++record) {
            KcDbObjectPointer<KcDbMText> mtext(record->id, KcDb::kForWrite);
            if (mtext.m_openStatus == Kcad::eOk)
                mtext.m_pObject->setContents(record->contents.c_str());
        }
    }
    ClearRestoreData();
}

void KyTempModifyColorImp::ClearRestoreData()
{
    layerColors.clear();
    entityColors.clear();
    mtextContents.clear();
    database = nullptr;
    databaseCount = 0;
}

void KyTempModifyColorImp::DoBlkRecord(KcDbObjectId id, KcCmColor color, bool keepInherited)
{
    std::vector<KcDbObjectId> entityIds;
    {
        KcDbObjectPointer<KcDbBlockTableRecord> block(id, KcDb::kForRead);
        KcDbBlockTableRecordIterator* walk = nullptr;
        // A block that cannot be opened or walked is skipped silently.
        if (block.m_openStatus != Kcad::eOk || block.m_pObject->newIterator(walk) != Kcad::eOk || !walk)
            return;
        std::unique_ptr<KcDbBlockTableRecordIterator> owned(walk);
        for (; !walk->done(); walk->step()) {
            KcDbObjectId entityId;
            if (walk->getEntityId(entityId) == Kcad::eOk)
                entityIds.push_back(entityId);
        }
    }
    for (const KcDbObjectId& entityId : entityIds)
        ModifyEntityColor(entityId, color, keepInherited);
}

void KyTempModifyColorImp::ModifyEntityColor(KcDbObjectId id, KcCmColor color, bool keepInherited)
{
    KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForWrite);
    if (entity.m_openStatus != Kcad::eOk)
        return;
    KcDbEntity* target = entity.m_pObject;
    recordDatabase(target->database());

    // An exact class match, so only plain block references have their attributes recoloured; this
    // happens before the inherited-colour check.
    if (target->isA() == KcDbBlockReference::desc()) {
        std::unique_ptr<KcDbObjectIterator> attributes(static_cast<KcDbBlockReference*>(target)->attributeIterator());
        if (attributes)
            attributes->start();
        for (; attributes && !attributes->done(); attributes->step()) {
            KcDbObjectPointer<KcDbEntity> attribute(attributes->objectId(), KcDb::kForWrite);
            if (attribute.m_openStatus != Kcad::eOk)
                continue;
            entityColors.push_back({attribute.m_pObject->objectId(), attribute.m_pObject->color()});
            attribute.m_pObject->setColor(color, true);
        }
    }
    if (target->isA() == KcDbMText::desc()) {
        auto* mtext = static_cast<KcDbMText*>(target);
        const KyStringA contents(mtext->contents());
        KyStringA plain;
        // Contents are replaced and the original saved only when ModifyMtextColor reports a
        // change; the original text is what DoRestore sets back.
        if (KcDbMTextImp::ModifyMtextColor(contents.c_str(), plain)) {
            mtext->setContents(plain.c_str());
            mtextContents.push_back({id, contents});
        }
    }
    // A proxy shows its pieces, so it takes the colour wherever it is.
    if (keepInherited && target->isA() != KcDbProxyEntity::desc() && isInheritedColor(target->color()))
        return;
    if (KcDbProxyEntity* proxy = KcDbProxyEntity::cast(target)) {
        // The pieces' colours are kept first, so that restoring, newest
        // first, gives them back after the proxy's own.
        recordPieceColors(proxy);
        entityColors.push_back({id, target->color()});
        target->setColor(color, true);
        proxy->setSubEntityColor(color);
    } else {
        entityColors.push_back({id, target->color()});
        target->setColor(color, true);
    }
    keepDimensionBlock(target);
}

// Pieces are opened only to read their colours, which setSubEntityColor then changes through the
// proxy.
void KyTempModifyColorImp::recordPieceColors(KcDbProxyEntity* proxy)
{
    std::list<KcDbObjectId> pieces;
    proxy->getProxyEntityImp()->GetEnttityIds(pieces);
    for (const KcDbObjectId& piece : pieces) {
        KcDbObjectPointer<KcDbEntity> entity(piece, KcDb::kForRead);
        if (entity.m_openStatus == Kcad::eOk)
            entityColors.push_back({piece, entity.m_pObject->color()});
    }
}

void KyTempModifyColorImp::recordDatabase(KcDbDatabase* owner)
{
    // Only the first database is kept, with its count at that moment.
    if (database || !owner)
        return;
    database = owner;
    databaseCount = owner->getImpDatabase()->getCount();
}
