/*
 * Picks the code page a written DXF file uses and converts the drawing's strings into it. The
 * constructor maps the drawing's code page to the file's and makes a KyDxfTextEncoding only when
 * the two differ. fileText uses that encoding when it is present.
 */
#include "KyWriteContext.h"

#include "CCharCodePage.h"
#include "KcDbDatabase.h"

namespace
{
// The drawing's code page when a file can name it, else ANSI_1252.
int32_t writeContextFileCodePage(int32_t drawing)
{
    const int32_t codePage = CCharCodePage::AcadCpToAnsiCp(drawing);
    // For example, a UTF-8 drawing, or one that AcadCpToAnsiCp maps to 0, is written as ANSI_1252.
    return codePage == 0 || drawing == KyDxfCodePage::kUtf8 ? KyDxfCodePage::kAnsi1252 : drawing;
}
} // namespace

KyWriteContext::KyWriteContext(KcDbDatabase* database, DL_Dxf* dxf) : m_pDatabase(database), m_pDxf(dxf)
{
    const int32_t drawing = database ? database->getCodePage() : KyDxfCodePage::kAnsi1252;
    m_fileCodePage = writeContextFileCodePage(drawing);
    if (drawing != m_fileCodePage)
        m_encoding = std::make_unique<KyDxfTextEncoding>(drawing, m_fileCodePage);
}

KyWriteContext::~KyWriteContext() = default;

std::string KyWriteContext::fileCodePageName() const
{
    return "ANSI_" + std::to_string(CCharCodePage::AcadCpToAnsiCp(m_fileCodePage));
}

std::string KyWriteContext::fileText(std::string_view text) const
{
    return m_encoding ? m_encoding->convert(text) : std::string(text);
}
