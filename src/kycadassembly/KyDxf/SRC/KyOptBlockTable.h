#pragma once

#include <vector>

#include <dl_entities.h>

#include "KcDbObjectId.h"
#include "KyStringA.h"

class DL_WriterA;
class KcDbBlockTableRecord;
class KyReadContext;
class KyWriteContext;

// The reserved block names of a DXF read: "*Model_Space", "$Model_Space",
// "*Paper_Space" and "$Paper_Space", in any case. "*Paper_Space0" and other
// numbered paper spaces are not among them.
bool isModelOrPaperSpaceName(const KyStringA& name);

// True when `name` is "*Model_Space", "*Paper_Space" or "*Paper_Space0" in any
// case: the layout blocks a DXF write lists itself, always empty.
bool isWrittenLayoutBlockName(const KyStringA& name);

// Names of the blocks of `database` other than the written layout blocks, in
// the table's order; no record stays open.
std::vector<KyStringA> writtenBlockNames(KcDbDatabase* database);

// Carries BLOCK definitions between a DXF file and the drawing's block table.
// Made on a read context for one BLOCK, or on a write context for the BLOCKS
// section and the model-space entities of one write; owns nothing.
// thread: the thread that runs the read or write.
class KyOptBlockTable
{
public:
    explicit KyOptBlockTable(KyReadContext* readContext);
    explicit KyOptBlockTable(KyWriteContext* writeContext);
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

    // ---- writing (false, writing nothing, without a write context) ----
    // The whole BLOCKS section: the three layout blocks, empty, then every
    // other block of the table with its entities, in table order. A table that
    // does not open leaves the layout blocks alone; a record that does not
    // open is skipped.
    bool writeBlocks(DL_WriterA& writer);
    // One BLOCK ... ENDBLK: base point the record's origin, (0, 0, 0) when no
    // record of that name opens; its entities when `withEntities` is set and
    // the record opened.
    bool writeBlock(const KyStringA& name, DL_WriterA& writer, bool withEntities);
    // The entities of the block `name`, without BLOCK and ENDBLK; nothing when
    // it does not open.
    bool writeBlockEntities(const KyStringA& name, DL_WriterA& writer);
    // The entities of `block` (open for read) in drawing order.
    bool writeEntities(const KcDbBlockTableRecord* block, DL_WriterA& writer);

private:
    KyWriteContext* m_pWriteContext = nullptr;
    KyReadContext* m_pReadContext = nullptr;
};
