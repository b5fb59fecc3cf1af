#pragma once

#include <dl_entities.h>

#include "KcDbObjectId.h"
#include "KyStringA.h"

class KyReadContext;

// The reserved block names of a DXF read: "*Model_Space", "$Model_Space",
// "*Paper_Space" and "$Paper_Space", in any case. "*Paper_Space0" and other
// numbered paper spaces are not among them.
bool isModelOrPaperSpaceName(const KyStringA& name);

// Carries BLOCK definitions of a DXF file into the drawing's block table. Made
// on a read context for one BLOCK; owns nothing.
// thread: the thread that runs the read.
class KyOptBlockTable
{
public:
    explicit KyOptBlockTable(KyReadContext* readContext);
    KyOptBlockTable(const KyOptBlockTable&) = delete;
    KyOptBlockTable& operator=(const KyOptBlockTable&) = delete;
    virtual ~KyOptBlockTable();

    // The new block table record that is to receive the block's entities,
    // named as in the file, with origin (bpx, bpy, 0). The null id, leaving the
    // drawing unchanged, without a read context, when the block table does
    // not open for write, for a reserved name, for a name the table already
    // holds (compared byte for byte; the drawing's block stays as it is), or
    // when the add fails.
    KcDbObjectId addBlock(const DL_BlockData& data);

private:
    KyReadContext* m_pReadContext = nullptr;
};
