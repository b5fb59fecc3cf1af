/*
 * Maps string keys to runtime objects in a std::map held behind an implementation pointer. The
 * dictionary deletes every stored value when it is destroyed, while atPut returns any value it
 * replaces without deleting it.
 */
#include "KcRxDictionary.h"

#include <map>

class KcRxDictionaryImp
{
public:
    std::map<KyStringA, KcRxObject*> entries;
};

namespace
{
KcRxObject* newEmptyDictionary()
{
    return new KcRxDictionary();
}
} // namespace

KCRX_DEFINE_MEMBERS(KcRxDictionary, "KcRxObject", newEmptyDictionary, true)

KcRxDictionary::KcRxDictionary() : m_imp(new KcRxDictionaryImp()) {}

KcRxDictionary::~KcRxDictionary()
{
    for (auto& entry : m_imp->entries)
        delete entry.second;
    delete m_imp;
}

KcRxObject* KcRxDictionary::at(const char* key) const
{
    const auto found = m_imp->entries.find(KyStringA(key));
    return found == m_imp->entries.end() ? nullptr : found->second;
}

// A new key returns null; an existing key has its value replaced, and the old value goes back to
// the caller instead of being deleted.
KcRxObject* KcRxDictionary::atPut(const char* key, KcRxObject* object)
{
    auto inserted = m_imp->entries.emplace(KyStringA(key), object);
    if (inserted.second)
        return nullptr;
    KcRxObject* replaced = inserted.first->second;
    inserted.first->second = object;
    return replaced;
}

bool KcRxDictionary::has(const char* key) const
{
    return m_imp->entries.count(KyStringA(key)) != 0;
}
