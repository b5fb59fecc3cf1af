#include "entities/KyBlockCallPath.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "KcDbBlockTableRecord.h"
#include "KyIdListDirectObject.h"
#include "KyDebugText.h"

namespace
{
// The walk of one thread: the blocks on the path, how many guards hold, what
// the outermost reference expanded and, once the path's length refused a
// guard, the blocks of the path then with the refused one.
struct Walk
{
    std::set<KcDbObjectId> blocks;
    int depth = 0;
    uint64_t expanded = 0;
    KcDbObjectId outermostBlock;
    std::vector<KcDbObjectId> tooDeepPath;
};

Walk& walk()
{
    thread_local Walk current;
    return current;
}

// Says on the engine's debugger output that a walk of the references to the
// block was cut, and why.
void sayCut(const KcDbObjectId& blockId, const std::string& why)
{
    std::string name;
    {
        KyIdListDirectReadObject reader(blockId);
        const KcDbBlockTableRecord* block = KcDbBlockTableRecord::cast(reader.object());
        const char* text = nullptr;
        if (block && block->getName(text) == Kcad::eOk && text)
            name = text;
    }
    const std::string line = "a reference to block \"" + name + "\" " + why + " of drawing, extents and explode";
    KyT::Bug(line.c_str());
}

// Once per block of the process.
void reportOverBudget(const KcDbObjectId& blockId)
{
    static std::mutex mutex;
    static std::set<KcDbObjectId> reported;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!reported.insert(blockId).second)
            return;
    }
    sayCut(blockId, "expands to more than " + std::to_string(KyBlockCallPath::kExpansionBudget) +
                        " entities: the rest is left out");
}

// Once per chain of the process: a walk that begins at a block of a path
// already cut (the references in a chain's blocks each walk down it: to
// measure them, to draw a block shown as a shared instance) meets the same
// chain, and its own path joins what was said.
void reportTooDeep(const KcDbObjectId& blockId, const std::vector<KcDbObjectId>& cutPath)
{
    static std::mutex mutex;
    static std::set<KcDbObjectId> reported;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const bool said = reported.count(blockId) != 0;
        reported.insert(cutPath.begin(), cutPath.end());
        if (said)
            return;
    }
    sayCut(blockId, "nests blocks more than " + std::to_string(KyBlockCallPath::kMaxNestingDepth) +
                        " deep: the deeper ones are left out");
}
} // namespace

KyBlockCallPath::KyBlockCallPath(const KcDbObjectId& blockId) : m_blockId(blockId), m_entered(false)
{
    Walk& current = walk();
    if (current.depth >= kMaxNestingDepth) {
        if (current.tooDeepPath.empty()) {
            current.tooDeepPath.assign(current.blocks.begin(), current.blocks.end());
            current.tooDeepPath.push_back(blockId);
        }
        return;
    }
    m_entered = current.blocks.insert(blockId).second;
    if (!m_entered)
        return;
    if (current.depth++ == 0) {
        current.expanded = 0;
        current.tooDeepPath.clear();
        current.outermostBlock = blockId;
    }
}

KyBlockCallPath::~KyBlockCallPath()
{
    if (!m_entered)
        return;
    Walk& current = walk();
    current.blocks.erase(m_blockId);
    if (--current.depth > 0)
        return;
    if (current.expanded > kExpansionBudget)
        reportOverBudget(current.outermostBlock);
    if (!current.tooDeepPath.empty())
        reportTooDeep(current.outermostBlock, current.tooDeepPath);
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
