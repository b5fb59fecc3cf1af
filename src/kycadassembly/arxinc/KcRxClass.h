#pragma once

#include <cstdint>
#include <map>

#include "KcRxObject.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcRxDictionary;

// Makes a new instance of a class; null for classes that cannot be created by name.
typedef KcRxObject* (*KcRxCreator)();

// The descriptor of one runtime class: its place in the class tree, how to
// create an instance, the short class id that kyweb files store, and a few
// per-class flags. Descriptors are made and owned by the engine's class tree
// (Ky::innerNewKcRxClass, Ky::newKcRxClass); lifetime: until Ky::UnInitArx.
class KYCAD_API KcRxClass
{
public:
    // Null links, empty strings, no creator, numbers 500/201/3071, not a system
    // class, set-modify true, file id -2, flags false, regen type 0, entity version 1.
    KcRxClass();
    // Copies every field; the copy gets its own extension map with the same
    // entries (the extensions themselves are never owned).
    KcRxClass(const KcRxClass& other) = default;
    KcRxClass& operator=(const KcRxClass& other) = default;
    virtual ~KcRxClass();

    // A new instance from the creator, or null when the class has none.
    // lifetime: owned by the caller.
    virtual KcRxObject* create();
    // The class name, DXF name and application (display) name; never null.
    virtual const char* name() const;
    virtual const char* DXF0() const;
    virtual const char* App() const;
    virtual int32_t ProxyFlags() const;
    virtual int32_t Var() const;
    // Attaches `extension` under the key class; when the key already has an
    // extension here, that one is returned and nothing changes.
    virtual KcRxObject* addX(const KcRxClass* key, KcRxObject* extension);
    // Detaches and returns the extension under the key (not deleted), or null.
    virtual KcRxObject* delX(const KcRxClass* key);
    // The extension under the key in this class or, failing that, the nearest
    // ancestor that has one; null when none has.
    virtual KcRxObject* queryX(const KcRxClass* key) const;
    virtual int32_t FileVar() const;
    virtual bool IsSystemEntity() const;
    // Closing a write-opened object of this class marks its database modified.
    virtual bool IsSetModifyFlag() const;
    // The short class id of kyweb files; -2 when the class is stored by name.
    virtual short GetFileId() const;
    virtual bool isUpgrade() const;
    virtual KcRxClass* GetParent() const;
    virtual KcRxClass* GetChild() const;
    virtual KcRxClass* GetSibling() const;
    virtual bool isBackgroundEntity() const;
    virtual bool isDynamicRegen() const;

    int32_t getDynmainRegenType() const { return m_dynamicRegenType; }
    void setDynmainRegenType(int32_t type) { m_dynamicRegenType = type; }
    short getEntityVersion() const { return m_entityVersion; }
    // Marks the class as upgraded; the engine does so while it registers its classes.
    void setUpgrade(bool upgrade = true) { m_upgrade = upgrade; }

private:
    friend class ArxClassHierarchy;

    KcRxClass* m_parent = nullptr;
    KcRxClass* m_firstChild = nullptr;
    KcRxClass* m_nextSibling = nullptr;
    KyStringA m_name;
    KyStringA m_dxfName;
    KcRxCreator m_creator = nullptr;
    int32_t m_fileVersion = 500;
    int32_t m_version = 201;
    int32_t m_proxyFlags = 3071;
    KyStringA m_appName;
    bool m_systemEntity = false;
    bool m_setModify = true;
    short m_fileId = -2;
    bool m_upgrade = false;
    bool m_backgroundEntity = false;
    bool m_dynamicRegen = false;
    int32_t m_dynamicRegenType = 0;
    std::map<const KcRxClass*, KcRxObject*> m_extensions;
    short m_entityVersion = 1;
};

namespace Ky
{
// Registers one of the engine's own classes under the registered class
// `parentName` (system class, numbers 500/201/3071). A name that is already
// registered returns its descriptor unchanged; an unregistered parent, or no
// engine started, returns null. A file id above 0 is also entered in the id map.
KYCAD_API KcRxClass* innerNewKcRxClass(const KyStringA& name, const KyStringA& parentName, KcRxCreator creator,
                                       const char* dxfName, bool setModify, short fileId, const char* appName,
                                       bool dynamicRegen, short entityVersion);
// Registers a class of extension code: not a system class, set-modify true,
// file id -2; otherwise as innerNewKcRxClass.
KYCAD_API KcRxClass* newKcRxClass(const KyStringA& name, const KyStringA& parentName, int fileVersion,
                                  int version, int proxyFlags, KcRxCreator creator, const char* dxfName,
                                  const char* appName, bool dynamicRegen = false, short entityVersion = 1);
// As above with the numbers 500, 201 and 3071.
KYCAD_API KcRxClass* newKcRxClass(const KyStringA& name, const KyStringA& parentName, KcRxCreator creator,
                                  const char* dxfName, const char* appName, bool dynamicRegen = false,
                                  short entityVersion = 1);
// The descriptor registered under the name (case-sensitive), or null.
KYCAD_API KcRxClass* ClassDictionaryAt(const KyStringA& name);
// The descriptor registered under the file id, or null (ids of 0 and below never are).
KYCAD_API KcRxClass* ClassDictionaryAt(short fileId);
// True when `cls` is `base` or derives from it; false when either is null.
KYCAD_API bool ClassDictionaryIsKindOf(const KcRxClass* base, const KcRxClass* cls);
// The engine's system registry; null before Ky::InitArx. lifetime: until Ky::UnInitArx.
KYCAD_API KcRxDictionary* kcrxSysRegistry();
// Stores `found` in a class's descriptor cache. A non-null value also makes the
// engine remember the cache, so that releasing the engine empties it again and
// a restarted engine registers the class anew. Used by KCRX_DEFINE_MEMBERS.
KYCAD_API void kcrxKeepDescCache(KcRxClass** cache, KcRxClass* found);
} // namespace Ky

// The definitions that go with KCRX_DECLARE_MEMBERS, in one source file.
// PARENT is the parent's class name, CREATOR a `KcRxObject* (*)()` or nullptr,
// SET_MODIFY whether closing a write-opened object marks its database modified.
#define KCRX_DEFINE_MEMBERS(CLASS, PARENT, CREATOR, SET_MODIFY)                                          \
    KcRxClass* CLASS::gpDesc = nullptr;                                                                  \
    KcRxClass* CLASS::desc()                                                                             \
    {                                                                                                    \
        if (!gpDesc)                                                                                     \
            Ky::kcrxKeepDescCache(&gpDesc, Ky::ClassDictionaryAt(KyStringA(#CLASS)));                    \
        return gpDesc;                                                                                   \
    }                                                                                                    \
    KCRX_DEFINE_CAST_AND_INIT(CLASS, PARENT, CREATOR, SET_MODIFY)

// The same for a class outside the engine's start-up table: the first lookup
// in a started engine registers it (with no DXF name, file number -2).
#define KCRX_DEFINE_MEMBERS_REGISTERED_ON_USE(CLASS, PARENT, CREATOR, SET_MODIFY)                        \
    KcRxClass* CLASS::gpDesc = nullptr;                                                                  \
    KcRxClass* CLASS::desc()                                                                             \
    {                                                                                                    \
        if (!gpDesc)                                                                                     \
            Ky::kcrxKeepDescCache(&gpDesc, Ky::ClassDictionaryAt(KyStringA(#CLASS)));                    \
        if (!gpDesc)                                                                                     \
            rxInit(nullptr, -2, nullptr, false, 1);                                                      \
        return gpDesc;                                                                                   \
    }                                                                                                    \
    KCRX_DEFINE_CAST_AND_INIT(CLASS, PARENT, CREATOR, SET_MODIFY)

// cast, rxInit and isA; part of the two above.
#define KCRX_DEFINE_CAST_AND_INIT(CLASS, PARENT, CREATOR, SET_MODIFY)                                    \
    CLASS* CLASS::cast(const KcRxObject* object)                                                         \
    {                                                                                                    \
        return object && object->isKindOf(CLASS::desc()) ? static_cast<CLASS*>(const_cast<KcRxObject*>(object)) \
                                                         : nullptr;                                      \
    }                                                                                                    \
    void CLASS::rxInit(const char* dxfName, short fileId, const char* appName, bool dynamicRegen,        \
                       short entityVersion)                                                              \
    {                                                                                                    \
        if (gpDesc)                                                                                      \
            return;                                                                                      \
        Ky::kcrxKeepDescCache(&gpDesc,                                                                   \
                              Ky::innerNewKcRxClass(KyStringA(#CLASS), KyStringA(PARENT), CREATOR,       \
                                                    dxfName, SET_MODIFY, fileId, appName, dynamicRegen,  \
                                                    entityVersion));                                     \
    }                                                                                                    \
    KcRxClass* CLASS::isA() const { return CLASS::desc(); }
