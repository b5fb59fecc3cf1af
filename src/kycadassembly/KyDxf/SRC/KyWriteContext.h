#pragma once

class DL_Dxf;
class KcDbDatabase;

// What the table and entity writers of one DXF write share: the drawing being
// written, the dxflib object whose write functions produce the groups, and
// the count of values that were no finite number and were written replaced.
// The writer (DL_WriterA) is not kept here; every writing call receives it.
// Owns neither pointer; both outlive the context.
// thread: the thread that runs the write.
class KyWriteContext
{
public:
    KyWriteContext(KcDbDatabase* database, DL_Dxf* dxf);
    KyWriteContext(const KyWriteContext&) = delete;
    KyWriteContext& operator=(const KyWriteContext&) = delete;
    virtual ~KyWriteContext();

    KcDbDatabase* database() const { return m_pDatabase; }
    DL_Dxf* dxf() const { return m_pDxf; }

    // Notes `count` values that were no finite number, written replaced by
    // what a reader of the file makes of them.
    void countReplacedValues(int count) { m_replacedValues += count; }
    int replacedValues() const { return m_replacedValues; }

private:
    KcDbDatabase* m_pDatabase;
    DL_Dxf* m_pDxf;
    int m_replacedValues = 0;
};
