/*
 * Reads DXF text built from group-code pairs and checks how blocks and their entities come out.
 * The anonymous-namespace helpers build BLOCK, INSERT and LINE pair lists and join them, and
 * readText from the fixture reads the result into the database. The fixture's two queries then
 * open the read entities to find a reference's block or an entity's linetype name. The tests cover
 * a reference to a block defined later in the file, linetype names written in any case, and two
 * generated files whose nesting is cut by the KyBlockCallPath limits. In those two, debug output
 * is captured around the drawing and the previous sink is restored afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EntityWorldDrawOption.h"
#include "GraphUnitOpt.h"
#include "KcDbBlockReference.h"
#include "KcDbExtents.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLine.h"
#include "KcDbLinetypeTableRecord.h"
#include "KyDebugText.h"
#include "KyDisplay.h"
#include "KyDxfTestSupport.h"
#include "KyNestedBlocksDxf.h"
#include "KyStoredUnits.h"
#include "entities/KyBlockCallPath.h"

namespace
{
// Wraps the entities in a BLOCK header on layer 0 with flags 0 and its base point at the origin,
// then closes with ENDBLK on layer 0.
KyDxfPairs blocksReadBlock(const char* name, const KyDxfPairs& entities)
{
    KyDxfPairs pairs = {{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}};
    pairs.insert(pairs.end(), entities.begin(), entities.end());
    pairs.push_back({0, "ENDBLK"});
    pairs.push_back({8, "0"});
    return pairs;
}

// Builds an INSERT of `block` at (1, 2, 0) on the given layer; color 256 is used when no color is
// given.
KyDxfPairs blocksReadInsert(const char* block, const char* layer = "0", const char* color = "256")
{
    return {{0, "INSERT"}, {8, layer}, {62, color}, {2, block}, {10, "1"}, {20, "2"}, {30, "0"}};
}

// Builds a line from (0,0,0) to (1,1,0). The group 6 linetype pair is written only when a name is
// given, so a null leaves the line with no linetype in the file.
KyDxfPairs blocksReadLine(const char* lineType = nullptr)
{
    KyDxfPairs pairs = {{0, "LINE"}, {8, "0"}};
    if (lineType)
        pairs.push_back({6, lineType});
    const KyDxfPairs ends = {{10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "1"}, {31, "0"}};
    pairs.insert(pairs.end(), ends.begin(), ends.end());
    return pairs;
}

// Concatenates the parts in the order given, so entities keep their order in the file.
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
            // Entities that do not open as block references are skipped, so the result can be
            // shorter than ids.
            KcDbObjectPointer<KcDbBlockReference> reference(id, KcDb::kForRead);
            if (reference.m_openStatus == Kcad::eOk)
                blocks.push_back(reference.m_pObject->blockTableRecord());
        }
        return blocks;
    }
    std::string lineTypeOf(const KcDbObjectId& id)
    {
        KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
        // "?" marks any failure: opening the entity, opening its linetype record, or reading a
        // name.
        if (entity.m_openStatus != Kcad::eOk)
            return "?";
        KcDbObjectPointer<KcDbLinetypeTableRecord> record(entity.m_pObject->linetypeId(), KcDb::kForRead);
        const char* name = nullptr;
        if (record.m_openStatus != Kcad::eOk || record.m_pObject->getName(name) != Kcad::eOk || !name)
            return "?";
        return name;
    }
};

TEST_F(DxfBlocksRead, AKeptReferenceIsMadeWithTheBlockAndAttributesItWasReadWith)
{
    // Border's INSERT names Title, whose BLOCK comes after Border in the file, and carries layer
    // Walls and color 1.
    const KyDxfPairs blocks = blocksReadJoined({
        blocksReadBlock("Border", blocksReadJoined({blocksReadLine(), blocksReadInsert("Title", "Walls", "1")})),
        blocksReadBlock("Title", blocksReadLine()),
    });
    // Defines layer Walls so the reference can be placed on it.
    const KyDxfPairs tables = {{0, "TABLE"}, {2, "LAYER"}, {70, "1"}, {0, "LAYER"}, {2, "Walls"}, {70, "0"},
                               {62, "7"},    {0, "ENDTAB"}};
    // readText returns 0 when the read succeeds.
    ASSERT_EQ(readText(dxfFile(nullptr, &tables, &blocks, nullptr)), 0);
    const std::vector<KcDbObjectId> inBorder = entitiesOf("Border");
    ASSERT_EQ(classesOf("Border"), (std::vector<std::string>{"KcDbLine", "KcDbBlockReference"}));
    // The reference must point at the id of the record named Title.
    EXPECT_EQ(referencedBlocks(inBorder), std::vector<KcDbObjectId>{dxfTestBlockId(database.get(), "Title")});
    // The reference is Border's last entity, matching its place in the file as the class check
    // above shows.
    KcDbObjectPointer<KcDbEntity> late(inBorder.back(), KcDb::kForRead);
    ASSERT_EQ(late.m_openStatus, Kcad::eOk);
    // Color 1 and layer Walls come from the INSERT's own 62 and 8 groups.
    EXPECT_EQ(late.m_pObject->color().colorIndex(), 1);
    KcDbObjectPointer<KcDbLayerTableRecord> layer(late.m_pObject->layerId(), KcDb::kForRead);
    ASSERT_EQ(layer.m_openStatus, Kcad::eOk);
    const char* layerName = nullptr;
    ASSERT_EQ(layer.m_pObject->getName(layerName), Kcad::eOk);
    EXPECT_STREQ(layerName, "Walls");
}

TEST_F(DxfBlocksRead, EntityLinetypesResolveIgnoringCase)
{
    // The six lines carry BYBLOCK, CONTINUOUS, no linetype, Dashed, dashed and an unknown name.
    const KyDxfPairs entities = blocksReadJoined({blocksReadLine("BYBLOCK"), blocksReadLine("CONTINUOUS"),
                                                  blocksReadLine(), blocksReadLine("Dashed"),
                                                  blocksReadLine("dashed"), blocksReadLine("NoSuchPattern")});
    ASSERT_EQ(readText(dxfEntitiesFile(entities)), 0);
    const std::vector<KcDbObjectId> ids = entitiesOf();
    ASSERT_EQ(ids.size(), 6u);
    // Names match the stored record name in any case; both a missing linetype and an unknown name
    // end up as ByLayer.
    const std::vector<std::string> expected = {"ByBlock", "Continuous", "ByLayer", "DASHED", "DASHED", "ByLayer"};
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(lineTypeOf(ids[i]), expected[i]) << i;
}

// A file of a few kilobytes whose blocks fan out thirty deep: it reads, its
// reference draws no more than the budget of expanded entities, and the
// debugger output says once which block was cut.
TEST_F(DxfBlocksRead, AFanOfBlocksThirtyDeepDrawsWithinItsBudgetAndSaysOnceWhichBlockWasCut)
{
    // readText returns 0, so the fan-out file reads without error.
    ASSERT_EQ(readText(fanOfBlocksDxf(30)), 0);
    const std::vector<KcDbObjectId> model = entitiesOf();
    ASSERT_EQ(model.size(), 1u);
    std::vector<std::string> said;
    // Debug output is collected in `said`, and the previous sink is put back after both rounds.
    const KyT::DebugOutputSink previous = KyT::SetDebugOutputSink([&](const char* text) { said.push_back(text); });
    // Both rounds draw the same reference, yet the cut message is expected only once in total.
    for (int round = 0; round < 2; ++round) {
        // Each round uses a fresh display handle, which is released at the end of that round.
        void* handle = KyDisplay::InitDisplay(nullptr);
        {
            GraphUnitOptForSearchSpace builder(handle);
            EntityWorldDrawOption pass(&builder, database.get(), false, KcDbObjectId::kNull, KcDbObjectId::kNull,
                                       1.0, false, nullptr, kKcGiRegenForDisplay, 0);
            KcDbObjectPointer<KcDbEntity> reference(model[0], KcDb::kForRead);
            ASSERT_EQ(reference.m_openStatus, Kcad::eOk);
            pass.WorldDraw(reference.m_pObject, KcDbObjectId::kNull);
        }
        // The expansion counter stops one past the budget, at the point where expansion is cut.
        EXPECT_EQ(KyBlockCallPath::expanded(), KyBlockCallPath::kExpansionBudget + 1) << round;
        const size_t lines = storedUnits(handle).size();
        EXPECT_GT(lines, 1000u) << round;
        EXPECT_LT(lines, KyBlockCallPath::kExpansionBudget) << round;
        KyDisplay::Release(handle);
    }
    KyT::SetDebugOutputSink(previous);
    EXPECT_EQ(said, std::vector<std::string>{"a reference to block \"F0\" expands to more than " +
                                             std::to_string(KyBlockCallPath::kExpansionBudget) +
                                             " entities: the rest is left out of drawing, extents and explode"});
}

// A chain of blocks far deeper than the engine nests them, each block a line
// and a reference to the next (a file of a few megabytes that once overflowed
// the stack): every walk of its reference stops at the nesting depth, drawing
// and measuring the levels within it, and the debugger output says once which
// block was cut.
TEST_F(DxfBlocksRead, AChainDeeperThanTheNestingDepthDrawsMeasuresAndExplodesTheLevelsWithinIt)
{
    // 20000 levels is far beyond kMaxNestingDepth, so every walk below is cut.
    constexpr int kLevels = 20000;
    constexpr int kDepth = KyBlockCallPath::kMaxNestingDepth;
    ASSERT_EQ(readText(chainOfBlocksDxf(kLevels, false)), 0);
    const std::vector<KcDbObjectId> model = entitiesOf();
    ASSERT_EQ(model.size(), 1u);
    KcDbObjectPointer<KcDbBlockReference> reference(model[0], KcDb::kForRead);
    ASSERT_EQ(reference.m_openStatus, Kcad::eOk);
    std::vector<std::string> said;
    const KyT::DebugOutputSink previous = KyT::SetDebugOutputSink([&](const char* text) { said.push_back(text); });

    // Display and drag regens both stop at the same depth.
    for (const KcGiRegenType regen : {kKcGiRegenForDisplay, kKcGiRegenForDrag}) {
        void* handle = KyDisplay::InitDisplay(nullptr);
        {
            GraphUnitOptForSearchSpace builder(handle);
            EntityWorldDrawOption pass(&builder, database.get(), false, KcDbObjectId::kNull, KcDbObjectId::kNull,
                                       1.0, false, nullptr, regen, 0);
            pass.WorldDraw(reference.m_pObject, KcDbObjectId::kNull);
        }
        // One stored unit is drawn per level within the depth, kDepth in all.
        EXPECT_EQ(storedUnits(handle).size(), size_t(kDepth)) << "regen type " << regen;
        KyDisplay::Release(handle);
    }

    // The lines of blocks 0 to kDepth - 1 lie at y = 0 to kDepth - 1.
    const KcGePoint3d low(0, 0, 0), high(1, kDepth - 1, 0);
    // The box must match low and high whether or not cached extents are used.
    for (const bool useCache : {false, true}) {
        KcDbExtents box;
        ASSERT_EQ(reference.m_pObject->getGeomExtents(box, useCache), Kcad::eOk) << useCache;
        EXPECT_TRUE(box.minPoint().isEqualTo(low) && box.maxPoint().isEqualTo(high)) << useCache;
    }

    // A vertical line at x = 0.5 that spans every level crosses one line per level within the
    // depth, kDepth crossings in all.
    KcDbLine across(KcGePoint3d(0.5, -1, 0), KcGePoint3d(0.5, kLevels, 0));
    KcArray<KcGePoint3d> crossings;
    EXPECT_EQ(reference.m_pObject->intersectWith(&across, KcDb::kOnBothOperands, crossings, 0, 0, 0), Kcad::eOk);
    EXPECT_EQ(crossings.length(), kDepth);

    KcArray<void*> pieces;
    // Explode yields a single level: the reference to the next block and this block's line.
    EXPECT_EQ(reference.m_pObject->explode(pieces), Kcad::eOk);
    std::vector<std::string> classes;
    for (int i = 0; i < pieces.length(); ++i) {
        classes.push_back(static_cast<KcDbEntity*>(pieces[i])->isA()->name());
        // The exploded pieces belong to the caller and are deleted here.
        delete static_cast<KcDbEntity*>(pieces[i]);
    }
    EXPECT_EQ(classes, (std::vector<std::string>{"KcDbBlockReference", "KcDbLine"}));

    KyT::SetDebugOutputSink(previous);
    // One message names the outermost block B0 for all the walks above.
    EXPECT_EQ(said, std::vector<std::string>{"a reference to block \"B0\" nests blocks more than " +
                                             std::to_string(kDepth) +
                                             " deep: the deeper ones are left out of drawing, extents and explode"});
}
