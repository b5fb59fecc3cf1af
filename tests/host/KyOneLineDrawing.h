#pragma once

#include <gtest/gtest.h>

#include <string>

#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbDatabase.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"

// Saves a drawing of one line from (0, 0) to (3, 4) as the kyweb file `path`.
inline void saveOneLineDrawing(const std::string& path)
{
    KcDbDatabase drawing;
    {
        KcDbObjectPointer<KcDbBlockTableRecord> space(drawing.currentSpaceId(), KcDb::kForWrite);
        auto* line = new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(3, 4, 0));
        KcDbObjectId id;
        EXPECT_EQ(space.m_pObject->appendAcDbEntity(id, line), Kcad::eOk);
        line->close();
    }
    EXPECT_EQ(drawing.writeKyFile(path.c_str(), KcDb::KcDbKygVersion(0), nullptr, 0, 0, false, nullptr, nullptr),
              Kcad::eOk);
}

// How many entities the block record holds; -1 when it does not open.
inline int entityCount(const KcDbObjectId& block)
{
    KcDbObjectPointer<KcDbBlockTableRecord> record(block, KcDb::kForRead);
    if (record.m_openStatus != Kcad::eOk)
        return -1;
    KcDbBlockTableRecordIterator* entities = nullptr;
    record.m_pObject->newIterator(entities);
    int count = 0;
    for (; !entities->done(); entities->step())
        ++count;
    delete entities;
    return count;
}
