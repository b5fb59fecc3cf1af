/*
 * Thin accessors to the working database, the active document in its OCX, engine and application
 * forms, the document manager and the command stack. It also has setters for the active document
 * and the main-database flag, a module loader and an extents flag. Each returns null when the
 * object it reads through is missing or of another kind.
 */
#include "KyDocumentFunctions.h"

#include "ArxData.h"
#include "CCharCodePage.h"
#include "COcxDoc.h"
#include "IKyDwg.h"
#include "IKyDxf.h"
#include "KcApDocManager.h"
#include "KcApDocument.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbHostApplicationServices.h"
#include "KernelData.h"
#include "KyIdList.h"
#include "KcApDocManagerImp.h"

namespace Ky
{
KcDbDatabase* kcdbCurDwg()
{
    KcDbHostApplicationServices* services = kcdbHostApplicationServices();
    // Without host application services there is no working database.
    return services ? services->workingDatabase() : nullptr;
}

COcxDoc* ActiveOcxDoc()
{
    // Null when the active document is not of this kind.
    return dynamic_cast<COcxDoc*>(ActiveDoc());
}

KyDocArx* ActiveArxDoc()
{
    return dynamic_cast<KyDocArx*>(ActiveDoc());
}

KcApDocument* ActiveDocument()
{
    KyDocArx* doc = ActiveArxDoc();
    return doc ? doc->KcApDoc() : nullptr;
}

void SetActiveDoc(KyDocBase* doc)
{
    SetKernelActiveDoc(doc);
    // Only a drawing document changes the current code page, to that of its database; other
    // documents leave it as it was.
    if (auto* arx = dynamic_cast<KyDocArx*>(doc))
        CCharCodePage::setCurrentCodePage(arx->DataBase().getCodePage());
}

KcApDocManagerImp* kcDocManagerImp()
{
    return arxData().docManager;
}

KcApDocManager* kcDocManager()
{
    return kcDocManagerImp();
}

KcEdCommandStack* kcedRegCmds()
{
    return arxData().commandStack;
}

void SetMainDatabase(KcDbDatabase* database, bool main)
{
    if (database)
        database->getImpDatabase()->SetMainDatabase(main);
}

bool LoadDynamicModule()
{
    // The returned value is that of the second load only; the DXF load's outcome is not reported.
    KyDxfOpt::AtuoLoad();
    return IKyDwg::AtuoLoadOdbd();
}

void SeValidGeomExtent(const KcDbObjectId& id, bool valid)
{
    KyIdList::SetFlags(id, KyIdFlag::kExtentsValid, valid);
}
} // namespace Ky
