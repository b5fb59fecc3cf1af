#include "entities/KyBlockCallPath.h"

#include <set>

namespace
{
std::set<KcDbObjectId>& path()
{
    thread_local std::set<KcDbObjectId> blocks;
    return blocks;
}
} // namespace

KyBlockCallPath::KyBlockCallPath(const KcDbObjectId& blockId)
    : m_blockId(blockId), m_entered(path().insert(blockId).second)
{
}

KyBlockCallPath::~KyBlockCallPath()
{
    if (m_entered)
        path().erase(m_blockId);
}
