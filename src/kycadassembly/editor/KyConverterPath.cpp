/*
 * Builds the converter program's path in the library folder, adding a slash when one is missing;
 * returns 0 when that file exists, 1 otherwise.
 */
#include "KyConverterPath.h"

#include "KernelData.h"
#include "KyFileUtils.h"

namespace
{
const char kConverterProgram[] = "dwg_dwb.exe";
} // namespace

int Ky::GetDwg2DwbExe(KyStringA& path)
{
    path = Ky::GetDllPath();
    if (path.empty() || path.back() != '/')
        path += '/';
    path += kConverterProgram;
    return KyT::isFileExist(path) ? 0 : 1;
}
