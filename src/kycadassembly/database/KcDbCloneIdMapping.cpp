/*
 * Maps source object ids to clone pairs during a deep clone. assign adds a pair only for a new
 * source, change updates an existing one, appendClonedEntity places clones in the destination
 * block, and translateIds rewrites references inside each clone through this mapping.
 */
#include "KcDbCloneIdMapping.h"

#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbDwgFilerImplement.h"
#include "KcDbEntity.h"
#include "KyUndo.h"
#include "database/KyReferencePass.h"

KcDbCloneIdMapping::~KcDbCloneIdMapping() = default;

bool KcDbCloneIdMapping::contains(const KcDbObjectId& sourceId) const
{
    return m_pairs.count(sourceId) != 0;
}

bool KcDbCloneIdMapping::assign(const KcDbCloneIdPair& pair)
{
    // emplace keeps the first pair. A duplicate source returns false and leaves the stored pair as
    // it was.
    return m_pairs.emplace(pair.sourceId(), pair).second;
}

bool KcDbCloneIdMapping::change(const KcDbCloneIdPair& pair)
{
    const auto found = m_pairs.find(pair.sourceId());
    if (found == m_pairs.end())
        return false;
    // Only the clone id and the pending flag are copied; the source id is the map key.
    found->second.setCloneId(pair.cloneId());
    found->second.setPendingClone(pair.pendingClone());
    return true;
}

bool KcDbCloneIdMapping::copiesOnlySourceBlock() const
{
    // Insert and merge clones accept only entities owned by the source block.
    return m_operation &&
           (m_operation->deepCloneType == KcDb::kDcInsert || m_operation->deepCloneType == KcDb::kDcMerge);
}

bool KcDbCloneIdMapping::appendClonedEntity(const KcDbObject* source, KcDbEntity* clone)
{
    if (!m_destinationBlock || !clone)
        return false;
    // A null source is refused in that mode as well.
    if (copiesOnlySourceBlock() && (!source || source->ownerId() != m_sourceBlockId))
        return false;
    return m_destinationBlock->appendAcDbEntity(clone) == Kcad::eOk;
}

void KcDbCloneIdMapping::translateIds()
{
    if (!m_operation || !m_operation->destinationDatabase)
        return;
    const CNoRecordUndoManager noUndo(m_operation->destinationDatabase->undoController());
    for (const auto& entry : m_pairs) {
        // Pairs with no clone yet are skipped.
        if (entry.second.cloneId().isNull())
            continue;
        KyReferencePass::translate(entry.second.cloneId(),
                                   [this](KcDbDwgFilerImplement& filer) { return filer.replaceId(*this); });
    }
}
