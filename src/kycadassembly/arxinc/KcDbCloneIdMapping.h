#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "KcArray.h"
#include "KcDbObjectId.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbBlockTableRecord;
class KcDbDatabase;
struct KcDbDatabaseInsertResult;
class KcDbEntity;
class KcDbObject;
class KcGeMatrix3d;
class KyJsonParamValue;

namespace KcDb
{
// The operation a deep clone serves.
enum DeepCloneType : int32_t
{
    // A copy within one database; the context of a new id mapping.
    kDcCopy = 0,
    kDcInsert = 6,
    kDcWblock = 7,
    kDcMerge = 12,
};
} // namespace KcDb

// One object met by a deep clone: its source id, the id of its copy once the
// copy lives in the destination database, and the copy while it is not yet
// placed (owned by the entry until it is placed or deleted).
class KYCAD_API KcDbCloneIdPair
{
public:
    KcDbCloneIdPair() = default;
    KcDbCloneIdPair(const KcDbObjectId& sourceId, const KcDbObjectId& cloneId)
        : m_sourceId(sourceId), m_cloneId(cloneId)
    {
    }

    KcDbObjectId sourceId() const { return m_sourceId; }
    void setSourceId(const KcDbObjectId& id) { m_sourceId = id; }
    KcDbObjectId cloneId() const { return m_cloneId; }
    void setCloneId(const KcDbObjectId& id) { m_cloneId = id; }
    KcDbObject* pendingClone() const { return m_pendingClone; }
    void setPendingClone(KcDbObject* clone) { m_pendingClone = clone; }

private:
    KcDbObjectId m_sourceId;
    KcDbObjectId m_cloneId;
    KcDbObject* m_pendingClone = nullptr;
};

// The record of one insert, merge or wblock run; the operation keeps it on
// its stack and points its clone mapping at it. Nothing here is owned.
struct KYCAD_API KcDbCloneOperation
{
    KcDbDatabase* destinationDatabase = nullptr;
    KcDbDatabase* sourceDatabase = nullptr;
    KcDb::DeepCloneType deepCloneType = KcDb::kDcInsert;
    KcDbDatabaseInsertResult* insertResult = nullptr;
    KyJsonParamValue* parameters = nullptr;
    // The parameter "clone_object_dictionary" of a wblock.
    bool cloneObjectDictionary = false;
    const KcArray<KcDbObjectId>* entityIds = nullptr;
    KcGeMatrix3d* transform = nullptr;
    std::vector<KyStringA>* layerNames = nullptr;
    KcDbObjectId resultBlockId;
    KyStringA blockName;
    bool redefine = false;
    bool instanceChanged = false;
};

// The working table of deep clone, insert, merge and wblock: every object met
// during the operation, keyed by its source id. It deletes no pending clone:
// the operation deletes those before the mapping ends.
// thread: the thread of the operation that owns it.
class KYCAD_API KcDbCloneIdMapping
{
public:
    KcDbCloneIdMapping() = default;
    virtual ~KcDbCloneIdMapping();
    KcDbCloneIdMapping(const KcDbCloneIdMapping&) = delete;
    KcDbCloneIdMapping& operator=(const KcDbCloneIdMapping&) = delete;

    // The mapping holds `sourceId` as a source id.
    bool contains(const KcDbObjectId& sourceId) const;
    // Inserts the pair under its source id unless that id is present; true when inserted.
    bool assign(const KcDbCloneIdPair& pair);
    // Overwrites the clone id and pending clone of the pair's source id; false when absent.
    bool change(const KcDbCloneIdPair& pair);
    // Every pair, keyed by source id.
    std::map<KcDbObjectId, KcDbCloneIdPair>& pairs() { return m_pairs; }
    const std::map<KcDbObjectId, KcDbCloneIdPair>& pairs() const { return m_pairs; }
    std::set<KcDbObjectId>& pendingBlocks() { return m_pendingBlocks; }

    KcDbBlockTableRecord* destinationBlock() const { return m_destinationBlock; }
    KcDbObjectId destinationBlockId() const { return m_destinationBlockId; }
    void setDestinationBlock(KcDbBlockTableRecord* block, const KcDbObjectId& blockId)
    {
        m_destinationBlock = block;
        m_destinationBlockId = blockId;
    }
    KcDbObjectId sourceBlockId() const { return m_sourceBlockId; }
    void setSourceBlockId(const KcDbObjectId& id) { m_sourceBlockId = id; }
    KcDbCloneOperation* operation() const { return m_operation; }
    void setOperation(KcDbCloneOperation* operation) { m_operation = operation; }
    // An insert or a merge is running: only entities of the source block are copied.
    bool copiesOnlySourceBlock() const;

    // Appends `clone` to the destination block: for an insert or a merge only
    // when `source` is owned by the source block, otherwise whenever a
    // destination block is set. True when the append answered 0; the clone is
    // then in the destination database and open for write.
    bool appendClonedEntity(const KcDbObject* source, KcDbEntity* clone);

    // The reference pass after an operation: every placed copy (an entry
    // whose clone id is not null) has its references translated through this
    // mapping (see KcDbDwgFilerImplement::replaceId), with undo recording of
    // the destination database off. Nothing happens without an operation
    // that names a destination database.
    void translateIds();

private:
    std::map<KcDbObjectId, KcDbCloneIdPair> m_pairs;
    std::set<KcDbObjectId> m_pendingBlocks;
    KcDbBlockTableRecord* m_destinationBlock = nullptr;
    KcDbObjectId m_destinationBlockId;
    KcDbObjectId m_sourceBlockId;
    KcDbCloneOperation* m_operation = nullptr;
};
