#pragma once

#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"

// What the fake DWG plug-ins put into the drawings they read: a line from
// `start` to `end` in the current space. 0 or the status that stopped it.
inline Kcad::ErrorStatus kyFakeDrawingLine(KcDbDatabase* database, const KcGePoint3d& start, const KcGePoint3d& end)
{
    KcDbObjectPointer<KcDbBlockTableRecord> space(database->currentSpaceId(), KcDb::kForWrite);
    if (space.m_openStatus != Kcad::eOk)
        return space.m_openStatus;
    auto* line = new KcDbLine(start, end);
    if (space.m_pObject->appendAcDbEntity(line) != Kcad::eOk) {
        delete line;
        return Kcad::eInvalidInput;
    }
    line->close();
    return Kcad::eOk;
}
