/*
 * Implements the runtime class descriptor, with its per-class extension map that lookups search
 * along the parent chain. It also provides the functions that build a KcRxClassRegistration and
 * hand it to the class hierarchy stored in arxData(). Registration and the name and file-id
 * lookups return null whenever that hierarchy is absent. kcrxKeepDescCache records where a found
 * class descriptor was stored, under a lock on the shared cache set.
 */
#include "KcRxClass.h"

#include "ArxData.h"
#include "database/ArxClassHierarchy.h"

KcRxClass::KcRxClass() = default;

KcRxClass::~KcRxClass() = default;

// Returns null for a class registered without a creator.
KcRxObject* KcRxClass::create()
{
    return m_creator ? m_creator() : nullptr;
}

const char* KcRxClass::name() const { return m_name.c_str(); }
const char* KcRxClass::DXF0() const { return m_dxfName.c_str(); }
const char* KcRxClass::App() const { return m_appName.c_str(); }
int32_t KcRxClass::ProxyFlags() const { return m_proxyFlags; }
int32_t KcRxClass::Var() const { return m_version; }

// emplace does not overwrite, so if the key is already present the existing extension is returned
// and the new one is not stored.
KcRxObject* KcRxClass::addX(const KcRxClass* key, KcRxObject* extension)
{
    return m_extensions.emplace(key, extension).first->second;
}

// Removes the entry and hands the extension back without deleting it; an unknown key gives null.
KcRxObject* KcRxClass::delX(const KcRxClass* key)
{
    const auto found = m_extensions.find(key);
    if (found == m_extensions.end())
        return nullptr;
    KcRxObject* extension = found->second;
    m_extensions.erase(found);
    return extension;
}

// Searches this class first and then each parent, so an extension on a nearer class hides one
// registered on an ancestor.
KcRxObject* KcRxClass::queryX(const KcRxClass* key) const
{
    for (const KcRxClass* cls = this; cls; cls = cls->m_parent) {
        const auto found = cls->m_extensions.find(key);
        if (found != cls->m_extensions.end())
            return found->second;
    }
    return nullptr;
}

int32_t KcRxClass::FileVar() const { return m_fileVersion; }
bool KcRxClass::IsSystemEntity() const { return m_systemEntity; }
bool KcRxClass::IsSetModifyFlag() const { return m_setModify; }
short KcRxClass::GetFileId() const { return m_fileId; }
bool KcRxClass::isUpgrade() const { return m_upgrade; }
KcRxClass* KcRxClass::GetParent() const { return m_parent; }
KcRxClass* KcRxClass::GetChild() const { return m_firstChild; }
KcRxClass* KcRxClass::GetSibling() const { return m_nextSibling; }
bool KcRxClass::isBackgroundEntity() const { return m_backgroundEntity; }
bool KcRxClass::isDynamicRegen() const { return m_dynamicRegen; }

namespace Ky
{
namespace
{
// The fields that both registration entry points take from their caller.
KcRxClassRegistration registrationOf(const KyStringA& name, const KyStringA& parentName, KcRxCreator creator,
                                     const char* dxfName, const char* appName, bool dynamicRegen,
                                     short entityVersion)
{
    KcRxClassRegistration registration;
    registration.name = name;
    registration.parentName = parentName;
    registration.creator = creator;
    registration.dxfName = dxfName;
    registration.appName = appName;
    registration.dynamicRegen = dynamicRegen;
    registration.entityVersion = entityVersion;
    return registration;
}

// Without a class hierarchy nothing is registered and the caller gets null.
KcRxClass* registerInTree(const KcRxClassRegistration& registration)
{
    ArxClassHierarchy* tree = arxData().classHierarchy;
    return tree ? tree->registerClass(registration) : nullptr;
}
} // namespace

// Registers a system class with the caller's setModify and fileId.
KcRxClass* innerNewKcRxClass(const KyStringA& name, const KyStringA& parentName, KcRxCreator creator,
                             const char* dxfName, bool setModify, short fileId, const char* appName,
                             bool dynamicRegen, short entityVersion)
{
    KcRxClassRegistration registration =
        registrationOf(name, parentName, creator, dxfName, appName, dynamicRegen, entityVersion);
    registration.systemEntity = true;
    registration.setModify = setModify;
    registration.fileId = fileId;
    return registerInTree(registration);
}

// Registers a non-system class that always has setModify true and fileId -2, with the file
// version, version and proxy flags taken from the caller.
KcRxClass* newKcRxClass(const KyStringA& name, const KyStringA& parentName, int fileVersion, int version,
                        int proxyFlags, KcRxCreator creator, const char* dxfName, const char* appName,
                        bool dynamicRegen, short entityVersion)
{
    KcRxClassRegistration registration =
        registrationOf(name, parentName, creator, dxfName, appName, dynamicRegen, entityVersion);
    registration.fileVersion = fileVersion;
    registration.version = version;
    registration.proxyFlags = proxyFlags;
    registration.systemEntity = false;
    registration.setModify = true;
    registration.fileId = -2;
    return registerInTree(registration);
}

// Shorter form that supplies the fixed values 500, 201 and 3071 to the full newKcRxClass.
KcRxClass* newKcRxClass(const KyStringA& name, const KyStringA& parentName, KcRxCreator creator,
                        const char* dxfName, const char* appName, bool dynamicRegen, short entityVersion)
{
    return newKcRxClass(name, parentName, 500, 201, 3071, creator, dxfName, appName, dynamicRegen,
                        entityVersion);
}

KcRxClass* ClassDictionaryAt(const KyStringA& name)
{
    ArxClassHierarchy* tree = arxData().classHierarchy;
    return tree ? tree->at(name) : nullptr;
}

KcRxClass* ClassDictionaryAt(short fileId)
{
    ArxClassHierarchy* tree = arxData().classHierarchy;
    return tree ? tree->at(fileId) : nullptr;
}

bool ClassDictionaryIsKindOf(const KcRxClass* base, const KcRxClass* cls)
{
    return isClassKindOf(base, cls);
}

KcRxDictionary* kcrxSysRegistry()
{
    return arxData().sysRegistry;
}

// The cache is written under descCachesLock, but only non-null results are recorded in descCaches;
// a null result leaves the cache unrecorded and null, so the caller looks the class up again next
// time.
void kcrxKeepDescCache(KcRxClass** cache, KcRxClass* found)
{
    if (!cache)
        return;
    ArxData& data = arxData();
    std::lock_guard<std::mutex> lock(data.descCachesLock);
    *cache = found;
    if (found)
        data.descCaches.insert(cache);
}
} // namespace Ky
