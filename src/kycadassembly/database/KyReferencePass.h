#pragma once

#include <functional>

#include "KcDbObjectId.h"

class KcDbDatabase;
class KcDbDwgFilerImplement;

// The last step of every copy between drawings: the references inside a copy
// are redirected through a mapping.
namespace KyReferencePass
{
// Files the object of `id` into a deep-clone filer, lets `replace` change the
// filed references and, when it answers true, reads the object back. The
// object is held for direct write, so the pass takes no before-image, sends
// no event and marks nothing changed. Nothing happens for an id that is not
// valid, or an object whose fields cannot be written.
void translate(const KcDbObjectId& id, const std::function<bool(KcDbDwgFilerImplement&)>& replace);

// `id` names an object that lives in `database`, erased ones included; read
// without opening the object. False for the null id, a removed object or a
// null database.
bool belongsTo(const KcDbObjectId& id, const KcDbDatabase* database);
} // namespace KyReferencePass
