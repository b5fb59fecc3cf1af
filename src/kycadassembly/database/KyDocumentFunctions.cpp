#include "KyDocumentFunctions.h"

#include "KernelData.h"
#include "KyDocArx.h"

namespace Ky
{
KcDbDatabase* kcdbCurDwg()
{
    // The host services' working database is the document's own database.
    auto* doc = dynamic_cast<KyDocArx*>(Ky::ActiveDoc());
    return doc ? &doc->DataBase() : nullptr;
}
} // namespace Ky
