#pragma once

#include <list>
#include <memory>

#include "KcDbAttribute.h"
#include "KcDbDatabase.h"
#include "KcDbObjectId.h"
#include "KcDbObjectPointer.h"
#include "KyArxScopeGuards.h"
#include "KyIdListDirectObject.h"
#include "KyUndo.h"

// The walks of a block reference over the attributes it lists.
namespace KyBlockReferenceAttributes
{
// Opens the attribute for write and hands it to `change`. For a reference
// outside a database (a copy being dragged) closing does no close-time work
// and, when the attribute has a database, that database records no undo.
template <class Change>
void changeAttribute(const KcDbObjectId& id, bool referenceOutside, Change change)
{
    std::unique_ptr<CDisableCloseOption> noCloseWork;
    std::unique_ptr<CNoRecordUndoManager> noUndo;
    if (referenceOutside) {
        noCloseWork.reset(new CDisableCloseOption());
        KcDbDatabase* owner = nullptr;
        {
            KyIdListDirectReadObject reader(id);
            owner = reader.object() ? reader.object()->database() : nullptr;
        }
        if (owner)
            noUndo.reset(new CNoRecordUndoManager(owner->undoController(), false));
    }
    KcDbObjectPointer<KcDbAttribute> attribute(id, KcDb::kForWrite);
    if (attribute.m_openStatus == Kcad::eOk)
        change(*attribute.m_pObject);
}

// changeAttribute for every listed id; ids that do not open as attributes are passed over.
template <class Change>
void changeAttributes(const std::list<KcDbObjectId>* ids, bool referenceOutside, Change change)
{
    if (!ids)
        return;
    for (const KcDbObjectId& id : *ids)
        changeAttribute(id, referenceOutside, change);
}

// Hands `visit` each listed attribute that opens for read, is not invisible
// and has a text, in list order, until it answers false: the attributes that
// offer a grip.
template <class Visit>
void forEachGripAttribute(const std::list<KcDbObjectId>* ids, Visit visit)
{
    if (!ids)
        return;
    for (const KcDbObjectId& id : *ids) {
        KcDbObjectPointer<KcDbAttribute> attribute(id, KcDb::kForRead);
        if (attribute.m_openStatus != Kcad::eOk || attribute.m_pObject->isInvisible() ||
            *attribute.m_pObject->textStringConst() == '\0')
            continue;
        if (!visit(*attribute.m_pObject))
            return;
    }
}
} // namespace KyBlockReferenceAttributes
