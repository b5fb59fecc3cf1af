#pragma once

#include "KyExport.h"
#include "resbuf.h"

class KcDbDatabase;

// System variables by name: the header names go to the database's current
// properties, every other name to the variable map. Names are upper-cased.
// Both answer 5100 or -5001; a null database gives -5001 until the host
// application services exist.
class KYCAD_API CKySysVar
{
public:
    // On failure `out` holds type 5003 with value 0.
    static int kcedGetVar(const char* name, resbuf* out, KcDbDatabase* database);
    static int kcedSetVar(const char* name, const resbuf* value, KcDbDatabase* database);
};

namespace Ky
{
KYCAD_API int kcedGetVar(const char* name, resbuf* out, KcDbDatabase* database = nullptr);
KYCAD_API int kcedSetVar(const char* name, const resbuf* value, KcDbDatabase* database = nullptr);
} // namespace Ky
