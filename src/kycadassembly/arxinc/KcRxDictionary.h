#pragma once

#include "KcRxClass.h"
#include "KcRxObject.h"
#include "KyExport.h"

class KcRxDictionaryImp;

// A string-keyed dictionary of runtime objects; the engine's system registry
// is one. Keys compare byte-wise and case-sensitively; a null key reads as "".
// The dictionary owns what it stores and deletes it with itself.
class KYCAD_API KcRxDictionary : public KcRxObject
{
    KCRX_DECLARE_MEMBERS(KcRxDictionary);

public:
    KcRxDictionary();
    ~KcRxDictionary() override;
    KcRxDictionary(const KcRxDictionary&) = delete;
    KcRxDictionary& operator=(const KcRxDictionary&) = delete;

    // The object stored under the key, or null. lifetime: until it is replaced
    // or the dictionary is deleted.
    KcRxObject* at(const char* key) const;
    // Stores `object` under the key. Returns the object it replaces, which the
    // caller then owns, or null when the key was new.
    KcRxObject* atPut(const char* key, KcRxObject* object);
    bool has(const char* key) const;

private:
    KcRxDictionaryImp* m_imp;
};
