#pragma once

#include "KyExport.h"

class KcDbObject;

namespace Ky
{
// Copies an object's extension dictionary onto another object, as explode
// does for the pieces it appends. The least those need of the object helpers:
// the entries travel as the database's dictionary copy carries them
// (Ky::copyDictionaryContents). False when either object is null, both are
// the same object, either is outside a database or `from` has no extension
// dictionary; otherwise `to` gets an extension dictionary (it must be open
// for write) and the result is that of the copy. thread: the objects' database's.
KYCAD_API bool copyExtensionDictionary(KcDbObject* from, KcDbObject* to);
} // namespace Ky
