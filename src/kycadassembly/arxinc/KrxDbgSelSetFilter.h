#pragma once

#include <memory>

#include "KcDbObjectId.h"
#include "KyExport.h"

class CKyLogicTree;
struct resbuf;

// A selection filter for extension code that filters ids itself: a filter
// tree (CKyLogicTree) that does not reject locked layers. Copies share one
// tree, which the last of them deletes.
class KYCAD_API KrxDbgSelSetFilter
{
public:
    KrxDbgSelSetFilter();
    ~KrxDbgSelSetFilter();
    KrxDbgSelSetFilter(const KrxDbgSelSetFilter& other);
    KrxDbgSelSetFilter& operator=(const KrxDbgSelSetFilter& other);

    // Builds the tree of `filter` (null: no condition); false when its groups
    // are malformed. The list must outlive the filter's use.
    bool Init(const resbuf* filter);
    // True when the entity `id` passes the filter.
    bool IsTure(const KcDbObjectId& id) const;

private:
    std::shared_ptr<CKyLogicTree> m_tree;
};
