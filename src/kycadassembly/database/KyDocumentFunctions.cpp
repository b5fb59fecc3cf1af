#include "KyDocumentFunctions.h"

#include "KcDbHostApplicationServices.h"

namespace Ky
{
KcDbDatabase* kcdbCurDwg()
{
    KcDbHostApplicationServices* services = kcdbHostApplicationServices();
    return services ? services->workingDatabase() : nullptr;
}
} // namespace Ky
