#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KcDbBlockReference.h"
#include "KcDbLinetypeTableRecord.h"
#include "KcDbPolyline.h"
#include "KyDxfTestSupport.h"

namespace
{
KyDxfPairs blocksReadBlock(const char* name, const KyDxfPairs& entities)
{
    KyDxfPairs pairs = {{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}};
    pairs.insert(pairs.end(), entities.begin(), entities.end());
    pairs.push_back({0, "ENDBLK"});
    pairs.push_back({8, "0"});
    return pairs;
}

KyDxfPairs blocksReadInsert(const char* block, const char* layer = "0", const char* color = "256")
{
    return {{0, "INSERT"}, {8, layer}, {62, color}, {2, block}, {10, "1"}, {20, "2"}, {30, "0"}};
}

KyDxfPairs blocksReadLine(const char* lineType = nullptr)
{
    KyDxfPairs pairs = {{0, "LINE"}, {8, "0"}};
    if (lineType)
        pairs.push_back({6, lineType});
    const KyDxfPairs ends = {{10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "1"}, {31, "0"}};
    pairs.insert(pairs.end(), ends.begin(), ends.end());
    return pairs;
}

KyDxfPairs blocksReadJoined(const std::vector<KyDxfPairs>& parts)
{
    KyDxfPairs all;
    for (const KyDxfPairs& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}
} // namespace

class DxfBlocksRead : public DxfReadTest
{
protected:
    // The block of each block reference among `ids`.
    std::vector<KcDbObjectId> referencedBlocks(const std::vector<KcDbObjectId>& ids)
    {
        std::vector<KcDbObjectId> blocks;
        for (const KcDbObjectId& id : ids) {
            KcDbObjectPointer<KcDbBlockReference> reference(id, KcDb::kForRead);
            if (reference.m_openStatus == Kcad::eOk)
                blocks.push_back(reference.m_pObject->blockTableRecord());
        }
        return blocks;
    }
    std::string lineTypeOf(const KcDbObjectId& id)
    {
        KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
        if (entity.m_openStatus != Kcad::eOk)
            return "?";
        KcDbObjectPointer<KcDbLinetypeTableRecord> record(entity.m_pObject->linetypeId(), KcDb::kForRead);
        const char* name = nullptr;
        if (record.m_openStatus != Kcad::eOk || record.m_pObject->getName(name) != Kcad::eOk || !name)
            return "?";
        return name;
    }
};

TEST_F(DxfBlocksRead, AReferenceReadBeforeItsBlockIsCreatedOnceTheBlockExists)
{
    const KyDxfPairs blocks = blocksReadJoined({
        blocksReadBlock("Border", blocksReadJoined({blocksReadLine(), blocksReadInsert("Title", "0", "1"),
                                                    blocksReadInsert("Never")})),
        blocksReadBlock("Title", blocksReadLine()),
    });
    const KyDxfPairs entities = blocksReadJoined({blocksReadInsert("Border"), blocksReadInsert("Never")});
    ASSERT_EQ(readText(dxfFile(nullptr, nullptr, &blocks, &entities)), 0);

    const KcDbObjectId border = dxfTestBlockId(database.get(), "Border");
    const KcDbObjectId title = dxfTestBlockId(database.get(), "Title");
    ASSERT_FALSE(title.isNull());
    const std::vector<KcDbObjectId> inBorder = entitiesOf("Border");
    EXPECT_EQ(classesOf("Border"), (std::vector<std::string>{"KcDbLine", "KcDbBlockReference"}));
    EXPECT_EQ(referencedBlocks(inBorder), std::vector<KcDbObjectId>{title});
    KcDbObjectPointer<KcDbEntity> late(inBorder.back(), KcDb::kForRead);
    ASSERT_EQ(late.m_openStatus, Kcad::eOk);
    EXPECT_EQ(late.m_pObject->color().colorIndex(), 1) << "the kept reference keeps its attributes";
    EXPECT_EQ(referencedBlocks(entitiesOf()), std::vector<KcDbObjectId>{border});
    EXPECT_TRUE(dxfTestBlockId(database.get(), "Never").isNull());
}

TEST_F(DxfBlocksRead, RefusedDefinitionsDropTheirEntitiesAndTheModelSpaceFollowsTheirEnd)
{
    const KyDxfPairs polyline = {{0, "LWPOLYLINE"}, {8, "0"}, {90, "3"}, {70, "1"}, {10, "0"}, {20, "0"},
                                 {10, "1"},         {20, "0"}, {10, "1"}, {20, "1"}};
    const KyDxfPairs blocks = blocksReadJoined({
        blocksReadBlock("Kept", polyline),
        blocksReadBlock("*Model_Space", blocksReadJoined({blocksReadLine(), polyline})),
        blocksReadBlock("$model_space", blocksReadLine()),
        blocksReadBlock("*Paper_Space", blocksReadLine()),
    });
    const KyDxfPairs entities = blocksReadLine();
    ASSERT_EQ(readText(dxfFile(nullptr, nullptr, &blocks, &entities)), 0);
    EXPECT_EQ(classesOf(), std::vector<std::string>{"KcDbLine"});
    const std::vector<KcDbObjectId> kept = entitiesOf("Kept");
    ASSERT_EQ(kept.size(), 1u);
    KcDbObjectPointer<KcDbPolyline> keptPolyline(kept[0], KcDb::kForRead);
    ASSERT_EQ(keptPolyline.m_openStatus, Kcad::eOk);
    EXPECT_EQ(keptPolyline.m_pObject->numVerts(), 3u);
}

TEST_F(DxfBlocksRead, WithoutBlocksEverythingGoesToModelSpaceAndUnreadKindsCreateNothing)
{
    const KyDxfPairs entities = blocksReadJoined({
        {{0, "MTEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "1"}, {1, "text"}},
        {{0, "SOLID"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {12, "0"}, {22, "1"}},
        {{0, "3DFACE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {12, "0"}, {22, "1"}},
        blocksReadLine(),
        {{0, "SPLINE"}, {8, "0"}, {70, "8"}, {71, "3"}, {72, "0"}, {73, "0"}, {74, "0"}},
        blocksReadLine(),
    });
    ASSERT_EQ(readText(dxfEntitiesFile(entities)), 0);
    EXPECT_EQ(classesOf(), (std::vector<std::string>{"KcDbLine", "KcDbLine"}));
}

TEST_F(DxfBlocksRead, EntityLinetypesResolveIgnoringCase)
{
    const KyDxfPairs entities = blocksReadJoined({blocksReadLine("BYBLOCK"), blocksReadLine("CONTINUOUS"),
                                                  blocksReadLine(), blocksReadLine("Dashed"),
                                                  blocksReadLine("dashed"), blocksReadLine("NoSuchPattern")});
    ASSERT_EQ(readText(dxfEntitiesFile(entities)), 0);
    const std::vector<KcDbObjectId> ids = entitiesOf();
    ASSERT_EQ(ids.size(), 6u);
    const std::vector<std::string> expected = {"ByBlock", "Continuous", "ByLayer", "DASHED", "DASHED", "ByLayer"};
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(lineTypeOf(ids[i]), expected[i]) << i;
}
