#pragma once

#include "KyExport.h"

class KcDbDictionary;
class KcDbObject;

namespace Ky
{
// Copies an object's extension dictionary onto another object, as explode
// does for the pieces it appends. False when either object is null, both are
// the same object, either is outside a database, `from` has no extension
// dictionary or either dictionary does not open; otherwise `to` gets an
// extension dictionary (it must be open for write) and the result is that of
// copyExtensionDictionaryFun. thread: the objects' database's.
KYCAD_API bool copyExtensionDictionary(KcDbObject* from, KcDbObject* to);

// Copies the entries of `source` (open for read) into `destination` (open
// for write), by the exact class of each entry's object; a key the
// destination has, even under an erased object, stays single:
// - an xrecord there is un-erased and takes the source's list; else a copy
//   of the source xrecord is added;
// - a spatial filter there is kept; else a copy is added;
// - a dictionary there is un-erased and copied into recursively; else a new
//   dictionary is added and copied into.
// Entries of other classes, and those whose objects do not open, are passed
// over. False when either dictionary is null or has no iterator, else true.
KYCAD_API bool copyExtensionDictionaryFun(const KcDbDictionary* source, KcDbDictionary* destination);
} // namespace Ky
