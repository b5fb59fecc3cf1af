#pragma once

#include <gtest/gtest.h>

#include "../database/KyDrawingFixture.h"
#include "KcDbBlockTableRecordImp.h"
#include "KcDbEntity.h"
#include "KcDbEntityImp.h"
#include "Ky3d.h"
#include "KyIdListDirectObject.h"

// An entity with a box of its own, or none; it counts how often it was asked
// for its extents.
class KyBoxEntity : public KcDbEntity
{
    KCRX_DECLARE_MEMBERS(KyBoxEntity);

public:
    KyBoxEntity() = default;
    KyBoxEntity(const KcGePoint3d& low, const KcGePoint3d& high) : m_box(low, high), m_hasBox(true) {}

    Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents, bool useCache) const override;

    // Calls of getGeomExtents on any box entity.
    static int s_extentsCalls;

private:
    KcDbExtents m_box;
    bool m_hasBox = false;
};

// A drawing with the box entity class registered and 2D mode.
class EntityTest : public DrawingTest
{
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        KyBoxEntity::rxInit(nullptr, -2, nullptr, false, 1);
        KyBoxEntity::s_extentsCalls = 0;
        Ky3d::_ky_is3D = false;
    }
    void TearDown() override
    {
        Ky3d::_ky_is3D = false;
        DrawingTest::TearDown();
    }

    // Appends the entity to the block, closes it and returns its id.
    KcDbObjectId append(const KcDbObjectId& blockId, KcDbEntity* entity) { return appendTo(blockId, entity); }
    KcDbObjectId appendWithOrder(const KcDbObjectId& blockId, int32_t drawOrder)
    {
        auto* entity = new KcDbEntity();
        entity->SetDrawOrder(drawOrder);
        return append(blockId, entity);
    }
    // The entity's draw order, read without opening it.
    int32_t drawOrderOf(const KcDbObjectId& id)
    {
        KyIdListDirectReadObject reader(id);
        return Ky::GetEnityDrawOrder(KcDbEntity::cast(reader.object()));
    }
    // The block's implementation, reached without opening the block.
    KcDbBlockTableRecordImp* blockImp(const KcDbObjectId& blockId)
    {
        KyIdListDirectReadObject reader(blockId);
        return KcDbBlockTableRecord::cast(reader.object())->getBlockTableRecordImp();
    }
};
