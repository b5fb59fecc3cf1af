#include "KcDbCloneIdMapping.h"

KcDbCloneIdMapping::~KcDbCloneIdMapping() = default;

bool KcDbCloneIdMapping::contains(const KcDbObjectId& sourceId) const
{
    return m_pairs.count(sourceId) != 0;
}

bool KcDbCloneIdMapping::assign(const KcDbCloneIdPair& pair)
{
    return m_pairs.emplace(pair.sourceId(), pair).second;
}

bool KcDbCloneIdMapping::change(const KcDbCloneIdPair& pair)
{
    const auto found = m_pairs.find(pair.sourceId());
    if (found == m_pairs.end())
        return false;
    found->second.setCloneId(pair.cloneId());
    found->second.setPendingClone(pair.pendingClone());
    return true;
}

