#pragma once

class DL_WriterA;
class KcDbLinetypeTableRecord;
class KyWriteContext;

// Writes the drawing's linetype table as the LTYPE table of a DXF file. Made
// for the LTYPE table of one write; owns nothing.
// thread: the one running the write.
class KyOptLineTypeTable
{
public:
    explicit KyOptLineTypeTable(KyWriteContext* context);
    virtual ~KyOptLineTypeTable();
    KyOptLineTypeTable(const KyOptLineTypeTable&) = delete;
    KyOptLineTypeTable& operator=(const KyOptLineTypeTable&) = delete;

    // The whole LTYPE table, its head counting the records, in table order:
    // each with its name, comments and dashes, and the sum of the dash
    // magnitudes as its pattern length (0 without dashes). A table or
    // iterator that does not open gives an empty table; a record that does
    // not open is left out (and not counted). False, writing nothing, without
    // a write context.
    bool writeLinetypes(DL_WriterA& writer);

private:
    void writeLinetype(const KcDbLinetypeTableRecord* record, DL_WriterA& writer);

    KyWriteContext* m_pWriteContext = nullptr;
};
