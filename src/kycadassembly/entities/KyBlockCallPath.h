#pragma once

#include <cstdint>

#include "KcDbObjectId.h"
#include "KyExport.h"

// The block table records whose contents the current thread is walking
// through block references, one path per thread. A guard puts its block on the
// path for its lifetime; a block that is already on it is part of a cycle (a
// block that holds, directly or further down, a reference to itself), and the
// guard then holds nothing. Nor does a guard once the path is
// kMaxNestingDepth blocks long: every walk over block references recurses
// once per level, so the path's length is what bounds its stack. Guards nest
// and end in reverse order.
//
// The path also counts the entities that the walk of the outermost reference
// expands (draws, measures or explodes inside it, at any depth): blocks that
// fan out, each inserting the next several times, expand to more copies than
// any drawing holds. Past kExpansionBudget the walk expands nothing more.
// When the outermost guard of a walk that left something out ends, the
// engine's debugger output names its block: past the budget once per block in
// the process, past the depth once per chain (a walk that begins at a block
// of a path already cut says nothing more). The count starts again with the
// next outermost guard.
class KYCAD_API KyBlockCallPath
{
public:
    // Entities one outermost reference may expand: nearly eighty times what
    // the largest reference of the DXF test material expands (1,297), ten
    // times the nested blocks of the benchmarks, and small enough that a fan
    // of blocks nested thirty deep opens and shows in a few seconds.
    static constexpr uint64_t kExpansionBudget = 100000;
    // Blocks one walk nests at most. Real drawings nest a few tens of levels.
    // A level of the deepest walk (drawing while dragging) takes about 2 KB
    // of stack in the optimised build and 4 KB in the sanitizer build, so
    // the deepest path stays near 1 MB: inside the 2 MB a thread gets by
    // default when the process's stack limit is unlimited (8 MB otherwise),
    // with room for what runs above the walk and at its leaves.
    static constexpr int kMaxNestingDepth = 256;

    explicit KyBlockCallPath(const KcDbObjectId& blockId);
    ~KyBlockCallPath();
    KyBlockCallPath(const KyBlockCallPath&) = delete;
    KyBlockCallPath& operator=(const KyBlockCallPath&) = delete;

    // False when the block was already on the path, or the path was
    // kMaxNestingDepth blocks long.
    bool entered() const { return m_entered; }

    // Counts one entity expanded by the walk the calling thread is in: true
    // while the walk's budget holds, false (the entity is to be left out) once
    // it is spent. Outside any walk true, counting nothing.
    static bool expand();
    // The entities the current walk expanded so far, or the last walk once it
    // ended (the budget's count stops at kExpansionBudget + 1).
    static uint64_t expanded();

private:
    KcDbObjectId m_blockId;
    bool m_entered;
};
