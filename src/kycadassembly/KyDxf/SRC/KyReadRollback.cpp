/*
 * Undoes a refused DXF read. The constructor notes the database's current maximum handle as a
 * seed, along with its modified flag; an object whose handle is above the seed counts as added by
 * the read. During the read, keepLayer and keepGroupCodes save state that was already there,
 * before the first change to it. takeBack restores the group-code table and erases the added
 * entities in each block. It then takes added block and layer records out of their tables' name
 * maps before erasing them, restores kept layer states and resets the modified flag.
 */
#include "KyReadRollback.h"

#include <memory>

#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbObjectPointer.h"
#include "KcDbSymbolTableIterator.h"
#include "KyDxfData.h"

namespace
{
// Erases the object `id` names; it is open for nothing else.
template <class T> void rollbackErase(const KcDbObjectId& id)
{
    // An object that does not open for write is left as it is.
    KcDbObjectPointer<T> object(id, KcDb::kForWrite);
    if (object.m_openStatus == Kcad::eOk)
        object.m_pObject->erase(true);
}

// Takes the records out of the name map of the database's table and erases
// them: an erased record's name would still count, and a later read could
// not use it again.
template <class Table, class Record>
void rollbackRemoveRecords(KcDbDatabase* database, const std::vector<KcDbObjectId>& ids)
{
    // With nothing to remove, the table is not opened for write at all.
    if (ids.empty())
        return;
    {
        // The table pointer is scoped so the table is closed before each record is opened for
        // write below.
        KcDbSymbolTablePointer<Table> table(database, KcDb::kForWrite);
        if (table.m_openStatus != Kcad::eOk)
            return;
        for (const KcDbObjectId& id : ids)
            table.m_pObject->remove(id);
    }
    for (const KcDbObjectId& id : ids)
        rollbackErase<Record>(id);
}
} // namespace

KyReadRollback::KyReadRollback(KcDbDatabase* database) : m_database(database)
{
    // Without an implementation database the seed stays 0, and takeBack then restores only the
    // group codes.
    if (m_database && m_database->getImpDatabase()) {
        m_database->getImpDatabase()->GetCurrentMaxHandle(m_seed);
        m_modified = m_database->isModifyed();
    }
}

void KyReadRollback::keepLayer(const KcDbLayerTableRecord* layer)
{
    // Only the first call for a layer records its state, so the kept state is the one from before
    // the read's first change. Layers the read added are skipped, because takeBack erases them.
    if (!layer || isNew(layer) || m_layers.count(layer->objectId()) != 0)
        return;
    m_layers.emplace(layer->objectId(), LayerState{layer->isErased(), layer->isOff(), layer->isFrozen(),
                                                   layer->isLocked(), layer->color(), layer->lineWeight()});
}

void KyReadRollback::keepGroupCodes()
{
    if (m_keptGroupCodes)
        return;
    // A copy of the whole map is taken once, so codes recorded later in the read are not part of
    // what takeBack restores.
    m_groupCodes = KyDxfData::instance().fileGroupCodes();
    m_keptGroupCodes = true;
}

bool KyReadRollback::isNew(const KcDbObject* object) const
{
    KcDbHandle handle;
    // For example, with a seed of 0x200, an object with handle 0x201 counts as added and one with
    // 0x1F0 does not. An object whose handle cannot be read counts as not added.
    return object && object->getAcDbHandle(handle) == Kcad::eOk && handle.value() > m_seed;
}

void KyReadRollback::eraseNewEntities(const KcDbObjectId& blockId) const
{
    std::vector<KcDbObjectId> added;
    {
        KcDbObjectPointer<KcDbBlockTableRecord> block(blockId, KcDb::kForRead);
        KcDbBlockTableRecordIterator* iterator = nullptr;
        // A block that does not open, or gives no iterator, keeps its entities.
        if (block.m_openStatus != Kcad::eOk || block.m_pObject->newIterator(iterator) != Kcad::eOk || !iterator)
            return;
        // owned is destroyed before block, so the iterator is freed before the block closes.
        std::unique_ptr<KcDbBlockTableRecordIterator> owned(iterator);
        // Newest first: the read's entities come before every older one.
        for (; !iterator->done(); iterator->step()) {
            KcDbEntity* entity = nullptr;
            if (iterator->getEntity(entity, KcDb::kForRead) != Kcad::eOk || !entity)
                continue;
            const bool isAdded = isNew(entity);
            const KcDbObjectId id = entity->objectId();
            // Each entity is closed before the next step, so the erase below can open it for
            // write.
            entity->close();
            // The first entity that is not new ends the scan; this relies on the newest-first
            // order.
            if (!isAdded)
                break;
            added.push_back(id);
        }
    }
    // The erasing happens after the iterator and block are closed.
    for (const KcDbObjectId& id : added)
        rollbackErase<KcDbEntity>(id);
}

template <class Table, class Record>
std::vector<KcDbObjectId> KyReadRollback::records(std::vector<KcDbObjectId>& added) const
{
    std::vector<KcDbObjectId> ids;
    KcDbSymbolTablePointer<Table> table(m_database, KcDb::kForRead);
    if (table.m_openStatus != Kcad::eOk)
        return ids;
    const KcDbSymbolTable* common = table.m_pObject;
    KcDbSymbolTableIterator* iterator = nullptr;
    if (common->newIterator(iterator) != Kcad::eOk || !iterator)
        return ids;
    std::unique_ptr<KcDbSymbolTableIterator> owned(iterator);
    // Every record id is returned, not only the new ones, so takeBackBlocks also clears the read's
    // entities out of blocks that were already there.
    for (; !iterator->done(); iterator->step()) {
        KcDbObjectId id;
        if (iterator->getRecordId(id) != Kcad::eOk)
            continue;
        ids.push_back(id);
        // A record that does not open is listed in ids but never in added.
        KcDbObjectPointer<Record> record(id, KcDb::kForRead);
        if (record.m_openStatus == Kcad::eOk && isNew(record.m_pObject))
            added.push_back(id);
    }
    return ids;
}

void KyReadRollback::takeBackBlocks() const
{
    std::vector<KcDbObjectId> added;
    // Entities are erased from every block first, and only then are the added block records
    // removed. A block that was already there therefore loses just the read's entities.
    for (const KcDbObjectId& id : records<KcDbBlockTable, KcDbBlockTableRecord>(added))
        eraseNewEntities(id);
    rollbackRemoveRecords<KcDbBlockTable, KcDbBlockTableRecord>(m_database, added);
}

void KyReadRollback::takeBackLayers() const
{
    std::vector<KcDbObjectId> added;
    // The list of all layer ids is not needed here; only the added layers are taken away.
    records<KcDbLayerTable, KcDbLayerTableRecord>(added);
    rollbackRemoveRecords<KcDbLayerTable, KcDbLayerTableRecord>(m_database, added);
    for (const auto& kept : m_layers) {
        KcDbObjectPointer<KcDbLayerTableRecord> layer(kept.first, KcDb::kForWrite, true);
        if (layer.m_openStatus != Kcad::eOk)
            continue;
        const LayerState& state = kept.second;
        // Colour, off, frozen, locked and lineweight go back to what keepLayer saw first.
        layer.m_pObject->setColor(state.color);
        layer.m_pObject->setIsOff(state.off);
        layer.m_pObject->setIsFrozen(state.frozen);
        layer.m_pObject->setIsLocked(state.locked);
        layer.m_pObject->setLineWeight(state.lineWeight);
        // Only a layer kept as erased is erased here; the erased flag of any other layer is not
        // changed.
        if (state.erased)
            layer.m_pObject->erase(true);
    }
}

void KyReadRollback::takeBack()
{
    // Group codes are restored even without a database, since they live in the plug-in's KyDxfData
    // table rather than in the drawing.
    if (m_keptGroupCodes)
        KyDxfData::instance().setFileGroupCodes(m_groupCodes);
    if (!m_database || !m_database->getImpDatabase())
        return;
    takeBackBlocks();
    takeBackLayers();
    // This is set last, after every erasure above, so the flag ends as it was when the rollback
    // was made.
    m_database->setModifyed(m_modified);
}
