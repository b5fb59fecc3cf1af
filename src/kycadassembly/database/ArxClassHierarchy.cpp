/*
 * Keeps the class tree: the constructor makes a root descriptor, each registration hangs a new
 * descriptor under an already registered parent as its last child, lookups go by name or by file
 * id, and the kind-of test walks parent links upward.
 */
#include "database/ArxClassHierarchy.h"

ArxClassHierarchy::ArxClassHierarchy(const KyStringA& rootName)
{
    // The root gets only a name: no parent, creator or file id, so only the name lookup finds it.
    KcRxClass* root = new KcRxClass();
    root->m_name = rootName;
    m_byName.emplace(rootName, root);
}

ArxClassHierarchy::~ArxClassHierarchy()
{
    // Every descriptor is in the name map while the file-id map indexes only some, so deleting
    // through the name map frees each one once.
    for (auto& entry : m_byName)
        delete entry.second;
}

KcRxClass* ArxClassHierarchy::registerClass(const KcRxClassRegistration& registration)
{
    // A repeated name returns the first descriptor unchanged, even when this registration names
    // another parent or other numbers.
    if (KcRxClass* existing = at(registration.name))
        return existing;
    KcRxClass* parent = at(registration.parentName);
    if (!parent)
        return nullptr;

    KcRxClass* cls = new KcRxClass();
    cls->m_parent = parent;
    cls->m_name = registration.name;
    cls->m_creator = registration.creator;
    cls->m_dxfName = registration.dxfName;
    cls->m_fileVersion = registration.fileVersion;
    cls->m_version = registration.version;
    cls->m_proxyFlags = registration.proxyFlags;
    if (registration.appName)
        cls->m_appName = registration.appName;
    cls->m_systemEntity = registration.systemEntity;
    cls->m_setModify = registration.setModify;
    cls->m_fileId = registration.fileId;
    cls->m_dynamicRegen = registration.dynamicRegen;
    cls->m_entityVersion = registration.entityVersion;

    m_byName.emplace(registration.name, cls);
    // emplace keeps an existing entry, so when two classes share a file id, at(fileId) keeps
    // answering the first.
    if (registration.fileId > 0)
        m_byFileId.emplace(registration.fileId, cls);

    if (!parent->m_firstChild) {
        parent->m_firstChild = cls;
    } else {
        KcRxClass* last = parent->m_firstChild;
        // Walking to the end of the sibling chain keeps children in registration order.
        while (last->m_nextSibling)
            last = last->m_nextSibling;
        last->m_nextSibling = cls;
    }
    return cls;
}

KcRxClass* ArxClassHierarchy::at(const KyStringA& name) const
{
    const auto found = m_byName.find(name);
    return found == m_byName.end() ? nullptr : found->second;
}

KcRxClass* ArxClassHierarchy::at(short fileId) const
{
    const auto found = m_byFileId.find(fileId);
    return found == m_byFileId.end() ? nullptr : found->second;
}

bool isClassKindOf(const KcRxClass* base, const KcRxClass* cls)
{
    if (!base)
        return false;
    for (const KcRxClass* c = cls; c; c = c->GetParent())
        if (c == base)
            return true;
    return false;
}
