#pragma once

class KcDbObject;

// The base of the pieces of a kyweb file that read and write themselves: the
// head, the sections and the object records. It holds nothing.
class KyFileObject
{
public:
    // Ends a read object's part in a section: closed when it is in the
    // database, deleted when it never got there. Null is left alone.
    static void releaseRead(KcDbObject* object);

    KyFileObject() = default;
    virtual ~KyFileObject();
    KyFileObject(const KyFileObject&) = default;
    KyFileObject& operator=(const KyFileObject&) = default;
};
