#pragma once

#include "KcDbObjectId.h"
#include "KyExport.h"

// The block table records whose contents the current thread is walking
// through block references, one set per thread. A guard puts its block on the
// path for its lifetime; a block that is already on it is part of a cycle (a
// block that holds, directly or further down, a reference to itself), and the
// guard then holds nothing. Guards nest and end in reverse order.
class KYCAD_API KyBlockCallPath
{
public:
    explicit KyBlockCallPath(const KcDbObjectId& blockId);
    ~KyBlockCallPath();
    KyBlockCallPath(const KyBlockCallPath&) = delete;
    KyBlockCallPath& operator=(const KyBlockCallPath&) = delete;

    // False when the block was already on the path.
    bool entered() const { return m_entered; }

private:
    KcDbObjectId m_blockId;
    bool m_entered;
};
