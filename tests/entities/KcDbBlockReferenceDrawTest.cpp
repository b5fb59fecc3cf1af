/*
 * Tests what a block reference draws: which child entities reach the graphics builder, in what
 * order and with which draw-order values, where their units lie, and how clip filters shape the
 * units. BlockReferenceDraw draws through EntityWorldDrawOption into UnitRecordingBuilder, which
 * files one entity id and draw-order value per unit beside the unit itself. Its helpers read that
 * record back by entity. ClippedBlockReferenceDraw instead draws into a view's store builder and
 * walks the entity's units back to front. Each fixture owns a display handle created at
 * construction and released last in TearDown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "../graphics/KyKeepingBuilder.h"
#include "EntityWorldDrawOption.h"
#include "KcDbArc.h"
#include "KcDbCircle.h"
#include "KcDbDatabaseImp.h"
#include "KcDbExternalReferencesDatabaseManager.h"
#include "KcDbLine.h"
#include "KyDabebaseSystemVariable.h"
#include "KyBlockReferenceTestSupport.h"
#include "KyDisplay.h"
#include "KyDisplayParam.h"
#include "KcDbSpatialFilter.h"
#include "KyClipPoints.h"
#include "KyDrawTextureManager.h"
#include "KyFakeFilePlugins.h"
#include "KyFetchRegistrar.h"
#include "KyIdList.h"
#include "KyPointArrays.h"
#include "KySubEntityIdArray.h"
#include "KyStartedFonts.h"
#include "KyTestSupport.h"
#include "KernelData.h"
#include "KyShxFile.h"
#include "KyShxFilesManage.h"
#include "KcDbText.h"
#include "KyUnitObjects.h"

namespace
{
// What the builder held when a unit was filed.
struct FiledUnit
{
    // Id of the sub-entity that the builder was drawing, as returned by GetSubEntityId.
    int64_t entity;
    // dDrawOrder of the builder's display parameters, or 0 when it has none.
    double drawOrder;
};

// Keeps the units and, for each, the entity it was drawn for and the
// draw-order value of the display parameters it was built with.
class UnitRecordingBuilder : public KeepingBuilder
{
public:
    using KeepingBuilder::KeepingBuilder;
    // One entry per filed unit, in filing order; unitBoxOf pairs entry i with the builder's
    // received unit i.
    std::vector<FiledUnit> filed;

protected:
    void OnAddGraphUnitData(SpaceData::stuGraphUnit* unit) override
    {
        // Recorded before delegating, so the entry lines up with the unit that the base class goes
        // on to keep.
        filed.push_back({GetSubEntityId(), GetDisplayParam() ? GetDisplayParam()->dDrawOrder : 0.0});
        KeepingBuilder::OnAddGraphUnitData(unit);
    }
};

void expectBoxNear(const KcGePoint2d& low, const KcGePoint2d& high, const KcGePoint2d& expectedLow,
                   const KcGePoint2d& expectedHigh, double tol)
{
    EXPECT_NEAR(low.x, expectedLow.x, tol);
    EXPECT_NEAR(low.y, expectedLow.y, tol);
    EXPECT_NEAR(high.x, expectedHigh.x, tol);
    EXPECT_NEAR(high.y, expectedHigh.y, tol);
}

// Block references drawn through the engine's draw option into a builder
// that keeps its units.
class BlockReferenceDraw : public BlockReferenceTest
{
protected:
    void TearDown() override
    {
        // The units and records are dropped before the base teardown, and the display handle is
        // released last.
        builder.clear();
        builder.filed.clear();
        BlockReferenceTest::TearDown();
        KyDisplay::Release(handle);
    }

    // Draws the entity as a view's regeneration (or as `regenType`) does.
    void draw(const KcDbObjectId& id, KcGiRegenType regenType = kKcGiRegenForDisplay)
    {
        builder.clear();
        // Both the kept units and the records are cleared, so every helper below sees only this
        // drawing.
        builder.filed.clear();
        EntityWorldDrawOption drawing(&builder, database.get(), false, KcDbObjectId::kNull, KcDbObjectId::kNull,
                                      1.0, false, &textures, regenType, 0);
        KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
        // ASSERT inside this void helper ends only the helper; the test goes on with an empty
        // record.
        ASSERT_EQ(entity.m_openStatus, Kcad::eOk);
        drawing.WorldDraw(entity.m_pObject, KcDbObjectId::kNull);
    }
    KcDbObjectId addLine(const KcDbObjectId& blockId, double y, int32_t drawOrder = 0)
    {
        auto* line = new KcDbLine(KcGePoint3d(0, y, 0), KcGePoint3d(10, y, 0));
        // The line runs from (0, y) to (10, y). A draw order is set only when it is non-zero, so 0
        // leaves the entity's default.
        if (drawOrder)
            line->SetDrawOrder(drawOrder);
        return append(blockId, line);
    }
    // The entities of the filed units, each run of units of one entity once.
    std::vector<int64_t> drawnEntities() const
    {
        std::vector<int64_t> entities;
        // Collapsing runs means an entity drawn in several consecutive units appears once, while
        // one drawn in two separate stretches appears twice.
        for (const FiledUnit& unit : builder.filed)
            if (entities.empty() || entities.back() != unit.entity)
                entities.push_back(unit.entity);
        return entities;
    }
    // The draw-order value of the first unit of the entity; NaN when not drawn.
    double drawOrderOf(const KcDbObjectId& id) const
    {
        for (const FiledUnit& unit : builder.filed)
            if (unit.entity == id.asOldId())
                return unit.drawOrder;
        // NaN compares unequal to everything, so callers test the result with std::isnan.
        return std::nan("");
    }
    // The box, in drawing coordinates, of the units drawn for the entity; false when none was.
    bool unitBoxOf(const KcDbObjectId& id, KcGePoint2d& low, KcGePoint2d& high) const
    {
        // The display handle's view data converts each unit's extent into drawing coordinates.
        const KyViewData& view = *static_cast<KyDisplay::stuDisplayHandle*>(handle)->pViewData;
        bool found = false;
        // Starting at the opposite extremes lets the first matching unit set both corners.
        low.set(1e300, 1e300);
        high.set(-1e300, -1e300);
        // Bounded by both sizes, so neither array is read past its end if the two counts differ.
        for (size_t i = 0; i < builder.filed.size() && i < builder.received.size(); ++i) {
            if (builder.filed[i].entity != id.asOldId())
                continue;
            KcGePoint2d unitLow, unitHigh;
            unitDrawingBox(view, *builder.received[i], unitLow, unitHigh);
            low.set(std::min(low.x, unitLow.x), std::min(low.y, unitLow.y));
            high.set(std::max(high.x, unitHigh.x), std::max(high.y, unitHigh.y));
            found = true;
        }
        return found;
    }
    static int32_t drawOrderOfEntity(const KcDbObjectId& id)
    {
        KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
        return entity.m_pObject->DrawOrder();
    }

    // Declared before the builder, so the handle already exists when the builder is constructed
    // from it.
    void* handle = KyDisplay::InitDisplay(nullptr);
    UnitRecordingBuilder builder{handle};
    KyDrawTextureManager textures;
};

TEST_F(BlockReferenceDraw, EntitiesDrawInAppendOrderOrByDrawOrder)
{
    const KcDbObjectId block = addBlock("ABC");
    const KcDbObjectId a = addLine(block, 0), b = addLine(block, 1), c = addLine(block, 2);
    const KcDbObjectId reference = addReference(block);
    draw(reference);
    // Without sorting, children draw in the order in which they were appended.
    EXPECT_EQ(drawnEntities(), (std::vector<int64_t>{a.asOldId(), b.asOldId(), c.asOldId()}));

    change<KcDbLine>(a, [](KcDbLine& line) { line.SetDrawOrder(30); });
    change<KcDbLine>(b, [](KcDbLine& line) { line.SetDrawOrder(10); });
    change<KcDbLine>(c, [](KcDbLine& line) { line.SetDrawOrder(20); });
    // Sorting by draw order is switched on here, so the orders 30, 10, 20 set above give b, c, a.
    change<KcDbBlockReference>(reference, [](KcDbBlockReference& ref) { ref.setSortDrawEntity(true); });
    draw(reference);
    EXPECT_EQ(drawnEntities(), (std::vector<int64_t>{b.asOldId(), c.asOldId(), a.asOldId()}));
    // Sequence numbers 2, 3, 4 in the reference's range; the block's counter
    // of 3 spreads its children 0.1 apart.
    const double base = drawOrderOfEntity(reference);
    EXPECT_NEAR(drawOrderOf(b), base + 0.2, 1e-9);
    EXPECT_NEAR(drawOrderOf(c), base + 0.3, 1e-9);
    EXPECT_NEAR(drawOrderOf(a), base + 0.4, 1e-9);
}

TEST_F(BlockReferenceDraw, ChildrenAreSpreadByTheBlocksAppendCounter)
{
    // Counter 5: children 0.1 apart in the reference's range.
    const KcDbObjectId outer = addBlock("OUTER");
    std::vector<KcDbObjectId> lines;
    for (int i = 0; i < 4; ++i)
        lines.push_back(addLine(outer, i));
    // Counter 2000 in a block nested in it: 0.1 x 0.001 is raised to 0.001.
    const KcDbObjectId inner = addBlock("INNER");
    const KcDbObjectId low = addLine(inner, 10, 1999), high = addLine(inner, 11, 2000);
    append(outer, new KcDbBlockReference(KcGePoint3d::kOrigin, inner));
    // The asserts pin both counters before drawing. OUTER's 5 counts its four lines and the nested
    // reference. INNER's 2000 follows its lines' draw orders 1999 and 2000 rather than their count
    // of two.
    ASSERT_EQ(blockImp(outer)->getAppendAcDbEntityCount(), 5);
    ASSERT_EQ(blockImp(inner)->getAppendAcDbEntityCount(), 2000);

    const KcDbObjectId reference = addReference(outer);
    draw(reference);
    const double base = drawOrderOfEntity(reference);
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_NEAR(drawOrderOf(lines[i]), base + 0.1 * double(i + 1), 1e-9) << i;
    // The nested reference is OUTER's fifth child, which gives base + 0.5.
    const double nestedBase = base + 0.5;
    // 1999 steps of 0.001 put the low line at base + 0.5 + 1.999, that is base + 2.499.
    EXPECT_NEAR(drawOrderOf(low), nestedBase + 1999 * 0.001, 1e-6);
    EXPECT_NEAR(drawOrderOf(high) - drawOrderOf(low), 0.001, 1e-9);
}

TEST_F(BlockReferenceDraw, AttributesDrawAboveEveryChild)
{
    const KyStartedFonts fonts;
    const KcDbObjectId block = addBlock("ATT");
    const KcDbObjectId first = addLine(block, 0), second = addLine(block, 1), third = addLine(block, 2);
    const KcDbObjectId reference = addReference(block, KcGePoint3d(100, 0, 0));
    const KcDbObjectId shown = addAttribute(reference, "SHOWN", KcGePoint3d(100, 5, 0));
    // The second attribute is added with the extra true argument and must not draw at all.
    const KcDbObjectId hidden = addAttribute(reference, "HIDDEN", KcGePoint3d(100, 9, 0), true);
    draw(reference);
    const double highest = std::max({drawOrderOf(first), drawOrderOf(second), drawOrderOf(third)});
    ASSERT_FALSE(std::isnan(drawOrderOf(shown))) << "the visible attribute draws";
    // The visible attribute sits at least 0.01 above the highest child value and is the last
    // entity filed.
    EXPECT_GE(drawOrderOf(shown), highest + 0.01 - 1e-9);
    EXPECT_TRUE(std::isnan(drawOrderOf(hidden)));
    EXPECT_EQ(drawnEntities().back(), shown.asOldId());
}

TEST_F(BlockReferenceDraw, BlockCyclesDrawEachBlockOnce)
{
    // A holds a reference to B, B one to A.
    const KcDbObjectId a = addBlock("A"), b = addBlock("B");
    const KcDbObjectId lineA = addLine(a, 0), lineB = addLine(b, 1);
    append(a, new KcDbBlockReference(KcGePoint3d::kOrigin, b));
    append(b, new KcDbBlockReference(KcGePoint3d::kOrigin, a));
    draw(addReference(a));
    // Each block's line draws once, even though A and B reference each other, so the walk stops at
    // a block it is already inside.
    EXPECT_EQ(drawnEntities(), (std::vector<int64_t>{lineA.asOldId(), lineB.asOldId()}));

    // A block holding a reference to itself: the normal drawing passes the
    // reference over, the drag drawing draws nothing of the block.
    const KcDbObjectId self = addBlock("SELF");
    const KcDbObjectId line = addLine(self, 0);
    const KcDbObjectId inside = append(self, new KcDbBlockReference(KcGePoint3d::kOrigin, self));
    draw(inside);
    // Drawing the self-referencing reference directly draws the block's line once.
    EXPECT_EQ(drawnEntities(), (std::vector<int64_t>{line.asOldId()}));
    draw(inside, kKcGiRegenForDrag);
    EXPECT_TRUE(builder.filed.empty());
    // A fresh reference to SELF from outside the block, when dragged, still draws the line once;
    // only the reference inside its own block draws nothing when dragged.
    draw(addReference(self), kKcGiRegenForDrag);
    EXPECT_EQ(drawnEntities(), (std::vector<int64_t>{line.asOldId()}));
}

TEST_F(BlockReferenceDraw, NestedWalksLeaveTheReadOpensOfTheirCallersOpen)
{
    // INNER holds a line; OUTER holds a reference to INNER.
    const KcDbObjectId inner = addBlock("INNER"), outer = addBlock("OUTER");
    const KcDbObjectId line = addLine(inner, 3);
    const KcDbObjectId nested = append(outer, new KcDbBlockReference(KcGePoint3d(5, 0, 0), inner));
    const KcDbObjectId toInner = addReference(inner), toOuter = addReference(outer);
    const auto extentsOf = [&](const KcDbObjectId& id, bool exact) {
        for (KcDbObjectId block : {inner, outer})
            blockImp(block)->inValidExtents();
        KcDbObjectPointer<KcDbBlockReference> reference(id, KcDb::kForRead);
        KcDbExtents extents;
        // exact chooses the test access class's exact-extents call over getGeomExtents.
        EXPECT_EQ(exact ? KyBlockReferenceAccess::exactExtents(*reference.m_pObject, extents, false)
                        : reference.m_pObject->getGeomExtents(extents, false),
                  Kcad::eOk);
    };
    const struct
    {
        const char* walk;
        std::function<void(const KcDbObjectId&)> run;
    } walks[] = {
        {"extents", [&](const KcDbObjectId& id) { extentsOf(id, false); }},
        {"exact extents", [&](const KcDbObjectId& id) { extentsOf(id, true); }},
        {"drawing", [&](const KcDbObjectId& id) { draw(id); }},
        {"drag drawing", [&](const KcDbObjectId& id) { draw(id, kKcGiRegenForDrag); }},
        {"explode",
         [&](const KcDbObjectId& id) {
             KcDbObjectPointer<KcDbBlockReference> reference(id, KcDb::kForRead);
             KcArray<void*> pieces;
             EXPECT_EQ(reference.m_pObject->explode(pieces), Kcad::eOk);
             // The exploded pieces are deleted here, so none outlives the walk.
             for (int i = 0; i < pieces.length(); ++i)
                 delete static_cast<KcDbEntity*>(pieces[i]);
         }},
    };
    for (const auto& k : walks) {
        // Every walk runs on a reference to INNER and on one to OUTER; the OUTER walk reaches
        // INNER through the nested reference.
        for (const KcDbObjectId& reference : {toInner, toOuter}) {
            const std::string which = std::string(k.walk) + (reference == toInner ? " of INNER" : " of OUTER");
            {
                // The caller holds the inner block, its line and the nested reference open for read.
                KcDbObjectPointer<KcDbBlockTableRecord> heldBlock(inner, KcDb::kForRead);
                KcDbObjectPointer<KcDbLine> heldLine(line, KcDb::kForRead);
                KcDbObjectPointer<KcDbBlockReference> heldNested(nested, KcDb::kForRead);
                ASSERT_EQ(heldNested.m_openStatus, Kcad::eOk);
                // The walk may open these same objects for read itself; each hold must still be
                // readable afterwards, so the walk's own closes did not undo the caller's opens.
                k.run(reference);
                EXPECT_TRUE(heldBlock.m_pObject->isReadEnabled()) << which;
                EXPECT_TRUE(heldLine.m_pObject->isReadEnabled()) << which;
                EXPECT_TRUE(heldNested.m_pObject->isReadEnabled()) << which;
            }
            // What the walk opened itself it closed again.
            for (KcDbObjectId id : {inner, outer, line, nested, reference})
                EXPECT_EQ(KyIdList::GetOpenState(id), KyOpenState::kClosed) << which;
        }
    }
}

TEST_F(BlockReferenceDraw, FrozenInvisibleAndDefinitionsAreNotDrawn)
{
    const KcDbObjectId block = addBlock("HIDE");
    const KcDbObjectId shown = addLine(block, 0);
    const KcDbObjectId invisible = addLine(block, 1);
    change<KcDbLine>(invisible, [](KcDbLine& line) { line.setVisibility(KcDb::kInvisible); });
    auto* definition = new KcDbAttributeDefinition();
    definition->setPosition(KcGePoint3d(0, 5, 0));
    definition->setTextString("DEF");
    append(block, definition);
    draw(addReference(block));
    // Only the visible line draws: the invisible line and the attribute definition are both left
    // out.
    EXPECT_EQ(drawnEntities(), (std::vector<int64_t>{shown.asOldId()}));
}

TEST_F(BlockReferenceDraw, AnInstancedBlockDrawsItsPickLineAndNestedReferencesOnly)
{
    const KcDbObjectId nestedBlock = addBlock("NESTED");
    const KcDbObjectId nestedLine = addLine(nestedBlock, 5);
    const KcDbObjectId block = addBlock("SHARED");
    const KcDbObjectId line = addLine(block, 0);
    append(block, new KcDbBlockReference(KcGePoint3d::kOrigin, nestedBlock));
    const KcDbObjectId reference = addReference(block);
    // The flag is set on the block after the reference exists, and the reference reports it
    // through isInstanceworldDraw.
    blockImp(block)->setIsInstanceworldDraw(true);
    {
        KcDbObjectPointer<KcDbBlockReference> opened(reference, KcDb::kForRead);
        ASSERT_TRUE(opened.m_pObject->isInstanceworldDraw());
    }
    draw(reference);
    const std::vector<int64_t> drawn = drawnEntities();
    ASSERT_FALSE(drawn.empty());
    // In this mode the reference itself is filed first, the nested reference's line draws once,
    // and the block's own line does not draw.
    EXPECT_EQ(drawn.front(), reference.asOldId()) << "the pick line first";
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), nestedLine.asOldId()), 1);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), line.asOldId()), 0);

    // Dragging and temporary drawing show the whole block.
    draw(reference, kKcGiRegenForDrag);
    const std::vector<int64_t> dragged = drawnEntities();
    EXPECT_EQ(std::count(dragged.begin(), dragged.end(), line.asOldId()), 1);
}

TEST_F(BlockReferenceDraw, DragDrawingStopsAtTheCountersLimit)
{
    const KcDbObjectId block = addBlock("MANY");
    for (int i = 0; i < 600; ++i)
        addLine(block, i);
    const KcDbObjectId reference = addReference(block);
    draw(reference, kKcGiRegenForDrag);
    EXPECT_EQ(drawnEntities().size(), 600u) << "no limit without a counting scope";
    {
        // While this counting object is alive, a drag drawing stops after 500 entities.
        const KyArxTmpGraphUnitCount counting;
        draw(reference, kKcGiRegenForDrag);
        EXPECT_EQ(drawnEntities().size(), 500u);
    }
}

TEST_F(BlockReferenceDraw, UnitsLieWhereNestedMirroredAndStretchedReferencesPlaceThem)
{
    // An L of a line along x and a line along y, and a circle, tell every
    // turn, mirror and stretch apart.
    const KcDbObjectId block = addBlock("ELL");
    const KcDbObjectId alongX = append(block, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(2, 0, 0)));
    const KcDbObjectId alongY = append(block, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(0, 1, 0)));
    const KcDbObjectId circle = append(block, new KcDbCircle(KcGePoint3d(5, 0, 0), KcGeVector3d::kZAxis, 1.0));
    // The L placed at (5, 0) mirrored in y, inside a block placed at (0, 10),
    // doubled and turned a quarter: x' = -2y, y' = 10 + 2 (5 + x).
    const KcDbObjectId outer = addBlock("OUTER");
    auto* nested = new KcDbBlockReference(KcGePoint3d(5, 0, 0), block);
    nested->setScaleFactors(KcGeScale3d(1, -1, 1));
    append(outer, nested);
    struct Box
    {
        double lowX, lowY, highX, highY;
    };
    struct Case
    {
        const char* name;
        KcDbObjectId block;
        KcGePoint3d position;
        double rotation;
        KcGeScale3d scale;
        Box x, y, circle;
    };
    // Boxes are (lowX, lowY, highX, highY) for the x line, the y line and the circle. Mirrored in
    // x at (10, 5), the x line runs from (10, 5) to (8, 5), and the circle centred at (5, 0) lands
    // at (5, 5), which gives the box 4..6 by 4..6.
    const Case cases[] = {
        {"mirrored in x", block, KcGePoint3d(10, 5, 0), 0.0, KcGeScale3d(-1, 1, 1),
         {8, 5, 10, 5}, {10, 5, 10, 6}, {4, 4, 6, 6}},
        {"mirrored in y", block, KcGePoint3d(10, 5, 0), 0.0, KcGeScale3d(1, -1, 1),
         {10, 5, 12, 5}, {10, 4, 10, 5}, {14, 4, 16, 6}},
        {"stretched", block, KcGePoint3d::kOrigin, 0.0, KcGeScale3d(2, 3, 1),
         {0, 0, 4, 0}, {0, 0, 0, 3}, {8, -3, 12, 3}},
        {"nested", outer, KcGePoint3d(0, 10, 0), M_PI / 2, KcGeScale3d(2, 2, 1),
         {0, 20, 0, 24}, {0, 20, 2, 20}, {-2, 28, 2, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case draws a fresh reference, so the builder holds only that drawing's units when
        // the boxes are read.
        draw(addReference(c.block, c.position, c.rotation, c.scale));
        const auto expectBox = [&](const KcDbObjectId& id, const Box& box) {
            KcGePoint2d low, high;
            ASSERT_TRUE(unitBoxOf(id, low, high));
            expectBoxNear(low, high, KcGePoint2d(box.lowX, box.lowY), KcGePoint2d(box.highX, box.highY), 1e-3);
        };
        expectBox(alongX, c.x);
        expectBox(alongY, c.y);
        expectBox(circle, c.circle);
    }
}

TEST_F(BlockReferenceDraw, MirroredReferencesDrawArcsAndCirclesAsTrueCurves)
{
    const KcDbObjectId block = addBlock("RING");
    const KcDbObjectId circle = append(block, new KcDbCircle(KcGePoint3d(5, 0, 0), KcGeVector3d::kZAxis, 1.0));
    const KcDbObjectId arc = append(block, new KcDbArc(KcGePoint3d(5, 0, 0), 1.0, 0.3, 2.0));
    // The class and vertex count of the GPU objects of each unit drawn for
    // the arc: a true arc samples otherwise than segments through a matrix.
    const auto unitsOfArc = [&](const KcGeScale3d& scale) {
        draw(addReference(block, KcGePoint3d::kOrigin, 0.0, scale));
        std::vector<std::pair<std::string, uint32_t>> kinds;
        for (size_t i = 0; i < builder.filed.size() && i < builder.received.size(); ++i) {
            const SpaceData::stuGraphUnit& unit = *builder.received[i];
            if (builder.filed[i].entity != arc.asOldId() || unit.kind() != SpaceData::kOpenGLObject)
                continue;
            std::string objects;
            for (const KyVBOObject* object : unitObjects(&unit))
                objects += typeid(*object).name();
            kinds.emplace_back(objects, unitVertexCount(unit));
        }
        return kinds;
    };
    // A uniform scale of 2 is the baseline for a true arc.
    const auto asArc = unitsOfArc(KcGeScale3d(2, 2, 1));
    ASSERT_FALSE(asArc.empty());
    EXPECT_NE(unitsOfArc(KcGeScale3d(2, 1, 1)), asArc) << "a stretch draws the arc as segments";
    for (const KcGeScale3d& mirror : {KcGeScale3d(-2, 2, 1), KcGeScale3d(2, -2, 1), KcGeScale3d(-2, -2, 1)}) {
        SCOPED_TRACE(testing::Message() << mirror.sx << ", " << mirror.sy);
        // Each mirror of the uniform scale must give the same classes and vertex counts as the
        // baseline.
        EXPECT_EQ(unitsOfArc(mirror), asArc);
        // The mirror stays in the transform: the circle lies on the mirrored side.
        KcGePoint2d low, high;
        ASSERT_TRUE(unitBoxOf(circle, low, high));
        // The circle at (5, 0) with radius 1, scaled by 2, has its centre at 5 sx and radius 2:
        // with sx = -2 the box is -12..-8 by -2..2.
        expectBoxNear(low, high, KcGePoint2d(5 * mirror.sx - 2, -2), KcGePoint2d(5 * mirror.sx + 2, 2), 1e-3);
    }
}

TEST_F(BlockReferenceDraw, AnExplodedAttributeDrawsWhereTheAttributeDrew)
{
    const std::string data = sharedDataFolder();
    if (data.empty())
        GTEST_SKIP() << "../shared/data is absent: the real SHX font kst32b.shx is not there";
    const KyStartedFonts fonts;
    auto font = std::make_unique<KyShxFile>(0);
    ASSERT_TRUE(font->Open((data + "fonts/shx/kst32b.shx").c_str()));
    // release hands the opened font to the manager, so the unique_ptr no longer deletes it.
    Ky::ShxFilesManager().AddShxFile("kst32b.shx", font.release(), false);
    const KcDbObjectId style = addStyle("KST", "");
    // The style names the added SHX file and no big font, so the attribute is measured with that
    // file's glyphs.
    change<KcDbTextStyleTableRecord>(style, [](KcDbTextStyleTableRecord& record) {
        record.setFileName("kst32b.shx");
        record.setBigFontFileName("");
    });
    const KcDbObjectId block = addBlock("LABEL");
    addLine(block, 0);
    const KcDbObjectId reference = addReference(block, KcGePoint3d(10, 0, 0), M_PI / 6);
    const KcDbObjectId attribute = addAttribute(reference, "AB12", KcGePoint3d(12, 1, 0));
    change<KcDbAttribute>(attribute, [&](KcDbAttribute& a) {
        a.setTextStyle(style);
        a.setHeight(2.5);
        a.setRotation(M_PI / 6);
        a.setWidthFactor(0.8);
    });
    draw(reference);
    KcGePoint2d attributeLow, attributeHigh;
    ASSERT_TRUE(unitBoxOf(attribute, attributeLow, attributeHigh));
    EXPECT_GT(attributeHigh.x - attributeLow.x, 2.0) << "drawn with the font's glyphs";

    KcArray<KcDbObjectId> ids;
    {
        KcDbObjectPointer<KcDbBlockReference> opened(reference, KcDb::kForRead);
        // The exploded pieces are returned as ids that are opened below; the reference is closed
        // before that happens.
        ASSERT_EQ(opened.m_pObject->addExplode(ids), Kcad::eOk);
    }
    KcDbObjectId text;
    // The text piece is the one whose class is exactly KcDbText; the line piece is passed over.
    for (const KcDbObjectId& id : ids) {
        KcDbObjectPointer<KcDbEntity> piece(id, KcDb::kForRead);
        if (piece.m_pObject->isA() == KcDbText::desc())
            text = id;
    }
    ASSERT_FALSE(text.isNull());
    draw(text);
    KcGePoint2d textLow, textHigh;
    ASSERT_TRUE(unitBoxOf(text, textLow, textHigh));
    // The text's drawn box must match the attribute's to 1e-6, a comparison that covers the style,
    // height, rotation and width factor set above, since each of them changes the box.
    expectBoxNear(textLow, textHigh, attributeLow, attributeHigh, 1e-6);

    // Measured in the font's glyphs, the piece's extents are the attribute's.
    const auto extentsOf = [](const KcDbObjectId& id) {
        KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
        KcDbExtents extents;
        EXPECT_EQ(entity.m_pObject->getGeomExtents(extents, false), Kcad::eOk);
        return extents;
    };
    const KcDbExtents attributeExtents = extentsOf(attribute), textExtents = extentsOf(text);
    EXPECT_GT(attributeExtents.maxPoint().x - attributeExtents.minPoint().x, 2.0) << "the glyphs are measured";
    expectBoxNear(KcGePoint2d(textExtents.minPoint().x, textExtents.minPoint().y),
                  KcGePoint2d(textExtents.maxPoint().x, textExtents.maxPoint().y),
                  KcGePoint2d(attributeExtents.minPoint().x, attributeExtents.minPoint().y),
                  KcGePoint2d(attributeExtents.maxPoint().x, attributeExtents.maxPoint().y), 1e-6);
}

TEST_F(BlockReferenceDraw, AnExternalReferenceShowsTheReferencedDrawing)
{
    KcDbObjectId modelLine, blockLine;
    KyFakeFileFormat format;
    // The fake format builds the referenced drawing when it is read: a line in its model space and
    // a line in a block named B; reads counts the calls.
    format.onRead = [&](KcDbDatabase* drawing, const char*) {
        modelLine = appendTo(drawing->modelSpace(), new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0)));
        const KcDbObjectId block = addSymbolRecord<KcDbBlockTable>(drawing, "B", new KcDbBlockTableRecord());
        blockLine = appendTo(block, new KcDbLine(KcGePoint3d(0, 1, 0), KcGePoint3d(1, 1, 0)));
        return Kcad::eOk;
    };
    KyFetchRegistrar::add("refs/part.dwg.kyweb", "local_part.dwg.kyweb");
    KcDbExternalReferencesDatabaseManager references;
    // The database is given this local manager's address, so it is reset to null before the test
    // returns.
    database->getImpDatabase()->InitKcDbExternalReferencesDatabaseManager(&references);
    const KcDbObjectId xref = addBlock("XREF");
    change<KcDbBlockTableRecord>(xref, [](KcDbBlockTableRecord& b) {
        b.setPathName("xref\\part.dwg");
        // Marked as an external reference with this path, the block draws the loaded drawing; its
        // own line is never drawn.
        b.getBlockTableRecordImp()->setIsFromExternalReference(true);
    });
    const KcDbObjectId ownLine = addLine(xref, 5);
    const KcDbObjectId reference = addReference(xref);

    draw(reference);
    EXPECT_EQ(format.reads.count, 1);
    // The first drawing reads the file once and shows only the referenced model space's line.
    EXPECT_EQ(drawnEntities(), std::vector<int64_t>{modelLine.asOldId()}) << "its model space";
    change<KcDbBlockReference>(reference, [](KcDbBlockReference& r) { r.setTzBlockName("B"); });
    draw(reference);
    EXPECT_EQ(drawnEntities(), std::vector<int64_t>{blockLine.asOldId()}) << "the named block";
    draw(reference, kKcGiRegenForDrag);
    // Dragging draws none of the three lines, and across the three drawings the file is read only
    // once.
    const std::vector<int64_t> dragged = drawnEntities();
    for (const KcDbObjectId& line : {modelLine, blockLine, ownLine})
        EXPECT_EQ(std::count(dragged.begin(), dragged.end(), line.asOldId()), 0);
    EXPECT_EQ(format.reads.count, 1) << "read once";

    database->getImpDatabase()->InitKcDbExternalReferencesDatabaseManager(nullptr);
    KyFetchFileManager::destroyInstance();
}

// Clipped references drawn into a view's store, whose builder allocates
// clip boundaries and id paths.
class ClippedBlockReferenceDraw : public BlockReferenceTest
{
protected:
    void TearDown() override
    {
        BlockReferenceTest::TearDown();
        KyDisplay::Release(handle);
    }
    // The units of the entity drawn into the store, first built first.
    std::vector<SpaceData::stuGraphUnit*> drawIntoStore(const KcDbObjectId& id,
                                                        KcGiRegenType regenType = kKcGiRegenForDisplay)
    {
        // The store builder is local to this call; the entity's units are walked through their
        // pPrevOfEntity links, starting from the last one built.
        GraphUnitOptForSearchSpace builder(handle);
        EntityWorldDrawOption drawing(&builder, database.get(), false, KcDbObjectId::kNull, KcDbObjectId::kNull,
                                      1.0, false, &textures, regenType, 0);
        KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
        drawing.WorldDraw(entity.m_pObject, KcDbObjectId::kNull);
        std::vector<SpaceData::stuGraphUnit*> units;
        for (SpaceData::stuGraphUnit* unit = builder.GetLastGraphUnitData(); unit; unit = unit->pPrevOfEntity)
            units.insert(units.begin(), unit);
        return units;
    }
    KcDbObjectId clip(const KcDbObjectId& referenceId, const KcArray<KcGePoint2d>& boundary, bool inverted = false)
    {
        KcDbObjectId filterId;
        // The filter is created in one change and given its boundary and inverted flag in another.
        change<KcDbBlockReference>(referenceId, [&](KcDbBlockReference& r) { filterId = r.createSpatialFilter(); });
        change<KcDbSpatialFilter>(filterId, [&](KcDbSpatialFilter& f) {
            f.setBoundary(boundary);
            f.setFilterInverted(inverted);
        });
        return filterId;
    }
    // A reference to a block of two lines, `inside` and `outside` the square
    // 0..10 that clips it.
    KcDbObjectId squareClippedReference(KcDbObjectId& inside, KcDbObjectId& outside, bool inverted = false)
    {
        const KcDbObjectId block = addBlock(inverted ? "INVERTED" : "CLIPPED");
        inside = append(block, new KcDbLine(KcGePoint3d(1, 1, 0), KcGePoint3d(5, 5, 0)));
        // The inside line (1, 1)-(5, 5) lies within the square; the outside line at y = 100 lies
        // far from it.
        outside = append(block, new KcDbLine(KcGePoint3d(100, 100, 0), KcGePoint3d(110, 100, 0)));
        const KcDbObjectId reference = addReference(block);
        clip(reference, pointArray({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), inverted);
        return reference;
    }

    void* handle = KyDisplay::InitDisplay(nullptr);
    KyDrawTextureManager textures;
};

TEST_F(ClippedBlockReferenceDraw, EntitiesOutsideTheClipBoxAreLeftOutAndUnitsCarryTheBoundary)
{
    KcDbObjectId inside, outside;
    const KcDbObjectId reference = squareClippedReference(inside, outside);

    const std::vector<SpaceData::stuGraphUnit*> units = drawIntoStore(reference);
    ASSERT_FALSE(units.empty());
    for (const SpaceData::stuGraphUnit* unit : units) {
        // The outside line produces no unit at all, so every unit belongs to the inside line.
        EXPECT_EQ(unit->llEntityId, inside.asOldId()) << "only the entity inside the box";
        ASSERT_NE(unit->clipPoints(), nullptr);
        ASSERT_NE(unit->clipPoints()->getClipPoints(), nullptr);
        // The closed square and the two corners of its box.
        EXPECT_EQ(unit->clipPoints()->getClipPoints()->length(), 7);
        ASSERT_NE(unit->subEntityIds(), nullptr);
        // Each unit's id path includes the clipped reference.
        EXPECT_TRUE(unit->subEntityIds()->isValid(reference.asOldId()));
    }
}

TEST_F(ClippedBlockReferenceDraw, DragDrawingClipsWithABoxAsTheFullDrawingDoes)
{
    KcDbObjectId inside, outside;
    const KcDbObjectId reference = squareClippedReference(inside, outside);
    const std::vector<SpaceData::stuGraphUnit*> units = drawIntoStore(reference, kKcGiRegenForDrag);
    ASSERT_FALSE(units.empty());
    for (const SpaceData::stuGraphUnit* unit : units) {
        EXPECT_EQ(unit->llEntityId, inside.asOldId());
        ASSERT_NE(unit->clipPoints(), nullptr);
        // Drag units carry a clip with a min-max box, as the units of the full drawing do.
        EXPECT_TRUE(unit->clipPoints()->isHaveMinMax());
    }
}

TEST_F(ClippedBlockReferenceDraw, XclipframeDrawsTheBoundaryUnclipped)
{
    const KcDbObjectId block = addBlock("FRAMED");
    append(block, new KcDbLine(KcGePoint3d(1, 1, 0), KcGePoint3d(2, 2, 0)));
    const KcDbObjectId reference = addReference(block);
    clip(reference, pointArray({{0, 0}, {10, 0}, {5, 8}}));
    // Counts the units that carry no clip points.
    auto unclippedUnits = [&]() {
        size_t count = 0;
        for (const SpaceData::stuGraphUnit* unit : drawIntoStore(reference))
            count += unit->clipPoints() == nullptr;
        return count;
    };
    for (const int frame : {0, 1, 2}) {
        ASSERT_TRUE(database->getImpDatabase()->SysVar()->SetSysVar("XCLIPFRAME", frame));
        // XCLIPFRAME 0 leaves every unit clipped; 1 and 2 each add the same three unclipped units.
        EXPECT_EQ(unclippedUnits(), frame == 0 ? 0u : 3u) << "XCLIPFRAME " << frame;
    }
}

TEST_F(ClippedBlockReferenceDraw, AnInvertedClipDrawsEntitiesOutsideItsBoxUnclipped)
{
    KcDbObjectId inside, outside;
    const KcDbObjectId reference = squareClippedReference(inside, outside, true);

    bool sawInside = false, sawOutside = false;
    for (const SpaceData::stuGraphUnit* unit : drawIntoStore(reference)) {
        // With the clip inverted, the outside line draws without clip points while the inside line
        // still carries them.
        if (unit->llEntityId == outside.asOldId()) {
            sawOutside = true;
            EXPECT_EQ(unit->clipPoints(), nullptr);
        } else if (unit->llEntityId == inside.asOldId()) {
            sawInside = true;
            EXPECT_NE(unit->clipPoints(), nullptr);
        }
    }
    EXPECT_TRUE(sawInside);
    EXPECT_TRUE(sawOutside);
}

TEST_F(ClippedBlockReferenceDraw, AClippedReferenceInsideAClippedReferenceMergesBothBoundaries)
{
    const KcDbObjectId inner = addBlock("INNER");
    const KcDbObjectId line = append(inner, new KcDbLine(KcGePoint3d(1, 1, 0), KcGePoint3d(5, 5, 0)));
    const KcDbObjectId outer = addBlock("OUTER");
    const KcDbObjectId nested = append(outer, new KcDbBlockReference(KcGePoint3d::kOrigin, inner));
    clip(nested, pointArray({{0, 0}, {8, 0}, {8, 8}, {0, 8}}));
    const KcDbObjectId reference = addReference(outer);
    // The nested reference is clipped by a square in INNER's frame and the outer reference by a
    // triangle in OUTER's, both set before drawing.
    clip(reference, pointArray({{-1, -1}, {10, -1}, {10, 10}}));

    const std::vector<SpaceData::stuGraphUnit*> units = drawIntoStore(reference);
    ASSERT_FALSE(units.empty());
    for (const SpaceData::stuGraphUnit* unit : units) {
        EXPECT_EQ(unit->llEntityId, line.asOldId());
        ASSERT_NE(unit->clipPoints(), nullptr);
        // Each unit of the line carries both boundaries, one list per level.
        EXPECT_EQ(unit->clipPoints()->getAllClipPoints().size(), 2u);
    }
}
} // namespace
