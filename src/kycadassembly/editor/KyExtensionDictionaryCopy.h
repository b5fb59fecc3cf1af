#pragma once

#include "KyExport.h"

class KcDbObject;

namespace Ky
{
// Copies an object's extension dictionary onto another object, as explode
// does for the pieces it appends. The least those need of the object helpers.
// False when either object is null, both are the same object, either is
// outside a database, `from` has no extension dictionary or either dictionary
// does not open; otherwise `to` gets an extension dictionary (it must be open
// for write), the entries are copied and the result is true. A key `to`
// already has stays single: an xrecord there takes the source's list, a
// spatial filter there is kept, a dictionary there is merged into
// recursively; entries of other classes are passed over. thread: the
// objects' database's.
KYCAD_API bool copyExtensionDictionary(KcDbObject* from, KcDbObject* to);
} // namespace Ky
