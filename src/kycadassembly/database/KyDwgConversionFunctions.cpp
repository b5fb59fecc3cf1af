/*
 * Forwards DWG/DXF conversion, PDF and SVG export, and the processing of a file to a fresh
 * CKyDwgOpt per call, returning its result unchanged.
 */
#include "KyDwgConversionFunctions.h"

#include "IKyDwg.h"

namespace Ky
{
bool DwgDxfInterconvert(const char* source, const char* target)
{
    return CKyDwgOpt().DwgDxfInterconvert(source, target);
}

// All arguments, options included, are passed through as given.
bool DwgToPdf(const char* source, const char* target, const char* third, double width, double height, bool flag,
              std::map<std::string, std::string>* options)
{
    return CKyDwgOpt().DwgToPdf(source, target, third, width, height, flag, options);
}

bool DwgToSVG(const stuExportSVG* param)
{
    return CKyDwgOpt().DwgToSVG(param);
}

bool ProcTzFile(const char* fileName, bool& result)
{
    return CKyDwgOpt().ProcTzFile(fileName, result);
}
} // namespace Ky
