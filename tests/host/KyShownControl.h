#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "COcxDoc.h"
#include "KcDbDictionary.h"
#include "KcDbGroup.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KcDbBlockTableRecord.h"
#include "KcGePoint3d.h"
#include "KyDispalyTable.h"
#include "KyLayoutViewport.h"
#include "KyOcxObject.h"
#include "KyRegeneratedSpace.h"
#include "KyViewData.h"

// Gives a windowless control's document a display of its own (owned by its
// display table) of 800 x 600 pixels at one drawing unit a pixel, the
// drawing origin in the middle, and makes it current. Returns its view data.
inline KyViewData* showControl(KyOcxObject* control)
{
    COcxDoc* doc = control->GetDoc();
    void* handle = doc->DispalyTable()->CreateRecord(nullptr);
    doc->DispalyTable()->SetCurDisplayData(handle);
    KyViewData* view = KyLayoutViewport::ViewDataOf(handle);
    bool regen = false;
    view->setViewSize(800.0, 600.0, regen);
    view->ZoomW(KcGePoint3d(-400, -300, 0), KcGePoint3d(400, 300, 0), regen);
    return view;
}

// A line of the control's current space, closed.
inline KcDbObjectId addControlLine(KyOcxObject* control, const KcGePoint3d& start, const KcGePoint3d& end,
                                   const KcDbObjectId& layer = KcDbObjectId::kNull)
{
    KcDbObjectPointer<KcDbBlockTableRecord> space(control->getDatabase()->currentSpaceId(), KcDb::kForWrite);
    auto* line = new KcDbLine(start, end);
    if (!layer.isNull())
        line->setLayer(layer);
    KcDbObjectId id;
    EXPECT_EQ(space.m_pObject->appendAcDbEntity(id, line), Kcad::eOk);
    line->close();
    return id;
}

// A selectable group `name` of `members` in `database`.
inline void addControlGroup(KcDbDatabase* database, const std::string& name, const std::vector<KcDbObjectId>& members)
{
    auto* group = new KcDbGroup(name.c_str(), true);
    for (const KcDbObjectId& member : members)
        group->append(member);
    KcDbDictionary* groups = nullptr;
    ASSERT_EQ(database->getGroupDictionary(groups, KcDb::kForWrite), Kcad::eOk);
    KcDbObjectId id;
    EXPECT_EQ(groups->setAt(name.c_str(), group, id), Kcad::eOk);
    group->close();
    groups->close();
}

// A locked layer `name` of `database`.
inline KcDbObjectId addLockedLayer(KcDbDatabase* database, const char* name)
{
    KcDbSymbolTablePointer<KcDbLayerTable> table(database, KcDb::kForWrite);
    EXPECT_EQ(table.m_openStatus, Kcad::eOk);
    auto* layer = new KcDbLayerTableRecord();
    layer->setName(name);
    layer->setIsLocked(true);
    KcDbObjectId id;
    EXPECT_EQ(table.m_pObject->add(id, layer), Kcad::eOk);
    layer->close();
    return id;
}
