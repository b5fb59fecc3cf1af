/*
 * Moves BLOCK definitions between dxflib and the drawing's block table. On reading, addBlock
 * creates one empty block table record for each BLOCK record and refuses reserved names and names
 * the table already holds. On writing, writeBlocks emits the BLOCKS section: first the three
 * layout blocks as empty BLOCK/ENDBLK pairs, then each other block. writtenBlockNames collects
 * those names, and writeBlock reopens each by name, passing its entities one by one to
 * KyOptEntity::writeEntity. Names cross between the file's and the drawing's code pages through
 * the contexts' drawingText and fileText.
 */
#include "KyOptBlockTable.h"

#include <memory>
#include <vector>

#include <dl_dxf.h>
#include <dl_writer_ascii.h>

#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbSymbolTableIterator.h"
#include "KcDbObjectPointer.h"
#include "KcGePoint3d.h"
#include "KyOptEntity.h"
#include "KyReadContext.h"
#include "KyWriteContext.h"

// The comparison ignores case, so "*MODEL_SPACE" and "$Paper_Space" both match.
bool isModelOrPaperSpaceName(const KyStringA& name)
{
    static const char* const reservedNames[] = {"*paper_space", "$paper_space", "*model_space", "$model_space"};
    for (const char* reserved : reservedNames)
        if (name.CompareNoCase(reserved) == 0)
            return true;
    return false;
}

KyOptBlockTable::KyOptBlockTable(KyReadContext* readContext) : m_pReadContext(readContext) {}

KyOptBlockTable::~KyOptBlockTable() = default;

KcDbObjectId KyOptBlockTable::addBlock(const DL_BlockData& data)
{
    if (!m_pReadContext)
        return KcDbObjectId();
    KcDbSymbolTablePointer<KcDbBlockTable> table(m_pReadContext->database(), KcDb::kForWrite);
    if (table.m_openStatus != Kcad::eOk)
        return KcDbObjectId();
    // The name is converted to the drawing's code page before both the reserved-name check and the
    // table's has.
    const KyStringA name(m_pReadContext->drawingText(data.name));
    if (isModelOrPaperSpaceName(name) || table.m_pObject->has(name.c_str()))
        return KcDbObjectId();
    // The unique_ptr owns the record until the add succeeds, so every early return deletes it.
    auto record = std::make_unique<KcDbBlockTableRecord>();
    if (record->setName(name.c_str()) != Kcad::eOk)
        return KcDbObjectId();
    // The origin's z is always 0; the block data's z is not used.
    record->setOrigin(KcGePoint3d(data.bpx, data.bpy, 0.0));
    KcDbObjectId id;
    if (table.m_pObject->add(id, record.get()) != Kcad::eOk || id.isNull())
        return KcDbObjectId();
    // After a successful add the table holds the record, so ownership is released and the record
    // is closed.
    record.release()->close();
    return id;
}

// Unlike isModelOrPaperSpaceName, this matches "*Paper_Space0" and none of the "$" names.
bool isWrittenLayoutBlockName(const KyStringA& name)
{
    static const char* const layoutNames[] = {"*Model_Space", "*Paper_Space", "*Paper_Space0"};
    for (const char* layout : layoutNames)
        if (name.CompareNoCase(layout) == 0)
            return true;
    return false;
}

KyOptBlockTable::KyOptBlockTable(KyWriteContext* writeContext) : m_pWriteContext(writeContext) {}

std::vector<KyStringA> writtenBlockNames(KcDbDatabase* database)
{
    std::vector<KyStringA> names;
    KcDbSymbolTablePointer<KcDbBlockTable> table(database, KcDb::kForRead);
    KcDbBlockTableIterator* iterator = nullptr;
    // If the table or the iterator fails to open, the list stays empty and writeBlocks writes only
    // the layout blocks.
    if (table.m_openStatus != Kcad::eOk || table.m_pObject->newIterator(iterator) != Kcad::eOk || !iterator)
        return names;
    std::unique_ptr<KcDbBlockTableIterator> owned(iterator);
    for (; !iterator->done(); iterator->step()) {
        KcDbObjectId id;
        if (iterator->getRecordId(id) != Kcad::eOk)
            continue;
        KcDbSymbolTableRecordPointer<KcDbBlockTableRecord> record(id, KcDb::kForRead);
        KyStringA name;
        if (record.m_openStatus != Kcad::eOk || record.m_pObject->getName(name) != Kcad::eOk)
            continue;
        // For example, "*MODEL_SPACE" is left out because writeBlocks has already written it
        // empty, while "*Paper_Space1" is kept and written with its entities.
        if (!isWrittenLayoutBlockName(name))
            names.push_back(name);
    }
    return names;
}

bool KyOptBlockTable::writeBlocks(DL_WriterA& writer)
{
    if (!m_pWriteContext)
        return false;
    writer.sectionBlocks();
    // These are written empty whether or not the drawing holds them.
    for (const char* layout : {"*Model_Space", "*Paper_Space", "*Paper_Space0"})
        writeBlock(layout, writer, false);

    // The names first, so that no record stays open while its block is written.
    for (const KyStringA& name : writtenBlockNames(m_pWriteContext->database()))
        writeBlock(name, writer, true);
    writer.sectionEnd();
    return true;
}

bool KyOptBlockTable::writeBlock(const KyStringA& name, DL_WriterA& writer, bool withEntities)
{
    if (!m_pWriteContext)
        return false;
    KcDbSymbolTableRecordPointer<KcDbBlockTableRecord> record(name.c_str(), m_pWriteContext->database(),
                                                              KcDb::kForRead);
    // A name with no record still gets a BLOCK at (0, 0, 0) and an ENDBLK.
    const bool opened = record.m_openStatus == Kcad::eOk;
    const KcGePoint3d base = opened ? record.m_pObject->origin() : KcGePoint3d(0.0, 0.0, 0.0);
    DL_Dxf* dxf = m_pWriteContext->dxf();
    // The same converted name goes into both BLOCK and ENDBLK.
    const std::string fileName = m_pWriteContext->fileText(name.c_str());
    dxf->writeBlock(writer, DL_BlockData(fileName, 0, base.x, base.y, base.z));
    if (withEntities && opened)
        writeEntities(record.m_pObject, writer);
    dxf->writeEndBlock(writer, fileName);
    return true;
}

bool KyOptBlockTable::writeBlockEntities(const KyStringA& name, DL_WriterA& writer)
{
    if (!m_pWriteContext)
        return false;
    KcDbSymbolTableRecordPointer<KcDbBlockTableRecord> record(name.c_str(), m_pWriteContext->database(),
                                                              KcDb::kForRead);
    // The answer is true whether or not the record opened.
    if (record.m_openStatus == Kcad::eOk)
        writeEntities(record.m_pObject, writer);
    return true;
}

bool KyOptBlockTable::writeEntities(const KcDbBlockTableRecord* block, DL_WriterA& writer)
{
    if (!m_pWriteContext || !block)
        return false;
    KcDbBlockTableRecordIterator* iterator = nullptr;
    // A block whose iterator fails writes no entities but still counts as written.
    if (block->newIterator(iterator) != Kcad::eOk || !iterator)
        return true;
    std::unique_ptr<KcDbBlockTableRecordIterator> owned(iterator);
    // One converter serves every entity of the block.
    KyOptEntity converter(m_pWriteContext);
    // Backwards is the order of appending, the order the drawing shows.
    for (iterator->start(false); !iterator->done(); iterator->step(false)) {
        KcDbObjectId id;
        if (iterator->getEntityId(id) == Kcad::eOk)
            converter.writeEntity(id, writer);
    }
    return true;
}
