#pragma once

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "KcDbCloneIdMapping.h"
#include "KcDbObjectId.h"

class KcDbBlockTableRecord;
class KcDbDatabase;
class KcDbEntity;
class KcDbObject;

// One insert, merge or wblock run: its operation record and the clone mapping
// pointing at it. Whatever path the run takes, its end deletes every copy
// that was never placed in the destination.
// thread: the caller's; both databases must not be used elsewhere meanwhile.
class KyCloneRun
{
public:
    KyCloneRun(KcDbDatabase* destination, KcDbDatabase* source, KcDb::DeepCloneType type);
    ~KyCloneRun();
    KyCloneRun(const KyCloneRun&) = delete;
    KyCloneRun& operator=(const KyCloneRun&) = delete;

    // Deletes every copy still pending in the mapping.
    void deletePendingClones();
    // Ends the run: the pending copies are deleted, then every placed copy has
    // its references translated through the mapping.
    void finish();

    KcDbCloneOperation operation;
    KcDbCloneIdMapping mapping;
};

// The passes that insert, merge and wblock share. Each works on the run's
// databases; objects that do not open are passed over.
namespace KyDeepClone
{
// Source block id -> destination block id, in source id order: the blocks
// whose entities the entity pass copies.
typedef std::map<KcDbObjectId, KcDbObjectId> BlockCopyList;

// The ids of the block's entities that are not erased, in the block's order
// (newest first).
std::vector<KcDbObjectId> entityIdsOf(const KcDbBlockTableRecord& block);

// Deep-clones the entity of `id` into the mapping's destination block; when
// that gives a copy, `finish` gets the source and the copy (open for write),
// and the copy is closed. A copy the mapping does not hold and that did not
// reach the destination is deleted. With `keep`, an entity it refuses is not
// cloned.
void cloneEntity(const KcDbObjectId& id, KcDbCloneIdMapping& mapping,
                 const std::function<bool(const KcDbEntity& source)>& keep,
                 const std::function<void(KcDbEntity& source, KcDbObject& copy)>& finish);

// Decides for every live record of the source's block table which
// destination block receives it, maps the record to that block (or to null
// for layout blocks) and lists the blocks whose entities are to be copied.
// The source model space goes to the block of the operation's block name
// (insert) or to the destination's model space (merge). Named blocks the
// destination has are reused (refilled only with redefine); anonymous ones
// arrive under a fresh "*U" name. False when the model space found no
// destination or a block table does not open.
bool blockPass(KyCloneRun& run, const std::set<KcDbObjectId>& sourceLayouts,
               const std::set<KcDbObjectId>& destinationLayouts, BlockCopyList& copies);

// Whether the insert of the operation (its block name and redefine) would
// leave a block of the destination that contains a reference to itself,
// directly or through other blocks. It follows the block pass's rules
// without changing either drawing: which source blocks refill the block of
// the insert's name and the named blocks the destination has, which arrive
// as new blocks, and which destination blocks keep their entities.
bool insertContainsItself(const KcDbCloneOperation& operation, const std::set<KcDbObjectId>& sourceLayouts,
                          const std::set<KcDbObjectId>& destinationLayouts);

// Clones the entities of every listed block into its destination block;
// copied block references get the source's clip and attributes. A merge
// copies only source model-space entities on `modelSpaceLayers` (all when
// null) and moves them by the operation's transform.
void entityPass(KyCloneRun& run, const BlockCopyList& copies, const std::set<KcDbObjectId>* modelSpaceLayers);

// The copy of wblock: clones the entities `ids` into the block
// `destinationId` (opened for write; false when it does not open), the
// source block being `sourceBlockId` (null for a selection). With the run's
// clone-object-dictionary flag every copy gets its source's extension
// dictionary; without it only copied block references get the source's clip.
// Copied block references get copies of their source's attributes either way.
bool copyEntitiesInto(KyCloneRun& run, const std::vector<KcDbObjectId>& ids, const KcDbObjectId& destinationId,
                      const KcDbObjectId& sourceBlockId);

// The blocks of wblock: while copied objects asked for blocks (the mapping's
// pending block set), the latest asked for is placed in the destination's
// block table, block by block, and its entities are copied into it, which
// may ask for more. A named block whose name the destination has (erased
// ones included, then un-erased) takes the copy's place and receives
// nothing; an anonymous one (not a layout block) arrives under a fresh "*U"
// name.
void referencedBlockPass(KyCloneRun& run);

// Places the pending copies of layer, text style, linetype and dimension
// style records, in that order: a record whose name the destination has
// (erased ones included, then un-erased) takes the copy's place.
void symbolTablePasses(KyCloneRun& run);

// Places the pending copies of image definitions in the destination's image
// dictionary under their source keys; a key the destination has keeps the
// destination's definition. New ids are added to the insert result.
void imageDefinitionPass(KyCloneRun& run);

// Has the view of the destination's document rebuild the instanced display
// of its current space; nothing for a database without a document.
void rebuildInstancedDisplay(KcDbDatabase* destination);
} // namespace KyDeepClone
