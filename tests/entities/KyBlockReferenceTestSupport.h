#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <memory>

#include "ArxData.h"
#include "KcDbAttribute.h"
#include "KcDbAttributeDefinition.h"
#include "KcDbBlockReference.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordImp.h"
#include "KcDbObjectPointer.h"
#include "KcGeMatrix3d.h"
#include "KyArxScopeGuards.h"
#include "KyFilter.h"
#include "KyIdListDirectObject.h"
#include "../database/KyDrawingFixture.h"
#include "KyTextTestSupport.h"
#include "editor/KyArxSettings.h"

// Reaches the protected members of a block reference. Never instantiated:
// member pointers taken through it apply to any reference.
struct KyBlockReferenceAccess : KcDbBlockReference
{
    static Kcad::ErrorStatus exactExtents(const KcDbBlockReference& reference, KcDbExtents& extents, bool limit)
    {
        return (reference.*(&KyBlockReferenceAccess::getGeomExtentsImp))(extents, limit);
    }
    static void initFilter(KcDbBlockReference& reference, const KcGeMatrix3d& toWorld)
    {
        (reference.*(&KyBlockReferenceAccess::InitFilter))(toWorld);
    }
    static bool clipPoints(const KcDbBlockReference& reference, KcArray<KcGePoint2d>& points)
    {
        return (reference.*(&KyBlockReferenceAccess::getClipPoints))(points);
    }
    static Kcad::ErrorStatus explodeTransform(KcDbBlockReference& reference, const KcGeMatrix3d& transform,
                                                const KcGeScale3d& outer)
    {
        return (reference.*(&KyBlockReferenceAccess::transformByexplode))(transform, outer);
    }
    static Kcad::ErrorStatus explodeEach(const KcDbBlockReference& reference,
                                         const std::function<bool(KcDbEntity*)>& take,
                                         const std::set<const KcRxClass*>* classes = nullptr)
    {
        return (reference.*(&KyBlockReferenceAccess::explodeImpEx))(take, classes);
    }
    static KcDbBlockReference* clonedWithAttributes(const KcDbBlockReference& reference)
    {
        return (reference.*(&KyBlockReferenceAccess::MyClone))();
    }
};

// A started engine and a new drawing (see TextTest) in which texts keep the
// placement they are given when they close, and grips of block references
// are in position mode.
class BlockReferenceTest : public TextTest
{
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        modelSpaceId = database->modelSpace();
        keepPlacement.reset(new KyTempForbiddenAutoKcDbTextAdjustAlignment());
        Ky::SetArxDataFlag(1, false);
    }
    void TearDown() override
    {
        Ky::SetArxDataFlag(1, false);
        keepPlacement.reset();
        TextTest::TearDown();
    }

    // A new block record of that name with that base point, closed.
    KcDbObjectId addBlock(const char* name, const KcGePoint3d& origin = KcGePoint3d::kOrigin)
    {
        auto* record = new KcDbBlockTableRecord();
        record->setName(name);
        record->setOrigin(origin);
        KcDbSymbolTablePointer<KcDbBlockTable> table(database.get(), KcDb::kForWrite);
        EXPECT_EQ(table.m_openStatus, Kcad::eOk);
        KcDbObjectId id;
        EXPECT_EQ(table.m_pObject->add(id, record), Kcad::eOk);
        record->close();
        return id;
    }

    // Appends the entity to the block, closes it and returns its id.
    KcDbObjectId append(const KcDbObjectId& blockId, KcDbEntity* entity) { return appendTo(blockId, entity); }

    // A reference to the block appended to model space.
    KcDbObjectId addReference(const KcDbObjectId& blockId, const KcGePoint3d& position = KcGePoint3d::kOrigin,
                              double rotation = 0.0, const KcGeScale3d& scale = KcGeScale3d(),
                              const KcGeVector3d& normal = KcGeVector3d::kZAxis)
    {
        auto* reference = new KcDbBlockReference(position, blockId);
        reference->setRotation(rotation);
        reference->setScaleFactors(scale);
        reference->setNormal(normal);
        return append(modelSpaceId, reference);
    }

    // A visible left-baseline attribute of that text attached to the reference.
    KcDbObjectId addAttribute(const KcDbObjectId& referenceId, const char* text, const KcGePoint3d& position,
                              bool invisible = false)
    {
        auto* attribute = new KcDbAttribute(position, text, "TAG", standard);
        attribute->setVerticalMode(KcDb::kTextBase);
        attribute->setInvisible(invisible);
        KcDbObjectPointer<KcDbBlockReference> reference(referenceId, KcDb::kForWrite);
        EXPECT_EQ(reference.m_openStatus, Kcad::eOk);
        EXPECT_EQ(reference.m_pObject->appendAttribute(attribute), Kcad::eOk);
        const KcDbObjectId id = attribute->objectId();
        attribute->close();
        return id;
    }

    // Opens the object for write as a `T`, hands it to `change` and closes it.
    template <class T, class Change>
    static void change(const KcDbObjectId& id, Change edit)
    {
        KcDbObjectPointer<T> object(id, KcDb::kForWrite);
        ASSERT_EQ(object.m_openStatus, Kcad::eOk) << T::desc()->name();
        edit(*object.m_pObject);
    }

    // The position of an attribute or other text, read without opening it.
    static KcGePoint3d positionOf(const KcDbObjectId& textId)
    {
        KyIdListDirectReadObject reader(textId);
        const KcDbText* text = KcDbText::cast(reader.object());
        return text ? text->position() : KcGePoint3d(-999, -999, -999);
    }

    // The block's implementation, reached without opening it.
    static KcDbBlockTableRecordImp* blockImp(const KcDbObjectId& blockId)
    {
        KyIdListDirectReadObject reader(blockId);
        return KcDbBlockTableRecord::cast(reader.object())->getBlockTableRecordImp();
    }

    KcDbObjectId modelSpaceId;
    std::unique_ptr<KyTempForbiddenAutoKcDbTextAdjustAlignment> keepPlacement;
};

// Expects the point within `tol` of (x, y, z).
inline ::testing::AssertionResult isNear(const KcGePoint3d& point, double x, double y, double z, double tol = 1e-9)
{
    if (std::fabs(point.x - x) <= tol && std::fabs(point.y - y) <= tol && std::fabs(point.z - z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << point.x << ", " << point.y << ", " << point.z << ") is not ("
                                         << x << ", " << y << ", " << z << ")";
}
