#pragma once

// The base of the pieces of a kyweb file that read and write themselves: the
// head, the sections and the object records. It holds nothing.
class KyFileObject
{
public:
    KyFileObject() = default;
    virtual ~KyFileObject();
    KyFileObject(const KyFileObject&) = default;
    KyFileObject& operator=(const KyFileObject&) = default;
};
