#include "KyDrawingUsageLists.h"

namespace Ky
{
void GetTheFontUsed(KcDbDatabase*, std::vector<KyStringA>&) {}

void GetTheImageUsed(KcDbDatabase*, std::vector<KyStringA>&, bool) {}

void GetTheImageBase64Used(KcDbDatabase*, std::vector<KyStringA>&) {}

void GetTheFromExternalReferenceUsed(KcDbDatabase*, std::vector<KyStringA>&) {}
} // namespace Ky
