#pragma once

#include "KcDbObjectId.h"
#include "KyStringA.h"

class KcDbDatabase;

// Helpers of extension code that the engine uses itself. The least the
// database needs: system variables by name and the image dictionary.
namespace KrxDbgUtils
{
// System variables by name for engine code that wants plain values; each
// answers the status of the read or write (5100 or -5001), and a read leaves
// the out value alone when it fails.
int getSysVar(const char* name, long& value, KcDbDatabase* database);
int getSysVar(const char* name, double& value, KcDbDatabase* database);
int getSysVar(const char* name, KyStringA& value, KcDbDatabase* database);
int setSysVar(const char* name, int value, KcDbDatabase* database);
int setSysVar(const char* name, double value, KcDbDatabase* database);
int setSysVar(const char* name, const char* value, KcDbDatabase* database);

// The id of the "ACAD_IMAGE_DICT" entry of the named-objects dictionary of
// `database` (null: the current drawing); with `create` a missing entry is
// made as an empty dictionary. The null id when the entry is missing and not
// made, or when the named-objects dictionary does not open.
KcDbObjectId getImageDict(KcDbDatabase* database, bool create);
} // namespace KrxDbgUtils
