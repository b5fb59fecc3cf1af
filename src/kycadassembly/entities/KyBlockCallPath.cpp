#include "entities/KyBlockCallPath.h"

#include <mutex>
#include <set>
#include <string>

#include "KcDbBlockTableRecord.h"
#include "KyIdListDirectObject.h"
#include "KyDebugText.h"

namespace
{
// The walk of one thread: the blocks on the path, how many guards hold, and
// what the outermost reference expanded.
struct Walk
{
    std::set<KcDbObjectId> blocks;
    int depth = 0;
    uint64_t expanded = 0;
    KcDbObjectId outermostBlock;
};

Walk& walk()
{
    thread_local Walk current;
    return current;
}

// Says once per block of the process that a walk of its references was cut.
void reportCut(const KcDbObjectId& blockId)
{
    static std::mutex mutex;
    static std::set<KcDbObjectId> reported;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!reported.insert(blockId).second)
            return;
    }
    std::string name;
    {
        KyIdListDirectReadObject reader(blockId);
        const KcDbBlockTableRecord* block = KcDbBlockTableRecord::cast(reader.object());
        const char* text = nullptr;
        if (block && block->getName(text) == Kcad::eOk && text)
            name = text;
    }
    const std::string line = "a reference to block \"" + name + "\" expands to more than " +
                             std::to_string(KyBlockCallPath::kExpansionBudget) +
                             " entities: the rest is left out of drawing, extents and explode";
    KyT::Bug(line.c_str());
}
} // namespace

KyBlockCallPath::KyBlockCallPath(const KcDbObjectId& blockId)
    : m_blockId(blockId), m_entered(walk().blocks.insert(blockId).second)
{
    if (!m_entered)
        return;
    Walk& current = walk();
    if (current.depth++ == 0) {
        current.expanded = 0;
        current.outermostBlock = blockId;
    }
}

KyBlockCallPath::~KyBlockCallPath()
{
    if (!m_entered)
        return;
    Walk& current = walk();
    current.blocks.erase(m_blockId);
    if (--current.depth == 0 && current.expanded > kExpansionBudget)
        reportCut(current.outermostBlock);
}

bool KyBlockCallPath::expand()
{
    Walk& current = walk();
    if (current.depth == 0)
        return true;
    if (current.expanded > kExpansionBudget)
        return false;
    return ++current.expanded <= kExpansionBudget;
}

uint64_t KyBlockCallPath::expanded()
{
    return walk().expanded;
}
