#pragma once

class DL_Dxf;
class KcDbDatabase;

// What the table and entity writers of one DXF write share: the drawing being
// written and the dxflib object whose write functions produce the groups. The
// writer (DL_WriterA) is not kept here; every writing call receives it.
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

private:
    KcDbDatabase* m_pDatabase;
    DL_Dxf* m_pDxf;
};
