#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "KyDxfTextEncoding.h"

class DL_Dxf;
class KcDbDatabase;

// What the table and entity writers of one DXF write share: the drawing being
// written, the dxflib object whose write functions produce the groups, the
// code page the file's strings are written in, and the count of values that
// were no finite number and were written replaced.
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

    // The name of the code page the file names in $DWGCODEPAGE and holds its
    // strings in, "ANSI_" and the Windows code page: the drawing's, or
    // ANSI_1252 when the drawing's cannot be named in a file of this version
    // (UTF-8, or no code page).
    std::string fileCodePageName() const;
    // A string of the drawing as the file holds it: unchanged in the
    // drawing's code page, else converted with "\U+XXXX" for what ANSI_1252
    // cannot hold.
    std::string fileText(std::string_view text) const;

    // Notes `count` values that were no finite number, written replaced by
    // what a reader of the file makes of them.
    void countReplacedValues(int count) { m_replacedValues += count; }
    int replacedValues() const { return m_replacedValues; }

private:
    KcDbDatabase* m_pDatabase;
    DL_Dxf* m_pDxf;
    int32_t m_fileCodePage;
    // Set only when the file's code page is not the drawing's.
    std::unique_ptr<KyDxfTextEncoding> m_encoding;
    int m_replacedValues = 0;
};
