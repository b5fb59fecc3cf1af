#pragma once

#include <map>

#include "KcRxClass.h"
#include "KyStringA.h"

// Everything a registration sets on a new descriptor.
struct KcRxClassRegistration
{
    KyStringA name;
    KyStringA parentName;
    KcRxCreator creator = nullptr;
    const char* dxfName = nullptr;
    int32_t fileVersion = 500;
    int32_t version = 201;
    int32_t proxyFlags = 3071;
    const char* appName = nullptr;
    bool systemEntity = true;
    bool setModify = true;
    short fileId = -2;
    bool dynamicRegen = false;
    short entityVersion = 1;
};

// The engine's class tree: every registered descriptor by name (byte-wise,
// case-sensitive) and, for ids above 0, by file id. It owns the descriptors.
class ArxClassHierarchy
{
public:
    explicit ArxClassHierarchy(const KyStringA& rootName);
    ~ArxClassHierarchy();
    ArxClassHierarchy(const ArxClassHierarchy&) = delete;
    ArxClassHierarchy& operator=(const ArxClassHierarchy&) = delete;

    // The descriptor of an already registered name, unchanged; null when the
    // parent is not registered; otherwise a new descriptor, appended as the
    // last child of its parent.
    KcRxClass* registerClass(const KcRxClassRegistration& registration);
    KcRxClass* at(const KyStringA& name) const;
    KcRxClass* at(short fileId) const;

private:
    std::map<KyStringA, KcRxClass*> m_byName;
    std::map<short, KcRxClass*> m_byFileId;
};

// True when `cls` is `base` or derives from it.
bool isClassKindOf(const KcRxClass* base, const KcRxClass* cls);
