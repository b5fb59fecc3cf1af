#pragma once

#include "KcDbObjectId.h"
#include "KyExport.h"

struct resbuf;

// A selection filter list made into a tree once, then asked entity by entity
// whether an entity passes.
//
// The list holds conditions, grouped by -4 markers "<OR" ... "OR>" and
// "<AND" ... "AND>" (any letter case); the top level is an AND group.
// Conditions: 8 layer names, 2 block names (block references only), 5020
// entity type names (the class's DXF name), 62 colour index, -3 followed by
// an application-name item (extended data of one of those applications). A
// name condition lists alternatives separated by "," and compares them with
// the entity's name upper-cased; every other code passes.
//
// The tree points into the list: the list must outlive the tree's use.
// thread: the drawing's, as for opening its entities.
class KYCAD_API CKyLogicTree
{
public:
    // Groups may nest this deep; a deeper list does not build.
    static constexpr int kMaxNesting = 256;

    CKyLogicTree() = default;
    virtual ~CKyLogicTree();
    CKyLogicTree(const CKyLogicTree&) = delete;
    CKyLogicTree& operator=(const CKyLogicTree&) = delete;

    // Builds the tree of `filter` (null: no condition), destroying any
    // earlier one. With `rejectLocked`, entities on locked layers never pass.
    // False when the groups are malformed: a closing marker that does not
    // close the innermost open group, a group left open, or groups nested
    // deeper than kMaxNesting.
    bool Init(const resbuf* filter, bool rejectLocked);
    // True when the entity passes. Without conditions, or for the null id,
    // every entity passes (but those rejected for a locked layer); an entity
    // that cannot be opened for read fails.
    bool IsTure(const KcDbObjectId& id) const;

    struct Node;

private:
    Node* m_root = nullptr;
    const resbuf* m_filter = nullptr;
    int m_rejectLocked = 0;
};
