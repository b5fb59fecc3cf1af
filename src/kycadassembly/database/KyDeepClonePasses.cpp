// The passes that insert, merge and wblock share (KyDeepClone, see
// KyDeepClonePasses.h), and KyCloneRun, the one run they work in: the
// block pass decides which destination block receives each source block,
// the entity pass clones the entities, the referenced-block pass places the
// blocks the copies refer to, then the symbol-table passes (layers, text
// styles, linetypes, dimension styles) and the image-definition pass. The
// operations that order them live in KyCopyOperations.cpp.
//
// A copy is pending in the mapping until a pass places it; the run's end
// deletes every copy never placed, then translates the placed copies'
// references, so no path leaks a copy or leaves a stale id. A record whose
// name the destination has (erased ones included, then un-erased) wins
// over the copy; an anonymous block arrives under a fresh "*U" name.
// Tables are walked in name order.
#include "database/KyDeepClonePasses.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "KcApDocument.h"
#include "KcDbBlockReference.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseInsertResult.h"
#include "KcDbDictionary.h"
#include "KcDbEntity.h"
#include "KcDbObjectImp.h"
#include "KcDbObjectPointer.h"
#include "KcDbRasterImageDef.h"
#include "KcDbSymbolTable.h"
#include "KcDbSymbolTableImp.h"
#include "KcDbSymbolTableRecord.h"
#include "KcRxClass.h"
#include "KrxDbgUtils.h"
#include "KyDocBase.h"
#include "KyIdList.h"
#include "KyViewArx.h"

namespace
{
const char kAnonymousBlockPrefix[] = "*U";

// The ids of the table's records that are not erased, in name order. Read
// from the name map, so a caller's live iterator of the table does not
// stand in the way.
std::vector<KcDbObjectId> liveRecordIds(const KcDbSymbolTable& table)
{
    std::vector<KcDbObjectId> ids;
    for (const auto& entry : table.getbSymbolTableImp()->nameMap())
        if (!KyIdList::IsNullOrErased(entry.second))
            ids.push_back(entry.second);
    return ids;
}

// Calls `visit` with every live block of the table that opens, its record
// open for read and its name, in name order.
void forEachLiveBlock(const KcDbBlockTable& table,
                      const std::function<void(const KcDbObjectId& id, const KcDbBlockTableRecord& record,
                                               const KyStringA& name)>& visit)
{
    for (const KcDbObjectId& id : liveRecordIds(table)) {
        KcDbObjectPointer<KcDbBlockTableRecord> record(id, KcDb::kForRead);
        if (record.m_openStatus != Kcad::eOk)
            continue;
        KyStringA name;
        record.m_pObject->getName(name);
        visit(id, *record.m_pObject, name);
    }
}

// The entry of `sourceId` when it holds a copy that still waits for its place.
KcDbCloneIdPair* unplacedEntry(KcDbCloneIdMapping& mapping, const KcDbObjectId& sourceId)
{
    const auto found = mapping.pairs().find(sourceId);
    if (found == mapping.pairs().end())
        return nullptr;
    KcDbCloneIdPair& pair = found->second;
    if (!pair.pendingClone() || pair.cloneId().isValid())
        return nullptr;
    return &pair;
}

// The copy of the entry is dropped; the entry keeps the clone id it is given.
void dropPendingClone(KcDbCloneIdMapping& mapping, KcDbCloneIdPair& pair, const KcDbObjectId& cloneId)
{
    delete pair.pendingClone();
    mapping.change(KcDbCloneIdPair(pair.sourceId(), cloneId));
}

// Un-erases the record `id` (opened for write, erased included): true when it opened.
bool unerase(const KcDbObjectId& id)
{
    KcDbObjectPointer<KcDbObject> record(id, KcDb::kForWrite, true);
    if (record.m_openStatus != Kcad::eOk)
        return false;
    record.m_pObject->erase(false);
    return true;
}

// Adds a copy of `source` named `name` to `table`; its id, or null when the
// table refuses it.
KcDbObjectId addBlockClone(KcDbBlockTable& table, const KcDbBlockTableRecord& source, const KyStringA& name)
{
    KcDbBlockTableRecord* copy = KcDbBlockTableRecord::cast(source.clone());
    if (!copy)
        return KcDbObjectId::kNull;
    copy->setName(name.c_str());
    KcDbObjectId id;
    if (table.add(id, copy) != Kcad::eOk) {
        delete copy;
        return KcDbObjectId::kNull;
    }
    copy->close();
    return id;
}

// Erases every entity of the block, erased ones included.
void eraseEntities(KcDbBlockTableRecord& block)
{
    KcDbBlockTableRecordIterator* iterator = nullptr;
    if (block.newIterator(iterator, true, false) != Kcad::eOk || !iterator)
        return;
    std::vector<KcDbObjectId> ids;
    for (; !iterator->done(); iterator->step(true, false)) {
        KcDbObjectId id;
        if (iterator->getEntityId(id) == Kcad::eOk)
            ids.push_back(id);
    }
    delete iterator;
    for (const KcDbObjectId& id : ids) {
        KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForWrite, true);
        if (entity.m_openStatus == Kcad::eOk)
            entity.m_pObject->erase(true);
    }
}

// A block copy `pending` (any other object is left alone) whose anonymous
// name `table` already has (erased records included) takes a fresh "*U" name.
void renameTakenAnonymousBlock(const KcDbBlockTable& table, KcDbObject* pending, uint32_t& anonymousCounter)
{
    KcDbBlockTableRecord* block = KcDbBlockTableRecord::cast(pending);
    if (!block)
        return;
    KyStringA name;
    block->getName(name);
    KcDbObjectId present;
    if (!KcDbSymbolTableImp::isAnonymityName(name.c_str()) || table.getAt(name.c_str(), present, true) != Kcad::eOk)
        return;
    block->setName(table.getbSymbolTableImp()->createAnonymityName(kAnonymousBlockPrefix, &anonymousCounter).c_str());
}

// What becomes of the destination block of one source block.
struct BlockTarget
{
    KcDbObjectId id;
    // The source's model space, whose destination decides the run's success.
    bool modelSpace = false;
    bool copyEntities = false;
    bool emptyFirst = false;
    bool takeInsertBase = false;
};

// The destination of the source block `name` under the block pass's rules.
BlockTarget targetOf(KyCloneRun& run, KcDbBlockTable& destination, const KcDbBlockTableRecord& source,
                     const KcDbObjectId& sourceId, const KyStringA& name, const std::set<KcDbObjectId>& sourceLayouts,
                     const std::set<KcDbObjectId>& destinationLayouts, uint32_t& anonymousCounter)
{
    KcDbCloneOperation& operation = run.operation;
    BlockTarget target;
    if (operation.deepCloneType == KcDb::kDcMerge && sourceId == operation.sourceDatabase->modelSpace()) {
        target.id = operation.destinationDatabase->modelSpace();
        target.modelSpace = target.copyEntities = true;
        return target;
    }
    if (operation.deepCloneType == KcDb::kDcInsert && name.CompareNoCase(KcDb::kModelSpaceName) == 0) {
        KcDbObjectId existing;
        if (destination.getAt(operation.blockName.c_str(), existing, true) == Kcad::eOk) {
            target.id = existing;
            target.emptyFirst = true;
        } else {
            target.id = addBlockClone(destination, source, operation.blockName);
        }
        target.modelSpace = target.copyEntities = target.takeInsertBase = true;
        return target;
    }
    if (sourceLayouts.count(sourceId))
        return target;
    KcDbObjectId existing;
    if (destination.getAt(name.c_str(), existing, true) != Kcad::eOk) {
        target.id = addBlockClone(destination, source, name);
        target.copyEntities = true;
        return target;
    }
    if (KcDbSymbolTableImp::isAnonymityName(name.c_str())) {
        const KyStringA fresh =
            destination.getbSymbolTableImp()->createAnonymityName(kAnonymousBlockPrefix, &anonymousCounter);
        target.id = addBlockClone(destination, source, fresh);
        target.copyEntities = true;
        return target;
    }
    target.id = existing;
    target.copyEntities = target.emptyFirst = operation.redefine && !destinationLayouts.count(existing);
    return target;
}

// Un-erases the destination block, empties it or moves its origin as the
// target says, and notes a block drawn as one shared instance. True when it opened.
bool settle(KyCloneRun& run, const BlockTarget& target)
{
    KcDbObjectPointer<KcDbBlockTableRecord> block(target.id, KcDb::kForWrite, true);
    if (block.m_openStatus != Kcad::eOk)
        return false;
    block.m_pObject->erase(false);
    if (target.emptyFirst)
        eraseEntities(*block.m_pObject);
    if (target.takeInsertBase)
        block.m_pObject->setOrigin(run.operation.sourceDatabase->insbase());
    if (block.m_pObject->isInstanceworldDraw())
        run.operation.instanceChanged = true;
    return true;
}

// Places the pending copy of `pair`, a record of `recordClass` (any other
// copy is dropped), in `table`. The table takes a name twice, so a present
// name is looked for first: the table's record of that name (erased ones
// included, then un-erased) wins over the copy. The id of the record the
// copy became; null when it was dropped.
KcDbObjectId placeRecord(KcDbCloneIdMapping& mapping, KcDbCloneIdPair& pair, KcDbSymbolTable& table,
                         const KcRxClass* recordClass)
{
    KcDbSymbolTableRecord* record = KcDbSymbolTableRecord::cast(pair.pendingClone());
    if (!record || !record->isKindOf(recordClass)) {
        dropPendingClone(mapping, pair, KcDbObjectId::kNull);
        return KcDbObjectId::kNull;
    }
    KyStringA name;
    record->getName(name);
    KcDbObjectId existing;
    if (table.getAt(name.c_str(), existing, true) == Kcad::eOk) {
        dropPendingClone(mapping, pair, unerase(existing) ? existing : KcDbObjectId::kNull);
        return KcDbObjectId::kNull;
    }
    KcDbObjectId placed;
    if (table.add(placed, record) != Kcad::eOk) {
        dropPendingClone(mapping, pair, KcDbObjectId::kNull);
        return KcDbObjectId::kNull;
    }
    record->close();
    mapping.change(KcDbCloneIdPair(pair.sourceId(), placed));
    return placed;
}

// The symbol-table pass for one table kind.
void placeRecords(KyCloneRun& run, const KcDbObjectId& sourceTableId, const KcDbObjectId& destinationTableId)
{
    KcDbObjectPointer<KcDbSymbolTable> source(sourceTableId, KcDb::kForRead);
    KcDbObjectPointer<KcDbSymbolTable> destination(destinationTableId, KcDb::kForWrite);
    if (source.m_openStatus != Kcad::eOk || destination.m_openStatus != Kcad::eOk)
        return;
    for (const KcDbObjectId& sourceId : liveRecordIds(*source.m_pObject))
        if (KcDbCloneIdPair* pair = unplacedEntry(run.mapping, sourceId))
            placeRecord(run.mapping, *pair, *destination.m_pObject, KcDbSymbolTableRecord::desc());
}
} // namespace

KyCloneRun::KyCloneRun(KcDbDatabase* destination, KcDbDatabase* source, KcDb::DeepCloneType type)
{
    operation.destinationDatabase = destination;
    operation.sourceDatabase = source;
    operation.deepCloneType = type;
    mapping.setOperation(&operation);
}

KyCloneRun::~KyCloneRun()
{
    deletePendingClones();
}

void KyCloneRun::deletePendingClones()
{
    for (auto& entry : mapping.pairs()) {
        delete entry.second.pendingClone();
        entry.second.setPendingClone(nullptr);
    }
}

void KyCloneRun::finish()
{
    deletePendingClones();
    mapping.translateIds();
}

std::vector<KcDbObjectId> KyDeepClone::entityIdsOf(const KcDbBlockTableRecord& block)
{
    std::vector<KcDbObjectId> ids;
    KcDbBlockTableRecordIterator* iterator = nullptr;
    if (block.newIterator(iterator, true, true) != Kcad::eOk || !iterator)
        return ids;
    for (; !iterator->done(); iterator->step(true, true)) {
        KcDbObjectId id;
        if (iterator->getEntityId(id) == Kcad::eOk)
            ids.push_back(id);
    }
    delete iterator;
    return ids;
}

void KyDeepClone::cloneEntity(const KcDbObjectId& id, KcDbCloneIdMapping& mapping,
                              const std::function<bool(const KcDbEntity& source)>& keep,
                              const std::function<void(KcDbEntity& source, KcDbObject& copy)>& finish)
{
    KcDbObjectPointer<KcDbEntity> source(id, KcDb::kForRead);
    if (source.m_openStatus != Kcad::eOk || (keep && !keep(*source.m_pObject)))
        return;
    KcDbObject* copy = nullptr;
    if (source.m_pObject->deepClone(copy, mapping) != Kcad::eOk || !copy)
        return;
    finish(*source.m_pObject, *copy);
    if (!copy->objectId().isNull()) {
        copy->close();
        return;
    }
    // A copy outside the destination belongs to whoever holds it: the
    // mapping while it is pending there, otherwise nobody but this call.
    const auto entry = mapping.pairs().find(id);
    if (entry == mapping.pairs().end() || entry->second.pendingClone() != copy)
        delete copy;
}

bool KyDeepClone::blockPass(KyCloneRun& run, const std::set<KcDbObjectId>& sourceLayouts,
                            const std::set<KcDbObjectId>& destinationLayouts, BlockCopyList& copies)
{
    KcDbCloneOperation& operation = run.operation;
    KcDbSymbolTablePointer<KcDbBlockTable> destination(operation.destinationDatabase, KcDb::kForWrite);
    KcDbSymbolTablePointer<KcDbBlockTable> source(operation.sourceDatabase, KcDb::kForRead);
    if (destination.m_openStatus != Kcad::eOk || source.m_openStatus != Kcad::eOk)
        return false;
    uint32_t anonymousCounter = destination.m_pObject->getbSymbolTableImp()->nextAnonymityIndex(kAnonymousBlockPrefix);
    bool modelSpacePlaced = false;
    forEachLiveBlock(*source.m_pObject, [&](const KcDbObjectId& sourceId, const KcDbBlockTableRecord& record,
                                            const KyStringA& name) {
        BlockTarget target = targetOf(run, *destination.m_pObject, record, sourceId, name, sourceLayouts,
                                      destinationLayouts, anonymousCounter);
        // A destination block that does not open receives nothing.
        const bool opened = !target.id.isNull() && settle(run, target);
        if (target.modelSpace && opened) {
            modelSpacePlaced = true;
            if (operation.deepCloneType == KcDb::kDcInsert)
                operation.resultBlockId = target.id;
        }
        if (target.copyEntities && opened)
            copies[sourceId] = target.id;
        run.mapping.assign(KcDbCloneIdPair(sourceId, target.id));
    });
    return modelSpacePlaced;
}

namespace
{
// Where a block of an insert's result takes entities from: a block of the
// source (copied, references translated) or of the destination (kept).
struct KyBlockContent
{
    KcDbObjectId block;
    bool inSource = false;
};

// The blocks of an insert's result as the block pass will make them, built
// without changing either drawing, and a search for a block that reaches
// itself through its references. A block is known by its destination id, or
// for a block the pass will add, by the id of the source block that makes it.
class KyInsertResultGraph
{
public:
    KyInsertResultGraph(const KcDbCloneOperation& operation, const std::set<KcDbObjectId>& sourceLayouts,
                        const std::set<KcDbObjectId>& destinationLayouts)
        : m_operation(operation), m_sourceLayouts(sourceLayouts), m_destinationLayouts(destinationLayouts)
    {
    }

    bool containsCycle()
    {
        if (!build())
            return false;
        for (const auto& block : m_contents)
            if (reachesItself(block.first))
                return true;
        return false;
    }

private:
    // Follows targetOf for every live source record, in the pass's order.
    bool build()
    {
        KcDbSymbolTablePointer<KcDbBlockTable> source(m_operation.sourceDatabase, KcDb::kForRead);
        KcDbSymbolTablePointer<KcDbBlockTable> destination(m_operation.destinationDatabase, KcDb::kForRead);
        if (source.m_openStatus != Kcad::eOk || destination.m_openStatus != Kcad::eOk)
            return false;
        // The source block the insert renames out of the way first.
        KcDbObjectId movedAside;
        source.m_pObject->getAt(m_operation.blockName.c_str(), movedAside, true);
        // Names the pass adds to the destination, with the block each becomes.
        std::map<KyStringA, KcDbObjectId> added;
        const auto present = [&](const KyStringA& name, KcDbObjectId& id) {
            if (destination.m_pObject->getAt(name.c_str(), id, true) == Kcad::eOk)
                return true;
            const auto found = added.find(name);
            if (found == added.end())
                return false;
            id = found->second;
            return true;
        };
        forEachLiveBlock(*source.m_pObject, [&](const KcDbObjectId& sourceId, const KcDbBlockTableRecord&,
                                                const KyStringA& name) {
            const KyBlockContent own{sourceId, true};
            KcDbObjectId existing;
            if (name.CompareNoCase(KcDb::kModelSpaceName) == 0) {
                if (!present(m_operation.blockName, existing))
                    existing = added[m_operation.blockName] = sourceId;
                refill(sourceId, existing, own);
            } else if (m_sourceLayouts.count(sourceId)) {
                return;
            } else if (sourceId == movedAside || KcDbSymbolTableImp::isAnonymityName(name.c_str())) {
                refill(sourceId, sourceId, own);
            } else if (!present(name, existing)) {
                added[name] = sourceId;
                refill(sourceId, sourceId, own);
            } else if (m_operation.redefine && !m_destinationLayouts.count(existing)) {
                refill(sourceId, existing, own);
            } else {
                m_sourceToResult[sourceId] = existing;
            }
        });
        return true;
    }

    // Maps `sourceId` to the result's block `key`, which takes its entities;
    // a destination block so refilled loses its own.
    void refill(const KcDbObjectId& sourceId, const KcDbObjectId& key, const KyBlockContent& content)
    {
        m_sourceToResult[sourceId] = key;
        m_contents[key].push_back(content);
    }

    // The result's blocks that the entities of the block `key` refer to.
    std::vector<KcDbObjectId> referencedBlocks(const KcDbObjectId& key) const
    {
        std::vector<KcDbObjectId> referenced;
        const auto listed = m_contents.find(key);
        const std::vector<KyBlockContent> contents =
            listed != m_contents.end() ? listed->second : std::vector<KyBlockContent>{{key, false}};
        for (const KyBlockContent& content : contents) {
            if (!content.inSource && m_destinationLayouts.count(content.block))
                continue;
            std::vector<KcDbObjectId> entities;
            {
                KcDbObjectPointer<KcDbBlockTableRecord> record(content.block, KcDb::kForRead);
                if (record.m_openStatus != Kcad::eOk)
                    continue;
                entities = KyDeepClone::entityIdsOf(*record.m_pObject);
            }
            for (const KcDbObjectId& id : entities) {
                KcDbObjectPointer<KcDbBlockReference> reference(id, KcDb::kForRead);
                if (reference.m_openStatus != Kcad::eOk)
                    continue;
                const KcDbObjectId named = reference.m_pObject->blockTableRecord();
                if (!content.inSource) {
                    referenced.push_back(named);
                    continue;
                }
                // References to layout blocks, or to blocks the pass leaves out, become null.
                const auto mapped = m_sourceToResult.find(named);
                if (mapped != m_sourceToResult.end())
                    referenced.push_back(mapped->second);
            }
        }
        return referenced;
    }

    // A depth-first walk from `root` that meets a block still on its own
    // path; iterative, since blocks nest as deep as a drawing makes them.
    bool reachesItself(const KcDbObjectId& root)
    {
        struct Step
        {
            KcDbObjectId key;
            std::vector<KcDbObjectId> next;
            size_t taken = 0;
        };
        if (root.isNull() || m_state.count(root))
            return false;
        std::vector<Step> path;
        m_state[root] = kOnPath;
        path.push_back({root, referencedBlocks(root)});
        while (!path.empty()) {
            Step& step = path.back();
            if (step.taken == step.next.size()) {
                m_state[step.key] = kDone;
                path.pop_back();
                continue;
            }
            const KcDbObjectId next = step.next[step.taken++];
            if (next.isNull())
                continue;
            const auto seen = m_state.find(next);
            if (seen != m_state.end()) {
                if (seen->second == kOnPath)
                    return true;
                continue;
            }
            m_state[next] = kOnPath;
            path.push_back({next, referencedBlocks(next)});
        }
        return false;
    }

    enum VisitState { kOnPath, kDone };

    const KcDbCloneOperation& m_operation;
    const std::set<KcDbObjectId>& m_sourceLayouts;
    const std::set<KcDbObjectId>& m_destinationLayouts;
    // Source block -> the result's block its references will name.
    std::map<KcDbObjectId, KcDbObjectId> m_sourceToResult;
    // The result's blocks the pass fills, with where their entities come from.
    std::map<KcDbObjectId, std::vector<KyBlockContent>> m_contents;
    std::map<KcDbObjectId, VisitState> m_state;
};
} // namespace

bool KyDeepClone::insertContainsItself(const KcDbCloneOperation& operation, const std::set<KcDbObjectId>& sourceLayouts,
                                       const std::set<KcDbObjectId>& destinationLayouts)
{
    KyInsertResultGraph graph(operation, sourceLayouts, destinationLayouts);
    return graph.containsCycle();
}

void KyDeepClone::entityPass(KyCloneRun& run, const BlockCopyList& copies,
                             const std::set<KcDbObjectId>* modelSpaceLayers)
{
    KcDbCloneIdMapping& mapping = run.mapping;
    const KcDbObjectId sourceModelSpace = run.operation.sourceDatabase->modelSpace();
    const KcGeMatrix3d* transform = run.operation.transform;
    for (const auto& blocks : copies) {
        KcDbObjectPointer<KcDbBlockTableRecord> source(blocks.first, KcDb::kForRead);
        KcDbObjectPointer<KcDbBlockTableRecord> destination(blocks.second, KcDb::kForWrite);
        if (source.m_openStatus != Kcad::eOk || destination.m_openStatus != Kcad::eOk)
            continue;
        mapping.setDestinationBlock(destination.m_pObject, blocks.second);
        mapping.setSourceBlockId(blocks.first);
        const bool fromModelSpace = blocks.first == sourceModelSpace;
        const auto keep = [&](const KcDbEntity& entity) {
            return !fromModelSpace || !modelSpaceLayers || modelSpaceLayers->count(entity.layerId()) != 0;
        };
        const auto finish = [&](KcDbEntity& entity, KcDbObject& copy) {
            if (copy.isA() == KcDbBlockReference::desc()) {
                auto* reference = static_cast<KcDbBlockReference*>(&entity);
                auto* copiedReference = static_cast<KcDbBlockReference*>(&copy);
                copiedReference->copySpatialFilter(reference);
                reference->deepCloneAttribute(copiedReference, mapping);
            }
            if (fromModelSpace && transform)
                if (KcDbEntity* copiedEntity = KcDbEntity::cast(&copy))
                    copiedEntity->transformBy(*transform);
        };
        for (const KcDbObjectId& id : entityIdsOf(*source.m_pObject))
            cloneEntity(id, mapping, keep, finish);
        mapping.setDestinationBlock(nullptr, KcDbObjectId::kNull);
        mapping.setSourceBlockId(KcDbObjectId::kNull);
    }
}

bool KyDeepClone::copyEntitiesInto(KyCloneRun& run, const std::vector<KcDbObjectId>& ids,
                                   const KcDbObjectId& destinationId, const KcDbObjectId& sourceBlockId)
{
    KcDbObjectPointer<KcDbBlockTableRecord> destination(destinationId, KcDb::kForWrite);
    if (destination.m_openStatus != Kcad::eOk)
        return false;
    KcDbCloneIdMapping& mapping = run.mapping;
    mapping.setDestinationBlock(destination.m_pObject, destinationId);
    mapping.setSourceBlockId(sourceBlockId);
    const bool withDictionary = run.operation.cloneObjectDictionary;
    const auto finish = [withDictionary, &mapping](KcDbEntity& entity, KcDbObject& copy) {
        const bool isReference = copy.isA() == KcDbBlockReference::desc();
        if (withDictionary)
            copy.getImpObject()->copyDictionary(entity.getImpObject());
        else if (isReference)
            static_cast<KcDbBlockReference&>(copy).copySpatialFilter(static_cast<KcDbBlockReference*>(&entity));
        // The attributes are no part of a reference's filed data: without
        // this the written reference would lose them.
        if (isReference)
            static_cast<KcDbBlockReference&>(entity).deepCloneAttribute(static_cast<KcDbBlockReference*>(&copy),
                                                                       mapping);
    };
    for (const KcDbObjectId& id : ids)
        cloneEntity(id, mapping, nullptr, finish);
    mapping.setDestinationBlock(nullptr, KcDbObjectId::kNull);
    mapping.setSourceBlockId(KcDbObjectId::kNull);
    return true;
}

void KyDeepClone::referencedBlockPass(KyCloneRun& run)
{
    KcDbCloneIdMapping& mapping = run.mapping;
    KcDbSymbolTablePointer<KcDbBlockTable> table(run.operation.destinationDatabase, KcDb::kForWrite);
    if (table.m_openStatus != Kcad::eOk)
        return;
    std::set<KcDbObjectId> sourceLayouts;
    run.operation.sourceDatabase->GetAllLayoutBlockRecordId(sourceLayouts);
    uint32_t anonymousCounter = table.m_pObject->getbSymbolTableImp()->nextAnonymityIndex(kAnonymousBlockPrefix);
    std::set<KcDbObjectId> visited;
    std::vector<KcDbObjectId> stack;
    for (bool placed = true; placed;) {
        for (const KcDbObjectId& id : mapping.pendingBlocks())
            if (visited.insert(id).second)
                stack.push_back(id);
        placed = false;
        while (!stack.empty() && !placed) {
            const KcDbObjectId sourceId = stack.back();
            stack.pop_back();
            KcDbCloneIdPair* pair = unplacedEntry(mapping, sourceId);
            if (!pair)
                continue;
            // An anonymous name says nothing of the contents: the copy of one the
            // destination uses comes under a fresh name, as insert does.
            if (!sourceLayouts.count(sourceId))
                renameTakenAnonymousBlock(*table.m_pObject, pair->pendingClone(), anonymousCounter);
            // A block the destination has takes the copy's place and receives nothing.
            const KcDbObjectId placedId =
                placeRecord(mapping, *pair, *table.m_pObject, KcDbBlockTableRecord::desc());
            if (placedId.isNull())
                continue;
            mapping.pendingBlocks().clear();
            std::vector<KcDbObjectId> ids;
            {
                KcDbObjectPointer<KcDbBlockTableRecord> source(sourceId, KcDb::kForRead);
                if (source.m_openStatus == Kcad::eOk)
                    ids = entityIdsOf(*source.m_pObject);
            }
            copyEntitiesInto(run, ids, placedId, sourceId);
            placed = true;
        }
    }
}

void KyDeepClone::symbolTablePasses(KyCloneRun& run)
{
    KcDbDatabase* source = run.operation.sourceDatabase;
    KcDbDatabase* destination = run.operation.destinationDatabase;
    placeRecords(run, source->layerTableId(), destination->layerTableId());
    placeRecords(run, source->textStyleTableId(), destination->textStyleTableId());
    placeRecords(run, source->linetypeTableId(), destination->linetypeTableId());
    placeRecords(run, source->dimStyleTableId(), destination->dimStyleTableId());
}

void KyDeepClone::imageDefinitionPass(KyCloneRun& run)
{
    KcDbCloneIdMapping& mapping = run.mapping;
    const KcDbObjectId sourceId = KrxDbgUtils::getImageDict(run.operation.sourceDatabase, false);
    if (sourceId.isNull())
        return;
    KcDbObjectPointer<KcDbDictionary> source(sourceId, KcDb::kForRead);
    if (source.m_openStatus != Kcad::eOk)
        return;
    const std::unique_ptr<KcDbDictionaryIterator> entries(source.m_pObject->newIterator());
    if (!entries)
        return;
    std::unique_ptr<KcDbObjectPointer<KcDbDictionary>> destination;
    for (; !entries->done(); entries->next()) {
        KcDbCloneIdPair* pair = unplacedEntry(mapping, entries->objectId());
        if (!pair || pair->pendingClone()->isA() != KcDbRasterImageDef::desc())
            continue;
        if (!destination) {
            const KcDbObjectId destinationId = KrxDbgUtils::getImageDict(run.operation.destinationDatabase, true);
            destination.reset(new KcDbObjectPointer<KcDbDictionary>(destinationId, KcDb::kForWrite, true));
            if (destination->m_openStatus == Kcad::eOk)
                destination->m_pObject->erase(false);
        }
        if (destination->m_openStatus != Kcad::eOk)
            return;
        KcDbDictionary& images = *destination->m_pObject;
        const char* key = entries->name();
        KcDbObjectId existing;
        if (images.getAt(key, existing) == Kcad::eOk && existing.isValid()) {
            dropPendingClone(mapping, *pair, unerase(existing) ? existing : KcDbObjectId::kNull);
            continue;
        }
        KcDbObject* definition = pair->pendingClone();
        KcDbObjectId placed;
        if (images.setAt(key, definition, placed) != Kcad::eOk) {
            dropPendingClone(mapping, *pair, KcDbObjectId::kNull);
            continue;
        }
        definition->close();
        mapping.change(KcDbCloneIdPair(pair->sourceId(), placed));
        if (run.operation.insertResult)
            run.operation.insertResult->ids.push_back(placed);
    }
}

void KyDeepClone::rebuildInstancedDisplay(KcDbDatabase* destination)
{
    KcApDocument* document = destination ? destination->GetDocument() : nullptr;
    KyDocBase* doc = document ? document->GetDocBase() : nullptr;
    if (auto* view = doc ? dynamic_cast<KyViewArx*>(doc->GetView()) : nullptr)
        view->regenOpenGLInstance(destination->currentSpaceId(), true);
}
