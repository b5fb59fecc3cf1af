#pragma once

#include <map>
#include <string>

#include "KyExport.h"

namespace Ky
{
// Passed through to the DWG plug-in unread.
struct stuExportSVG;

// File conversions done by the DWG plug-in: each gives the plug-in's answer,
// false when no DWG plug-in is registered.
KYCAD_API bool DwgDxfInterconvert(const char* source, const char* target);
KYCAD_API bool DwgToPdf(const char* source, const char* target, const char* third, double width, double height,
                        bool flag, std::map<std::string, std::string>* options);
KYCAD_API bool DwgToSVG(const stuExportSVG* param);
KYCAD_API bool ProcTzFile(const char* fileName, bool& result);
} // namespace Ky
