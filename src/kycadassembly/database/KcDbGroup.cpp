/*
 * Stores a group as a set of object ids together with a name, a description, and the selectable
 * and anonymous flags; the setters require write access. The members live in an ordered set, so
 * duplicate ids collapse and iteration follows id order. KcDbGroupIterator walks that set directly
 * and opens a member only when asked. The entity queries open each member for read and skip any
 * that is not an entity. dwgInFields and dwgOutFields use the same field order, and they add the
 * base object's fields only for copy and undo filers.
 */
#include "KcDbGroup.h"

#include "KcDbEntity.h"
#include "KcRxClass.h"
#include "KyResbufList.h"

namespace
{
// The iterator's answer for a member that cannot be opened as a database object.
constexpr Kcad::ErrorStatus kMemberNotOpened = Kcad::ErrorStatus(93);

KcRxObject* newGroup()
{
    return new KcDbGroup();
}

// Calls `take` with every member that opens for read as an entity.
template <class Take>
void forEachEntity(const std::set<KcDbObjectId>& members, Take take)
{
    for (const KcDbObjectId& id : members) {
        KcDbObject* object = nullptr;
        // A member that fails to open, or opens as null, is skipped without an error, so the
        // counts built from this can be below numEntities.
        if (Ky::kcdbOpenKcDbObject(object, id, KcDb::kForRead, false) != Kcad::eOk || !object)
            continue;
        // The object is closed before take runs, so take gets only the id and must reopen the
        // object if it needs it.
        const bool entity = object->isKindOf(KcDbEntity::desc());
        object->close();
        if (entity)
            take(id);
    }
}

// Copies and undo images move the fields every object has, so that an undone
// or redone group keeps its erased state and its change is recorded again;
// files and deep clones keep the group's own fields only, as stored files have them.
bool carriesObjectFields(const KcDbDwgFiler* filer)
{
    const KcDb::FilerType type = filer->filerType();
    return type == KcDb::kCopyFiler || type == KcDb::kUndoFiler;
}

// Replaces `text` only when the filer yields a text.
void readText(KcDbDwgFiler* filer, KyStringA& text)
{
    const char* read = nullptr;
    filer->readString(read);
    if (read)
        text = read;
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbGroup, "KcDbObject", &newGroup, true)

template class KcDbObjectPointerBase<KcDbGroup>;
template class KcDbObjectPointer<KcDbGroup>;

// The iterator points into the group's member set, so the group must outlive the iterator, and
// clearing the group invalidates it.
KcDbGroupIterator::KcDbGroupIterator(const KcDbGroup* group)
    : m_ids(&group->memberIds()), m_position(m_ids->begin())
{
}

KcDbGroupIterator::~KcDbGroupIterator() = default;

Kcad::ErrorStatus KcDbGroupIterator::getObject(KcDbObject*& object, KcDb::OpenMode mode)
{
    object = nullptr;
    if (done())
        return Kcad::eInvalidInput;
    KcDbObject* opened = nullptr;
    // Every failure leaves object null; on success the caller holds an open object and must close
    // it.
    if (Ky::kcdbOpenKcDbObject(opened, *m_position, mode, false) != Kcad::eOk || !opened)
        return kMemberNotOpened;
    if (!opened->isKindOf(KcDbObject::desc())) {
        opened->close();
        return kMemberNotOpened;
    }
    object = opened;
    return Kcad::eOk;
}

KcDbObjectId KcDbGroupIterator::objectId() const
{
    return done() ? KcDbObjectId::kNull : *m_position;
}

bool KcDbGroupIterator::done() const
{
    return m_position == m_ids->end();
}

// Advancing at the end does nothing, and the function returns true in every case.
bool KcDbGroupIterator::next()
{
    if (!done())
        ++m_position;
    return true;
}

KcDbGroup::KcDbGroup() = default;

KcDbGroup::KcDbGroup(const char* name, bool selectable)
    : m_selectable(selectable), m_name(name), m_anonymous(false)
{
}

KcDbGroup::~KcDbGroup() = default;

const char* KcDbGroup::name() const
{
    return m_name.c_str();
}

Kcad::ErrorStatus KcDbGroup::getName(char*& name) const
{
    return Ky::kcutNewString(m_name.c_str(), name);
}

Kcad::ErrorStatus KcDbGroup::setName(const char* name)
{
    assertWriteEnabled();
    m_name = name;
    return Kcad::eOk;
}

const char* KcDbGroup::description() const
{
    return m_description.c_str();
}

Kcad::ErrorStatus KcDbGroup::setDescription(const char* description)
{
    assertWriteEnabled();
    m_description = description;
    return Kcad::eOk;
}

bool KcDbGroup::isSelectable() const
{
    return m_selectable;
}

Kcad::ErrorStatus KcDbGroup::setSelectable(bool selectable)
{
    assertWriteEnabled();
    m_selectable = selectable;
    return Kcad::eOk;
}

bool KcDbGroup::isAnonymous() const
{
    return m_anonymous;
}

Kcad::ErrorStatus KcDbGroup::setAnonymous(bool anonymous)
{
    assertWriteEnabled();
    m_anonymous = anonymous;
    return Kcad::eOk;
}

bool KcDbGroup::isNotAccessible() const
{
    return false;
}

Kcad::ErrorStatus KcDbGroup::append(KcDbObjectId id)
{
    assertWriteEnabled();
    // Appending an id that is already present leaves the set unchanged and still returns eOk.
    m_entityIds.insert(id);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbGroup::append(const KcArray<KcDbObjectId>& ids)
{
    assertWriteEnabled();
    for (int32_t i = 0; i < ids.length(); ++i)
        m_entityIds.insert(ids[i]);
    return Kcad::eOk;
}

bool KcDbGroup::has(KcDbObjectId id) const
{
    return m_entityIds.count(id) != 0;
}

bool KcDbGroup::has(const KcDbEntity*) const
{
    return false;
}

unsigned int KcDbGroup::numEntities() const
{
    // This counts every stored id, including ids that allEntityIds would skip as unopenable or as
    // non-entities.
    return static_cast<unsigned int>(m_entityIds.size());
}

unsigned int KcDbGroup::allEntityIds(KcArray<KcDbObjectId>& ids) const
{
    // Ids are added to the end of whatever the array already holds, and the count returned is the
    // array's full length, not only the entities added here.
    forEachEntity(m_entityIds, [&ids](const KcDbObjectId& id) { ids.append(id); });
    return static_cast<unsigned int>(ids.length());
}

unsigned int KcDbGroup::allEntityIds(std::set<KcDbObjectId>& ids) const
{
    // Inserting into an existing set merges the ids, so none is counted twice, and the return
    // value is the final size of the set.
    forEachEntity(m_entityIds, [&ids](const KcDbObjectId& id) { ids.insert(id); });
    return static_cast<unsigned int>(ids.size());
}

Kcad::ErrorStatus KcDbGroup::clear()
{
    assertWriteEnabled();
    m_entityIds.clear();
    return Kcad::eOk;
}

KcDbGroupIterator* KcDbGroup::newIterator() const
{
    return new KcDbGroupIterator(this);
}

Kcad::ErrorStatus KcDbGroup::dwgInFields(KcDbDwgFiler* filer)
{
    if (carriesObjectFields(filer)) {
        const Kcad::ErrorStatus status = KcDbObject::dwgInFields(filer);
        if (status != Kcad::eOk)
            return status;
    }
    readText(filer, m_description);
    // Each flag is set to false before its read, so a read that does not fill it leaves false
    // instead of the previous value.
    m_selectable = false;
    filer->readBoolean(&m_selectable);
    readText(filer, m_name);
    m_anonymous = false;
    filer->readBoolean(&m_anonymous);
    int count = 0;
    filer->readInt(&count);
    // The members are cleared before the count is checked, so a damaged count leaves the group
    // empty and none of the old members remain.
    m_entityIds.clear();
    // The count comes from the filer: a negative one is damaged data, and the
    // members are read while they come, so a count larger than the data ends
    // at the first id the filer cannot give.
    if (count < 0)
        return Kcad::eMemoryFilerExhausted;
    for (int i = 0; i < count; ++i) {
        KcDbHardPointerId id;
        const Kcad::ErrorStatus status = filer->readHardPointerId(&id);
        if (status != Kcad::eOk)
            return status;
        // Duplicate ids in the data collapse into one, so numEntities can end up below count.
        m_entityIds.insert(id);
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbGroup::dwgOutFields(KcDbDwgFiler* filer) const
{
    if (carriesObjectFields(filer)) {
        const Kcad::ErrorStatus status = KcDbObject::dwgOutFields(filer);
        if (status != Kcad::eOk)
            return status;
    }
    filer->writeString(m_description);
    filer->writeBoolean(m_selectable);
    filer->writeString(m_name);
    filer->writeBoolean(m_anonymous);
    // The count written is the size of the set, and the ids follow in set order, which is what the
    // loop in dwgInFields expects.
    filer->writeInt(static_cast<int>(m_entityIds.size()));
    for (const KcDbObjectId& id : m_entityIds)
        filer->writeHardPointerId(KcDbHardPointerId(id));
    return Kcad::eOk;
}
