#pragma once

#include <cstdint>
#include <set>

#include "KcArray.h"
#include "KcDbObject.h"
#include "KcDbObjectId.h"
#include "KcDbObjectPointer.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbEntity;
class KcDbGroup;

// Walks a group's member ids in id order. Copying copies the position.
// lifetime: must not outlive the group. thread: as its group.
class KYCAD_API KcDbGroupIterator
{
public:
    // On the group's first member.
    explicit KcDbGroupIterator(const KcDbGroup* group);
    KcDbGroupIterator(const KcDbGroupIterator&) = default;
    KcDbGroupIterator& operator=(const KcDbGroupIterator&) = default;
    virtual ~KcDbGroupIterator();

    // 3 when done; 93 when the member does not open (erased objects are not
    // opened) or is no database object; 0 with the object open.
    // lifetime of `object`: until it is closed.
    virtual Kcad::ErrorStatus getObject(KcDbObject*& object, KcDb::OpenMode mode);
    // The null id when done.
    virtual KcDbObjectId objectId() const;
    virtual bool done() const;
    // To the following member; a done iterator stays done. True.
    virtual bool next();

private:
    const std::set<KcDbObjectId>* m_ids;
    std::set<KcDbObjectId>::const_iterator m_position;
};

// A named set of entity ids, kept without duplicates in id order. Ids are
// stored as given: nothing checks that they name entities of the group's
// database, and erasing a member leaves its id. Unlike most database classes
// the group keeps its fields in the public object. The operations that
// change it assert write access (a resident group must be open for write);
// the others assert nothing. thread: its database's.
class KYCAD_API KcDbGroup : public KcDbObject
{
    KCRX_DECLARE_MEMBERS(KcDbGroup);

public:
    // Empty name and description, selectable, anonymous.
    KcDbGroup();
    // A named group (a null name reads as ""), not anonymous.
    KcDbGroup(const char* name, bool selectable);
    ~KcDbGroup() override;

    // lifetime: while the group lives and its name is unchanged.
    const char* name() const;
    // `name` receives a new heap copy. lifetime: the caller frees it with
    // Ky::kcutDelString. 0.
    Kcad::ErrorStatus getName(char*& name) const;
    // A null text reads as "". 0.
    Kcad::ErrorStatus setName(const char* name);
    const char* description() const;
    Kcad::ErrorStatus setDescription(const char* description);
    bool isSelectable() const;
    Kcad::ErrorStatus setSelectable(bool selectable);
    bool isAnonymous() const;
    Kcad::ErrorStatus setAnonymous(bool anonymous);
    // Always false.
    bool isNotAccessible() const;

    // Ids already in the group are passed by. 0.
    Kcad::ErrorStatus append(KcDbObjectId id);
    Kcad::ErrorStatus append(const KcArray<KcDbObjectId>& ids);
    bool has(KcDbObjectId id) const;
    // Always false, members included.
    bool has(const KcDbEntity* entity) const;
    unsigned int numEntities() const;
    // Appends the members that open for read as entities (not erased, not
    // open for write) behind what `ids` holds; the length afterwards.
    unsigned int allEntityIds(KcArray<KcDbObjectId>& ids) const;
    // Inserts the same members; the size afterwards.
    unsigned int allEntityIds(std::set<KcDbObjectId>& ids) const;
    // Removes every member. 0.
    Kcad::ErrorStatus clear() override;
    // lifetime: owned by the caller; must not outlive the group.
    KcDbGroupIterator* newIterator() const;

    // Description, selectable, name, anonymous, member count and members;
    // copy and undo filers carry the fields every object files before them,
    // file and deep-clone filers do not. Reading keeps the texts when the
    // filer yields none. 0, or the status of the object fields.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;

    // lifetime: as long as the group.
    const std::set<KcDbObjectId>& memberIds() const { return m_entityIds; }

private:
    KyStringA m_description;
    bool m_selectable = true;
    KyStringA m_name;
    bool m_anonymous = true;
    std::set<KcDbObjectId> m_entityIds;
};

extern template class KcDbObjectPointerBase<KcDbGroup>;
extern template class KcDbObjectPointer<KcDbGroup>;
