#include "database/KyCopyOperations.h"

#include <set>

#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseInsertResult.h"
#include "KcDbLayerTable.h"
#include "KcDbObjectPointer.h"
#include "KyJsonParamValue.h"
#include "KyNewLog.h"
#include "KyTextHelpers.h"
#include "KyUndo.h"
#include "database/KyDeepClonePasses.h"
#include "database/KyReferencePass.h"

namespace
{
const char kCloneObjectDictionaryKey[] = "clone_object_dictionary";

// A block of `source` named `name` gives way to the insert under a fresh
// anonymous name. False when the table or that block does not open, when it
// is one of the source's layout blocks `sourceLayouts` (renamed, the source's
// model space or paper space would lose its name), or when the rename is
// refused (while an iterator of the table lives).
bool moveClashingBlockAside(KcDbDatabase* source, const KyStringA& name, const std::set<KcDbObjectId>& sourceLayouts)
{
    KcDbSymbolTablePointer<KcDbBlockTable> table(source, KcDb::kForRead);
    if (table.m_openStatus != Kcad::eOk)
        return false;
    KcDbObjectId id;
    if (table.m_pObject->getAt(name.c_str(), id, true) != Kcad::eOk)
        return true;
    if (sourceLayouts.count(id))
        return false;
    KcDbObjectPointer<KcDbBlockTableRecord> record(id, KcDb::kForWrite, true);
    return record.m_openStatus == Kcad::eOk && record.m_pObject->setName("") == Kcad::eOk;
}

// The layout blocks of both databases; false when either cannot be collected.
bool collectLayouts(KcDbDatabase* destination, KcDbDatabase* source, std::set<KcDbObjectId>& destinationLayouts,
                    std::set<KcDbObjectId>& sourceLayouts)
{
    return destination->GetAllLayoutBlockRecordId(destinationLayouts) &&
           source->GetAllLayoutBlockRecordId(sourceLayouts);
}

// The layers of `source` named in `names` that are not erased.
std::set<KcDbObjectId> layersNamed(KcDbDatabase* source, const std::vector<KyStringA>& names)
{
    std::set<KcDbObjectId> layers;
    KcDbSymbolTablePointer<KcDbLayerTable> table(source, KcDb::kForRead);
    if (table.m_openStatus != Kcad::eOk)
        return layers;
    for (const KyStringA& name : names) {
        KcDbObjectId id;
        if (table.m_pObject->getAt(name.c_str(), id, false) == Kcad::eOk)
            layers.insert(id);
    }
    return layers;
}

// The body shared by both forms of wblock.
bool wblockBody(KyCloneRun& run, const std::vector<KcDbObjectId>& ids)
{
    run.mapping.pendingBlocks().clear();
    KcDbObjectId modelSpace;
    {
        KcDbSymbolTablePointer<KcDbBlockTable> table(run.operation.destinationDatabase, KcDb::kForRead);
        if (table.m_openStatus != Kcad::eOk || table.m_pObject->getAt(KcDb::kModelSpaceName, modelSpace, false) != Kcad::eOk)
            return false;
    }
    if (!KyDeepClone::copyEntitiesInto(run, ids, modelSpace, KcDbObjectId::kNull))
        return false;
    KyDeepClone::referencedBlockPass(run);
    KyDeepClone::symbolTablePasses(run);
    KyDeepClone::imageDefinitionPass(run);
    return true;
}

// A wblock run over the two databases with the parameters' dictionary flag.
void prepareWblock(KyCloneRun& run, KyJsonParamValue* parameters)
{
    run.operation.parameters = parameters;
    bool cloneDictionary = false;
    if (parameters)
        parameters->getBool(kCloneObjectDictionaryKey, cloneDictionary);
    run.operation.cloneObjectDictionary = cloneDictionary;
}
} // namespace

bool KyCopyOperations::insert(KcDbDatabase* destination, KcDbObjectId& blockId, const char* name,
                              KcDbDatabase* source, bool redefine, KcDbDatabaseInsertResult* result)
{
    if (!source || source == destination)
        return false;
    // Nothing of an insert is recorded for undo in the destination, the
    // reuse of a present block included.
    const CNoRecordUndoManager noUndo(destination->undoController());
    KyStringA blockName(name ? name : "");
    if (!redefine && !blockName.empty()) {
        KcDbSymbolTablePointer<KcDbBlockTable> table(destination, KcDb::kForRead);
        if (table.m_openStatus != Kcad::eOk)
            return false;
        KcDbBlockTableRecord* present = nullptr;
        if (table.m_pObject->getAt(blockName.c_str(), present, KcDb::kForWrite, true) == Kcad::eOk) {
            present->erase(false);
            blockId = present->objectId();
            present->close();
            return true;
        }
    }

    KyCloneRun run(destination, source, KcDb::kDcInsert);
    KcDbCloneOperation& operation = run.operation;
    operation.insertResult = result;
    if (blockName.empty()) {
        blockName = KyT::CreateGUID();
        redefine = false;
    }
    operation.blockName = blockName;
    operation.redefine = redefine;
    std::set<KcDbObjectId> destinationLayouts;
    std::set<KcDbObjectId> sourceLayouts;
    if (!collectLayouts(destination, source, destinationLayouts, sourceLayouts))
        return false;
    // Filling blocks by name can close a loop of references; such an insert
    // is refused before either drawing changes.
    if (KyDeepClone::insertContainsItself(operation, sourceLayouts, destinationLayouts)) {
        Ky::writeLog("insert refused: a block would contain itself", Ky::kLogError);
        return false;
    }
    if (!moveClashingBlockAside(source, blockName, sourceLayouts))
        return false;

    KyDeepClone::BlockCopyList copies;
    KyDeepClone::blockPass(run, sourceLayouts, destinationLayouts, copies);
    KyDeepClone::entityPass(run, copies, nullptr);
    KyDeepClone::symbolTablePasses(run);
    KyDeepClone::imageDefinitionPass(run);
    run.finish();

    if (operation.instanceChanged) {
        if (result)
            result->isInstanceChanged = true;
        if (!result || result->isRegenView)
            KyDeepClone::rebuildInstancedDisplay(destination);
    }
    if (operation.resultBlockId.isNull())
        return false;
    blockId = operation.resultBlockId;
    return true;
}

bool KyCopyOperations::merge(KcDbDatabase* destination, KcDbDatabase* source, KcGeMatrix3d* transform,
                             std::vector<KyStringA>* layerNames)
{
    if (!source || source == destination)
        return false;
    KyCloneRun run(destination, source, KcDb::kDcMerge);
    run.operation.transform = transform;
    run.operation.layerNames = layerNames;
    const CNoRecordUndoManager noUndo(destination->undoController());

    const bool filtered = layerNames && !layerNames->empty();
    std::set<KcDbObjectId> layers;
    if (filtered) {
        layers = layersNamed(source, *layerNames);
        if (layers.empty()) {
            Ky::writeLog("get marge layer empty", Ky::kLogWarning);
            return true;
        }
    }
    std::set<KcDbObjectId> destinationLayouts;
    std::set<KcDbObjectId> sourceLayouts;
    if (!collectLayouts(destination, source, destinationLayouts, sourceLayouts)) {
        Ky::writeLog("GetAllLayoutBlockRecordId failed", Ky::kLogError);
        return false;
    }

    KyDeepClone::BlockCopyList copies;
    const bool modelSpaceOpened = KyDeepClone::blockPass(run, sourceLayouts, destinationLayouts, copies);
    KyDeepClone::entityPass(run, copies, filtered ? &layers : nullptr);
    KyDeepClone::symbolTablePasses(run);
    KyDeepClone::imageDefinitionPass(run);
    run.finish();
    if (run.operation.instanceChanged)
        KyDeepClone::rebuildInstancedDisplay(destination);
    return modelSpaceOpened;
}

bool KyCopyOperations::wblockSelection(KcDbDatabase* source, KcDbDatabase* destination,
                                       const KcArray<KcDbObjectId>& ids, KyJsonParamValue* parameters)
{
    if (!destination || source == destination)
        return false;
    KyCloneRun run(destination, source, KcDb::kDcWblock);
    prepareWblock(run, parameters);
    run.operation.entityIds = &ids;
    std::vector<KcDbObjectId> selection;
    for (int32_t i = 0; i < ids.length(); ++i)
        // An entity of another drawing would bring references to it along.
        if (KyReferencePass::belongsTo(ids[i], source))
            selection.push_back(ids[i]);
    const bool copied = wblockBody(run, selection);
    run.finish();
    return copied;
}

bool KyCopyOperations::wblockBlock(KcDbDatabase* source, KcDbDatabase* destination, const KcDbObjectId& blockId,
                                   KyJsonParamValue* parameters)
{
    if (!destination || source == destination || !KyReferencePass::belongsTo(blockId, source))
        return false;
    std::vector<KcDbObjectId> ids;
    {
        KcDbObjectPointer<KcDbBlockTableRecord> block(blockId, KcDb::kForRead);
        if (block.m_openStatus != Kcad::eOk)
            return false;
        ids = KyDeepClone::entityIdsOf(*block.m_pObject);
    }
    if (ids.empty())
        return false;
    KyCloneRun run(destination, source, KcDb::kDcWblock);
    prepareWblock(run, parameters);
    // References to the written block itself end up null.
    run.mapping.assign(KcDbCloneIdPair(blockId, KcDbObjectId::kNull));
    const bool copied = wblockBody(run, ids);
    run.finish();
    return copied;
}
