// A tiny host of the installed engine: it starts the engine from the
// installed engine folder, creates a drawing, adds a line and prints the
// number of entities in model space, whether the code-page data loaded,
// whether the DXF plug-in of the engine folder registered itself and whether
// the default SHX font and default big font of the engine folder draw.
#include <cstdio>

#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbDatabase.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "IKyDxf.h"
#include "KernelData.h"
#include "KyCADApp.h"
#include "KyCADObject.h"
#include "KyIconv.h"
#include "KyShxFilesManage.h"

int main()
{
    Ky::SetDllPath(KY_ENGINE_DIR);
    KyCADApp app;
    KyCADObject drawing;
    drawing.Create();
    KcDbDatabase* database = drawing.GetDatabase();
    if (!database) {
        std::fprintf(stderr, "consumer: the engine made no drawing\n");
        return 1;
    }
    KcDbObjectPointer<KcDbBlockTableRecord> space(database->modelSpace(), KcDb::kForWrite);
    if (space.m_openStatus != Kcad::eOk) {
        std::fprintf(stderr, "consumer: model space does not open (%d)\n", int(space.m_openStatus));
        return 1;
    }
    auto* line = new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 5, 0));
    if (space.m_pObject->appendAcDbEntity(line) != Kcad::eOk) {
        delete line;
        std::fprintf(stderr, "consumer: the line was not added\n");
        return 1;
    }
    line->close();
    int count = 0;
    KcDbBlockTableRecordIterator* iterator = nullptr;
    if (space.m_pObject->newIterator(iterator) == Kcad::eOk) {
        for (; !iterator->done(); iterator->step())
            ++count;
        delete iterator;
    }
    uint16_t code = 0;
    const bool codePages = KyIconv::Instance()->unicodeToCodepage(0x4E2D, 39, code) == 0;
    KyShxFile* font = Ky::ShxFilesManager().getDefTxtShxObj();
    const bool defaultFont = font && font->isHaveQwm('A');
    // The big font draws U+4E2D at the GBK code the code-page data gave.
    KyShxFile* bigFont = Ky::ShxFilesManager().getDefBigTxtShxObj();
    const bool defaultBigFont = bigFont && bigFont->isHaveQwm(code);
    std::printf("entities: %d\ncode-page data: %s\nDXF plug-in: %s\ndefault SHX font: %s\ndefault big font: %s\n",
                count, codePages ? "loaded" : "missing", Ky::IsValidDxfModule() ? "loaded" : "missing",
                defaultFont ? "loaded" : "missing", defaultBigFont ? "loaded" : "missing");
    return 0;
}
