/*
 * Writes the drawing's linetype records as the LTYPE table of a DXF file through a write context,
 * which supplies the database, the parser's writer and the conversion of names into the file's
 * text. writeLinetypes first gathers the ids of the records that open, so that the table head can
 * carry their count. It then opens each record again, hands it to writeLinetype, and ends the
 * table.
 */
#include "KyOptLineTypeTable.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <dl_dxf.h>
#include <dl_writer_ascii.h>

#include "KcDbDatabase.h"
#include "KcDbLinetypeTable.h"
#include "KcDbLinetypeTableRecord.h"
#include "KcDbObjectPointer.h"
#include "KcDbSymbolTableIterator.h"
#include "KyStringA.h"
#include "KyWriteContext.h"

KyOptLineTypeTable::KyOptLineTypeTable(KyWriteContext* context) : m_pWriteContext(context) {}

KyOptLineTypeTable::~KyOptLineTypeTable() = default;

bool KyOptLineTypeTable::writeLinetypes(DL_WriterA& writer)
{
    if (!m_pWriteContext)
        return false;
    // The ids of the records that open, so that the head counts what follows.
    std::vector<KcDbObjectId> ids;
    KcDbSymbolTablePointer<KcDbLinetypeTable> table(m_pWriteContext->database(), KcDb::kForRead);
    KcDbLinetypeTableIterator* iterator = nullptr;
    if (table.m_openStatus == Kcad::eOk && table.m_pObject->newIterator(iterator) == Kcad::eOk && iterator) {
        // The iterator is owned from here and deleted when this block ends, whatever the loop
        // does.
        std::unique_ptr<KcDbLinetypeTableIterator> owned(iterator);
        for (; !iterator->done(); iterator->step()) {
            KcDbObjectId id;
            // Each record is opened only to check that it opens; the temporary pointer lets it go
            // at the end of the statement.
            if (iterator->getRecordId(id) == Kcad::eOk &&
                KcDbSymbolTableRecordPointer<KcDbLinetypeTableRecord>(id, KcDb::kForRead).m_openStatus ==
                    Kcad::eOk)
                ids.push_back(id);
        }
    }
    writer.tableLinetypes(int(ids.size()));
    for (const KcDbObjectId& id : ids) {
        // Opened again, since the counting pass let each record go.
        KcDbSymbolTableRecordPointer<KcDbLinetypeTableRecord> record(id, KcDb::kForRead);
        if (record.m_openStatus == Kcad::eOk)
            writeLinetype(record.m_pObject, writer);
    }
    writer.tableEnd();
    return true;
}

void KyOptLineTypeTable::writeLinetype(const KcDbLinetypeTableRecord* record, DL_WriterA& writer)
{
    KyStringA name;
    // A record whose name cannot be read, or is empty, writes nothing.
    if (record->getName(name) != Kcad::eOk || name.IsEmpty())
        return;
    const char* comments = nullptr;
    if (record->comments(comments) != Kcad::eOk || !comments)
        comments = "";
    // A negative dash count is taken as no dashes.
    const int count = record->numDashes() > 0 ? record->numDashes() : 0;
    std::vector<double> dashes(size_t(count), 0.0);
    // One repetition of the pattern: the record's own pattern length is not
    // kept in step with its dashes.
    double length = 0.0;
    // Gaps are negative dash lengths, so magnitudes are summed: dashes 0.5, -0.25 and 0 give a
    // length of 0.75.
    for (int i = 0; i < count; ++i) {
        dashes[size_t(i)] = record->dashLengthAt(i);
        length += std::fabs(dashes[size_t(i)]);
    }
    // Name and comments pass through fileText for the file's encoding, and the flags are 0. With
    // no dashes, the array pointer is null.
    m_pWriteContext->dxf()->writeLinetype(writer, DL_LinetypeData(m_pWriteContext->fileText(name.c_str()),
                                                                  m_pWriteContext->fileText(comments), 0, count,
                                                                  length, dashes.empty() ? nullptr : dashes.data()));
}
