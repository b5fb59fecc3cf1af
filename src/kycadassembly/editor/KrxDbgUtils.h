#pragma once

#include "KyStringA.h"

class KcDbDatabase;

// System variables by name for engine code that wants plain values; each
// answers the status of the read or write (5100 or -5001), and a read leaves
// the out value alone when it fails.
namespace KrxDbgUtils
{
int getSysVar(const char* name, long& value, KcDbDatabase* database);
int getSysVar(const char* name, double& value, KcDbDatabase* database);
int getSysVar(const char* name, KyStringA& value, KcDbDatabase* database);
int setSysVar(const char* name, int value, KcDbDatabase* database);
int setSysVar(const char* name, double value, KcDbDatabase* database);
int setSysVar(const char* name, const char* value, KcDbDatabase* database);
} // namespace KrxDbgUtils
