/*
 * Releases a read object: deleted when it never got an id, closed when it did.
 */
#include "fileformat/KyFileObject.h"

#include "KcDbObject.h"

KyFileObject::~KyFileObject() = default;

void KyFileObject::releaseRead(KcDbObject* object)
{
    if (!object)
        return;
    if (object->objectId().isNull())
        delete object;
    else
        object->close();
}
